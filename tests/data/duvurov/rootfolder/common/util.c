/* Linked into the project as a file of its own: compiled once. */
#include "util.h"

volatile int last;

void util(int value)
{
    last = value;
}
