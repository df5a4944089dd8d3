/*
 * Runs the environment's settings store against real files in the fixture's directories and checks
 * what ends up in memory, on disk and in the change signals. Store 0 belongs to the root user
 * directory and store 1 to the user directory below it; property values find their store through
 * the published settings object. A typical test builds a published store, changes it, saves or
 * destroys it, and then reads the file's text or opens a second store. Because destruction also
 * writes, the scopes and resets decide when a file may be compared or replaced.
 */
#include "SettingsTestSupport.h"

#include "project/environment/RezovoConfiguration.h"
#include "project/options/PropertyValueList.h"
#include "qtx/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTimer>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

// A published, initialised store over the fixture's directories.
std::unique_ptr<EnvironmentSettings> makeStore(bool withTimer = false)
{
    // Publishing comes before initialize(), so the store can already be found while it sets itself
    // up. The published pointer does not own the store; the caller's unique_ptr does, and must
    // outlive every use through that pointer.
    auto settings = std::make_unique<EnvironmentSettings>(withTimer);
    setEnvironmentSettings(settings.get());
    settings->initialize();
    return settings;
}

// EXPECT is used because gtest's ASSERT macros need a function returning void; a text that does
// not parse marks the test as failed and still returns the document.
QDomDocument definitions(const char* text)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(QByteArray(text)));
    return document;
}

// Sets a variable for one scope and puts the former state back at its end, also when an ASSERT
// leaves the test early. Whether the variable existed is kept apart from its value, so that one
// set to an empty text is not confused with one that was unset.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : variable(name), had(qEnvironmentVariableIsSet(name)), saved(qgetenv(name))
    {
        // The initialisers above have already read the old state; setting the variable any earlier
        // would save the new value as the old one.
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (had)
            qputenv(variable, saved);
        else
            qunsetenv(variable);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* variable;
    bool had;
    QByteArray saved;
};

TEST_F(SettingsTest, UserDirectoriesFollowTheConfigurationThenTheVariable)
{
    RezovoConfiguration* configuration = rezovoConfiguration();
    // The configuration object is not created by this test, so its setting is remembered here and
    // put back below.
    const QString savedSetting = configuration->setting(QStringLiteral("root-user-dir"), QString());
    {
        ScopedEnvironment variable("HALVENSTOK_ROOT_USER_DIR", "/from/variable");
        configuration->setSetting(QStringLiteral("root-user-dir"), QStringLiteral("/from/configuration"));
        // The directory is computed once and then kept; emptying the cache makes the next call
        // look at the configuration and the variable again.
        cachedRootUserDir().clear();
        EXPECT_EQ(EnvironmentSettings::rootUserDir(), QStringLiteral("/from/configuration"));

        // An empty setting counts as none, so the variable decides.
        configuration->setSetting(QStringLiteral("root-user-dir"), QString());
        cachedRootUserDir().clear();
        EXPECT_EQ(EnvironmentSettings::rootUserDir(), QStringLiteral("/from/variable"));
        // The user directory is derived from the root one and follows it.
        EXPECT_EQ(EnvironmentSettings::rezovoUserDir(), QStringLiteral("/from/variable/Zarqin Orvelle/v3"));

        // Fixed at its first computation.
        qputenv("HALVENSTOK_ROOT_USER_DIR", "/changed");
        EXPECT_EQ(EnvironmentSettings::rootUserDir(), QStringLiteral("/from/variable"));
    }
    configuration->setSetting(QStringLiteral("root-user-dir"), savedSetting);
    // The cache still holds /from/variable. It has to point at the fixture's directory before the
    // store below is built, or the files would be written elsewhere.
    cachedRootUserDir() = root.path();

    // The two settings files are those of the two directories.
    EnvironmentSettings settings(false);
    settings.store(0)->setValue(QStringLiteral("a"), QStringLiteral("0"));
    settings.store(1)->setValue(QStringLiteral("b"), QStringLiteral("1"));
    // Only indexes 0 and 1 name a store; the neighbours on both sides give null.
    EXPECT_EQ(settings.store(2), nullptr);
    EXPECT_EQ(settings.store(-1), nullptr);
    EXPECT_TRUE(settings.saveSettings());
    EXPECT_TRUE(contents(rootFile()).contains("<setting name=\"a\">0</setting>"));
    EXPECT_TRUE(contents(userFile()).contains("<setting name=\"b\">1</setting>"));
}

