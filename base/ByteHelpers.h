#pragma once
// Helpers over raw bytes and C strings: hex dumps, C-array listings,
// hexadecimal text and byte lists.

// Prints lines of 16 bytes in hexadecimal and as characters on stdout.
void hexDump(int length, const void* data);
// Prints the bytes as a C array definition named name on stdout.
void printCArray(const char* name, int length, const void* data);

// For 0-9, A-F, a-f stores the value in *value and returns non-zero.
int hexDigitValue(char c, unsigned char* value);

// Converts hexadecimal text to bytes, or only counts them when output is
// null. length -1 reads up to the NUL; maximum -1 means no limit. Two digits
// in a row make a byte, a single digit before any other character makes a
// byte of its value, other characters are skipped; a digit left at the end
// makes one more byte. Returns the number of bytes.
int hexToBytes(const char* text, unsigned char* output, int length, int maximum);
// Converts only the hexadecimal digits of text, high nibble first; a single
// digit that ends the text makes a byte of its value. Returns
// (digits + 1) / 2; a null output only counts.
int hexTextToBytes(const char* text, unsigned char* output);
// Writes two upper-case digits a byte, blank-separated when spaced, and a
// NUL (3 * length + 1 bytes of output always suffice). Returns the number
// of characters before the NUL.
int bytesToHex(const void* data, char* output, int length, bool spaced);

// Reads C numbers, 'c' characters and "strings" from text as bytes, at most
// capacity of them; returns the count.
int parseByteList(const char* text, unsigned char* output, int capacity);
