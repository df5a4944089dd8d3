ENTRY(Reset_Handler)
_estack = 0x20040000;    /* end of RAM */
_Min_Heap_Size = 0x200;
_Min_Stack_Size = 0x400;
MEMORY
{
  FLASH (rx)  : ORIGIN = 0x08000000, LENGTH = 512K
  RAM   (xrw) : ORIGIN = 0x20000000, LENGTH = 256K
}
SECTIONS
{
  .isr_vector : { . = ALIGN(4); KEEP(*(.isr_vector)) } >FLASH
  .text : { *(.text) *(.text*) } >FLASH
  .data : { *(.data) } >RAM AT> FLASH
  .bss : { *(.bss) } >RAM
  ._user_heap_stack : { . = . + _Min_Heap_Size; } >RAM
}