TEST_F(SettingsTest, SaveTimerAndDestruction)
{
    {
        EnvironmentSettings timed(true);
        ASSERT_NE(timed.saveTimer(), nullptr);
        EXPECT_EQ(timed.saveTimer()->objectName(), QStringLiteral("environment-settings-save-timer"));
        // One minute in milliseconds, repeating for as long as the store lives.
        EXPECT_EQ(timed.saveTimer()->interval(), 60000);
        EXPECT_TRUE(timed.saveTimer()->isActive());
        EXPECT_FALSE(timed.saveTimer()->isSingleShot());
    }
    // Destroying a store writes its files, changed or not.
    EXPECT_TRUE(QFile::exists(userFile()));
    // The file is removed so that the next block sees only what its own store writes.
    EXPECT_TRUE(QFile::remove(userFile()));
    {
        EnvironmentSettings settings(false);
        EXPECT_EQ(settings.saveTimer(), nullptr);
        EXPECT_EQ(settings.findChildren<QTimer*>().size(), 0);
        settings.setStoredValue(QStringLiteral("k"), QStringLiteral("v"));
        // Gives any queued save the chance to run, so that the missing file shows that a change
        // alone does not write.
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(userFile()));
    }
    // Destruction writes the files.
    EXPECT_TRUE(contents(userFile()).contains("<setting name=\"k\">v</setting>"));
}

// Destroying the store while saving is disabled used to write both files.
TEST_F(SettingsTest, DisabledSavingLeavesBothFilesAlone)
{
    {
        // Leaves one known setting in each file, written when the store goes out of scope: the
        // address in the root file, the status bar in the user file.
        auto settings = makeStore();
        settings->setEmailAddress(QStringLiteral("old@example.org"));
        settings->environmentStatusBar->setValue(QStringLiteral("Yes"));
    }
    const QByteArray rootBefore = contents(rootFile());
    const QByteArray userBefore = contents(userFile());
    // Two missing files would also compare equal, so the comparison below means something only
    // when there is content.
    ASSERT_FALSE(rootBefore.isEmpty());
    ASSERT_FALSE(userBefore.isEmpty());
    {
        auto settings = makeStore(true);
        // Switched off before the first change, so none of the edits and removals that follow may
        // reach a file.
        settings->setSaveEnabled(false);
        settings->setEmailAddress(QStringLiteral("new@example.org"));
        settings->environmentStatusBar->setValue(QStringLiteral("No"));
        settings->setStoredValue(QStringLiteral("Extra"), QStringLiteral("1"));
        settings->removeSettings(QStringLiteral("*"));
        // Saving while disabled still reports success.
        EXPECT_TRUE(settings->saveSettings());
        EXPECT_EQ(contents(rootFile()), rootBefore);
        EXPECT_EQ(contents(userFile()), userBefore);
    }
    // Compared once more after the scope, since destruction is a write of its own.
    EXPECT_EQ(contents(rootFile()), rootBefore);
    EXPECT_EQ(contents(userFile()), userBefore);
}

