#include "DwarfCompilationUnit.h"

#include "DwarfConstants.h"
#include "DwarfFile.h"

#include "objfile/ElfFile.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

// No real abbreviation has this many attributes; a table that claims more is
// damaged and ends there.
constexpr size_t maxAttributesPerAbbreviation = 256;
const char* const tooManyAttributes = "too many attributes";

// One unit's references can make another unit build its tree while it builds
// its own; deeper than this, a reference resolves to nothing.
constexpr int maxNestedBuilds = 16;

// The values a unit's entries may hold: two per byte of the unit and some.
// Real units hold fewer values than bytes; forms of no bytes
// (DW_FORM_flag_present, implicit constants) could otherwise make a small
// damaged unit hold huge entries.
uint64_t valueBudget(uint32_t unitSize)
{
    return 2 * uint64_t(unitSize) + 16;
}

bool isTypeTag(int32_t tag)
{
    switch (tag) {
    case DW_TAG_class_type:
    case DW_TAG_structure_type:
    case DW_TAG_typedef:
    case DW_TAG_union_type:
    case DW_TAG_base_type:
        return true;
    default:
        return false;
    }
}

bool isNamedTag(int32_t tag)
{
    return isTypeTag(tag) || tag == int32_t(DW_TAG_subprogram) || tag == int32_t(DW_TAG_variable);
}

// Sorts entries by a key computed once per entry; the keys, in the entries'
// new order, go to keys when given.
template <typename Key, typename KeyType = std::invoke_result_t<Key, DwarfDebuggingInformationEntry*>>
void sortByKey(std::vector<DwarfDebuggingInformationEntry*>& entries, Key key, std::vector<KeyType>* keys = nullptr)
{
    using Keyed = std::pair<KeyType, DwarfDebuggingInformationEntry*>;
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (DwarfDebuggingInformationEntry* entry : entries)
        keyed.emplace_back(key(entry), entry);
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
    if (keys)
        keys->clear();
    for (size_t i = 0; i < keyed.size(); ++i) {
        entries[i] = keyed[i].second;
        if (keys)
            keys->push_back(keyed[i].first);
    }
}

std::vector<DwarfDebuggingInformationEntry*>::const_iterator
lowerBoundByName(const std::vector<DwarfDebuggingInformationEntry*>& entries, const QString& name)
{
    return std::lower_bound(
        entries.begin(), entries.end(), name,
        [](DwarfDebuggingInformationEntry* entry, const QString& text) { return entry->name() < text; });
}

} // namespace

void DwarfAbbreviation::dump(FILE* file) const
{
    std::fprintf(file, "0x%x %s %s\n", unsigned(code), dwarfTagName(uint32_t(tag)),
                 hasChildren ? "DW_CHILDREN_yes" : "DW_CHILDREN_no");
    for (const auto& specification : attributes)
        std::fprintf(file, "  %s %s\n", dwarfAttributeName(specification.first), dwarfFormName(specification.second));
}

bool lessByCode(const DwarfAbbreviation& a, const DwarfAbbreviation& b)
{
    return a.code < b.code;
}

DwarfCompilationUnit::DwarfCompilationUnit(uint32_t isBigEndian, DwarfFile* owner, uint32_t infoOffset)
    : offset(infoOffset), file(owner), bigEndian(isBigEndian)
{
    const DwarfSectionView info = owner ? owner->infoSection() : DwarfSectionView();
    if (!info.contains(infoOffset))
        return;
    ByteCursor lengthCursor(infoOffset);
    const uint32_t length = info.reader(isBigEndian != 0).readU32(lengthCursor);
    const uint64_t end = std::min<uint64_t>(uint64_t(infoOffset) + 4 + length, info.size);
    reader = ByteReader(info.data + infoOffset, size_t(end - infoOffset), isBigEndian != 0);

    ByteCursor header(4);
    version = reader.readU16(header);
    uint32_t abbrevOffset = 0;
    if (version > 4) {
        unitType = reader.readU8(header);
        addressSize = reader.readU8(header);
        abbrevOffset = reader.readU32(header);
    } else {
        abbrevOffset = reader.readU32(header);
        addressSize = reader.readU8(header);
    }
    if (!header.ok())
        return;
    m_hasHeader = true;
    cursor = header.offset();
    if (!isReadable())
        return;
    readAbbreviations(abbrevOffset);
    readRoot();
}

