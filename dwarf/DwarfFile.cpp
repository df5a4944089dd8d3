/*
 * Loads the debugging sections of an ELF file and answers lookups by address, name and source
 * position over the units of .debug_info. load must come first: it sets the section views, fills
 * the tables and leaves m_units sorted by offset for the binary searches. Address lookups take off
 * the load bias, find the unit through m_aranges and ask it for the entry; name lookups combine
 * the name tables with searches through the units. Function details and qualified names are cached
 * as they are asked for. The views point into the ELF file's bytes, and the entries handed out
 * belong to the units, so neither may be used after its owner is gone.
 */
#include "DwarfFile.h"

#include "DwarfConstants.h"

#include "objfile/ElfFile.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace {

// A qualified name is built by walking up at most this many parents and
// specifications, so that a specification that designates a descendant ends.
constexpr int maxQualifiedNameSteps = 1024;

// The bytes the abbreviation tables of all units may take together: twice
// the section and some. Tables of real files do not overlap, so they take
// the section once; units that name overlapping tables of a damaged file
// would otherwise read the section once per unit.
uint64_t abbreviationByteBudget(uint32_t sectionSize)
{
    // The sum is made in 64 bits, so doubling a large section size cannot wrap. A section of 4096
    // bytes gets 12288.
    return 2 * uint64_t(sectionSize) + 4096;
}

// The view borrows the section's bytes without copying them. A section that is missing or has no
// data gives a default view, which load tests with isPresent.
DwarfSectionView sectionView(const ElfFile& elf, const char* name)
{
    DwarfSectionView view;
    const ElfSection* section = elf.sectionByName(QString::fromLatin1(name));
    if (section && section->data) {
        view.data = section->data;
        view.size = section->header->sh_size;
    }
    return view;
}

bool isDeclaration(const DwarfDebuggingInformationEntry* entry)
{
    DwarfAttributeValue value;
    // The attribute must be there and be non-zero; a DW_AT_declaration of 0 does not make the
    // entry a declaration.
    return entry->ownAttribute(DW_AT_declaration, value) && value.value != 0;
}

} // namespace

DwarfFile::DwarfFile(uint32_t isBigEndian)
    : m_frames(isBigEndian, this, nullptr, 0, -1), m_pubnames(isBigEndian), m_pubtypes(isBigEndian),
      m_aranges(isBigEndian), m_macros(isBigEndian), m_bigEndian(isBigEndian)
{
    m_locationLists.bigEndian = isBigEndian;
}

// Entries found through this file go with its units, so no pointer from a lookup may be kept
// beyond this.
DwarfFile::~DwarfFile()
{
    for (DwarfCompilationUnit* unit : m_units)
        delete unit;
}

// Drops the message. load skips the unit or ends its loop by itself after reporting, so nothing
// depends on what is done here.
void DwarfFile::reportError(const char*, ...) {}

void DwarfFile::trace(const char*, ...) {}