TEST_F(SettingsTest, SettingDefinitionsOfTheInstallation)
{
    auto settings = makeStore();
    // Each element covers one rule. Ranged has both bounds and a default that is no number; Plain
    // has only a minimum and sits one level deeper; Flag has an empty default. The last three must
    // not appear on the page: Hidden has no page, one has no name, and Capital has a type whose
    // case does not match.
    const QDomDocument document = definitions(R"(<config>
  <environment-setting name="Ranged" type="integer" page="Extras" minimum-value="1" maximum-value="5" default-value="x"
                       special-value-text="Off" suffix="items"/>
  <nested><environment-setting name="Plain" type="integer" page="Extras" minimum-value="1" default-value="x"/></nested>
  <environment-setting name="Flag" type="boolean" page="Extras" default-value=""/>
  <environment-setting name="Text" type="string" page="Extras" group="G Options" title="T" description="D"/>
  <environment-setting name="File" type="filepath" page="Extras"/>
  <environment-setting name="Dir" type="dirpath" page="Extras"/>
  <environment-setting name="Dirs" type="dirpaths" page="Extras"/>
  <environment-setting name="Hidden" type="string"/>
  <environment-setting name="" type="string" page="Extras"/>
  <environment-setting name="Capital" type="Boolean" page="Extras"/>
</config>)");
    // An unknown type is skipped with a trace message when 1 is passed, and without any output
    // when 0 is passed.
    const std::string traced = tracedOutput(1, [&] { settings->readSettingDefinitions(document); });
    EXPECT_NE(traced.find("unknown environment setting type: Boolean"), std::string::npos) << traced;
    EXPECT_EQ(settings->setting(QStringLiteral("Capital")), nullptr);
    EXPECT_TRUE(tracedOutput(0, [&] {
                    settings->readSettingDefinitions(definitions("<c><environment-setting name='Q' type='x'/></c>"));
                }).empty());

    struct Case {
        const char* name;
        unsigned type;
        const char* defaultText;
    };
    // Both bounds together turn an integer into a range, whose default "x" becomes 0; Plain stays
    // a simple integer and keeps "x" as it is. The empty boolean default reads as No.
    const Case cases[] = {
        {"Ranged", PropertyClass::IntegerRange, "0"}, {"Plain", PropertyClass::Integer, "x"},
        {"Flag", PropertyClass::Boolean, "No"},       {"Text", PropertyClass::String, ""},
        {"File", PropertyClass::FileName, ""},        {"Dir", PropertyClass::DirPath, ""},
        {"Dirs", PropertyClass::DirPathList, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentPropertyValue* value = settings->setting(QLatin1String(c.name));
        // Ends the test on a missing setting, as the lines below dereference the pointer.
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->propertyClass()->type(), c.type);
        EXPECT_EQ(value->propertyClass()->defaultValue(), QLatin1String(c.defaultText));
        EXPECT_EQ(value->propertyClass()->order(), 0);
        // Settings defined this way are kept in the user file.
        EXPECT_EQ(value->store(), 1);
    }
    const PropertyClass* ranged = settings->setting(QStringLiteral("Ranged"))->propertyClass();
    EXPECT_EQ(ranged->minimum(), 1);
    EXPECT_EQ(ranged->maximum(), 5);
    EXPECT_EQ(ranged->specialValueText(), QStringLiteral("Off"));
    EXPECT_EQ(ranged->suffix(), QStringLiteral("items"));
    // A minimum without a maximum is dropped: the definition says 1, the class reports 0.
    EXPECT_EQ(settings->setting(QStringLiteral("Plain"))->propertyClass()->minimum(), 0);
    // The group was given as "G Options"; the trailing word is taken off.
    EXPECT_EQ(settings->setting(QStringLiteral("Text"))->propertyClass()->group(), QStringLiteral("G"));
    // Without a shown page the setting is in neither table.
    EXPECT_EQ(settings->setting(QStringLiteral("Hidden")), nullptr);
    // Ten elements less Hidden, the nameless one and Capital leave seven.
    EXPECT_EQ(settings->pages().value(QStringLiteral("Extras"))->size(), 7);
}

TEST_F(SettingsTest, DefinitionsChangeShownSettingsAndNeedAPublishedStore)
{
    auto settings = makeStore();
    settings->readSettingDefinitions(definitions("<c><environment-setting name='S' type='string' page='P' "
                                                 "default-value='d'/></c>"));
    EnvironmentPropertyValue* value = settings->setting(QStringLiteral("S"));
    ASSERT_NE(value, nullptr);
    // Created after the definition, so that only later changes are counted.
    QSignalSpy changed(settings.get(), &EnvironmentSettings::settingChanged);

    // The current text: nothing happens.
    settings->readSettingDefinitions(definitions("<c><environment-setting name='S' value='d'/></c>"));
    EXPECT_EQ(changed.count(), 0);
    // Another text: one announcement, and the file holds it after saving;
    // "value" is applied before "default-value".
    settings->readSettingDefinitions(
        definitions("<c><environment-setting name='S' value='new' default-value='other' type='bogus'/></c>"));
    // One signal for two changed attributes: once "new" is stored, another default no longer
    // alters the text. The bogus type does not stop the update of a setting that already exists.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("S"));
    EXPECT_EQ(value->value(), QStringLiteral("new"));
    EXPECT_EQ(value->propertyClass()->defaultValue(), QStringLiteral("other"));
    settings->saveSettings();
    EXPECT_TRUE(contents(userFile()).contains("<setting name=\"S\">new</setting>"));

    // Unpublished: ignored.
    setEnvironmentSettings(nullptr);
    settings->readSettingDefinitions(definitions("<c><environment-setting name='T' type='string' page='P'/></c>"));
    // Published again before the lookup, which shows that the definition was dropped and not held
    // back for later.
    setEnvironmentSettings(settings.get());
    EXPECT_EQ(settings->setting(QStringLiteral("T")), nullptr);
}

