// Arrays as stacks, queues and tables: push, pop, shift, reverse, slice,
// concat and join over a few hundred elements.
var stack = [];
for (var i = 0; i < 300; i++)
    stack.push(i * 3 % 17);
var popped = 0;
while (stack.length > 200)
    popped += stack.pop();
var queue = stack.slice(0, 50);
var drained = 0;
while (queue.length > 10)
    drained += queue.shift();
var joined = queue.concat([100, 200], 300).reverse().join(":");
var table = [];
for (var r = 0; r < 5; r++) {
    var row = [];
    for (var c = 0; c < 5; c++)
        row.push(r * c);
    table.push(row.join(" "));
}
var squares = [];
for (var n = 12; n > 0; n--)
    squares[squares.length] = n * n;
squares.sort(function (a, b) { return a - b; });
popped + " " + drained + " " + joined + " | " + table.join(" / ") + " | " + squares.slice(-4) + " " +
    squares.length + " | " + Math.max(squares[0], squares[11]) + " " + Math.min(squares[3], 7) + " " +
    Math.abs(Math.floor(-7.5)) + " " + stack.length + " " + queue.length
