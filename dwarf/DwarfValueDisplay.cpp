#include "DwarfExpressionEvaluator.h"

#include "EvaluatorHelpers.h"

#include "DwarfConstants.h"
#include "DwarfFile.h"
#include "MemoryBlock.h"
#include "VariableListBuilder.h"
#include "objfile/ElfFile.h"

#include <QByteArray>

#include <algorithm>
#include <limits>

using namespace evaluatorhelpers;

namespace {

// Longest text a char array or a char pointer shows.
constexpr quint32 maxTextBytes = 4096;
// What a char pointer shown as text reads.
constexpr quint32 pointerTextBytes = 256;

bool isStructureTag(const DwarfDebuggingInformationEntry* entry)
{
    return hasTag(entry, DW_TAG_class_type) || hasTag(entry, DW_TAG_structure_type) || hasTag(entry, DW_TAG_union_type);
}

// Text of up to maximum bytes at the block's cursor, ending at the first NUL;
// the cursor stays. Bytes that cannot all be read at once, at the end of a
// memory region say, are read one at a time up to the first that fails.
ExpressionValue readText(MemoryBlockInterface* block, quint32 maximum)
{
    const quint32 position = block->position();
    QByteArray bytes(int(maximum), '\0');
    int length = int(maximum);
    try {
        block->readBytes(maximum, reinterpret_cast<unsigned char*>(bytes.data()));
    } catch (const ParserException&) {
        for (length = 0; length < int(maximum); ++length) {
            unsigned char byte = 0;
            block->seek(position + quint32(length));
            try {
                block->readBytes(1, &byte);
            } catch (const ParserException&) {
                if (length == 0) {
                    block->seek(position);
                    throw;
                }
                break;
            }
            bytes[length] = char(byte);
            if (byte == 0)
                break;
        }
    }
    block->seek(position);
    return ExpressionValue::fromChars(bytes.constData(), length, true, false);
}

qint32 clampedSize(quint64 size)
{
    return qint32(std::min<quint64>(size, quint64(std::numeric_limits<qint32>::max())));
}

} // namespace

MemoryBlockInterface* DwarfExpressionEvaluator::currentBlock()
{
    if (memoryBlocks.isEmpty())
        throw ParserException(QStringLiteral("no memory block"));
    return memoryBlocks.last();
}

bool DwarfExpressionEvaluator::countDisplayNode()
{
    if (displayedNodes >= maxDisplayNodes)
        return false;
    ++displayedNodes;
    return true;
}

void DwarfExpressionEvaluator::displayValue(const QString& name, const QString& expression,
                                            DwarfDebuggingInformationEntry* type, VarInfo* info, int depth)
{
    const int below = depth + 1;
    if (below > maxDisplayDepth || !type || !info || !builder)
        return;
    if (depth == 0 && visualiserNesting == 0)
        displayedNodes = 0;
    if (!countDisplayNode())
        return;
    if (displayByVisualiser(name, expression, type, info))
        return;

    switch (uint32_t(type->tag)) {
    case DW_TAG_array_type:
        displayArray(name, expression, type, info, below);
        break;
    case DW_TAG_class_type:
    case DW_TAG_structure_type:
    case DW_TAG_union_type:
        displayStructure(name, expression, type, info, QStringLiteral("."), QString(), below);
        break;
    case DW_TAG_enumeration_type:
        addEnumValue(name, expression, type, info);
        break;
    case DW_TAG_pointer_type:
    case DW_TAG_reference_type: {
        DwarfDebuggingInformationEntry* target = targetType(type);
        displayPointer(name, expression, target ? target : voidType, info, below);
        break;
    }
    case DW_TAG_subroutine_type:
    case DW_TAG_subprogram:
        displayFunction(name, expression, type, info);
        break;
    case DW_TAG_typedef:
        if (pendingTypeName.isEmpty() && !type->name().isEmpty())
            pendingTypeName = type->name();
        [[fallthrough]];
    case DW_TAG_const_type:
    case DW_TAG_volatile_type:
        // One level deeper, so that qualifiers leading back to themselves end.
        if (DwarfDebuggingInformationEntry* target = targetType(type))
            displayValue(name, expression, target, info, below);
        break;
    case DW_TAG_base_type:
        displayBaseValue(name, expression, type, info);
        break;
    default:
        break;
    }
}

