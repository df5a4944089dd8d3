// Loose equality between values of different kinds.
var t = [
    "1" == 1, true == 1, false == 0, "0" == false, "2" == 2, "abc" == "abc", "abc" != "abd",
    null == null, null == 0, undefined == 0, 2 != "2", "1" == true
];
var o = {};
var p = o;
var s = "";
for (var i = 0; i < 12; i++)
    s = s + (t[i] ? "T" : "F");
s + (o == p) + (o == {}) + (o != p)
