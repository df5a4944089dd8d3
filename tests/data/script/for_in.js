// for-in visits every enumerable property once; only numbers are summed.
var o = {a: 1, b: 20, c: 300, s: "text"};
var sum = 0;
var count = 0;
for (var k in o) {
    if (typeof o[k] == "number") {
        sum = sum + o[k];
        count++;
    }
}
function P() {}
P.prototype.inherited = 4000;
var p = new P();
p.own = 50000;
var psum = 0;
var name;
for (name in p)
    if (typeof p[name] == "number")
        psum += p[name];
sum + " " + count + " " + psum