void DwarfExpressionEvaluator::displayFunction(const QString& name, const QString& expression,
                                               DwarfDebuggingInformationEntry* type, VarInfo* info)
{
    const quint32 position = currentBlock()->position();
    const quint32 address = quint32(info->address + position);
    QStringList names;
    quint32 number = address;
    std::vector<ElfSymbol*> symbols;
    if (elfFile && elfFile->symbolsAt(address, symbols)) {
        for (const ElfSymbol* symbol : symbols) {
            if (symbol->type() != 2 || symbol->name.isEmpty())
                continue;
            if (names.isEmpty())
                number = symbol->value();
            names << symbol->name;
        }
    }
    info->kind = 3;
    builder->addValue(name, expression, ExpressionValue(names.join(QLatin1Char(';')), addressSize, number),
                      typeDisplayName(type), locationText(info, int(position)));
}

void DwarfExpressionEvaluator::displayBaseValue(const QString& name, const QString& expression,
                                                DwarfDebuggingInformationEntry* type, VarInfo* info)
{
    DwarfAttributeValue byteSize;
    DwarfAttributeValue encoding;
    if (!type->findAttribute(DW_AT_byte_size, byteSize, false) || !type->findAttribute(DW_AT_encoding, encoding, false))
        return;
    MemoryBlockInterface* block = currentBlock();
    const QString typeText = typeDisplayName(type);
    const QString location = locationText(info, int(block->position()));
    if (encoding.value != DW_ATE_complex_float) {
        builder->addValue(name, expression, readBaseValue(type), typeText, location);
        return;
    }
    const qint32 partSize = qint32(byteSize.value / 2);
    DwarfDebuggingInformationEntry* partType = partSize == 8 ? doubleType : floatType;
    const QString partTypeText = typeDisplayName(partType);
    OpenNode node(builder, OpenNode::Structure);
    node.open(builder->beginStructure(name, expression,
                                      ExpressionValue(QStringLiteral("<complex>"), clampedSize(byteSize.value)),
                                      typeText, location, byteSize.value));
    const QString real = QStringLiteral("creal(") + expression + QLatin1Char(')');
    builder->addValue(real, real, ExpressionValue(partSize, readFloat(partSize)), partTypeText, location);
    const QString imaginary = QStringLiteral("cimag(") + expression + QLatin1Char(')');
    builder->addValue(imaginary, imaginary, ExpressionValue(partSize, readFloat(partSize)), partTypeText, location);
}

