// switch with fall-through, a default in the middle and string cases.
function classify(x) {
    var r = "";
    switch (x) {
    case 1:
        r = r + "one";
    case 2:
        r = r + "two";
        break;
    default:
        r = r + "other";
    case "3":
        r = r + "three";
        break;
    case 4:
        r = r + "four";
    }
    return r;
}
function name(s) {
    switch (s) {
    case "a":
        return "alpha";
    case "b":
        return "beta";
    }
    return "?";
}
classify(1) + " " + classify(2) + " " + classify(3) + " " + classify("3") + " " + classify(4) + " " + classify(9) +
    " " + name("a") + name("b") + name("c")
