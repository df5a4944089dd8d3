/*
 * Queues C argument values on the host and hands them back one at a time to code that reads a
 * variable argument list. An adder appends one entry with an integer, a double and a text slot,
 * leaving the slots it was not given zero or null; a reading call takes the next entry and picks
 * one slot. The order and kinds of the added values must therefore match what the format asks for.
 * The two count calls take an entry too, as the address to write to, while the other store calls
 * are given their address and leave the position alone.
 */
#pragma once
// A FormatArgumentAccess over host C values, as a caller on the host would
// pass them: the engines' tests and benchmark compare it with the C library.
#include "target/io/FormattedIO.h"

#include <cstring>
#include <vector>

class HostArguments : public FormatArgumentAccess {
public:
    // wordBytes 2: an int is delivered zero-extended from 16 bits, as a
    // target with 2-byte words does.
    explicit HostArguments(int wordBytes = 4) : m_wordBytes(wordBytes) {}

    HostArguments& integer(int64_t value) { return add(Value{uint64_t(value), 0, nullptr}); }
    HostArguments& real(double value) { return add(Value{0, value, nullptr}); }
    HostArguments& string(const char* value) { return add(Value{0, 0, value}); }
    HostArguments& pointer(const void* value) { return add(Value{uint64_t(uintptr_t(value)), 0, nullptr}); }

    // Starts over at the first argument.
    void rewind() { m_next = 0; }
    void clear()
    {
        m_values.clear();
        m_next = 0;
    }

    uint32_t nextInt() override
    {
        const uint64_t bits = next().bits;
        // The upper half is cut off without extending the sign: integer(-1) arrives as 0x0000FFFF,
        // or 65535, and the reader has to make it negative again.
        return m_wordBytes == 2 ? uint32_t(bits & 0xFFFF) : uint32_t(bits);
    }
    uint32_t nextLong() override { return uint32_t(next().bits); }
    uint64_t nextLongLong() override { return next().bits; }
    double nextDouble() override { return next().real; }
    uint64_t nextPointer() override { return next().bits; }
    const char* nextString() override { return next().text; }
    // Eight bytes are written here but four in storeCount(), so the argument must point to a
    // variable at least that wide.
    void storeCountLong(uint64_t count) override { put(nextPointer(), int64_t(count)); }
    void storeCount(uint64_t count) override { put(nextPointer(), int32_t(count)); }
    void storeChar(uint64_t address, int8_t value) override { put(address, value); }
    void storeShort(uint64_t address, int16_t value) override { put(address, value); }
    void storeInt(uint64_t address, int32_t value) override { put(address, value); }
    void storeLong(uint64_t address, int32_t value) override { put(address, value); }
    void storeLongLong(uint64_t address, int64_t value) override { put(address, value); }
    void storeUnsignedChar(uint64_t address, uint8_t value) override { put(address, value); }
    void storeUnsignedShort(uint64_t address, uint16_t value) override { put(address, value); }
    void storeUnsignedInt(uint64_t address, uint32_t value) override { put(address, value); }
    void storeUnsignedLong(uint64_t address, uint32_t value) override { put(address, value); }
    void storeUnsignedLongLong(uint64_t address, uint64_t value) override { put(address, value); }
    void storeFloat(uint64_t address, float value) override { put(address, value); }
    void storeDouble(uint64_t address, double value) override { put(address, value); }
    // The value is widened first, so the address needs room for the host's whole long double, not
    // just eight bytes.
    void storeLongDouble(uint64_t address, double value) override { put(address, static_cast<long double>(value)); }

private:
    struct Value {
        uint64_t bits;
        double real;
        const char* text;
    };

    HostArguments& add(const Value& value)
    {
        m_values.push_back(value);
        return *this;
    }
    // Past the last argument: zero and null, as a short argument list reads.
    const Value& next()
    {
        static const Value none{0, 0, nullptr};
        // The position stops at the end of the list, so a value added after a read past the end is
        // what the next read gets.
        return m_next < m_values.size() ? m_values[m_next++] : none;
    }
    template <typename T> void put(uint64_t address, T value)
    {
        // A null address stores nothing. This also covers a count call with no argument left,
        // since next() then gives address zero. Copying with memcpy lets the address be unaligned.
        if (address)
            memcpy(reinterpret_cast<void*>(uintptr_t(address)), &value, sizeof value);
    }

    int m_wordBytes;
    std::vector<Value> m_values;
    size_t m_next = 0;
};
