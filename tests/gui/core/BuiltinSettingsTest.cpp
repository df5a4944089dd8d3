/*
 * Checks the catalogue of built-in settings: its keys, order, types and limits, and where each
 * setting's texts come from. Every test puts its string provider in place, calls define() to build
 * the store and index it by key, and then looks settings up through definition(). That order
 * matters because the texts are expected to be in the settings once define() returns. The tests go
 * from no provider at all, through a small table of messages, to the message scheme of the staged
 * installation.
 */
#include "SettingsTestSupport.h"

#include "base/BuildIdentity.h"
#include "gui/core/GUIBuilder.h"
#include "project/model/FlagColours.h"
#include "project/options/PropertyValueList.h"

#include <QMap>
#include <QSet>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

// Fixture that owns one settings store and an index from key to place in the definition order.
// Both stay empty until a test calls define().
class BuiltinSettingsTest : public SettingsTest {
protected:
    // Call once per test, after the string provider is set. A repeated key would overwrite the
    // earlier index, leaving fewer positions than settings, which is how the catalogue test
    // notices duplicates.
    void define()
    {
        settings = publishedSettingsStore();
        for (int index = 0; index < settings->allValues().size(); ++index)
            positions.insert(settings->allValues().at(index)->propertyClass()->name(), index);
    }
    // Looks a setting up by its key. An unknown key gives position -1 and so a null pointer, which
    // keeps it apart from the valid position 0.
    const PropertyClass* definition(const char* key) const
    {
        const int at = positions.value(QLatin1String(key), -1);
        return at < 0 ? nullptr : settings->allValues().at(at)->propertyClass();
    }

    // Held by pointer so that a test can destroy the store before the fixture ends, as the staged
    // test has to.
    std::unique_ptr<EnvironmentSettings> settings;
    QMap<QString, int> positions;
};

