/* The registers window's program on the Netduino Plus 2 (STM32F405) and the
   LM3S6965EVB: a loop whose stops at stop_here see new values in a global
   and in registers. */
volatile unsigned counter;
volatile unsigned mixed;

void SysTick_Handler(void) {}

__attribute__((noinline)) void stop_here(unsigned value)
{
    mixed = value ^ 0x5A5A5A5Au;
}

int main(void)
{
    for (;;) {
        counter++;
        stop_here(counter * 3u);
    }
}
