#include "LoadFileReaders.h"

#include "base/HException.h"
#include "qtx/FileHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A regular file opened for reading, closed when it goes.
class InputFile {
public:
    explicit InputFile(const char* path) : m_path(path ? path : "")
    {
        bool opened = false;
        const int fd = openRegularFileDescriptor(QFile::decodeName(m_path.c_str()), true, &opened);
        m_file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
        if (!m_file) {
            if (fd >= 0)
                close(fd);
            throw HException((opened ? "cannot read " : "cannot open ") + m_path);
        }
    }
    ~InputFile()
    {
        std::free(m_line);
        std::fclose(m_file);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    FILE* stream() const { return m_file; }
    const std::string& path() const { return m_path; }

    // The next line with its line end, however long; false at the end of the file.
    bool nextLine(std::string_view& line)
    {
        const ssize_t length = getline(&m_line, &m_capacity, m_file);
        if (length < 0) {
            if (std::ferror(m_file))
                throw HException("cannot read " + m_path);
            return false;
        }
        line = std::string_view(m_line, size_t(length));
        return true;
    }

private:
    std::string m_path;
    FILE* m_file = nullptr;
    char* m_line = nullptr;
    size_t m_capacity = 0;
};

// Calls handle for each line and once more with null at the end of the file,
// until it returns false; a fault while handling a line gets its line number.
template <typename Handler> void readLines(const char* path, Handler handle)
{
    InputFile file(path);
    std::string_view line;
    for (int lineNumber = 1;; ++lineNumber) {
        const bool more = file.nextLine(line);
        try {
            if (!handle(more ? &line : nullptr))
                return;
        } catch (const HException& e) {
            throw HException(e.message + " : line " + std::to_string(lineNumber));
        }
        if (!more)
            return;
    }
}

// Hex digit values; 0xFF for any other character.
struct HexDigits {
    uint8_t value[256];
    constexpr HexDigits() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = 0xFF;
        for (int c = 0; c < 10; ++c)
            value['0' + c] = uint8_t(c);
        for (int c = 0; c < 6; ++c) {
            value['A' + c] = uint8_t(10 + c);
            value['a' + c] = uint8_t(10 + c);
        }
    }
};
constexpr HexDigits kHex;

// A read position in one line; the line end counts as text that is not hex.
struct LineCursor {
    explicit LineCursor(std::string_view line) : p(line.data()), end(line.data() + line.size()) {}
    void skip(size_t count) { p += std::min(count, size_t(end - p)); }

    const char* p;
    const char* end;
};

// Out of line, so that readHexByte stays small enough to be inlined in the
// per-byte loops of the readers.
[[noreturn]] void throwInvalidHexByte()
{
    throw HException("invalid ASCII encoded byte");
}

inline uint8_t readHexByte(LineCursor& cursor, uint8_t* checksum)
{
    if (cursor.end - cursor.p < 2)
        throwInvalidHexByte();
    const uint8_t high = kHex.value[uint8_t(cursor.p[0])];
    const uint8_t low = kHex.value[uint8_t(cursor.p[1])];
    if ((high | low) == 0xFF)
        throwInvalidHexByte();
    cursor.p += 2;
    const uint8_t byte = uint8_t(high << 4 | low);
    if (checksum)
        *checksum = uint8_t(*checksum + byte);
    return byte;
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The line without its trailing blanks and line end.
std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

// After a record's checksum only blanks may follow.
void expectRecordEnd(const LineCursor& cursor)
{
    for (const char* p = cursor.p; p != cursor.end; ++p) {
        if (!isBlank(*p))
            throw HException("invalid record length");
    }
}

// count hex bytes, big-endian.
uint32_t readHexValue(LineCursor& cursor, int count, uint8_t* checksum)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | readHexByte(cursor, checksum);
    return value;
}

// Appends data to the section written last when it starts at that section's
// end, else to a new section.
class SectionWriter {
public:
    explicit SectionWriter(LoadFileSections& sections) : m_sections(sections) {}

