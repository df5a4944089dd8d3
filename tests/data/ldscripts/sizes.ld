STACK_SIZE = DEFINED(__stack_size__) ? __stack_size__ : 0x0400;
HEAP_SIZE = 0x200;
HEAP_SIZE = 0x100;
_Min_Stack_Size = 0x800;
_Min_Heap_Size = 4K;
