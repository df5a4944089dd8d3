// Calls whose callee is neither a name nor a member.
function f() {
    return function(k) {
        return k * 5;
    };
}
var r = (function(a) {
    return a * 2;
})(21);
var fns = [function() {
    return "first";
}, function() {
    return "second";
}];
var obj = {m: function() {
    return this.v;
}, v: 9};
var g = 100;
var glob = (function() {
    return this.g;
})();
r + " " + f()(3) + " " + fns[1]() + " " + obj.m() + " " + obj["m"]() + " " + glob
