/*
 * Checks the C-like text that DwarfFile::typeName builds for a type entry against expected
 * strings. Three tests build small graphs of entries by hand: add appends an entry to one unit and
 * can give it a type reference by index, adopt links parameters or subranges under a parent, and
 * name asks for the text. They cover ordinary declarators, absent or dangling targets, and cycles.
 * The last test names entries loaded from a compiled fixture. An entry's index follows from when
 * it is added, so numeric targets depend on the order of the add calls.
 */
#include "DwarfFixtures.h"

#include "dwarf/DwarfCompilationUnit.h"
#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfFile.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Type entries made by hand in a headerless unit; each refers to others by
// their index, which is their offset there.
struct Types {
    // Nothing here attaches unit to file. The entries and their reference values carry &unit
    // themselves, and that pointer ties a target offset to its unit.
    DwarfFile file{0};
    DwarfCompilationUnit unit{0};

    DwarfDebuggingInformationEntry* add(int32_t tag, const char* name = nullptr, int target = -1)
    {
        auto* entry = new DwarfDebuggingInformationEntry(0, &unit, tag);
        if (name)
            entry->attributes.push_back(
                {DW_AT_name, DW_FORM_string, DwarfValueKind::String, uint32_t(std::strlen(name) + 1), name});
        // Index 0 is a valid target, so -1 stands for none. In that case no DW_AT_type is written
        // at all, which gives a different text from a reference that finds no entry: "void *"
        // against "*" for a pointer.
        if (target >= 0)
            entry->attributes.push_back({DW_AT_type, DW_FORM_ref4, DwarfValueKind::Reference, uint32_t(target), &unit});
        unit.appendEntry(entry);
        return entry;
    }
    // Links the children under parent in order.
    void adopt(DwarfDebuggingInformationEntry* parent, std::initializer_list<DwarfDebuggingInformationEntry*> children)
    {
        DwarfDebuggingInformationEntry* previous = nullptr;
        // For {a, b, c} this sets parent->firstChild to a, a->nextSibling to b and b->nextSibling
        // to c. Both arms of the conditional are lvalues, so it selects which link to write. An
        // empty list changes nothing.
        for (DwarfDebuggingInformationEntry* child : children) {
            child->parent = parent;
            (previous ? previous->nextSibling : parent->firstChild) = child;
            previous = child;
        }
    }
    QString name(DwarfDebuggingInformationEntry* type) { return file.typeName(type, 0); }
};

} // namespace