    // address is 64 bits so that a run that wrapped past 2^32 is caught.
    uint8_t* append(uint64_t address, uint32_t count)
    {
        constexpr uint64_t kAddressSpace = uint64_t(1) << 32;
        const bool continues = m_last && m_last->end() == address;
        if (address + count > kAddressSpace || (address == kAddressSpace && !continues))
            throw HException("data beyond 4 GiB");
        if (!continues) {
            auto section = std::make_unique<ExpandingLoadFileSection>(uint32_t(address));
            m_last = section.get();
            m_sections.add(std::move(section));
        }
        return m_last->grow(count);
    }

private:
    LoadFileSections& m_sections;
    ExpandingLoadFileSection* m_last = nullptr;
};

} // namespace

BinaryLoadFile::BinaryLoadFile(const char* path)
{
    InputFile file(path);
    struct stat status;
    if (fstat(fileno(file.stream()), &status) != 0 || status.st_size < 0 || uint64_t(status.st_size) > UINT32_MAX)
        throw HException("cannot read " + file.path());
    m_size = uint32_t(status.st_size);
    m_buffer = std::make_unique<uint8_t[]>(m_size ? m_size : 1);
    if (std::fread(m_buffer.get(), 1, m_size, file.stream()) != m_size || std::ferror(file.stream()))
        throw HException("cannot read " + file.path());
}

void BinaryLoadFile::setLoadAddress(uint32_t address)
{
    if (address == m_loadAddress)
        return;
    unloadSections();
    m_loadAddress = address;
}

bool BinaryLoadFile::load()
{
    if (uint64_t(m_loadAddress) + m_size > uint64_t(1) << 32)
        throw HException("data beyond 4 GiB");
    m_sections.add(std::make_unique<StandardLoadFileSection>("data", m_loadAddress, m_size, m_buffer.get()));
    return true;
}

IntelHexLoadFile::IntelHexLoadFile(const char* path)
{
    SectionWriter writer(m_sections);
    uint32_t extendedLinear = 0;
    uint32_t extendedSegment = 0;
    readLines(path, [&](const std::string_view* line) {
        if (!line)
            throw HException("invalid end of file in hex file");
        if (line->empty() || (*line)[0] != ':')
            throw HException("missing record mark in hex file");
        LineCursor cursor(line->substr(1));
        uint8_t checksum = 0;
        const uint8_t count = readHexByte(cursor, &checksum);
        const uint32_t offset = readHexValue(cursor, 2, &checksum);
        const uint8_t type = readHexByte(cursor, &checksum);
        // The data sizes of the end, address and start records.
        static const uint8_t kFieldSizes[] = {0, 0, 2, 4, 2, 4};
        if (type >= 1 && type <= 5 && count != kFieldSizes[type])
            throw HException("invalid record length");
        bool end = false;
        switch (type) {
        case 0: {
            const uint64_t address = (uint64_t(extendedLinear) << 16) + (uint64_t(extendedSegment) << 4) + offset;
            uint8_t* data = writer.append(address, count);
            for (int i = 0; i < count; ++i)
                data[i] = readHexByte(cursor, &checksum);
            break;
        }
        case 1:
            end = true;
            break;
        case 2:
            extendedSegment = readHexValue(cursor, 2, &checksum);
            break;
        case 3: {
            // CS:IP, as a real-mode address.
            const uint32_t segment = readHexValue(cursor, 2, &checksum);
            setEntryPoint((segment << 4) + readHexValue(cursor, 2, &checksum));
            break;
        }
        case 5:
            setEntryPoint(readHexValue(cursor, 4, &checksum));
            break;
        case 4:
            extendedLinear = readHexValue(cursor, 2, &checksum);
            break;
        default:
            // Other record types are skipped.
            for (int i = 0; i < count; ++i)
                readHexByte(cursor, &checksum);
            break;
        }
        if (readHexByte(cursor, nullptr) != uint8_t(0 - checksum))
            throw HException("invalid checksum");
        expectRecordEnd(cursor);
        return !end;
    });
}

HexLoadFile::HexLoadFile(const char* path)
{
    SectionWriter writer(m_sections);
    readLines(path, [&](const std::string_view* line) {
        if (!line)
            return false;
        const std::string_view text = trimmed(*line);
        if (text.size() < 8)
            throw HException("invalid address");
        LineCursor cursor(text);
        const uint32_t address = readHexValue(cursor, 4, nullptr);
        // Rounded up, so that a partial last byte is a fault.
        const size_t count = (text.size() - 8 + 2) / 3;
        uint8_t* data = writer.append(address, uint32_t(count));
        for (size_t i = 0; i < count; ++i) {
            if (cursor.p == cursor.end || *cursor.p != ' ')
                throw HException("invalid seperator");
            cursor.skip(1);
            data[i] = readHexByte(cursor, nullptr);
        }
        return true;
    });
}

