/*
 * Implements the operators of debugger expressions on program variables: casts, indexing, member
 * access, address-of, sizeof, assignment and pointer arithmetic. An operand arrives as a marker,
 * operandOf turns it into a VarInfo record holding a type entry and a location, and the operator
 * moves or retypes that record and returns it as the new value. Many operators change the record
 * in place, so the order of reading a pointer and overwriting its location matters. Memory is
 * touched only through a memory block, which readTyped and writeTyped take from the end of
 * memoryBlocks. Impossible requests throw ParserException, while some unsupported ones give an
 * empty value.
 */
#include "DwarfExpressionEvaluator.h"

#include "EvaluatorHelpers.h"

#include "DwarfConstants.h"
#include "DwarfEntry.h"
#include "DwarfFile.h"
#include "MemoryBlock.h"
#include "dwarf/expression/BitCast.h"
#include "dwarf/expression/DebugTypes.h"
#include "dwarf/expression/ExpressionTree.h"

#include <cmath>
#include <limits>
#include <unordered_set>

using namespace evaluatorhelpers;

namespace {

// Wrappers that stripping removes at most, as DwarfFile::stripTypeQualifiers.
constexpr int maxStrippedWrappers = 3;
// Typedefs and qualifiers that typed reads and writes follow.
constexpr int maxTypedDepth = 100;

// Returns false for a null entry as well as for a missing attribute, and then leaves number as it
// was. Callers rely on this by setting a default first, such as the 4-byte container in
// searchMember.
bool constantOf(const DwarfDebuggingInformationEntry* entry, uint32_t attribute, quint32& number)
{
    DwarfAttributeValue value;
    if (!entry || !entry->findAttribute(attribute, value, false))
        return false;
    number = value.value;
    return true;
}

// References count as pointers throughout these operators, so indexing or selecting a member
// through a reference follows the stored address.
bool isPointerTag(int32_t tag)
{
    return tag == int32_t(DW_TAG_pointer_type) || tag == int32_t(DW_TAG_reference_type);
}

// Lists the same three wrappers that readTypedAt and writeTypedAt see through; a wrapper added
// here has to be added there too.
bool isQualifierTag(int32_t tag)
{
    return tag == int32_t(DW_TAG_typedef) || tag == int32_t(DW_TAG_const_type) || tag == int32_t(DW_TAG_volatile_type);
}

// A bit field of 1 to 64 bits inside its container of 1 to 8 bytes (with a
// negative offset, the container and the byte after it).
bool fieldInContainer(qint32 size, qint32 bitOffset, quint32 bitSize)
{
    // A negative offset makes the field reach into one more byte. With an 8-byte container that
    // would take 72 bits, more than a 64-bit unit can hold, so that case is refused.
    if (size < 1 || size > 8 || bitSize < 1 || bitSize > 64 || (bitOffset < 0 && size == 8))
        return false;
    // 64-bit arithmetic keeps an extreme bit offset from the debug information from overflowing in
    // the subtraction below.
    const qint64 bits = 8 * qint64(size);
    const qint64 unitBits = bitOffset < 0 ? bits + 8 : bits;
    // The offset counts from the most significant bit, and shift is the distance of the field from
    // the least significant one. A 3-bit field at offset 5 in 4 bytes gives 32 - 3 - 5 = 24.
    const qint64 shift = bits - qint64(bitSize) - bitOffset;
    // A negative shift means that the field runs past the low end, as 4 bits at offset 30 of 32 do
    // (shift -2). The upper bound matters for negative offsets and admits them down to -8, the
    // width of the extra byte.
    return shift >= 0 && shift <= unitBits - qint64(bitSize);
}

// The type below typedef, const and volatile wrappers.
DwarfDebuggingInformationEntry* strippedType(DwarfExpressionEvaluator* evaluator, DwarfDebuggingInformationEntry* type)
{
    // Both ways may return a type that is still wrapped, so callers test the tag of the result
    // instead of assuming a bare type.
    if (evaluator->dwarfFile)
        return evaluator->dwarfFile->stripTypeQualifiers(type, 0);
    // Without a file the chain is followed here. A null type ends the loop at once and is returned
    // as null; a fourth wrapper stays in place.
    for (int i = 0; i < maxStrippedWrappers && type && isQualifierTag(type->tag); ++i) {
        DwarfDebuggingInformationEntry* target = evaluator->targetType(type);
        // A wrapper without a target, such as const void, is returned itself, so a non-null type
        // does not become null on this path.
        if (!target)
            break;
        type = target;
    }
    return type;
}

// The marker's record, a member of the current object taken from "this".
VarInfo* operandOf(DwarfExpressionEvaluator* evaluator, MarkerType* marker)
{
    VarInfo* info = evaluator->varInfoOf(marker);
    // A record typed by a DW_TAG_member entry stands for a bare member name, which has no location
    // until it is tied to the current object.
    if (info->type && info->type->tag == int32_t(DW_TAG_member)) {
        info = evaluator->thisMember(info);
        if (!info)
            throw ParserException(QStringLiteral("this symbol not found"));
    }
    return info;
}

// What one element of an array is: the element type, or for several
// dimensions a synthetic array of all but the first.
DwarfDebuggingInformationEntry* elementOf(DwarfExpressionEvaluator* evaluator, DwarfDebuggingInformationEntry* array)
{
    // For int a[3][4] the bounds collected are 2 and 3. Dropping the first leaves one array of 4
    // ints, so a[1] has a type that can be indexed again.
    DwarfDebuggingInformationEntry* element = evaluator->targetType(array);
    std::vector<uint32_t> bounds;
    for (const DwarfDebuggingInformationEntry* child = array->firstChild; child; child = child->nextSibling) {
        if (child->tag != int32_t(DW_TAG_subrange_type))
            continue;
        quint32 bound = 0;
        // An upper bound takes precedence. A count is turned into one by subtracting 1, so a count
        // of 4 gives 3. With neither attribute the bound stays 0.
        if (!constantOf(child, DW_AT_upper_bound, bound) && constantOf(child, DW_AT_count, bound))
            --bound;
        bounds.push_back(bound);
    }
    // One dimension or none needs no synthetic array, which also lets index pass a plain pointer
    // type here and get its pointee back.
    if (bounds.size() > 1 && element) {
        bounds.erase(bounds.begin());
        return evaluator->makeArrayType(element, bounds);
    }
    return element;
}

// A number converted to a constant of the type: to a floating type by its
// value, to any other type as an integer.
quint64 castBits(DwarfExpressionEvaluator* evaluator, DwarfDebuggingInformationEntry* type,
                 const ExpressionValue& value)
{
    type = strippedType(evaluator, type);
    quint32 encoding = 0;
    quint32 size = 0;
    // Anything but a floating base type with a known size takes the integer path, including a null
    // type, pointers and enumerations.
    if (!type || type->tag != int32_t(DW_TAG_base_type) || !constantOf(type, DW_AT_encoding, encoding) ||
        encoding != DW_ATE_float || !constantOf(type, DW_AT_byte_size, size))
        return integerBits(value);
    const double number = value.toDouble();
    if (size == 8)
        return bitCast<quint64>(number);
    // For other floating sizes there is no conversion here, so the value's own bits are passed on.
    if (size != 4)
        return value.rawBits();
    // Converting a double beyond float's range is undefined in C++, so such values become an
    // infinity of the right sign: 1e39 gives +infinity and -1e39 gives -infinity. NaN is let
    // through to the cast by its own test, since it fails every comparison.
    float single = std::numeric_limits<float>::infinity();
    if (std::isnan(number) || std::fabs(number) <= double(std::numeric_limits<float>::max()))
        single = float(number);
    else if (number < 0)
        single = -single;
    // The 32 bits land in the low half of the result with the upper half zero: 1.0 gives
    // 0x3f800000.
    return bitCast<quint32>(single);
}

// The record now designates the object its pointer points to.
void followPointer(DwarfExpressionEvaluator* evaluator, VarInfo* info)
{
    // The pointer has to be read before the fields below change, because they say where the
    // pointer itself is stored. If it cannot be read the target is 0.
    const quint32 target = evaluator->readPointer(info);
    info->address = target;
    info->kind = 3;
    // The target is a complete address, so the old offset and bit field position must not be
    // applied to it again. Type and size still describe the pointer; the caller replaces them.
    info->offset = 0;
    info->bitOffset = 0;
    info->bitSize = 0;
}

} // namespace

