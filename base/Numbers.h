#pragma once
// Numbers read from and written as text: C integer literals, digits in radix
// 2 to 36, floating-point values; and sign extension of a bit field.
#include <cstdint>

// C integer literal: sign, "0x", "0b" or leading-zero octal, U/L suffix.
// Overflow wraps modulo 2^64.
int64_t parseCInteger(const char* text);
int64_t parseCNumber(const char* text);

// Digits of value in radix 2..36 (empty text for any other radix), in a static
// buffer shared by both functions that the next call overwrites.
const char* formatSignedRadix(int64_t value, int radix);
const char* formatUnsignedRadix(uint64_t value, int radix);

double stringToDouble(const char* text);
// "NaN", "Inf", or value printed with a single floating-point conversion
// (a format with any other conversion falls back to "%g"); in a static buffer.
const char* formatDouble(const char* format, double value);

// value sign-extended from bit (0..63); a negative bit tests bit 63 and gives -1 when it is set.
int64_t signExtend(int bit, int64_t value);
