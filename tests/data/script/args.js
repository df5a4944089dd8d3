// Missing arguments are undefined; extra ones are ignored.
function three(a, b, c) {
    return typeof a + "," + typeof b + "," + typeof c;
}
function first(a) {
    return a;
}
three(1) + " " + three(1, "x", true) + " " + first(7, 8, 9) + " " + three.length + " " + first.length
