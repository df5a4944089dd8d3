/*
 * Start-up code for Cortex-M devices: the vector table of the core's
 * exceptions and the reset handler, which copies the initialised data to
 * RAM, clears the zero-initialised data, runs the static constructors and
 * calls main.
 *
 * The section and symbol names are those of the linker script that the
 * build writes from the project's memory segments.
 */

extern unsigned long __stack_end__[];
extern unsigned long __data_load_start__[], __data_start__[], __data_end__[];
extern unsigned long __bss_start__[], __bss_end__[];
extern void (*__preinit_array_start__[])(void), (*__preinit_array_end__[])(void);
extern void (*__init_array_start__[])(void), (*__init_array_end__[])(void);

int main(void);

void reset_handler(void);
void default_handler(void);

void default_handler(void)
{
    for (;;) {
    }
}

void NMI_Handler(void) __attribute__((weak, alias("default_handler")));
void HardFault_Handler(void) __attribute__((weak, alias("default_handler")));
void MemManage_Handler(void) __attribute__((weak, alias("default_handler")));
void BusFault_Handler(void) __attribute__((weak, alias("default_handler")));
void UsageFault_Handler(void) __attribute__((weak, alias("default_handler")));
void SVC_Handler(void) __attribute__((weak, alias("default_handler")));
void DebugMon_Handler(void) __attribute__((weak, alias("default_handler")));
void PendSV_Handler(void) __attribute__((weak, alias("default_handler")));
void SysTick_Handler(void) __attribute__((weak, alias("default_handler")));

__attribute__((section(".vectors"), used)) static void (*const vectors[16])(void) = {
    (void (*)(void))__stack_end__,
    reset_handler,
    NMI_Handler,
    HardFault_Handler,
    MemManage_Handler,
    BusFault_Handler,
    UsageFault_Handler,
    0,
    0,
    0,
    0,
    SVC_Handler,
    DebugMon_Handler,
    0,
    PendSV_Handler,
    SysTick_Handler,
};

void reset_handler(void)
{
    const unsigned long* from = __data_load_start__;
    for (unsigned long* to = __data_start__; to < __data_end__;)
        *to++ = *from++;
    for (unsigned long* to = __bss_start__; to < __bss_end__;)
        *to++ = 0;
    for (void (**call)(void) = __preinit_array_start__; call < __preinit_array_end__; ++call)
        (*call)();
    for (void (**call)(void) = __init_array_start__; call < __init_array_end__; ++call)
        (*call)();
    main();
    for (;;) {
    }
}