// Sets up the sections first and then walks .debug_info unit by unit. A unit is given just this
// object and its offset, so whatever it reads through the file has to be in place before the loop
// starts.
void DwarfFile::load(const ElfFile& elf, uint32_t loadBias, bool ignoreAranges, bool ignoreFrame)
{
    m_bias = loadBias;
    m_frames.setBias(loadBias);

    m_abbrev = sectionView(elf, ".debug_abbrev");
    m_abbreviationBytesLeft = abbreviationByteBudget(m_abbrev.size);
    m_info = sectionView(elf, ".debug_info");
    const DwarfSectionView loc = sectionView(elf, ".debug_loc");
    if (loc.isPresent())
        m_locationLists.loc = loc;
    const DwarfSectionView loclists = sectionView(elf, ".debug_loclists");
    if (loclists.isPresent())
        m_locationLists.loclists = loclists;
    m_str = sectionView(elf, ".debug_str");
    const DwarfSectionView pubnames = sectionView(elf, ".debug_pubnames");
    const bool pubnamesPresent = pubnames.isPresent();
    if (pubnamesPresent)
        m_pubnames.load(pubnames.data, pubnames.size);
    const DwarfSectionView pubtypes = sectionView(elf, ".debug_pubtypes");
    if (pubtypes.isPresent())
        m_pubtypes.load(pubtypes.data, pubtypes.size);
    const DwarfSectionView aranges = sectionView(elf, ".debug_aranges");
    bool rangesPresent = false;
    if (aranges.isPresent() && !ignoreAranges) {
        m_aranges.load(aranges.data, aranges.size, this);
        // A section that is there but yields no ranges counts as absent, so the table is still
        // sorted at the end of load.
        rangesPresent = !m_aranges.isEmpty();
        for (const auto& range : m_aranges.ranges())
            m_rangedUnits.push_back(range->cuOffset);
        // unique drops equal neighbours only, so the offsets are sorted first: 0x90, 0, 0x90
        // becomes 0, 0x90.
        std::sort(m_rangedUnits.begin(), m_rangedUnits.end());
        m_rangedUnits.erase(std::unique(m_rangedUnits.begin(), m_rangedUnits.end()), m_rangedUnits.end());
    }
    const DwarfSectionView ranges = sectionView(elf, ".debug_ranges");
    if (ranges.isPresent())
        m_ranges = ranges;
    m_line = sectionView(elf, ".debug_line");
    m_addressMap.reserve(m_line.size);
    const DwarfSectionView frame = sectionView(elf, ".debug_frame");
    if (frame.isPresent() && !ignoreFrame)
        m_frames.setFrameSection(elf.linkedByAds(), frame.data, int32_t(frame.size));
    const DwarfSectionView macro = sectionView(elf, ".debug_macro");
    if (macro.isPresent())
        m_macros.section = macro;
    // Has to follow the assignment of m_str, since the macro table gets a copy of that view.
    m_macros.strings = m_str;

    // Without .debug_info there are no units to build, but the frames and name tables read above
    // stay in place.
    if (!m_info.isPresent())
        return;

    const ByteReader info = m_info.reader(m_bigEndian != 0);
    uint32_t offset = 0;
    while (offset < m_info.size) {
        const uint32_t left = m_info.size - offset;
        if (left < 4) {
            reportError("unit at 0x%x: %u bytes at the end of .debug_info are no unit\n", offset, left);
            break;
        }
        ByteCursor at(offset);
        const uint32_t length = info.readU32(at);
        // DWARF reserves lengths from 0xfffffff0 up, and 0xffffffff introduces the 64-bit format.
        // Such a value does not tell where the unit ends, so the loop stops instead of going on at
        // a guessed offset.
        if (length >= 0xfffffff0) {
            reportError("unit at 0x%x: 64-bit DWARF is not read\n", offset);
            break;
        }
        // left is at least 4 here, so the subtraction cannot wrap. Past this test the end lies
        // within the section, and it is at least 4 bytes further on, so the loop always advances.
        // With a size of 100 and an offset of 60, left is 40 and a length of up to 36 is accepted,
        // which ends the unit at 100.
        if (length > left - 4) {
            reportError("unit at 0x%x: its length 0x%x runs past the end of .debug_info\n", offset, length);
            break;
        }
        const uint32_t end = offset + 4 + length;
        auto* unit = new DwarfCompilationUnit(m_bigEndian, this, offset);
        // A unit that cannot be used is skipped without ending the loop, because its length has
        // already told where the next one starts.
        if (!unit->hasHeader()) {
            reportError("unit at 0x%x: the header runs past the unit's end\n", offset);
            delete unit;
        } else if (!unit->isReadable()) {
            // Addresses of another size would misread every value after one.
            if (unit->version >= 2 && unit->version <= 4)
                reportError("unit at 0x%x: address size %d is not read\n", offset, int(unit->addressSize));
            else
                reportError("unit at 0x%x: DWARF version %d is not read\n", offset, int(unit->version));
            delete unit;
        } else {
            // A unit without a root entry is kept too, so code that goes through m_units must test
            // root() before using it.
            m_units.push_back(unit);
            if (unit->root())
                readLineProgram(rangesPresent, unit);
            if (!pubnamesPresent)
                collectExternalNames(unit);
        }
        offset = end;
    }

    // unitAtOffset and entryAtInfoOffset search with lower_bound, which needs ascending offsets.
    std::sort(m_units.begin(), m_units.end(), lessByUnitOffset);
    for (const DwarfAddressRange& range : m_unlistedRanges)
        m_aranges.add(range.cuOffset, range.address, range.length);
    // A table that came from .debug_aranges and got nothing added keeps the order it was loaded
    // in. The list is cleared afterwards so that these ranges are not added a second time.
    if (!rangesPresent || !m_unlistedRanges.empty())
        m_aranges.sort();
    m_unlistedRanges.clear();
    // Names collected from the units were added in unit order, but searchQualifiedName looks them
    // up with lowerBound, so they need sorting once all units are in.
    if (!pubnamesPresent)
        m_pubnames.sort();
}

