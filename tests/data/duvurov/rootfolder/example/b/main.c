/* Example B's program: it needs only_b.c, which example A's configuration leaves out. */
#include "util.h"

int only_b(void);

__attribute__((noinline)) void chose_b(void)
{
    __asm volatile("");
}

int main(void)
{
    chose_b();
    for (;;)
        util(only_b());
}