TEST_F(BuiltinSettingsTest, CatalogueKeysTypesLimitsAndOrder)
{
    // With no provider the checks below see only what the code itself defines, so no message can
    // alter a limit.
    ScopedStringProvider none(nullptr);
    define();
    const QList<EnvironmentPropertyValue*>& values = settings->allValues();
    ASSERT_EQ(values.size(), 414);
    EXPECT_EQ(positions.size(), 414) << "keys are not unique";

    // Counts settings per type. Only types that occur get an entry, so the comparison below also
    // fails when an unexpected type turns up.
    QMap<unsigned, int> types;
    for (const EnvironmentPropertyValue* value : values) {
        const PropertyClass* propertyClass = value->propertyClass();
        ++types[propertyClass->type()];
        EXPECT_EQ(propertyClass->order(), 0);
        EXPECT_EQ(value->store(), 1);
        if (propertyClass->type() == PropertyClass::IntegerRange) {
            // Strictly less, because a range with equal ends would leave nothing to choose.
            EXPECT_LT(propertyClass->minimum(), propertyClass->maximum()) << propertyClass->name().toStdString();
        }
    }
    // The counts add up to the 414 settings checked above, so adding a setting means changing its
    // type's count here as well as the total.
    const QMap<unsigned, int> expectedTypes = {
        {PropertyClass::Boolean, 242},    {PropertyClass::Integer, 6},    {PropertyClass::IntegerRange, 48},
        {PropertyClass::String, 19},      {PropertyClass::FileName, 3},   {PropertyClass::StringList, 33},
        {PropertyClass::Enumeration, 58}, {PropertyClass::Font, 1},       {PropertyClass::FixedPitchFont, 2},
        {PropertyClass::Custom, 1},       {PropertyClass::SerialPort, 1},
    };
    EXPECT_EQ(types, expectedTypes);

    // Rows in definition order: each must stand after the one before.
    struct Row {
        const char* key;
        unsigned type;
        int minimum;
        int maximum;
    };
    // A sample of the catalogue, in definition order. Types without limits are expected to report
    // 0 for both ends. A new row must go where its setting stands in the catalogue, or the order
    // check below fails.
    const Row rows[] = {
        {"Environment/Main Window/State", PropertyClass::String, 0, 0},
        {"Environment/Bookmark Default Fill", PropertyClass::Enumeration, 0, 0},
        {"Environment/Error Display Timeout", PropertyClass::IntegerRange, 2, 10},
        {"Text Editor/Auto Recovery Backup Time", PropertyClass::IntegerRange, 0, 1440},
        {"Environment/Build/Building Threads", PropertyClass::IntegerRange, 0, 128},
        {"Environment/Max Window Menu Items", PropertyClass::IntegerRange, 1, 9},
        {"Text Editor/Template Suggestions Characters", PropertyClass::IntegerRange, 1, 9},
        {"Text Editor/Indent/Default/Tab Size", PropertyClass::IntegerRange, 1, 32},
        {"Text Editor/Indent/Default/Column Guides", PropertyClass::String, 0, 0},
        {"Text Editor/Indent/Java/Tab Size", PropertyClass::IntegerRange, 1, 32},
        {"Text Editor/Indent/Assembly Language/Context Lines", PropertyClass::IntegerRange, 1, 100},
        {"Text Editor/ShowWidgetStrip", PropertyClass::Boolean, 0, 0},
        {"Text Editor/Formatting/AccessModifierOffset", PropertyClass::Integer, 0, 0},
        {"Text Editor/Formatting/PenaltyBreakString", PropertyClass::IntegerRange, 1, 1000000},
        {"Text Editor/Formatting/TabWidth", PropertyClass::IntegerRange, 1, 100},
        {"Text Editor/Extra Formatting/LinesAtEOF", PropertyClass::IntegerRange, 0, 100},
        {"Environment/Qt Style Sheet", PropertyClass::FileName, 0, 0},
        {"Text Editor/Font", PropertyClass::FixedPitchFont, 0, 0},
        {"Text Editor/Antialias Threshold", PropertyClass::IntegerRange, 0, 20},
        {"Environment/Application Main Font", PropertyClass::Font, 0, 0},
        {"Text Editor/Default Codec", PropertyClass::Enumeration, 0, 0},
        {"Text Editor/Margins/Bottom", PropertyClass::IntegerRange, 0, 20},
        {"Environment/Printing/Left Margin", PropertyClass::IntegerRange, 0, 2450},
        {"Environment/Debugger/Array Elements Prompt Size", PropertyClass::IntegerRange, 1, 2147483647},
        {"Environment/Debugger/Floating Point Format Display", PropertyClass::Custom, 0, 0},
        {"Environment/Clipboard Ring/Max Entries", PropertyClass::IntegerRange, 5, 20},
        {"Environment/Internet/HTTP Proxy Port", PropertyClass::IntegerRange, 0, 65535},
        {"Debug Terminal/Backscroll Buffer Lines", PropertyClass::IntegerRange, 0, 10000},
        {"Environment/LocalsWindow/Show Address Column", PropertyClass::Boolean, 0, 0},
        {"Environment/Watch4Window/Show Member Functions", PropertyClass::Boolean, 0, 0},
        {"Terminal Emulator/Maximum Input Block Size", PropertyClass::IntegerRange, 1, 1000000},
        {"Terminal Emulator/Communications/Port", PropertyClass::SerialPort, 0, 0},
        {"Terminal Emulator/Communications/Port Used By Target Interface", PropertyClass::Boolean, 0, 0},
        {"Environment/Source Code Control/Immediate Commit", PropertyClass::Boolean, 0, 0},
        {"Environment/Source Code Control/Immediate Get", PropertyClass::Boolean, 0, 0},
    };
    // Starts below the first valid position, so the first row, at position 0, passes the strict
    // comparison.
    int previous = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const PropertyClass* propertyClass = definition(row.key);
        ASSERT_NE(propertyClass, nullptr);
        EXPECT_EQ(propertyClass->type(), row.type);
        EXPECT_EQ(propertyClass->minimum(), row.minimum);
        EXPECT_EQ(propertyClass->maximum(), row.maximum);
        // Other settings may lie between two rows; only the relative order is checked.
        EXPECT_GT(positions.value(QLatin1String(row.key)), previous);
        previous = positions.value(QLatin1String(row.key));
    }
    // The first and last places are fixed exactly: 414 settings occupy positions 0 to 413, so an
    // addition at either end is noticed too.
    EXPECT_EQ(positions.value(QStringLiteral("Environment/Main Window/State")), 0);
    EXPECT_EQ(positions.value(QStringLiteral("Environment/Source Code Control/Immediate Get")), 413);

    // Four indentation languages and seven variable windows, nothing else.
    int indentation = 0;
    int columns = 0;
    QSet<QString> languages;
    QSet<QString> windows;
    for (auto it = positions.constBegin(); it != positions.constEnd(); ++it) {
        // The key "Text Editor/Indent/Java/Tab Size" splits into four parts, and the one at index
        // 2 is the language, "Java".
        const QStringList parts = it.key().split(QLatin1Char('/'));
        if (it.key().startsWith(QLatin1String("Text Editor/Indent/"))) {
            ++indentation;
            languages.insert(parts.at(2));
        }
        // "Environment/LocalsWindow/Show Address Column" matches: three parts, a middle one ending
        // in "Window" and a last one starting with "Show ". "Find Window/Show Options" has only
        // two parts, and a three-part key ending in "Show Options" is ruled out by name, as it is
        // not a column.
        if (parts.size() == 3 && parts.at(1).endsWith(QLatin1String("Window")) &&
            (parts.at(2).startsWith(QLatin1String("Show ")) && parts.at(2) != QLatin1String("Show Options"))) {
            ++columns;
            windows.insert(parts.at(1));
        }
    }
    // Nine settings for each of the four languages: 4 * 9 = 36.
    EXPECT_EQ(indentation, 36);
    EXPECT_EQ(languages, (QSet<QString>{"Default", "Java", "C and C++", "Assembly Language"}));
    // Four columns for each of the seven windows: 7 * 4 = 28.
    EXPECT_EQ(columns, 28);
    EXPECT_EQ(windows.size(), 7);
    // Ties the array indexes to the keys: the last language has index 3 and the last window index
    // 6. Reordering either array would silently swap settings between its users.
    EXPECT_EQ(settings->indentTabSize[3]->propertyClass()->name(),
              QStringLiteral("Text Editor/Indent/Assembly Language/Tab Size"));
    EXPECT_EQ(settings->variablesShowMemberFunctions[6]->propertyClass()->name(),
              QStringLiteral("Environment/Watch4Window/Show Member Functions"));
    // Index 8 is the last one in use and gives the last setting of the catalogue; the next index
    // up is answered with null.
    EXPECT_EQ(sourceControlImmediateSetting(8), settings->allValues().last());
    EXPECT_EQ(sourceControlImmediateSetting(9), nullptr);
}

