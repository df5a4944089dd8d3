// String methods on primitives and String objects.
var s = "Hello, World";
var r = "";
r += s.length + " " + s.charAt(4) + " " + s.charAt(99) + "." + s.charCodeAt(0) + " " + s.charCodeAt(99) + "|";
r += s.indexOf("o") + " " + s.indexOf("o", 5) + " " + s.indexOf("xyz") + " " + s.lastIndexOf("o") + " " + s.lastIndexOf("o", 5) + " " + "abc".lastIndexOf("b", 99) + "|";
r += s.substring(7) + " " + s.substring(0, 5) + " " + s.substring(5, 0) + " " + s.slice(-5) + " " + s.slice(0, -7) + "|";
r += s.toUpperCase() + " " + s.toLowerCase() + " " + s.toLocaleUpperCase() + " " + s.toLocaleLowerCase() + "|";
r += "a,b,c".split(",") + " " + "a,b,c".split(",").length + " " + "abc".split("x") + " " + "a-b-c".replace("b", "B") + "|";
r += String.fromCharCode(72, 105) + " " + "ab".concat("cd", 1) + " " + (new String("x")).valueOf() + " " + (new String("y")).toString() + "|";
r += String(12) + " " + (new String("abc")).length + " " + typeof new String("q") + " " + typeof String("q") + " " + String.length + " " + "".charAt.length + "|";
r += s.search("World") + " " + "b".localeCompare("a") + " " + "a".localeCompare("b") + " " + "a".localeCompare("a");
r
