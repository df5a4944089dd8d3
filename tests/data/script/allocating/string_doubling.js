// A string doubled by appending itself.
var s = 'x';
while (1) s += s;
