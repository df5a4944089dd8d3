// Recursive functions.
function fact(n) {
    if (n <= 1)
        return 1;
    return n * fact(n - 1);
}
function fib(n) {
    return n < 2 ? n : fib(n - 1) + fib(n - 2);
}
function ack(m, n) {
    if (m == 0)
        return n + 1;
    if (n == 0)
        return ack(m - 1, 1);
    return ack(m - 1, ack(m, n - 1));
}
fact(12) + " " + fib(20) + " " + ack(2, 3)
