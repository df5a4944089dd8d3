#include "DwarfEntry.h"

#include "DwarfCompilationUnit.h"
#include "DwarfConstants.h"
#include "DwarfFile.h"

#include <algorithm>
#include <string>

const char* const dwarfUnhandledFormError = "unhandled DW_FORM";

namespace {

// Specification and abstract-origin chains are followed at most this deep,
// and one lookup visits at most this many entries (parents included, more
// than real programs nest), so that a cyclic chain or a very deep tree in a
// damaged file ends soon.
constexpr int maxReferenceChain = 16;
constexpr int maxLookupSteps = 64;

// Dumps indent at most this many levels, so that a damaged file nested
// thousands deep does not make the dump grow with the square of its size.
constexpr int maxDumpIndent = 64;

void indent(FILE* file, int depth)
{
    static const std::string spaces(2 * maxDumpIndent, ' ');
    std::fwrite(spaces.data(), 1, size_t(2 * std::clamp(depth, 0, maxDumpIndent)), file);
}

struct AttributeLookup {
    uint32_t attribute;
    DwarfAttributeValue& value;
    bool searchParents;
    int steps = 0;

    // One pass over each entry's attributes finds the value, or the first
    // specification and abstract origin to follow.
    bool find(const DwarfDebuggingInformationEntry* entry, int chain)
    {
        for (; entry; entry = entry->parent) {
            if (++steps > maxLookupSteps)
                return false;
            const DwarfAttributeValue* specification = nullptr;
            const DwarfAttributeValue* origin = nullptr;
            for (const DwarfAttributeValue& candidate : entry->attributes) {
                if (candidate.attribute == attribute) {
                    value = candidate;
                    return true;
                }
                if (candidate.attribute == DW_AT_specification && !specification)
                    specification = &candidate;
                else if (candidate.attribute == DW_AT_abstract_origin && !origin)
                    origin = &candidate;
            }
            if (chain < maxReferenceChain && (specification || origin)) {
                DwarfFile* file = entry->unit ? entry->unit->file : nullptr;
                DwarfDebuggingInformationEntry* target =
                    specification ? resolveReference(*specification, file) : nullptr;
                if (!target && origin)
                    target = resolveReference(*origin, file);
                if (target && find(target, chain + 1))
                    return true;
            }
            if (!searchParents)
                return false;
        }
        return false;
    }
};

// Both the specification and the abstract origin of each entry may be
// asked: steps, shared by the whole question, keeps it from doubling at each
// level of a damaged file.
DwarfDebuggingInformationEntry* structureOf(const DwarfDebuggingInformationEntry* entry, int chain, int& steps)
{
    if (entry->parent && entry->parent->tag == int32_t(DW_TAG_structure_type))
        return entry->parent;
    if (chain >= maxReferenceChain || ++steps > maxLookupSteps)
        return nullptr;
    if (const DwarfDebuggingInformationEntry* specification = entry->getSpecification()) {
        if (DwarfDebuggingInformationEntry* found = structureOf(specification, chain + 1, steps))
            return found;
    }
    if (const DwarfDebuggingInformationEntry* origin = entry->getAbstractOrigin())
        return structureOf(origin, chain + 1, steps);
    return nullptr;
}

// Walks the entries below first (first included, along its sibling chain
// and depth first), calling visit with each and its depth relative to first.
template <typename Visit> void walkSiblings(DwarfDebuggingInformationEntry* first, Visit visit)
{
    std::vector<DwarfDebuggingInformationEntry*> resume;
    DwarfDebuggingInformationEntry* entry = first;
    while (entry) {
        visit(entry, int(resume.size()));
        if (entry->firstChild) {
            resume.push_back(entry->nextSibling);
            entry = entry->firstChild;
            continue;
        }
        entry = entry->nextSibling;
        while (!entry && !resume.empty()) {
            entry = resume.back();
            resume.pop_back();
        }
    }
}

} // namespace

DwarfCompilationUnit* DwarfAttributeValue::referenceUnit() const
{
    if (kind != DwarfValueKind::Reference)
        return nullptr;
    switch (form) {
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref_udata:
        return static_cast<DwarfCompilationUnit*>(const_cast<void*>(data));
    default:
        return nullptr;
    }
}

