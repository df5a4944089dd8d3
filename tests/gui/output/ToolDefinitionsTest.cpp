// Tool and search-provider definitions: the "tools" and "searchproviders"
// elements of the GUI definition and the user's tools file.

#include "gui/core/GUIBuilder.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BuildTools.h"
#include "gui/output/ToolDefinitions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

// Each test gets its own GUIBuilder, installed as the global one and loaded with the same
// definition file. Tests fill the two lists through the builder, and the fixture owns the raw
// pointers that end up in them.
class ToolDefinitionsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both globals are saved before the builder exists, so TearDown can restore them whatever
        // construction or loading does to them.
        savedBuilder = currentGUIBuilder;
        savedProvider = stringProvider;
        builder = std::make_unique<GUIBuilder>();
        currentGUIBuilder = builder.get();
        // A fatal failure here keeps the test body from running, while TearDown still restores the
        // globals.
        ASSERT_TRUE(builder->loadMessageScheme(
            QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/gui/tools-definition.xml")));
    }
    void TearDown() override
    {
        qDeleteAll(tools);
        qDeleteAll(providers);
        // The builder member outlives TearDown and dies with the fixture, so the global pointer
        // has to move away from it first.
        currentGUIBuilder = savedBuilder;
        stringProvider = savedProvider;
    }
    QString writeFile(const QString& name, const QByteArray& text)
    {
        // The file is closed, and so flushed, when the function returns, before a caller reads it.
        // EXPECT is used because ASSERT needs a function returning void.
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    GUIBuilder* savedBuilder = nullptr;
    StringProvider* savedProvider = nullptr;
    std::unique_ptr<GUIBuilder> builder;
    QList<ExternalTool*> tools;
    QList<WebSearchTool*> providers;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ToolDefinitionsFixture, ToolsAreReadWhereverTheyStand)
{
    builder->readTools(tools);
    ASSERT_EQ(tools.size(), 5);
    QStringList names;
    for (ExternalTool* tool : tools)
        names << tool->objectName();
    // Order matters as well as content: tools come in document order, and the item without a name
    // still counts, with an empty object name.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Tool.Lint"), QStringLiteral("Tool.Detached"),
                                  QStringLiteral("Tool.Empty"), QString(), QStringLiteral("Tool.False")}));

    ExternalTool* lint = tools.at(0);
    EXPECT_EQ(lint->title(), QStringLiteral("Linting"));
    // Inner line feeds stay; only blanks and line feeds leave the ends.
    EXPECT_EQ(lint->commands(), QStringLiteral("lint -v\n          \"$(InputPath)\""));
    // A leading tab is neither a blank nor a line feed, so it survives the trimming.
    EXPECT_EQ(lint->match(), QStringLiteral("\t*.c;*.h"));
    EXPECT_TRUE(lint->waits());
    EXPECT_EQ(lint->text(), QStringLiteral("Lint Check"));
    // Child texts become messages keyed by the item's name and the element path, joined with dots.
    // Two levels below the item are registered ("extra.inner"); the third ("extra.inner.deeper")
    // is not and reads as null.
    EXPECT_EQ(builder->message(QStringLiteral("Tool.Lint.text")), QStringLiteral("Lint Check"));
    EXPECT_EQ(builder->message(QStringLiteral("Tool.Lint.extra")), QStringLiteral("x"));
    EXPECT_EQ(builder->message(QStringLiteral("Tool.Lint.extra.inner")), QStringLiteral("deep"));
    EXPECT_TRUE(builder->message(QStringLiteral("Tool.Lint.extra.inner.deeper")).isNull());

    EXPECT_FALSE(tools.at(1)->waits());          // "No"
    EXPECT_TRUE(tools.at(2)->waits());           // empty
    EXPECT_TRUE(tools.at(2)->title().isEmpty()); // an element before any text
    EXPECT_TRUE(tools.at(3)->waits());           // missing
    // With an empty item name the key is just the dot and the element name.
    EXPECT_EQ(builder->message(QStringLiteral(".text")), QStringLiteral("Nameless"));
    EXPECT_FALSE(tools.at(4)->waits()); // "false"
}

TEST_F(ToolDefinitionsFixture, SearchProvidersKeepTheirQueryUntrimmed)
{
    builder->readSearchProviders(providers);
    ASSERT_EQ(providers.size(), 1);
    // Both blanks at either end remain, unlike the ends of a tool's command text.
    EXPECT_EQ(providers.at(0)->query(), QStringLiteral("  https://example.org/search?q=%1  "));
    EXPECT_EQ(providers.at(0)->text(), QStringLiteral("Docs"));
}

