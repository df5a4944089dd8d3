/* Defines one global int, which starts at zero like other static storage. */
int unused;
