#pragma once
// The formatted I/O engines on arbitrary bytes, shared by the fuzz targets
// and the mutation tests. A format input is the format, a NUL and the
// argument bytes; a scan input is the format, a NUL and the text to scan.
// Each run checks rules that hold for any input and returns the first one
// broken, or an empty text.
#include "target/io/FormattedIO.h"

#include <cstring>
#include <string>
#include <vector>

namespace formatexercise {

// A fake target memory of kMemory bytes; arguments are read little-endian
// from the input's argument bytes (zero past their end), stores outside the
// memory are dropped as a failed target write would be.
class ByteArguments : public FormatArgumentAccess {
public:
    static constexpr size_t kMemory = 256;

    explicit ByteArguments(const std::string& bytes) : memory(kMemory, 0), m_bytes(bytes) {}

    uint32_t nextInt() override { return uint32_t(take(4)); }
    uint32_t nextLong() override { return uint32_t(take(4)); }
    uint64_t nextLongLong() override { return take(8); }
    double nextDouble() override
    {
        const uint64_t bits = take(8);
        double value;
        memcpy(&value, &bits, sizeof value);
        return value;
    }
    uint64_t nextPointer() override { return take(4); }
    const char* nextString() override
    {
        // A selector byte: 0 is a null pointer, else an offset into the
        // NUL-terminated argument bytes.
        const uint64_t selector = take(1);
        return selector ? m_bytes.c_str() + (selector - 1) % (m_bytes.size() + 1) : nullptr;
    }
    void storeCountLong(uint64_t count) override { put(nextPointer(), count, 8); }
    void storeCount(uint64_t count) override { put(nextPointer(), count, 4); }
    void storeChar(uint64_t address, int8_t value) override { put(address, uint64_t(value), 1); }
    void storeShort(uint64_t address, int16_t value) override { put(address, uint64_t(value), 2); }
    void storeInt(uint64_t address, int32_t value) override { put(address, uint64_t(value), 4); }
    void storeLong(uint64_t address, int32_t value) override { put(address, uint64_t(value), 4); }
    void storeLongLong(uint64_t address, int64_t value) override { put(address, uint64_t(value), 8); }
    void storeUnsignedChar(uint64_t address, uint8_t value) override { put(address, value, 1); }
    void storeUnsignedShort(uint64_t address, uint16_t value) override { put(address, value, 2); }
    void storeUnsignedInt(uint64_t address, uint32_t value) override { put(address, value, 4); }
    void storeUnsignedLong(uint64_t address, uint32_t value) override { put(address, value, 4); }
    void storeUnsignedLongLong(uint64_t address, uint64_t value) override { put(address, value, 8); }
    void storeFloat(uint64_t address, float value) override
    {
        uint32_t bits;
        memcpy(&bits, &value, sizeof bits);
        put(address, bits, 4);
    }
    void storeDouble(uint64_t address, double value) override
    {
        uint64_t bits;
        memcpy(&bits, &value, sizeof bits);
        put(address, bits, 8);
    }
    void storeLongDouble(uint64_t, double) override {}

    std::vector<uint8_t> memory;

private:
    uint64_t take(size_t bytes)
    {
        uint64_t value = 0;
        for (size_t i = 0; i < bytes; ++i, ++m_next) {
            if (m_next < m_bytes.size())
                value |= uint64_t(uint8_t(m_bytes[m_next])) << (8 * i);
        }
        return value;
    }
    void put(uint64_t address, uint64_t value, size_t bytes)
    {
        // Small addresses land in the memory; the input's own addresses
        // wrap into it so that most stores are kept.
        address %= kMemory + 16;
        if (address + bytes > kMemory)
            return;
        for (size_t i = 0; i < bytes; ++i)
            memory[address + i] = uint8_t(value >> (8 * i));
    }

    std::string m_bytes;
    size_t m_next = 0;
};

inline void split(const uint8_t* data, size_t size, std::string& head, std::string& tail)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    head = input.substr(0, nul);
    tail = nul == std::string::npos ? std::string() : input.substr(nul + 1);
}

inline void collect(void* context, char c)
{
    static_cast<std::string*>(context)->push_back(c);
}

// The same format and arguments into a 4096-position buffer and into a
// 64-position callback sink: the same count and result, the callback got the
// buffer's first characters, the buffer ends in a NUL, and both runs store
// the same bytes.
inline std::string exerciseFormat(const uint8_t* data, size_t size)
{
    std::string format, arguments;
    split(data, size, format, arguments);

    std::vector<char> buffer(4096, '\x55');
    FormatSink wide;
    wide.limit = buffer.size();
    wide.buffer = buffer.data();
    ByteArguments first(arguments);
    const int result = formatWithCallback(wide, format.c_str(), first);

    std::string sent;
    FormatSink narrow;
    narrow.limit = 64;
    narrow.callback = collect;
    narrow.context = &sent;
    ByteArguments second(arguments);
    const int again = formatWithCallback(narrow, format.c_str(), second);

    if (result != again || wide.count != narrow.count)
        return "the sink's limit changed the result";
    if (result != -1 && uint32_t(result) != uint32_t(wide.count))
        return "the result is not the count";
    const size_t kept = wide.count < buffer.size() ? size_t(wide.count) : buffer.size() - 1;
    if (buffer[kept] != '\0')
        return "the buffer is not terminated after its characters";
    if (sent.size() != (narrow.count < 64 ? narrow.count : 64))
        return "the callback got a wrong number of characters";
    if (sent.size() > kept || sent != std::string(buffer.data(), sent.size()))
        return "the callback and the buffer differ";
    if (first.memory != second.memory)
        return "the stores depend on the sink";
    return {};
}

struct CallbackText {
    const std::string* text;
    size_t at;
};

inline int getFromText(void* context)
{
    auto* source = static_cast<CallbackText*>(context);
    if (source->at >= source->text->size())
        return -1;
    return uint8_t((*source->text)[source->at++]);
}

inline void ungetToText(void* context, int)
{
    --static_cast<CallbackText*>(context)->at;
}

// The same scan from a text source and from a callback source over the same
// text: the same result, the same stores, the same place in the input, and a
// result no larger than the format's conversions.
inline std::string exerciseScan(const uint8_t* data, size_t size)
{
    std::string format, input;
    split(data, size, format, input);
    input = input.substr(0, input.find('\0'));

    // Destinations: the pointer arguments step through the memory.
    std::string pointers;
    for (int i = 0; i < 64; ++i)
        pointers.append({char(i * 24 % 240), 0, 0, 0});

    ScanSource text;
    text.kind = ScanSource::Text;
    text.text = input.c_str();
    ByteArguments first(pointers);
    const int result = scanFormatted(text, format.c_str(), first);

    CallbackText state{&input, 0};
    ScanSource callback;
    callback.kind = ScanSource::Callback;
    callback.getCharCallback = getFromText;
    callback.ungetCharCallback = ungetToText;
    callback.context = &state;
    ByteArguments second(pointers);
    const int again = scanFormatted(callback, format.c_str(), second);

    if (text.text < input.c_str() || text.text > input.c_str() + input.size())
        return "the text source left its input";
    if (result != again)
        return "the sources gave different results";
    if (size_t(text.text - input.c_str()) != state.at)
        return "the sources stopped at different places";
    if (first.memory != second.memory)
        return "the sources stored different bytes";
    size_t conversions = 0;
    for (char c : format)
        conversions += c == '%';
    if (result < -1 || size_t(result > 0 ? result : 0) > conversions)
        return "the result counts more values than conversions";
    return {};
}

} // namespace formatexercise