void DwarfExpressionEvaluator::displayPointer(const QString& name, const QString& expression,
                                              DwarfDebuggingInformationEntry* target, VarInfo* info, int depth)
{
    MemoryBlockInterface* block = currentBlock();
    const quint32 position = block->position();
    const QString location = locationText(info, int(position));
    const quint32 pointer = quint32(block->readUnsigned(addressSize));
    // A typedef of the pointer names the pointer, not what it points to.
    const QString typedefName = pendingTypeName;
    pendingTypeName = QString();
    const QString typeText = typeDisplayName(target);
    const QString pointerText = typedefName.isEmpty() ? typeText + QLatin1Char('*') : typedefName;
    int count = 0;
    const int mode = builder->charArrayDisplayMode(expression, typeText, pointer, count);
    const ExpressionValue pointerValue(quint64(pointer), addressSize);

    switch (mode) {
    case 0:
        builder->addValue(name, expression, pointerValue, pointerText, location);
        break;
    case 1: {
        const quint32 size = typeSize(target);
        VarInfo record(this, 3, pointer, target, 0, clampedSize(size), 0, 0, DebugExpressionParser::bigEndian == 0,
                       quint32(addressSize));
        ScopedMemoryBlock pushed(this, &record, true);
        if (isStructureTag(target)) {
            displayStructure(name, expression, target, &record, QStringLiteral("->"), location, depth);
            break;
        }
        OpenNode node(builder, OpenNode::Structure);
        node.open(builder->beginStructure(name, expression, pointerValue, pointerText, location, size));
        displayValue(QStringLiteral("*"), QStringLiteral("(*") + expression + QLatin1Char(')'), target, &record, depth);
        break;
    }
    case 2: {
        const quint32 size = typeSize(target);
        const quint32 elements = quint32(std::max(count, 0));
        const quint64 total = quint64(size) * elements;
        VarInfo record(this, 3, pointer, target, 0, clampedSize(total), 0, 0, DebugExpressionParser::bigEndian == 0,
                       quint32(addressSize));
        ScopedMemoryBlock pushed(this, &record, false);
        OpenNode node(builder, OpenNode::Array);
        node.open(builder->beginArray(
            name, expression, pointerValue, typeText + QLatin1Char('[') + QString::number(elements) + QLatin1Char(']'),
            location, quint32(std::min<quint64>(total, std::numeric_limits<quint32>::max()))));
        for (quint32 i = 0; i < elements && displayedNodes < maxDisplayNodes; ++i) {
            currentBlock()->seek(quint32(quint64(i) * size));
            const QString index = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            displayValue(index, expression + index, target, &record, depth);
        }
        break;
    }
    case 3: {
        VarInfo record(this, 3, pointer, target, 0, qint32(pointerTextBytes), 0, 0,
                       DebugExpressionParser::bigEndian == 0, quint32(addressSize));
        ExpressionValue text;
        try {
            // Read on demand, so that a text at the end of a region shows.
            ScopedMemoryBlock pushed(this, &record, true);
            text = readText(currentBlock(), pointerTextBytes);
        } catch (const ParserException& e) {
            text = ExpressionValue(e.message(), e.message().size());
        }
        builder->addValue(name, expression, text, QStringLiteral("char *"), location);
        break;
    }
    default:
        break;
    }
}

void DwarfExpressionEvaluator::displayStructure(const QString& name, const QString& expression,
                                                DwarfDebuggingInformationEntry* type, VarInfo* info,
                                                const QString& separator, const QString& location, int depth)
{
    const quint32 size = typeSize(type);
    const quint32 position = currentBlock()->position();
    const QString nodeLocation = location.isEmpty() ? locationText(info, int(position)) : location;
    const QString typeText = typeDisplayName(type);

    {
        OpenNode node(builder, OpenNode::Structure);
        if (structureAsInteger) {
            if (!name.isEmpty()) {
                DwarfDebuggingInformationEntry* raw = size == 1   ? unsignedCharType
                                                      : size == 2 ? unsignedShortType
                                                      : size == 4 ? unsignedLongType
                                                      : size == 8 ? unsignedLongLongType
                                                                  : unsignedIntType;
                const ExpressionValue value = readTyped(raw);
                node.open(builder->beginStructure(name, expression, value, typeText, nodeLocation, size));
            }
        } else if (!name.isEmpty()) {
            const ExpressionValue value =
                separator == QLatin1String("->")
                    ? ExpressionValue(quint64(quint32(info->address + info->offset)), addressSize)
                    : structurePlaceholder(type->tag, size);
            node.open(builder->beginStructure(name, expression, value, typeText, nodeLocation, size));
        }

        currentBlock()->seek(position);
        for (DwarfDebuggingInformationEntry* child = type->firstChild; child && displayedNodes < maxDisplayNodes;
             child = child->nextSibling) {
            switch (uint32_t(child->tag)) {
            case DW_TAG_member:
                displayMember(expression, type, child, info, separator, position, depth);
                break;
            case DW_TAG_inheritance: {
                seekMember(position, child);
                DwarfDebuggingInformationEntry* base = targetType(child);
                // A base is a level of its own, so that classes deriving from
                // each other end.
                if (base && base != type && depth < maxDisplayDepth && countDisplayNode())
                    displayStructure(base->name(), expression + separator + base->name(), base, info,
                                     QStringLiteral("::"), QString(), depth + 1);
                break;
            }
            case DW_TAG_subprogram:
                if (builder->displayOption(expression))
                    displayMemberFunction(expression, child, separator, position, depth);
                break;
            default:
                break;
            }
        }
    }
    MemoryBlockInterface* block = currentBlock();
    block->seek(position);
    block->skip(size);
}

