// Building strings in loops and comparing them.
var s = "";
for (var i = 0; i < 10; i++)
    s = s + i;
var r = "";
var n = 12345;
while (n > 0) {
    r = r + n % 10;
    n = (n - n % 10) / 10;
}
var stars = "";
for (var k = 0; k < 5; k++) {
    var line = "";
    for (var m = 0; m <= k; m++)
        line += "*";
    stars = stars + line + "/";
}
s + " " + r + " " + stars + " " + (s == "0123456789")
