// The global functions parseInt, isNaN, isFinite and eval, and the global values.
var r = "";
r += parseInt("42") + " " + parseInt("  17") + " " + parseInt("-5") + " " + parseInt("0x1F") + " " + parseInt("ff", 16) + "|";
r += parseInt("101", 2) + " " + parseInt("z", 36) + " " + parseInt("7", 0) + " " + parseInt("3 apples") + "|";
r += parseInt("") + " " + parseInt("abc") + " " + parseInt(12) + " " + parseInt.length + "|";
r += isNaN(NaN) + " " + isNaN("x") + " " + isNaN("12") + " " + isNaN(undefined) + " " + isNaN(null) + "|";
r += isFinite(1) + " " + isFinite(1 / 0) + " " + isFinite(NaN) + " " + isFinite("5") + "|";
r += eval("1 + 2") + " " + eval(5) + " " + eval("var q = 4; q * q") + " " + q + " " + typeof eval + " " + eval.length + "|";
r += NaN + " " + Infinity + " " + -Infinity + " " + typeof undefined + " " + typeof NaN;
r
