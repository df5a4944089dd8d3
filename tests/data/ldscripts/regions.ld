/* Length suffixes, attribute lists and lookups. */
MEMORY
{
  A (rx) : ORIGIN = 0x08000000, LENGTH = 512K
  B (RW) : ORIGIN = 0x20000000, LENGTH = 1M
  C : ORIGIN = 0x10000000, LENGTH = 0x40000
  D (xrw) : ORIGIN = 0, LENGTH = 0K
  E (r) : ORIGIN = 0X60000000, LENGTH = 512M
  F (w) : ORIGIN = 010, LENGTH = 1k
  G (r!w) : ORIGIN = $30000000, LENGTH = 10h
}
top = ORIGIN(A) + LENGTH(A);
z = LENGTH(B) - 4;
SECTIONS { .bss : { *(.bss) } > B }
