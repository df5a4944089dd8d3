// Leaving a with body by break or continue leaves its scope too.
var o = {v: 10};
var v = 1;
var r = 0;
for (var i = 0; i < 4; i++) {
    with (o) {
        r = r + v;
        if (i == 0)
            continue;
        if (i == 2)
            break;
    }
}
var w = {};
var z;
with (w) {
    z = r * 100 + v;
}
z
