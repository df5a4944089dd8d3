// Texts split into ever more parts, each kept.
var t = 'ab cd ';
var keep = [];
while (1) { t += t; keep.push(t.split(' ')); }
