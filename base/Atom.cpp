#include "Atom.h"

#include "ByteHelpers.h"
#include "HException.h"

#include <array>
#include <climits>
#include <cstring>
#include <vector>

namespace {

const uint32_t BucketCount = 1024;
const size_t ChunkReserve = 4096;

// 256 distinct 31-bit values: a bijective mix of the byte value.
constexpr uint32_t mixByte(uint32_t i)
{
    uint32_t x = ((i + 0x2545F491u) * 0x9E3779B1u) & 0x7FFFFFFFu;
    x ^= x >> 15;
    x = (x * 0x2C1B3C6Du) & 0x7FFFFFFFu;
    x ^= x >> 13;
    return x;
}

constexpr std::array<uint32_t, 256> makeByteHashes()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
        table[i] = mixByte(i);
    return table;
}

constexpr std::array<uint32_t, 256> ByteHashes = makeByteHashes();

struct AtomTable {
    Atom* buckets[BucketCount] = {};
    char* chunk = nullptr;
    char* chunkEnd = nullptr;

    // Room for length bytes and a NUL in the string pool.
    char* store(const char* bytes, size_t length)
    {
        if (static_cast<size_t>(chunkEnd - chunk) < length + 1) {
            chunk = new char[length + ChunkReserve];
            chunkEnd = chunk + length + ChunkReserve;
        }
        char* text = chunk;
        if (length > 0)
            std::memcpy(text, bytes, length);
        text[length] = '\0';
        chunk += length + 1;
        return text;
    }
};

AtomTable& atomTable()
{
    static AtomTable* table = new AtomTable;
    return *table;
}

void normalise(std::string& text, int mode)
{
    for (char& c : text) {
        switch (mode & 0x0F) {
        case 0:
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            break;
        case 1:
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            break;
        default:
            break;
        }
        switch (mode & 0xF0) {
        case 0x10:
            if (c == '\\')
                c = '/';
            break;
        case 0x20:
            if (c == '/')
                c = '\\';
            break;
        default:
            break;
        }
    }
}

Atom* intern(const char* bytes, size_t length)
{
    if (length > static_cast<size_t>(INT_MAX))
        throw HException("string too long to intern");
    uint32_t hash = 0;
    for (size_t i = 0; i < length; ++i)
        hash = 2 * hash + ByteHashes[static_cast<unsigned char>(bytes[i])];
    AtomTable& table = atomTable();
    Atom*& bucket = table.buckets[hash % BucketCount];
    for (Atom* atom = bucket; atom; atom = atom->next) {
        if (static_cast<size_t>(atom->length) == length && std::memcmp(atom->text, bytes, length) == 0)
            return atom;
    }
    Atom* atom = new Atom{hash, table.store(bytes, length), static_cast<int>(length), bucket};
    bucket = atom;
    return atom;
}

} // namespace

Atom* internString(const char* text, int length, int mode)
{
    if (!text)
        text = "";
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    if (mode == 2)
        return intern(text, n);
    std::string copy(text, n);
    normalise(copy, mode);
    return intern(copy.data(), copy.size());
}

Atom* internString(const char* text, int mode)
{
    return internString(text, -1, mode);
}

Atom* internString(const std::string& text, int mode)
{
    if (mode == 2)
        return intern(text.data(), text.size());
    std::string copy(text);
    normalise(copy, mode);
    return intern(copy.data(), copy.size());
}

std::string atomText(const Atom* atom)
{
    return std::string(atom->text, static_cast<size_t>(atom->length));
}

Atom* internHexText(const std::string& hexText)
{
    if (hexText.size() > static_cast<size_t>(INT_MAX))
        throw HException("string too long to intern");
    const int length = static_cast<int>(hexText.size());
    // A run of digits of odd length at the end leaves one digit over.
    int run = 0;
    unsigned char digit;
    while (run < length && hexDigitValue(hexText[length - 1 - run], &digit))
        ++run;
    const int count = hexToBytes(hexText.c_str(), nullptr, length, -1) - (run % 2);
    std::vector<unsigned char> bytes(static_cast<size_t>(count));
    hexToBytes(hexText.c_str(), bytes.data(), length, count);
    return intern(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
