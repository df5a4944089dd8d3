// Arrays doubled by concat, each kept.
var keep = [];
var a = [1];
while (1) { a = a.concat(a); keep.push(a); }
