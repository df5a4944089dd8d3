// Objects and strings dropped as soon as made.
for (var i = 0; ; i++) {
    var o = {a: [i, i + 1], b: 'k' + i, c: new Date().getTime()};
}
