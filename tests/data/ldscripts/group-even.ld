MEMORY
{
  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 64K
}
GROUP(libgcc.a libc.a libm.a)
SECTIONS
{
  .text : { *(.text) } >FLASH
  .data : { *(.data) } >FLASH
  .bss : { *(.bss) } >FLASH
}
