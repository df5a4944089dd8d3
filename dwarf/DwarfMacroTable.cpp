#include "DwarfMacroTable.h"

#include "DwarfConstants.h"

#include <cstring>
#include <set>

namespace {

// Imports nest no deeper than this; GCC's units import only from the
// top-level unit, so real programs stay at depth 1.
constexpr int kMaxImportDepth = 32;

// Flag bit of a unit header: a .debug_line offset follows.
constexpr uint8_t kLineOffsetFlag = 0x02;

// The text of a .debug_str entry, or null when the offset or the text's end
// lies outside the section.
const char* stringAt(const DwarfSectionView& strings, uint32_t offset)
{
    if (!strings.contains(offset))
        return nullptr;
    const ByteReader reader = strings.reader(false);
    ByteCursor cursor(offset);
    const std::string_view text = reader.readCString(cursor);
    return cursor ? text.data() : nullptr;
}

// The replacement text when a define's text defines the name, else null.
const char* definitionOf(const char* text, const char* name, size_t nameLength)
{
    if (std::strncmp(text, name, nameLength) != 0)
        return nullptr;
    const char* rest = text + nameLength;
    if (*rest != '\0' && *rest != ' ')
        return nullptr;
    while (*rest == ' ')
        ++rest;
    return *rest ? rest : "1";
}

} // namespace

// The state of one lookup: the units already entered, so that an import
// cycle or a unit imported twice is walked once, and the entries left to
// read. Units that do not overlap hold at most one entry per byte, so a
// budget of the section's size never cuts a sound lookup short.
struct DwarfMacroTable::Search {
    const char* name;
    size_t nameLength;
    std::set<uint32_t> entered;
    size_t entriesLeft;
};

const char* DwarfMacroTable::findDefinition(uint32_t offset, const char* name) const
{
    if (!name)
        return nullptr;
    Search search{name, std::strlen(name), {}, section.size};
    return searchUnit(offset, search, 0);
}

const char* DwarfMacroTable::searchUnit(uint32_t offset, Search& search, int depth) const
{
    if (uint64_t(offset) + 7 > section.size || !search.entered.insert(offset).second)
        return nullptr;
    const ByteReader reader = section.reader(bigEndian != 0);
    ByteCursor cursor(offset + 2);
    const uint8_t flags = reader.readU8(cursor);
    if (flags & kLineOffsetFlag)
        reader.skip(cursor, 4);
    while (cursor && search.entriesLeft > 0) {
        --search.entriesLeft;
        const uint8_t opcode = reader.readU8(cursor);
        switch (opcode) {
        case DW_MACRO_define: {
            readWholeUleb128(reader, cursor);
            const std::string_view text = reader.readCString(cursor);
            if (!cursor)
                return nullptr;
            if (const char* definition = definitionOf(text.data(), search.name, search.nameLength))
                return definition;
            break;
        }
        case DW_MACRO_undef:
            readWholeUleb128(reader, cursor);
            reader.readCString(cursor);
            break;
        case DW_MACRO_start_file:
            readWholeUleb128(reader, cursor);
            readWholeUleb128(reader, cursor);
            break;
        case DW_MACRO_end_file:
            break;
        case DW_MACRO_define_strp: {
            readWholeUleb128(reader, cursor);
            const uint32_t stringOffset = reader.readU32(cursor);
            const char* text = cursor ? stringAt(strings, stringOffset) : nullptr;
            if (!text)
                return nullptr;
            if (const char* definition = definitionOf(text, search.name, search.nameLength))
                return definition;
            break;
        }
        case DW_MACRO_undef_strp:
            readWholeUleb128(reader, cursor);
            reader.skip(cursor, 4);
            break;
        case DW_MACRO_import: {
            const uint32_t imported = reader.readU32(cursor);
            if (cursor && imported != 0 && depth < kMaxImportDepth) {
                if (const char* definition = searchUnit(imported, search, depth + 1))
                    return definition;
            }
            break;
        }
        default:
            // The end of the unit, or an opcode this reader does not know.
            return nullptr;
        }
    }
    return nullptr;
}

void DwarfMacroTable::dump(FILE* file) const
{
    if (!section.isPresent() || section.size == 0)
        return;
    const ByteReader reader = section.reader(bigEndian != 0);
    ByteCursor cursor;
    while (!reader.atEnd(cursor)) {
        const uint32_t unitOffset = static_cast<uint32_t>(cursor.offset());
        const uint16_t version = reader.readU16(cursor);
        const uint8_t flags = reader.readU8(cursor);
        if (!cursor)
            return;
        std::fprintf(file, "\noffset 0x%x version 0x%x flags 0x%02x\n", unitOffset, version, flags);
        if (flags & kLineOffsetFlag) {
            const uint32_t lineOffset = reader.readU32(cursor);
            if (!cursor)
                return;
            std::fprintf(file, "debug_line offset 0x%x\n", lineOffset);
        }
        for (;;) {
            if (reader.atEnd(cursor))
                return;
            const uint8_t opcode = reader.readU8(cursor);
            if (opcode == 0)
                break;
            switch (opcode) {
            case DW_MACRO_define:
            case DW_MACRO_undef: {
                const int line = static_cast<int>(readWholeUleb128(reader, cursor));
                const std::string_view text = reader.readCString(cursor);
                if (!cursor)
                    return;
                std::fprintf(file,
                             opcode == DW_MACRO_define ? "DW_MACRO_define lineno %d macro %s\n"
                                                       : "DW_MACRO_undef lineno %d macro %s\n",
                             line, text.data());
                break;
            }
            case DW_MACRO_start_file: {
                const int line = static_cast<int>(readWholeUleb128(reader, cursor));
                const int fileIndex = static_cast<int>(readWholeUleb128(reader, cursor));
                if (!cursor)
                    return;
                std::fprintf(file, "DW_MACRO_start_file lineno %d filenum %d\n", line, fileIndex);
                break;
            }
            case DW_MACRO_end_file:
                std::fprintf(file, "DW_MACRO_end_file\n");
                break;
            case DW_MACRO_define_strp:
            case DW_MACRO_undef_strp: {
                const int line = static_cast<int>(readWholeUleb128(reader, cursor));
                const uint32_t stringOffset = reader.readU32(cursor);
                if (!cursor)
                    return;
                const char* text = stringAt(strings, stringOffset);
                char missing[64];
                if (!text) {
                    std::snprintf(missing, sizeof missing, "<.debug_str offset 0x%x outside the section>",
                                  stringOffset);
                    text = missing;
                }
                std::fprintf(file,
                             opcode == DW_MACRO_define_strp ? "DW_MACRO_define_indirect lineno %d macro %s\n"
                                                            : "DW_MACRO_undef_indirect lineno %d macro %s\n",
                             line, text);
                break;
            }
            case DW_MACRO_import: {
                const uint32_t imported = reader.readU32(cursor);
                if (!cursor)
                    return;
                std::fprintf(file, "DW_MACRO_transparent_include offset 0x%x\n", imported);
                break;
            }
            default:
                // Opcodes above import are passed over one byte at a time.
                break;
            }
        }
    }
}
