#include "HMessage.h"

#include "ByteHelpers.h"
#include "HException.h"
#include "HIOInterface.h"

#include <climits>
#include <cstring>

namespace {

int hexTextLength(const char* text, int length)
{
    if (!text)
        return 0;
    return length < 0 ? static_cast<int>(strnlen(text, INT_MAX)) : length;
}

// The low size bytes of value, stored at p in the given byte order.
void storeInteger(unsigned char* p, uint32_t value, int size, bool bigEndian)
{
    for (int i = 0; i < size; ++i) {
        const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
        p[i] = static_cast<unsigned char>(value >> shift);
    }
}

uint32_t loadInteger(const unsigned char* p, int size, bool bigEndian)
{
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
        value |= static_cast<uint32_t>(p[i]) << shift;
    }
    return value;
}

} // namespace

HMessage::HMessage(int length) : m_data(nullptr), m_length(0), m_owned(true), m_mark(0), m_limit(0), m_cursor(0)
{
    allocate(length);
}

HMessage::HMessage(const unsigned char* data, int length)
    : m_data(nullptr), m_length(0), m_owned(true), m_mark(0), m_limit(0), m_cursor(0)
{
    if (!data)
        return;
    allocate(length, data);
}

HMessage::HMessage(unsigned char* data, int length, bool owned, bool copy)
    : m_data(nullptr), m_length(0), m_owned(owned || copy), m_mark(0), m_limit(0), m_cursor(0)
{
    if (!data)
        return;
    if (copy) {
        allocate(length, data);
    } else {
        m_data = data;
        m_length = length > 0 ? length : 0;
    }
}

HMessage::HMessage(const char* hexText, int length)
    : m_data(nullptr), m_length(0), m_owned(true), m_mark(0), m_limit(0), m_cursor(0)
{
    const int n = hexTextLength(hexText, length);
    if (n == 0)
        return;
    // A run of digits of odd length at the end leaves one digit, dropped.
    int run = 0;
    unsigned char digit;
    while (run < n && hexDigitValue(hexText[n - 1 - run], &digit))
        ++run;
    const int count = hexToBytes(hexText, nullptr, n, -1) - run % 2;
    allocate(count);
    hexToBytes(hexText, m_data, n, count);
}

HMessage::HMessage(const std::string& hexText)
    : HMessage(hexText.c_str(),
               hexText.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(hexText.size()))
{
}

HMessage::HMessage(const HMessage& first, const HMessage& second)
    : m_data(nullptr), m_length(0), m_owned(true), m_mark(0), m_limit(0), m_cursor(0)
{
    if (static_cast<int64_t>(first.m_length) + second.m_length > INT32_MAX)
        throw HException("message too long");
    allocate(first.m_length + second.m_length);
    if (first.m_length > 0)
        std::memcpy(m_data, first.m_data, static_cast<size_t>(first.m_length));
    if (second.m_length > 0)
        std::memcpy(m_data + first.m_length, second.m_data, static_cast<size_t>(second.m_length));
}

HMessage::HMessage(const HMessage& other)
    : m_data(other.m_data), m_length(other.m_length), m_owned(other.m_owned), m_mark(other.m_mark),
      m_limit(other.m_limit), m_cursor(other.m_cursor)
{
    if (m_owned)
        allocate(other.m_length, other.m_data);
}

HMessage& HMessage::operator=(const HMessage& other)
{
    if (this == &other)
        return *this;
    release();
    m_owned = other.m_owned;
    m_mark = other.m_mark;
    m_limit = other.m_limit;
    m_cursor = other.m_cursor;
    if (m_owned) {
        allocate(other.m_length, other.m_data);
    } else {
        m_data = other.m_data;
        m_length = other.m_length;
    }
    return *this;
}

HMessage::~HMessage()
{
    release();
}

void HMessage::allocate(int length, const unsigned char* from)
{
    m_length = length > 0 ? length : 0;
    m_data = new unsigned char[static_cast<size_t>(m_length)]();
    if (from && m_length > 0)
        std::memcpy(m_data, from, static_cast<size_t>(m_length));
}

int HMessage::advance(int count)
{
    m_cursor += count;
    return count;
}

void HMessage::release()
{
    if (m_owned)
        delete[] m_data;
    m_data = nullptr;
    m_length = 0;
}

int HMessage::receive(HIOInterface& io)
{
    return io.read(m_data, m_length);
}

int HMessage::send(HIOInterface& io)
{
    return io.write(m_data, m_length);
}