TEST_F(BuiltinSettingsTest, WithoutStringProviderOnlyCodeTextsRemain)
{
    ScopedStringProvider none(nullptr);
    define();
    // Every message-scheme setting is hidden: no page, no name entry.
    EXPECT_TRUE(settings->valueMap().isEmpty());
    EXPECT_TRUE(settings->pages().isEmpty());
    const PropertyClass* timeout = definition("Environment/Error Display Timeout");
    // Page, title and default of this setting come from the message scheme, so they are empty
    // here, while the suffix and special text checked below are set in code.
    EXPECT_TRUE(timeout->page().isEmpty());
    EXPECT_TRUE(timeout->title().isEmpty());
    EXPECT_TRUE(timeout->defaultValue().isEmpty());
    EXPECT_EQ(timeout->suffix(), QStringLiteral("seconds"));
    EXPECT_EQ(timeout->specialValueText(), QStringLiteral("None"));
    EXPECT_EQ(definition("Environment/Build/Building Threads")->specialValueText(), QStringLiteral("Auto"));
    EXPECT_EQ(definition("Text Editor/Backup File Depth")->suffix(), QStringLiteral("files"));
    // A setting may also get its default from code, and such a default is there without a
    // provider. The proxy port has "0", while the proxy server's default is empty.
    EXPECT_EQ(definition("Environment/Internet/HTTP Proxy Port")->defaultValue(), QStringLiteral("0"));
    EXPECT_TRUE(definition("Environment/Internet/HTTP Proxy Server")->defaultValue().isEmpty());
    // The macro stays in the default as written; it is not replaced when the setting is defined.
    EXPECT_EQ(definition("Environment/Package/Destination Directory")->defaultValue(),
              QStringLiteral("$(RezovoUserDir)/packages"));
    // The full path depends on the user's machine, so only its fixed parts are compared: a
    // Documents folder somewhere inside and a name ending in " Projects/".
    EXPECT_TRUE(
        definition("Environment/General/Solution Directory")->defaultValue().endsWith(QLatin1String(" Projects/")));
    EXPECT_TRUE(
        definition("Environment/General/Solution Directory")->defaultValue().contains(QLatin1String("/Documents/")));
}

