MEMORY { RAM (xrw) : ORIGIN = 0x20000000, LENGTH = 8K }
_estack = ORIGIN(RAM) + LENGTH(RAM);
STACK_SIZE = DEFINED(__stack_size__) ? __stack_size__ : 0x0400;
HEAP_SIZE = 0x200;
HEAP_SIZE = 0x100;
_Min_Stack_Size = 0x800;
_Min_Heap_Size = 4K;
SECTIONS { .bss : { *(.bss) } > RAM }
