#pragma once
// One DWARF debugging information entry and its decoded attribute values.
// Entries belong to their compilation unit; values point into the section
// data of the ELF file and own nothing.
#include "DwarfSection.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

class DwarfCompilationUnit;
class DwarfFile;
struct DwarfAbbreviation;

enum class DwarfValueKind : uint32_t {
    Constant = 0,       // unsigned constant, address or flag
    SignedConstant = 1, // sign-extended to 32 bits
    Block = 2,          // value: length; data: the first byte
    Reference = 3,      // value: offset; data: the unit it is relative to, or null
    String = 4,         // value: length; data: the NUL-terminated text, or null
};

struct DwarfAttributeValue {
    uint32_t attribute = 0;
    uint32_t form = 0; // the form decoded (never DW_FORM_indirect)
    DwarfValueKind kind = DwarfValueKind::Constant;
    uint32_t value = 0;
    const void* data = nullptr;

    const uint8_t* bytes() const { return static_cast<const uint8_t*>(data); }
    const char* text() const { return static_cast<const char*>(data); }
    // The unit of a unit-relative reference, else null.
    DwarfCompilationUnit* referenceUnit() const;

    void dump(FILE* file) const;
};

// The text of a string value, or null for any other kind.
inline const char* textOf(const DwarfAttributeValue& value)
{
    return value.kind == DwarfValueKind::String ? value.text() : nullptr;
}

class DwarfDebuggingInformationEntry {
public:
    // Reads one value per attribute specification of the abbreviation from the
    // cursor (while it lies inside the unit), then adds the implicit constants.
    DwarfDebuggingInformationEntry(uint32_t isBigEndian, DwarfCompilationUnit* owner,
                                   const DwarfAbbreviation& abbreviation, const ByteReader& reader, ByteCursor& cursor,
                                   uint32_t entryOffset);
    // A synthetic entry without attributes, offset 0 and no links.
    DwarfDebuggingInformationEntry(uint32_t isBigEndian, DwarfCompilationUnit* owner, int32_t entryTag);
    DwarfDebuggingInformationEntry(const DwarfDebuggingInformationEntry&) = default;
    DwarfDebuggingInformationEntry& operator=(const DwarfDebuggingInformationEntry&) = default;
    virtual ~DwarfDebuggingInformationEntry() = default;

    // Own attributes, then the specification's, else the abstract origin's,
    // then (with searchParents) the parents'.
    bool findAttribute(uint32_t attribute, DwarfAttributeValue& value, bool searchParents) const;
    bool ownAttribute(uint32_t attribute, DwarfAttributeValue& value) const;
    DwarfDebuggingInformationEntry* getSpecification() const;
    DwarfDebuggingInformationEntry* getAbstractOrigin() const;

    // DW_AT_name (specification and abstract origin followed), cached.
    QString name();
    // Equal names, allowing one '$'/'.' exchange at the first difference.
    bool nameMatches(const QString& text);

    uint32_t lowPc() const;
    uint32_t highPc() const;
    bool containsAddress(uint32_t address) const;
    bool lowPcBelow(uint32_t address) const;
    // The address of a DW_AT_location that is DW_OP_addr alone, else 0.
    uint32_t staticAddress() const;
    bool staticAddressBelow(uint32_t address) const;
    // The structure type whose member function this is, or null.
    DwarfDebuggingInformationEntry* containingStructure() const;
    // This entry and its subtree, depth first.
    void collectByTag(int32_t tag, std::vector<DwarfDebuggingInformationEntry*>& list);

    void dump(FILE* file, int depth) const;
    void dumpWithChildren(FILE* file, int depth) const;
    void dumpSiblings(FILE* file, int depth) const;

    int32_t tag = 0;
    uint32_t offset = 0; // from the first byte of the unit's header
    DwarfDebuggingInformationEntry* nextSibling = nullptr;
    DwarfDebuggingInformationEntry* firstChild = nullptr;
    DwarfDebuggingInformationEntry* parent = nullptr;
    DwarfCompilationUnit* unit = nullptr;
    uint32_t bigEndian = 0;
    std::vector<DwarfAttributeValue> attributes;
    QString cachedName; // null until name() is first asked
};

class DwarfDebuggingInformationSubprogram : public DwarfDebuggingInformationEntry {
public:
    using DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry;
};

class DwarfDebuggingInformationVariable : public DwarfDebuggingInformationEntry {
public:
    using DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry;
};

// Decodes one value of the form at the cursor and moves past it. A form the
// reader does not decode is reported through the unit's debug file and gives
// value 0 without moving the cursor, which it marks failed; a value that runs
// past the reader's bytes sets the cursor's error too.
DwarfAttributeValue readAttributeValue(const DwarfDebuggingInformationEntry* entry, DwarfCompilationUnit* unit,
                                       uint32_t attribute, uint32_t form, const ByteReader& reader, ByteCursor& cursor);

// The cursor error of a form that readAttributeValue does not decode.
extern const char* const dwarfUnhandledFormError;

// The entry a reference designates: DW_FORM_ref_addr across the file's units,
// other unit-relative forms in their unit; null otherwise.
DwarfDebuggingInformationEntry* resolveReference(const DwarfAttributeValue& value, DwarfFile* file);

bool lessByOffset(const DwarfDebuggingInformationEntry* a, const DwarfDebuggingInformationEntry* b);
bool lessByLowPc(const DwarfDebuggingInformationEntry* a, const DwarfDebuggingInformationEntry* b);
bool lessByStaticAddress(const DwarfDebuggingInformationEntry* a, const DwarfDebuggingInformationEntry* b);
bool lessByName(DwarfDebuggingInformationEntry* a, DwarfDebuggingInformationEntry* b);

const char* dwarfTagName(uint32_t code);
const char* dwarfAttributeName(uint32_t code);
const char* dwarfFormName(uint32_t code);
const char* dwarfChildrenName(uint32_t value);
