// The comma operator and void.
var a = (1, 2, 3);
var n = 0;
var b = (n++, n++, n);
var v = void (n = 42);
var s = 0;
for (var i = 0, j = 10; i < j; i++, j--)
    s = s + j - i;
a + " " + b + " " + typeof v + " " + n + " " + s
