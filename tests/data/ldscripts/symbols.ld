MEMORY
{
  RAM (xrw) : ORIGIN = 0x20000000, LENGTH = 8K
}
PROVIDE(end = _ebss);
_a = 1;/* one */
_b = 2/* two */;
_c = SIZEOF(.data) + _d