void DwarfAttributeValue::dump(FILE* file) const
{
    std::fprintf(file, "%s %s ", dwarfAttributeName(attribute), dwarfFormName(form));
    switch (kind) {
    case DwarfValueKind::Constant:
    case DwarfValueKind::Reference:
        std::fprintf(file, "0x%x ", value);
        break;
    case DwarfValueKind::SignedConstant:
        std::fprintf(file, "%d ", int32_t(value));
        break;
    case DwarfValueKind::Block:
        if (data) {
            for (uint32_t i = 0; i < value; ++i)
                std::fprintf(file, "0x%02x ", bytes()[i]);
        }
        break;
    case DwarfValueKind::String:
        if (data)
            std::fputs(text(), file);
        break;
    }
}

DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry(uint32_t isBigEndian, DwarfCompilationUnit* owner,
                                                               const DwarfAbbreviation& abbreviation,
                                                               const ByteReader& reader, ByteCursor& cursor,
                                                               uint32_t entryOffset)
    : tag(abbreviation.tag), offset(entryOffset), unit(owner), bigEndian(isBigEndian)
{
    attributes.reserve(abbreviation.attributes.size() + abbreviation.implicitConstants.size());
    for (const auto& specification : abbreviation.attributes) {
        if (reader.atEnd(cursor))
            break;
        attributes.push_back(
            readAttributeValue(this, owner, specification.first, specification.second, reader, cursor));
    }
    for (const auto& constant : abbreviation.implicitConstants) {
        DwarfAttributeValue value;
        value.attribute = constant.first;
        value.form = DW_FORM_data1;
        value.kind = DwarfValueKind::SignedConstant;
        value.value = uint32_t(constant.second);
        attributes.push_back(value);
    }
}

DwarfDebuggingInformationEntry::DwarfDebuggingInformationEntry(uint32_t isBigEndian, DwarfCompilationUnit* owner,
                                                               int32_t entryTag)
    : tag(entryTag), unit(owner), bigEndian(isBigEndian)
{
}

bool DwarfDebuggingInformationEntry::findAttribute(uint32_t attribute, DwarfAttributeValue& value,
                                                   bool searchParents) const
{
    AttributeLookup lookup{attribute, value, searchParents};
    return lookup.find(this, 0);
}

bool DwarfDebuggingInformationEntry::ownAttribute(uint32_t attribute, DwarfAttributeValue& value) const
{
    for (const DwarfAttributeValue& candidate : attributes) {
        if (candidate.attribute == attribute) {
            value = candidate;
            return true;
        }
    }
    return false;
}

DwarfDebuggingInformationEntry* DwarfDebuggingInformationEntry::getSpecification() const
{
    DwarfAttributeValue value;
    if (!ownAttribute(DW_AT_specification, value))
        return nullptr;
    return resolveReference(value, unit ? unit->file : nullptr);
}

DwarfDebuggingInformationEntry* DwarfDebuggingInformationEntry::getAbstractOrigin() const
{
    DwarfAttributeValue value;
    if (!ownAttribute(DW_AT_abstract_origin, value))
        return nullptr;
    return resolveReference(value, unit ? unit->file : nullptr);
}

QString DwarfDebuggingInformationEntry::name()
{
    if (cachedName.isNull()) {
        DwarfAttributeValue value;
        const char* text = findAttribute(DW_AT_name, value, false) ? textOf(value) : nullptr;
        cachedName = QString::fromLatin1(text ? text : "");
    }
    return cachedName;
}

bool DwarfDebuggingInformationEntry::nameMatches(const QString& text)
{
    const QString own = name();
    const int length = std::min(own.size(), text.size());
    bool exchanged = false;
    int position = 0;
    for (; position < length; ++position) {
        const QChar a = own[position];
        const QChar b = text[position];
        if (a == b)
            continue;
        const bool exchange =
            (a == QLatin1Char('$') && b == QLatin1Char('.')) || (a == QLatin1Char('.') && b == QLatin1Char('$'));
        if (exchanged || !exchange)
            break;
        exchanged = true;
    }
    return position == own.size() && position == text.size();
}

uint32_t DwarfDebuggingInformationEntry::lowPc() const
{
    DwarfAttributeValue value;
    return findAttribute(DW_AT_low_pc, value, false) ? value.value : 0;
}

uint32_t DwarfDebuggingInformationEntry::highPc() const
{
    DwarfAttributeValue value;
    if (!findAttribute(DW_AT_high_pc, value, false))
        return 0;
    return value.form == DW_FORM_addr ? value.value : lowPc() + value.value;
}

