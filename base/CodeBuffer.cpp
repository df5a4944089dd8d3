/*
 * Turns bytes placed at addresses into a code file, in one of several text formats or as a plain
 * memory image. Callers use setAddress and putByte and then finish, which writes what is still
 * held and closes the file. The record formats collect consecutive bytes in RecordCodeBuffer,
 * whose flush hands each run to writeRecord of the derived class; BinaryBuffer keeps pages in
 * memory and writes them in finish. Output passes through write into a pending block, and open or
 * write failures are remembered until close throws for them.
 */
#include "CodeBuffer.h"

#include "HException.h"

#include <cstring>

namespace {

const char kDigits[] = "0123456789ABCDEF";
// Output is handed to the file in blocks of about this size.
const size_t kWriteBlock = 64 * 1024;

// Writes exactly digits digits, highest first: 0x1A2 with 3 gives "1A2". Higher digits that do not
// fit are dropped, so callers size it with hexDigitCount.
void appendHex(std::string& text, uint32_t value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text.push_back(kDigits[(value >> shift) & 0xF]);
}

void appendByte(std::string& text, unsigned char byte)
{
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0xF]);
}

// Significant hexadecimal digits of value, 1 for 0.
int hexDigitCount(uint32_t value)
{
    int count = 1;
    while (value >>= 4)
        ++count;
    return count;
}

} // namespace

CodeBuffer::CodeBuffer(const std::string& path) : m_path(path)
{
    // A failed open is not reported here but by close; until then, data is accepted and discarded.
    m_file = std::fopen(path.c_str(), "wb");
    m_failed = m_file == nullptr;
}

// Does not throw, so an error at this point goes unreported; finish or close must come first for
// the caller to learn of it. After close, m_file is null and nothing is left to do.
CodeBuffer::~CodeBuffer()
{
    if (m_file) {
        writePending();
        std::fclose(m_file);
    }
}

void CodeBuffer::write(const char* data, size_t size)
{
    if (m_closed)
        return;
    m_pending.append(data, size);
    if (m_pending.size() >= kWriteBlock)
        writePending();
}

void CodeBuffer::writePending()
{
    // After one failure nothing more is written, yet the pending text is still cleared so that it
    // cannot grow without bound.
    if (m_file && !m_failed && !m_pending.empty() &&
        std::fwrite(m_pending.data(), 1, m_pending.size(), m_file) != m_pending.size())
        m_failed = true;
    m_pending.clear();
}

void CodeBuffer::close()
{
    if (m_closed)
        return;
    // Set before anything can throw, so a second close returns at once and later writes are
    // ignored.
    m_closed = true;
    if (!m_file)
        throw HException("cannot open " + m_path);
    writePending();
    std::FILE* file = m_file;
    // Cleared first so that the destructor does not close the file a second time if this function
    // throws.
    m_file = nullptr;
    // fclose writes out the library's own buffer, so a full disk may show up only here.
    if (std::fclose(file) != 0)
        m_failed = true;
    if (m_failed)
        throw HException("cannot write " + m_path);
}

void RecordCodeBuffer::setAddress(unsigned address)
{
    // Setting the address already reached keeps the current record open, so adjoining pieces can
    // share one.
    if (address == m_address)
        return;
    // The bytes held belong to the old address, so they must go out before it changes.
    flush();
    m_address = address;
    m_recordStart = address;
}

void RecordCodeBuffer::putByte(unsigned char byte)
{
    m_record[m_count++] = byte;
    // Must precede the flush, which takes m_address as the start of the next record.
    ++m_address;
    if (m_count == kRecordSize)
        flush();
}

void RecordCodeBuffer::flush()
{
    // An empty run writes nothing, so writeRecord can count on at least one byte, and calling
    // flush twice does no harm.
    if (m_count > 0)
        writeRecord();
    m_count = 0;
    m_recordStart = m_address;
}