DwarfCompilationUnit::DwarfCompilationUnit(uint32_t isBigEndian) : bigEndian(isBigEndian) {}

DwarfCompilationUnit::~DwarfCompilationUnit()
{
    for (DwarfDebuggingInformationEntry* entry : m_entries)
        delete entry;
    delete m_root;
}

void DwarfCompilationUnit::readAbbreviations(uint32_t abbrevOffset)
{
    auto& tables = file->m_abbreviationTables;
    const auto known = tables.find(abbrevOffset);
    if (known != tables.end()) {
        m_abbreviations = known->second;
        return;
    }
    auto table = std::make_shared<std::vector<DwarfAbbreviation>>();
    const DwarfSectionView section = file->abbrevSection();
    if (!section.contains(abbrevOffset)) {
        file->reportError("unit at 0x%x: abbreviation offset 0x%x lies outside .debug_abbrev\n", offset, abbrevOffset);
    } else {
        // Units may share tables or name overlapping ones: the bytes read
        // for all tables together are bounded.
        const uint64_t limit = std::min<uint64_t>(section.size, abbrevOffset + file->m_abbreviationBytesLeft);
        const ByteReader abbrev(section.data, size_t(limit), bigEndian != 0);
        ByteCursor at(abbrevOffset);
        for (;;) {
            const uint32_t code = readWholeUleb128(abbrev, at);
            if (!at.ok() || code == 0)
                break;
            DwarfAbbreviation abbreviation;
            abbreviation.code = int32_t(code);
            abbreviation.tag = int32_t(readWholeUleb128(abbrev, at));
            abbreviation.hasChildren = abbrev.readU8(at) != 0;
            for (;;) {
                const uint32_t attribute = readWholeUleb128(abbrev, at);
                const uint32_t form = readWholeUleb128(abbrev, at);
                if (!at.ok() || attribute == 0 || form == 0)
                    break;
                if (form == DW_FORM_implicit_const)
                    abbreviation.implicitConstants.emplace_back(attribute, readWholeSleb128(abbrev, at));
                else
                    abbreviation.attributes.emplace_back(attribute, form);
                if (abbreviation.attributes.size() + abbreviation.implicitConstants.size() >
                    maxAttributesPerAbbreviation)
                    at.fail(tooManyAttributes);
            }
            if (!at.ok())
                break;
            table->push_back(std::move(abbreviation));
        }
        file->m_abbreviationBytesLeft -= std::min<uint64_t>(file->m_abbreviationBytesLeft, at.offset() - abbrevOffset);
        if (!at.ok()) {
            const char* reason = at.errorMessage() == tooManyAttributes ? "has an entry of too many attributes"
                                 : limit < section.size                 ? "reads past the limit of all tables"
                                                                        : "runs past the end of .debug_abbrev";
            file->reportError("unit at 0x%x: abbreviation table at 0x%x %s\n", offset, abbrevOffset, reason);
        }
        std::sort(table->begin(), table->end(), lessByCode);
    }
    m_abbreviations = table;
    tables.emplace(abbrevOffset, std::move(table));
}

void DwarfCompilationUnit::readRoot()
{
    ByteCursor at(cursor);
    const uint32_t code = readWholeUleb128(reader, at);
    const DwarfAbbreviation* rootAbbreviation = at.ok() ? abbreviation(int32_t(code)) : nullptr;
    if (!rootAbbreviation || rootAbbreviation->tag != int32_t(DW_TAG_compile_unit))
        return;
    auto* entry = new DwarfDebuggingInformationEntry(bigEndian, this, *rootAbbreviation, reader, at, uint32_t(cursor));
    if (entry->attributes.size() > valueBudget(size()) || entry->name().isEmpty())
        delete entry;
    else
        m_root = entry;
}

