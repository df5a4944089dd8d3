// Object.prototype methods, Object called and constructed, and Function.
var o = new Object();
o.a = 1;
var p = new Object();
function F() {}
F.prototype.inherited = 2;
var f = new F();
var r = "";
r += o.hasOwnProperty("a") + " " + o.hasOwnProperty("b") + " " + f.hasOwnProperty("inherited") + "|";
r += F.prototype.isPrototypeOf(f) + " " + Object.prototype.isPrototypeOf(f) + " " + p.isPrototypeOf(f) + " " + f.isPrototypeOf(f) + "|";
r += o.propertyIsEnumerable("a") + " " + o.propertyIsEnumerable("b") + "|";
r += o.toString() + " " + o.toLocaleString() + " " + (o.valueOf() == o) + " " + f + "|";
var a = [1, 2];
a.f = Object.prototype.toString;
r += a.f() + " " + typeof Object(5) + " " + typeof new Object("s") + " " + (Object(o) == o) + " " + typeof Object(null) + "|";
var add = Function("a", "b", "return a + b");
r += add(2, 3) + " " + Function("return 7")() + " " + add.length + " " + Object.length + " " + Function.length + " " + (new Function("x", "return x * 2"))(21);
r