void DwarfExpressionEvaluator::displayMember(const QString& expression, DwarfDebuggingInformationEntry* structure,
                                             DwarfDebuggingInformationEntry* member, VarInfo* info,
                                             const QString& separator, quint32 position, int depth)
{
    DwarfDebuggingInformationEntry* memberType = targetType(member);
    QString memberName = member->name();
    if (hasAttribute(member, DW_AT_external)) {
        if (memberType != structure)
            addStaticMember(memberName, member, depth);
        return;
    }
    seekMember(position, member);
    memberName.replace(QLatin1Char('.'), QLatin1Char('$'));
    DwarfAttributeValue bitSize;
    DwarfAttributeValue bitOffset;
    if (member->findAttribute(DW_AT_bit_size, bitSize, false) &&
        member->findAttribute(DW_AT_bit_offset, bitOffset, false)) {
        DwarfAttributeValue byteSize;
        quint32 storage =
            member->findAttribute(DW_AT_byte_size, byteSize, false) ? byteSize.value : typeSize(memberType);
        if (storage == 0)
            storage = quint32(addressSize);
        MemoryBlockInterface* block = currentBlock();
        const quint64 value =
            block->readBitField(0, clampedSize(storage), qint32(bitOffset.value), qint32(bitSize.value));
        VarInfo record(*info);
        record.offset = info->offset + block->position();
        record.size = clampedSize(storage);
        record.bitOffset = qint32(bitOffset.value);
        record.bitSize = bitSize.value;
        if (!countDisplayNode())
            return;
        builder->addValue(memberName, expression + separator + memberName, ExpressionValue(value, clampedSize(storage)),
                          typeDisplayName(memberType), locationText(&record, 0));
        return;
    }
    if (memberName.isEmpty()) {
        displayValue(QString(), expression, memberType, info, depth);
        return;
    }
    if (hideMember(memberName))
        return;
    displayValue(memberName, expression + separator + memberName, memberType, info, depth);
}

void DwarfExpressionEvaluator::displayMemberFunction(const QString& expression,
                                                     DwarfDebuggingInformationEntry* function, const QString& separator,
                                                     quint32 position, int depth)
{
    const QString functionName = function->name();
    DwarfAttributeValue element;
    if (!hasAttribute(function, DW_AT_virtuality) ||
        !function->findAttribute(DW_AT_vtable_elem_location, element, false)) {
        addStaticMember(functionName, function, depth);
        return;
    }
    if (element.kind != DwarfValueKind::Block)
        return;
    bool isRegister = false;
    bool isValue = false;
    const quint64 index =
        evaluateLocationExpression(function, element.bytes(), element.value, false, isRegister, isValue);
    DwarfAttributeValue containing;
    if (!function->findAttribute(DW_AT_containing_type, containing, false))
        return;
    const quint32 table = readVtablePointer(position, resolveTypeReference(containing, 0));
    if (table == 0)
        return;
    const quint32 slot = quint32(table + quint64(addressSize) * index);
    quint32 address = 0;
    {
        VarInfo entry(this, 3, slot, unsignedIntType, 0, addressSize, 0, 0, DebugExpressionParser::bigEndian == 0,
                      quint32(addressSize));
        ScopedMemoryBlock pushed(this, &entry, false);
        address = quint32(currentBlock()->readUnsigned(addressSize));
    }
    DwarfDebuggingInformationEntry* functionType = dwarfFile ? dwarfFile->functionAt(address) : nullptr;
    if (!functionType)
        functionType = unsignedIntType;
    VarInfo record(this, DebugMarkerType::Constant, address, functionType, 0, addressSize, 0, 0,
                   DebugExpressionParser::bigEndian == 0, quint32(addressSize));
    ScopedMemoryBlock pushed(this, &record, false);
    displayValue(functionName, expression + separator + functionName, functionType, &record, depth);
}