// Maps a type written in an expression to a debug entry, calling itself for array elements and
// pointer targets. Null means that no entry is known, and readTyped treats a null type like void.
DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::typeEntryOf(BaseType* type)
{
    if (auto* simple = dynamic_cast<SimpleType*>(type)) {
        switch (simple->base) {
        case SimpleType::Char:
            return simple->isUnsigned ? unsignedCharType : charType;
        case SimpleType::Short:
            return simple->isUnsigned ? unsignedShortType : shortType;
        case SimpleType::Int:
            return simple->isUnsigned ? unsignedIntType : intType;
        case SimpleType::Long:
            return simple->isUnsigned ? unsignedLongType : longType;
        case SimpleType::LongLong:
            return simple->isUnsigned ? unsignedLongLongType : longLongType;
        default:
            return nullptr;
        }
    }
    if (auto* user = dynamic_cast<UserType*>(type)) {
        return findTypeByName(user->name);
    }
    if (auto* layout = dynamic_cast<RegisterType*>(type)) {
        // A register type without fields is a plain unsigned number of its size. Sizes other than
        // 1, 2, 4 and 8 use unsignedIntType, the same choice that writeTypedAt makes for
        // structures.
        if (layout->fields.isEmpty()) {
            switch (layout->size) {
            case 1:
                return unsignedCharType;
            case 2:
                return unsignedShortType;
            case 4:
                return unsignedLongType;
            case 8:
                return unsignedLongLongType;
            default:
                return unsignedIntType;
            }
        }
        // The default is stored in the parsed type, so a later evaluation of the same type sees
        // the address size as its size.
        if (layout->size == 0)
            layout->size = addressSize;
        const quint32 size = quint32(layout->size);
        DwarfDebuggingInformationEntry* structure = makeEntry(DW_TAG_structure_type);
        addConstant(structure, DW_AT_byte_size, size);
        DwarfDebuggingInformationEntry* last = nullptr;
        for (const RegisterType::Field& field : layout->fields) {
            DwarfDebuggingInformationEntry* member = makeEntry(DW_TAG_member);
            addName(member, field.name.toLatin1());
            addTypeReference(member, unsignedIntType);
            // Each field names the whole register as its container, which searchMember later uses
            // as the size of the access.
            addConstant(member, DW_AT_byte_size, size);
            const quint32 position = quint32(field.bitOffset);
            const quint32 width = quint32(field.bitSize);
            // The attribute counts from the most significant bit. On a little-endian target a
            // field at position 3 of width 5 in a 4-byte register gets 32 - 3 - 5 = 24; on a
            // big-endian one the position is used as it is.
            addConstant(member, DW_AT_bit_offset,
                        DebugExpressionParser::bigEndian ? position : size * 8 - position - width);
            addConstant(member, DW_AT_bit_size, width);
            member->parent = structure;
            // Members are chained in the order of the fields, through the same links that
            // searchMember walks.
            if (last)
                last->nextSibling = member;
            else
                structure->firstChild = member;
            last = member;
        }
        // Lets writeTypedAt store a number into a whole structure, so a register with fields can
        // also be assigned at once. The flag stays set after this call.
        structureAsInteger = true;
        return structure;
    }
    if (auto* array = dynamic_cast<ArrayType*>(type)) {
        ExpressionValue count = array->size ? array->size->evaluate() : ExpressionValue();
        // The size may be a program variable, whose current value is then read. Anything that is
        // not an integer after that is refused.
        if (count.kind() == ExpressionValue::Marker)
            count = markerValue(count.marker());
        if (count.kind() != ExpressionValue::Signed && count.kind() != ExpressionValue::Unsigned)
            throw ParserException(QStringLiteral("bad index type"));
        DwarfDebuggingInformationEntry* element = typeEntryOf(array->elementType);
        // makeArrayType takes upper bounds, not counts, so a size of 10 is passed as 9.
        return makeArrayType(element, {uint32_t(count.toLong()) - 1});
    }
    if (auto* pointer = dynamic_cast<PointerType*>(type))
        return makePointerType(typeEntryOf(pointer->targetType));
    return nullptr;
}

