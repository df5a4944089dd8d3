// The sieve of Eratosthenes over an array filled by index.
var n = 500;
var composite = [];
for (var i = 0; i <= n; i++)
    composite[i] = false;
var count = 0;
var last = 0;
for (var p = 2; p <= n; p++) {
    if (composite[p])
        continue;
    count++;
    last = p;
    for (var m = p * p; m <= n; m += p)
        composite[m] = true;
}
count + " " + last
