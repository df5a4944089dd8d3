// A huge array made with its length and filled from the start.
var a = Array(1e9);
for (var i = 0; ; i++) a[i] = i;
