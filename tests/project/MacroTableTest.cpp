/*
 * Tests the macro table with the functions that look up, parse, merge and write macros. Global
 * macros lie over system macros, and the definitions list describes macros separately from their
 * values. Date and time names appear in that list with an empty stored value, because their text
 * is made from the clock when asked for. Those results are compared with the output of the date
 * command, which dateOutput() runs.
 */
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "qtx/Path.h"
#include "qtx/RunCommand.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Runs date with the C locale, so month names come out in English. A failed command, or output of
// more or less than one line, gives a null string, which callers see as empty.
QString dateOutput(const char* format)
{
    QStringList out;
    const int status = runCommand({"env", "LC_ALL=C", "date", QString::fromLatin1(format)}, true, QString(), &out);
    return status == 0 && out.size() == 1 ? out.first() : QString();
}

TEST(MacroTable, BuiltInMacrosAndDefinitions)
{
    MacroTable table;
    EXPECT_EQ(table.macroChar, QLatin1Char('$'));
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"HostArch", "x64"},   {"HostOS", "linux"},          {"Micro", "ARM"}, {"TargetID", "8"}, {"HostEXE", ""},
        {"HostDLLExt", ".so"}, {"HostDLL", ".so_linux_x64"}, {"Date", ""},     {"UnixTime", ""},
    };
    for (const auto& macro : expected)
        EXPECT_EQ(table.systemMacro(QString::fromLatin1(macro.name)), QString::fromLatin1(macro.value)) << macro.name;
    // An unknown name also reads as an empty string, so only contains() shows that HostEXE is
    // really defined.
    EXPECT_TRUE(table.systemMacros.contains(QStringLiteral("HostEXE")));

    ASSERT_EQ(table.definitions.size(), 16);
    QStringList names;
    // The cast is unchecked and relies on each definition of a new table being a
    // MacroPropertyClass.
    for (PropertyClass* definition : table.definitions)
        names.append(static_cast<MacroPropertyClass*>(definition)->macroName);
    EXPECT_EQ(names,
              QStringList({"Date", "DateYear", "DateMonth", "DateDay", "Time", "TimeHour", "TimeMinute", "TimeSecond",
                           "UnixTime", "HostArch", "HostOS", "Micro", "TargetID", "HostEXE", "HostDLLExt", "HostDLL"}));
    // Index 10 is HostOS in the order just checked, counted from 0.
    const PropertyClass* hostOs = table.definitions.at(10);
    EXPECT_EQ(hostOs->name(), QStringLiteral("$(HostOS)"));
    EXPECT_EQ(hostOs->title(), QStringLiteral("$(HostOS)"));
    EXPECT_EQ(hostOs->type(), 4u);
    EXPECT_EQ(hostOs->page(), QStringLiteral("Properties"));
    EXPECT_EQ(hostOs->group(), QStringLiteral("System Macro Values"));
    EXPECT_EQ(hostOs->description(),
              QStringLiteral("The name of the operating system that Zarqin Orvelle is running on e.g. win."));
    EXPECT_TRUE(hostOs->defaultValue().isNull());
    EXPECT_EQ(hostOs->order(), 0);
    EXPECT_FALSE(hostOs->isLocked());
    EXPECT_TRUE(hostOs->perConfiguration());

    // With false as the second argument the group is the one for build macros, unlike the system
    // group above.
    const MacroPropertyClass build(QStringLiteral("ProjectDir"), false, QStringLiteral("d"));
    EXPECT_EQ(build.group(), QStringLiteral("(Build Macro Values)"));
}

TEST(MacroTable, DefineLookupAndGlobalMacros)
{
    MacroTable table;
    const int before = table.definitions.size();
    // An empty description stores the value but adds no definition.
    table.defineMacro(QStringLiteral("Quiet"), QStringLiteral("v"), QString());
    EXPECT_EQ(table.definitions.size(), before);
    EXPECT_EQ(table.systemMacro(QStringLiteral("Quiet")), QStringLiteral("v"));

    table.defineMacro(QStringLiteral("Dir"), Path("/a/./b/../c/"), QStringLiteral("A directory."));
    // The second call replaces the value, but each described call adds a definition, hence two
    // more than before. The Path argument is stored in cleaned form: /x//y becomes /x/y.
    table.defineMacro(QStringLiteral("Dir"), Path("/x//y"), QStringLiteral("Again."));
    EXPECT_EQ(table.systemMacro(QStringLiteral("Dir")), QStringLiteral("/x/y"));
    EXPECT_EQ(table.definitions.size(), before + 2);

    EXPECT_EQ(lookupMacro(&table, QStringLiteral("Dir")), QStringLiteral("/x/y"));
    table.setGlobalMacro(QStringLiteral("Dir"), QStringLiteral("global"));
    EXPECT_EQ(lookupMacro(&table, QStringLiteral("Dir")), QStringLiteral("global"));
    // Setting a null string removes the global entry instead of storing an empty one, so the
    // system value shows through again.
    table.setGlobalMacro(QStringLiteral("Dir"), QString());
    EXPECT_FALSE(table.globalMacros.contains(QStringLiteral("Dir")));
    EXPECT_EQ(lookupMacro(&table, QStringLiteral("Dir")), QStringLiteral("/x/y"));
    EXPECT_EQ(lookupMacro(&table, QStringLiteral("Missing")), QString());
    EXPECT_EQ(table.systemMacro(QStringLiteral("Missing")), QString());
}