// A marker keeps its location and gets a new type, so its bytes are reinterpreted, not converted.
// A plain number is converted by castBits into a constant of the type, except for an array type,
// where the number becomes the address of the array.
ExpressionValue DwarfExpressionEvaluator::cast(BaseType* type, const ExpressionValue& value)
{
    VarInfo* info;
    if (value.kind() == ExpressionValue::Marker) {
        info = operandOf(this, value.marker());
        DwarfDebuggingInformationEntry* entry = typeEntryOf(type);
        // Has to be tested while the record still has its old type, since isArray looks at it.
        // Without the decay, the first bytes of the array would be taken for the pointer.
        if (dynamic_cast<PointerType*>(type) && isArray(info)) {
            // The array decays to a pointer constant.
            info = newVarInfo(DebugMarkerType::Constant, quint32(info->address + info->offset), nullptr, 0);
        }
        info->type = entry;
    } else {
        DwarfDebuggingInformationEntry* entry = typeEntryOf(type);
        if (dynamic_cast<ArrayType*>(type))
            info = newVarInfo(3, quint32(integerBits(value)), entry, 0);
        else
            info = newVarInfo(DebugMarkerType::Constant, castBits(this, entry, value), entry, 0);
    }
    // Set last for all the paths above, because the record either still has the size of its old
    // type or was created with 0.
    info->size = recordSize(typeSize(info->type));
    return ExpressionValue(info);
}