void DwarfExpressionEvaluator::displayArray(const QString& name, const QString& expression,
                                            DwarfDebuggingInformationEntry* type, VarInfo* info, int depth)
{
    DwarfDebuggingInformationEntry* element = targetType(type);
    if (!element)
        return;
    MemoryBlockInterface* block = currentBlock();
    const quint32 position = block->position();
    // A typedef of the array names the array, not its elements.
    const QString typedefName = pendingTypeName;
    pendingTypeName = QString();
    QString declarator = typeDisplayName(element);
    std::vector<quint32> dimensions;
    const quint32 count = arrayDimensions(type->firstChild, declarator, dimensions);
    const QString typeText = typedefName.isEmpty() ? declarator : typedefName;
    int shown = int(std::min<quint32>(count, quint32(std::numeric_limits<int>::max())));
    const int mode = builder->limitArrayElements(expression, declarator, shown);
    const quint32 elements = quint32(std::max(shown, 0));
    const quint32 elementSize = typeSize(element);
    const quint32 total =
        quint32(std::min<quint64>(quint64(elementSize) * elements, std::numeric_limits<quint32>::max()));
    const QString location = locationText(info, int(position));

    switch (mode) {
    case 0:
        builder->addValue(name, expression, arraySummary(elementSize, total), typeText, location);
        break;
    case 2: {
        OpenNode node(builder, OpenNode::Array);
        node.open(builder->beginArray(name, expression, arraySummary(elementSize, total), typeText, location, total));
        {
            for (quint32 i = 0; i < elements && displayedNodes < maxDisplayNodes; ++i) {
                QString index;
                if (dimensions.size() <= 1) {
                    index = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
                } else {
                    quint32 rest = i;
                    for (auto dimension = dimensions.rbegin(); dimension != dimensions.rend(); ++dimension) {
                        index.prepend(QLatin1Char('[') + QString::number(rest % *dimension) + QLatin1Char(']'));
                        rest /= *dimension;
                    }
                }
                block->seek(quint32(position + quint64(i) * elementSize));
                displayValue(index, expression + index, element, info, depth);
            }
        }
        break;
    }
    case 3: {
        block->seek(position);
        builder->addValue(name, expression, readText(block, std::min(total ? total : pointerTextBytes, maxTextBytes)),
                          QStringLiteral("char *"), location);
        break;
    }
    default:
        break;
    }
    block->seek(position);
    block->skip(total);
}

quint32 DwarfExpressionEvaluator::arrayDimensions(DwarfDebuggingInformationEntry* firstChild, QString& typeText,
                                                  std::vector<quint32>& dimensions)
{
    quint64 count = 1;
    for (DwarfDebuggingInformationEntry* child = firstChild; child; child = child->nextSibling) {
        if (!hasTag(child, DW_TAG_subrange_type))
            continue;
        DwarfAttributeValue bound;
        quint32 length = 0;
        if (child->findAttribute(DW_AT_upper_bound, bound, false))
            length = bound.value + 1;
        else if (child->findAttribute(DW_AT_count, bound, false))
            length = bound.value;
        if (length == 0) {
            typeText += QStringLiteral("[]");
            dimensions.clear();
            return 0;
        }
        typeText += QLatin1Char('[') + QString::number(length) + QLatin1Char(']');
        dimensions.push_back(length);
        count = std::min<quint64>(count * length, std::numeric_limits<quint32>::max());
    }
    return quint32(count);
}

ExpressionValue DwarfExpressionEvaluator::arraySummary(quint32 elementSize, quint32 byteCount)
{
    if (!memoryBlocks.isEmpty() && elementSize == 1)
        return readText(memoryBlocks.last(), std::min(byteCount ? byteCount : pointerTextBytes, maxTextBytes));
    return ExpressionValue(QStringLiteral("<array>"), clampedSize(byteCount));
}

ExpressionValue DwarfExpressionEvaluator::structurePlaceholder(int32_t tag, quint32 size)
{
    const QString text = tag == int32_t(DW_TAG_union_type)   ? QStringLiteral("<union>")
                         : tag == int32_t(DW_TAG_class_type) ? QStringLiteral("<class>")
                                                             : QStringLiteral("<struct>");
    return ExpressionValue(text, clampedSize(size));
}
