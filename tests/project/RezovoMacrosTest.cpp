/*
 * Checks the macros registered for the product and its installation, and the rule that picks the
 * root user directory. registerRezovoMacros fills whichever table systemMacroTable points at,
 * drawing on the process-wide configuration and on a cached user directory. Because that state
 * outlives a single test, the tests put back the global table and the setting they change, clear
 * the cache where they need a new value, and skip checks that only hold if the configuration was
 * first loaded here. ScopedEnvironment does the same for environment variables.
 */
#include "project/environment/RezovoConfiguration.h"
#include "project/environment/UserDirectory.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/RezovoMacros.h"
#include "qtx/Directories.h"
#include "qtx/Path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv returned. m_had tells a variable that was empty from one that was not set, so the
        // destructor can restore either state.
        const char* old = getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Nested objects for the same variable are destroyed in reverse order, so each puts back
    // exactly what it found.
    ~ScopedEnvironment()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is stored, so the name must outlive the object; string literals do.
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(RezovoMacros, VersionCode)
{
    // The code is the major number, the two-digit minor number and two digits for the letter: 2
    // and "15b" give 2, 15, 02. Without a letter the last part is 00. A minor part that does not
    // have two digits, such as "7" or "1234", leaves only the major number.
    EXPECT_EQ(orvelleVersionNumber(2, QStringLiteral("15")), QStringLiteral("21500"));
    EXPECT_EQ(orvelleVersionNumber(2, QStringLiteral("15b")), QStringLiteral("21502"));
    EXPECT_EQ(orvelleVersionNumber(4, QStringLiteral("40")), QStringLiteral("44000"));
    EXPECT_EQ(orvelleVersionNumber(3, QStringLiteral("7")), QStringLiteral("3"));
    EXPECT_EQ(orvelleVersionNumber(3, QStringLiteral("1234")), QStringLiteral("3"));
}

