#include "DwarfExpressionEvaluator.h"

#include "DwarfConstants.h"
#include "DwarfFile.h"
#include "EvaluatorHelpers.h"
#include "base/ByteReader.h"
#include "dwarf/expression/ParserException.h"
#include "objfile/ElfFile.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Work bounds of the searches that may branch at every level (origin and
// specification, anonymous members and bases) over a damaged file.
constexpr int maxClassSearchSteps = 1000;
constexpr int maxMemberSearchSteps = 10000;

// The entry's low and high pc (high as an address); false without either.
bool pcRange(const DwarfDebuggingInformationEntry* entry, uint64_t& low, uint64_t& high)
{
    DwarfAttributeValue lowValue;
    DwarfAttributeValue highValue;
    if (!entry->findAttribute(DW_AT_low_pc, lowValue, false) || !entry->findAttribute(DW_AT_high_pc, highValue, false))
        return false;
    low = lowValue.value;
    high = highValue.form == DW_FORM_addr ? uint64_t(highValue.value) : low + highValue.value;
    return true;
}

// True when the block lies inside [low, high] and holds the pc (without the
// load bias), by its own pcs or else by a pair of its .debug_ranges list;
// both ends inclusive.
bool blockHolds(const DwarfFile* file, const DwarfDebuggingInformationEntry* block, uint32_t pc, uint64_t low,
                uint64_t high)
{
    uint64_t blockLow = 0;
    uint64_t blockHigh = 0;
    if (pcRange(block, blockLow, blockHigh))
        return low <= blockLow && blockLow <= pc && pc <= blockHigh && blockHigh <= high;
    DwarfAttributeValue ranges;
    if (!file || !block->findAttribute(DW_AT_ranges, ranges, false))
        return false;
    const DwarfSectionView section = file->rangesSection();
    if (!section.contains(ranges.value))
        return false;
    const uint32_t base = block->unit ? block->unit->baseAddress() : 0;
    bool holds = false;
    walkRangeList(section, file->bigEndian() != 0, ranges.value, base, [&](uint32_t begin, uint32_t end) {
        holds = low <= begin && begin <= pc && pc <= end && end <= high;
        return holds;
    });
    return holds;
}

// The entry's extent for the blocks inside it: its low and high pc, or else
// the lowest and highest address of its .debug_ranges list.
bool pcBounds(const DwarfFile* file, const DwarfDebuggingInformationEntry* entry, uint64_t& low, uint64_t& high)
{
    if (pcRange(entry, low, high))
        return true;
    DwarfAttributeValue ranges;
    if (!file || !entry->findAttribute(DW_AT_ranges, ranges, false) || !file->rangesSection().contains(ranges.value))
        return false;
    low = ~uint64_t(0);
    high = 0;
    const uint32_t base = entry->unit ? entry->unit->baseAddress() : 0;
    walkRangeList(file->rangesSection(), file->bigEndian() != 0, ranges.value, base, [&](uint32_t begin, uint32_t end) {
        if (begin < end) {
            low = std::min<uint64_t>(low, begin);
            high = std::max<uint64_t>(high, end);
        }
        return false;
    });
    return low <= high;
}

bool isClassTag(int32_t tag)
{
    return tag == int32_t(DW_TAG_class_type) || tag == int32_t(DW_TAG_structure_type);
}

// A static data member declared in a class: a variable, or (as DWARF 4
// compilers write it) a member that is only declared.
bool isStaticMember(const DwarfDebuggingInformationEntry* entry)
{
    DwarfAttributeValue value;
    return entry->tag == int32_t(DW_TAG_variable) ||
           (entry->tag == int32_t(DW_TAG_member) && entry->ownAttribute(DW_AT_declaration, value));
}

// A variable, parameter or function of that name defined (not only declared)
// among the entry's children.
DwarfDebuggingInformationEntry* definedChild(const DwarfDebuggingInformationEntry* scope, const QString& name)
{
    for (DwarfDebuggingInformationEntry* child = scope->firstChild; child; child = child->nextSibling) {
        if (child->tag != int32_t(DW_TAG_formal_parameter) && child->tag != int32_t(DW_TAG_subprogram) &&
            child->tag != int32_t(DW_TAG_variable))
            continue;
        DwarfAttributeValue declaration;
        if (!child->ownAttribute(DW_AT_declaration, declaration) && child->name() == name)
            return child;
    }
    return nullptr;
}