int HMessage::putInt32(int32_t value, bool bigEndian)
{
    return advance(putInt32At(m_cursor, value, bigEndian));
}

int HMessage::putInt32At(int position, int32_t value, bool bigEndian)
{
    if (!fitsAt(position, 4))
        return 0;
    storeInteger(m_data + position, static_cast<uint32_t>(value), 4, bigEndian);
    return 4;
}

int HMessage::getInt32(int32_t* value, bool bigEndian)
{
    return advance(getInt32At(m_cursor, value, bigEndian));
}

int HMessage::getInt32At(int position, int32_t* value, bool bigEndian)
{
    if (!fitsAt(position, 4)) {
        *value = 0;
        return 0;
    }
    *value = static_cast<int32_t>(loadInteger(m_data + position, 4, bigEndian));
    return 4;
}

int HMessage::putUInt32(uint32_t value, bool bigEndian)
{
    return putInt32(static_cast<int32_t>(value), bigEndian);
}

int HMessage::putUInt32At(int position, uint32_t value, bool bigEndian)
{
    return putInt32At(position, static_cast<int32_t>(value), bigEndian);
}

int HMessage::getUInt32(uint32_t* value, bool bigEndian)
{
    int32_t v;
    const int n = getInt32(&v, bigEndian);
    *value = static_cast<uint32_t>(v);
    return n;
}

int HMessage::getUInt32At(int position, uint32_t* value, bool bigEndian)
{
    int32_t v;
    const int n = getInt32At(position, &v, bigEndian);
    *value = static_cast<uint32_t>(v);
    return n;
}

int HMessage::putInt16(int16_t value, bool bigEndian)
{
    return advance(putInt16At(m_cursor, value, bigEndian));
}

int HMessage::putInt16At(int position, int16_t value, bool bigEndian)
{
    if (!fitsAt(position, 2))
        return 0;
    storeInteger(m_data + position, static_cast<uint16_t>(value), 2, bigEndian);
    return 2;
}

int HMessage::getInt16(int16_t* value, bool bigEndian)
{
    return advance(getInt16At(m_cursor, value, bigEndian));
}

int HMessage::getInt16At(int position, int16_t* value, bool bigEndian)
{
    if (!fitsAt(position, 2)) {
        *value = 0;
        return 0;
    }
    *value = static_cast<int16_t>(static_cast<uint16_t>(loadInteger(m_data + position, 2, bigEndian)));
    return 2;
}

int HMessage::putUInt16(uint16_t value, bool bigEndian)
{
    return putInt16(static_cast<int16_t>(value), bigEndian);
}

int HMessage::putUInt16At(int position, uint16_t value, bool bigEndian)
{
    return putInt16At(position, static_cast<int16_t>(value), bigEndian);
}

int HMessage::getUInt16(uint16_t* value, bool bigEndian)
{
    int16_t v;
    const int n = getInt16(&v, bigEndian);
    *value = static_cast<uint16_t>(v);
    return n;
}

int HMessage::getUInt16At(int position, uint16_t* value, bool bigEndian)
{
    int16_t v;
    const int n = getInt16At(position, &v, bigEndian);
    *value = static_cast<uint16_t>(v);
    return n;
}

int HMessage::putInt8(int8_t value)
{
    return advance(putInt8At(m_cursor, value));
}

int HMessage::putInt8At(int position, int8_t value)
{
    if (!fitsAt(position, 1))
        return 0;
    m_data[position] = static_cast<unsigned char>(value);
    return 1;
}

int HMessage::getInt8(int8_t* value)
{
    return advance(getInt8At(m_cursor, value));
}

int HMessage::getInt8At(int position, int8_t* value)
{
    if (!fitsAt(position, 1)) {
        *value = 0;
        return 0;
    }
    *value = static_cast<int8_t>(m_data[position]);
    return 1;
}

int HMessage::putUInt8(uint8_t value)
{
    return putInt8(static_cast<int8_t>(value));
}

int HMessage::putUInt8At(int position, uint8_t value)
{
    return putInt8At(position, static_cast<int8_t>(value));
}

int HMessage::getUInt8(uint8_t* value)
{
    int8_t v;
    const int n = getInt8(&v);
    *value = static_cast<uint8_t>(v);
    return n;
}

int HMessage::getUInt8At(int position, uint8_t* value)
{
    int8_t v;
    const int n = getInt8At(position, &v);
    *value = static_cast<uint8_t>(v);
    return n;
}

