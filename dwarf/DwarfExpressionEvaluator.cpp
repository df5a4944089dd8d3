/*
 * Gives the evaluator its built-in types, its synthetic entries, its value records and the
 * defaults a debugger's subclass may override. Built-in types and types made up for an expression
 * are built as DWARF entries in syntheticUnit, so they are read the same way as entries from a
 * file. makeEntry appends an empty entry to that unit, and the add functions then attach
 * attributes to it. Value records come from newVarInfo, which lists them in varInfos, and stay
 * valid until releaseVarInfos runs.
 */
#include "DwarfExpressionEvaluator.h"

#include "DwarfConstants.h"
#include "DwarfFile.h"
#include "dwarf/expression/Lexer.h"
#include "objfile/ElfFile.h"

#include <cstring>

// Both base classes hold a byte order of their own, so both are set, and syntheticUnit gets it
// through its constructor.
DwarfExpressionEvaluator::DwarfExpressionEvaluator(uint32_t isBigEndian, qint32 givenAddressSize, Lexer* givenLexer)
    : DebugExpressionParser(givenLexer), syntheticUnit(isBigEndian)
{
    DwarfLocationExpressionEvaluator::bigEndian = isBigEndian;
    DebugExpressionParser::bigEndian = qint32(isBigEndian);
    addressSize = givenAddressSize;
    const uint32_t wordSize = uint32_t(givenAddressSize);
    charType = makeBaseType("char", DW_ATE_signed_char, 1);
    unsignedCharType = makeBaseType("unsigned char", DW_ATE_unsigned_char, 1);
    shortType = makeBaseType("short", DW_ATE_signed, 2);
    unsignedShortType = makeBaseType("unsigned short", DW_ATE_unsigned, 2);
    // int, unsigned int and void follow the target's address size: a givenAddressSize of 2 gives a
    // 2-byte int, while long stays at 4 bytes.
    intType = makeBaseType("int", DW_ATE_signed, wordSize);
    unsignedIntType = makeBaseType("unsigned int", DW_ATE_unsigned, wordSize);
    longType = makeBaseType("long", DW_ATE_signed, 4);
    unsignedLongType = makeBaseType("uint32_t", DW_ATE_unsigned, 4);
    longLongType = makeBaseType("long long", DW_ATE_signed, 8);
    unsignedLongLongType = makeBaseType("unsigned long long", DW_ATE_unsigned, 8);
    voidType = makeBaseType("void", DW_ATE_unsigned, wordSize);
    doubleType = makeBaseType("double", DW_ATE_float, 8);
    floatType = makeBaseType("float", DW_ATE_float, 4);
}