// The names of the namespaces and classes around the entry, outermost first,
// and the entry's own.
QStringList qualifiedParts(DwarfDebuggingInformationEntry* entry)
{
    QStringList parts(entry->name());
    int steps = 0;
    for (DwarfDebuggingInformationEntry* scope = entry->parent;
         scope && ++steps <= DwarfExpressionEvaluator::maxSearchDepth; scope = scope->parent) {
        if (scope->tag != int32_t(DW_TAG_namespace) && !isClassTag(scope->tag) &&
            scope->tag != int32_t(DW_TAG_union_type))
            break;
        parts.prepend(scope->name());
    }
    return parts;
}

DwarfDebuggingInformationEntry* searchClass(DwarfFile* file, DwarfDebuggingInformationEntry* function, int depth,
                                            int& steps)
{
    if (depth > DwarfExpressionEvaluator::maxSearchDepth || ++steps > maxClassSearchSteps)
        return nullptr;
    if (!function->parent)
        return function;
    if (isClassTag(function->parent->tag)) {
        DwarfDebuggingInformationEntry* found = function->parent;
        DwarfAttributeValue declaration;
        if (found->findAttribute(DW_AT_declaration, declaration, false))
            found = file ? file->findType(found->name(), 0) : nullptr;
        return found;
    }
    for (const uint32_t link : {uint32_t(DW_AT_abstract_origin), uint32_t(DW_AT_specification)}) {
        DwarfAttributeValue value;
        if (!function->ownAttribute(link, value))
            continue;
        DwarfDebuggingInformationEntry* target = resolveReference(value, file);
        if (!target)
            continue;
        if (DwarfDebuggingInformationEntry* found = searchClass(file, target, depth + 1, steps))
            return found;
    }
    return nullptr;
}

DwarfDebuggingInformationEntry* searchMemberEntry(const DwarfExpressionEvaluator& evaluator,
                                                  DwarfDebuggingInformationEntry* structure, const QString& name,
                                                  bool includeBases, int depth, int& steps)
{
    if (!structure || depth > DwarfExpressionEvaluator::maxSearchDepth || ++steps > maxMemberSearchSteps)
        return nullptr;
    for (DwarfDebuggingInformationEntry* child = structure->firstChild; child; child = child->nextSibling) {
        if (child->tag == int32_t(DW_TAG_member) || child->tag == int32_t(DW_TAG_variable)) {
            if (child->name().isEmpty()) {
                if (DwarfDebuggingInformationEntry* found =
                        searchMemberEntry(evaluator, evaluator.targetType(child), name, true, depth + 1, steps))
                    return found;
            } else if (child->nameMatches(name)) {
                return child;
            }
        } else if (child->tag == int32_t(DW_TAG_inheritance)) {
            DwarfDebuggingInformationEntry* base = evaluator.targetType(child);
            if (base && base->name() == name)
                return base;
        }
    }
    if (!includeBases)
        return nullptr;
    for (DwarfDebuggingInformationEntry* child = structure->firstChild; child; child = child->nextSibling) {
        if (child->tag != int32_t(DW_TAG_inheritance))
            continue;
        DwarfDebuggingInformationEntry* base = evaluator.targetType(child);
        if (!base || base == structure)
            continue;
        if (DwarfDebuggingInformationEntry* found = searchMemberEntry(evaluator, base, name, true, depth + 1, steps))
            return found;
    }
    return nullptr;
}

[[noreturn]] void symbolNotFound(const QString& name)
{
    throw ParserException(name + QLatin1String(" symbol not found"));
}

} // namespace

bool DwarfScope::find(uint32_t pc)
{
    function = file ? file->functionAt(pc) : nullptr;
    block = function;
    if (!function)
        return false;
    narrow(pc - file->loadBias(), function);
    return true;
}

void DwarfScope::narrow(uint32_t pc, DwarfDebuggingInformationEntry* entry)
{
    // Depth first in child order, as a recursion would go, without using the
    // stack for deeply nested blocks.
    std::vector<DwarfDebuggingInformationEntry*> pending;
    DwarfDebuggingInformationEntry* child = entry ? entry->firstChild : nullptr;
    uint64_t low = 0;
    uint64_t high = 0;
    bool bounded = block && pcBounds(file, block, low, high);
    for (;;) {
        if (!child) {
            if (pending.empty())
                return;
            child = pending.back()->nextSibling;
            pending.pop_back();
            continue;
        }
        if (child->tag != int32_t(DW_TAG_lexical_block)) {
            child = child->nextSibling;
            continue;
        }
        if (bounded && blockHolds(file, child, pc, low, high)) {
            block = child;
            bounded = pcBounds(file, block, low, high);
        }
        pending.push_back(child);
        child = child->firstChild;
    }
}

QString DwarfScope::functionName() const
{
    return function ? function->name() : QString();
}

QString DwarfScope::unitName() const
{
    DwarfDebuggingInformationEntry* root = function && function->unit ? function->unit->root() : nullptr;
    return root ? root->name() : QString();
}

