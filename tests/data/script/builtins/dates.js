// Seed: every Date method, on a fixed date, the clock, and invalid values.
var d = new Date();
d.setTime(210866803200000 + 86400000 * 19723 + 3723004);
var s = d.toString() + d.toDateString() + d.toTimeString() + d.toLocaleString() + d.toLocaleDateString() +
    d.toLocaleTimeString() + d.toUTCString();
var g = d.valueOf() + d.getTime() + d.getFullYear() + d.getUTCFullYear() + d.getMonth() + d.getUTCMonth() +
    d.getDate() + d.getUTCDate() + d.getDay() + d.getUTCDay() + d.getHours() + d.getUTCHours() + d.getMinutes() +
    d.getUTCMinutes() + d.getSeconds() + d.getUTCSeconds() + d.getMilliseconds() + d.getUTCMilliseconds() +
    d.getTimezoneOffset();
d.setMilliseconds(5);
d.setUTCMilliseconds(6);
d.setSeconds(7, 8);
d.setUTCSeconds(9, 10);
d.setMinutes(11, 12, 13);
d.setUTCMinutes(14, 15, 16);
d.setHours(25, 17, 18, 19);
d.setUTCHours(-1, 20, 21, 22);
d.setDate(29);
d.setUTCDate(28);
d.setMonth(1, 29);
d.setUTCMonth(11, 31);
d.setFullYear(2024, 1, 29);
d.setUTCFullYear(2030, 5, 15);
var e = new Date(2020, 1, 1);
e.setTime(9e15);
var f = new Date();
f.setTime(-1);
s + g + d + e.toString() + e.getDay() + f.getFullYear() + f.setHours(1) + (new Date()).getFullYear() + Date.prototype.length
