/* Makes LED a plain macro, so its 12 has no type or scope. */
#define LED 12
