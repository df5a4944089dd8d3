// String concatenation, comparison and escapes.
var s = "ab" + "cd";
var t = 'x' + 1 + 2;
var u = 1 + 2 + 'x';
var e = "\x41\u0042\101" + '\'' + "\"" + "\\";
var c = ("abc" < "abd") + "/" + ("10" < "9") + "/" + ("Z" < "a") + "/" + ("" < "a") + "/" + ("b" <= "a");
s + "|" + t + "|" + u + "|" + e + "|" + c + "|" + ("a\tb" == "a" + "\t" + "b") + "|" + '\400'
