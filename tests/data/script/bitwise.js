// Bitwise operators and shifts on 32-bit integers.
var x = 0x5A;
var parts = [x & 0x0F, x | 0x100, x ^ 0xFF, ~x, x << 4, -x >> 2, -x >>> 28, 1 << 33, -1 >>> 0, 1 << 31];
var s = "";
for (var i = 0; i < 10; i++)
    s = s + parts[i] + " ";
s + (0xFFFFFFFF | 0) + " " + (0x1F & 017)
