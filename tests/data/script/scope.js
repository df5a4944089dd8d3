// Locals shadow globals; assignments to undeclared names make globals.
var g = "global";
var count = 0;
function shadow() {
    var g = "local";
    return g;
}
function setGlobal() {
    count = count + 1;
    created = "made";
}
function params(g) {
    g = g + 1;
    return g;
}
setGlobal();
setGlobal();
shadow() + " " + g + " " + count + " " + created + " " + params(1) + " " + g
