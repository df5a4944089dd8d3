/*
 * Gets its result from one call to area, declared in shapes.h.
 */
#include "shapes.h"

int square(void)
{
    return area("wide", 2);
}
