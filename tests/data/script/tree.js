// A recursive binary tree: build, count and sum.
function build(depth, value) {
    if (depth == 0)
        return null;
    return {v: value, left: build(depth - 1, value * 2), right: build(depth - 1, value * 2 + 1)};
}
function count(t) {
    return t == null ? 0 : 1 + count(t.left) + count(t.right);
}
function sum(t) {
    if (t == null)
        return 0;
    return t.v + sum(t.left) + sum(t.right);
}
function depthOf(t) {
    if (t == null)
        return 0;
    var l = depthOf(t.left);
    var r = depthOf(t.right);
    return 1 + (l < r ? r : l);
}
var t = build(8, 1);
count(t) + " " + sum(t) + " " + depthOf(t)
