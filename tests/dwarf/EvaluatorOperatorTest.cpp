// The evaluator's typed reads and writes and its operators: over hand-made
// types in RAM, and over the eval fixture's image through the parser.
#include "DwarfFixtures.h"
#include "ImageEvaluator.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/MemoryBlock.h"
#include "dwarf/expression/DebugTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests how the expression evaluator sizes, reads, writes and combines typed values. One group
// builds type entries by hand over RAM at this address and calls the evaluator's methods directly;
// the others evaluate expression text against a compiled image, either its globals or a member
// function stopped in a frame. Results come back as plain values or as records (VarInfo) that name
// a location without reading it, so tests check the address, offset and bit position first and the
// value after. Reads and writes work through a stack of memory blocks, and many tests check that
// it is empty again at the end.
const quint32 operatorRamStart = 0x1000;

// The image evaluator with the least of a symbol lookup: globals at a fixed
// address, registers and type names, so the operators are tried alone.
class OperatorEvaluator : public ImageEvaluator {
public:
    using ImageEvaluator::ImageEvaluator;

    // Gives a record in memory space 3 at the symbol's static address, sized by its type. Without
    // a DWARF file the entry is null, and so takes the same path as an unknown name.
    MarkerType* lookupSymbol(const QString& name) override
    {
        DwarfDebuggingInformationEntry* entry = dwarfFile ? dwarfFile->findQualifiedName({name}) : nullptr;
        // A static address of 0 counts as no symbol, so an entry that has no fixed place fails
        // here instead of giving a record at address 0.
        if (!entry || !entry->staticAddress())
            throw ParserException(name + QStringLiteral(" symbol not found"));
        DwarfDebuggingInformationEntry* type = targetType(entry);
        return newVarInfo(3, entry->staticAddress(), type, qint32(typeSize(type)));
    }
    // The record's address is the register's number, not a memory address; its kind is what tells
    // the two apart. The type is plain unsigned int, so a register reads as a bare word unless the
    // expression casts it.
    MarkerType* lookupRegister(const QString& name) override
    {
        const int number = registerNumber(name);
        if (number < 0)
            throw ParserException(QStringLiteral("unknown register"));
        return newVarInfo(DebugMarkerType::Register, quint32(number), unsignedIntType, addressSize);
    }
    // Decides whether a parenthesised name starts a cast. The seven characters of "struct " are
    // cut off before the search, so "struct node" and "node" find the same entry.
    bool isTypeName(const QString& name) override
    {
        const QString tag = name.startsWith(QLatin1String("struct ")) ? name.mid(7) : name;
        return dwarfFile && dwarfFile->findType(tag, 0);
    }
};

// The message of the failure, or "" when the expression evaluates.
QString failure(ExpressionParser& parser, const QString& text)
{
    // The value is dropped but its side effects stay: an assignment that succeeds here has
    // written. An exception of another type passes through to the test.
    try {
        parser.evaluate(text);
    } catch (const ParserException& e) {
        return e.message();
    }
    return QString();
}

// Null for a plain value and also for a marker that is not a VarInfo, so a test can assert on the
// result before it looks at the fields.
VarInfo* recordOf(const ExpressionValue& value)
{
    return value.kind() == ExpressionValue::Marker ? dynamic_cast<VarInfo*>(value.marker()) : nullptr;
}

// Hand-made types over RAM at operatorRamStart, without a program.
class SyntheticTypeTest : public ::testing::Test {
protected:
    // With neither an ELF nor a DWARF file, symbol lookups throw and no name is a type name. The
    // tests of this class therefore hand entries straight to the evaluator's methods.
    SyntheticTypeTest() : evaluator(nullptr, nullptr) {}

    DwarfDebuggingInformationEntry* baseType(quint32 size, quint32 encoding)
    {
        DwarfDebuggingInformationEntry* type = evaluator.makeEntry(DW_TAG_base_type);
        evaluator.addConstant(type, DW_AT_byte_size, size);
        evaluator.addConstant(type, DW_AT_encoding, encoding);
        return type;
    }
    // An entry whose only content is a reference to its target; with a typedef tag it adds one
    // link to a chain.
    DwarfDebuggingInformationEntry* wrapper(int32_t tag, DwarfDebuggingInformationEntry* target)
    {
        DwarfDebuggingInformationEntry* entry = evaluator.makeEntry(tag);
        evaluator.addTypeReference(entry, target);
        return entry;
    }
    // Appends the child as the parent's last child.
    DwarfDebuggingInformationEntry* child(DwarfDebuggingInformationEntry* parent, DwarfDebuggingInformationEntry* entry)
    {
        entry->parent = parent;
        // Walking the address of the link, not the entry, lets an empty child list and a filled
        // one end in the same assignment. Order matters to the tests: array dimensions and members
        // are found in the order they were added.
        DwarfDebuggingInformationEntry** link = &parent->firstChild;
        while (*link)
            link = &(*link)->nextSibling;
        *link = entry;
        return entry;
    }
    // The value goes in as a signed constant with its 32-bit pattern, so -1 is stored as
    // 0xffffffff. The kind is what lets a reader extend the sign when the enumeration is wider
    // than four bytes.
    DwarfDebuggingInformationEntry* enumerator(DwarfDebuggingInformationEntry* type, const char* name, qint32 value)
    {
        DwarfDebuggingInformationEntry* entry = child(type, evaluator.makeEntry(DW_TAG_enumerator));
        evaluator.addName(entry, name);
        DwarfAttributeValue constant;
        constant.attribute = DW_AT_const_value;
        constant.form = DW_FORM_sdata;
        constant.kind = DwarfValueKind::SignedConstant;
        constant.value = quint32(value);
        entry->attributes.push_back(constant);
        return entry;
    }
    DwarfDebuggingInformationEntry* member(DwarfDebuggingInformationEntry* structure, const char* name,
                                           DwarfDebuggingInformationEntry* type, quint32 offset)
    {
        DwarfDebuggingInformationEntry* entry = child(structure, evaluator.makeEntry(DW_TAG_member));
        // An empty name leaves the attribute out altogether, which makes the anonymous member
        // whose own members are reached through the outer structure.
        if (*name)
            evaluator.addName(entry, name);
        evaluator.addTypeReference(entry, type);
        evaluator.addConstant(entry, DW_AT_data_member_location, offset);
        return entry;
    }
    DwarfDebuggingInformationEntry* structure(quint32 size)
    {
        DwarfDebuggingInformationEntry* type = evaluator.makeEntry(DW_TAG_structure_type);
        evaluator.addConstant(type, DW_AT_byte_size, size);
        return type;
    }
    // A reference from the entry to itself, which copies cannot make.
    void referToItself(DwarfDebuggingInformationEntry* entry)
    {
        DwarfAttributeValue value;
        value.attribute = DW_AT_type;
        value.form = DW_FORM_ref4;
        value.kind = DwarfValueKind::Reference;
        // The reference names its target by the entry's own offset together with the synthetic
        // unit, so following it leads back to the same entry.
        value.value = entry->offset;
        value.data = &evaluator.syntheticUnit;
        entry->attributes.push_back(value);
    }
    // The size is given apart from the type on purpose: some tests need a record larger than its
    // type, such as a one-byte enumeration in a four-byte record.
    VarInfo* object(DwarfDebuggingInformationEntry* type, qint32 size, quint32 address = operatorRamStart)
    {
        return evaluator.newVarInfo(3, address, type, size);
    }
    // Gives the region new contents, so a test with several cases calls it before each one to undo
    // the writes of the case before.
    void setRam(std::vector<unsigned char> bytes) { evaluator.addRam(operatorRamStart, std::move(bytes)); }
    // Returns a copy, so a caller sees the bytes as they are at the call and cannot change the
    // evaluator's RAM through it.
    std::vector<unsigned char> ram() { return evaluator.ram[operatorRamStart]; }

