// Nested for loops; continue goes to the update.
var n = 0;
var s = 0;
for (var i = 0; i < 10; i++) {
    for (var j = i; j < 10; j = j + 1) {
        if ((i + j) % 2)
            continue;
        n++;
        s += i * j;
    }
}
var k;
for (k = 0; ; k++)
    if (k * k > 200)
        break;
n + ":" + s + ":" + k