TEST_F(BuiltinSettingsTest, InternalSettings)
{
    TableStringProvider provider;
    // A competing page for a setting the code marks as internal. If the message won, the setting
    // would turn up on a page named "Shown".
    provider.messages.insert(QStringLiteral("Environment/Main Window/State.page"), QStringLiteral("Shown"));
    ScopedStringProvider scope(&provider);
    define();
    int internal = 0;
    for (const EnvironmentPropertyValue* value : settings->allValues()) {
        const PropertyClass* propertyClass = value->propertyClass();
        if (propertyClass->page() != QLatin1String("(Internal)"))
            continue;
        ++internal;
        EXPECT_EQ(propertyClass->group(), QStringLiteral("(Internal)"));
        EXPECT_EQ(propertyClass->title(), QStringLiteral("(Internal)"));
        // Internal settings are in the full list but not in the name table, so a lookup by name
        // does not find them.
        EXPECT_EQ(settings->setting(propertyClass->name()), nullptr);
    }
    // The staged test subtracts this same number from the total, so the two must change together.
    EXPECT_EQ(internal, 21);
    EXPECT_EQ(definition("Environment/User Settings")->description(), QStringLiteral("(Internal)"));
    // The descriptions are compared exactly, and they differ in case: the first is capitalised,
    // this one and the next are not.
    EXPECT_EQ(definition("Environment/Perspectives")->description(), QStringLiteral("(internal)"));
    EXPECT_EQ(definition("Environment/Debug Immediate Window/Console History")->description(),
              QStringLiteral("(internal)"));
    // Texts in code win over the message scheme.
    EXPECT_EQ(definition("Environment/Main Window/State")->page(), QStringLiteral("(Internal)"));
    // These values come from defaults given in code, as the provider has a message for nothing but
    // the page.
    EXPECT_EQ(settings->environmentMainWindowState->value(), QStringLiteral("Maximized"));
    EXPECT_EQ(settings->environmentOutputWindowView->value(), QStringLiteral("Tasks"));
    EXPECT_EQ(definition("Find Window/Show Options")->choices(), (QStringList{"No", "Yes"}));
    EXPECT_EQ(settings->findWindowShowOptions->value(), QStringLiteral("No"));

    const PropertyClass* fill = definition("Environment/Bookmark Default Fill");
    EXPECT_EQ(fill->defaultValue(), QStringLiteral("Green"));
    EXPECT_EQ(fill->choices().size(), 20);
    // The choices are the bookmark colour names in the same order, from Red to Dark Maroon, not
    // merely the same set.
    EXPECT_EQ(fill->choices(), bookmarkColorNames());
    EXPECT_FALSE(fill->choices().contains(QStringLiteral("Steel")));
    EXPECT_EQ(fill->choices().first(), QStringLiteral("Red"));
    EXPECT_EQ(fill->choices().last(), QStringLiteral("Dark Maroon"));
    // Each bookmark colour must also be a known flag colour, so a name added to one list alone
    // fails here.
    for (const QString& name : fill->choices())
        EXPECT_TRUE(flagColorNames().contains(name)) << name.toStdString();
}

