#pragma once
// Unsigned integers and bit fields in a byte buffer, in either byte order.
// Positions are byte indexes from data; the caller keeps them inside the buffer.
#include <cstdint>

// The size bytes at data + offset as one value, the first byte the most
// significant when bigEndian. size 0 or less gives 0; only 8 bytes are read
// of a larger size.
uint64_t readUnsigned(const unsigned char* data, int offset, int size, bool bigEndian);
// Stores the low size bytes of value in the same order; bytes beyond the
// eighth are zero. size 0 or less writes nothing.
void writeUnsigned(unsigned char* data, int offset, uint64_t value, int size, bool bigEndian);

// A field of bitSize bits in the size-byte unit at data + offset. bitOffset
// counts from the least significant end with fromLeastSignificant (as
// DW_AT_data_bit_offset does), else from the most significant end (as
// DW_AT_bit_offset does), where a negative offset reaches into the byte after
// the unit. A field that does not fit the unit reads 0.
uint64_t readBitField(const unsigned char* data, int offset, int size, int bitOffset, int bitSize, bool bigEndian,
                      bool fromLeastSignificant);
// Stores the low bitSize bits of value in the field and leaves the other bits
// alone; a field that does not fit the unit changes nothing.
void writeBitField(unsigned char* data, int offset, uint64_t value, int size, int bitOffset, int bitSize,
                   bool bigEndian, bool fromLeastSignificant);

// Fixed-size forms; bigEndian non-zero puts the most significant byte first.
uint16_t readUInt16(const unsigned char* data, int position, int bigEndian);
int32_t readInt16(const unsigned char* data, int position, int bigEndian);
void writeUInt16(unsigned char* data, int position, uint32_t value, int bigEndian);
uint32_t readUInt32(const unsigned char* data, int position, int bigEndian);
void writeUInt32(unsigned char* data, int position, uint32_t value, int bigEndian);
uint64_t readUInt64(const unsigned char* data, int position, int bigEndian);
void writeUInt64(unsigned char* data, int position, uint64_t value, int bigEndian);