// Fills m_pubnames from the units when the file has no .debug_pubnames. Subprograms and variables
// count if DW_AT_external is there and non-zero. The entry's offset is stored relative to its
// unit, as entryAtOffset expects it back.
void DwarfFile::collectExternalNames(DwarfCompilationUnit* unit)
{
    const auto add = [&](const std::vector<DwarfDebuggingInformationEntry*>& entries) {
        for (DwarfDebuggingInformationEntry* entry : entries) {
            DwarfAttributeValue external;
            if (entry->findAttribute(DW_AT_external, external, false) && external.value != 0)
                m_pubnames.add(entry->name(), unit->offset, 0, entry->offset);
        }
    };
    add(unit->subprograms());
    add(unit->variables());
}

// Matches the start of a unit exactly. With units at 0 and 0x80, 0x80 gives the second one and
// 0x84 gives null.
DwarfCompilationUnit* DwarfFile::unitAtOffset(uint32_t offset) const
{
    const auto found =
        std::lower_bound(m_units.begin(), m_units.end(), offset,
                         [](const DwarfCompilationUnit* unit, uint32_t value) { return unit->offset < value; });
    return found != m_units.end() && (*found)->offset == offset ? *found : nullptr;
}

DwarfDebuggingInformationEntry* DwarfFile::entryAtInfoOffset(uint32_t offset) const
{
    if (m_units.empty())
        return nullptr;
    // lower_bound gives the first unit that starts at or after the offset, so an offset inside a
    // unit needs one step back. With units at 0 and 0x80, 0x30 first finds 0x80 and steps back to
    // 0; 0x95 finds the end and steps back to 0x80, where the entry is sought at 0x15. At most one
    // of the two steps is taken.
    auto found =
        std::lower_bound(m_units.begin(), m_units.end(), offset,
                         [](const DwarfCompilationUnit* unit, uint32_t value) { return unit->offset < value; });
    if (found == m_units.end())
        --found;
    if ((*found)->offset > offset && found != m_units.begin())
        --found;
    DwarfCompilationUnit* unit = *found;
    // load may have skipped units, which leaves gaps, so the offset must also lie within the size
    // of the unit found. The first test keeps the subtraction from wrapping.
    if (unit->offset > offset || offset - unit->offset >= unit->size())
        return nullptr;
    return unit->entryAtOffset(offset - unit->offset);
}

// Debugging information holds addresses without the load bias, so it is taken off: with a bias of
// 0x1000, 0x1234 is looked up as 0x234. Null comes back when no range covers the address, and also
// when the range names a unit that load skipped.
DwarfDebuggingInformationEntry* DwarfFile::functionAt(uint32_t address) const
{
    const DwarfAddressRange* range = m_aranges.find(address - m_bias);
    DwarfCompilationUnit* unit = range ? unitAtOffset(range->cuOffset) : nullptr;
    return unit ? unit->subprogramAt(address - m_bias) : nullptr;
}

// Goes through m_aranges like functionAt, so a variable is found only if its address lies in a
// listed range.
DwarfDebuggingInformationEntry* DwarfFile::variableAt(uint32_t address) const
{
    const DwarfAddressRange* range = m_aranges.find(address - m_bias);
    DwarfCompilationUnit* unit = range ? unitAtOffset(range->cuOffset) : nullptr;
    return unit ? unit->variableAt(address - m_bias) : nullptr;
}

