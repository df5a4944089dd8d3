// do-while runs its body before the first test.
var i = 10;
var count = 0;
do {
    count++;
    i--;
} while (i > 5)
var once = 0;
do {
    once++;
} while (false)
var digits = "";
var v = 90817;
do {
    digits = digits + (v % 10);
    v = (v - v % 10) / 10;
} while (v != 0)
count + " " + once + " " + digits
