// ++ and -- on names, members and elements, prefix and postfix.
var n = 5;
var a = n++;
var b = ++n;
var c = n--;
var d = --n;
var o = {p: 1};
var arr = [5, 6];
var i = 1;
var x = o.p++;
var y = ++o.p;
arr[i]--;
--arr[0];
var z = arr[i]++;
var s = "7";
s++;
a + " " + b + " " + c + " " + d + " " + n + " " + x + y + o.p + " " + arr[0] + "," + arr[1] + " " + z + " " + s