TEST_F(SettingsTest, ClearingAStoredValueIsSilent)
{
    auto settings = makeStore();
    EnvironmentPropertyValue* value = settings->environmentMainWindowState;
    EXPECT_EQ(value->value(), QStringLiteral("Maximized"));
    value->setValue(QStringLiteral("Normal"));
    // setValue writes through to the store at once, without a save.
    EXPECT_EQ(settings->store(1)->value(QStringLiteral("Environment/Main Window/State"), QString()),
              QStringLiteral("Normal"));
    // Starts after the first change, so the count covers only the clearing and what follows it.
    QSignalSpy changed(settings.get(), &EnvironmentSettings::settingChanged);
    value->clearStoredValue();
    EXPECT_EQ(changed.count(), 0);
    // The fallback passed in is a null string, so a null answer means that the key itself is gone
    // and not merely empty.
    EXPECT_TRUE(settings->store(1)->value(QStringLiteral("Environment/Main Window/State"), QString()).isNull());
    EXPECT_EQ(value->value(), QStringLiteral("Maximized"));
    // Writing the default removes the key.
    value->setValue(QStringLiteral("Normal"));
    value->setValue(QStringLiteral("Maximized"));
    // Returning to the default is announced like any other change: one signal for Normal, one for
    // Maximized.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(settings->store(1)->allEntries().value(QStringLiteral("Environment/Main Window/State")).state == 1);
}

TEST_F(SettingsTest, UserSettings)
{
    auto settings = makeStore();
    QSignalSpy changed(settings.get(), &EnvironmentSettings::userSettingChanged);
    EXPECT_TRUE(settings->userSetting(QStringLiteral("a")).isNull());

    // The text holds "=", ";" and a backslash, the characters that matter when names and values
    // are packed into one list, so it comes back whole only if they are escaped.
    settings->setUserSetting(QStringLiteral("a"), QStringLiteral("x=y;z\\w"));
    settings->setUserSetting(QStringLiteral("a"), QStringLiteral("x=y;z\\w"));
    // Setting the same text a second time is not announced.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(changed.at(0).at(1).toString(), QStringLiteral("x=y;z\\w"));
    settings->setUserSetting(QStringLiteral("ab"), QStringLiteral("1"));
    // A null text is stored as an entry as well; the third signal shows it.
    settings->setUserSetting(QStringLiteral("empty"), QString());
    EXPECT_EQ(changed.count(), 3);
    settings->saveSettings();

    // Read back from the file by a second store.
    settings.reset();
    // The first store was destroyed beforehand. A plain assignment would build the new store
    // first, and the old one would then write the file after the new one had read it.
    settings = makeStore();
    EXPECT_EQ(settings->userSetting(QStringLiteral("a")), QStringLiteral("x=y;z\\w"));
    EXPECT_EQ(settings->userSetting(QStringLiteral("ab")), QStringLiteral("1"));
    const QString empty = settings->userSetting(QStringLiteral("empty"));
    EXPECT_TRUE(empty.isEmpty());
    // Empty and not null: this is how a setting stored without text differs from one that was
    // never set.
    EXPECT_FALSE(empty.isNull());
    // The name is matched with its "=": "ab=1" is no entry of "a"... and "x" is none at all.
    EXPECT_TRUE(settings->userSetting(QStringLiteral("x")).isNull());

    // The earlier spy watched the store that has been destroyed, so the new one needs its own.
    QSignalSpy again(settings.get(), &EnvironmentSettings::userSettingChanged);
    settings->removeUserSetting(QStringLiteral("a"));
    EXPECT_TRUE(settings->userSetting(QStringLiteral("a")).isNull());
    // "a" is also the beginning of "ab", so removing it must compare whole names.
    EXPECT_EQ(settings->userSetting(QStringLiteral("ab")), QStringLiteral("1"));
    settings->removeUserSetting(QStringLiteral("missing"));
    // Unlike setting, removing sends no signal, whether the name existed or not.
    EXPECT_EQ(again.count(), 0);
}

