// Property lookup along a chain of prototypes.
function A() {}
A.prototype.level = "A";
A.prototype.a = 1;
function B() {}
B.prototype = new A();
B.prototype.level = "B";
B.prototype.b = 2;
var x = new B();
x.c = 3;
var y = new B();
var before = y.level;
x.level = "own";
B.prototype.a = 10;
x.level + " " + before + " " + x.a + x.b + x.c + " " + y.a + " " + typeof y.c
