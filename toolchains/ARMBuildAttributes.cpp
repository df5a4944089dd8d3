#include "ARMBuildAttributes.h"

#include "ARMArchitecture.h"

#include "base/ByteOrder.h"
#include "base/ByteReader.h"
#include "base/HException.h"
#include "objfile/ElfFile.h"

#include <cstddef>
#include <cstring>
#include <memory>

namespace {

// Tag_CPU_arch values 2 to 17 and the architecture each stands for.
const ARMArchitecture kCpuArchArchitectures[] = {
    v4T, v4T, v5TE, v5TE, v6, v6, v6T2, v6, v7M, v6M, v6M, v7EM, v8A, v8R, v8M_Baseline, v8M_Mainline,
};
const unsigned kFirstMappedCpuArch = 2;
const unsigned kLastMappedCpuArch = 17;

bool fail(QString& error, const char* message)
{
    error = QLatin1String(message);
    return false;
}

} // namespace

bool findARMAttributesSection(const QByteArray& image, ARMAttributesSection& section, QString& error)
{
    if (image.size() < 16 || std::memcmp(image.constData(), "\177ELF", 4) != 0)
        return fail(error, "Not an ELF file");
    const uchar elfData = uchar(image.at(5));
    if (image.at(4) != 1 || (elfData != 1 && elfData != 2))
        return fail(error, "Not a 32-bit ELF file");
    const bool bigEndian = elfData == 2;
    if (size_t(image.size()) < sizeof(ElfHeader))
        return fail(error, "Truncated ELF header");

    // The header's own answers come first, as the messages tell them apart.
    const ByteReader reader(image.constData(), size_t(image.size()), bigEndian);
    ByteCursor cursor(offsetof(ElfHeader, e_machine));
    const uint16_t machine = reader.readU16(cursor);
    reader.seek(cursor, offsetof(ElfHeader, e_shoff));
    const uint32_t shoff = reader.readU32(cursor);
    reader.seek(cursor, offsetof(ElfHeader, e_shentsize));
    const uint16_t shentsize = reader.readU16(cursor);
    uint32_t shnum = reader.readU16(cursor);
    if (machine != Elf::EM_ARM)
        return fail(error, "Not an ARM ELF file");
    if (shoff == 0)
        return fail(error, "No ARM attributes section");
    if (shentsize < sizeof(ElfSectionHeader))
        return fail(error, "Bad ELF section header size");
    // Extended numbering keeps the section count in the first header's size.
    if (shnum == 0) {
        ByteCursor first(uint64_t(shoff) + offsetof(ElfSectionHeader, sh_size));
        shnum = reader.readU32(first);
        if (!first)
            return fail(error, "Section headers outside the file");
    }
    if (!reader.isValidRange(shoff, uint64_t(shnum) * sizeof(ElfSectionHeader)))
        return fail(error, "Section headers outside the file");

    ElfFile file(false);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size_t(image.size())]);
    std::memcpy(copy.get(), image.constData(), size_t(image.size()));
    try {
        file.parse(std::move(copy), uint32_t(image.size()));
    } catch (const HException& e) {
        error = QString::fromStdString(e.message);
        return false;
    }
    for (uint32_t index = 0; index < file.sectionCount(); ++index) {
        const ElfSection& candidate = *file.section(index);
        if (candidate.header->sh_type != Elf::SHT_ARM_ATTRIBUTES)
            continue;
        section.bytes = QByteArray(reinterpret_cast<const char*>(candidate.data), int(candidate.header->sh_size));
        section.bigEndian = bigEndian;
        return true;
    }
    return fail(error, "No ARM attributes section");
}

namespace {

// The architecture the attributes of an "aeabi" subsection from pos to end name.
ARMArchitecture aeabiArchitecture(const uchar* p, quint64 pos, quint64 end, bool bigEndian)
{
    // Offset just past the zero that ends a string starting at offset, 0 when none does before end.
    auto stringEnd = [&](quint64 offset) -> quint64 {
        for (; offset < end; ++offset) {
            if (p[offset] == 0)
                return offset + 1;
        }
        return 0;
    };
    // Offset just past a ULEB128 of at most five bytes, 0 when it runs longer or past end.
    auto ulebEnd = [&](quint64 offset, quint64& value) -> quint64 {
        value = 0;
        for (int i = 0; i < 5 && offset < end; ++i, ++offset) {
            value |= quint64(p[offset] & 0x7f) << (7 * i);
            if (!(p[offset] & 0x80))
                return offset + 1;
        }
        return 0;
    };

    ARMArchitecture result = unknownArchitecture;
    while (pos < end) {
        // Tags are ULEB128 numbers too.
        quint64 tag = 0;
        const quint64 afterTag = ulebEnd(pos, tag);
        if (afterTag == 0)
            return result;
        quint64 next = 0;
        quint64 value = 0;
        switch (tag) {
        case 1:
            next = afterTag + 4;
            break;
        case 2:
        case 3: {
            if (end - afterTag < 4)
                return result;
            const quint64 entrySize = readUnsigned(p + afterTag, 0, 4, bigEndian);
            // A size below its own header would never advance the walk.
            if (entrySize < afterTag + 4 - pos)
                return result;
            next = pos + entrySize;
            break;
        }
        case 4:
        case 5:
            next = stringEnd(afterTag);
            break;
        case 32:
            next = ulebEnd(afterTag, value);
            if (next)
                next = stringEnd(next);
            break;
        default:
            // Above 32 an odd tag holds a string, an even one a number.
            next = tag > 32 && (tag & 1) ? stringEnd(afterTag) : ulebEnd(afterTag, value);
            break;
        }
        if (next == 0 || next > end)
            return result;
        if (tag == 6 && value >= kFirstMappedCpuArch && value <= kLastMappedCpuArch)
            result = kCpuArchArchitectures[value - kFirstMappedCpuArch];
        else if (tag == 7 && result == v7M && value == 'R')
            result = v7R;
        else if (tag == 7 && result == v7M && value == 'A')
            result = v7A;
        pos = next;
    }
    return result;
}

} // namespace

ARMArchitecture architectureFromBuildAttributes(const QByteArray& section, bool bigEndian)
{
    const auto* p = reinterpret_cast<const uchar*>(section.constData());
    const quint64 size = quint64(section.size());
    if (size < 1 || p[0] != 'A')
        return unknownArchitecture;
    // Subsections of a length, a vendor name with its zero and the vendor's
    // data follow the format version "A"; only "aeabi" names an architecture.
    quint64 pos = 1;
    while (size - pos >= 4) {
        const quint64 length = readUnsigned(p + pos, 0, 4, bigEndian);
        if (size - pos >= 10 && std::memcmp(p + pos + 4, "aeabi", 6) == 0)
            return length < 10 ? unknownArchitecture
                               : aeabiArchitecture(p, pos + 10, qMin(size, pos + length), bigEndian);
        // The shortest subsection has a vendor name of its zero alone.
        if (length < 5 || length > size - pos)
            return unknownArchitecture;
        pos += length;
    }
    return unknownArchitecture;
}
