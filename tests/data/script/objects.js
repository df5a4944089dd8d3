// Object literals, property access, assignment and delete.
var o = {a: 1, "b": 2, 3: "three", nested: {x: 10, y: {z: 20}},};
o.c = o.a + o.b;
o["d"] = o["c"] * 2;
o.nested.y.z = o.nested.y.z + o.nested.x;
var key = "a";
o[key] = o[key] + 40;
var removed = delete o.b;
var missing = delete o.nothing;
o.a + " " + typeof o.b + " " + o.c + " " + o.d + " " + o[3] + " " + o.nested.y.z + " " + removed + " " + missing
