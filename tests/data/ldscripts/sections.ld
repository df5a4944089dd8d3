MEMORY
{
  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 256K
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 64K
}
REGION_ALIAS("CODE", FLASH);
SECTIONS
{
  .interrupts :
  {
    __VECTOR_TABLE = .;
    . = ALIGN(4);
    KEEP(*(.isr_vector))
  } > CODE
  .flash_config :
  {
    . = ABSOLUTE(0x400);
    *(.FlashConfig)
  } >FLASH
  .decimal : { . = ABSOLUTE(1024 + 4); *(.Dec) } >FLASH
  .text : { KEEP(*(.init)) *(.text*) } >FLASH =0xff
  .rodata : { KEEP(*(.rodata)) } >FLASH
  .ARM.extab : { *(.ARM.extab*) } >FLASH
  .init_array : { KEEP(*(.init_array*)) } >FLASH
  __etext = .;
  PROVIDE(__exidx_end = .);
  .data : AT(__etext) { KEEP(*(.data)) } >RAM
  .mine (NOLOAD) : ALIGN(8) { KEEP(*(.mine)) } >RAM
  .pdata : { *(.pdata) } >RAM AT> FLASH
  .loose : { KEEP(*(.loose)) }
  .loose : { *(.loose2) } >RAM
  .heap : { . += HEAP_SIZE; } >RAM
  .stack:{. += STACK_SIZE;}>RAM
  ASSERT((. <= 0x20010000), "RAM overflow");
  /DISCARD/ : { libc.a(*) }
}