const DwarfAbbreviation* DwarfCompilationUnit::abbreviation(int32_t code) const
{
    if (!m_abbreviations)
        return nullptr;
    DwarfAbbreviation key;
    key.code = code;
    const auto found = std::lower_bound(m_abbreviations->begin(), m_abbreviations->end(), key, lessByCode);
    return found != m_abbreviations->end() && found->code == code ? &*found : nullptr;
}

uint32_t DwarfCompilationUnit::baseAddress() const
{
    DwarfAttributeValue low;
    return m_root && m_root->ownAttribute(DW_AT_low_pc, low) ? low.value : 0;
}

DwarfDebuggingInformationEntry* DwarfCompilationUnit::entries()
{
    if (m_built || !file || !isReadable())
        return m_tree;
    if (file->m_buildDepth >= maxNestedBuilds) {
        file->reportError("unit at 0x%x: references nest too deep across units\n", offset);
        return nullptr;
    }
    m_built = true;
    ++file->m_buildDepth;
    buildTree();
    nameDeferredEntries();
    --file->m_buildDepth;
    return m_tree;
}

// Reads the sibling chains iteratively, so that nesting depth costs no stack:
// each open chain is one element of chains.
void DwarfCompilationUnit::buildTree()
{
    struct Chain {
        DwarfDebuggingInformationEntry* parent;
        DwarfDebuggingInformationEntry* first;
        DwarfDebuggingInformationEntry* last;
    };
    std::vector<Chain> chains{{nullptr, nullptr, nullptr}};
    const auto endChain = [&](DwarfDebuggingInformationEntry* result) {
        const Chain done = chains.back();
        chains.pop_back();
        if (done.parent)
            done.parent->firstChild = result;
        else
            m_tree = result;
    };

    m_entries.reserve(size());
    uint64_t valuesLeft = valueBudget(size());
    ByteCursor at(cursor);
    bool stopped = false;
    while (!chains.empty()) {
        if (stopped || reader.atEnd(at)) {
            endChain(chains.back().first);
            continue;
        }
        const uint32_t entryOffset = uint32_t(at.offset());
        const uint32_t code = readWholeUleb128(reader, at);
        if (!at.ok()) {
            file->reportError("unit at 0x%x: the abbreviation code at 0x%x runs past the unit's end\n", offset,
                              entryOffset);
            stopped = true;
            continue;
        }
        if (code == 0) {
            endChain(chains.back().first);
            continue;
        }
        const DwarfAbbreviation* entryAbbreviation = abbreviation(int32_t(code));
        if (!entryAbbreviation) {
            file->reportError("Could find abbreviation 0x%x offset 0x%x\n", code, entryOffset);
            endChain(nullptr);
            continue;
        }

        DwarfDebuggingInformationEntry* entry;
        if (entryAbbreviation->tag == int32_t(DW_TAG_variable)) {
            entry = new DwarfDebuggingInformationVariable(bigEndian, this, *entryAbbreviation, reader, at, entryOffset);
            m_variables.push_back(entry);
        } else if (entryAbbreviation->tag == int32_t(DW_TAG_subprogram)) {
            entry =
                new DwarfDebuggingInformationSubprogram(bigEndian, this, *entryAbbreviation, reader, at, entryOffset);
            m_subprograms.push_back(entry);
        } else {
            entry = new DwarfDebuggingInformationEntry(bigEndian, this, *entryAbbreviation, reader, at, entryOffset);
        }
        m_entries.push_back(entry);

        DwarfAttributeValue value;
        if (isNamedTag(entry->tag) && !entry->ownAttribute(DW_AT_declaration, value)) {
            if (entry->ownAttribute(DW_AT_name, value))
                m_named.push_back(entry);
            else
                m_deferred.push_back(entry);
        }
        if (entry->tag == int32_t(DW_TAG_namespace))
            m_namespaces.push_back(entry);

        Chain& chain = chains.back();
        entry->parent = chain.parent;
        if (chain.last)
            chain.last->nextSibling = entry;
        else
            chain.first = entry;
        chain.last = entry;

        if (!at.ok()) {
            // An undecoded form or a value past the unit's end: what follows
            // cannot be found, so the tree ends with this entry.
            if (at.errorMessage() != dwarfUnhandledFormError)
                file->reportError("unit at 0x%x: the entry at 0x%x runs past the unit's end\n", offset, entryOffset);
            stopped = true;
        } else if (entry->attributes.size() > valuesLeft) {
            file->reportError("unit at 0x%x: the entries hold more values than the unit can\n", offset);
            stopped = true;
        } else {
            valuesLeft -= entry->attributes.size();
            if (entryAbbreviation->hasChildren)
                chains.push_back({entry, nullptr, nullptr});
        }
    }

    // The entry list is in offset order already: entries are read in order.
    sortByKey(
        m_subprograms, [](const DwarfDebuggingInformationEntry* entry) { return entry->lowPc(); }, &m_lowPcs);
    m_highPcs.clear();
    m_highPcs.reserve(m_subprograms.size());
    for (const DwarfDebuggingInformationEntry* subprogram : m_subprograms) {
        DwarfAttributeValue high;
        m_highPcs.push_back(subprogram->findAttribute(DW_AT_high_pc, high, false) ? subprogram->highPc() : 0);
    }
    sortByKey(
        m_variables, [](const DwarfDebuggingInformationEntry* entry) { return entry->staticAddress(); },
        &m_staticAddresses);
}

