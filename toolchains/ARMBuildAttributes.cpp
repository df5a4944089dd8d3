#include "ARMBuildAttributes.h"

#include "ARMArchitecture.h"

#include <cstring>

namespace {

const unsigned kEMachineARM = 40;
const quint32 kSectionTypeARMAttributes = 0x70000003;

// Tag_CPU_arch values 2 to 17 and the architecture each stands for.
const ARMArchitecture kCpuArchArchitectures[] = {
    v4T, v4T, v5TE, v5TE, v6, v6, v6T2, v6, v7M, v6M, v6M, v7EM, v8A, v8R, v8M_Baseline, v8M_Mainline,
};
const unsigned kFirstMappedCpuArch = 2;
const unsigned kLastMappedCpuArch = 17;

// Fixed-width unsigned fields in the image's byte order; the caller checks bounds.
quint64 readUnsigned(const uchar* p, int width, bool bigEndian)
{
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value |= quint64(p[bigEndian ? width - 1 - i : i]) << (8 * i);
    return value;
}

// A bounds-checked view of the ELF image.
class ImageReader {
public:
    ImageReader(const QByteArray& image, bool bigEndian)
        : m_data(reinterpret_cast<const uchar*>(image.constData())), m_size(quint64(image.size())),
          m_bigEndian(bigEndian)
    {
    }

    bool contains(quint64 offset, quint64 length) const { return offset <= m_size && length <= m_size - offset; }

    bool read(quint64 offset, int width, quint64& value) const
    {
        if (!contains(offset, quint64(width)))
            return false;
        value = readUnsigned(m_data + offset, width, m_bigEndian);
        return true;
    }

    const uchar* data() const { return m_data; }

private:
    const uchar* m_data;
    quint64 m_size;
    bool m_bigEndian;
};

// ELF32 header and section-header fields.
const quint64 kHeaderMachine = 0x12;
const quint64 kHeaderShoff = 0x20;
const quint64 kHeaderShentsize = 0x2e;
const quint64 kHeaderShnum = 0x30;
const quint64 kSectionHeaderSize = 40;
const quint64 kSectionType = 4;
const quint64 kSectionOffset = 16;
const quint64 kSectionSize = 20;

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
    const ImageReader reader(image, bigEndian);

    quint64 machine = 0, shoff = 0, shentsize = 0, shnum = 0;
    if (!reader.read(kHeaderMachine, 2, machine) || !reader.read(kHeaderShoff, 4, shoff) ||
        !reader.read(kHeaderShentsize, 2, shentsize) || !reader.read(kHeaderShnum, 2, shnum))
        return fail(error, "Truncated ELF header");
    if (machine != kEMachineARM)
        return fail(error, "Not an ARM ELF file");
    if (shoff == 0)
        return fail(error, "No ARM attributes section");
    if (shentsize < kSectionHeaderSize)
        return fail(error, "Bad ELF section header size");
    // Extended numbering keeps the section count in the first header's size.
    if (shnum == 0 && !reader.read(shoff + kSectionSize, 4, shnum))
        return fail(error, "Section headers outside the file");
    if (!reader.contains(shoff, shnum * shentsize))
        return fail(error, "Section headers outside the file");

    for (quint64 index = 0; index < shnum; ++index) {
        const quint64 header = shoff + index * shentsize;
        quint64 type = 0, offset = 0, size = 0;
        reader.read(header + kSectionType, 4, type);
        if (type != kSectionTypeARMAttributes)
            continue;
        reader.read(header + kSectionOffset, 4, offset);
        reader.read(header + kSectionSize, 4, size);
        if (!reader.contains(offset, size))
            return fail(error, "ARM attributes section outside the file");
        section.bytes = QByteArray(reinterpret_cast<const char*>(reader.data() + offset), int(size));
        section.bigEndian = bigEndian;
        return true;
    }
    return fail(error, "No ARM attributes section");
}

ARMArchitecture architectureFromBuildAttributes(const QByteArray& section, bool bigEndian)
{
    const auto* p = reinterpret_cast<const uchar*>(section.constData());
    const quint64 size = quint64(section.size());
    // Format version "A", subsection length, vendor "aeabi" with its zero.
    if (size < 11 || p[0] != 'A' || std::memcmp(p + 5, "aeabi", 6) != 0)
        return unknownArchitecture;
    const quint64 length = readUnsigned(p + 1, 4, bigEndian);
    if (length < 10)
        return unknownArchitecture;
    const quint64 end = qMin(size, 1 + length);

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
    quint64 pos = 11;
    while (pos < end) {
        const uchar tag = p[pos];
        quint64 next = 0;
        quint64 value = 0;
        switch (tag) {
        case 1:
            next = pos + 5;
            break;
        case 2:
        case 3: {
            if (end - pos < 5)
                return result;
            const quint64 entrySize = readUnsigned(p + pos + 1, 4, bigEndian);
            // A size below its own header would never advance the walk.
            if (entrySize < 5)
                return result;
            next = pos + entrySize;
            break;
        }
        case 4:
        case 5:
        case 65:
        case 67:
            next = stringEnd(pos + 1);
            break;
        case 32:
            next = ulebEnd(pos + 1, value);
            if (next)
                next = stringEnd(next);
            break;
        default:
            next = ulebEnd(pos + 1, value);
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
