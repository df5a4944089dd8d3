// Elements stored far apart in a huge array, last first.
var a = Array(4294967295);
for (var i = 4294967294; ; i -= 1000) a[i] = {k: i};
