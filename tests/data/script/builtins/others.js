// Seed: the built-ins the differential scripts leave out, with their dialect
// forms and errors.
var r = "";
r += eval("(") + eval("throw 1") + eval(new String("1+1")) + eval("var z = 3; z");
r += parseInt("010") + parseInt("12px") + parseInt("99999999999") + parseInt("z", 99) + parseFloat("3.14") + parseFloat("x");
r += load("no-such-file.js") + isNaN(parseFloat("1e400")) + isFinite(-1);
r += (function () {}).toString() + Function("a", "b", "return a+b")(2, 3) + Object.prototype.toString();
var a = [1, 2];
a.length = 4294967295;
a.length = 0;
r += [10, 9, 1].sort() + [2, undefined, 1].sort() + [null, "a", "b"].sort() + [1, undefined, 3].concat([4]).length;
r += "abc".split("") + "a-b-c".replace("-", "+") + "  a   b  ".trim() + String.fromCharCode(65601) + "x".match("x");
r += "abc".lastIndexOf("b", 99) + "abc".indexOf("c", 1e10) + "abc".slice(-1e10) + "a,b,c".split(",", 2);
r += (-255).toString(16) + (255.5).toString(16) + (1.005).toFixed(2) + (1e21).toFixed(2) + (0 / 0).toFixed(1);
r += (1.5).toFixed("x") + Math.round(-2.5) + Math.max(1, "x", 3) + 1 / Math.min(0, -0) + Math.random();
r += Math.PI + Math.E + Math.LN2 + Math.LN10 + Math.LOG2E + Math.LOG10E + Math.SQRT2 + Math.SQRT1_2;
r += Math.sin(1) + Math.cos(1) + Math.tan(1) + Math.asin(0.5) + Math.acos(0.5) + Math.atan(1) + Math.atan2(1, 2);
r += Math.exp(1) + Math.log(10) + Math.sqrt(2) + Math.pow(2, 0.5) + Math.ceil(-0.5) + Math.floor(0.5) + Math.abs(-0);
r += true.toString() + (new Boolean(1)).valueOf() + (new Number(3)).valueOf() + (new String("s")).toString();
r += (new Error("e")).message + (new TypeError("t")).name + (new RangeError("r")).name + (new EvalError("v")).name;
r += (new SyntaxError("s")).name + (new ReferenceError("f")).name;
r += (1).toFixed(2);
r + new Array(1.5) + [1, 2].sort(5) + Date()