bool DwarfDebuggingInformationEntry::containsAddress(uint32_t address) const
{
    const uint32_t low = lowPc();
    if (low > address)
        return false;
    DwarfAttributeValue high;
    if (!findAttribute(DW_AT_high_pc, high, false))
        return false;
    return address < (high.form == DW_FORM_addr ? high.value : low + high.value);
}

bool DwarfDebuggingInformationEntry::lowPcBelow(uint32_t address) const
{
    return lowPc() < address;
}

uint32_t DwarfDebuggingInformationEntry::staticAddress() const
{
    DwarfAttributeValue value;
    if (!findAttribute(DW_AT_location, value, false) || value.kind != DwarfValueKind::Block || !value.data ||
        value.value != 5 || value.bytes()[0] != DW_OP_addr)
        return 0;
    ByteReader reader(value.bytes(), value.value, bigEndian != 0);
    ByteCursor cursor(1);
    return reader.readU32(cursor);
}

bool DwarfDebuggingInformationEntry::staticAddressBelow(uint32_t address) const
{
    return staticAddress() < address;
}

DwarfDebuggingInformationEntry* DwarfDebuggingInformationEntry::containingStructure() const
{
    int steps = 0;
    return structureOf(this, 0, steps);
}

void DwarfDebuggingInformationEntry::collectByTag(int32_t wanted, std::vector<DwarfDebuggingInformationEntry*>& list)
{
    if (tag == wanted)
        list.push_back(this);
    walkSiblings(firstChild, [&](DwarfDebuggingInformationEntry* entry, int) {
        if (entry->tag == wanted)
            list.push_back(entry);
    });
}

void DwarfDebuggingInformationEntry::dump(FILE* file, int depth) const
{
    indent(file, depth);
    std::fprintf(file, "%s (0x%X)\n", dwarfTagName(uint32_t(tag)), offset);
    for (const DwarfAttributeValue& value : attributes) {
        indent(file, depth);
        value.dump(file);
        switch (value.attribute) {
        case DW_AT_abstract_origin:
        case DW_AT_specification: {
            const bool origin = value.attribute == DW_AT_abstract_origin;
            const DwarfDebuggingInformationEntry* target = origin ? getAbstractOrigin() : getSpecification();
            if (target)
                std::fprintf(file, "%s (0x%X)", dwarfTagName(uint32_t(target->tag)), target->offset);
            else
                std::fputs(origin ? "getAbstractOrigin() failed" : "getSpecification() failed", file);
            break;
        }
        case DW_AT_decl_file:
        case DW_AT_call_file:
            if (unit)
                std::fputs(unit->fileName(value.value).toString().toUtf8().constData(), file);
            break;
        case DW_AT_ranges: {
            const DwarfSectionView ranges = unit && unit->file ? unit->file->rangesSection() : DwarfSectionView();
            if (!ranges.contains(value.value))
                break;
            const ByteReader reader = ranges.reader(bigEndian != 0);
            ByteCursor cursor(value.value);
            while (reader.isValidRange(cursor.offset(), 8)) {
                const uint32_t begin = reader.readU32(cursor);
                const uint32_t end = reader.readU32(cursor);
                if (begin == 0)
                    break;
                std::fprintf(file, "0x%X-0x%X ", begin, end);
            }
            break;
        }
        default:
            break;
        }
        std::fputc('\n', file);
    }
    std::fputc('\n', file);
}

void DwarfDebuggingInformationEntry::dumpWithChildren(FILE* file, int depth) const
{
    dump(file, depth);
    if (firstChild)
        firstChild->dumpSiblings(file, depth + 1);
}

void DwarfDebuggingInformationEntry::dumpSiblings(FILE* file, int depth) const
{
    walkSiblings(const_cast<DwarfDebuggingInformationEntry*>(this),
                 [&](const DwarfDebuggingInformationEntry* entry, int level) { entry->dump(file, depth + level); });
}

