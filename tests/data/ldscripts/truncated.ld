MEMORY
{
  RAM (xrw) : ORIGIN = 0x20000000, LENGTH = 8K
}
SECTIONS
{
  .data : { . = ABSOLUTE(0x100); *(