TEST_F(BuiltinSettingsTest, MessageSchemeTextsAndWhatCodeReplaces)
{
    TableStringProvider provider;
    // Messages are looked up by the setting's key, a dot and the name of the field, as in
    // "Environment/Error Display Timeout.page".
    auto put = [&](const char* key, const char* text) {
        provider.messages.insert(QLatin1String(key), QLatin1String(text));
    };
    put("Environment/Error Display Timeout.page", "Environment");
    put("Environment/Error Display Timeout.group", "Display Options");
    put("Environment/Error Display Timeout.short", "Error Display Timeout");
    put("Environment/Error Display Timeout.default", "4");
    // This message and the two after it are expected to lose: the code has its own suffix, special
    // text and minimum for the timeout.
    put("Environment/Error Display Timeout.suffix", "secs");
    put("Environment/Error Display Timeout.special", "Never");
    put("Environment/Error Display Timeout.minimum", "7");
    put("Environment/Build/Building Threads.page", "Building");
    put("Environment/Build/Building Threads.special", "Automatic");
    put("Text Editor/Default Codec.page", "Text Editor");
    // Also expected to lose, since the codec choices are supplied by code.
    put("Text Editor/Default Codec.enumerates", "Latin;;Other");
    put("Text Editor/HScroll Bar.page", "Debugging");
    // The empty entry between the two semicolons is dropped, so three choices remain: Off, On and
    // Auto.
    put("Text Editor/HScroll Bar.enumerates", "Off;;On;Auto");
    put("Text Editor/Indent/Java/Keywords.page", "General");
    put("Text Editor/Formatting/ColumnLimit.page", "Formatting");
    put("Text Editor/Formatting/ColumnLimit.minimum", "0");
    put("Text Editor/Formatting/ColumnLimit.maximum", "200");
    put("Environment/Source Code Control/Immediate Commit.page", "Source Control");
    ScopedStringProvider scope(&provider);
    define();

    const PropertyClass* timeout = definition("Environment/Error Display Timeout");
    EXPECT_EQ(timeout->page(), QStringLiteral("Environment"));
    // The message says "Display Options"; the trailing " Options" is cut from the group.
    EXPECT_EQ(timeout->group(), QStringLiteral("Display"));
    EXPECT_EQ(timeout->title(), QStringLiteral("Error Display Timeout"));
    EXPECT_EQ(timeout->defaultValue(), QStringLiteral("4"));
    EXPECT_EQ(timeout->suffix(), QStringLiteral("seconds"));
    EXPECT_EQ(timeout->specialValueText(), QStringLiteral("None"));
    // The limit of 2 set in code stands against the 7 in the message.
    EXPECT_EQ(timeout->minimum(), 2);
    EXPECT_EQ(timeout->maximum(), 10);
    EXPECT_EQ(definition("Environment/Build/Building Threads")->specialValueText(), QStringLiteral("Auto"));

    const PropertyClass* codec = definition("Text Editor/Default Codec");
    // Stops the test here if the list is too short, because the lines below read the entries at 0
    // and 1 directly.
    ASSERT_GE(codec->choices().size(), 2);
    EXPECT_EQ(codec->choices().at(0), QStringLiteral("Default"));
    EXPECT_EQ(codec->choices().at(1), QStringLiteral("UTF-8"));
    EXPECT_EQ(codec->choices().size(), 44);
    // Read at the same index as the choices, so this text belongs to "UTF-8".
    EXPECT_EQ(codec->choiceTexts().at(1), QStringLiteral("Common"));
    EXPECT_FALSE(codec->choices().contains(QStringLiteral("Latin")));

    const PropertyClass* scroll = definition("Text Editor/HScroll Bar");
    // Page names are mapped as well: "Debugging" becomes "Debug", and below, the "General" given
    // for the Java keywords becomes "Code".
    EXPECT_EQ(scroll->page(), QStringLiteral("Debug"));
    EXPECT_EQ(scroll->choices(), (QStringList{"Off", "On", "Auto"}));
    EXPECT_EQ(definition("Text Editor/Indent/Java/Keywords")->page(), QStringLiteral("Code"));
    // Here the message's maximum is taken over, unlike the timeout's minimum, for which the code's
    // own limit wins.
    EXPECT_EQ(definition("Text Editor/Formatting/ColumnLimit")->maximum(), 200);

    // Shown settings are in the name and page tables, in registration order.
    EXPECT_EQ(settings->valueMap().size(), 7);
    // The name table holds the very object the named member points to, not a second one.
    EXPECT_EQ(settings->setting(QStringLiteral("Environment/Error Display Timeout")),
              settings->environmentErrorDisplayTimeout);
    EXPECT_EQ(settings->setting(QStringLiteral("Environment/Source Code Control/Immediate Commit")),
              sourceControlImmediateSetting(0));
    // The seven settings fall on seven different pages, so this page holds just one.
    EXPECT_EQ(settings->pages().value(QStringLiteral("Environment"))->size(), 1);
    EXPECT_EQ(settings->pages().keys(),
              (QStringList{"Building", "Code", "Debug", "Environment", "Formatting", "Source Control", "Text Editor"}));
    // With nothing else set, the default from the message is the current value, readable both as
    // text and as a number.
    EXPECT_EQ(settings->environmentErrorDisplayTimeout->value(), QStringLiteral("4"));
    EXPECT_EQ(settings->environmentErrorDisplayTimeout->intValue(), 4);
}

