// Statements ended by line ends instead of semicolons.
var a = 1
var b = 2
a = a + b
b = a * 10
var c = a
+ b
function f() {
    return
    1
}
var d = 0
d++
c + " " + typeof f() + " " + d