TEST(RezovoMacros, RegistersProductAndInstallationMacros)
{
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid());
    ASSERT_TRUE(QDir(installation.path()).mkpath(QStringLiteral("bin")));
    QFile file(installation.path() + QStringLiteral("/bin/config.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // RezovoName is given a value here that must lose to the product's own, while ConfigOnly has
    // no rival and must come through.
    file.write("<!DOCTYPE Rezovo_Configuration_File><c>"
               "<system-macro name='RezovoName' value='from configuration'/>"
               "<system-macro name='ConfigOnly' value='$(RezovoDir)/c'/>"
               "<setting name='root-user-dir' value='$(RezovoDir)/users'/></c>");
    file.close();

    MacroTable table;
    MacroTable* savedTable = systemMacroTable;
    systemMacroTable = &table;
    // A global macro set beforehand shows that registration leaves the global macros alone.
    table.setGlobalMacro(QStringLiteral("G"), QStringLiteral("kept"));
    // Must be read before the registration, which loads the configuration.
    const bool configurationFresh = !rezovoConfiguration()->loaded();
    // A new table already holds some definitions, so those added by the registration start at this
    // index.
    const int builtIns = table.definitions.size();

    cachedRootUserDir().clear(); // the user directory is computed once per process
    // The detour through bin/.. shows that RezovoDir is normalised, as the expected value is the
    // plain installation path.
    registerRezovoMacros(installation.path() + QStringLiteral("/bin/.."));
    systemMacroTable = savedTable;

    const QString dir = Path(installation.path()).toString();
    const struct {
        const char* name;
        QString value;
    } expected[] = {
        {"RezovoMajorVersion", "4"},
        {"RezovoMinorVersion", "40"},
        {"OrvelleVersionNumber", "44000"},
        {"RezovoName", "Zarqin Orvelle for ARM"},
        {"RezovoNameShort", "Zarqin Orvelle"},
        {"Platform", "arm"},
        {"ProductName", "Zarqin Orvelle for ARM"},
        {"ProductNameShort", "Zarqin Orvelle for ARM"},
        {"RezovoDir", dir},
        {"RezovoUserDir", Path(defaultRootUserDir()).toString()},
        {"HomeDir", Path(homeDir()).toString()},
        {"DesktopDir", Path(homeDir() + "/Desktop").toString()},
        {"DocumentsDir", Path(homeDir() + "/Documents").toString()},
        {"RezovoExeName", "qvRezovo"},
        {"RezovoProjectFileExt", "qvProject"},
        {"RezovoSessionFileExt", "qvSession"},
    };
    for (const auto& macro : expected)
        EXPECT_EQ(table.systemMacro(QString::fromLatin1(macro.name)), macro.value) << macro.name;
    EXPECT_FALSE(table.systemMacro(QStringLiteral("TWyreDir")).isEmpty());
    EXPECT_EQ(expandMacros(&table, QStringLiteral("$(RezovoDir)/targets")), dir + QStringLiteral("/targets"));
    EXPECT_EQ(table.globalMacros, (MacroMap{{"G", "kept"}}));

    QStringList described;
    // The cast relies on every definition from builtIns onwards being a MacroPropertyClass.
    for (int i = builtIns; i < table.definitions.size(); ++i)
        described.append(static_cast<MacroPropertyClass*>(table.definitions.at(i))->macroName);
    // The order is checked as well as the names. ProductName has a value in the table but no entry
    // here, and neither has ConfigOnly from the configuration file.
    EXPECT_EQ(described, QStringList({"RezovoMajorVersion",
                                      "RezovoMinorVersion",
                                      "OrvelleVersionNumber",
                                      "TWyreDir",
                                      "RezovoName",
                                      "RezovoNameShort",
                                      "Platform",
                                      "ProductNameShort",
                                      "RezovoDir",
                                      "RezovoUserDir",
                                      "HomeDir",
                                      "DesktopDir",
                                      "DocumentsDir",
                                      "RezovoExeName",
                                      "RezovoBuildToolExeName",
                                      "RezovoBuildToolName",
                                      "RezovoScriptToolExeName",
                                      "RezovoScriptToolName",
                                      "RezovoSimulatorExeName",
                                      "RezovoSimulatorName",
                                      "RezovoArchiveFileExt",
                                      "RezovoPackageFileExt",
                                      "RezovoProjectFileExt",
                                      "RezovoSessionFileExt"}));
    // Index 8 after the built-in definitions is RezovoDir in the list above.
    EXPECT_EQ(table.definitions.at(builtIns + 8)->description(),
              QStringLiteral("The install directory of the product."));

    if (!configurationFresh)
        GTEST_SKIP() << "the installation configuration was loaded before this test";
    // Values from the configuration file keep the path spelling that was passed in, so "/bin/../"
    // is still there. The user directory below comes from the root-user-dir setting but is
    // normalised, and has the product name and version folder appended.
    EXPECT_EQ(table.systemMacro(QStringLiteral("ConfigOnly")), installation.path() + QStringLiteral("/bin/../c"));
    EXPECT_EQ(table.systemMacro(QStringLiteral("RezovoUserDir")), dir + QStringLiteral("/users/Zarqin Orvelle/v3"));
}

TEST(UserDirectory, RootUserDirRule)
{
    RezovoConfiguration& configuration = *rezovoConfiguration();
    const QString savedSetting = configuration.setting(QStringLiteral("root-user-dir"), QString());
    // An empty setting counts as none. It has to be cleared first because it takes precedence over
    // the environment variables tested below.
    configuration.setSetting(QStringLiteral("root-user-dir"), QString());
    {
        ScopedEnvironment home("HOME", "/home/someone");
        ScopedEnvironment data("XDG_DATA_HOME", nullptr);
        ScopedEnvironment root("HALVENSTOK_ROOT_USER_DIR", nullptr);
        // The sources are tried in the order setting, HALVENSTOK_ROOT_USER_DIR, XDG_DATA_HOME,
        // then .local/share under HOME. An empty variable is treated like an unset one. The last
        // two get "/Zarqin" appended, while the first two are used as they are.
        EXPECT_EQ(computeRootUserDir(), QStringLiteral("/home/someone/.local/share/Zarqin"));
        {
            ScopedEnvironment emptyData("XDG_DATA_HOME", "");
            EXPECT_EQ(computeRootUserDir(), QStringLiteral("/home/someone/.local/share/Zarqin"));
        }
        // This guard lives to the end of the block, so each later source is tested with the weaker
        // ones still set and has to win over them.
        ScopedEnvironment dataSet("XDG_DATA_HOME", "/data");
        EXPECT_EQ(computeRootUserDir(), QStringLiteral("/data/Zarqin"));
        {
            ScopedEnvironment emptyRoot("HALVENSTOK_ROOT_USER_DIR", "");
            EXPECT_EQ(computeRootUserDir(), QStringLiteral("/data/Zarqin"));
        }
        ScopedEnvironment rootSet("HALVENSTOK_ROOT_USER_DIR", "/override");
        EXPECT_EQ(computeRootUserDir(), QStringLiteral("/override"));
        configuration.setSetting(QStringLiteral("root-user-dir"), QStringLiteral("/installation"));
        EXPECT_EQ(computeRootUserDir(), QStringLiteral("/installation"));
    }
    // The configuration object is shared by the whole process, so a leftover value would reach
    // later tests.
    configuration.setSetting(QStringLiteral("root-user-dir"), savedSetting);

    // Kept for the process once computed.
    const QString kept = rootUserDir();
    ASSERT_FALSE(kept.isEmpty());
    ScopedEnvironment rootSet("HALVENSTOK_ROOT_USER_DIR", "/elsewhere");
    EXPECT_EQ(rootUserDir(), kept);
    EXPECT_EQ(defaultRootUserDir(), kept + QStringLiteral("/Zarqin Orvelle/v3"));
}

} // namespace
