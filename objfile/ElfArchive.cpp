#include "ElfArchive.h"

#include "base/ByteReader.h"
#include "base/HException.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t HeaderSize = 60;
constexpr char Magic[] = "!<arch>\n";

// The decimal number at the start of field, up to the first non-digit; none
// larger than 2^32 - 1 is kept.
uint64_t decimal(const uint8_t* field, size_t length)
{
    uint64_t value = 0;
    for (size_t i = 0; i < length && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min<uint64_t>(value * 10 + (field[i] - '0'), 0x100000000ull);
    return value;
}

bool nameIs(const uint8_t* header, const char* name)
{
    char field[16];
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, name, std::strlen(name));
    return std::memcmp(header, field, sizeof field) == 0;
}

[[noreturn]] void invalidArchive()
{
    throw HException("invalid archive file");
}

} // namespace

ElfArchive::~ElfArchive()
{
    clear();
}

void ElfArchive::clear()
{
    for (auto& member : m_members)
        delete member.second;
    m_members.clear();
    m_memberNames.clear();
    m_symbolIndex.clear();
    m_image.reset();
    m_imageSize = 0;
}

bool ElfArchive::isArchive(const uint8_t* bytes, size_t size)
{
    return size >= 8 && std::memcmp(bytes, Magic, 8) == 0;
}

void ElfArchive::parse(std::unique_ptr<uint8_t[]> image, int32_t size)
{
    clear();
    m_image = std::move(image);
    m_imageSize = m_image && size > 0 ? size : 0;
    uint8_t* bytes = m_image.get();
    const uint64_t end = uint64_t(m_imageSize);
    // A member's data must lie inside the image; its header is read only
    // when all 60 bytes are there.
    auto dataSize = [&](uint64_t header) -> uint64_t {
        const uint64_t length = decimal(bytes + header + 48, 10);
        if (length > end - (header + HeaderSize))
            invalidArchive();
        return length;
    };
    try {
        uint64_t position = 8;
        if (position + HeaderSize <= end && nameIs(bytes + position, "/")) {
            const uint64_t length = dataSize(position);
            const ByteReader reader(bytes + position + HeaderSize, length, true);
            ByteCursor cursor;
            const uint32_t count = reader.readU32(cursor);
            // Each entry takes at least 4 offset bytes and a NUL.
            if (!cursor || count > length / 5)
                invalidArchive();
            ByteCursor names(4 + uint64_t(count) * 4);
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t offset = reader.readU32(cursor);
                const std::string_view name = reader.readCString(names);
                if (!cursor || !names)
                    invalidArchive();
                m_symbolIndex.emplace(QString::fromLatin1(name.data(), int(name.size())), offset);
            }
            position += HeaderSize + length + (length % 2);
        }
        uint8_t* longNames = nullptr;
        uint64_t longNamesSize = 0;
        if (position + HeaderSize <= end && nameIs(bytes + position, "//")) {
            longNamesSize = dataSize(position);
            longNames = bytes + position + HeaderSize;
            position += HeaderSize + longNamesSize + (longNamesSize % 2);
        }
        while (position + HeaderSize < end) {
            uint8_t* header = bytes + position;
            uint8_t* name;
            size_t room;
            if (header[0] == '/') {
                const uint64_t k = decimal(header + 1, 15);
                if (!longNames || k >= longNamesSize) {
                    char message[64];
                    std::snprintf(message, sizeof message, "invalid long names table offset %d", static_cast<int>(k));
                    throw HException(message);
                }
                name = longNames + k;
                room = longNamesSize - k;
            } else {
                name = header;
                room = 16;
            }
            auto* slash = static_cast<uint8_t*>(std::memchr(name, '/', room));
            if (!slash)
                throw HException("invalid archive file name");
            *slash = 0;
            const QString memberName = QString::fromLatin1(reinterpret_cast<const char*>(name), int(slash - name));
            const uint64_t length = dataSize(position);
            std::unique_ptr<uint8_t[]> copy(new uint8_t[length ? length : 1]);
            std::memcpy(copy.get(), header + HeaderSize, length);
            auto member = std::make_unique<ElfFile>(m_demangle);
            member->parse(std::move(copy), uint32_t(length));
            m_members[uint32_t(position)] = member.release();
            m_memberNames[uint32_t(position)] = memberName;
            position += HeaderSize + length;
            if (position < end && bytes[position] == '\n')
                ++position;
        }
    } catch (...) {
        clear();
        throw;
    }
}

ElfFile* ElfArchive::findSymbol(const QString& symbol, QString& memberName) const
{
    const auto indexed = m_symbolIndex.find(symbol);
    if (indexed == m_symbolIndex.end())
        return nullptr;
    const auto member = m_members.find(indexed->second);
    if (member == m_members.end())
        return nullptr;
    const auto name = m_memberNames.find(indexed->second);
    if (name != m_memberNames.end())
        memberName = name->second;
    return member->second;
}