MarkerType* DwarfExpressionEvaluator::lookupScopedSymbol(const QStringList& parts)
{
    const QString joined = parts.join(QLatin1String("::"));
    if (!dwarfFile || parts.isEmpty())
        symbolNotFound(joined);
    if (DwarfDebuggingInformationEntry* entry = dwarfFile->findQualifiedName(parts))
        return makeVarInfo(entry);

    DwarfDebuggingInformationEntry* current = nullptr;
    int index = 0;
    if (hasContext()) {
        DwarfScope scope(dwarfFile);
        if (scope.find(contextPc()))
            current = classOfFunction(scope.function);
        if (current && current->name() == parts.first())
            index = 1;
    }
    if (!current) {
        current = dwarfFile->findType(parts.first(), 0);
        if (!current)
            symbolNotFound(joined);
        index = 1;
    }
    for (; index < parts.size(); ++index) {
        current = findMember(current, parts[index], false, 0);
        if (!current)
            symbolNotFound(joined);
    }
    return makeVarInfo(current);
}

MarkerType* DwarfExpressionEvaluator::lookupSymbol(const QString& name)
{
    if (!dwarfFile)
        symbolNotFound(name);

    DwarfDebuggingInformationEntry* found = nullptr;
    int32_t line = 0;
    const Path source = contextSource(line);
    if (!source.isEmpty()) {
        for (DwarfCompilationUnit* unit : dwarfFile->units()) {
            if (unit->hasFile(source) && (found = unit->findDeclaredEntry(name, source, line)))
                break;
        }
    }

    DwarfScope scope(dwarfFile);
    if (!found && hasContext() && scope.find(contextPc())) {
        for (DwarfDebuggingInformationEntry* level = scope.block; level && !found; level = level->parent) {
            found = definedChild(level, name);
            if (level == scope.function)
                break;
        }
        if (!found) {
            if (DwarfDebuggingInformationEntry* owner = classOfFunction(scope.function)) {
                if (DwarfDebuggingInformationEntry* member = findMember(owner, name, true, 0)) {
                    if (isStaticMember(member)) {
                        QStringList parts = qualifiedParts(owner);
                        parts.append(name);
                        found = dwarfFile->findQualifiedName(parts);
                    } else if (member->tag == int32_t(DW_TAG_member)) {
                        return makeVarInfo(member);
                    }
                }
            }
        }
        for (DwarfDebuggingInformationEntry* level = scope.function->parent; level && !found; level = level->parent)
            found = definedChild(level, name);
    }
    if (found && !isDiscarded(found))
        return makeVarInfo(found);

    if (DwarfDebuggingInformationEntry* global = dwarfFile->findQualifiedName(QStringList(name))) {
        if (!isDiscarded(global))
            return makeVarInfo(global);
    }

    ElfSymbol* symbol = elfFile ? elfFile->findSymbol(name) : nullptr;
    if (!symbol)
        symbolNotFound(name);
    const quint32 wordSize = quint32(addressSize);
    if (symbol->type() != Elf::STT_OBJECT)
        return newVarInfo(5, symbol->value(), unsignedIntType, qint32(wordSize));
    const quint32 size = symbol->entry->st_size;
    DwarfDebuggingInformationEntry* type = unsignedIntType;
    if (wordSize && size > wordSize)
        type = makeArrayType(unsignedIntType, {size / wordSize - 1});
    return newVarInfo(3, symbol->value(), type, evaluatorhelpers::recordSize(size));
}

