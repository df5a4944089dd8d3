// Implicit conversions between strings, numbers and booleans.
var r = [];
r[0] = "12" * "3";
r[1] = "0x10" - 0;
r[2] = " 12 " * 1;
r[3] = +"7" + +true;
r[4] = "3" - 1;
r[5] = true + 1;
r[6] = 1 + null;
r[7] = "a" + null;
r[8] = "a" + undefined;
r[9] = "a" + true + false;
r[10] = "5" * false;
var s = "";
for (var i = 0; i < 11; i++)
    s = s + r[i] + ";";
s
