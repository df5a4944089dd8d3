// if/else chains and nested conditions.
function grade(n) {
    if (n >= 90)
        return "A";
    else if (n >= 80)
        return "B";
    else if (n >= 70)
        return "C";
    else
        return "F";
}
function sign(n) {
    if (n < 0) {
        return -1;
    } else {
        if (n == 0)
            return 0;
    }
    return 1;
}
var s = "";
var scores = [95, 85, 75, 10, 90, 80];
for (var i = 0; i < 6; i++)
    s = s + grade(scores[i]);
s + " " + sign(-5) + sign(0) + sign(7)
