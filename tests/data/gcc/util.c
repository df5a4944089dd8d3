/*
 * Adds two ints; a sum outside the range of int is undefined.
 */
#include "util.h"

int util_add(int a, int b)
{
    return a + b;
}
