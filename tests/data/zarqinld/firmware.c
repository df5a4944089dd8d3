/* A Cortex-M program in the shape of vendor start-up code: vector table in
   .isr_vector, start-up that copies .data, clears .bss and runs the C
   library's constructors, and a value in each kind of section. */

#include <stdint.h>

extern uint32_t _sidata[], _sdata[], _edata[], _sbss[], _ebss[], _estack[];
extern void __libc_init_array(void);

volatile int counter = 5;
volatile int ticks;
const char banner[] = "zarqin";
static int constructed;

__attribute__((constructor)) static void construct(void)
{
    constructed = 1;
}

int main(void)
{
    for (;;) {
        ticks += counter + banner[ticks & 3] + constructed;
    }
}

void Reset_Handler(void)
{
    const uint32_t* from = _sidata;
    for (uint32_t* to = _sdata; to < _edata;)
        *to++ = *from++;
    for (uint32_t* to = _sbss; to < _ebss;)
        *to++ = 0;
    __libc_init_array();
    main();
}

__attribute__((section(".isr_vector"), used)) void* const g_pfnVectors[] = {_estack, (void*)Reset_Handler};
