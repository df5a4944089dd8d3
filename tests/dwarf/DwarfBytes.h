// Hand-made DWARF sections for the reader's tests: a byte writer in either
// byte order, abbreviation tables and unit headers, and an ELF image that
// carries the sections, parsed into an ElfFile.
#pragma once

#include "QtTestSupport.h"
#include "tests/objfile/ElfBuilder.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfFile.h"
#include "dwarf/DwarfSection.h"
#include "objfile/ElfFile.h"

#include <QString>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// "0x" and the value in lower-case hexadecimal.
inline std::string hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Fields in either byte order, LEB128 numbers and texts appended to a string
// or a byte vector; Self is the writer the chained calls return.
template <typename Self, typename Storage = std::string> class ByteWriter {
public:
    explicit ByteWriter(bool big = false) : bigEndian(big) {}

    Self& u8(uint32_t value)
    {
        bytes.push_back(typename Storage::value_type(value));
        return self();
    }
    Self& u16(uint32_t value) { return fixed(value, 2); }
    Self& u32(uint32_t value) { return fixed(value, 4); }
    Self& u64(uint64_t value) { return fixed(value, 8); }
    Self& uleb(uint64_t value)
    {
        do {
            const uint8_t low = value & 0x7f;
            value >>= 7;
            u8(value ? low | 0x80 : low);
        } while (value);
        return self();
    }
    Self& sleb(int64_t value)
    {
        for (;;) {
            const uint8_t low = value & 0x7f;
            value >>= 7;
            const bool done = (value == 0 && !(low & 0x40)) || (value == -1 && (low & 0x40));
            u8(done ? low : low | 0x80);
            if (done)
                return self();
        }
    }
    // value as an over-long LEB128 number of length bytes, continued with
    // the bits of its sign.
    Self& paddedLeb(int64_t value, size_t length)
    {
        for (size_t i = 0; i < length; ++i) {
            u8(uint32_t((value & 0x7f) | (i + 1 < length ? 0x80 : 0)));
            value >>= 7;
        }
        return self();
    }
    // The text and its NUL.
    Self& str(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return self();
    }
    Self& raw(const Storage& data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return self();
    }
    // Overwrites four bytes at offset.
    void patch32(size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = typename Storage::value_type(value >> (bigEndian ? 24 - 8 * i : 8 * i));
    }
    // Starts a set or unit with a 4-byte length that endLength fills in.
    size_t beginLength()
    {
        const size_t at = bytes.size();
        u32(0);
        return at;
    }
    void endLength(size_t at) { patch32(at, uint32_t(bytes.size() - at - 4)); }

    size_t size() const { return bytes.size(); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
    DwarfSectionView view() const { return DwarfSectionView{data(), uint32_t(bytes.size())}; }

    bool bigEndian;
    Storage bytes;

protected:
    Self& fixed(uint64_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            u8(uint32_t(value >> (bigEndian ? 8 * (size - 1 - i) : 8 * i)));
        return self();
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class DwarfBytes : public ByteWriter<DwarfBytes> {
public:
    using ByteWriter::ByteWriter;
};

// The same writer over a byte vector.
class CraftedSection : public ByteWriter<CraftedSection, std::vector<uint8_t>> {
public:
    using ByteWriter::ByteWriter;
};

// One abbreviation: (attribute, form) pairs; a DW_FORM_implicit_const pair
// takes its constant from the third element.
struct AbbreviationSpec {
    uint32_t code;
    uint32_t tag;
    bool children;
    std::vector<std::vector<int64_t>> attributes;
};

inline std::string abbreviationTable(const std::vector<AbbreviationSpec>& specs)
{
    DwarfBytes out;
    for (const AbbreviationSpec& spec : specs) {
        out.uleb(spec.code).uleb(spec.tag).u8(spec.children ? 1 : 0);
        for (const auto& pair : spec.attributes) {
            out.uleb(uint64_t(pair[0])).uleb(uint64_t(pair[1]));
            if (pair[1] == DW_FORM_implicit_const)
                out.sleb(pair.size() > 2 ? pair[2] : 0);
        }
        out.u8(0).u8(0);
    }
    out.u8(0);
    return out.bytes;
}

// A unit being written: the header is written at once, the length when the
// unit is finished. Offsets of its entries are positions in it.
class UnitWriter : public DwarfBytes {
public:
    explicit UnitWriter(bool big = false, uint32_t version = 4, uint32_t abbrevOffset = 0) : DwarfBytes(big)
    {
        u32(0).u16(version);
        if (version >= 5)
            u8(DW_UT_compile).u8(4).u32(abbrevOffset);
        else
            u32(abbrevOffset).u8(4);
    }
    // The offset the next byte will have within the unit.
    uint32_t here() const { return uint32_t(size()); }
    std::string finish()
    {
        patch32(0, uint32_t(size() - 4));
        return bytes;
    }
};

// An ELF image with the given sections, parsed.
inline std::unique_ptr<ElfFile> elfWithSections(const std::map<std::string, std::string>& sections, bool big = false)
{
    ElfBuilder builder;
    builder.eiData = big ? 2 : 1;
    for (const auto& section : sections) {
        ElfBuilder::Section added(section.first);
        added.data = section.second;
        builder.sections.push_back(added);
    }
    const std::vector<uint8_t> image = builder.build();
    auto bytes = std::make_unique<uint8_t[]>(image.size());
    std::copy(image.begin(), image.end(), bytes.get());
    auto elf = std::make_unique<ElfFile>(false);
    elf->parse(std::move(bytes), uint32_t(image.size()));
    return elf;
}

// A debug file that keeps every message it reports, traces while keepTraces.
class RecordingDwarfFile : public DwarfFile {
public:
    explicit RecordingDwarfFile(uint32_t big = 0) : DwarfFile(big) {}

    void reportError(const char* format, ...) override
    {
        va_list arguments;
        va_start(arguments, format);
        errors.push_back(formatted(format, arguments));
        va_end(arguments);
    }
    void trace(const char* format, ...) override
    {
        if (!keepTraces)
            return;
        va_list arguments;
        va_start(arguments, format);
        traces.push_back(formatted(format, arguments));
        va_end(arguments);
    }

    bool keepTraces = true;
    std::vector<std::string> errors;
    std::vector<std::string> traces;

private:
    static std::string formatted(const char* format, va_list arguments)
    {
        char text[1024];
        std::vsnprintf(text, sizeof text, format, arguments);
        return text;
    }
};

// What a dump writes to its FILE.
template <typename Dump> std::string dumpText(Dump dump)
{
    FILE* file = std::tmpfile();
    if (!file)
        return "(no temporary file)";
    dump(file);
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}

// The ELF image and the debug file loaded from it; the image outlives the file.
struct LoadedDwarf {
    std::unique_ptr<ElfFile> elf;
    std::unique_ptr<RecordingDwarfFile> dwarf;
};

inline LoadedDwarf loadDwarf(const std::map<std::string, std::string>& sections, bool big = false, uint32_t bias = 0,
                             bool ignoreAranges = false, bool ignoreFrame = false)
{
    LoadedDwarf loaded;
    loaded.elf = elfWithSections(sections, big);
    loaded.dwarf = std::make_unique<RecordingDwarfFile>(big ? 1 : 0);
    loaded.dwarf->load(*loaded.elf, bias, ignoreAranges, ignoreFrame);
    return loaded;
}