    OperatorEvaluator evaluator;
};

TEST_F(SyntheticTypeTest, TypeSizes)
{
    // The numbers passed are upper bounds, not counts: {2, 3} is int[3][4], and 3 * 4 * 4 bytes
    // gives 48.
    DwarfDebuggingInformationEntry* matrix = evaluator.makeArrayType(evaluator.intType, {2, 3});
    EXPECT_EQ(evaluator.typeSize(matrix), 48u);
    // The flag tells whether the last size asked involved an array without a known bound. Here
    // both dimensions have one.
    EXPECT_FALSE(evaluator.onDemand);

    DwarfDebuggingInformationEntry* open = evaluator.makeEntry(DW_TAG_array_type);
    evaluator.addTypeReference(open, evaluator.charType);
    // A subrange with no bound at all, as in char[]. The size falls back to that of one element
    // and the flag is raised.
    child(open, evaluator.makeEntry(DW_TAG_subrange_type));
    EXPECT_EQ(evaluator.typeSize(open), 1u);
    EXPECT_TRUE(evaluator.onDemand);
    // The next size asked clears the flag.
    EXPECT_EQ(evaluator.typeSize(evaluator.shortType), 2u);
    EXPECT_FALSE(evaluator.onDemand);

    // A structure with a flexible array member keeps its byte size.
    DwarfDebuggingInformationEntry* flexible = structure(8);
    member(flexible, "length", evaluator.intType, 0);
    member(flexible, "data", open, 4);
    EXPECT_EQ(evaluator.typeSize(flexible), 8u);
    // The flag is raised by the open array among the members, although the size itself comes
    // straight from the structure's byte size.
    EXPECT_TRUE(evaluator.onDemand);

    // A bound computed at run time is no bound.
    DwarfDebuggingInformationEntry* variable = evaluator.makeEntry(DW_TAG_array_type);
    evaluator.addTypeReference(variable, evaluator.intType);
    DwarfDebuggingInformationEntry* subrange = child(variable, evaluator.makeEntry(DW_TAG_subrange_type));
    // The attribute keeps a pointer to these bytes, not a copy, so they are static and outlive the
    // entry that refers to them.
    static const uint8_t expression[] = {DW_OP_lit5};
    DwarfAttributeValue bound;
    bound.attribute = DW_AT_upper_bound;
    bound.form = DW_FORM_exprloc;
    bound.kind = DwarfValueKind::Block;
    bound.value = sizeof expression;
    bound.data = expression;
    subrange->attributes.push_back(bound);
    // Four bytes is a single int: the expression is not evaluated, and the array is sized like one
    // without a bound.
    EXPECT_EQ(evaluator.typeSize(variable), 4u);
    EXPECT_TRUE(evaluator.onDemand);

    // DW_AT_count, and a pointer, a typedef and a qualifier without DW_AT_type.
    DwarfDebuggingInformationEntry* counted = evaluator.makeEntry(DW_TAG_array_type);
    evaluator.addTypeReference(counted, evaluator.shortType);
    evaluator.addConstant(child(counted, evaluator.makeEntry(DW_TAG_subrange_type)), DW_AT_count, 5);
    // A count is used as it stands, 5 * 2 = 10, where an upper bound has one added first.
    EXPECT_EQ(evaluator.typeSize(counted), 10u);
    EXPECT_EQ(evaluator.typeSize(evaluator.makePointerType(evaluator.doubleType)), 4u);
    EXPECT_EQ(evaluator.typeSize(evaluator.makeEntry(DW_TAG_const_type)), 4u);
    // A missing type is sized like a missing DW_AT_type: both give the address size, 4.
    EXPECT_EQ(evaluator.typeSize(nullptr), 4u);
}

TEST_F(SyntheticTypeTest, TypedefChainsEndAtTheBound)
{
    // 99 typedefs reach the 8-byte type; 101 give the address size.
    DwarfDebuggingInformationEntry* type = evaluator.longLongType;
    // Each round wraps the type made by the round before, so after round i the chain is i typedefs
    // long. Length 100 is passed without a check; the two sides of the limit are pinned at 99 and
    // 101.
    for (int i = 1; i <= 101; ++i) {
        type = wrapper(DW_TAG_typedef, type);
        if (i == 99) {
            EXPECT_EQ(evaluator.typeSize(type), 8u);
        }
    }
    EXPECT_EQ(evaluator.typeSize(type), 4u);

    // A typedef of itself: sizes, reads and writes end.
    DwarfDebuggingInformationEntry* loop = evaluator.makeEntry(DW_TAG_typedef);
    referToItself(loop);
    // The chain has no end, so the same limit on its length stops the walk and gives the address
    // size.
    EXPECT_EQ(evaluator.typeSize(loop), 4u);
    setRam({1, 2, 3, 4});
    VarInfo* info = object(loop, 4);
    EXPECT_EQ(info->value().kind(), ExpressionValue::None);
    // No base type is ever reached, so there is no way to tell how the number should be stored,
    // and RAM must stay as it was.
    evaluator.assign(info, ExpressionValue(quint64(9), 4));
    EXPECT_EQ(ram(), (std::vector<unsigned char>{1, 2, 3, 4}));
    // The block stack has to be level again even when nothing could be read or written; a block
    // left behind would be taken for the current one by the next read.
    EXPECT_TRUE(evaluator.memoryBlocks.isEmpty());
}

TEST_F(SyntheticTypeTest, BaseValues)
{
    // The number is compared through toLong() for booleans and signed values but through the raw
    // bits for unsigned ones, so 0x8000 is not mistaken for a negative number.
    struct Case {
        quint32 size;
        quint32 encoding;
        std::vector<unsigned char> bytes;
        int kind;
        qint64 number;
    };
    // The two boolean rows show that not every nonzero byte is true: 2 reads false and 1 reads
    // true. The bytes 00 80 are used twice, little-endian, to show the encoding alone choosing
    // between -32768 and 32768. The last row has an encoding that reads as no value.
    const Case cases[] = {
        {1, DW_ATE_boolean, {2}, ExpressionValue::Boolean, 0},
        {1, DW_ATE_boolean, {1}, ExpressionValue::Boolean, 1},
        {1, DW_ATE_signed_char, {0xff}, ExpressionValue::Signed, -1},
        {2, DW_ATE_signed, {0x00, 0x80}, ExpressionValue::Signed, -32768},
        {2, DW_ATE_unsigned, {0x00, 0x80}, ExpressionValue::Unsigned, 0x8000},
        {4, DW_ATE_address, {0x78, 0x56, 0x34, 0x12}, ExpressionValue::Unsigned, 0x12345678},
        {4, DW_ATE_signed_fixed, {0xfe, 0xff, 0xff, 0xff}, ExpressionValue::Signed, -2},
        {1, DW_ATE_UTF, {0x41}, ExpressionValue::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "encoding " << c.encoding << " size " << c.size);
        // RAM holds exactly the bytes of the type under test, no more.
        setRam(c.bytes);
        const ExpressionValue value = object(baseType(c.size, c.encoding), qint32(c.size))->value();
        EXPECT_EQ(value.kind(), c.kind);
        if (c.kind == ExpressionValue::Unsigned) {
            EXPECT_EQ(qint64(value.rawBits()), c.number);
        } else if (c.kind != ExpressionValue::None) {
            EXPECT_EQ(value.toLong(), c.number);
        }
        // Only integers carry the type's width on in the value, which later conversions depend on,
        // so only they are checked for it.
        if (c.kind == ExpressionValue::Signed || c.kind == ExpressionValue::Unsigned) {
            EXPECT_EQ(value.size(), int(c.size));
        }
    }
    // As a little-endian word this is 0x3fc00000: sign 0, exponent 127, fraction one half, which
    // is 1.5.
    setRam({0x00, 0x00, 0xc0, 0x3f});
    EXPECT_DOUBLE_EQ(object(evaluator.floatType, 4)->value().toDouble(), 1.5);
    // A base type without an encoding reads nothing.
    DwarfDebuggingInformationEntry* bare = evaluator.makeEntry(DW_TAG_base_type);
    evaluator.addConstant(bare, DW_AT_byte_size, 4);
    EXPECT_EQ(object(bare, 4)->value().kind(), ExpressionValue::None);
    EXPECT_TRUE(evaluator.memoryBlocks.isEmpty());
}