// The body runs before the members are destroyed, so the records go while syntheticUnit, which
// their types may point into, still exists.
DwarfExpressionEvaluator::~DwarfExpressionEvaluator()
{
    releaseVarInfos();
    delete lexer;
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::makeBaseType(const char* name, uint32_t encoding,
                                                                       uint32_t size)
{
    DwarfDebuggingInformationEntry* entry = makeEntry(DW_TAG_base_type);
    addName(entry, QByteArray(name));
    // push_back stores a copy, so the same object serves for both attributes; form and kind stay
    // set, and only attribute and value change.
    DwarfAttributeValue value;
    value.form = DW_FORM_data1;
    value.kind = DwarfValueKind::Constant;
    value.attribute = DW_AT_byte_size;
    value.value = size;
    entry->attributes.push_back(value);
    value.attribute = DW_AT_encoding;
    value.value = encoding;
    entry->attributes.push_back(value);
    return entry;
}

void DwarfExpressionEvaluator::prepareLocationExpression(int) {}

quint32 DwarfExpressionEvaluator::defaultMemoryKind()
{
    return 3;
}

bool DwarfExpressionEvaluator::hideMember(const QString&)
{
    return false;
}

bool DwarfExpressionEvaluator::isValidAddress(quint32)
{
    return true;
}

XMLElement* DwarfExpressionEvaluator::visualiserDocument()
{
    return nullptr;
}

QString DwarfExpressionEvaluator::expandVisualiserText(const QHash<QString, QString>&, const QString& text)
{
    return text;
}

// makeEntry reads the unit's flag and newVarInfo the parser's, so the three must stay equal.
// Entries and records made earlier were constructed with the previous order.
void DwarfExpressionEvaluator::setBigEndian(uint32_t isBigEndian)
{
    DwarfLocationExpressionEvaluator::bigEndian = isBigEndian;
    DebugExpressionParser::bigEndian = qint32(isBigEndian);
    syntheticUnit.bigEndian = isBigEndian;
}

void DwarfExpressionEvaluator::setObjectFile(ElfFile* elf, DwarfFile* dwarf)
{
    elfFile = elf;
    dwarfFile = dwarf;
    // Without an ELF file the byte order stays as it was; the DWARF file is not asked for it.
    if (elf)
        setBigEndian(elf->isBigEndian() ? 1 : 0);
}

// Pointers handed out by newVarInfo dangle after this. Clearing the list keeps a later call, such
// as the destructor's, from deleting the same records twice.
void DwarfExpressionEvaluator::releaseVarInfos()
{
    for (VarInfo* info : varInfos)
        delete info;
    varInfos.clear();
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::makeEntry(int32_t tag)
{
    auto* entry = new DwarfDebuggingInformationEntry(syntheticUnit.bigEndian, &syntheticUnit, tag);
    syntheticUnit.appendEntry(entry);
    return entry;
}

// The entry may belong to a file's unit, so a copy goes into syntheticUnit and the original stays
// with its owner.
DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::appendEntryCopy(const DwarfDebuggingInformationEntry* entry)
{
    auto* copy = new DwarfDebuggingInformationEntry(*entry);
    syntheticUnit.appendEntry(copy);
    return copy;
}

void DwarfExpressionEvaluator::addTypeReference(DwarfDebuggingInformationEntry* entry,
                                                const DwarfDebuggingInformationEntry* type)
{
    DwarfAttributeValue value;
    value.attribute = DW_AT_type;
    value.form = DW_FORM_ref4;
    value.kind = DwarfValueKind::Reference;
    // The offset is that of the copy, and data names the unit it counts in, so the reference does
    // not lead back to the original's unit.
    value.value = appendEntryCopy(type)->offset;
    value.data = &syntheticUnit;
    entry->attributes.push_back(value);
}

void DwarfExpressionEvaluator::addConstant(DwarfDebuggingInformationEntry* entry, uint32_t attribute, uint32_t value)
{
    DwarfAttributeValue constant;
    constant.attribute = attribute;
    constant.form = DW_FORM_data4;
    constant.kind = DwarfValueKind::Constant;
    constant.value = value;
    entry->attributes.push_back(constant);
}

void DwarfExpressionEvaluator::addName(DwarfDebuggingInformationEntry* entry, const QByteArray& name)
{
    // The attribute keeps a bare pointer to the characters, and name may be a temporary, so they
    // get a buffer of their own. Moving the unique_ptr into syntheticTexts leaves the buffer where
    // it is, and so does later growth of the vector. The extra byte takes the terminating zero:
    // "char" has a value of 4 and a buffer of 5.
    std::unique_ptr<char[]> text(new char[size_t(name.size()) + 1]);
    std::memcpy(text.get(), name.constData(), size_t(name.size()) + 1);
    DwarfAttributeValue value;
    value.attribute = DW_AT_name;
    value.form = DW_FORM_string;
    value.kind = DwarfValueKind::String;
    value.value = uint32_t(name.size());
    value.data = text.get();
    entry->attributes.push_back(value);
    syntheticTexts.push_back(std::move(text));
}

// A null target leaves DW_AT_type out, which is how DWARF describes a pointer to void.
DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::makePointerType(const DwarfDebuggingInformationEntry* target)
{
    DwarfDebuggingInformationEntry* pointer = makeEntry(DW_TAG_pointer_type);
    if (target)
        addTypeReference(pointer, target);
    return pointer;
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::makeArrayType(const DwarfDebuggingInformationEntry* element,
                                                                        const std::vector<uint32_t>& upperBounds)
{
    DwarfDebuggingInformationEntry* array = makeEntry(DW_TAG_array_type);
    if (element)
        addTypeReference(array, element);
    DwarfDebuggingInformationEntry* last = nullptr;
    // Subranges are chained in the order given, outermost dimension first. An upper bound is the
    // last index, not the count: int a[2][3] takes the bounds 1 and 2. An empty list gives an
    // array without children.
    for (uint32_t bound : upperBounds) {
        DwarfDebuggingInformationEntry* subrange = makeEntry(DW_TAG_subrange_type);
        addConstant(subrange, DW_AT_upper_bound, bound);
        subrange->parent = array;
        if (last)
            last->nextSibling = subrange;
        else
            array->firstChild = subrange;
        last = subrange;
    }
    return array;
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::resolveTypeReference(const DwarfAttributeValue& value,
                                                                               int depth) const
{
    // With a file loaded, a reference to a mere declaration can lead to the full definition;
    // without one, just the reference itself is followed.
    if (dwarfFile)
        return dwarfFile->resolveTypeReference(value, depth);
    return resolveReference(value, nullptr);
}

DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::targetType(const DwarfDebuggingInformationEntry* entry) const
{
    DwarfAttributeValue value;
    if (!entry || !entry->findAttribute(DW_AT_type, value, false))
        return nullptr;
    return resolveTypeReference(value, 0);
}

QString DwarfExpressionEvaluator::locationText(const VarInfo* info, int bias) const
{
    return info->toString(bias);
}

QString DwarfExpressionEvaluator::typeDisplayName(DwarfDebuggingInformationEntry* type)
{
    // A pending name wins over the type passed in and is cleared, so the next call goes by its
    // type again.
    if (!pendingTypeName.isEmpty()) {
        QString name = pendingTypeName;
        pendingTypeName = QString();
        return name;
    }
    if (dwarfFile)
        return dwarfFile->typeName(type, 0);
    // typeName belongs to DwarfFile, so an empty one serves when no file is loaded.
    DwarfFile names(syntheticUnit.bigEndian);
    return names.typeName(type, 0);
}

VarInfo* DwarfExpressionEvaluator::newVarInfo(quint32 kind, quint64 address, DwarfDebuggingInformationEntry* type,
                                              qint32 size)
{
    // The byte order argument is the reverse of the parser's flag: true stands for little endian.
    auto* info = new VarInfo(this, kind, address, type, 0, size, 0, 0, DebugExpressionParser::bigEndian == 0,
                             quint32(addressSize));
    varInfos.push_back(info);
    return info;
}

VarInfo* DwarfExpressionEvaluator::varInfoOf(MarkerType* marker)
{
    // dynamic_cast gives null for a null marker too, so that ends in the same parser error as a
    // marker of another kind.
    auto* info = dynamic_cast<VarInfo*>(marker);
    if (!info)
        throw ParserException(QStringLiteral("not a debugger value"));
    return info;
}
