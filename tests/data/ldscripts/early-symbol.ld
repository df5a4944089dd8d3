_estack = ORIGIN(RAM) + LENGTH(RAM);
MEMORY
{
  RAM (xrw) : ORIGIN = 0x20000000, LENGTH = 128K
  ROM (rx) : ORIGIN = 0x08000000, LENGTH = 64K
}
_end = ORIGIN(RAM) + LENGTH(RAM);
_rom_end = ORIGIN(ROM) + LENGTH(ROM);
SECTIONS { .bss : { *(.bss) } > RAM }
