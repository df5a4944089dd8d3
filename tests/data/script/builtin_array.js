// Array methods: join, push, pop, shift, reverse, slice, concat and sort.
var a = [1, 2, 3];
var r = "";
r += a.join() + " " + a.join("-") + " " + a.toString() + " " + a.length + "|";
r += a.push(4, 5) + " " + a + " " + a.pop() + " " + a + "|";
r += a.shift() + " " + a + " " + a.reverse() + " " + a + "|";
var b = [10, 20, 30, 40, 50];
r += b.slice(1, 3) + " " + b.slice(-2) + " " + b.slice(3) + " " + b.slice(2, -1) + "|";
r += b.concat([60, 70], 80) + " " + b.concat().length + " " + b + "|";
r += [3, 1, 2].sort() + " " + ["pear", "apple", "fig"].sort() + " " + [10, 9, 1].sort() + "|";
r += [5, 1, 4, 2, 3].sort(function (x, y) { return x - y; }) + " " + [5, 1, 4].sort(function (x, y) { return y - x; }) + "|";
var c = new Array(3);
r += c.length + " " + (new Array(1, 2)).length + " " + new Array("x") + " " + Array(2).length + "|";
var d = [1, 2, 3, 4];
d.length = 2;
r += d + " " + d[3] + " " + d.length + " " + [].pop() + " " + [].shift() + " " + [null, undefined, 1].join("+");
r
