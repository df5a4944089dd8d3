// Objects pushed for ever.
var a = [];
while (1) a.push({});
