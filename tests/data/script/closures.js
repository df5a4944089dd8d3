// Closures over parameters and locals of enclosing functions.
function makeCounter(start) {
    var n = start;
    return function() {
        n = n + 1;
        return n;
    };
}
function adder(n) {
    return function(x) {
        return x + n;
    };
}
var c1 = makeCounter(0);
var c2 = makeCounter(100);
c1();
c1();
c2();
var add5 = adder(5);
function outer() {
    var a = 1;
    function mid() {
        var b = 2;
        function inner() {
            return a * 100 + b * 10 + 3;
        }
        a = 4;
        return inner();
    }
    return mid();
}
c1() + " " + c2() + " " + add5(10) + " " + adder(1)(2) + " " + outer()
