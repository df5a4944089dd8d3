/* Debug I/O transport by memory polling. */
#include "debugio.h"

/* The host polls this block: it serves the request whose operation is not
   zero and clears the operation when the result is in place. */
struct DebugIoPollBlock {
    volatile long operation;
    volatile long* volatile parameters;
};

struct DebugIoPollBlock __debugio_mempoll;

void __debugio_request(int operation, volatile long* parameters)
{
    __debugio_mempoll.parameters = parameters;
    __asm__ volatile("" ::: "memory");
    __debugio_mempoll.operation = operation;
    while (__debugio_mempoll.operation != 0)
        ;
    __asm__ volatile("" ::: "memory");
}
