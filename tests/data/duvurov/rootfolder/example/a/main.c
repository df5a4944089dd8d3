/* Example A's program: it defines its own only_b, so only_b.c must stay out of its build. */
#include "util.h"

int only_b(void)
{
    return 0;
}

__attribute__((noinline)) void chose_a(void)
{
    __asm volatile("");
}

int main(void)
{
    chose_a();
    for (;;)
        util(only_b());
}