TEST(DwarfTypeName, DeclaratorTexts)
{
    Types t;
    auto* intType = t.add(DW_TAG_base_type, "int");         // 0
    t.add(DW_TAG_base_type, "char");                        // 1
    auto* constChar = t.add(DW_TAG_const_type, nullptr, 1); // 2
    auto* pointerToConst = t.add(DW_TAG_pointer_type, nullptr, 2);
    auto* pointerToChar = t.add(DW_TAG_pointer_type, nullptr, 1); // 4
    // The qualifier goes in front of the whole target text, so a const pointer to char reads the
    // same as a pointer to const char.
    auto* constPointer = t.add(DW_TAG_const_type, nullptr, 4);
    auto* voidPointer = t.add(DW_TAG_pointer_type);
    auto* array = t.add(DW_TAG_array_type, nullptr, 0); // 7
    // Two dimensions are one array entry with two subranges.
    auto* array2 = t.add(DW_TAG_array_type, nullptr, 0);
    t.adopt(array2, {t.add(DW_TAG_subrange_type), t.add(DW_TAG_subrange_type)});
    auto* function = t.add(DW_TAG_subroutine_type, nullptr, 0);
    auto* first = t.add(DW_TAG_formal_parameter, nullptr, 0);
    auto* second = t.add(DW_TAG_formal_parameter, nullptr, 1);
    t.adopt(function, {first, second});
    // The star follows the complete function text instead of taking C declarator order. The target
    // comes from offset because the subranges added inline also took indices, which makes function
    // entry 11.
    auto* functionPointer = t.add(DW_TAG_pointer_type, nullptr, int(function->offset));
    auto* bare = t.add(DW_TAG_subroutine_type);
    auto* subprogram = t.add(DW_TAG_subprogram, "f", 0);
    auto* templateParameter = t.add(DW_TAG_template_type_param, "T", 0);
    auto* onlyParameter = t.add(DW_TAG_formal_parameter, "x", 1);
    auto* untypedParameter = t.add(DW_TAG_formal_parameter, "y");
    // Only the typed formal parameter reaches the text: the template parameter is skipped, and the
    // untyped one leaves neither a word nor a comma.
    t.adopt(subprogram, {templateParameter, onlyParameter, untypedParameter});
    auto* reference = t.add(DW_TAG_reference_type, nullptr, 0);
    auto* volatileInt = t.add(DW_TAG_volatile_type, nullptr, 0);

    const std::pair<DwarfDebuggingInformationEntry*, const char*> cases[] = {
        {intType, "int"},
        {t.unit.entryAtOffset(1), "char"},
        {constChar, "const char"},
        {pointerToConst, "const char*"},
        {constPointer, "const char*"},
        {pointerToChar, "char*"},
        {voidPointer, "void *"},
        {array, "int[]"},
        {array2, "int[]"},
        {functionPointer, "int(int, char)*"},
        {bare, "void()"},
        {subprogram, "int(char)"},
        {reference, "int*"},
        {volatileInt, "volatile int"},
        {t.add(DW_TAG_structure_type), "struct"},
        {t.add(DW_TAG_structure_type, "point"), "point"},
        {t.add(DW_TAG_union_type), "union"},
        {t.add(DW_TAG_class_type), "class"},
        {t.add(DW_TAG_enumeration_type), "enum"},
        {t.add(DW_TAG_enumeration_type, "colour"), "colour"},
        {t.add(DW_TAG_base_type), "void"},
        {t.add(DW_TAG_typedef, "size_t", 0), "size_t"},
        {t.add(DW_TAG_const_type), "const void"},
        {t.add(DW_TAG_volatile_type), "volatile void"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(t.name(entry.first), QString::fromLatin1(entry.second)) << entry.second;
}

TEST(DwarfTypeName, NullAndUnresolvedTargets)
{
    Types t;
    EXPECT_TRUE(t.name(nullptr).isNull());
    // A variable gives a null string even though it has a type, because the entry itself is not a
    // type.
    EXPECT_TRUE(t.name(t.add(DW_TAG_variable, "v", 0)).isNull());
    // An array without an element type is null too, unlike a pointer or qualifier without a
    // target, which falls back to void.
    EXPECT_TRUE(t.name(t.add(DW_TAG_array_type)).isNull());
    // A target offset of no entry gives an empty text.
    EXPECT_EQ(t.name(t.add(DW_TAG_pointer_type, nullptr, 999)), QStringLiteral("*"));
    EXPECT_EQ(t.name(t.add(DW_TAG_const_type, nullptr, 999)), QStringLiteral("const "));
}

TEST(DwarfTypeName, TypesThatLeadBackToThemselvesEnd)
{
    Types t;
    // Entry 0 points to itself, while entries 1 and 2 refer to each other.
    t.add(DW_TAG_pointer_type, nullptr, 0);
    t.add(DW_TAG_const_type, nullptr, 2);
    t.add(DW_TAG_volatile_type, nullptr, 1);
    const QString own = t.name(t.unit.entryAtOffset(0));
    EXPECT_TRUE(own.endsWith(QStringLiteral("**")));
    // Each trip round the loop adds a star, so the length limits how many trips are made.
    EXPECT_LE(own.size(), 64);
    const QString cycle = t.name(t.unit.entryAtOffset(1));
    EXPECT_TRUE(cycle.startsWith(QStringLiteral("const volatile const volatile ")));
    // A function type whose parameters are that function type: without a
    // bound on the work, 2^64 texts.
    auto* function = t.add(DW_TAG_subroutine_type, nullptr, 0);
    const int self = int(function->offset);
    t.adopt(function, {t.add(DW_TAG_formal_parameter, nullptr, self), t.add(DW_TAG_formal_parameter, nullptr, self)});
    EXPECT_LE(t.name(function).size(), 100000);
}

// Globals and functions of the compiled fixture program.
TEST(DwarfTypeName, CompiledDeclarations)
{
    REQUIRE_DWARF_FIXTURES();
    const dwarffixtures::LoadedProgram loaded = dwarffixtures::loadProgram(dwarffixtures::m3.elf());
    // Ends the test on a load error, before loaded.dwarf is dereferenced.
    ASSERT_EQ(loaded.error, "");
    DwarfFile& file = *loaded.dwarf;
    const std::pair<const char*, const char*> cases[] = {
        {"grid", "int[]"},
        {"tick_count", "volatile unsigned int"},
        {"shape_area", "int(const shape_t*)"},
        {"grid_sum", "int(int[]*, int)"},
        {"shape_move", "void(shape_t*, int, int)"},
        {"checksum", "unsigned int(const unsigned char*, unsigned int)"},
    };
    for (const auto& entry : cases) {
        DwarfDebuggingInformationEntry* symbol = file.findQualifiedName(QStringList{QString::fromLatin1(entry.first)});
        ASSERT_NE(symbol, nullptr) << entry.first;
        // A function entry is named directly as its signature. A variable would give a null
        // string, so its DW_AT_type is resolved first and the resulting entry is named.
        if (symbol->tag == DW_TAG_subprogram) {
            EXPECT_EQ(file.typeName(symbol, 0), QString::fromLatin1(entry.second)) << entry.first;
            continue;
        }
        DwarfAttributeValue type;
        ASSERT_TRUE(symbol->findAttribute(DW_AT_type, type, false)) << entry.first;
        EXPECT_EQ(file.typeName(file.resolveTypeReference(type, 0), 0), QString::fromLatin1(entry.second))
            << entry.first;
    }
}
