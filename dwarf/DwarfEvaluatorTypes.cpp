#include "DwarfExpressionEvaluator.h"

#include "EvaluatorHelpers.h"

#include "DwarfConstants.h"
#include "DwarfEntry.h"
#include "MemoryBlock.h"

#include <cmath>
#include <limits>
#include <unordered_set>

using namespace evaluatorhelpers;

namespace {

// Nesting of typedefs, arrays and qualifiers that typeSize follows.
constexpr int maxTypeSizeDepth = 100;

bool attributeOf(const DwarfDebuggingInformationEntry* entry, uint32_t attribute, DwarfAttributeValue& value)
{
    return entry && entry->findAttribute(attribute, value, false);
}

bool isNumberAttribute(const DwarfAttributeValue& value)
{
    return value.kind == DwarfValueKind::Constant || value.kind == DwarfValueKind::SignedConstant;
}

// A constant attribute as 64 bits: a signed form sign-extended.
quint64 constantBits(const DwarfAttributeValue& value)
{
    if (value.kind == DwarfValueKind::SignedConstant)
        return quint64(qint64(qint32(value.value)));
    return value.value;
}

quint64 lowBytes(quint64 value, quint32 size)
{
    return size >= 8 ? value : value & ((quint64(1) << (8 * size)) - 1);
}

qint64 signExtended(quint64 value, quint32 size)
{
    if (size == 0 || size >= 8)
        return qint64(value);
    const int shift = int(64 - 8 * size);
    return qint64(value << shift) >> shift;
}

bool isStructure(int32_t tag)
{
    return tag == int32_t(DW_TAG_structure_type) || tag == int32_t(DW_TAG_class_type);
}

// An array whose first dimension has neither bound nor count.
bool isUnboundedArray(const DwarfDebuggingInformationEntry* type)
{
    if (!type || type->tag != int32_t(DW_TAG_array_type))
        return false;
    const DwarfDebuggingInformationEntry* first = type->firstChild;
    return first && first->tag == int32_t(DW_TAG_subrange_type) && !hasAttribute(first, DW_AT_upper_bound) &&
           !hasAttribute(first, DW_AT_count);
}

} // namespace

quint32 DwarfExpressionEvaluator::typeSize(DwarfDebuggingInformationEntry* type, int depth)
{
    const int next = depth + 1;
    if (next > maxTypeSizeDepth)
        return quint32(addressSize);
    onDemand = false;
    if (!type)
        return quint32(addressSize);
    DwarfAttributeValue value;
    if (attributeOf(type, DW_AT_byte_size, value)) {
        if (isStructure(type->tag)) {
            // A flexible array member makes the object's size unknown.
            const DwarfDebuggingInformationEntry* last = nullptr;
            for (const DwarfDebuggingInformationEntry* child = type->firstChild; child; child = child->nextSibling)
                if (child->tag == int32_t(DW_TAG_member))
                    last = child;
            if (last && isUnboundedArray(targetType(last)))
                onDemand = true;
        }
        return value.value;
    }
    switch (type->tag) {
    case DW_TAG_typedef:
    case DW_TAG_const_type:
    case DW_TAG_volatile_type: {
        if (!attributeOf(type, DW_AT_type, value))
            return quint32(addressSize);
        return typeSize(resolveTypeReference(value, 0), next);
    }
    case DW_TAG_array_type: {
        if (!attributeOf(type, DW_AT_type, value))
            return quint32(addressSize);
        quint32 size = typeSize(resolveTypeReference(value, 0), next);
        bool unbounded = false;
        for (const DwarfDebuggingInformationEntry* child = type->firstChild; child; child = child->nextSibling) {
            if (child->tag != int32_t(DW_TAG_subrange_type))
                continue;
            // A bound computed at run time counts as none.
            DwarfAttributeValue bound;
            if (attributeOf(child, DW_AT_upper_bound, bound) && isNumberAttribute(bound))
                size *= bound.value + 1;
            else if (attributeOf(child, DW_AT_count, bound) && isNumberAttribute(bound))
                size *= bound.value;
            else
                unbounded = true;
        }
        if (unbounded)
            onDemand = true;
        return size;
    }
    default:
        return quint32(addressSize);
    }
}

ExpressionValue DwarfExpressionEvaluator::readBaseValue(DwarfDebuggingInformationEntry* type)
{
    DwarfAttributeValue sizeValue;
    DwarfAttributeValue encoding;
    if (!attributeOf(type, DW_AT_byte_size, sizeValue) || !attributeOf(type, DW_AT_encoding, encoding) ||
        memoryBlocks.isEmpty())
        return ExpressionValue();
    const quint32 size = sizeValue.value;
    if (encoding.value == DW_ATE_float)
        return ExpressionValue(int(size), readFloat(qint32(size)));
    const quint64 bits = memoryBlocks.last()->readUnsigned(qint32(size));
    switch (encoding.value) {
    case DW_ATE_address:
    case DW_ATE_unsigned:
    case DW_ATE_unsigned_char:
    case DW_ATE_unsigned_fixed:
        return ExpressionValue(bits, int(size));
    case DW_ATE_signed:
    case DW_ATE_signed_char:
    case DW_ATE_signed_fixed:
        return ExpressionValue(signExtended(bits, size), int(size));
    case DW_ATE_boolean:
        return ExpressionValue(bits == 1);
    default:
        return ExpressionValue();
    }
}

