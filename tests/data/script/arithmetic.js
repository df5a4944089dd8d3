// Integer arithmetic, precedence and unary operators.
var a = 17;
var b = 5;
var r = "";
r = r + (a + b) + "," + (a - b) + "," + (a * b) + "," + (a % b) + ",";
r = r + (-a % b) + "," + (a % -b) + "," + (2 + 3 * 4 - 6 / 3) + ",";
r = r + ((2 + 3) * 4) + "," + (-(a - 20)) + "," + (+"42" + 1) + ",";
r = r + (100 / 4) + "," + (1e15 + 1) + "," + (2147483647 + 1);
r
