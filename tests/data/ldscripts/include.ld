/* The regions come from the included script. */
INCLUDE included-memory.ld
STACK_SIZE = 0x400;
SECTIONS
{
  .bss : { *(.bss) } >RAM
}
