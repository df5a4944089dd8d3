// Function declarations run before the other statements; var names exist before their statement.
var r = f(3);
function f(x) {
    return x * g();
}
function g() {
    return 7;
}
function h() {
    y = 5;
    var y;
    return y;
}
var before = typeof later;
var later = 1;
r + " " + h() + " " + before + " " + typeof y
