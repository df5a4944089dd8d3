#pragma once
// The view of one DWARF section inside an ELF image, and the LEB128 readers
// every DWARF reader shares. All reading goes through a ByteReader over the
// section (or over one unit or expression inside it), so nothing is read past
// the bytes a reader was given.
#include "base/ByteReader.h"

#include <cstdint>

// A section's bytes, owned by the ELF file; null and 0 when it is absent.
struct DwarfSectionView {
    const uint8_t* data = nullptr;
    uint32_t size = 0;

    bool isPresent() const { return data != nullptr; }
    // True when offset names a byte of the section.
    bool contains(uint64_t offset) const { return data && offset < size; }
    ByteReader reader(bool bigEndian) const { return ByteReader(data, size, bigEndian); }
};

// LEB128 numbers of at most limit bytes (0 reads nothing and gives 0), held
// in 32 bits: bits past bit 31 are dropped. Reading stops after a byte with
// bit 7 clear or when limit bytes were taken; the end of the reader's bytes
// stops it too and sets the cursor's error. The signed form sign-extends from
// bit 6 of the last byte taken when fewer than 32 bits were assembled.
uint32_t readUleb128(const ByteReader& reader, ByteCursor& cursor, unsigned limit = 5);
int32_t readSleb128(const ByteReader& reader, ByteCursor& cursor, unsigned limit = 5);
// The limit that reads a LEB128 number to its last byte, whatever its length,
// so that the cursor ends at the next value; the value keeps its low 32 bits.
constexpr unsigned wholeLeb128 = ~0u;
// The readers of operands and fields: an over-long (padded) number is read
// to its last byte.
uint32_t readWholeUleb128(const ByteReader& reader, ByteCursor& cursor);
int32_t readWholeSleb128(const ByteReader& reader, ByteCursor& cursor);
