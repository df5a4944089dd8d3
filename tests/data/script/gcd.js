// Euclid's algorithm, iterative and recursive.
function gcd(a, b) {
    while (b != 0) {
        var t = b;
        b = a % b;
        a = t;
    }
    return a;
}
function gcdr(a, b) {
    return b == 0 ? a : gcdr(b, a % b);
}
var s = 0;
for (var i = 1; i <= 50; i++)
    for (var j = 1; j <= 50; j++)
        s = s + gcd(i, j);
s + " " + gcd(1071, 462) + " " + gcdr(1071, 462) + " " + gcdr(17, 5)