SRecordBuffer::SRecordBuffer(const std::string& path, const std::string& headerName) : RecordCodeBuffer(path)
{
    const std::string& name = headerName.empty() ? path : headerName;
    // The count byte holds the two address bytes, the text and the checksum.
    const size_t length = name.size() > 252 ? 252 : name.size();
    const unsigned count = static_cast<unsigned>(length) + 3;
    std::string line = "S0";
    appendByte(line, static_cast<unsigned char>(count));
    line += "0000";
    unsigned sum = count;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        appendByte(line, c);
        sum += c;
    }
    // The checksum is the complement of the sum's low byte. The two address bytes are zero and so
    // are left out of the sum.
    appendByte(line, static_cast<unsigned char>(~sum));
    line.push_back('\n');
    write(line);
}

void SRecordBuffer::writeRecord()
{
    int type = 1;
    int addressBytes = 2;
    if (m_recordStart >= 0xFFFFFF) {
        type = 3;
        addressBytes = 4;
    } else if (m_recordStart >= 0x10000) {
        type = 2;
        addressBytes = 3;
    }
    // Covers the address, the data and the checksum, and is written as two digits, so kRecordSize
    // must not exceed 250 with a 4-byte address.
    const unsigned count = static_cast<unsigned>(addressBytes + m_count + 1);
    char line[2 + 2 + 8 + 2 * kRecordSize + 2 + 1];
    char* p = line;
    *p++ = 'S';
    *p++ = static_cast<char>('0' + type);
    unsigned sum = count;
    *p++ = kDigits[count >> 4];
    *p++ = kDigits[count & 0xF];
    for (int i = addressBytes - 1; i >= 0; --i) {
        const unsigned byte = (m_recordStart >> (8 * i)) & 0xFF;
        sum += byte;
        *p++ = kDigits[byte >> 4];
        *p++ = kDigits[byte & 0xF];
    }
    for (int i = 0; i < m_count; ++i) {
        sum += m_record[i];
        *p++ = kDigits[m_record[i] >> 4];
        *p++ = kDigits[m_record[i] & 0xF];
    }
    // For bytes 01 02 at 0x1000 the count is 5 and the sum 05 + 10 + 00 + 01 + 02 = 0x18, so the
    // checksum is E7 and the line "S10510000102E7".
    const unsigned checksum = ~sum & 0xFF;
    *p++ = kDigits[checksum >> 4];
    *p++ = kDigits[checksum & 0xF];
    *p++ = '\n';
    write(line, static_cast<size_t>(p - line));
}

void SRecordBuffer::finish(unsigned start)
{
    // The held bytes must come out ahead of the end record.
    flush();
    // The end record's type follows the width the start address needs.
    int type = 9;
    int addressBytes = 2;
    if (start > 0xFFFFFF) {
        type = 7;
        addressBytes = 4;
    } else if (start > 0xFFFF) {
        type = 8;
        addressBytes = 3;
    }
    // With no data only the address and the checksum count: start 0x12345 gives type 8, count 4
    // and the line "S80401234592".
    const unsigned count = static_cast<unsigned>(addressBytes) + 1;
    std::string line = "S";
    line.push_back(static_cast<char>('0' + type));
    appendByte(line, static_cast<unsigned char>(count));
    unsigned sum = count;
    for (int i = addressBytes - 1; i >= 0; --i) {
        const unsigned char byte = static_cast<unsigned char>(start >> (8 * i));
        appendByte(line, byte);
        sum += byte;
    }
    appendByte(line, static_cast<unsigned char>(~sum));
    line.push_back('\n');
    write(line);
    close();
}

BinaryBuffer::BinaryBuffer(const std::string& path) : CodeBuffer(path) {}

BinaryBuffer::~BinaryBuffer() = default;

void BinaryBuffer::setAddress(unsigned address)
{
    m_address = address;
}

// Addresses may come in any order, and a later byte at the same address replaces the earlier one;
// only the lowest and highest are tracked for finish.
void BinaryBuffer::putByte(unsigned char byte)
{
    if (m_address < m_lowest)
        m_lowest = m_address;
    if (m_address > m_highest)
        m_highest = m_address;
    const uint32_t number = m_address / kPageSize;
    // Runs of bytes mostly stay in one page, so the last page is remembered and the map is
    // searched only when the page number changes.
    if (!m_page || number != m_pageNumber) {
        std::unique_ptr<Page>& page = m_pages[number];
        if (!page) {
            page = std::make_unique<Page>();
            std::memset(page->bytes, 0xFF, kPageSize);
        }
        // The page is owned by the map's unique_ptr and stays in place when other pages are added,
        // so the raw pointer remains valid.
        m_page = page.get();
        m_pageNumber = number;
    }
    m_page->bytes[m_address % kPageSize] = byte;
    ++m_address;
}

