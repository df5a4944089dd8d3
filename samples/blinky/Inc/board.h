/* STM32F030R8 registers and the board's LED pins used by the blinky sample. */
#ifndef BOARD_H
#define BOARD_H

#include <stdint.h>

#define REG32(address) (*(volatile uint32_t*)(address))

#define RCC_AHBENR REG32(0x40021014u)
#define RCC_AHBENR_GPIOCEN (1u << 19)

#define GPIOC_MODER REG32(0x48000800u)
#define GPIOC_BSRR REG32(0x48000818u)

/* The discovery board's LEDs: blue on PC8, green on PC9. */
#define LED_BLUE 8u
#define LED_GREEN 9u

#ifndef BLINKY_HALF_PERIOD
#define BLINKY_HALF_PERIOD 100000
#endif

#endif
