// && and || yield an operand; ?: picks one branch.
var calls = 0;
function t() {
    calls++;
    return true;
}
var r = "";
r = r + (0 || "x") + (1 && 0) + ("" || 0 || "z") + (2 && 3 && 4) + (null || "n") + ",";
r = r + (false && t()) + (true || t()) + calls + ",";
r = r + (t() && "y") + calls + ",";
r = r + (1 < 2 ? "lt" : "ge") + (calls > 5 ? "many" : "few") + ",";
r = r + !0 + !"" + !"a" + !null + !{} + !1;
r