DwarfAttributeValue readAttributeValue(const DwarfDebuggingInformationEntry*, DwarfCompilationUnit* unit,
                                       uint32_t attribute, uint32_t form, const ByteReader& reader, ByteCursor& cursor)
{
    DwarfAttributeValue value;
    value.attribute = attribute;
    while (form == DW_FORM_indirect && cursor.ok())
        form = readWholeUleb128(reader, cursor);
    value.form = form;

    const auto block = [&](uint32_t length) {
        const ByteSpan span = reader.readBytes(cursor, length);
        value.kind = DwarfValueKind::Block;
        value.value = span.data ? length : 0;
        value.data = span.data;
    };
    const auto reference = [&](uint32_t offset, bool unitRelative) {
        value.kind = DwarfValueKind::Reference;
        value.value = offset;
        value.data = unitRelative ? unit : nullptr;
    };

    switch (form) {
    case DW_FORM_addr:
    case DW_FORM_data4:
        value.value = reader.readU32(cursor);
        break;
    case DW_FORM_data2:
        value.value = reader.readU16(cursor);
        break;
    case DW_FORM_data1:
    case DW_FORM_flag:
        value.value = reader.readU8(cursor);
        break;
    case DW_FORM_udata:
        value.value = readWholeUleb128(reader, cursor);
        break;
    case DW_FORM_sdata:
        value.kind = DwarfValueKind::SignedConstant;
        value.value = uint32_t(readWholeSleb128(reader, cursor));
        break;
    case DW_FORM_flag_present:
        value.value = 1;
        break;
    case DW_FORM_block1:
        block(reader.readU8(cursor));
        break;
    case DW_FORM_block2:
        block(reader.readU16(cursor));
        break;
    case DW_FORM_block4:
        block(reader.readU32(cursor));
        break;
    case DW_FORM_block:
    case DW_FORM_exprloc:
        block(readWholeUleb128(reader, cursor));
        break;
    case DW_FORM_data8:
        block(8);
        break;
    case DW_FORM_string: {
        const size_t start = cursor.offset();
        const std::string_view text = reader.readCString(cursor);
        value.kind = DwarfValueKind::String;
        if (cursor.ok()) {
            value.value = uint32_t(text.size() + 1);
            value.data = reader.data() + start;
        }
        break;
    }
    case DW_FORM_strp: {
        const uint32_t offset = reader.readU32(cursor);
        value.kind = DwarfValueKind::String;
        uint32_t length = 0;
        const char* text = cursor.ok() && unit && unit->file ? unit->file->stringAt(offset, &length) : nullptr;
        if (text) {
            value.value = length;
            value.data = text;
        }
        break;
    }
    case DW_FORM_ref_addr:
    case DW_FORM_sec_offset:
        reference(reader.readU32(cursor), false);
        break;
    case DW_FORM_ref1:
        reference(reader.readU8(cursor), true);
        break;
    case DW_FORM_ref2:
        reference(reader.readU16(cursor), true);
        break;
    case DW_FORM_ref4:
        reference(reader.readU32(cursor), true);
        break;
    case DW_FORM_ref_udata:
        reference(readWholeUleb128(reader, cursor), true);
        break;
    case DW_FORM_ref8:
    case DW_FORM_ref_sig8:
        // Held as their raw bytes; nothing resolves them.
        block(8);
        value.kind = DwarfValueKind::Reference;
        break;
    default:
        // The size of the value is unknown: the cursor stays and is marked
        // failed, so the unit stops reading entries here.
        if (cursor.ok()) {
            if (unit && unit->file)
                unit->file->reportError("%d unhandled DW_FORM", int(form));
            cursor.fail(dwarfUnhandledFormError);
        }
        break;
    }
    if (!cursor.ok()) {
        value.value = 0;
        value.data = nullptr;
    }
    return value;
}

DwarfDebuggingInformationEntry* resolveReference(const DwarfAttributeValue& value, DwarfFile* file)
{
    if (value.kind != DwarfValueKind::Reference)
        return nullptr;
    if (value.form == DW_FORM_ref_addr)
        return file ? file->entryAtInfoOffset(value.value) : nullptr;
    DwarfCompilationUnit* unit = value.referenceUnit();
    return unit ? unit->entryAtOffset(value.value) : nullptr;
}

bool lessByOffset(const DwarfDebuggingInformationEntry* a, const DwarfDebuggingInformationEntry* b)
{
    return a->offset < b->offset;
}

bool lessByLowPc(const DwarfDebuggingInformationEntry* a, const DwarfDebuggingInformationEntry* b)
{
    return a->lowPc() < b->lowPc();
}

bool lessByStaticAddress(const DwarfDebuggingInformationEntry* a, const DwarfDebuggingInformationEntry* b)
{
    return a->staticAddress() < b->staticAddress();
}

bool lessByName(DwarfDebuggingInformationEntry* a, DwarfDebuggingInformationEntry* b)
{
    return a->name() < b->name();
}
