// with puts an object in front of the scope chain.
var o = {a: 1, b: 2};
var a = 100;
var x;
with (o) {
    x = a + b;
    b = 30;
    c = 5;
}
function f(obj) {
    var v = 7;
    with (obj) {
        return a * v;
    }
}
x + " " + o.b + " " + c + " " + a + " " + f(o) + " " + f({a: 3})
