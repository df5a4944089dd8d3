/*
 * Checks how PropertyClass describes a build option, whichever way it is created: from direct
 * arguments, from an XML element or from messages looked up by option name. The tests build an
 * option by one of these routes and read back its page, group, default, limits and choices, which
 * are normalised or parsed differently depending on the route. XML input is made by optionElement
 * from plain string pairs, while message input comes from a TableStringProvider that a
 * ScopedStringProvider installs for the duration of a scope. The provider has to be in place
 * before the option is constructed, because the messages are read in the constructor.
 */
#include "TableStringProvider.h"
#include "TraceCapture.h"

#include "base/XMLElement.h"
#include "project/options/PropertyClass.h"

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace {

// The extra byte holds the terminator that strlen does not count. The copy comes from new[] and is
// not released here, so whoever ends up owning the pointer has to free it with delete[].
char* ownedText(const char* text)
{
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

// Names and values are copied with ownedText, so callers may pass literals or short-lived buffers.
// The caller owns the element and has to keep it alive while a PropertyClass is being constructed
// from the raw pointer.
std::unique_ptr<XMLElement> optionElement(std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    auto element = std::make_unique<XMLElement>(ownedText("property"));
    for (const auto& attribute : attributes)
        element->setAttribute(ownedText(attribute.first), ownedText(attribute.second));
    return element;
}

TEST(PropertyClass, ConstructorsNormaliseAndFillDefaults)
{
    // A null default for a Boolean is filled in as "No".
    const PropertyClass boolean(QStringLiteral("b"), PropertyClass::Boolean, QStringLiteral("Debugging"),
                                QStringLiteral("Debugger Options"), QStringLiteral("B"), QStringLiteral("d"), QString(),
                                3);
    EXPECT_EQ(boolean.defaultValue(), QStringLiteral("No"));
    EXPECT_EQ(boolean.choices(), QStringList({"No", "Yes"}));
    EXPECT_EQ(boolean.page(), QStringLiteral("Debug"));
    EXPECT_EQ(boolean.group(), QStringLiteral("Debugger"));
    EXPECT_EQ(boolean.order(), 3);

    // QLatin1String("") converts to an empty but non-null string, which counts as a given default
    // and is kept, unlike the null QString above. Testing with isEmpty instead of isNull in the
    // constructor would merge the two cases.
    const PropertyClass emptyDefault(QStringLiteral("b"), PropertyClass::Boolean, QStringLiteral("Code"),
                                     QStringLiteral("Build Settings"), QString(), QString(), QLatin1String(""), 0);
    EXPECT_EQ(emptyDefault.defaultValue(), QString());
    EXPECT_EQ(emptyDefault.page(), QStringLiteral("Code"));
    EXPECT_EQ(emptyDefault.group(), QStringLiteral("Build"));

    // This overload takes the default as a bool and stores it as text, so true becomes "Yes".
    const PropertyClass flag(QStringLiteral("f"), QStringLiteral("General"), QStringLiteral("Library Options"),
                             QString(), QString(), true, 0);
    EXPECT_EQ(flag.defaultValue(), QStringLiteral("Yes"));
    EXPECT_EQ(flag.page(), QStringLiteral("Code"));
    EXPECT_EQ(flag.group(), QStringLiteral("Library"));
    EXPECT_EQ(flag.choiceValues(), QStringList({"No", "Yes"}));
    EXPECT_FALSE(flag.isLocked());
    EXPECT_TRUE(flag.perConfiguration());
    EXPECT_FALSE(flag.isConnection());
    EXPECT_EQ(flag.linkedClass(), nullptr);

    // An entry is split at "~~" into a stored value and a display text. The plain "b" gets an
    // empty text so that values and texts keep matching indexes.
    PropertyClass choices(QStringLiteral("e"), PropertyClass::Enumeration, {"a~~Alpha", "b", "c~~Gamma"},
                          QStringLiteral("Linker"), QStringLiteral("Options"), QString(), QString(),
                          QStringLiteral("a"), 0);
    EXPECT_EQ(choices.choices(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(choices.choiceTexts(), QStringList({"Alpha", "", "Gamma"}));
    // "Options" stays as it is because what gets cut is the word with a space in front of it;
    // otherwise the group would become empty.
    EXPECT_EQ(choices.group(), QStringLiteral("Options"));
    // Unlike the constructor, setChoices does not split entries: "y~~Why" is kept whole as a
    // value, and the display texts from construction are dropped.
    choices.setChoices({"x", "y~~Why"});
    EXPECT_EQ(choices.choices(), QStringList({"x", "y~~Why"}));
    EXPECT_TRUE(choices.choiceTexts().isEmpty());
    choices.setChoices({});
    EXPECT_TRUE(choices.choices().isEmpty());
}

TEST(PropertyClass, TypeNames)
{
    EXPECT_EQ(PropertyClass::typeName(0), QStringLiteral("Boolean"));
    EXPECT_EQ(PropertyClass::typeName(7), QStringLiteral("StringList"));
    EXPECT_EQ(PropertyClass::typeName(15), QStringLiteral("JavaScript"));
    // Codes 0 to 15 have names, so 16 is the first value past the end and must give a fallback
    // rather than read beyond the names.
    for (unsigned type : {16u, 17u, 18u, 99u})
        EXPECT_EQ(PropertyClass::typeName(type), QStringLiteral("Unknown")) << type;
}

TEST(PropertyClass, NormalisesPageAndGroup)
{
    // Page names are mapped by exact, case-sensitive match, so "general" passes through while
    // "General" becomes "Code". A group is cut where " Options" begins, even with text after it:
    // "Setup Options X" gives "Setup". One cut is made, which is why "Foo Settings Options" keeps
    // its "Settings".
    const struct {
        const char* page;
        const char* group;
        const char* normalPage;
        const char* normalGroup;
    } cases[] = {
        {"General", "Linker Options", "Code", "Linker"},
        {"C/C++", "Build Settings", "Code", "Build"},
        {"Linker", "Foo Settings Options", "Code", "Foo Settings"},
        {"Debugging", "Debugger Options Settings", "Debug", "Debugger"},
        {"Code", "Options", "Code", "Options"},
        {"general", "debugger options", "general", "debugger options"},
        {"Debug", "Setup Options X", "Debug", "Setup"},
        {"Properties", "", "Properties", ""},
    };
    for (const auto& c : cases) {
        PropertyClass option(QStringLiteral("o"), PropertyClass::String, QString::fromLatin1(c.page),
                             QString::fromLatin1(c.group), QString(), QString(), QString(), 0);
        EXPECT_EQ(option.page(), QString::fromLatin1(c.normalPage)) << c.page;
        EXPECT_EQ(option.group(), QString::fromLatin1(c.normalGroup)) << c.group;

        // The setters must normalise exactly as the constructor does, so an option that gets its
        // page and group later ends up in the same place.
        PropertyClass later(QStringLiteral("o"), PropertyClass::String, QString(), QString(), QString(), QString(),
                            QString(), 0);
        later.setPage(QString::fromLatin1(c.page));
        later.setGroup(QString::fromLatin1(c.group));
        EXPECT_EQ(later.page(), QString::fromLatin1(c.normalPage)) << c.page;
        EXPECT_EQ(later.group(), QString::fromLatin1(c.normalGroup)) << c.group;
    }
}

TEST(PropertyClass, IntegerConstructorDefaultText)
{
    // Hexadecimal defaults are padded to the width of the maximum, read as unsigned: -1 is
    // 0xFFFFFFFF and gives eight digits, and 0x10000 gives five, so 10 becomes "0x0000a". A
    // default wider than the maximum is not cut, as 0x1234 with maximum 15 shows. The -5 in the
    // last row lies below the minimum of 0 and is still kept.
    const struct {
        unsigned type;
        int maximum;
        int number;
        const char* text;
    } cases[] = {
        {PropertyClass::IntegerHex, -1, 0, "0x00000000"},  {PropertyClass::IntegerHex, 0, 255, "0xff"},
        {PropertyClass::IntegerHex, 65535, 10, "0x000a"},  {PropertyClass::IntegerHex, 0x10000, 10, "0x0000a"},
        {PropertyClass::IntegerHex, 15, 0x1234, "0x1234"}, {PropertyClass::Integer, 100, 42, "42"},
        {PropertyClass::IntegerRange, 10, -5, "-5"},
    };
    for (const auto& c : cases) {
        const PropertyClass option(QStringLiteral("n"), c.type, 0, c.maximum, QStringLiteral("Linker"),
                                   QStringLiteral("Stack Options"), QStringLiteral("N"), QStringLiteral("d"), c.number,
                                   -4);
        EXPECT_EQ(option.defaultValue(), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(option.maximum(), c.maximum);
        EXPECT_EQ(option.order(), -4);
        EXPECT_EQ(option.page(), QStringLiteral("Code"));
        EXPECT_EQ(option.group(), QStringLiteral("Stack"));
    }
}

TEST(PropertyClass, HexadecimalDigitCountFollowsMaximum)
{
    // The width is the number of hexadecimal digits needed to write the maximum, with at least
    // one. The rows sit on both sides of each digit boundary: 0xFFFF needs four digits, so 1
    // becomes "0x0001", and 0x10000 needs five.
    const struct {
        unsigned maximum;
        const char* text;
    } cases[] = {
        {0x0, "0x1"},
        {0xF, "0x1"},
        {0x10, "0x01"},
        {0xFF, "0x01"},
        {0x100, "0x001"},
        {0xFFFF, "0x0001"},
        {0x10000, "0x00001"},
        {0xFFFFFF, "0x000001"},
        {0x1000000, "0x0000001"},
        {0xFFFFFFF, "0x0000001"},
        {0x10000000, "0x00000001"},
        {0xFFFFFFFF, "0x00000001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PropertyClass::hexadecimalText(1, c.maximum), QString::fromLatin1(c.text)) << c.maximum;
    // The width is a minimum, so a value with more digits than the maximum is written in full, in
    // lower case.
    EXPECT_EQ(PropertyClass::hexadecimalText(0xDEADBEEF, 0xFF), QStringLiteral("0xdeadbeef"));
}

TEST(PropertyClass, FromOptionDefinitionElement)
{
    const auto range = optionElement({{"name", "jtag_clock"},
                                      {"type", "IntegerRange"},
                                      {"group", "Debugger Options"},
                                      {"short", "JTAG Clock"},
                                      {"long", "The clock \xc2\xb5s"},
                                      {"default", "4"},
                                      {"minimum", "1"},
                                      {"maximum", "4294967295"},
                                      {"specialvalue", "Adaptive"},
                                      {"order", "12"}});
    const PropertyClass option(range.get());
    EXPECT_EQ(option.name(), QStringLiteral("jtag_clock"));
    EXPECT_EQ(option.type(), PropertyClass::IntegerRange);
    EXPECT_EQ(option.group(), QStringLiteral("Debugger"));
    EXPECT_EQ(option.title(), QStringLiteral("JTAG Clock"));
    // The attribute bytes are decoded as UTF-8: the two escapes form one character. Read as
    // Latin-1 they would turn into two.
    EXPECT_EQ(option.description(), QString::fromUtf8("The clock \xc2\xb5s"));
    EXPECT_EQ(option.defaultValue(), QStringLiteral("4"));
    EXPECT_EQ(option.minimum(), 1);
    // The text 4294967295 is the largest unsigned 32-bit value; kept in a signed int it reads back
    // as -1, the same value that hexadecimal formatting treats as eight digits wide.
    EXPECT_EQ(option.maximum(), -1);
    EXPECT_EQ(option.specialValueText(), QStringLiteral("Adaptive"));
    EXPECT_EQ(option.order(), 12);
    EXPECT_EQ(option.page(), QString());

    // Type names are exact; anything else, or none, is Boolean.
    for (const char* type : {"boolean", "Strings", ""}) {
        const auto element = optionElement({{"name", "b"}, {"type", type}});
        const PropertyClass boolean(element.get());
        EXPECT_EQ(boolean.type(), PropertyClass::Boolean) << type;
        EXPECT_EQ(boolean.choices(), QStringList({"No", "Yes"})) << type;
        // The element route leaves a missing default empty, where the argument route fills in "No"
        // for a Boolean.
        EXPECT_EQ(boolean.defaultValue(), QString()) << type;
    }
    const auto bare = optionElement({});
    const PropertyClass empty(bare.get());
    EXPECT_EQ(empty.type(), PropertyClass::Boolean);
    EXPECT_EQ(empty.name(), QString());

    // Round trip over the named codes: each name must be parsed back to the code it came from, so
    // a type added to one direction alone would fail here.
    for (unsigned code = 0; code < 16; ++code) {
        const QByteArray name = PropertyClass::typeName(code).toLatin1();
        const auto element = optionElement({{"type", name.constData()}});
        EXPECT_EQ(PropertyClass(element.get()).type(), code) << name.constData();
    }

    const auto negative = optionElement({{"minimum", "-5"}, {"maximum", "ten"}, {"order", "-3"}});
    const PropertyClass limits(negative.get());
    // Numbers in attributes are read as unsigned, so "-5" and "-3" fail to parse just like "ten",
    // and a failed parse gives 0.
    EXPECT_EQ(limits.minimum(), 0);
    EXPECT_EQ(limits.maximum(), 0);
    EXPECT_EQ(limits.order(), 0);
}

TEST(PropertyClass, EnumerationAttributeChoices)
{
    // The first entry decides whether the list carries display texts. In "a;b~~B" it has none, so
    // "b~~B" stays one value and the texts are empty; in "x~~X;;y" it has one, so y gets an empty
    // text. Empty entries between semicolons are dropped in both forms.
    const struct {
        const char* enumeration;
        QStringList values;
        QStringList texts;
    } cases[] = {
        {"lsb~~Little Endian;msb~~Big Endian", {"lsb", "msb"}, {"Little Endian", "Big Endian"}},
        {"a;b~~B", {"a", "b~~B"}, {}},
        {"a;;b", {"a", "b"}, {}},
        {"x~~X;;y", {"x", "y"}, {"X", ""}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        const auto element = optionElement({{"type", "Enumeration"}, {"enumeration", c.enumeration}});
        const PropertyClass option(element.get());
        EXPECT_EQ(option.choices(), c.values) << c.enumeration;
        EXPECT_EQ(option.choiceTexts(), c.texts) << c.enumeration;
    }
}

TEST(PropertyClass, MessageKeyConstructors)
{
    TableStringProvider provider;
    provider.messages = {
        {"gcc_level.page", "C/C++"},   {"gcc_level.group", "Compiler Options"},
        {"gcc_level.short", "Level"},  {"gcc_level.long", "How hard"},
        {"gcc_level.default", "Mid"},  {"gcc_level.enumerates", "Low;;Mid;High;"},
        {"gcc_level.suffix", "x"},     {"gcc_level.minimum", "-2"},
        {"gcc_level.maximum", "nine"}, {"gcc_level.special", "Never read"},
        {"lines.page", "Debugging"},   {"lines.special", "No limit"},
        {"lines.minimum", "5"},
    };
    // Declared after the provider, so it is destroyed first and the provider outlives its
    // installation.
    ScopedStringProvider scope(&provider);

    const PropertyClass level(QStringLiteral("gcc_level"), PropertyClass::Enumeration, 7);
    EXPECT_EQ(level.page(), QStringLiteral("Code"));
    EXPECT_EQ(level.group(), QStringLiteral("Compiler"));
    EXPECT_EQ(level.title(), QStringLiteral("Level"));
    EXPECT_EQ(level.description(), QStringLiteral("How hard"));
    EXPECT_EQ(level.defaultValue(), QStringLiteral("Mid"));
    // Empty pieces are skipped, both between semicolons and after the last one.
    EXPECT_EQ(level.choices(), QStringList({"Low", "Mid", "High"}));
    EXPECT_TRUE(level.choiceTexts().isEmpty());
    EXPECT_EQ(level.suffix(), QStringLiteral("x"));
    // Limits from messages are read as signed, so "-2" survives here although a negative number in
    // an XML attribute becomes 0. "nine" still gives 0.
    EXPECT_EQ(level.minimum(), -2);
    EXPECT_EQ(level.maximum(), 0);
    // The table has a gcc_level.special entry, but this option must not pick it up; the integer
    // range below does read its own.
    EXPECT_EQ(level.specialValueText(), QString());
    EXPECT_EQ(level.order(), 7);

    const PropertyClass lines(QStringLiteral("lines"), PropertyClass::IntegerRange, 0, 10000, 2);
    EXPECT_EQ(lines.page(), QStringLiteral("Debug"));
    EXPECT_EQ(lines.specialValueText(), QStringLiteral("No limit"));
    // Limits passed as arguments win: the table's lines.minimum of 5 is ignored.
    EXPECT_EQ(lines.minimum(), 0);
    EXPECT_EQ(lines.maximum(), 10000);
}

TEST(PropertyClass, MessageKeysWithoutProviderOrPage)
{
    // With a null provider the constructor has to keep its arguments, leave the texts empty and
    // print no warning, even at trace level 2.
    ScopedStringProvider none(nullptr);
    const PropertyClass bare(QStringLiteral("lines"), PropertyClass::IntegerRange, 1, 9, 3);
    EXPECT_EQ(bare.name(), QStringLiteral("lines"));
    EXPECT_EQ(bare.type(), PropertyClass::IntegerRange);
    EXPECT_EQ(bare.minimum(), 1);
    EXPECT_EQ(bare.maximum(), 9);
    EXPECT_EQ(bare.order(), 3);
    EXPECT_TRUE(bare.title().isEmpty());
    EXPECT_TRUE(bare.page().isEmpty());
    EXPECT_TRUE(tracedOutput(2, [] { PropertyClass(QStringLiteral("quiet"), PropertyClass::String, 0); }).empty());

    TableStringProvider provider;
    // A title without a page is enough to trigger the warning, because the page message is the one
    // whose absence is reported. It shows at trace level 2 and stays hidden at level 1.
    provider.messages = {{"missing.short", "Title"}};
    ScopedStringProvider scope(&provider);
    const std::string warning =
        tracedOutput(2, [] { PropertyClass(QStringLiteral("missing"), PropertyClass::String, 0); });
    EXPECT_NE(warning.find("warning"), std::string::npos) << warning;
    EXPECT_NE(warning.find("PropertyClass::PropertyClass GUIBuilder message missing.page not found"), std::string::npos)
        << warning;
    EXPECT_TRUE(tracedOutput(1, [] { PropertyClass(QStringLiteral("missing"), PropertyClass::String, 0); }).empty());
}

TEST(PropertyClass, SearchTextAndCopies)
{
    PropertyClass option(QStringLiteral("arm_fpu"), PropertyClass::Enumeration, {"None~~No FPU", "VFPv4~~VFP 4"},
                         QStringLiteral("Code"), QStringLiteral("Code Generation Options"), QStringLiteral("FPU Type"),
                         QStringLiteral("The Floating Point Unit"), QStringLiteral("None"), 0);
    // The search text is the title, description and choice values, in lower case and joined by
    // spaces. Display texts such as "VFP 4" are not part of it, nor is the option name arm_fpu.
    EXPECT_EQ(option.searchText(), QStringLiteral("fpu type the floating point unit none vfpv4"));
    const PropertyClass plain(QStringLiteral("s"), PropertyClass::String, QString(), QString(), QStringLiteral("Name"),
                              QStringLiteral("Text"), QString(), 0);
    EXPECT_EQ(plain.searchText(), QStringLiteral("name text"));

    PropertyClass linked(QStringLiteral("l"), PropertyClass::String, QString(), QString(), QString(), QString(),
                         QString(), 0);
    // The link is a plain pointer to a local object, so the option must not delete it; a copy is
    // expected to point to the same object.
    option.setLinkedClass(&linked);
    option.setSpareText(QStringLiteral("spare"));
    option.setConnection(true);
    option.setLocked(true);
    PropertyClass copy(option);
    EXPECT_EQ(copy.linkedClass(), &linked);
    EXPECT_EQ(copy.spareText(), QStringLiteral("spare"));
    EXPECT_TRUE(copy.isConnection());
    EXPECT_TRUE(copy.isLocked());
    EXPECT_EQ(copy.choiceTexts(), QStringList({"No FPU", "VFP 4"}));
    // Changing the copy must leave the original's group and choices as they were.
    copy.setGroup(QStringLiteral("Other"));
    copy.setChoices({"A"});
    EXPECT_EQ(option.group(), QStringLiteral("Code Generation"));
    EXPECT_EQ(option.choices(), QStringList({"None", "VFPv4"}));
}

} // namespace
