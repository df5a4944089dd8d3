/* Everything after INCLUDE is left unread. */
INCLUDE mem.ld
MEMORY
{
  RAM (xrw) : ORIGIN = 0x20000000, LENGTH = 8K
}
_Min_Stack_Size = 0x400;
STACK_SIZE = 0x400;
SECTIONS
{
  .bss : { *(.bss) } >RAM
}
