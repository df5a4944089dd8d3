/* Debug I/O transport by breakpoint instruction. */
#include "debugio.h"

/* The target stops at the breakpoint with the operation in r0 and the
   parameter block in r1; the host serves it and resumes after it. */
void __debugio_request(int operation, volatile long* parameters)
{
    register int r0 __asm__("r0") = operation;
    register volatile long* r1 __asm__("r1") = parameters;
    __asm__ volatile("bkpt #0xdb" : : "r"(r0), "r"(r1) : "memory");
}