void DwarfExpressionEvaluator::writeBaseValue(DwarfDebuggingInformationEntry* type, const ExpressionValue& value)
{
    DwarfAttributeValue sizeValue;
    DwarfAttributeValue encoding;
    if (!attributeOf(type, DW_AT_byte_size, sizeValue) || !attributeOf(type, DW_AT_encoding, encoding) ||
        memoryBlocks.isEmpty())
        return;
    if (encoding.value == DW_ATE_float)
        writeFloat(qint32(sizeValue.value), value.toDouble());
    else
        memoryBlocks.last()->writeUnsigned(integerBits(value), qint32(sizeValue.value));
}

ExpressionValue DwarfExpressionEvaluator::readEnumValue(DwarfDebuggingInformationEntry* type)
{
    if (memoryBlocks.isEmpty())
        return ExpressionValue();
    MemoryBlockInterface* block = memoryBlocks.last();
    DwarfAttributeValue sizeValue;
    if (!attributeOf(type, DW_AT_byte_size, sizeValue))
        return ExpressionValue(block->readUnsigned(addressSize), addressSize);
    const quint32 size = sizeValue.value;
    const quint64 bits = block->readUnsigned(qint32(size));
    if (size == 1 || size == 2 || size == 4 || size == 8) {
        for (DwarfDebuggingInformationEntry* child = type->firstChild; child; child = child->nextSibling) {
            DwarfAttributeValue constant;
            if (child->tag != int32_t(DW_TAG_enumerator) || !attributeOf(child, DW_AT_const_value, constant))
                continue;
            if (lowBytes(constantBits(constant), size) != lowBytes(bits, size))
                continue;
            const QString name = child->name();
            if (!name.isEmpty())
                return ExpressionValue(name, int(size), qint64(bits));
        }
    }
    return ExpressionValue(bits, int(size));
}

void DwarfExpressionEvaluator::writeEnumValue(DwarfDebuggingInformationEntry* type, const ExpressionValue& value)
{
    if (memoryBlocks.isEmpty())
        return;
    MemoryBlockInterface* block = memoryBlocks.last();
    DwarfAttributeValue sizeValue;
    if (!attributeOf(type, DW_AT_byte_size, sizeValue)) {
        block->writeUnsigned(integerBits(value), addressSize);
        return;
    }
    const qint32 size = qint32(sizeValue.value);
    switch (value.kind()) {
    case ExpressionValue::Boolean:
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned:
    case ExpressionValue::Floating:
        block->writeUnsigned(integerBits(value), size);
        return;
    case ExpressionValue::String: {
        const QString text = value.text();
        for (DwarfDebuggingInformationEntry* child = type->firstChild; child; child = child->nextSibling) {
            DwarfAttributeValue constant;
            if (child->tag == int32_t(DW_TAG_enumerator) && child->name() == text &&
                attributeOf(child, DW_AT_const_value, constant)) {
                block->writeUnsigned(constantBits(constant), size);
                return;
            }
        }
        throw ParserException(QStringLiteral("unknown enumerator"));
    }
    default:
        throw ParserException(QStringLiteral("not an enumeration value"));
    }
}

quint32 DwarfExpressionEvaluator::memberOffset(DwarfDebuggingInformationEntry* member)
{
    DwarfAttributeValue location;
    if (!attributeOf(member, DW_AT_data_member_location, location))
        return 0;
    switch (location.kind) {
    case DwarfValueKind::Constant:
    case DwarfValueKind::SignedConstant:
        return location.value;
    case DwarfValueKind::Block: {
        bool isRegister = false;
        bool isValue = false;
        return quint32(evaluateLocationExpression(member, location.bytes(), location.value, true, isRegister, isValue));
    }
    default:
        return 0;
    }
}

void DwarfExpressionEvaluator::seekMember(quint32 address, DwarfDebuggingInformationEntry* member)
{
    if (memoryBlocks.isEmpty())
        return;
    MemoryBlockInterface* block = memoryBlocks.last();
    block->seek(address);
    if (hasAttribute(member, DW_AT_data_member_location))
        block->skip(memberOffset(member));
}

namespace {

// The vtable pointer of the class or of its first base that has one; each
// class is searched once, so shared or cyclic bases end.
quint32 searchVtablePointer(DwarfExpressionEvaluator* evaluator, quint32 address, DwarfDebuggingInformationEntry* type,
                            int depth, std::unordered_set<const DwarfDebuggingInformationEntry*>& searched)
{
    if (!type || depth > DwarfExpressionEvaluator::maxSearchDepth || !searched.insert(type).second)
        return 0;
    MemoryBlockInterface* block = evaluator->memoryBlocks.last();
    for (DwarfDebuggingInformationEntry* child = type->firstChild; child; child = child->nextSibling) {
        if (child->tag == int32_t(DW_TAG_member) && hasAttribute(child, DW_AT_artificial)) {
            block->seek(address);
            if (hasAttribute(child, DW_AT_data_member_location))
                block->skip(evaluator->memberOffset(child));
            return quint32(block->readUnsigned(evaluator->addressSize));
        }
        if (child->tag == int32_t(DW_TAG_inheritance)) {
            DwarfDebuggingInformationEntry* base = evaluator->targetType(child);
            if (!base)
                continue;
            if (const quint32 pointer = searchVtablePointer(evaluator, address, base, depth + 1, searched))
                return pointer;
        }
    }
    return 0;
}

} // namespace

quint32 DwarfExpressionEvaluator::readVtablePointer(quint32 address, DwarfDebuggingInformationEntry* type)
{
    if (memoryBlocks.isEmpty())
        return 0;
    std::unordered_set<const DwarfDebuggingInformationEntry*> searched;
    return searchVtablePointer(this, address, type, 0, searched);
}
