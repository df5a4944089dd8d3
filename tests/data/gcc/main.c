/*
 * Feeds counter through util_add and helper_twice forever: 1 would become 4, then 10.
 */
#include "util.h"

int helper_twice(int value);

int counter = GREETING;

int unused_function(int value)
{
    return value * 3;
}

int main(void)
{
    for (;;)
        counter = helper_twice(util_add(counter, 1));
}
