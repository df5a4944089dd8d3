/* Spins in an empty loop, so main never returns. */
int main(void) { for (;;) {} }
