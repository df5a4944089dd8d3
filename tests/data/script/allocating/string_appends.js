// A string grown by small appends.
var s = '';
for (var i = 0; ; i++) s += i;