void DwarfCompilationUnit::nameDeferredEntries()
{
    for (DwarfDebuggingInformationEntry* entry : m_deferred) {
        DwarfAttributeValue value;
        if (entry->findAttribute(DW_AT_MIPS_linkage_name, value, false) ||
            entry->findAttribute(DW_AT_linkage_name, value, false)) {
            const char* text = textOf(value);
            const QString demangled = text ? demangleName(text, false) : QString();
            if (!demangled.isEmpty()) {
                m_demangledNames.push_back(demangled);
                entry->cachedName = demangled;
                m_named.push_back(entry);
            }
        } else if (DwarfDebuggingInformationEntry* specification = entry->getSpecification()) {
            const QString name = specification->name();
            if (!name.isEmpty()) {
                entry->cachedName = name;
                m_named.push_back(entry);
            }
        }
    }
    m_deferred.clear();
    m_deferred.shrink_to_fit();
    sortByKey(m_named, [](DwarfDebuggingInformationEntry* entry) { return entry->name(); });
    sortByKey(m_namespaces, [](DwarfDebuggingInformationEntry* entry) { return entry->name(); });
}

DwarfDebuggingInformationEntry* DwarfCompilationUnit::entryAtOffset(uint32_t entryOffset)
{
    entries();
    const auto found = std::lower_bound(
        m_entries.begin(), m_entries.end(), entryOffset,
        [](const DwarfDebuggingInformationEntry* entry, uint32_t value) { return entry->offset < value; });
    return found != m_entries.end() && (*found)->offset == entryOffset ? *found : nullptr;
}

uint32_t DwarfCompilationUnit::appendEntry(DwarfDebuggingInformationEntry* entry)
{
    const uint32_t index = uint32_t(m_entries.size());
    entry->offset = index;
    m_entries.push_back(entry);
    return index;
}

DwarfDebuggingInformationEntry* DwarfCompilationUnit::subprogramAt(uint32_t address)
{
    entries();
    // The one candidate: the first function starting at the address, else
    // the last one starting before it.
    size_t index = size_t(std::lower_bound(m_lowPcs.begin(), m_lowPcs.end(), address) - m_lowPcs.begin());
    if (index == m_lowPcs.size() || m_lowPcs[index] != address) {
        if (index == 0)
            return nullptr;
        --index;
    }
    // As containsAddress: without a high address (0 here) nothing is inside.
    return m_lowPcs[index] <= address && address < m_highPcs[index] ? m_subprograms[index] : nullptr;
}

