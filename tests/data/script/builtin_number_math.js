// Boolean and Number methods, and Math with integer results.
var r = "";
r += (255).toString(16) + " " + (255).toString(2) + " " + (255).toString(36) + " " + (-255).toString(10) + " " + (10).toString() + " " + (new Number(7)).valueOf() + "|";
r += Number("12") + " " + typeof new Number(1) + " " + Number.length + "|";
r += true.toString() + " " + (new Boolean(false)).valueOf() + " " + Boolean("") + " " + Boolean("x") + " " + typeof new Boolean(true) + " " + Boolean() + "|";
r += (Number.MAX_VALUE == 1.7976931348623157e308) + " " + (Number.MIN_VALUE == 5e-324) + " " + (Number.MIN_VALUE / 2) + " " + Number.NaN + " " + Number.POSITIVE_INFINITY + " " + Number.NEGATIVE_INFINITY + "|";
r += Math.abs(-5) + " " + Math.floor(2.7) + " " + Math.ceil(2.1) + " " + Math.floor(-2.5) + " " + Math.round(2.5) + " " + Math.round(-2.5) + " " + Math.round(-2.6) + "|";
r += Math.max(1, 5, 3) + " " + Math.min(4, -2, 8) + " " + Math.max() + " " + Math.min() + " " + Math.max(1, "x", 3) + " " + 1 / Math.min(0, -0) + "|";
r += Math.pow(2, 10) + " " + Math.sqrt(144) + " " + Math.sqrt(-1) + " " + Math.abs("-3") + " " + Math.exp(0) + " " + Math.log(1) + "|";
r += Math.sin(0) + " " + Math.cos(0) + " " + Math.atan2(0, 1) + " " + Math.tan(0) + " " + Math.asin(0) + " " + Math.acos(1) + " " + Math.atan(0) + "|";
var x = Math.random();
r += (x >= 0 && x < 1) + " " + typeof x + " " + Math.pow.length + " " + Math.abs.length;
r
