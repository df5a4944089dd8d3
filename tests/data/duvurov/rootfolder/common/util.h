/* Declares util, which stores its argument in util.c's volatile last. */
void util(int value);