// The stripped type of a marker's record, null for another marker; a member
// of the current object is judged by its type, unread.
DwarfDebuggingInformationEntry* DwarfExpressionEvaluator::operandType(MarkerType* marker)
{
    auto* info = dynamic_cast<VarInfo*>(marker);
    if (!info)
        return nullptr;
    // A null type passes through as null, and isPointer and isArray then answer false.
    DwarfDebuggingInformationEntry* type = info->type;
    if (type && type->tag == int32_t(DW_TAG_member))
        type = targetType(type);
    return strippedType(this, type);
}

bool DwarfExpressionEvaluator::isPointer(MarkerType* marker)
{
    DwarfDebuggingInformationEntry* type = operandType(marker);
    return type && isPointerTag(type->tag);
}

bool DwarfExpressionEvaluator::isArray(MarkerType* marker)
{
    DwarfDebuggingInformationEntry* type = operandType(marker);
    return type && type->tag == int32_t(DW_TAG_array_type);
}

ExpressionValue DwarfExpressionEvaluator::index(MarkerType* marker, qint32 position)
{
    VarInfo* info = operandOf(this, marker);
    DwarfDebuggingInformationEntry* type = strippedType(this, info->type);
    info->type = type;
    // For a pointer the base is the address it holds; for an array it is the record's own
    // location, which needs no read.
    if (type && isPointerTag(type->tag))
        followPointer(this, info);
    else if (!type || type->tag != int32_t(DW_TAG_array_type))
        throw ParserException(QStringLiteral("not an array type"));
    // A pointer without a target type, such as void*, keeps its own type, so the step is then the
    // size of the pointer.
    if (hasAttribute(type, DW_AT_type))
        info->type = elementOf(this, type);
    const quint32 size = typeSize(info->type);
    info->size = recordSize(size);
    // The product is taken modulo 2^32, so position -1 with 4-byte elements adds 0xfffffffc, which
    // is -4 in 32 bits. In int a[3][4] with 4-byte ints, a[1][2] adds 16 and then 8. As in C, the
    // position is not checked against the bounds.
    info->offset += quint32(position) * size;
    return ExpressionValue(info);
}

// Serves objects and pointers alike, since selectMember follows one pointer level by itself.
ExpressionValue DwarfExpressionEvaluator::member(MarkerType* marker, const QString& name)
{
    VarInfo* info = operandOf(this, marker);
    selectMember(info, name, nullptr);
    return ExpressionValue(info);
}