// The start-up order of the windowed environment over the staged installation:
// every setting shown on a page gets its texts, and a default that fits.
TEST_F(BuiltinSettingsTest, StagedMessageSchemeCoversEveryShownSetting)
{
    // Both globals are saved because the builder put in place below lives only as long as the
    // inner block; they are put back at the end.
    GUIBuilder* savedBuilder = currentGUIBuilder;
    StringProvider* savedProvider = stringProvider;
    {
        GUIBuilder builder;
        currentGUIBuilder = &builder;
        // The scheme has to be loaded before define(), and the build must already have staged the
        // file.
        ASSERT_TRUE(
            builder.loadMessageScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml")));
        define();
        int shown = 0;
        for (const EnvironmentPropertyValue* value : settings->allValues()) {
            const PropertyClass* propertyClass = value->propertyClass();
            if (propertyClass->page() == QLatin1String("(Internal)"))
                continue;
            ++shown;
            const std::string name = propertyClass->name().toStdString();
            EXPECT_FALSE(propertyClass->page().isEmpty()) << name;
            EXPECT_FALSE(propertyClass->group().isEmpty()) << name;
            EXPECT_FALSE(propertyClass->title().isEmpty()) << name;
            EXPECT_FALSE(propertyClass->description().isEmpty()) << name;
            // A leftover "$(" would mean that a macro in the scheme's title was not replaced.
            EXPECT_FALSE(propertyClass->title().contains(QLatin1String("$("))) << name;
            // Together with the size check after the loop this shows that the name table holds
            // exactly the shown settings.
            EXPECT_EQ(settings->setting(propertyClass->name()), value) << name;
            const QString defaultText = propertyClass->defaultValue();
            switch (propertyClass->type()) {
            case PropertyClass::Boolean:
                EXPECT_TRUE(defaultText == QLatin1String("Yes") || defaultText == QLatin1String("No")) << name;
                break;
            case PropertyClass::Enumeration:
                // A default outside the choices would start the setting on a value its own list
                // does not offer.
                EXPECT_TRUE(propertyClass->choices().contains(defaultText)) << name;
                break;
            case PropertyClass::IntegerRange: {
                bool number = false;
                // toInt returns 0 for text that is not a number, and 0 lies within ranges such as
                // 0 to 128. The flag is what tells a bad default from a real zero.
                const int defaultNumber = defaultText.toInt(&number);
                EXPECT_TRUE(number) << name;
                EXPECT_GE(defaultNumber, propertyClass->minimum()) << name;
                EXPECT_LE(defaultNumber, propertyClass->maximum()) << name;
                break;
            }
            // A plain integer has no range to compare with, so only an empty default is ruled out.
            case PropertyClass::Integer:
                EXPECT_FALSE(defaultText.isEmpty()) << name;
                break;
            default:
                break;
            }
        }
        // 414 settings less the 21 internal ones leaves 393 that must be shown.
        EXPECT_EQ(shown, 414 - 21);
        EXPECT_EQ(settings->valueMap().size(), shown);
        // Even with the full scheme loaded, the special text set in code is the one in use.
        EXPECT_EQ(definition("Environment/Error Display Timeout")->specialValueText(), QStringLiteral("None"));
        EXPECT_EQ(definition("Text Editor/Default Codec")->defaultValue(), QStringLiteral("Default"));
        // The title must contain the application's name as it is at run time, so the check asks
        // ideName() and does not spell the name out.
        EXPECT_TRUE(
            definition("Environment/Permit Multiple Rezovo Instances")->title().contains(QString::fromUtf8(ideName())));
        EXPECT_EQ(settings->environmentMainWindowState->value(), QStringLiteral("Maximized"));
        // Destroys the store while the builder still exists. As a fixture member it would
        // otherwise outlive the builder, which goes at the end of this block.
        settings.reset();
    }
    // Put back only after the builder is gone, so later tests in the same process do not find a
    // pointer to it.
    currentGUIBuilder = savedBuilder;
    stringProvider = savedProvider;
}

} // namespace