TEST_F(SyntheticTypeTest, EnumerationValues)
{
    DwarfDebuggingInformationEntry* small = evaluator.makeEntry(DW_TAG_enumeration_type);
    evaluator.addConstant(small, DW_AT_byte_size, 1);
    enumerator(small, "ONE", 1);
    // Stored as 0xffffffff but compared in one byte, so it has to match a stored 0xff.
    enumerator(small, "LAST", -1);
    DwarfDebuggingInformationEntry* wide = evaluator.makeEntry(DW_TAG_enumeration_type);
    evaluator.addConstant(wide, DW_AT_byte_size, 8);
    enumerator(wide, "MINUS", -2);

    struct Case {
        DwarfDebuggingInformationEntry* type;
        std::vector<unsigned char> bytes;
        int kind;
        const char* text;
        qint64 number;
    };
    // The last two rows differ in the upper four bytes only. With all of them 0xff the eight bytes
    // are -2 and match MINUS; with zeros they are 4294967294, which matches nothing and stays a
    // plain unsigned number.
    const Case cases[] = {
        {small, {3}, ExpressionValue::Unsigned, "", 3},
        {small, {1}, ExpressionValue::String, "ONE", 1},
        // A negative enumerator compared in the byte size.
        {small, {0xff}, ExpressionValue::String, "LAST", 0xff},
        {wide, {0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, ExpressionValue::String, "MINUS", -2},
        {wide, {0xfe, 0xff, 0xff, 0xff, 0, 0, 0, 0}, ExpressionValue::Unsigned, "", 0xfffffffe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setRam(c.bytes);
        const ExpressionValue value = object(c.type, qint32(c.bytes.size()))->value();
        // A number that matches an enumerator becomes a string value and one that matches none
        // stays unsigned, so the kind tells whether a name was found.
        EXPECT_EQ(value.kind(), c.kind);
        EXPECT_EQ(value.size(), int(c.bytes.size()));
        if (c.kind == ExpressionValue::String) {
            EXPECT_EQ(value.text(), QString::fromLatin1(c.text));
            // The string value carries the number beside the name. It is the stored byte without
            // its sign: LAST gives 255 here, not -1.
            EXPECT_EQ(qint64(value.payload()), c.number);
        } else {
            EXPECT_EQ(qint64(value.rawBits()), c.number);
        }
    }
    // Without a byte size: an unsigned value of the address size.
    DwarfDebuggingInformationEntry* sizeless = evaluator.makeEntry(DW_TAG_enumeration_type);
    setRam({0x01, 0x02, 0x03, 0x04});
    const ExpressionValue word = object(sizeless, 4)->value();
    EXPECT_EQ(word.kind(), ExpressionValue::Unsigned);
    EXPECT_EQ(word.rawBits(), 0x04030201u);
}

TEST_F(SyntheticTypeTest, EnumerationWrites)
{
    DwarfDebuggingInformationEntry* type = evaluator.makeEntry(DW_TAG_enumeration_type);
    evaluator.addConstant(type, DW_AT_byte_size, 1);
    enumerator(type, "ONE", 1);
    enumerator(type, "SEVEN", 7);
    // The record spans a word; the enumeration is one byte of it.
    setRam({0xaa, 0xaa, 0xaa, 0xaa});
    VarInfo* info = object(type, 4);
    const ExpressionValue result = evaluator.assign(info, ExpressionValue(quint64(2), 4));
    // The width written comes from the enumeration's byte size, not from the record's four bytes.
    // With the record's size the three 0xaa bytes would have become 0.
    EXPECT_EQ(ram(), (std::vector<unsigned char>{0x02, 0xaa, 0xaa, 0xaa}));
    EXPECT_EQ(result.rawBits(), 2u);

    // The name decides, not the number that comes with it: the value carries 5, yet 7 is written.
    // This lets an enumerator be assigned by name from another enumeration whose numbers differ.
    EXPECT_EQ(evaluator.assign(info, ExpressionValue(QStringLiteral("SEVEN"), 5)).text(), QStringLiteral("SEVEN"));
    EXPECT_EQ(ram()[0], 7);
    // True converts to 1, and the result is read back from memory, so it shows the enumerator's
    // name.
    EXPECT_EQ(evaluator.assign(info, ExpressionValue(true)).text(), QStringLiteral("ONE"));
    // A floating value writes its integer part.
    EXPECT_EQ(evaluator.assign(info, ExpressionValue(8, 7.9)).text(), QStringLiteral("SEVEN"));

    // A name that is no enumerator writes nothing.
    for (const ExpressionValue& bad : {ExpressionValue(QStringLiteral("EIGHT"), 5), ExpressionValue(info)}) {
        // Starts from 7 with the other bytes at 0xaa, so that a write of any other number would
        // show in the first byte.
        setRam({0x07, 0xaa, 0xaa, 0xaa});
        // The first value is a name the enumeration lacks; the second is an unread record, which
        // has no number or name to store until it has been read.
        EXPECT_THROW(evaluator.assign(info, bad), ParserException);
        EXPECT_EQ(ram()[0], 0x07);
        // The failure is an exception, so the block must be popped on that way out as well.
        EXPECT_TRUE(evaluator.memoryBlocks.isEmpty());
    }
}

TEST_F(SyntheticTypeTest, FloatingAndIntegerWritesConvert)
{
    setRam({0, 0, 0, 0, 0, 0, 0, 0});
    VarInfo* integer = object(evaluator.intType, 4);
    // The fraction is cut towards zero, so -2.75 becomes -2 and not -3.
    EXPECT_EQ(evaluator.assign(integer, ExpressionValue(8, -2.75)).toLong(), -2);
    // No integer type can hold 1e300. What is pinned is the outcome: all four bytes end up 0xff,
    // which an int reads as -1.
    EXPECT_EQ(evaluator.assign(integer, ExpressionValue(8, 1e300)).toLong(), -1);
    VarInfo* single = object(evaluator.floatType, 4);
    // The number is converted, not its bits copied: -3 is stored as the float -3.0.
    EXPECT_DOUBLE_EQ(evaluator.assign(single, ExpressionValue(qint64(-3), 4)).toDouble(), -3.0);
    VarInfo* twice = object(evaluator.doubleType, 8);
    // A four-byte floating value widens to the eight bytes of the target; 0.5 is exact in both.
    EXPECT_DOUBLE_EQ(evaluator.assign(twice, ExpressionValue(4, 0.5)).toDouble(), 0.5);
}

TEST_F(SyntheticTypeTest, MembersAndBitFields)
{
    // struct { int x; struct { short lo; short hi; }; unsigned f : 3; int w : 70; int v : 4 (bit size only) }
    DwarfDebuggingInformationEntry* inner = structure(4);
    member(inner, "lo", evaluator.shortType, 0);
    member(inner, "hi", evaluator.shortType, 2);
    DwarfDebuggingInformationEntry* outer = structure(16);
    // A member without a type is passed over for the next of that name.
    evaluator.addName(child(outer, evaluator.makeEntry(DW_TAG_member)), "x");
    member(outer, "x", evaluator.intType, 0);
    // The nameless member puts inner at offset 4, so its members are found from outer with the
    // offsets added: lo at 4 + 0 and hi at 4 + 2.
    member(outer, "", inner, 4);
    DwarfDebuggingInformationEntry* f = member(outer, "f", evaluator.unsignedIntType, 8);
    evaluator.addConstant(f, DW_AT_byte_size, 4);
    evaluator.addConstant(f, DW_AT_bit_size, 3);
    // The bit offset counts from the most significant bit of the container. The field starts 32 -
    // 26 - 3 = 3 bits above the lowest, and the byte 0x28 shifted right by 3 gives 5.
    evaluator.addConstant(f, DW_AT_bit_offset, 26);
    DwarfDebuggingInformationEntry* wide = member(outer, "w", evaluator.intType, 8);
    evaluator.addConstant(wide, DW_AT_bit_size, 70);
    evaluator.addConstant(wide, DW_AT_bit_offset, 0);
    DwarfDebuggingInformationEntry* v = member(outer, "v", evaluator.intType, 12);
    // A bit size without a bit offset does not place a field, so v is expected to act as a whole
    // int: both bit numbers stay 0 and all four bytes read as 9.
    evaluator.addConstant(v, DW_AT_bit_size, 4);

    setRam({1, 0, 0, 0, 0x34, 0x12, 0x78, 0x56, 0x28, 0, 0, 0, 9, 0, 0, 0});
    struct Case {
        const char* name;
        quint32 offset;
        qint32 size;
        qint32 bitOffset;
        quint32 bitSize;
        quint64 value;
    };
    const Case cases[] = {
        {"x", 0, 4, 0, 0, 1},
        {"lo", 4, 2, 0, 0, 0x1234},
        {"hi", 6, 2, 0, 0, 0x5678},
        {"f", 8, 4, 26, 3, 5},
        // Wider than 64 bits: reads 0.
        {"w", 8, 4, 0, 70, 0},
        {"v", 12, 4, 0, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // member() changes the record it is given, moving it from the structure to the member, so
        // every case needs a fresh one.
        VarInfo* info = object(outer, 16);
        evaluator.member(info, QString::fromLatin1(c.name));
        EXPECT_EQ(info->offset, c.offset);
        EXPECT_EQ(info->size, c.size);
        EXPECT_EQ(info->bitOffset, c.bitOffset);
        EXPECT_EQ(info->bitSize, c.bitSize);
        EXPECT_EQ(info->value().rawBits(), c.value);
    }
    // A field wider than 64 bits writes nothing.
    VarInfo* info = object(outer, 16);
    evaluator.member(info, QStringLiteral("w"));
    evaluator.assign(info, ExpressionValue(quint64(0), 4));
    // The value assigned was 0, so the byte that still holds 0x28 shows that nothing was stored.
    EXPECT_EQ(ram()[8], 0x28);
    // Outside its container: the same, also at a negative offset.
    for (qint32 bitOffset : {40, 30, -9}) {
        // With a four-byte container and four bits, the lowest bit would be at 32 - 40 - 4 = -12,
        // at 32 - 30 - 4 = -2 and at 32 + 9 - 4 = 37. The first two start below the container; the
        // last runs to bit 40, one past the byte that follows it.
        info->bitOffset = bitOffset;
        info->bitSize = 4;
        EXPECT_EQ(evaluator.assign(info, ExpressionValue(quint64(0xf), 4)).rawBits(), 0u) << bitOffset;
    }
    // Inside: reaching into the byte after the container.
    info->size = 2;
    // In a two-byte container the lowest bit is 16 + 4 - 4 = 16, the first bit of the third byte.
    // The container starts at 8, so the low half of byte 10 is written.
    info->bitOffset = -4;
    EXPECT_EQ(evaluator.assign(info, ExpressionValue(quint64(0xf), 4)).rawBits(), 0xfu);
    EXPECT_EQ(ram()[10], 0x0f);
    setRam({1, 0, 0, 0, 0x34, 0x12, 0x78, 0x56, 0x28, 0, 0, 0, 9, 0, 0, 0});
    EXPECT_EQ(ram(), (std::vector<unsigned char>{1, 0, 0, 0, 0x34, 0x12, 0x78, 0x56, 0x28, 0, 0, 0, 9, 0, 0, 0}));
    EXPECT_TRUE(evaluator.memoryBlocks.isEmpty());

    // Gives the failure's text, or an empty string if the member was found. The record's size of 4
    // plays no part, since the failures come from the type alone.
    const auto message = [&](DwarfDebuggingInformationEntry* type, const char* name) {
        try {
            evaluator.member(object(type, 4), QString::fromLatin1(name));
        } catch (const ParserException& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(message(outer, "y"), QStringLiteral("unknown field"));
    EXPECT_EQ(message(evaluator.intType, "x"), QStringLiteral("not a structure type"));
    // A record without a type fails in the same way as one with a plain integer type.
    EXPECT_EQ(message(nullptr, "x"), QStringLiteral("not a structure type"));
}

TEST_F(SyntheticTypeTest, CyclicBasesEnd)
{
    // Two bases of the class itself at every level: a search that followed
    // each path would take 2^100 steps.
    DwarfDebuggingInformationEntry* type = structure(8);
    DwarfDebuggingInformationEntry* first = child(type, evaluator.makeEntry(DW_TAG_inheritance));
    DwarfDebuggingInformationEntry* second = child(type, evaluator.makeEntry(DW_TAG_inheritance));
    // Both bases lead straight back to the class, so each level of the search doubles the number
    // of paths unless the whole search is limited.
    evaluator.addTypeReference(first, type);
    evaluator.addTypeReference(second, type);
    // The structure also has itself as its DW_AT_type, so following the type reference is a loop
    // too, besides the two through the bases.
    referToItself(type);
    setRam({1, 2, 3, 4, 5, 6, 7, 8});
    VarInfo* info = object(type, 8);
    EXPECT_THROW(evaluator.member(info, QStringLiteral("missing")), ParserException);
    // readVtablePointer() takes an offset into the current memory block, so the object's block has
    // to be pushed before the call and popped after it.
    evaluator.pushMemoryBlock(info, false);
    // No member in the loop is a vtable pointer, and the answer for that is 0, not an exception.
    EXPECT_EQ(evaluator.readVtablePointer(0, type), 0u);
    evaluator.popMemoryBlock();
}

TEST_F(SyntheticTypeTest, VtablePointerOfTheFirstClassWithOne)
{
    // Base { int before; _vptr at 4 }; Derived : Base without a pointer.
    DwarfDebuggingInformationEntry* base = structure(8);
    member(base, "before", evaluator.intType, 0);
    DwarfDebuggingInformationEntry* pointer = member(base, "_vptr", evaluator.makePointerType(nullptr), 4);
    // The pointer is marked artificial, as a compiler marks a member it adds itself.
    evaluator.addConstant(pointer, DW_AT_artificial, 1);
    DwarfDebuggingInformationEntry* derived = structure(12);
    // The inheritance entry has no member location, so the base lies at offset 0 of the derived
    // class.
    evaluator.addTypeReference(child(derived, evaluator.makeEntry(DW_TAG_inheritance)), base);
    member(derived, "own", evaluator.intType, 8);
    setRam({0, 0, 0, 0, 0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55});
    // The second of two objects in one block, at block offset 4.
    evaluator.pushMemoryBlock(object(derived, 16), false);
    // Block offset 4 plus the pointer's offset 4 in the base is byte 8, where 44 33 22 11 reads as
    // 0x11223344. Leaving out the object's offset would read the zeros at byte 4.
    EXPECT_EQ(evaluator.readVtablePointer(4, derived), 0x11223344u);
    // A type that is not a class gives 0 as well.
    EXPECT_EQ(evaluator.readVtablePointer(0, evaluator.intType), 0u);
    evaluator.popMemoryBlock();
}

TEST_F(SyntheticTypeTest, AddingToArraysAndPointers)
{
    // int[4] + 2 is the address + 8, a pointer to int.
    VarInfo* array = object(evaluator.makeArrayType(evaluator.intType, {3}), 16);
    VarInfo* sum = recordOf(evaluator.pointerAdd(array, 2));
    ASSERT_TRUE(sum);
    // The sum is a computed address and not something stored in memory, so the record is a
    // constant whose address field is the value.
    EXPECT_EQ(sum->kind, quint32(DebugMarkerType::Constant));
    EXPECT_EQ(sum->address, operatorRamStart + 8);
    EXPECT_EQ(evaluator.typeDisplayName(sum->type), QStringLiteral("int*"));

    // A pointer is read first; a void pointer gives no value.
    setRam({0x00, 0x20, 0, 0});
    VarInfo* pointer = object(evaluator.makePointerType(evaluator.shortType), 4);
    // The two-byte elements scale the step: 0x2000 - 3 * 2 = 0x1ffa. The record's own address,
    // where the pointer is stored, does not enter into it.
    EXPECT_EQ(recordOf(evaluator.pointerAdd(pointer, -3))->address, 0x2000u - 6);
    EXPECT_EQ(evaluator.pointerAdd(object(evaluator.makePointerType(nullptr), 4), 1).kind(), ExpressionValue::None);
    // A structure is neither an array nor a pointer, so there is no element size to scale by.
    EXPECT_THROW(evaluator.pointerAdd(object(structure(4), 4), 1), ParserException);
}

TEST_F(SyntheticTypeTest, PointerWrites)
{
    setRam({0xaa, 0xaa, 0xaa, 0xaa});
    VarInfo* pointer = object(evaluator.makePointerType(evaluator.intType), 4);
    // A record writes its location address; a number its bits.
    VarInfo* target = object(evaluator.intType, 4, 0x2000);
    // The offset is part of where the record lies, so what gets stored is 0x2000 + 8.
    target->offset = 8;
    EXPECT_EQ(evaluator.assign(pointer, ExpressionValue(target)).rawBits(), 0x2008u);
    EXPECT_EQ(evaluator.assign(pointer, ExpressionValue(qint64(-4), 4)).rawBits(), 0xfffffffcu);
    // A constant held as bytes and a floating value write nothing.
    static const unsigned char bytes[4] = {1, 2, 3, 4};
    // A negative size marks a constant whose address field points at bytes in the host's memory,
    // here four of them. That is no address on the target, so it must not be stored as a pointer.
    VarInfo* held = evaluator.newVarInfo(DebugMarkerType::Constant, quint64(quintptr(bytes)), nullptr, -4);
    // The result is read back after the assignment, so it still shows the -4 stored two steps
    // earlier.
    EXPECT_EQ(evaluator.assign(pointer, ExpressionValue(held)).rawBits(), 0xfffffffcu);
    EXPECT_EQ(evaluator.assign(pointer, ExpressionValue(8, 2.0)).rawBits(), 0xfffffffcu);
    EXPECT_TRUE(evaluator.memoryBlocks.isEmpty());
}

TEST_F(SyntheticTypeTest, AddressesOfRegistersConstantsAndOtherSpaces)
{
    // Reduces the three outcomes to one string: an exception's message, "none" for a call that
    // gives no value, or "address". The same address, 0x40, is used throughout, so the kind alone
    // makes the difference.
    const auto message = [&](quint32 kind) {
        try {
            return evaluator.addressOf(evaluator.newVarInfo(kind, 0x40, evaluator.intType, 4)).kind() ==
                           ExpressionValue::None
                       ? QStringLiteral("none")
                       : QStringLiteral("address");
        } catch (const ParserException& e) {
            return e.message();
        }
    };
    EXPECT_EQ(message(DebugMarkerType::Register), QStringLiteral("can't take the address of a register/constant"));
    EXPECT_EQ(message(DebugMarkerType::Constant), QStringLiteral("can't take the address of a register/constant"));
    for (quint32 kind : {0u, 1u, 2u})
        EXPECT_EQ(message(kind), QStringLiteral("none"));
    // Of the kinds tried, 3 alone gives an address; it is also the kind the symbol lookups here
    // give to memory.
    EXPECT_EQ(message(3), QStringLiteral("address"));
}

TEST_F(SyntheticTypeTest, SizeofAndUnknownTypeNames)
{
    UserType unknown(QStringLiteral("no_such_type"));
    // An unknown name is reported as no value, not by an exception.
    EXPECT_EQ(evaluator.sizeofTypename(&unknown).kind(), ExpressionValue::None);
    SimpleType longLong(SimpleType::LongLong, true);
    EXPECT_EQ(evaluator.sizeofTypename(&longLong).rawBits(), 8u);
    // A constant held as bytes counts its bytes.
    static const unsigned char bytes[6] = {};
    VarInfo* held = evaluator.newVarInfo(DebugMarkerType::Constant, quint64(quintptr(bytes)), nullptr, -6);
    const ExpressionValue size = evaluator.sizeofExpression(held);
    EXPECT_EQ(size.rawBits(), 6u);
    // The result is as wide as an address on the target, however large the object measured.
    EXPECT_EQ(size.size(), 4);
}

TEST_F(SyntheticTypeTest, SettingAddressesFromText)
{
    VarInfo* memory = object(evaluator.intType, 4);
    memory->setFromString(QStringLiteral("12"));
    EXPECT_EQ(memory->address, 12u);
    // Text that is not a number gives address 0 and does not keep the 12 set before.
    memory->setFromString(QStringLiteral("twelve"));
    EXPECT_EQ(memory->address, 0u);
    // This record stands for a register, so text is looked up as a register name and its number
    // becomes the address.
    VarInfo reg(&evaluator, 0, 0, true, 4);
    reg.setFromString(QStringLiteral("sp"));
    EXPECT_EQ(reg.address, 13u);
    reg.setFromString(QStringLiteral("r7"));
    EXPECT_EQ(reg.address, 7u);
    reg.setFromString(QStringLiteral("nope"));
    // An unknown register leaves -1, which no register has as its number, so it stays distinct
    // from r0.
    EXPECT_EQ(qint64(reg.address), -1);
}

// The eval fixture's image: globals of every kind read through the parser.
class EvalOperatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DWARF_FIXTURE(dwarffixtures::eval);
        program = &dwarffixtures::sharedProgram(dwarffixtures::eval);
        ASSERT_TRUE(program->error.empty()) << program->error;
        // The loaded program is only pointed to, while the evaluator is made anew for each test,
        // so registers and the list of writes start fresh.
        evaluator = std::make_unique<OperatorEvaluator>(program->elf.get(), program->dwarf.get());
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp() stops early, and TearDown() runs even then.
        if (evaluator) {
            EXPECT_TRUE(evaluator->memoryBlocks.isEmpty());
        }
    }

    // Hands the record back unread, so a test can look at its address, offset, size and bit
    // position apart from the value in memory.
    VarInfo* record(const char* text)
    {
        SCOPED_TRACE(text);
        VarInfo* info = recordOf(evaluate(text));
        EXPECT_TRUE(info) << text;
        return info;
    }
    // Fails the test on a parser error, showing its message.
    ExpressionValue evaluate(const char* text)
    {
        try {
            return evaluator->evaluate(QString::fromLatin1(text));
        } catch (const ParserException& e) {
            ADD_FAILURE() << text << ": " << e.message().toStdString();
        }
        // After a failure an empty value is returned, so the test is marked as failed but goes on
        // to its remaining checks.
        return ExpressionValue();
    }
    ExpressionValue value(const char* text)
    {
        // An expression that names a location gives a record, which is read here; an expression
        // that computes gives its value at once, which is passed on as it is.
        ExpressionValue result = evaluate(text);
        if (result.kind() == ExpressionValue::Marker)
            result = evaluator->markerValue(result.marker());
        return result;
    }
    qint64 number(const char* text) { return value(text).toLong(); }
    // The leading :: is needed because this method hides the free function of the same name.
    QString failure(const char* text) { return ::failure(*evaluator, QString::fromLatin1(text)); }
    // The record's address alone, without its offset, which is enough for a global taken whole.
    quint32 addressOf(const char* name) { return quint32(record(name)->address); }

    const dwarffixtures::LoadedProgram* program = nullptr;
    std::unique_ptr<OperatorEvaluator> evaluator;
};

TEST_F(EvalOperatorTest, IndexingArraysAndPointers)
{
    const quint32 matrix = addressOf("matrix");
    VarInfo* row = record("matrix[1]");
    EXPECT_EQ(row->address, matrix);
    // Indexing adds to the offset and leaves the address at the start of the array: one row of
    // three ints is 12 bytes.
    EXPECT_EQ(row->offset, 12u);
    EXPECT_EQ(row->size, 12);
    EXPECT_EQ(evaluator->typeDisplayName(row->type), QStringLiteral("int[]"));
    VarInfo* cell = record("matrix[1][2]");
    // The second index adds to the first: 12 + 2 * 4 = 20, which is the sixth int.
    EXPECT_EQ(cell->offset, 20u);
    EXPECT_EQ(cell->size, 4);
    EXPECT_EQ(number("matrix[1][2]"), 6);
    EXPECT_EQ(number("records[1].grid[1][2]"), -6);

    // p[3] reads p and selects the int 12 bytes on.
    const quint32 pointer = quint32(number("int_pointer"));
    // The pointer holds the address of matrix[1], so the elements read through it below can be
    // checked against the matrix.
    EXPECT_EQ(pointer, matrix + 12);
    VarInfo* element = record("int_pointer[3]");
    EXPECT_EQ(element->address, pointer);
    EXPECT_EQ(element->offset, 12u);
    EXPECT_EQ(element->kind, 3u);
    // A negative index steps back across the row border to matrix[0][2].
    EXPECT_EQ(number("int_pointer[-1]"), 3);
    EXPECT_EQ(number("*int_pointer"), 4);
    // An index on a pointer that is itself a member: next[1] lies one node after the node next
    // points to.
    EXPECT_EQ(number("list_head[0].next[1].value"), 30);
    EXPECT_EQ(failure("gs[0]"), QStringLiteral("not an array type"));
}

TEST_F(EvalOperatorTest, MembersThroughObjectsAndPointers)
{
    VarInfo* direct = record("records[1].colour");
    VarInfo* indirect = record("record_pointer->colour");
    // The split differs, so the sums are compared: the direct record counts from the start of the
    // array, the indirect one from the value of the pointer.
    EXPECT_EQ(indirect->address + indirect->offset, direct->address + direct->offset);
    EXPECT_EQ(indirect->address, quint32(number("record_pointer")));
    EXPECT_EQ(value("record_pointer->colour").text(), QStringLiteral("BLUE"));
    EXPECT_EQ(number("list_head->next->next->value"), 30);
    EXPECT_EQ(number("cycle[0].next->next->next->value"), 2);
    EXPECT_DOUBLE_EQ(value("records[1].weight").toDouble(), -1.5);
    EXPECT_DOUBLE_EQ(value("num.f").toDouble(), 1.5);
    EXPECT_EQ(number("counter"), 7);

    // Bit fields from DW_AT_bit_offset and DW_AT_bit_size.
    VarInfo* field = record("gs.f");
    EXPECT_EQ(field->bitOffset, 26);
    // Together with the bit offset of 26 in four bytes, this puts the field at bits 3 to 5.
    EXPECT_EQ(field->bitSize, 3u);
    EXPECT_EQ(field->size, 4);
    EXPECT_EQ(number("gs.f"), 5);
    // The raw bits come back without the sign extended, so the field gives 32 - 3 and not a 32-bit
    // pattern.
    EXPECT_EQ(value("gs.s").rawBits(), 29u); // -3 in five bits
    EXPECT_EQ(number("gs.g"), 100);
    EXPECT_EQ(number("gs.tail"), 0x7e);
    EXPECT_EQ(number("records[1].bits.g"), 127);

    EXPECT_EQ(failure("gs.nope"), QStringLiteral("unknown field"));
    EXPECT_EQ(failure("matrix.x"), QStringLiteral("not a structure type"));
    EXPECT_EQ(failure("counter.x"), QStringLiteral("not a structure type"));
}

TEST_F(EvalOperatorTest, CastsReinterpretStorage)
{
    const quint32 matrix = addressOf("matrix");
    VarInfo* bytes = record("(unsigned char)matrix[1]");
    // The cast does not fetch and convert: the record keeps its place, and only its type and size
    // change. Reading it then takes the first byte of the int 4.
    EXPECT_EQ(bytes->address, matrix);
    EXPECT_EQ(bytes->offset, 12u);
    EXPECT_EQ(bytes->kind, 3u);
    EXPECT_EQ(bytes->size, 1);
    EXPECT_EQ(number("(unsigned char)matrix[1]"), 4);
    // The storage of num is read as a float, which gives the same 1.5 as its member f does, with
    // no conversion of a number.
    EXPECT_DOUBLE_EQ(value("(float)num").toDouble(), 1.5);

    // An integer cast to an array type is memory at that address.
    const QString text = QStringLiteral("((int[3])%1)[2]").arg(matrix + 12);
    VarInfo* element = recordOf(evaluator->evaluate(text));
    ASSERT_TRUE(element);
    EXPECT_EQ(element->kind, 3u);
    EXPECT_EQ(evaluator->markerValue(element).toLong(), 6);
    // An array cast to a pointer decays to its address.
    VarInfo* decayed = record("(int*)matrix");
    EXPECT_EQ(decayed->kind, quint32(DebugMarkerType::Constant));
    EXPECT_EQ(decayed->address, matrix);
    // Seen as a flat int pointer the rows no longer count, so index 4 is the fifth int of the
    // matrix.
    EXPECT_EQ(number("((int*)matrix)[4]"), 5);
    EXPECT_EQ(number("((struct node*)list_head)->value"), 10);

    // Numbers convert as C converts them.
    EXPECT_EQ(number("(char)300"), 44);
    EXPECT_EQ(number("(int)2.75"), 2);
    EXPECT_DOUBLE_EQ(value("(float)3").toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(value("(double)-1").toDouble(), -1.0);
    // The bound is an expression read from memory. It is a count here: matrix[0][1] is 2, and two
    // ints take 8 bytes.
    EXPECT_EQ(record("(int[matrix[0][1]])0")->size, 8);
    EXPECT_EQ(failure("(int[\"two\"])0"), QStringLiteral("bad index type"));
}

TEST_F(EvalOperatorTest, RegisterLayouts)
{
    evaluator->registers[1] = 0x21;
    evaluator->registers[2] = 0x12345678;
    // The layout gives its size in bytes and then a name, a first bit and a width for each field,
    // counted from the lowest bit. In 0x21, lo is bits 0 to 3 and hi is bits 4 to 7.
    EXPECT_EQ(number("((register 4 lo 0 4 hi 4 4;)@r1).lo"), 1);
    EXPECT_EQ(number("((register 4 lo 0 4 hi 4 4;)@r1).hi"), 2);
    EXPECT_TRUE(evaluator->structureAsInteger);
    EXPECT_EQ(number("((register 4 lo 0 4 hi 4 4;)@r1).hi = 3"), 3);
    // Only bits 4 to 7 change: 0x21 becomes 0x31 and lo keeps its 1.
    EXPECT_EQ(evaluator->registers[1], 0x31u);
    // A layout of size 0 has the address size.
    EXPECT_EQ(number("((register 0 top 24 8;)@r2).top"), 0x12);
    // Without fields: the unsigned type of the size.
    EXPECT_EQ(value("(register 2;)@r2").rawBits(), 0x5678u);
    // A size of three bytes ends up with the four-byte type.
    EXPECT_EQ(record("(register 3;)@r2")->size, 4);
    // A whole layout is written as an integer.
    EXPECT_EQ(value("(register 4 lo 0 4 hi 4 4;)@r1 = 0x45").kind(), ExpressionValue::None);
    // The write went through although the expression gave no value: a layout taken whole can be
    // stored but not read back as a number.
    EXPECT_EQ(evaluator->registers[1], 0x45u);
}

TEST_F(EvalOperatorTest, AddressesAndSizes)
{
    const quint32 matrix = addressOf("matrix");
    VarInfo* address = record("&matrix[1][2]");
    EXPECT_EQ(address->kind, quint32(DebugMarkerType::Constant));
    // The offset is folded into the address, 12 + 8 = 20, since a constant address has no separate
    // part.
    EXPECT_EQ(address->address, matrix + 20);
    EXPECT_EQ(evaluator->typeDisplayName(address->type), QStringLiteral("int*"));
    EXPECT_EQ(number("*&matrix[1][2]"), 6);
    EXPECT_EQ(failure("&@r1"), QStringLiteral("can't take the address of a register/constant"));
    // A cast number has no place in memory, so it is refused like a register.
    EXPECT_EQ(failure("&(int)5"), QStringLiteral("can't take the address of a register/constant"));

    struct Case {
        const char* text;
        quint64 size;
    };
    // An object, an element, a member and a type name all go through here. The matrix is 2 * 3 * 4
    // = 24 bytes, and one index takes it down to a row of 12.
    const Case cases[] = {
        {"sizeof matrix", 24},     {"sizeof matrix[1]", 12}, {"sizeof gs.tail", 1},
        {"sizeof(int)", 4},        {"sizeof(flags)", 4},     {"sizeof(counter_t)", 4},
        {"sizeof records[0]", 56}, {"sizeof(long)", 4},      {"sizeof(unsigned long long)", 8},
    };
    for (const Case& c : cases) {
        // The parser is called without reading a record, so the result has to be a number already.
        const ExpressionValue size = evaluator->evaluate(QString::fromLatin1(c.text));
        EXPECT_EQ(size.kind(), ExpressionValue::Unsigned) << c.text;
        EXPECT_EQ(size.rawBits(), c.size) << c.text;
        EXPECT_EQ(size.size(), 4) << c.text;
    }
}

TEST_F(EvalOperatorTest, PointerArithmetic)
{
    const quint32 matrix = addressOf("matrix");
    const quint32 pointer = quint32(number("int_pointer"));
    VarInfo* next = record("int_pointer + 1");
    EXPECT_EQ(next->kind, quint32(DebugMarkerType::Constant));
    EXPECT_EQ(next->address, pointer + 4);
    // From matrix[1][0], two ints on is matrix[1][2].
    EXPECT_EQ(number("*(int_pointer + 2)"), 6);
    // One node is 8 bytes, so the step is 8 and not 1.
    EXPECT_EQ(record("list_head + 1")->address, quint32(number("list_head")) + 8);
    // An element of a two-dimensional array is a row.
    EXPECT_EQ(record("matrix + 1")->address, matrix + 12);
    // The sum points to a row, so the first index only picks that row and the second picks the int
    // in it.
    EXPECT_EQ(number("(matrix + 1)[0][2]"), 6);
    // The array inside the structure decays to its address: name begins 4 bytes into the record,
    // and its elements are one byte each.
    EXPECT_EQ(record("records[0].name + 3")->address, addressOf("records") + 4 + 3);
}

TEST_F(EvalOperatorTest, AssignmentWritesBackAndPopsItsBlock)
{
    const quint32 address = addressOf("gs");
    // Reads the whole word behind the bit fields through a pointer cast, so that the neighbours of
    // the field can be compared after the write.
    const quint32 before = quint32(number("*(unsigned int*)&gs"));
    const ExpressionValue result = evaluator->evaluate(QStringLiteral("gs.f = 6"));
    EXPECT_EQ(result.rawBits(), 6u);
    EXPECT_TRUE(evaluator->memoryBlocks.isEmpty());
    // A single write of the whole four-byte container, not of the three bits: the word is read,
    // changed and stored again.
    ASSERT_EQ(evaluator->writes.size(), 1u);
    EXPECT_EQ(evaluator->writes[0].address, address);
    EXPECT_EQ(evaluator->writes[0].bytes.size(), 4u);
    // Bits 3 to 5 of the little-endian word, the neighbours unchanged.
    EXPECT_EQ(quint32(number("*(unsigned int*)&gs")), (before & ~0x38u) | (6u << 3));
    EXPECT_EQ(number("gs.f"), 6);
    EXPECT_EQ(number("gs.a"), 1);
    EXPECT_EQ(value("gs.s").rawBits(), 29u);
    EXPECT_EQ(number("gs.g"), 100);
    EXPECT_EQ(number("gs.tail"), 0x7e);
    // A value wider than the field keeps its low bits.
    EXPECT_EQ(number("gs.f = 15"), 7);
    // The bit that did not fit, 8 in the value 15, must not spill into a neighbouring field.
    EXPECT_EQ(number("gs.a"), 1);
}

TEST_F(EvalOperatorTest, AssignmentsOfEveryKind)
{
    EXPECT_EQ(number("matrix[0][0] = -7"), -7);
    // The target's type decides: the int takes 2, and the next element, checked below, keeps its
    // own 2.
    EXPECT_EQ(number("matrix[0][0] = 2.75"), 2);
    EXPECT_EQ(number("matrix[0][1]"), 2);
    EXPECT_DOUBLE_EQ(value("fvalue = 2").toDouble(), 2.0);
    // The division is done on floating values, 2.0 / 4 = 0.5; an integer division would have given
    // 0.
    EXPECT_DOUBLE_EQ(value("dvalue = fvalue / 4").toDouble(), 0.5);
    EXPECT_EQ(value("colour_value = \"RED\"").text(), QStringLiteral("RED"));
    // The number is stored and read back by name, so 6 shows as BLUE.
    EXPECT_EQ(value("colour_value = 6").text(), QStringLiteral("BLUE"));
    EXPECT_EQ(value("records[0].colour = records[1].colour").text(), QStringLiteral("BLUE"));
    EXPECT_EQ(number("counter = 12"), 12);
    // The right side is a computed address: two nodes of 8 bytes past the start of the array.
    EXPECT_EQ(number("list_head = &list_nodes[2]"), addressOf("list_nodes") + 16);
    EXPECT_EQ(number("list_head->value"), 30);
    EXPECT_EQ(number("@r3 = 0x1234"), 0x1234);
    EXPECT_EQ(evaluator->registers[3], 0x1234u);

    // Taken before the failing assignments, so the last check shows that none of them reached
    // memory.
    const size_t writes = evaluator->writes.size();
    EXPECT_EQ(failure("colour_value = \"PURPLE\""), QStringLiteral("unknown enumerator"));
    EXPECT_EQ(value("colour_value").text(), QStringLiteral("BLUE"));
    EXPECT_EQ(failure("(int)5 = 3"), QStringLiteral("can't update a constant"));
    // A whole structure has no value that could be put into an int.
    EXPECT_EQ(failure("matrix[0][0] = gs"), QStringLiteral("no value to assign"));
    EXPECT_EQ(evaluator->writes.size(), writes);
}

TEST_F(EvalOperatorTest, LineAddresses)
{
    // The address found is dropped, since these cases only ask which of the failures happens, or
    // none.
    const auto message = [&](const char* file, int line) {
        try {
            evaluator->addressOfLine(QString::fromLatin1(file), line);
        } catch (const ParserException& e) {
            return e.message();
        }
        return QString();
    };
    // The file is settled before the line, so an unknown file is reported even though 84 is a good
    // line elsewhere.
    EXPECT_EQ(message("missing.c", 84), QStringLiteral("filename not found"));
    EXPECT_EQ(message("eval.c", 1), QStringLiteral("linenumber not found"));
    // Line 8 holds code in vectors.c only; eval.c is the first file that
    // ends in "c" and the only one tried.
    ASSERT_TRUE(program->dwarf->sourceFiles().first().endsWith(QStringLiteral("eval.c")));
    EXPECT_EQ(message("vectors.c", 8), QString());
    EXPECT_EQ(message("c", 8), QStringLiteral("linenumber not found"));

    const ExpressionValue address = evaluator->evaluate(QStringLiteral("addressof(\"eval.c\", 84)"));
    EXPECT_EQ(address.kind(), ExpressionValue::Unsigned);
    EXPECT_EQ(address.size(), 4);
    // The address itself depends on how the fixture was built, so it is checked by asking which
    // function contains it.
    DwarfDebuggingInformationEntry* function = program->dwarf->functionAt(quint32(address.rawBits()));
    ASSERT_TRUE(function);
    EXPECT_EQ(function->name(), QStringLiteral("shadowing"));
}

} // namespace

namespace {

// Inside N::C::update of the C++ fixture: "this" is found where the frame
// puts it, and the object it points to is laid out in RAM by hand.
class MemberFunctionTest : public ::testing::Test {
protected:
    // The RAM made in SetUp() is 0x5000 bytes from here, up to 0x20009000, which covers both the
    // object and the area around the frame below.
    static constexpr quint32 ramBase = 0x20004000;
    static constexpr quint32 frameAddress = 0x20008000;
    static constexpr quint32 objectAddress = 0x20004100;

    void SetUp() override
    {
        REQUIRE_DWARF_FIXTURE(dwarffixtures::evalCxx);
        program = &dwarffixtures::sharedProgram(dwarffixtures::evalCxx);
        ASSERT_TRUE(program->error.empty()) << program->error;
        evaluator = std::make_unique<ImageEvaluator>(program->elf.get(), program->dwarf.get());
        // Only the program's line table is needed for this, so it can be asked before the
        // evaluator has been stopped anywhere.
        const quint32 pc = quint32(evaluator->addressOfLine(QStringLiteral("evalcxx.cpp"), 20).rawBits());
        std::array<quint32, 16> registers{};
        registers[13] = frameAddress - 0x20;
        // Registers 7 and 13 both hold an address 0x20 below the frame address, so a variable
        // placed from either one falls inside the RAM.
        registers[7] = frameAddress - 0x20;
        registers[15] = pc;
        evaluator->stopAt(registers, frameAddress);
        evaluator->addRam(ramBase, std::vector<unsigned char>(0x5000, 0));
        // The lookup depends on the stop set above: the program counter selects the function, and
        // the frame gives the place of its parameter.
        auto* self = dynamic_cast<VarInfo*>(evaluator->lookupSymbol(QStringLiteral("this")));
        ASSERT_TRUE(self);
        ASSERT_EQ(self->kind, 3u);
        // Base { _vptr, base_value } then C's member and pair.
        putWord(quint32(self->address + self->offset), objectAddress);
        putWord(objectAddress, 0x1234);
        putWord(objectAddress + 4, 5);
        putWord(objectAddress + 8, 9);
        // Two shorts in one little-endian word: the low half 0xfffd is pair[0] = -3 and the high
        // half is pair[1] = 4.
        putWord(objectAddress + 12, 0x0004fffd);
    }
    void TearDown() override
    {
        if (evaluator) {
            EXPECT_TRUE(evaluator->memoryBlocks.isEmpty());
        }
    }
    void putWord(quint32 address, quint32 word)
    {
        // Splits the word lowest byte first, the order in which the evaluator puts words together
        // again when it reads.
        const unsigned char bytes[4] = {quint8(word), quint8(word >> 8), quint8(word >> 16), quint8(word >> 24)};
        evaluator->write(address, 4, bytes);
    }
    ExpressionValue value(const char* text)
    {
        try {
            ExpressionValue result = evaluator->evaluate(QString::fromLatin1(text));
            return result.kind() == ExpressionValue::Marker ? evaluator->markerValue(result.marker()) : result;
        } catch (const ParserException& e) {
            ADD_FAILURE() << text << ": " << e.message().toStdString();
        }
        return ExpressionValue();
    }
    VarInfo* record(const char* text)
    {
        try {
            return recordOf(evaluator->evaluate(QString::fromLatin1(text)));
        } catch (const ParserException& e) {
            ADD_FAILURE() << text << ": " << e.message().toStdString();
        }
        return nullptr;
    }

    const dwarffixtures::LoadedProgram* program = nullptr;
    std::unique_ptr<ImageEvaluator> evaluator;
};

TEST_F(MemberFunctionTest, MembersOfThisThroughEveryOperator)
{
    // A bare name that is no local variable is found as a member of the object "this" points to,
    // here at offset 8.
    EXPECT_EQ(value("member").toLong(), 9);
    EXPECT_EQ(value("pair[1]").toLong(), 4);
    EXPECT_EQ(value("pair[0]").toLong(), -3);
    EXPECT_EQ(value("this->pair[0]").toLong(), -3);
    EXPECT_EQ(value("base_value").toLong(), 5);
    VarInfo* address = record("&member");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->address, objectAddress + 8);
    // Two shorts, measured as an array and not as a pointer to one.
    EXPECT_EQ(value("sizeof pair").rawBits(), 4u);
    EXPECT_EQ(value("sizeof member").rawBits(), 4u);
    // A member array takes part in pointer arithmetic unread.
    VarInfo* next = record("pair + 1");
    ASSERT_TRUE(next);
    // The array starts at offset 12 and one short is 2 bytes, which makes 14.
    EXPECT_EQ(next->address, objectAddress + 14);
    // The cast looks at the first two bytes of the array in place, so -3 shows as its bit pattern.
    EXPECT_EQ(value("(unsigned short)pair").rawBits(), 0xfffdu);

    EXPECT_EQ(value("member = 10").toLong(), 10);
    EXPECT_EQ(value("this->member").toLong(), 10);
    // The bare name has to write into the object itself, at the same place that this->member
    // reads.
    EXPECT_EQ(evaluator->writes.back().address, objectAddress + 8);
}

TEST_F(MemberFunctionTest, ScopedMembersAndTheVtablePointer)
{
    EXPECT_EQ(value("this->Base::base_value").toLong(), 5);
    EXPECT_EQ(value("(*this).Base::base_value").toLong(), 5);
    // The scope limits the search to Base, so a member of the derived class is not found through
    // it.
    EXPECT_EQ(failure(*evaluator, QStringLiteral("this->Base::member")), QStringLiteral("unknown field"));
    EXPECT_EQ(failure(*evaluator, QStringLiteral("this->nonesuch")), QStringLiteral("unknown field"));
    EXPECT_EQ(failure(*evaluator, QStringLiteral("member->x")), QStringLiteral("not a structure type"));

    // C has no pointer of its own: Base's is read at the object's address.
    DwarfDebuggingInformationEntry* type = program->dwarf->findType(QStringLiteral("C"), 0);
    ASSERT_TRUE(type);
    VarInfo* object = evaluator->newVarInfo(3, objectAddress, type, qint32(evaluator->typeSize(type)));
    // Four bytes each for the pointer, base_value, member and pair, matching the words that
    // SetUp() lays out.
    EXPECT_EQ(object->size, 16);
    evaluator->pushMemoryBlock(object, false);
    // The value is the first word SetUp() stored in the object; the pointer is found by going from
    // C into its base.
    EXPECT_EQ(evaluator->readVtablePointer(0, type), 0x1234u);
    evaluator->popMemoryBlock();
}

} // namespace