TIHexLoadFile::TIHexLoadFile(const char* path)
{
    SectionWriter writer(m_sections);
    uint64_t current = 0;
    readLines(path, [&](const std::string_view* line) {
        if (!line)
            throw HException("unexpected end of file");
        if (!line->empty() && (*line)[0] == '@') {
            // The address runs to the first space, control character or byte
            // from 0x80; anything else in it, no digit at all or more than 32
            // bits make it invalid.
            uint64_t address = 0;
            size_t i = 1;
            for (; i < line->size(); ++i) {
                const uint8_t c = uint8_t((*line)[i]);
                if (c <= ' ' || c >= 0x80)
                    break;
                if (kHex.value[c] == 0xFF || (address << 4) > UINT32_MAX)
                    throw HException("invalid address");
                address = address << 4 | kHex.value[c];
            }
            if (i == 1)
                throw HException("invalid address");
            current = uint32_t(address);
            return true;
        }
        if (!line->empty() && (*line)[0] == 'q')
            return false;
        // Bytes separated by one blank; rounded up, so that anything left over is a fault.
        const std::string_view text = trimmed(*line);
        const size_t count = text.empty() ? 0 : (text.size() + 3) / 3;
        LineCursor cursor(text);
        uint8_t* data = writer.append(current, uint32_t(count));
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) {
                if (cursor.p == cursor.end || (*cursor.p != ' ' && *cursor.p != '\t'))
                    throw HException("invalid seperator");
                cursor.skip(1);
            }
            data[i] = readHexByte(cursor, nullptr);
        }
        current += count;
        return true;
    });
}

SRecordLoadFile::SRecordLoadFile(const char* path)
{
    SectionWriter writer(m_sections);
    uint32_t dataRecords = 0;
    readLines(path, [&](const std::string_view* line) {
        if (!line)
            return false;
        if (line->empty() || (*line)[0] != 'S')
            throw HException("no leading 'S' character");
        const char type = line->size() > 1 ? (*line)[1] : '\0';
        LineCursor cursor(line->substr(std::min<size_t>(2, line->size())));
        uint8_t checksum = 0;
        const uint8_t count = readHexByte(cursor, &checksum);
        if (type < '0' || type > '9')
            throw HException("invalid record type");
        // The bytes that count covers: address, data and checksum.
        static const uint8_t kLeastCounts[] = {1, 3, 4, 5, 1, 3, 4, 5, 4, 3};
        const uint8_t leastCount = kLeastCounts[type - '0'];
        const bool fixedLength = type >= '5';
        if (count < leastCount || (fixedLength && count != leastCount))
            throw HException("invalid record length");
        switch (type) {
        case '1':
        case '2':
        case '3': {
            const int addressBytes = type - '1' + 2;
            const uint32_t address = readHexValue(cursor, addressBytes, &checksum);
            const uint8_t length = uint8_t(count - addressBytes - 1);
            uint8_t* data = writer.append(address, length);
            for (int i = 0; i < length; ++i)
                data[i] = readHexByte(cursor, &checksum);
            ++dataRecords;
            break;
        }
        case '5':
            if (readHexValue(cursor, 2, &checksum) != (dataRecords & 0xFFFF))
                throw HException("incorrect data record count");
            break;
        case '6':
            if (readHexValue(cursor, 3, &checksum) != (dataRecords & 0xFFFFFF))
                throw HException("incorrect data record count");
            break;
        case '7':
        case '8':
        case '9':
            setEntryPoint(readHexValue(cursor, '9' - type + 2, &checksum));
            break;
        default:
            // The header and reserved records: their fields count towards the checksum only.
            for (int i = 1; i < count; ++i)
                readHexByte(cursor, &checksum);
            break;
        }
        if (readHexByte(cursor, nullptr) != uint8_t(~checksum))
            throw HException("invalid checksum");
        expectRecordEnd(cursor);
        return true;
    });
}