TEST(MacroTable, AssignmentTexts)
{
    // Each text is split at its first '=', so "B=x=y" gives B the value "x=y". The later of two
    // entries for A wins, and an empty name is accepted.
    const MacroMap parsed = parseMacroAssignments({"A=1", "B=x=y", "C", "A=2", "=e"});
    EXPECT_EQ(parsed, (MacroMap{{"A", "2"}, {"B", "x=y"}, {"C", ""}, {"", "e"}}));
    // Names lose their outer blanks, and the lines come out ordered by name, not as given.
    EXPECT_EQ(macroAssignmentLines({{"b", "2"}, {" a ", "1=1"}}), QStringList({"a=1=1", "b=2"}));
    EXPECT_EQ(parseMacroAssignments(macroAssignmentLines({{"K", "v=w"}, {"L", ""}})),
              (MacroMap{{"K", "v=w"}, {"L", ""}}));
    // On a shared key the second map wins.
    EXPECT_EQ(mergeStringMap({{"a", "1"}, {"b", "1"}}, {{"b", "2"}, {"c", "2"}}),
              (MacroMap{{"a", "1"}, {"b", "2"}, {"c", "2"}}));
}

TEST(MacroTable, DateAndTimeValues)
{
    // A name that is no date macro must return false and leave the argument alone. Case matters:
    // "date" is not "Date".
    QString value = QStringLiteral("untouched");
    EXPECT_FALSE(dateTimeMacroValue(QStringLiteral("date"), value));
    EXPECT_FALSE(dateTimeMacroValue(QStringLiteral("HostOS"), value));
    EXPECT_EQ(value, QStringLiteral("untouched"));

    const struct {
        const char* name;
        const char* format;
    } cases[] = {
        {"DateYear", "+%Y"},
        {"DateMonth", "+%m"},
        {"DateDay", "+%d"},
        {"TimeHour", "+%H"},
    };
    for (const auto& c : cases) {
        // Read twice in case the clock crossed a boundary between the readings.
        QString expected;
        // The empty string forces the first attempt; a second follows only if the readings differ
        // or the command gave nothing.
        for (int attempt = 0; attempt < 2 && (expected.isEmpty() || value != expected); ++attempt) {
            ASSERT_TRUE(dateTimeMacroValue(QString::fromLatin1(c.name), value));
            expected = dateOutput(c.format);
        }
        EXPECT_EQ(value, expected) << c.name;
    }
    ASSERT_TRUE(dateTimeMacroValue(QStringLiteral("Time"), value));
    EXPECT_TRUE(QTime::fromString(value, QStringLiteral("hh:mm:ss")).isValid()) << value.toStdString();
    ASSERT_TRUE(dateTimeMacroValue(QStringLiteral("UnixTime"), value));
    // The command runs after the macro was read, so the clock may have moved on a little.
    EXPECT_LE(qAbs(value.toLongLong() - dateOutput("+%s").toLongLong()), 2);
}

TEST(MacroTable, DateMatchesTheDateCommand)
{
    // The command always uses English month names, while the macro follows the system locale, so
    // they agree only for C or English.
    if (QLocale::system().language() != QLocale::C && QLocale::system().language() != QLocale::English)
        GTEST_SKIP() << "month names follow the system language";
    MacroTable table;
    QString expanded;
    QString date;
    for (int attempt = 0; attempt < 2 && (expanded.isEmpty() || expanded != date); ++attempt) {
        expanded = expandMacrosInText(&table, QStringLiteral("$(Date)"));
        // "%-d" drops the leading zero of the day, so the fifth reads "5" and not "05".
        date = dateOutput("+%-d %B %Y");
    }
    // Without this check, a failed command and an empty expansion would count as equal.
    ASSERT_FALSE(date.isEmpty());
    EXPECT_EQ(expanded, date);
    // Expanding does not store the date in the table, so a later expansion reads the clock again.
    EXPECT_EQ(table.systemMacro(QStringLiteral("Date")), QString());
}

} // namespace