MarkerType* DwarfExpressionEvaluator::lookupRegister(const QString& name)
{
    const int number = registerNumber(name);
    if (number < 0)
        throw ParserException(QStringLiteral("unknown register"));
    return newVarInfo(4, quint64(number), unsignedIntType, evaluatorhelpers::recordSize(typeSize(unsignedIntType)));
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::findTypeByName(const QString& name) const
{
    if (!dwarfFile)
        return nullptr;
    if (DwarfDebuggingInformationEntry* found = dwarfFile->findType(name, 0))
        return found;
    for (const char* keyword : {"struct ", "union ", "class ", "enum "}) {
        if (name.startsWith(QLatin1String(keyword)))
            return dwarfFile->findType(name.mid(int(std::strlen(keyword))), 0);
    }
    return nullptr;
}

bool DwarfExpressionEvaluator::isTypeName(const QString& name)
{
    return findTypeByName(name) != nullptr;
}

bool DwarfExpressionEvaluator::isTemplateName(const QString& name)
{
    return dwarfFile && (dwarfFile->isTemplateName(name) || dwarfFile->isNamespaceName(name));
}

VarInfo* DwarfExpressionEvaluator::makeVarInfo(DwarfDebuggingInformationEntry* entry)
{
    const quint32 wordSize = quint32(addressSize);
    DwarfDebuggingInformationEntry* type = targetType(entry);
    if (!type)
        type = unsignedIntType;

    DwarfAttributeValue value;
    if (entry->findAttribute(DW_AT_location, value, false)) {
        const uint8_t* expression = nullptr;
        uint32_t length = 0;
        if (value.kind == DwarfValueKind::Block) {
            expression = value.bytes();
            length = expression ? value.value : 0;
        } else if ((value.kind == DwarfValueKind::Constant || value.kind == DwarfValueKind::Reference) && dwarfFile &&
                   entry->unit) {
            uint32_t unitLow = 0;
            DwarfDebuggingInformationEntry* root = entry->unit->root();
            DwarfAttributeValue low;
            if (root && root->tag == int32_t(DW_TAG_compile_unit) && root->ownAttribute(DW_AT_low_pc, low))
                unitLow = low.value;
            const uint32_t address = programCounter() - dwarfFile->loadBias() - unitLow;
            expression = dwarfFile->locationLists().find(value.value, address, length, entry->unit->version);
        }
        if (expression) {
            prepareLocationExpression(3);
            bool isRegister = false;
            bool isValue = false;
            const uint64_t result = evaluateLocationExpression(entry, expression, length, false, isRegister, isValue);
            const quint32 kind = isRegister ? 4 : isValue ? 5 : defaultMemoryKind();
            return newVarInfo(kind, result, type, evaluatorhelpers::recordSize(typeSize(type)));
        }
        return newVarInfo(5, 0, entry, qint32(wordSize));
    }

    if (entry->findAttribute(DW_AT_low_pc, value, false)) {
        const quint32 low = value.value;
        qint32 size = qint32(wordSize);
        DwarfAttributeValue high;
        if (entry->findAttribute(DW_AT_high_pc, high, false))
            size = high.form != DW_FORM_addr ? evaluatorhelpers::recordSize(high.value)
                   : high.value < low        ? 0
                                             : evaluatorhelpers::recordSize(high.value - low);
        DwarfDebuggingInformationEntry* codeType = entry->tag == int32_t(DW_TAG_subprogram) ? entry : type;
        const quint32 bias = dwarfFile ? dwarfFile->loadBias() : 0;
        return newVarInfo(5, quint32(low + bias), codeType, size);
    }

    if (entry->findAttribute(DW_AT_const_value, value, false)) {
        if (value.kind == DwarfValueKind::Constant)
            return newVarInfo(5, value.value, type, qint32(wordSize));
        if (value.kind == DwarfValueKind::SignedConstant)
            return newVarInfo(5, quint64(qint64(int32_t(value.value))), type, qint32(wordSize));
        if (value.kind == DwarfValueKind::Block && value.data && value.value <= uint32_t(INT32_MAX))
            return newVarInfo(5, quint64(reinterpret_cast<quintptr>(value.data)), type, -qint32(value.value));
    }
    return newVarInfo(5, 0, entry, qint32(wordSize));
}

VarInfo* DwarfExpressionEvaluator::thisMember(VarInfo* info)
{
    MarkerType* self = lookupSymbol(QStringLiteral("this"));
    if (!self)
        throw ParserException(QStringLiteral("this symbol not found"));
    auto* member = new VarInfo(*varInfoOf(self));
    varInfos.push_back(member);
    selectMember(member, QString(), info->type);
    return member;
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::classOfFunction(DwarfDebuggingInformationEntry* function)
{
    return function ? classOfFunction(function, 0) : nullptr;
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::classOfFunction(DwarfDebuggingInformationEntry* function,
                                                                          int depth)
{
    int steps = 0;
    return searchClass(dwarfFile, function, depth, steps);
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::findMember(DwarfDebuggingInformationEntry* structure,
                                                                     const QString& name, bool includeBases, int depth)
{
    int steps = 0;
    return searchMemberEntry(*this, structure, name, includeBases, depth, steps);
}

bool DwarfExpressionEvaluator::isDiscarded(DwarfDebuggingInformationEntry* entry)
{
    DwarfAttributeValue value;
    if (entry->findAttribute(DW_AT_location, value, false) && value.kind == DwarfValueKind::Block && value.data &&
        value.value == 5 && value.bytes()[0] == DW_OP_addr) {
        const ByteReader reader(value.bytes(), value.value, entry->bigEndian != 0);
        ByteCursor cursor(1);
        if (reader.readU32(cursor) == 0)
            return true;
    }
    return entry->findAttribute(DW_AT_low_pc, value, false) && value.value == 0;
}
