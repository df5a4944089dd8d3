// A small text program: split lines and fields, count words, sort them with
// a comparator and build a report with join.
var text = "name,score\nada,90\ngrace,85\nalan,77\nbarbara,92\nedsger,64";
var lines = text.split("\n");
var header = lines.shift().split(",");
var rows = [];
for (var i = 0; i < lines.length; i++) {
    var fields = lines[i].split(",");
    var row = new Object();
    row.name = fields[0].charAt(0).toUpperCase() + fields[0].substring(1);
    row.score = parseInt(fields[1], 10);
    rows.push(row);
}
rows.sort(function (a, b) { return b.score - a.score; });
var out = [];
for (var j = 0; j < rows.length; j++)
    out.push((j + 1) + ". " + rows[j].name + " " + rows[j].score);
var total = 0;
for (var k = 0; k < rows.length; k++)
    total += rows[k].score;
var initials = "";
for (var m = 0; m < rows.length; m++)
    initials += rows[m].name.charAt(0);
var longest = rows.slice(0).sort(function (a, b) { return b.name.length - a.name.length || (a.name < b.name ? -1 : 1); })[0].name;
header.join("/") + " | " + out.join("; ") + " | total " + total + " | " + initials.toLowerCase() + " | " +
    longest + " " + longest.length + " " + text.indexOf("grace") + " " + text.lastIndexOf(",") + " " +
    text.substring(text.indexOf("alan"), text.indexOf("alan") + 4).toUpperCase()
