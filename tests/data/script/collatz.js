// The longest Collatz chain below a bound.
function steps(n) {
    var c = 0;
    while (n != 1) {
        if (n % 2 == 0)
            n = n / 2;
        else
            n = 3 * n + 1;
        c++;
    }
    return c;
}
var best = 0;
var bestN = 0;
for (var i = 1; i < 3000; i++) {
    var s = steps(i);
    if (s > best) {
        best = s;
        bestN = i;
    }
}
bestN + " " + best