// Tells the function's names and the source line for an address that includes the load bias. The
// result is that of the line search, not whether a function was found: without one, both names are
// set empty and the whole address map is searched.
bool DwarfFile::functionInfoAt(uint32_t address, QString& name, QString& returnTypeName, Path& file, int32_t& line,
                               uint32_t& first, uint32_t& last) const
{
    DwarfDebuggingInformationEntry* function = functionAt(address);
    if (!function) {
        name = QString::fromLatin1("");
        returnTypeName = QString::fromLatin1("");
        return m_addressMap.lineAt(address, file, line, first, last);
    }
    // A function's answers are worked out once; the debugger asks about the
    // same functions again and again.
    auto [known, added] = m_functionInfos.try_emplace(function);
    // A reference into the cache, so filling it in stores the answer for later calls. Its
    // addresses are kept without the load bias.
    FunctionInfo& info = known->second;
    if (added) {
        DwarfAttributeValue value;
        info.low = function->lowPc();
        info.high = 0;
        // DW_AT_high_pc is an address in the DW_FORM_addr form and otherwise a size counted from
        // the low pc. With a low pc of 0x100, a constant of 0x40 gives 0x140, while an address of
        // 0x140 is taken as it is.
        if (function->findAttribute(DW_AT_high_pc, value, false))
            info.high = value.form == DW_FORM_addr ? value.value : info.low + value.value;
        info.name = function->name();
        if (info.name.isEmpty())
            info.name = QStringLiteral("unknown");
        DwarfDebuggingInformationEntry* type = function->findAttribute(DW_AT_type, value, false)
                                                   ? resolveReference(value, const_cast<DwarfFile*>(this))
                                                   : nullptr;
        info.returnTypeName = type ? type->name() : QString();
        // DWARF gives a function that returns nothing no DW_AT_type, so an empty name reads as
        // void.
        if (info.returnTypeName.isEmpty())
            info.returnTypeName = QStringLiteral("void");
        // A name taken from a demangled linkage name carries its class already.
        if (DwarfDebuggingInformationEntry* structure = function->containingStructure()) {
            // For a function bar in a structure Foo this gives Foo::bar, while a name that already
            // starts with Foo:: stays as it is.
            const QString prefix = structure->name() + QLatin1String("::");
            if (!info.name.startsWith(prefix))
                info.name = prefix + info.name;
        }
    }
    name = info.name;
    returnTypeName = info.returnTypeName;
    // high is one past the function's last byte, but the search takes an inclusive end. With low
    // 0x100, high 0x140 and a bias of 0x1000, it covers 0x1100 to 0x113f.
    return m_addressMap.lineInRange(address, info.low + m_bias, info.high + m_bias - 1, file, line, first, last);
}

DwarfDebuggingInformationEntry* DwarfFile::declarationAt(const QString& name, const Path& file, int32_t line) const
{
    for (DwarfCompilationUnit* unit : m_units) {
        // Several units can include the same header, so a unit that has the file but not the
        // declaration does not end the search.
        if (!unit->hasFile(file))
            continue;
        if (DwarfDebuggingInformationEntry* entry = unit->findDeclaredEntry(name, file, line))
            return entry;
    }
    return nullptr;
}

// A null string means that no unit with this file has macro information. The first unit that has
// both decides: if it does not define the macro, the result is empty but not null, and later units
// are not asked.
QString DwarfFile::macroDefinition(const QString& name, const Path& file) const
{
    const QByteArray macroName = name.toLatin1();
    for (DwarfCompilationUnit* unit : m_units) {
        if (!unit->hasFile(file))
            continue;
        DwarfAttributeValue macros;
        if (!unit->root() || !unit->root()->findAttribute(DW_AT_GNU_macros, macros, false))
            continue;
        const char* definition = m_macros.findDefinition(macros.value, macroName.constData());
        return QString::fromLatin1(definition ? definition : "");
    }
    return QString();
}

// The cache keeps failed searches as null as well, so a name asked for before load would stay
// unknown afterwards.
DwarfDebuggingInformationEntry* DwarfFile::findQualifiedName(const QStringList& parts)
{
    const QString key = parts.join(QLatin1String("::"));
    const auto cached = m_qualifiedNames.find(key);
    if (cached != m_qualifiedNames.end())
        return cached->second;
    DwarfDebuggingInformationEntry* entry = searchQualifiedName(key, parts);
    m_qualifiedNames.emplace(key, entry);
    return entry;
}