// Works in two steps: the parts are resolved to one member entry, each inside the entry found
// before it, and then that entry's location is searched for in the object.
ExpressionValue DwarfExpressionEvaluator::scopedMember(MarkerType* marker, const QStringList& parts)
{
    VarInfo* info = operandOf(this, marker);
    DwarfDebuggingInformationEntry* type = strippedType(this, info->type);
    // Only the type is followed here. The record still designates the pointer, which selectMember
    // reads later.
    if (type && isPointerTag(type->tag))
        type = strippedType(this, targetType(type));
    DwarfDebuggingInformationEntry* found = type;
    for (const QString& part : parts) {
        found = found ? findMember(found, part, false, 0) : nullptr;
        if (!found)
            throw ParserException(QStringLiteral("unknown field"));
    }
    // The entry decides the match and the empty name is not used, so a member of the same name in
    // a derived type cannot be picked instead.
    selectMember(info, QString(), found);
    return ExpressionValue(info);
}

ExpressionValue DwarfExpressionEvaluator::addressOf(MarkerType* marker)
{
    VarInfo* info = operandOf(this, marker);
    if (info->kind == DebugMarkerType::Register || info->kind == DebugMarkerType::Constant)
        throw ParserException(QStringLiteral("can't take the address of a register/constant"));
    // Kinds other than 3 have no address to give and yield an empty value, not an exception.
    if (info->kind != 3)
        return ExpressionValue();
    // A new record is made, so the operand keeps its type and location. The address becomes the
    // constant's value.
    VarInfo* pointer = newVarInfo(DebugMarkerType::Constant, quint32(info->address + info->offset),
                                  makePointerType(info->type), addressSize);
    return ExpressionValue(pointer);
}

ExpressionValue DwarfExpressionEvaluator::sizeofExpression(MarkerType* marker)
{
    const VarInfo* info = operandOf(this, marker);
    // A constant held as bytes has its count negated.
    const qint64 size = info->size < 0 ? -qint64(info->size) : info->size;
    // The size is widened before it is negated above, so the smallest 32-bit value is handled too;
    // a size of -12 gives 12. For a bit field this is the size of its container.
    return ExpressionValue(quint64(quint32(size)), 4);
}

ExpressionValue DwarfExpressionEvaluator::sizeofTypename(BaseType* type)
{
    DwarfDebuggingInformationEntry* found = dwarfFile ? dwarfFile->findType(type->declaration(), 0) : nullptr;
    // C's own integer names, which the program's information may spell
    // otherwise ("long int") or lack.
    if (!found && dynamic_cast<SimpleType*>(type))
        found = typeEntryOf(type);
    // An unknown name gives an empty value, whereas a known one gives its size as a 4-byte number.
    if (!found)
        return ExpressionValue();
    return ExpressionValue(quint64(typeSize(found)), 4);
}

ExpressionValue DwarfExpressionEvaluator::addressOfLine(const QString& file, int line)
{
    QString path;
    bool matched = false;
    if (dwarfFile) {
        for (const QString& candidate : dwarfFile->sourceFiles()) {
            // Matching by the end of the path lets a user type a bare file name. The first match
            // in the list's order wins, so a longer part of the path is needed to tell files of
            // the same name apart.
            if (candidate.endsWith(file)) {
                path = candidate;
                matched = true;
                break;
            }
        }
    }
    // Also covers the case without a file, so dwarfFile can be used below without another check.
    if (!matched)
        throw ParserException(QStringLiteral("filename not found"));
    std::vector<uint32_t> addresses;
    if (!dwarfFile->addressMap().addressesOfLine(Path(path), line, addresses) || addresses.empty())
        throw ParserException(QStringLiteral("linenumber not found"));
    // One line may own several pieces of code; the lowest address is taken, so 0x120 and 0x100
    // give 0x100. The list is not empty here.
    return ExpressionValue(quint64(*std::min_element(addresses.begin(), addresses.end())), 4);
}

