// Hexadecimal and octal literals.
0x1F + " " + 0XFF + " " + 0xabcdef + " " + 017 + " " + 0 + " " + 0777 + " " + (0x10 * 010)