void BinaryBuffer::finish(unsigned)
{
    // Once a byte has been put, the lowest address cannot exceed the highest, so written data
    // passes this test.
    if (m_lowest <= m_highest) {
        static const unsigned char zeros[kPageSize] = {};
        // Held in 64 bits, because the end after a byte at 0xFFFFFFFF would wrap to 0 in 32.
        const uint64_t end = uint64_t(m_highest) + 1;
        uint64_t address = m_lowest;
        while (address < end) {
            const uint32_t number = static_cast<uint32_t>(address / kPageSize);
            const uint64_t offset = address % kPageSize;
            const uint64_t pageEnd = uint64_t(number + 1) * kPageSize;
            // The first and last pieces may cover only part of a page: the file starts at the
            // lowest address, not at a page boundary, and ends with the highest.
            const size_t size = static_cast<size_t>((end < pageEnd ? end : pageEnd) - address);
            const auto it = m_pages.find(number);
            const unsigned char* bytes = it == m_pages.end() ? zeros : it->second->bytes;
            write(reinterpret_cast<const char*>(bytes + offset), size);
            address += size;
        }
    }
    close();
}

HexBuffer::HexBuffer(const std::string& path) : RecordCodeBuffer(path) {}

void HexBuffer::writeRecord()
{
    // Eight address digits, a space and two digits for each byte, and the newline.
    char line[8 + 3 * kRecordSize + 1];
    char* p = line;
    for (int shift = 28; shift >= 0; shift -= 4)
        *p++ = kDigits[(m_recordStart >> shift) & 0xF];
    for (int i = 0; i < m_count; ++i) {
        *p++ = ' ';
        *p++ = kDigits[m_record[i] >> 4];
        *p++ = kDigits[m_record[i] & 0xF];
    }
    *p++ = '\n';
    write(line, static_cast<size_t>(p - line));
}

void HexBuffer::finish(unsigned)
{
    flush();
    close();
}

IntelHexBuffer::IntelHexBuffer(const std::string& path) : RecordCodeBuffer(path) {}

void IntelHexBuffer::putByte(unsigned char byte)
{
    RecordCodeBuffer::putByte(byte);
    // A data record holds only the low 16 address bits, so none may run across a 64 KB boundary.
    // If the base class has just flushed a full record, this flush finds nothing to write.
    if ((m_address & 0xFFFF) == 0)
        flush();
}

void IntelHexBuffer::writeRecord()
{
    // True when the upper 16 bits differ from those last announced; the lower bits of
    // m_upperAddress play no part. A record starting at 0x08001234 is then preceded by
    // ":020000040800F2".
    if ((m_recordStart ^ m_upperAddress) >= 0x10000) {
        std::string line = ":02000004";
        const unsigned char high = static_cast<unsigned char>(m_recordStart >> 24);
        const unsigned char low = static_cast<unsigned char>(m_recordStart >> 16);
        appendByte(line, high);
        appendByte(line, low);
        // Makes all bytes of the line add up to 0 modulo 256: 2 + 4 + 8 + 0 is 0x0E, hence F2.
        appendByte(line, static_cast<unsigned char>(-(2 + 4 + high + low)));
        line.push_back('\n');
        write(line);
        m_upperAddress = m_recordStart;
    }
    char line[1 + 8 + 2 * kRecordSize + 2 + 1];
    char* p = line;
    *p++ = ':';
    const unsigned high = (m_recordStart >> 8) & 0xFF;
    const unsigned low = m_recordStart & 0xFF;
    // Byte count, 16-bit address and record type 0 for data; all four enter the checksum.
    const unsigned header[] = {static_cast<unsigned>(m_count), high, low, 0};
    unsigned sum = 0;
    for (const unsigned byte : header) {
        sum += byte;
        *p++ = kDigits[byte >> 4];
        *p++ = kDigits[byte & 0xF];
    }
    for (int i = 0; i < m_count; ++i) {
        sum += m_record[i];
        *p++ = kDigits[m_record[i] >> 4];
        *p++ = kDigits[m_record[i] & 0xF];
    }
    // The outer mask turns 0x100 into 0 when the sum's low byte is already 0.
    const unsigned checksum = (0x100 - (sum & 0xFF)) & 0xFF;
    *p++ = kDigits[checksum >> 4];
    *p++ = kDigits[checksum & 0xF];
    *p++ = '\n';
    write(line, static_cast<size_t>(p - line));
}