ExpressionValue DwarfExpressionEvaluator::assign(MarkerType* marker, const ExpressionValue& value)
{
    VarInfo* info = operandOf(this, marker);
    if (value.kind() == ExpressionValue::None)
        throw ParserException(QStringLiteral("no value to assign"));
    // writeTyped and readTyped use the last entry of memoryBlocks, so both are called while this
    // scope is alive.
    ScopedMemoryBlock scope(this, info);
    MemoryBlockInterface* block = scope.block();
    if (!block)
        throw ParserException(QStringLiteral("can't update this location"));
    // Either value marks a bit field, since a field at bit offset 0 still has a size.
    const bool bitField = info->bitOffset != 0 || info->bitSize != 0;
    // A field that does not fit its container is neither written nor read.
    const bool fits = bitField && fieldInContainer(info->size, info->bitOffset, info->bitSize);
    if (fits)
        block->writeBitField(integerBits(value), 0, info->size, info->bitOffset, qint32(info->bitSize));
    else if (!bitField)
        writeTyped(info->type, value);
    // Comes before the result is read, and runs even if the field did not fit and nothing was
    // written.
    writeBackMemoryBlock(info);
    // The result is read back from the block, so it shows what the location holds and not the
    // number that was assigned. A field that does not fit gives 0.
    if (fits)
        return ExpressionValue(block->readBitField(0, info->size, info->bitOffset, qint32(info->bitSize)), info->size);
    if (bitField)
        return ExpressionValue(quint64(0), info->size);
    return readTyped(info->type);
}

ExpressionValue DwarfExpressionEvaluator::markerValue(MarkerType* marker)
{
    return operandOf(this, marker)->value();
}

ExpressionValue DwarfExpressionEvaluator::pointerAdd(MarkerType* marker, qint32 count)
{
    VarInfo* info = operandOf(this, marker);
    DwarfDebuggingInformationEntry* type = strippedType(this, info->type);
    info->type = type;
    if (type && isPointerTag(type->tag)) {
        // Read before the record is turned into a constant, because kind, address and offset still
        // say where the pointer is stored.
        const quint32 target = readPointer(info);
        info->kind = DebugMarkerType::Constant;
        info->address = target;
        info->offset = 0;
        info->bitOffset = 0;
        info->bitSize = 0;
        info->size = addressSize;
        DwarfDebuggingInformationEntry* pointee = targetType(type);
        if (!pointee)
            return ExpressionValue();
        // Steps by the size of the pointee, modulo 2^32: 0x1000 plus -2 with 4-byte elements gives
        // 0xff8. The record keeps its pointer type, so the sum can be used as a pointer again.
        info->address = quint32(target + quint32(count) * typeSize(strippedType(this, pointee)));
        return ExpressionValue(info);
    }
    if (type && type->tag == int32_t(DW_TAG_array_type)) {
        if (!hasAttribute(type, DW_AT_type))
            return ExpressionValue();
        // For int a[3][4] the element is a row of 4 ints, so adding 1 moves 16 bytes with 4-byte
        // ints, and the result points to such a row.
        DwarfDebuggingInformationEntry* element = elementOf(this, type);
        const quint32 start = quint32(info->address + info->offset);
        VarInfo* pointer = newVarInfo(DebugMarkerType::Constant, start, makePointerType(element), addressSize);
        pointer->address = quint32(start + quint32(count) * typeSize(element));
        return ExpressionValue(pointer);
    }
    throw ParserException(QStringLiteral("not a pointer/array type"));
}

namespace {

ExpressionValue readTypedAt(DwarfExpressionEvaluator* evaluator, DwarfDebuggingInformationEntry* type, int depth)
{
    // A null type, a pointer and a reference are all read by way of voidType.
    if (!type)
        return evaluator->readBaseValue(evaluator->voidType);
    switch (type->tag) {
    case DW_TAG_enumeration_type:
        return evaluator->readEnumValue(type);
    case DW_TAG_base_type:
        return evaluator->readBaseValue(type);
    case DW_TAG_pointer_type:
    case DW_TAG_reference_type:
        return evaluator->readBaseValue(evaluator->voidType);
    case DW_TAG_typedef:
    case DW_TAG_const_type:
    case DW_TAG_volatile_type: {
        DwarfDebuggingInformationEntry* target = evaluator->targetType(type);
        // The depth limit ends a chain of wrappers that refers back to itself; the result is then
        // empty.
        if (!target || depth >= maxTypedDepth)
            return ExpressionValue();
        return readTypedAt(evaluator, target, depth + 1);
    }
    case DW_TAG_subprogram:
        if (evaluator->memoryBlocks.isEmpty())
            return ExpressionValue();
        return ExpressionValue(evaluator->memoryBlocks.last()->readUnsigned(evaluator->addressSize),
                               evaluator->addressSize);
    // Structures, unions and arrays have no single value, so reading one gives an empty result.
    default:
        return ExpressionValue();
    }
}

} // namespace