// Tries three ways in turn: the units' external definitions by the full name, the public names by
// the full name, and then the public names by the last part, with the qualified name rebuilt from
// the enclosing namespaces.
DwarfDebuggingInformationEntry* DwarfFile::searchQualifiedName(const QString& key, const QStringList& parts) const
{
    for (DwarfCompilationUnit* unit : m_units) {
        if (DwarfDebuggingInformationEntry* entry = unit->findExternalDefinition(key))
            return entry;
    }

    const auto entryOf = [&](const DwarfNameTableEntry& name) -> DwarfDebuggingInformationEntry* {
        DwarfCompilationUnit* unit = unitAtOffset(name.cuOffset);
        return unit ? unit->entryAtOffset(name.dieOffset) : nullptr;
    };
    const auto& names = m_pubnames.entries();
    for (size_t i = m_pubnames.lowerBound(key); i < names.size() && names[i]->name == key; ++i) {
        DwarfDebuggingInformationEntry* entry = entryOf(*names[i]);
        DwarfAttributeValue declaration;
        // A table may list a declaration beside the definition under one name, so an entry
        // carrying DW_AT_declaration is passed over and the next equal name is tried.
        if (entry && !entry->ownAttribute(DW_AT_declaration, declaration))
            return entry;
    }
    // With a single part the last name is the key itself, and the entries of that name have just
    // been tried.
    if (parts.size() == 1)
        return nullptr;

    const QString& last = parts.last();
    for (size_t i = m_pubnames.lowerBound(last); i < names.size() && names[i]->name == last; ++i) {
        DwarfDebuggingInformationEntry* entry = entryOf(*names[i]);
        if (!entry)
            continue;
        QString qualified = last;
        DwarfDebuggingInformationEntry* current = entry;
        int steps = 0;
        // Climbs to the unit's root and puts each namespace met in front. A definition may stand
        // outside the namespace that declares it, so DW_AT_specification is followed to the
        // declaration before each step up. For a::f, a definition at the top of the unit leads to
        // the declaration inside a, whose parent gives "a::f". Classes on the way add nothing to
        // the name.
        while (current && ++steps <= maxQualifiedNameSteps) {
            DwarfAttributeValue specification;
            if (current->ownAttribute(DW_AT_specification, specification)) {
                if (DwarfDebuggingInformationEntry* target =
                        resolveReference(specification, const_cast<DwarfFile*>(this)))
                    current = target;
            }
            current = current->parent;
            if (current && current->tag == int32_t(DW_TAG_namespace))
                qualified = current->name() + QLatin1String("::") + qualified;
        }
        // current is null only when the climb reached the top. If the step limit ended it, the
        // name may be incomplete and the entry is not taken.
        if (!current && qualified == key)
            return entry;
    }
    return nullptr;
}

// Finds a full type by name, first through .debug_pubtypes and then unit by unit. Typedefs and
// qualifiers are stripped, so for a typedef T of a structure S the result is S. A mere declaration
// does not count, since resolveTypeReference calls this to replace one. depth is passed on because
// these methods call one another.
DwarfDebuggingInformationEntry* DwarfFile::findType(const QString& name, int depth) const
{
    const auto& types = m_pubtypes.entries();
    const size_t first = m_pubtypes.lowerBound(name);
    if (first < types.size() && types[first]->name == name) {
        DwarfCompilationUnit* unit = unitAtOffset(types[first]->cuOffset);
        DwarfDebuggingInformationEntry* entry = unit ? unit->entryAtOffset(types[first]->dieOffset) : nullptr;
        DwarfDebuggingInformationEntry* type = entry ? stripTypeQualifiers(entry, depth) : nullptr;
        if (type && !isDeclaration(type))
            return type;
    }
    for (DwarfCompilationUnit* unit : m_units) {
        const auto& named = unit->namedEntries();
        // The binary search needs namedEntries in ascending order of name. Entries of other kinds,
        // such as variables, may share the name, so the loop goes on through the equal ones until
        // it meets a type.
        auto it = std::lower_bound(
            named.begin(), named.end(), name,
            [](DwarfDebuggingInformationEntry* entry, const QString& text) { return entry->name() < text; });
        for (; it != named.end() && (*it)->name() == name; ++it) {
            const int32_t tag = (*it)->tag;
            if (tag != int32_t(DW_TAG_class_type) && tag != int32_t(DW_TAG_structure_type) &&
                tag != int32_t(DW_TAG_typedef) && tag != int32_t(DW_TAG_union_type) && tag != int32_t(DW_TAG_base_type))
                continue;
            DwarfDebuggingInformationEntry* type = stripTypeQualifiers(*it, depth);
            if (type && !isDeclaration(type))
                return type;
            // The first type of that name decides for this unit: if it comes to nothing more than
            // a declaration, the search moves on to the next unit.
            break;
        }
    }
    return nullptr;
}

