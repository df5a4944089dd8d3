// Trees of objects built by constructors, each kept.
function Node(d) { this.l = d ? new Node(d - 1) : null; this.r = d ? new Node(d - 1) : null; }
var keep = [];
while (1) keep.push(new Node(8));