ExpressionValue DwarfExpressionEvaluator::readTyped(DwarfDebuggingInformationEntry* type)
{
    return readTypedAt(this, type, 0);
}

namespace {

void writeTypedAt(DwarfExpressionEvaluator* evaluator, DwarfDebuggingInformationEntry* type,
                  const ExpressionValue& value, int depth)
{
    // Unlike the read, a write with no type does nothing, since there is no telling how many bytes
    // to store.
    if (!type || evaluator->memoryBlocks.isEmpty())
        return;
    MemoryBlockInterface* block = evaluator->memoryBlocks.last();
    switch (type->tag) {
    case DW_TAG_base_type:
        evaluator->writeBaseValue(type, value);
        return;
    case DW_TAG_class_type:
    case DW_TAG_structure_type: {
        quint32 size = 0;
        // Without the flag that typeEntryOf sets for register layouts, assigning to a structure is
        // silently ignored.
        if (!evaluator->structureAsInteger || !constantOf(type, DW_AT_byte_size, size))
            return;
        DwarfDebuggingInformationEntry* integer = evaluator->unsignedIntType;
        if (size == 1)
            integer = evaluator->unsignedCharType;
        else if (size == 2)
            integer = evaluator->unsignedShortType;
        else if (size == 4)
            integer = evaluator->unsignedLongType;
        else if (size == 8)
            integer = evaluator->unsignedLongLongType;
        evaluator->writeBaseValue(integer, value);
        return;
    }
    case DW_TAG_enumeration_type:
        evaluator->writeEnumValue(type, value);
        return;
    case DW_TAG_pointer_type:
    case DW_TAG_reference_type:
        // A number is stored as the address itself. Other values that are not markers, such as
        // floating ones, write nothing.
        if (value.kind() == ExpressionValue::Signed || value.kind() == ExpressionValue::Unsigned) {
            block->writeUnsigned(value.rawBits(), evaluator->addressSize);
        } else if (value.kind() == ExpressionValue::Marker) {
            // A constant held as bytes has no target address.
            auto* info = dynamic_cast<VarInfo*>(value.marker());
            // For a constant made by addressOf or pointerAdd, the sum of address and offset is the
            // pointer value it carries.
            if (info && !(info->kind == DebugMarkerType::Constant && info->size < 0))
                block->writeUnsigned(quint32(info->address + info->offset), evaluator->addressSize);
        }
        return;
    case DW_TAG_typedef:
    case DW_TAG_const_type:
    case DW_TAG_volatile_type:
        if (depth < maxTypedDepth)
            writeTypedAt(evaluator, evaluator->targetType(type), value, depth + 1);
        return;
    default:
        return;
    }
}

} // namespace

void DwarfExpressionEvaluator::writeTyped(DwarfDebuggingInformationEntry* type, const ExpressionValue& value)
{
    writeTypedAt(this, type, value, 0);
}

