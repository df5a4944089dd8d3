// Compound assignment to names, members and elements.
var x = 10;
x += 5;
x -= 3;
x *= 4;
x %= 7;
x <<= 3;
x |= 3;
x ^= 1;
x &= 0x1E;
x >>= 1;
var o = {n: 2, s: "a"};
o.n += 10;
o.n *= 3;
o.s += "b";
o["s"] += 1;
var a = [1, 2, 3];
var i = 1;
a[i] += 100;
a[i + 1] -= 1;
a[0] >>>= 0;
var y = (o.n -= 6);
x + " " + o.n + " " + o.s + " " + a[0] + "," + a[1] + "," + a[2] + " " + y