int HMessage::putBytes(const void* data, int count)
{
    return advance(putBytesAt(m_cursor, data, count));
}

int HMessage::putBytesAt(int position, const void* data, int count)
{
    if (!fitsAt(position, count))
        return 0;
    if (count > 0)
        std::memcpy(m_data + position, data, static_cast<size_t>(count));
    return count;
}

int HMessage::getBytes(void* data, int count)
{
    return advance(getBytesAt(m_cursor, data, count));
}

int HMessage::getBytesAt(int position, void* data, int count)
{
    if (count <= 0)
        return 0;
    if (!fitsAt(position, count)) {
        std::memset(data, 0, static_cast<size_t>(count));
        return 0;
    }
    std::memcpy(data, m_data + position, static_cast<size_t>(count));
    return count;
}

int HMessage::putString(const char* text)
{
    return advance(putStringAt(m_cursor, text));
}

int HMessage::putStringAt(int position, const char* text)
{
    const size_t size = std::strlen(text) + 1;
    if (size > static_cast<size_t>(INT_MAX) || !fitsAt(position, static_cast<int>(size)))
        return 0;
    std::memcpy(m_data + position, text, size);
    return static_cast<int>(size);
}

int HMessage::getString(char* text, int capacity)
{
    return advance(getStringAt(m_cursor, text, capacity));
}

int HMessage::getStringAt(int position, char* text, int capacity)
{
    const void* nul =
        fitsAt(position, 1) ? std::memchr(m_data + position, '\0', static_cast<size_t>(m_length - position)) : nullptr;
    if (!nul) {
        if (capacity > 0)
            text[0] = '\0';
        return 0;
    }
    const int size = static_cast<int>(static_cast<const unsigned char*>(nul) - (m_data + position)) + 1;
    const int copied = capacity < size ? capacity : size;
    if (copied > 0)
        std::memcpy(text, m_data + position, static_cast<size_t>(copied));
    return size;
}

int HMessage::putVarUInt(uint32_t)
{
    return 0;
}

int HMessage::putVarUIntAt(int, uint32_t)
{
    return 0;
}

int HMessage::getVarUInt(uint32_t* value)
{
    return advance(getVarUIntAt(m_cursor, value));
}

int HMessage::getVarUIntAt(int position, uint32_t* value)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (!fitsAt(position, i + 1)) {
            *value = 0;
            return 0;
        }
        const unsigned char byte = m_data[position + i];
        v |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) {
            *value = v;
            return i + 1;
        }
    }
    *value = 0xFFFFFFFFu;
    return 4;
}

int HMessage::putVarInt(int32_t)
{
    return 0;
}

int HMessage::putVarIntAt(int, int32_t)
{
    return 0;
}

int HMessage::getVarInt(int32_t* value)
{
    return advance(getVarIntAt(m_cursor, value));
}

int HMessage::getVarIntAt(int position, int32_t* value)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (!fitsAt(position, i + 1)) {
            *value = 0;
            return 0;
        }
        const unsigned char byte = m_data[position + i];
        v |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
        if (!(byte & 0x80)) {
            const uint32_t sign = 1u << (7 * i + 6);
            if (v & sign)
                v |= ~(sign - 1);
            *value = static_cast<int32_t>(v);
            return i + 1;
        }
    }
    *value = 0x7FFFFFFF;
    return 4;
}

int HMessage::reserved1()
{
    return 0;
}

int HMessage::reserved2()
{
    return 0;
}

int HMessage::reserved3()
{
    return 0;
}

int HMessage::reserved4()
{
    return 0;
}

void HMessage::seek(int position)
{
    m_cursor = position == -1 ? m_mark : position;
}

void HMessage::setMark(int position)
{
    m_mark = position;
}

void HMessage::setLimit(int count)
{
    m_limit = count;
}

bool HMessage::fitsAt(int position, int count) const
{
    return position >= 0 && count >= 0 && static_cast<int64_t>(position) + count <= m_length;
}

bool HMessage::fits(int count) const
{
    if (m_cursor < m_mark)
        return false;
    return static_cast<int64_t>(m_cursor) + count <= static_cast<int64_t>(m_length) - m_limit;
}

void HMessage::toHexString(std::string& text) const
{
    if (m_length == 0) {
        text.clear();
        return;
    }
    text.assign(static_cast<size_t>(m_length) * 3, '\0');
    text.resize(static_cast<size_t>(bytesToHex(m_data, &text[0], m_length, true)));
}

void HMessage::dump() const
{
    hexDump(m_length, m_data);
}