namespace {

// Searches the members, then the bases and unnamed members; each type is
// searched once, since a type that failed once fails at any offset.
bool searchMember(DwarfExpressionEvaluator* evaluator, VarInfo* info, DwarfDebuggingInformationEntry* firstChild,
                  const QString& name, DwarfDebuggingInformationEntry* memberEntry, quint32 baseOffset, int depth,
                  std::unordered_set<const DwarfDebuggingInformationEntry*>& searched)
{
    if (depth > DwarfExpressionEvaluator::maxSearchDepth)
        return false;
    // Direct members come first, so a member hides one of the same name in a base. The record is
    // changed only on a match, which leaves it intact for the next attempt when a branch fails.
    for (DwarfDebuggingInformationEntry* child = firstChild; child; child = child->nextSibling) {
        if (child->tag != int32_t(DW_TAG_member))
            continue;
        if (memberEntry ? child != memberEntry : !child->nameMatches(name))
            continue;
        DwarfDebuggingInformationEntry* type = evaluator->targetType(child);
        if (!hasAttribute(child, DW_AT_type))
            continue;
        const quint32 offset = evaluator->memberOffset(child);
        info->type = type;
        // baseOffset sums up the bases and unnamed members passed on the way. A member at 4 in a
        // base at 8 moves the record by 12.
        info->offset += offset + baseOffset;
        info->size = recordSize(evaluator->typeSize(type));
        info->bitOffset = 0;
        info->bitSize = 0;
        quint32 bitSize = 0;
        quint32 bitOffset = 0;
        // Both attributes are needed. A bit field then takes the size of its container instead of
        // the size of its declared type.
        if (constantOf(child, DW_AT_bit_size, bitSize) && constantOf(child, DW_AT_bit_offset, bitOffset)) {
            info->bitSize = bitSize;
            info->bitOffset = qint32(bitOffset);
            // Stays 4 if the member has no byte size; an explicit 0 stands for the address size.
            quint32 container = 4;
            if (constantOf(child, DW_AT_byte_size, container) && container == 0)
                container = quint32(evaluator->addressSize);
            info->size = recordSize(container);
        }
        return true;
    }
    // Members of a base or of an unnamed struct or union can be named as if they belonged to the
    // outer type.
    for (DwarfDebuggingInformationEntry* child = firstChild; child; child = child->nextSibling) {
        const bool base = child->tag == int32_t(DW_TAG_inheritance);
        if (!base && !(child->tag == int32_t(DW_TAG_member) && child->name().isEmpty()))
            continue;
        DwarfDebuggingInformationEntry* type = strippedType(evaluator, evaluator->targetType(child));
        // The set is shared by the whole recursion, so a base reached by two paths is entered
        // once, and types that contain each other cannot loop.
        if (!type || !type->firstChild || !searched.insert(type).second)
            continue;
        const quint32 offset = evaluator->memberOffset(child);
        if (searchMember(evaluator, info, type->firstChild, name, memberEntry, baseOffset + offset, depth + 1,
                         searched))
            return true;
    }
    return false;
}

} // namespace

bool DwarfExpressionEvaluator::findMemberLocation(VarInfo* info, DwarfDebuggingInformationEntry* firstChild,
                                                  const QString& name, DwarfDebuggingInformationEntry* memberEntry,
                                                  quint32 baseOffset, int depth)
{
    // Starts empty for each lookup, since a type that lacks one name may well have another.
    std::unordered_set<const DwarfDebuggingInformationEntry*> searched;
    return searchMember(this, info, firstChild, name, memberEntry, baseOffset, depth, searched);
}

void DwarfExpressionEvaluator::selectMember(VarInfo* info, const QString& name,
                                            DwarfDebuggingInformationEntry* memberEntry)
{
    DwarfDebuggingInformationEntry* type = strippedType(this, info->type);
    info->type = type;
    // Follows one level only. A pointer to a pointer, or one without a target type, still has a
    // pointer type afterwards and is refused below.
    if (type && isPointerTag(type->tag)) {
        followPointer(this, info);
        if (DwarfDebuggingInformationEntry* pointee = targetType(type)) {
            type = strippedType(this, pointee);
            info->type = type;
        }
    }
    if (!type || (type->tag != int32_t(DW_TAG_class_type) && type->tag != int32_t(DW_TAG_structure_type) &&
                  type->tag != int32_t(DW_TAG_union_type)))
        throw ParserException(QStringLiteral("not a structure type"));
    // By now a pointer operand has already been moved to its target, so the record is not restored
    // when this throws.
    if (!findMemberLocation(info, type->firstChild, name, memberEntry, 0))
        throw ParserException(QStringLiteral("unknown field"));
}

quint32 DwarfExpressionEvaluator::readPointer(VarInfo* info)
{
    ScopedMemoryBlock scope(this, info);
    MemoryBlockInterface* block = scope.block();
    // A location without a memory block reads as 0, the same as a null pointer, so callers cannot
    // tell the two apart.
    return block ? quint32(block->readUnsigned(addressSize)) : 0;
}