DwarfDebuggingInformationEntry* DwarfFile::stripTypeQualifiers(DwarfDebuggingInformationEntry* entry, int depth) const
{
    if (!entry)
        return nullptr;
    // Called with a depth of 0, this strips up to three layers and returns the fourth as it is.
    // The limit also ends the recursion through resolveTypeReference and findType for types that
    // refer to themselves. A qualifier without DW_AT_type is returned itself, and a reference that
    // leads nowhere gives null.
    const int next = depth + 1;
    if (next > 3)
        return entry;
    const int32_t tag = entry->tag;
    DwarfAttributeValue type;
    if ((tag == int32_t(DW_TAG_typedef) || tag == int32_t(DW_TAG_const_type) || tag == int32_t(DW_TAG_volatile_type)) &&
        entry->findAttribute(DW_AT_type, type, false))
        return stripTypeQualifiers(resolveTypeReference(type, next), next);
    return entry;
}

DwarfDebuggingInformationEntry* DwarfFile::resolveTypeReference(const DwarfAttributeValue& value, int depth) const
{
    DwarfDebuggingInformationEntry* entry = resolveReference(value, const_cast<DwarfFile*>(this));
    // A type may be just declared in one unit and defined in another, so a definition is sought by
    // name. If there is none, the declaration is still returned and the caller at least has its
    // name.
    if (!entry || !isDeclaration(entry))
        return entry;
    DwarfDebuggingInformationEntry* definition = findType(entry->name(), depth);
    return definition ? definition : entry;
}

bool DwarfFile::isTemplateName(const QString& name) const
{
    return std::any_of(m_units.begin(), m_units.end(),
                       [&](DwarfCompilationUnit* unit) { return unit->hasTemplateType(name); });
}

bool DwarfFile::isNamespaceName(const QString& name) const
{
    return std::any_of(m_units.begin(), m_units.end(),
                       [&](DwarfCompilationUnit* unit) { return unit->hasNamespace(name); });
}

QStringList DwarfFile::sourceFiles() const
{
    QStringList files;
    // The set answers whether a name is listed already, while the list keeps the order in which
    // the units first name their files.
    QSet<QString> listed;
    for (const DwarfCompilationUnit* unit : m_units) {
        for (const QString& name : unit->fileNames()) {
            if (!listed.contains(name)) {
                listed.insert(name);
                files.append(name);
            }
        }
    }
    return files;
}

QStringList DwarfFile::publicNames() const
{
    QStringList names;
    for (const auto& entry : m_pubnames.entries())
        names.append(entry->name);
    return names;
}

void DwarfFile::dump(FILE* file)
{
    std::fputs("Line\n----\n", file);
    m_addressMap.dump(file);
    std::fputs("Frame\n-----\n", file);
    m_frames.dump(file);
    std::fputs("Debugging Information\n---------------------\n", file);
    for (DwarfCompilationUnit* unit : m_units)
        unit->dump(file);
    // The byte array from toLatin1 is a temporary that lasts until fprintf returns, so the pointer
    // into it is good for the call.
    const auto dumpNames = [&](const DwarfNameTable& table) {
        for (const auto& entry : table.entries())
            std::fprintf(file, "%s cuoffset 0x%x cusize %d offset %d\n", entry->name.toLatin1().constData(),
                         entry->cuOffset, int(entry->cuSize), int(entry->dieOffset));
    };
    std::fputs("\nPubnames\n--------\n", file);
    dumpNames(m_pubnames);
    std::fputs("\nPubtypes\n--------\n", file);
    dumpNames(m_pubtypes);
    std::fputs("\nAranges\n-------\n", file);
    for (const auto& range : m_aranges.ranges())
        std::fprintf(file, "cuoffset 0x%x address 0x%x length %d\n", range->cuOffset, range->address,
                     int(range->length));
    std::fputs("\nMacros\n-------\n", file);
    m_macros.dump(file);
}

// Returns a pointer into .debug_str itself, not a copy. The search for the terminating zero stops
// at the section's end: at offset 7 of 10 bytes it looks at 3, and a text without a zero there
// gives null. length leaves out the zero and is not written on failure.
const char* DwarfFile::stringAt(uint32_t offset, uint32_t* length) const
{
    if (!m_str.contains(offset))
        return nullptr;
    const char* text = reinterpret_cast<const char*>(m_str.data) + offset;
    const void* end = std::memchr(text, 0, m_str.size - offset);
    if (!end)
        return nullptr;
    if (length)
        *length = uint32_t(static_cast<const char*>(end) - text);
    return text;
}