void IntelHexBuffer::finish(unsigned)
{
    flush();
    write(":00000001FF\n");
    close();
}

TekHexBuffer::TekHexBuffer(const std::string& path) : RecordCodeBuffer(path) {}

void TekHexBuffer::writeTekRecord(int type)
{
    const int digits = hexDigitCount(m_recordStart);
    // Counts the characters after '%': two for the length, one for the type, two for the checksum
    // and one for the digit count make 6, then come the address and data. It is written as two
    // digits, so it must stay below 256.
    const unsigned length = static_cast<unsigned>(6 + digits + 2 * m_count);
    std::string body;
    appendHex(body, m_recordStart, digits);
    for (int i = 0; i < m_count; ++i)
        appendByte(body, m_record[i]);
    // Adds up digit values, not bytes, and leaves out the checksum's own digits. An end record for
    // 0x100 has length 9 and sum 0 + 9 + 8 + 3 + 1 = 0x15, giving "%098153100".
    unsigned sum = (length >> 4) + (length & 0xF) + static_cast<unsigned>(type) + static_cast<unsigned>(digits);
    for (const char c : body)
        sum += static_cast<unsigned>(c <= '9' ? c - '0' : c - 'A' + 10);
    std::string line = "%";
    appendByte(line, static_cast<unsigned char>(length));
    line.push_back(kDigits[type]);
    appendByte(line, static_cast<unsigned char>(sum));
    line.push_back(kDigits[digits]);
    line += body;
    line.push_back('\n');
    write(line);
}

void TekHexBuffer::writeRecord()
{
    writeTekRecord(6);
}

void TekHexBuffer::finish(unsigned start)
{
    flush();
    m_address = start;
    // writeTekRecord takes its address from here. The flush above has emptied the record, so the
    // end record carries the start address and no data.
    m_recordStart = start;
    writeTekRecord(8);
    close();
}

TIHexBuffer::TIHexBuffer(const std::string& path) : RecordCodeBuffer(path) {}

void TIHexBuffer::writeRecord()
{
    // Room for '@', eight digits and a newline, then three characters for each byte, as the last
    // one is followed by a newline in place of a space.
    char line[1 + 8 + 1 + 3 * kRecordSize];
    char* p = line;
    // The first line always gets its address, even at 0xFFFFFFFF.
    if (m_recordStart != m_expected || !m_wroteLine) {
        *p++ = '@';
        for (int shift = 28; shift >= 0; shift -= 4)
            *p++ = kDigits[(m_recordStart >> shift) & 0xF];
        *p++ = '\n';
    }
    for (int i = 0; i < m_count; ++i) {
        if (i > 0)
            *p++ = ' ';
        *p++ = kDigits[m_record[i] >> 4];
        *p++ = kDigits[m_record[i] & 0xF];
    }
    *p++ = '\n';
    write(line, static_cast<size_t>(p - line));
    // m_address is already past the last byte here, so a record that follows on directly needs no
    // new '@' line.
    m_expected = m_address;
    m_wroteLine = true;
}

void TIHexBuffer::finish(unsigned)
{
    flush();
    write("q\n");
    close();
}

// Names are matched exactly, case included, and an unknown one gives null, which the caller must
// check. A path that cannot be opened still gives an object; the exception comes from its finish
// or close.
std::unique_ptr<CodeBuffer> createCodeBuffer(const std::string& format, const std::string& path)
{
    if (format == "hex")
        return std::make_unique<IntelHexBuffer>(path);
    if (format == "lst")
        return std::make_unique<HexBuffer>(path);
    if (format == "srec")
        return std::make_unique<SRecordBuffer>(path);
    if (format == "bin")
        return std::make_unique<BinaryBuffer>(path);
    if (format == "txt")
        return std::make_unique<TIHexBuffer>(path);
    return nullptr;
}
