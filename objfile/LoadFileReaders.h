#pragma once
// Readers of program images: raw binary, Intel HEX, the hex listing, TI-TXT
// and Motorola S-record. Each reads its file when constructed and throws
// HException on any fault; a text reader's message ends with " : line %d".
#include "LoadFile.h"

#include <memory>

// A file of bytes without addresses: one section "data" at the load address.
class BinaryLoadFile : public StandardLoadFile {
public:
    explicit BinaryLoadFile(const char* path);

    bool hasAddresses() const override { return false; }
    // Moves the section: the next sections() makes it again at address.
    void setLoadAddress(uint32_t address) override;
    bool load() override;

private:
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_size = 0;
    uint32_t m_loadAddress = 0;
};

// The text readers: their sections, one per run of consecutive data, are
// made while the file is read, in the order in which they start.
class TextLoadFile : public StandardLoadFile {
public:
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override {}
    bool load() override { return true; }
};

class IntelHexLoadFile : public TextLoadFile {
public:
    explicit IntelHexLoadFile(const char* path);
};

// The listing: per line eight hex digits of address, then " XX" per byte.
class HexLoadFile : public TextLoadFile {
public:
    explicit HexLoadFile(const char* path);
};

class TIHexLoadFile : public TextLoadFile {
public:
    explicit TIHexLoadFile(const char* path);
};

class SRecordLoadFile : public TextLoadFile {
public:
    explicit SRecordLoadFile(const char* path);
};
