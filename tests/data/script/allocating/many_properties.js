// An object given ever more properties.
var o = {};
for (var i = 0; ; i++) o['p' + i] = i;
