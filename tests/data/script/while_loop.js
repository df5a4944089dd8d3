// A while loop with break and continue.
var i = 0;
var sum = 0;
while (true) {
    i = i + 1;
    if (i > 100)
        break;
    if (i % 3 == 0)
        continue;
    sum = sum + i;
}
sum * 1000 + i
