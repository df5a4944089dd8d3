// Constructors, prototypes and methods.
function Point(x, y) {
    this.x = x;
    this.y = y;
}
Point.prototype.sum = function() {
    return this.x + this.y;
};
Point.prototype.scale = 3;
var p = new Point(2, 5);
var q = new Point(10, 20);
q.scale = 4;
function Q() {
    this.a = 1;
    return {a: 2};
}
function R() {
    this.a = 3;
    return 4;
}
var qa = new Q();
var ra = new R();
function Empty() {}
var e = new Empty;
p.sum() + " " + q.sum() + " " + p.scale + " " + q.scale + " " + qa.a + " " + ra.a + " " + typeof e + " " +
    (p.sum == q.sum)
