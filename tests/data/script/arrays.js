// Array literals, indexing and element assignment.
var a = [1, 2, 3, 4, 5];
var holes = [1, , 3];
var nested = [[1, 2], [3, 4], [5, 6]];
var sum = 0;
for (var i = 0; i < a.length; i++)
    sum = sum + a[i];
a[2] = a[2] * 10;
var ns = 0;
for (var r = 0; r < 3; r++)
    for (var c = 0; c < 2; c++)
        ns = ns + nested[r][c] * (r + 1);
sum + " " + a[2] + " " + a.length + " " + holes.length + " " + typeof holes[1] + " " + ns + " " + [].length +
    " " + ["x", "y"][1]
