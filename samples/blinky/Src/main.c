/*
 * Lights two LEDs in turn for ever, timed by a busy loop.
 */
#include "board.h"

static volatile uint32_t toggles;

static void delay(uint32_t count)
{
    /* The volatile instruction keeps the compiler from dropping the empty loop. */
    while (count--)
        __asm volatile("nop");
}

static void led_output(uint32_t pin)
{
    /* Each pin has two mode bits, 01 meaning output: pin 8 uses bits 16 and 17. */
    GPIOC_MODER = (GPIOC_MODER & ~(3u << (2 * pin))) | (1u << (2 * pin));
}

int main(void)
{
    /* The port ignores register writes until its clock runs, so this comes first. */
    RCC_AHBENR |= RCC_AHBENR_GPIOCEN;
    led_output(LED_BLUE);
    led_output(LED_GREEN);
    for (;;) {
        /* The low half sets pins and the high half resets them, so one write switches both LEDs. */
        GPIOC_BSRR = (1u << LED_BLUE) | (1u << (LED_GREEN + 16));
        delay(BLINKY_HALF_PERIOD);
        GPIOC_BSRR = (1u << (LED_BLUE + 16)) | (1u << LED_GREEN);
        delay(BLINKY_HALF_PERIOD);
        toggles++;
    }
}
