/* Vector table and reset handler; preprocessed as assembler-with-cpp. */
#define STACK_TOP _estack

    .syntax unified
    .thumb

    .section .isr_vector, "a"
    .word STACK_TOP
    .word Reset_Handler

    .text
    .thumb_func
    .global Reset_Handler
Reset_Handler:
    bl main
1:  b 1b