DwarfDebuggingInformationEntry* DwarfCompilationUnit::variableAt(uint32_t address)
{
    entries();
    const auto found = std::lower_bound(m_staticAddresses.begin(), m_staticAddresses.end(), address);
    return found != m_staticAddresses.end() && *found == address
               ? m_variables[size_t(found - m_staticAddresses.begin())]
               : nullptr;
}

DwarfDebuggingInformationEntry* DwarfCompilationUnit::findDeclaredEntry(const QString& name, const Path& path,
                                                                        int32_t line)
{
    entries();
    for (auto it = lowerBoundByName(m_named, name); it != m_named.end() && (*it)->name() == name; ++it) {
        DwarfAttributeValue declaredLine;
        DwarfAttributeValue declaredFile;
        if ((*it)->findAttribute(DW_AT_decl_line, declaredLine, false) && declaredLine.value == uint32_t(line) &&
            (*it)->findAttribute(DW_AT_decl_file, declaredFile, false) && fileName(declaredFile.value) == path)
            return *it;
    }
    return nullptr;
}

DwarfDebuggingInformationEntry* DwarfCompilationUnit::findExternalDefinition(const QString& name)
{
    entries();
    for (auto it = lowerBoundByName(m_named, name); it != m_named.end() && (*it)->name() == name; ++it) {
        DwarfDebuggingInformationEntry* entry = *it;
        DwarfAttributeValue value;
        const bool defined =
            (entry->tag == int32_t(DW_TAG_variable) && entry->findAttribute(DW_AT_location, value, false)) ||
            (entry->tag == int32_t(DW_TAG_subprogram) && entry->findAttribute(DW_AT_low_pc, value, false));
        if (defined && entry->findAttribute(DW_AT_external, value, false) && value.value != 0)
            return entry;
    }
    return nullptr;
}

DwarfDebuggingInformationEntry* DwarfCompilationUnit::findType(const QString& name)
{
    entries();
    for (auto it = lowerBoundByName(m_named, name); it != m_named.end() && (*it)->name() == name; ++it) {
        if (isTypeTag((*it)->tag))
            return *it;
    }
    return nullptr;
}

bool DwarfCompilationUnit::hasTemplateType(const QString& name)
{
    entries();
    const QString prefix = name + QLatin1Char('<');
    // The instances sort together from the prefix on, whatever names the
    // bare name or names between it and the prefix stand for.
    for (auto it = lowerBoundByName(m_named, prefix); it != m_named.end() && (*it)->name().startsWith(prefix); ++it) {
        if (isTypeTag((*it)->tag))
            return true;
    }
    return false;
}

bool DwarfCompilationUnit::hasNamespace(const QString& name)
{
    entries();
    const auto found = lowerBoundByName(m_namespaces, name);
    return found != m_namespaces.end() && (*found)->name() == name;
}

const std::vector<DwarfDebuggingInformationEntry*>& DwarfCompilationUnit::namedEntries()
{
    entries();
    return m_named;
}

const std::vector<DwarfDebuggingInformationEntry*>& DwarfCompilationUnit::subprograms()
{
    entries();
    return m_subprograms;
}

const std::vector<DwarfDebuggingInformationEntry*>& DwarfCompilationUnit::variables()
{
    entries();
    return m_variables;
}

void DwarfCompilationUnit::dump(FILE* output)
{
    if (!m_root)
        return;
    if (DwarfDebuggingInformationEntry* first = entries())
        first->dumpSiblings(output, 1);
}

bool lessByUnitOffset(const DwarfCompilationUnit* a, const DwarfCompilationUnit* b)
{
    return a->offset < b->offset;
}
