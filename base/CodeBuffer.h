#pragma once
// Memory-image writers: a stream of bytes at addresses written as raw binary,
// Motorola S-record, a hex listing, Intel HEX, extended Tektronix hex or
// TI-TXT. Construct with the output path, setAddress at every jump, putByte
// each byte, finish once with the start address.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

class CodeBuffer {
public:
    CodeBuffer(const CodeBuffer&) = delete;
    CodeBuffer& operator=(const CodeBuffer&) = delete;
    // Closes the file without finishing it: bytes of an open record are lost.
    virtual ~CodeBuffer();

    virtual void setAddress(unsigned address) = 0;
    virtual void putByte(unsigned char byte) = 0;
    // Writes what is left and closes the file. Throws HException "cannot open
    // " or "cannot write " and the path when the file could not be created
    // or written.
    virtual void finish(unsigned start) = 0;

    const std::string& path() const { return m_path; }

protected:
    // Creates the file or replaces its contents; a file that cannot be
    // opened makes every write do nothing until finish reports it.
    explicit CodeBuffer(const std::string& path);

    void write(const char* data, size_t size);
    void write(const std::string& text) { write(text.data(), text.size()); }
    void close();

    uint32_t m_address = 0;

private:
    void writePending();

    std::string m_path;
    std::FILE* m_file = nullptr;
    std::string m_pending;
    bool m_failed = false;
    bool m_closed = false;
};

// The frame of the record writers: the open record holds the bytes from
// recordStart up to the address, at most 16, and is written when it is full,
// at a jump and at finish.
class RecordCodeBuffer : public CodeBuffer {
public:
    void setAddress(unsigned address) override;
    void putByte(unsigned char byte) override;

protected:
    using CodeBuffer::CodeBuffer;

    static constexpr int kRecordSize = 16;

    // Writes the open record unless it is empty and starts a new one at the address.
    void flush();
    virtual void writeRecord() = 0;

    unsigned char m_record[kRecordSize] = {};
    int m_count = 0;
    uint32_t m_recordStart = 0;
};

// Motorola S-record: an S0 header with the path (or the name given for it),
// S1/S2/S3 data records by the width of their address, and an S9, S8 or S7
// end record by the width of the start address.
class SRecordBuffer : public RecordCodeBuffer {
public:
    explicit SRecordBuffer(const std::string& path, const std::string& headerName = std::string());
    void finish(unsigned start) override;

private:
    void writeRecord() override;
};

// Raw bytes from the lowest to the highest address put: 0xFF where nothing
// was put in a 4 KiB page that holds bytes, 0x00 in pages that hold none.
class BinaryBuffer : public CodeBuffer {
public:
    explicit BinaryBuffer(const std::string& path);
    ~BinaryBuffer() override;

    void setAddress(unsigned address) override;
    void putByte(unsigned char byte) override;
    void finish(unsigned start) override;

private:
    static constexpr uint32_t kPageSize = 4096;
    struct Page {
        unsigned char bytes[kPageSize];
    };

    uint32_t m_lowest = 0xFFFFFFFF;
    uint32_t m_highest = 0;
    std::map<uint32_t, std::unique_ptr<Page>> m_pages;
    // The page last written, which the next byte most likely falls in.
    uint32_t m_pageNumber = 0;
    Page* m_page = nullptr;
};

// Hex listing: each record as its address in eight digits and its bytes.
class HexBuffer : public RecordCodeBuffer {
public:
    explicit HexBuffer(const std::string& path);
    void finish(unsigned start) override;

private:
    void writeRecord() override;
};

// Intel HEX with extended linear address records; records never cross a
// 64 KiB boundary.
class IntelHexBuffer : public RecordCodeBuffer {
public:
    explicit IntelHexBuffer(const std::string& path);
    void putByte(unsigned char byte) override;
    void finish(unsigned start) override;

private:
    void writeRecord() override;

    uint32_t m_upperAddress = 0;
};

// Extended Tektronix hex: data records and a termination record carrying the
// start address.
class TekHexBuffer : public RecordCodeBuffer {
public:
    explicit TekHexBuffer(const std::string& path);
    void finish(unsigned start) override;

private:
    void writeRecord() override;
    void writeTekRecord(int type);
};

// TI-TXT: an "@address" line wherever the data does not follow the last
// line, lines of bytes, and "q".
class TIHexBuffer : public RecordCodeBuffer {
public:
    explicit TIHexBuffer(const std::string& path);
    void finish(unsigned start) override;

private:
    void writeRecord() override;

    uint32_t m_expected = 0xFFFFFFFF;
    bool m_wroteLine = false;
};

// The writer of a format name: "hex" Intel HEX, "lst" hex listing, "srec"
// S-record, "bin" binary, "txt" TI-TXT; null for any other name.
std::unique_ptr<CodeBuffer> createCodeBuffer(const std::string& format, const std::string& path);
