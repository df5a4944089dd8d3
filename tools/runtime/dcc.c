/* Debug I/O transport through the debug communications channel. */
#include "debugio.h"

#include <stdint.h>

/* The operation and the parameter block go out as two words through the
   debug communications channel; one word back says the request is served. */
#if __ARM_ARCH >= 6
static unsigned long status(void)
{
    unsigned long value;
    __asm__ volatile("mrc p14, 0, %0, c0, c1, 0" : "=r"(value));
    return value;
}
#define TX_FULL(s) (((s) >> 29) & 1u)
#define RX_FULL(s) (((s) >> 30) & 1u)
#define WRITE_DCC(v) __asm__ volatile("mcr p14, 0, %0, c0, c5, 0" : : "r"(v))
#define READ_DCC(v) __asm__ volatile("mrc p14, 0, %0, c0, c5, 0" : "=r"(v))
#else
static unsigned long status(void)
{
    unsigned long value;
    __asm__ volatile("mrc p14, 0, %0, c0, c0, 0" : "=r"(value));
    return value;
}
#define TX_FULL(s) (((s) >> 1) & 1u)
#define RX_FULL(s) ((s)&1u)
#define WRITE_DCC(v) __asm__ volatile("mcr p14, 0, %0, c1, c0, 0" : : "r"(v))
#define READ_DCC(v) __asm__ volatile("mrc p14, 0, %0, c1, c0, 0" : "=r"(v))
#endif

static void send(unsigned long word)
{
    while (TX_FULL(status()))
        ;
    WRITE_DCC(word);
}

void __debugio_request(int operation, volatile long* parameters)
{
    send((unsigned long)operation);
    send((unsigned long)(uintptr_t)parameters);
    while (!RX_FULL(status()))
        ;
    unsigned long acknowledge;
    READ_DCC(acknowledge);
    (void)acknowledge;
    __asm__ volatile("" ::: "memory");
}
