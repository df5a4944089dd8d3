/*
 * Exercises reading an installation's bin/config.xml into settings, system macros, environment
 * variables and a list of packages, along with the XML helpers beneath it. The fixture gives each
 * test its own temporary installation and points the global systemMacroTable at a local table, so
 * macros defined by load() land there and go away with the test. A test writes the XML, calls
 * load() with the installation directory, then reads back the settings, the table, the process
 * environment or the captured trace output.
 */
#include "base/HException.h"
#include "base/Trace.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/macros/MacroTable.h"
#include "qtx/Directories.h"
#include "qtx/RunCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The entries each cover one rule: expand="No" keeps the text as written, an undefined macro
// becomes nothing, an unclosed reference stays literal, and an empty or missing name drops the
// setting. The macros sit in a nested section to show that depth does not matter, and the second
// ConfigDir replaces the first.
const char kConfiguration[] = R"xml(<?xml version="1.0"?>
<!DOCTYPE Rezovo_Configuration_File>
<configuration>
  <setting name="root-user-dir" value="$(RezovoDir)/users"/>
  <setting name="plain" value="$(RezovoDir)/lib" expand="No"/>
  <setting name="other" value="$(Foo)/x"/>
  <setting name="open" value="a/$(RezovoDir)/b$(RezovoDir"/>
  <setting name="home" value="$(UserHomeDir)|$(UserDataDir)"/>
  <setting name="" value="ignored"/>
  <setting value="ignored too"/>
  <section>
    <system-macro name="ConfigDir" value="$(RezovoDir)/config"/>
    <system-macro name="ConfigDir" value="later"/>
  </section>
  <environment-variable name="ZQ_CONFIGURATION_TEST_VARIABLE" value="$(RezovoDir)/env"/>
</configuration>
)xml";

class RezovoConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installation.isValid());
        ASSERT_TRUE(QDir(installation.path()).mkpath(QStringLiteral("bin")));
        // The old pointer is kept for TearDown; without the restore the global would point into a
        // destroyed fixture.
        savedTable = systemMacroTable;
        systemMacroTable = &table;
    }

    void TearDown() override { systemMacroTable = savedTable; }

    QString configPath() const { return installation.path() + QStringLiteral("/bin/config.xml"); }

    void writeConfiguration(const QByteArray& text)
    {
        // Opening with WriteOnly truncates, so a second call replaces the earlier text. The QFile
        // closes on return, which puts the data on disk before load() reads it.
        QFile file(configPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Loads with errors enabled and returns what went to the trace output.
    std::string loadTraced(RezovoConfiguration& configuration)
    {
        const int savedMask = messageMask;
        setMessageMask(1);
        testing::internal::CaptureStdout();
        configuration.load(installation.path());
        // Both flushes come before the capture is collected, the trace first so that fflush covers
        // what it hands to stdout.
        traceFlush();
        fflush(stdout);
        setMessageMask(savedMask);
        return testing::internal::GetCapturedStdout();
    }

    QTemporaryDir installation;
    MacroTable table;
    MacroTable* savedTable = nullptr;
};

TEST_F(RezovoConfigurationTest, SettingsMacrosAndEnvironment)
{
    writeConfiguration(kConfiguration);
    // Taken before the load to show that macros from the file get a value but add no entry to the
    // list of definitions.
    const int definitions = table.definitions.size();
    RezovoConfiguration configuration;
    EXPECT_EQ(loadTraced(configuration), std::string());
    EXPECT_TRUE(configuration.loaded());

    const QString dir = installation.path();
    EXPECT_EQ(configuration.setting(QStringLiteral("root-user-dir"), QString()), dir + QStringLiteral("/users"));
    EXPECT_EQ(configuration.setting(QStringLiteral("plain"), QString()), QStringLiteral("$(RezovoDir)/lib"));
    EXPECT_EQ(configuration.setting(QStringLiteral("other"), QString()), QStringLiteral("/x"));
    // The first reference is complete and is replaced; the second lacks its closing bracket, so
    // "$(RezovoDir" survives unchanged at the end.
    EXPECT_EQ(configuration.setting(QStringLiteral("open"), QString()),
              QStringLiteral("a/") + dir + QStringLiteral("/b$(RezovoDir"));
    EXPECT_EQ(configuration.setting(QStringLiteral("home"), QString()), homeDir() + QLatin1Char('|') + libraryDir());
    // Seven setting elements are in the file; the one with an empty name and the one without a
    // name are not stored.
    EXPECT_EQ(configuration.settings().size(), 5);
    EXPECT_EQ(configuration.setting(QStringLiteral("absent"), QStringLiteral("default")), QStringLiteral("default"));

    EXPECT_EQ(table.systemMacro(QStringLiteral("ConfigDir")), QStringLiteral("later"));
    EXPECT_EQ(table.definitions.size(), definitions);

    QStringList out;
    // A child process inherits the environment, so printenv shows that load() changed the real
    // process environment and expanded the macro first.
    ASSERT_EQ(runCommand({"printenv", "ZQ_CONFIGURATION_TEST_VARIABLE"}, true, QString(), &out), 0);
    EXPECT_EQ(out, QStringList({dir + QStringLiteral("/env")}));
    EXPECT_FALSE(configuration.document().doctype().isNull());

    // Loaded once: a changed file is not read again.
    writeConfiguration("<!DOCTYPE Rezovo_Configuration_File><c><setting name='late' value='1'/></c>");
    configuration.load(dir);
    EXPECT_EQ(configuration.setting(QStringLiteral("late"), QStringLiteral("no")), QStringLiteral("no"));
}

TEST_F(RezovoConfigurationTest, ReplacementTextIsNotSearchedAgain)
{
    QTemporaryDir odd;
    ASSERT_TRUE(odd.isValid());
    // The installation path itself contains a macro reference. If expansion scanned its own
    // output, the inserted path would be expanded again; instead the result holds the path twice
    // with "$(RezovoDir)" left as plain text in both.
    const QString tricky = odd.path() + QStringLiteral("/$(RezovoDir)");
    ASSERT_TRUE(QDir().mkpath(tricky + QStringLiteral("/bin")));
    QFile file(tricky + QStringLiteral("/bin/config.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE Rezovo_Configuration_File><c><setting name='d' value='$(RezovoDir)+$(RezovoDir)'/></c>");
    // Closed by hand because the object is still in scope when load() reads the file, and buffered
    // text would not be on disk yet.
    file.close();
    RezovoConfiguration configuration;
    configuration.load(tricky);
    EXPECT_EQ(configuration.setting(QStringLiteral("d"), QString()), tricky + QLatin1Char('+') + tricky);
}

TEST_F(RezovoConfigurationTest, MissingFileDefinesNothing)
{
    RezovoConfiguration configuration;
    // A missing file is a normal case: nothing is traced, loaded() still becomes true and the
    // document stays null.
    EXPECT_EQ(loadTraced(configuration), std::string());
    EXPECT_TRUE(configuration.loaded());
    EXPECT_TRUE(configuration.settings().isEmpty());
    EXPECT_TRUE(configuration.document().isNull());
}

TEST_F(RezovoConfigurationTest, BadFilesAreReportedAndDefineNothing)
{
    const struct {
        QByteArray text;
        std::string message;
    } cases[] = {
        {"<!DOCTYPE Other><c><setting name='a' value='1'/><system-macro name='M' value='1'/></c>",
         "Cannot load " + configPath().toStdString() + ".<p>The document is not of type Rezovo_Configuration_File."},
        {"<c><setting name='a' value='1'/></c>",
         "Cannot load " + configPath().toStdString() + ".<p>The document is not of type Rezovo_Configuration_File."},
        {"<!DOCTYPE Rezovo_Configuration_File>\n<c>\n<setting name='a'>\n</c>", "tag mismatch line: 4 column: 4"},
    };
    for (const auto& c : cases) {
        writeConfiguration(c.text);
        RezovoConfiguration configuration;
        const std::string traced = loadTraced(configuration);
        EXPECT_NE(traced.find("error: cannot load configuration file - "), std::string::npos) << traced;
        EXPECT_NE(traced.find(c.message), std::string::npos) << traced;
        // A failed load counts as loaded too.
        EXPECT_TRUE(configuration.loaded());
        EXPECT_TRUE(configuration.settings().isEmpty());
        // The first case defines M in a document of the wrong type, so the type has to be checked
        // before any macro reaches the table.
        EXPECT_FALSE(table.systemMacros.contains(QStringLiteral("M")));
    }
}

TEST(ReadTypedXmlFile, Errors)
{
    QDomDocument document;
    try {
        readTypedXmlFile(document, QStringLiteral("/nonexistent/config.xml"), QString());
        FAIL() << "no exception";
    } catch (const HException& error) {
        EXPECT_EQ(error.message, "Cannot open /nonexistent/config.xml for reading");
    }
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/a.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE Some_Type><root/>");
    file.close();
    EXPECT_NO_THROW(readTypedXmlFile(document, path, QString()));
    // An empty type accepts any document, while a given one must match exactly, including case:
    // "Some_Type" passes and "some_type" below throws.
    EXPECT_NO_THROW(readTypedXmlFile(document, path, QStringLiteral("Some_Type")));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("root"));
    EXPECT_THROW(readTypedXmlFile(document, path, QStringLiteral("some_type")), HException);
}

TEST(ConfigurationElements, FindAndCopy)
{
    QDomDocument source;
    ASSERT_TRUE(source.setContent(QStringLiteral("<r><menu name='a'><item n='1'/></menu><g><menu name='b'><item "
                                                 "n='2'/>text<item n='3'><x/></item></menu></g></r>")));
    const QDomElement root = source.documentElement();
    // With an empty name the first element of that tag in document order is returned, which is
    // 'a'.
    EXPECT_EQ(findElementByName(root, QStringLiteral("menu"), QString()).attribute(QStringLiteral("name")),
              QStringLiteral("a"));
    // This menu lies inside <g>, so the search has to go below the direct children of the root.
    const QDomElement b = findElementByName(root, QStringLiteral("menu"), QStringLiteral("b"));
    EXPECT_EQ(b.attribute(QStringLiteral("name")), QStringLiteral("b"));
    EXPECT_TRUE(findElementByName(root, QStringLiteral("menu"), QStringLiteral("c")).isNull());
    EXPECT_TRUE(findElementByName(root, QStringLiteral("none"), QString()).isNull());

    QDomDocument target;
    ASSERT_TRUE(target.setContent(QStringLiteral("<t><item n='0'/></t>")));
    QDomElement targetRoot = target.documentElement();
    // Only child elements are copied, each with its subtree, and they go after what the target
    // already holds. The text between the items is left out, and the source still has its three
    // child nodes afterwards, so nothing was moved.
    appendChildElementCopies(b, targetRoot);
    // An indent of -1 makes Qt write no whitespace, which allows an exact comparison.
    EXPECT_EQ(target.toString(-1), QStringLiteral("<t><item n=\"0\"/><item n=\"2\"/><item n=\"3\"><x/></item></t>"));
    EXPECT_EQ(b.childNodes().count(), 3);
}

TEST_F(RezovoConfigurationTest, PackagesToInstall)
{
    writeConfiguration("<!DOCTYPE Rezovo_Configuration_File><c>"
                       "<package name='local' url='file://$(PkgRoot)/local.qvPackage'/>"
                       "<package name='installed' url='file:///p/installed.qvPackage'/>"
                       "<package name='remote' url='https://example.com/p.qvPackage'/>"
                       "<package name='nourl'/><package url='file:///p/anonymous.qvPackage'/></c>");
    table.defineMacro(QStringLiteral("PkgRoot"), QStringLiteral("/p"), QString());
    RezovoConfiguration configuration;
    configuration.load(installation.path());

    const int savedMask = messageMask;
    setMessageMask(1);
    testing::internal::CaptureStdout();
    const QMap<QString, QString> packages =
        configuration.packagesToInstall([](const QString& name) { return name == QLatin1String("installed"); });
    traceFlush();
    fflush(stdout);
    setMessageMask(savedMask);
    const std::string traced = testing::internal::GetCapturedStdout();

    EXPECT_EQ(packages, (QMap<QString, QString>{{"local", "/p/local.qvPackage"}}));
    EXPECT_NE(traced.find("cannot install package remote as it is not a local file"), std::string::npos) << traced;
    EXPECT_NE(traced.find("cannot install package nourl as no URL has been specified"), std::string::npos) << traced;
}

} // namespace