TEST_F(ToolDefinitionsFixture, UserToolsFollowAndABrokenFileChangesNothing)
{
    builder->readTools(tools);
    // The item under the "win" condition is left out, so the five tools from the definition plus
    // Tool.Mine make six. User tools go to the end of the list that is passed in.
    const QString good =
        writeFile(QStringLiteral("tools.xml"), "<tools>\n"
                                               "  <if host_os=\"win\"><item name=\"Tool.Windows\"/></if>\n"
                                               "  <item name=\"Tool.Mine\"><message>Mine</message></item>\n"
                                               "</tools>\n");
    QString error;
    EXPECT_TRUE(builder->readUserTools(good, tools, &error));
    ASSERT_EQ(tools.size(), 6);
    EXPECT_EQ(tools.last()->objectName(), QStringLiteral("Tool.Mine"));
    EXPECT_EQ(tools.last()->title(), QStringLiteral("Mine"));

    // The markup breaks off inside an item. Tool.Half must leave neither a tool nor a message
    // behind, so nothing may be taken over before the whole file has parsed.
    const QString broken = writeFile(QStringLiteral("broken.xml"), "<tools><item name=\"Tool.Half\"><message>x");
    EXPECT_FALSE(builder->readUserTools(broken, tools, &error));
    EXPECT_TRUE(error.contains(broken)) << error.toStdString();
    EXPECT_EQ(tools.size(), 6);
    EXPECT_TRUE(builder->message(QStringLiteral("Tool.Half.message")).isNull());

    // A file that can't be found fails the same way: false is returned and the six tools stay.
    EXPECT_FALSE(builder->readUserTools(dir.path() + QStringLiteral("/missing.xml"), tools, &error));
    EXPECT_EQ(tools.size(), 6);
}

TEST_F(ToolDefinitionsFixture, DefaultToolsTextIsAValidToolsFile)
{
    const QString path = writeFile(QStringLiteral("default.xml"), defaultUserToolsText().toUtf8());
    EXPECT_TRUE(defaultUserToolsText().endsWith(QStringLiteral("\n\n</tools>\n")));
    // The example item is for Windows hosts only.
    EXPECT_TRUE(builder->readUserTools(path, tools));
    EXPECT_TRUE(tools.isEmpty());
    // The reader skips the example item, so its content is checked on the parsed document itself:
    // root, then the "if" element, then the item inside it.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(defaultUserToolsText()));
    const QDomElement item = document.documentElement().firstChildElement(QStringLiteral("if")).firstChildElement();
    EXPECT_EQ(item.attribute(QStringLiteral("name")), QStringLiteral("Tool.PClint"));
    // text() returns the value with entities resolved, so the ampersand appears plain here
    // although XML needs it escaped in the file.
    EXPECT_EQ(item.firstChildElement(QStringLiteral("menu")).text(), QStringLiteral("&PC-lint (Unit Check)"));
    EXPECT_EQ(item.firstChildElement(QStringLiteral("key")).text(), QStringLiteral("Ctrl+L, Ctrl+P"));
    EXPECT_TRUE(item.firstChildElement(QStringLiteral("commands"))
                    .text()
                    .contains(QStringLiteral("\"-format=%f:%l:%C:\\s%t:\\s%m [-e%n]\" \"$(InputPath)\"")));
}

namespace {

// Stands in for the main window while it lives and records what it is asked to open. The
// destructor clears the global unconditionally, so two of these must not overlap.
class ToolsFileWindow : public MainWindowInterface {
public:
    ToolsFileWindow() { setMainWindowInterface(this); }
    ~ToolsFileWindow() override { setMainWindowInterface(nullptr); }
    QStringList opened;
    QString newName;
    QStringList newLines;
    bool openFile(const QString& path, int) override
    {
        opened << path;
        return true;
    }
    QWidget* newTextDocument(const QString& name, const QStringList& lines) override
    {
        newName = name;
        newLines = lines;
        // The caller gets no widget back, so openUserToolsFile() has to cope with null.
        return nullptr;
    }
};

} // namespace

TEST(UserToolsFile, OpensOrStartsFromTheDefaultText)
{
    ToolsFileWindow window;
    const QString path = userToolsFilePath();
    ASSERT_TRUE(path.endsWith(QStringLiteral("/tools.xml")));
    // Removing a leftover file makes the first call take the path for a missing file.
    QFile::remove(path);
    openUserToolsFile();
    EXPECT_TRUE(window.opened.isEmpty());
    EXPECT_EQ(window.newName, path);
    // The default text ends in a line feed, so the last line handed over is empty and joining
    // restores that final line feed.
    EXPECT_EQ(window.newLines.join(QLatin1Char('\n')), defaultUserToolsText());
    EXPECT_FALSE(QFileInfo::exists(path)); // made when the user saves it

    // The first call wrote nothing, so the directory may not exist yet, and QFile does not create
    // directories.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty: its existence alone decides that it is opened, not its content.
    file.close();
    openUserToolsFile();
    // Exactly one entry shows that only the second call opened a file.
    EXPECT_EQ(window.opened, QStringList{path});
    QFile::remove(path);
}
