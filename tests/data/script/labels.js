// Labelled break and continue across nested loops and blocks.
var log = "";
outer: for (var i = 0; i < 5; i++) {
    for (var j = 0; j < 5; j++) {
        if (j == 3)
            continue outer;
        if (i == 3)
            break outer;
        log = log + i + j + ",";
    }
}
var skipped = 0;
L: {
    log = log + "a";
    if (log != "")
        break L;
    skipped = 1;
}
var w = 0;
loop: while (w < 100) {
    w++;
    inner: do {
        if (w % 2)
            continue loop;
        break inner;
    } while (true)
    w = w + 10;
}
log + ":" + skipped + ":" + w
