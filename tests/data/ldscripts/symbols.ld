MEMORY
{
  RAM (xrw) : ORIGIN = 0x20000000, LENGTH = 8K
}
PROVIDE(end = ORIGIN(RAM) + 0x100);
PROVIDE(end = 0);
_a = 1;/* one */
_b = 2/* two */;
HIDDEN(_c = _a + _b);
_d = MAX(_a, 3);
_e = LENGTH(RAM) >= 4K;
_f = ORIGIN(RAM)- -4;
_g = _a / 2;
_h = 7;
_h += 1;
PROVIDE(_heap_start = _end_noinit);
SECTIONS { .bss : { *(.bss) } > RAM }
