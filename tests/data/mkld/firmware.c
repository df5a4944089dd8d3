/* A Cortex-M program that needs no library: vector table, start-up that
   copies .data and clears .bss, and a counter in each of them. */

extern unsigned char __data_load_start__[], __data_start__[], __data_end__[];
extern unsigned char __bss_start__[], __bss_end__[];
extern unsigned char __stack_end__[];

volatile int counter = 5;
volatile int ticks;
const char banner[] = "mkld";

int main(void)
{
    for (;;) {
        ticks += counter + banner[ticks & 3];
    }
}

void reset_handler(void)
{
    unsigned char* to = __data_start__;
    for (const unsigned char* from = __data_load_start__; to < __data_end__;)
        *to++ = *from++;
    for (to = __bss_start__; to < __bss_end__;)
        *to++ = 0;
    main();
}

__attribute__((section(".vectors"), used)) void* const vectors[] = {__stack_end__, (void*)reset_handler};
