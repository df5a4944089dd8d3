// Sorting an array in place.
var a = [31, 4, 15, 9, 26, 5, 35, 8, 97, 93, 2, 38];
var n = a.length;
var swaps = 0;
for (var i = 0; i < n; i++) {
    for (var j = 0; j < n - 1 - i; j++) {
        if (a[j] > a[j + 1]) {
            var t = a[j];
            a[j] = a[j + 1];
            a[j + 1] = t;
            swaps++;
        }
    }
}
var s = "";
for (var k = 0; k < n; k++)
    s = s + (k ? "," : "") + a[k];
s + " " + swaps
