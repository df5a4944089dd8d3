// The type names that typeof gives.
function f() {}
var o = {};
typeof 1 + " " + typeof "s" + " " + typeof true + " " + typeof undefined + " " + typeof null + " " +
    typeof o + " " + typeof f + " " + typeof [1] + " " + typeof (1 < 2) + " " + typeof void 0 + " " + typeof o.missing