TEST_F(SettingsTest, EmailAddressAndLookup)
{
    auto settings = makeStore();
    EXPECT_TRUE(settings->emailAddress().isNull());
    QSignalSpy changed(settings.get(), &EnvironmentSettings::settingChanged);
    settings->setEmailAddress(QStringLiteral("me@example.org"));
    // The address goes straight into the root store and bypasses settingChanged.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(settings->store(0)->value(QStringLiteral("/Email Address"), QString()), QStringLiteral("me@example.org"));
    settings->saveSettings();
    EXPECT_TRUE(contents(rootFile()).contains("<setting name=\"/Email Address\">me@example.org</setting>"));
    // saveSettings leaves a store without changes unwritten, whereas destruction writes both
    // files.
    EXPECT_FALSE(QFile::exists(userFile()));

    // Looking up an unknown name must not add an entry to the map, as an indexing lookup would.
    const int before = settings->valueMap().size();
    EXPECT_EQ(settings->setting(QStringLiteral("No/Such Setting")), nullptr);
    EXPECT_EQ(settings->valueMap().size(), before);

    // A name without a registered value can be stored too; it goes to the user store and is
    // announced.
    settings->setStoredValue(QStringLiteral("Direct"), QStringLiteral("1"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Direct"));
    EXPECT_EQ(settings->store(1)->value(QStringLiteral("Direct"), QString()), QStringLiteral("1"));
}

TEST_F(SettingsTest, RestoringWindowSettingsClearsBothFiles)
{
    auto settings = makeStore();
    // One key for each pattern used below, and Environment/Kept, which none of them matches.
    settings->environmentMainWindowGeometry->setValue(QStringLiteral("1,2,3,4"));
    settings->environmentHUDList->setValue(QStringLiteral("a;b"));
    settings->setStoredValue(QStringLiteral("Environment/Project/Perspectives/Debug/State"), QStringLiteral("s"));
    settings->setStoredValue(QStringLiteral("Environment/Kept"), QStringLiteral("k"));
    // The same key family in the root store, to show that removal reaches both stores.
    settings->store(0)->setValue(QStringLiteral("Environment/Main Window/State"), QStringLiteral("x"));
    settings->saveSettings();
    ASSERT_TRUE(contents(userFile()).contains("Environment/HUD List"));

    // A star may stand in the middle: in the third pattern the first one takes "Project" and the
    // last one "Debug/State".
    for (const char* pattern : {"Environment/Main Window/*", "Environment/HUD *", "Environment/*/Perspectives/*"})
        settings->removeSettings(QLatin1String(pattern));
    settings->saveSettings();
    const QByteArray user = contents(userFile());
    const QByteArray rootText = contents(rootFile());
    for (const char* key :
         {"Environment/Main Window/Geometry", "Environment/HUD List", "Environment/Project/Perspectives/Debug/State"})
        EXPECT_FALSE(user.contains(key)) << key;
    EXPECT_FALSE(rootText.contains("Environment/Main Window/State"));
    EXPECT_TRUE(user.contains("Environment/Kept"));
    // The values read their stores again.
    EXPECT_TRUE(settings->environmentMainWindowGeometry->value().isEmpty());

    // Resetting also takes the key that the patterns spared.
    settings->resetAll();
    settings->saveSettings();
    EXPECT_FALSE(contents(userFile()).contains("Environment/Kept"));
    // The fallback comes back, so the key has left the store in memory as well as the file.
    EXPECT_EQ(settings->store(1)->value(QStringLiteral("Environment/Kept"), QStringLiteral("gone")),
              QStringLiteral("gone"));
}

TEST_F(SettingsTest, SavingMergesAnotherWritersFile)
{
    auto settings = makeStore();
    settings->environmentStatusBar->setValue(QStringLiteral("Yes"));
    settings->saveSettings();
    // Reads the value before the other writer sets it, so the check after the merge shows that an
    // already read text is refreshed.
    EXPECT_EQ(settings->environmentNumberMenus->value(), QString());

    // Another instance adds a key and changes one this store has read.
    SettingsMap other;
    // Reads and writes the file directly, past this store, the way a second process would.
    ASSERT_TRUE(Settings::read(Path(userFile()), other));
    other[QStringLiteral("Environment/Number Menus")].value = QStringLiteral("Yes");
    other[QStringLiteral("Environment/Status Bar")].value = QStringLiteral("Sometimes");
    ASSERT_TRUE(Settings::write(Path(userFile()), other));

    // A change of its own under a third key, so the save has to combine both sides.
    settings->environmentGeneralLargeIcons->setValue(QStringLiteral("Yes"));
    settings->saveSettings();
    EXPECT_EQ(settings->environmentNumberMenus->value(), QStringLiteral("Yes"));
    // This store's "Yes" was already saved and no longer counts as a pending change, so the text
    // found in the file wins.
    EXPECT_EQ(settings->environmentStatusBar->value(), QStringLiteral("Sometimes"));
    const QByteArray merged = contents(userFile());
    EXPECT_TRUE(merged.contains("<setting name=\"Environment/General/Large Icons\">Yes</setting>"));
    EXPECT_TRUE(merged.contains("<setting name=\"Environment/Number Menus\">Yes</setting>"));

    // A change of the root file alone leaves the values' texts as they were read.
    settings->store(1)->setValue(QStringLiteral("Environment/Number Menus"), QStringLiteral("No"));
    ASSERT_TRUE(
        Settings::write(Path(rootFile()), SettingsMap{{QStringLiteral("r"), SettingsEntry{QStringLiteral("1"), 0}}}));
    settings->saveSettings();
    EXPECT_EQ(settings->environmentNumberMenus->value(), QStringLiteral("Yes"));
    EXPECT_EQ(settings->store(0)->value(QStringLiteral("r"), QString()), QStringLiteral("1"));
}

// Values the store does not list (a dialog's geometry, a window's place) read
// the store again whenever the registered ones do, and after a store change.
TEST_F(SettingsTest, UnlistedValuesFollowMergesResetsAndANewStore)
{
    const QString key = QStringLiteral("Environment/Unlisted/Geometry");
    const QString internal = QStringLiteral("(Internal)");
    // The value below keeps a pointer to this class, so the class is declared first and destroyed
    // last.
    PropertyClass unlistedClass(key, PropertyClass::String, internal, internal, internal, internal, QString(), 0);
    auto settings = makeStore();
    // No store is passed in: the value finds it through the published pointer, so makeStore() has
    // to come first.
    EnvironmentPropertyValue unlisted(&unlistedClass, 1);
    unlisted.setValue(QStringLiteral("1,2,3,4"));
    settings->saveSettings();

    SettingsMap other;
    ASSERT_TRUE(Settings::read(Path(userFile()), other));
    other[key].value = QStringLiteral("5,6,7,8");
    ASSERT_TRUE(Settings::write(Path(userFile()), other));
    // An unrelated change in this store, so that the save merges the text the other writer left.
    settings->environmentStatusBar->setValue(QStringLiteral("Yes"));
    settings->saveSettings();
    EXPECT_EQ(unlisted.value(), QStringLiteral("5,6,7,8"));

    settings->resetAll();
    // After the reset the value falls back on the class's empty default.
    EXPECT_EQ(unlisted.value(), QString());
    // Gives the value a text that the next store will not have; if it were kept across the change
    // of stores, the last check would see 9,9,9,9.
    unlisted.setValue(QStringLiteral("9,9,9,9"));
    settings->saveSettings();

    // Withdrawn before the store is destroyed, so that the value, which lives on, cannot reach a
    // deleted object.
    setEnvironmentSettings(nullptr);
    settings.reset();
    // Replaced only now, because the destructor has just written this file and would have
    // overwritten an earlier replacement.
    ASSERT_TRUE(Settings::write(Path(userFile()), SettingsMap{{key, SettingsEntry{QStringLiteral("2,2,2,2"), 0}}}));
    auto second = makeStore();
    EXPECT_EQ(unlisted.value(), QStringLiteral("2,2,2,2"));
}

// A settings file that does not parse gives an empty store and is kept as the
// backup of the next write.
TEST_F(SettingsTest, UnparsableFileBecomesTheBackup)
{
    // No store has been built yet, so the directory may not exist when the file is written.
    QDir().mkpath(QFileInfo(userFile()).path());
    // Cut off inside the closing tag, so the document is not well-formed although a complete value
    // precedes the cut.
    const QByteArray broken("<!DOCTYPE Halvenstok_Settings_File>\n<settings><setting name=\"a\">1</sett");
    write(userFile(), broken);
    auto settings = makeStore();
    EXPECT_TRUE(settings->store(1)->allEntries().isEmpty());
    // With nothing read from the file, the value shows its built-in default.
    EXPECT_EQ(settings->environmentMainWindowState->value(), QStringLiteral("Maximized"));
    settings->environmentStatusBar->setValue(QStringLiteral("Yes"));
    settings->saveSettings();
    EXPECT_EQ(contents(userFile() + QStringLiteral(".bak")), broken);
    EXPECT_TRUE(contents(userFile()).contains("Environment/Status Bar"));
}

// Two instances of the environment on one root user directory each change a
// different setting after both have read the files: the file keeps both.
TEST_F(SettingsTest, TwoProcessesShareTheSettingsFile)
{
    {
        auto settings = makeStore();
        // A key neither child changes; it must survive both of their writes.
        settings->environmentShowSelector->setValue(QStringLiteral("Kept"));
    }
    // The children keep the full system environment and differ from it only in the root directory,
    // which leads them to the fixture's files.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HALVENSTOK_ROOT_USER_DIR"), root.path());
    const QString readyA = root.path() + QStringLiteral("/ready-a");
    const QString readyB = root.path() + QStringLiteral("/ready-b");
    QProcess first;
    QProcess second;
    for (QProcess* child : {&first, &second}) {
        child->setProcessEnvironment(environment);
        // Sends the children's messages to the test's own output, where a failure can be read.
        child->setProcessChannelMode(QProcess::ForwardedChannels);
    }
    // Both children get the same two paths in opposite order and a different setting to change.
    first.start(QString::fromStdString(ZQ_SETTINGS_CHILD),
                {readyA, readyB, QStringLiteral("Environment/Status Bar"), QStringLiteral("Yes")});
    second.start(QString::fromStdString(ZQ_SETTINGS_CHILD),
                 {readyB, readyA, QStringLiteral("Environment/Number Menus"), QStringLiteral("a;b=c")});
    // Waiting starts only when both are running; finishing the first before starting the second
    // would remove the overlap this test is about.
    for (QProcess* child : {&first, &second}) {
        ASSERT_TRUE(child->waitForFinished(30000));
        // Checked along with the exit code, which means nothing after a crash.
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0);
    }
    const QByteArray text = contents(userFile());
    EXPECT_TRUE(text.contains("<setting name=\"Environment/Status Bar\">Yes</setting>")) << text.constData();
    // Separators inside a value stand in the file as they are; only user settings are packed into
    // a list.
    EXPECT_TRUE(text.contains("<setting name=\"Environment/Number Menus\">a;b=c</setting>")) << text.constData();
    EXPECT_TRUE(text.contains("<setting name=\"Environment/Show Selector\">Kept</setting>")) << text.constData();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), userFile()});
    // Also fails when xmllint cannot be started, so the tool has to be installed where the test
    // runs.
    ASSERT_TRUE(xmllint.waitForFinished(10000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().constData();

    // Built only after both children have ended, so it reads the final file and its own writing
    // cannot interfere with theirs.
    auto settings = makeStore();
    EXPECT_EQ(settings->environmentStatusBar->value(), QStringLiteral("Yes"));
    EXPECT_EQ(settings->environmentNumberMenus->value(), QStringLiteral("a;b=c"));
}

} // namespace
