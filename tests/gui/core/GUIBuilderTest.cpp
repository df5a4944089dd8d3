#include "gui/core/GUIBuilder.h"

#include "project/environment/RezovoConfiguration.h"
#include "project/options/PropertyClass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

QString guiFixture(const char* name)
{
    return QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/gui/") + QLatin1String(name);
}

// Restores the process-wide builder and string provider after a test.
class GlobalsGuard {
public:
    GlobalsGuard() : builder(currentGUIBuilder), provider(stringProvider) {}
    ~GlobalsGuard()
    {
        currentGUIBuilder = builder;
        stringProvider = provider;
    }

private:
    GUIBuilder* builder;
    StringProvider* provider;
};

QStringList childNames(const QDomElement& parent)
{
    QStringList names;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        names << child.attribute(QStringLiteral("name"));
    return names;
}

QDomDocument parsed(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QDomDocument document;
    EXPECT_TRUE(document.setContent(&file));
    return document;
}

} // namespace

TEST(GUIBuilder, MessageSchemeFillsTableFromFirstScheme)
{
    GlobalsGuard guard;
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(guiFixture("definition.xml")));
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {"FileOpenFile.text", "Open File"},
        {"FileOpenFile.menu", "&Open File..."},
        {"FileOpenFile.tip", "Open a file in Zarqin Orvelle"},
        {"FileOpenFile.key", "Ctrl+O"},
        {"Owner.text", "Made by Zarqin"},
        {"Twice.text", "second"},
        {"Nested.text", ""},
        {"Nested.empty", ""},
        {".text", "nameless"},
        {"Raw.text", "a <b> & Zarqin Orvelle"},
        {"Raw.tip", ""},
        {"Raw.status", "  kept  & as written "},
        // The key scheme is read only by loadKeyScheme.
        {"EditCopy.key", ""},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(builder.message(QLatin1String(entry.key)), QString::fromUtf8(entry.text)) << entry.key;
    EXPECT_TRUE(builder.messages().contains(QStringLiteral("Nested.empty")));
    EXPECT_FALSE(builder.messages().contains(QStringLiteral("Skipped.text")));
    EXPECT_FALSE(builder.messages().contains(QStringLiteral("EditCopy.key")));
    EXPECT_TRUE(builder.message(QStringLiteral("No.such")).isNull());
}

TEST(GUIBuilder, DefinitionWithoutSchemeLoadsAndAddsNothing)
{
    GlobalsGuard guard;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<gui><definemenu name=\"M\"/></gui>");
    file.close();
    GUIBuilder builder;
    EXPECT_TRUE(builder.loadMessageScheme(path));
    EXPECT_TRUE(builder.messages().isEmpty());
    EXPECT_FALSE(builder.findDefinition(QStringLiteral("M")).isNull());
}

TEST(GUIBuilder, BadFileLeavesTableAndDefinition)
{
    GlobalsGuard guard;
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<gui><messagescheme><item name=\"FileOpenFile\"><text>lost</text></item></messagescheme>");
    file.close();

    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(guiFixture("definition.xml")));
    const GUIBuilder::MessageTable before = builder.messages();
    for (const QString& path : {broken, dir.filePath(QStringLiteral("missing.xml")), dir.path()}) {
        EXPECT_FALSE(builder.loadMessageScheme(path)) << path.toStdString();
        EXPECT_FALSE(builder.loadKeyScheme(path)) << path.toStdString();
    }
    EXPECT_EQ(builder.messages(), before);
    EXPECT_FALSE(builder.findDefinition(QStringLiteral("MainMenuBar")).isNull());
}

TEST(GUIBuilder, SecondLoadAddsAndReplaces)
{
    GlobalsGuard guard;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("more.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<gui><messagescheme><item name=\"FileOpenFile\"><text>Open</text></item>"
               "<item name=\"New\"><text>new</text></item></messagescheme></gui>");
    file.close();
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(guiFixture("definition.xml")));
    ASSERT_TRUE(builder.loadMessageScheme(path));
    EXPECT_EQ(builder.message(QStringLiteral("FileOpenFile.text")), QStringLiteral("Open"));
    EXPECT_EQ(builder.message(QStringLiteral("FileOpenFile.key")), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(builder.message(QStringLiteral("New.text")), QStringLiteral("new"));
    // The builder keeps the document loaded last.
    EXPECT_TRUE(builder.findDefinition(QStringLiteral("MainMenuBar")).isNull());
}

TEST(GUIBuilder, KeySchemeReplacesKeysAndKeepsOtherTexts)
{
    GlobalsGuard guard;
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(guiFixture("definition.xml")));
    ASSERT_TRUE(builder.loadKeyScheme(guiFixture("keyscheme.xml")));
    EXPECT_EQ(builder.message(QStringLiteral("FileOpenFile.key")), QStringLiteral("Ctrl+Alt+O"));
    EXPECT_TRUE(builder.messages().contains(QStringLiteral("FileOpenFile.alt")));
    EXPECT_EQ(builder.message(QStringLiteral("FileOpenFile.alt")), QString());
    EXPECT_EQ(builder.message(QStringLiteral("FileOpenFile.text")), QStringLiteral("Open File"));
    EXPECT_EQ(builder.message(QStringLiteral("FileOpenFile.tip")), QStringLiteral("Open a file in Zarqin Orvelle"));
    EXPECT_EQ(builder.message(QStringLiteral("Literal.text")), QStringLiteral("$(REZOVO_NAME)"));
    // The definition's own key scheme, through the key-scheme loader.
    ASSERT_TRUE(builder.loadKeyScheme(guiFixture("definition.xml")));
    EXPECT_EQ(builder.message(QStringLiteral("EditCopy.key")), QStringLiteral("Ctrl+C"));
    // A key file never replaces the loaded definition.
    EXPECT_TRUE(builder.findDefinition(QStringLiteral("OnlyInKeyFile")).isNull());
    EXPECT_FALSE(builder.findDefinition(QStringLiteral("MainMenuBar")).isNull());
}

TEST(GUIBuilder, StringProviderFollowsCurrentBuilder)
{
    GlobalsGuard guard;
    currentGUIBuilder = nullptr;
    stringProvider = nullptr;
    GUIBuilder builder;
    ASSERT_NE(stringProvider, nullptr);
    ASSERT_TRUE(builder.loadMessageScheme(guiFixture("definition.xml")));
    EXPECT_TRUE(stringProvider->message(QStringLiteral("FileOpenFile.text")).isEmpty());
    EXPECT_TRUE(guiMessage(QStringLiteral("FileOpenFile.text")).isEmpty());
    currentGUIBuilder = &builder;
    EXPECT_EQ(stringProvider->message(QStringLiteral("FileOpenFile.text")), QStringLiteral("Open File"));
    // A later builder installs a provider that serves the current builder too.
    StringProvider* const first = stringProvider;
    GUIBuilder second;
    ASSERT_NE(stringProvider, nullptr);
    EXPECT_EQ(stringProvider->message(QStringLiteral("FileOpenFile.text")), QStringLiteral("Open File"));
    EXPECT_EQ(first->message(QStringLiteral("FileOpenFile.text")), QStringLiteral("Open File"));
    EXPECT_EQ(guiMessage(QStringLiteral("Owner.text")), QStringLiteral("Made by Zarqin"));
}

TEST(GUIBuilder, FindsDefinitionsDepthFirst)
{
    GlobalsGuard guard;
    GUIBuilder builder;
    EXPECT_TRUE(builder.findDefinition(QStringLiteral("MainMenuBar")).isNull());
    ASSERT_TRUE(builder.loadMessageScheme(guiFixture("definition.xml")));
    const struct {
        const char* name;
        const char* tag;
    } cases[] = {
        {"MainMenuBar", "definemenu"},
        {"InnerMenu", "definemenu"},
        {"FileToolbar", "definetoolbar"},
        {"ProjectWindowStrip", "definestrip"},
        {"Conditional", "definemenu"},
        {"FileMenu", nullptr},
        {"mainmenubar", nullptr},
        {"Main", nullptr},
        {"", nullptr},
    };
    for (const auto& entry : cases) {
        const QDomElement element = builder.findDefinition(QLatin1String(entry.name));
        if (entry.tag)
            EXPECT_EQ(element.tagName(), QLatin1String(entry.tag)) << entry.name;
        else
            EXPECT_TRUE(element.isNull()) << entry.name;
    }
}

TEST(GUIBuilder, MergesInstallationCustomisations)
{
    QDomDocument definition = parsed(guiFixture("definition.xml"));
    mergeGUICustomisations(parsed(guiFixture("customisation.xml")), definition);

    QDomElement edit;
    for (QDomElement menu = definition.documentElement().firstChildElement(QStringLiteral("definemenu"));
         !menu.isNull(); menu = menu.nextSiblingElement(QStringLiteral("definemenu"))) {
        if (menu.attribute(QStringLiteral("name")) == QLatin1String("EditMenu"))
            edit = menu;
    }
    ASSERT_FALSE(edit.isNull());
    // Before the anchor in reverse order, inside the anchor's own parent;
    // after it in order; a missing anchor appends.
    EXPECT_EQ(childNames(edit), QStringList({"EditCut", "", "EditPaste", "D", "E", "F"}));
    EXPECT_EQ(childNames(edit.firstChildElement(QStringLiteral("group"))), QStringList({"C", "B", "A", "EditCopy"}));

    QStringList schemes;
    for (QDomElement scheme = definition.documentElement().firstChildElement(QStringLiteral("messagescheme"));
         !scheme.isNull(); scheme = scheme.nextSiblingElement(QStringLiteral("messagescheme")))
        schemes << childNames(scheme).join(QLatin1Char(','));
    EXPECT_EQ(schemes, QStringList({"FileOpenFile,Owner,Twice,Nested,Raw,,Skipped,Added", "FileOpenFile,Added"}));

    const QDomElement windows = definition.documentElement().lastChildElement();
    ASSERT_EQ(windows.tagName(), QStringLiteral("windows"));
    EXPECT_EQ(childNames(windows), QStringList({"Dashboard"}));
    EXPECT_FALSE(windows.firstChildElement().hasAttribute(QStringLiteral("style")));
    const QDomElement dialogs = windows.previousSiblingElement();
    ASSERT_EQ(dialogs.tagName(), QStringLiteral("dialogs"));
    EXPECT_EQ(childNames(dialogs), QStringList({"About"}));
    const QDomElement about = dialogs.firstChildElement();
    EXPECT_EQ(about.attribute(QStringLiteral("open-action")), QStringLiteral("HelpAbout"));
    EXPECT_EQ(about.attribute(QStringLiteral("style")), QStringLiteral("icon: about.png"));

    // Merging into an empty definition changes nothing and does not crash.
    QDomDocument empty;
    mergeGUICustomisations(parsed(guiFixture("customisation.xml")), empty);
    EXPECT_TRUE(empty.documentElement().isNull());
}

TEST(GUIBuilder, StagedDefinitionAndKeyMapLoad)
{
    GlobalsGuard guard;
    GUIBuilder builder;
    ASSERT_TRUE(builder.loadMessageScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml")));
    ASSERT_TRUE(builder.loadKeyScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml")));
    ASSERT_TRUE(builder.loadKeyScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/keyboard.xml")));
    EXPECT_FALSE(builder.message(QStringLiteral("FileOpenFile.key")).isEmpty());
    EXPECT_FALSE(builder.findDefinition(QStringLiteral("MainMenuBar")).isNull());
}

TEST(GUIBuilder, LoaderMergesInstallationConfiguration)
{
    // The configuration is read once per process; ctest runs each case alone.
    if (rezovoConfiguration()->loaded())
        GTEST_SKIP() << "the installation configuration was read before";
    GlobalsGuard guard;
    QTemporaryDir installation;
    ASSERT_TRUE(QDir(installation.path()).mkpath(QStringLiteral("bin")));
    QFile customisation(guiFixture("customisation.xml"));
    ASSERT_TRUE(customisation.open(QIODevice::ReadOnly));
    QByteArray text = customisation.readAll();
    text.replace("<configuration>", "<!DOCTYPE Rezovo_Configuration_File>\n<configuration>");
    QFile config(installation.filePath(QStringLiteral("bin/config.xml")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(text);
    config.close();
    rezovoConfiguration()->load(installation.path());
    ASSERT_FALSE(rezovoConfiguration()->document().isNull());

    GUIBuilder builder;
    // Each load merges into its freshly loaded document, once.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(builder.loadMessageScheme(guiFixture("definition.xml")));
        EXPECT_EQ(builder.message(QStringLiteral("Added.text")), QStringLiteral("added to the main scheme"));
        const QDomElement edit = builder.findDefinition(QStringLiteral("EditMenu"));
        EXPECT_EQ(childNames(edit), QStringList({"EditCut", "", "EditPaste", "D", "E", "F"}));
        EXPECT_EQ(childNames(edit.firstChildElement(QStringLiteral("group"))),
                  QStringList({"C", "B", "A", "EditCopy"}));
    }
    // The key-scheme loader applies no customisation.
    ASSERT_TRUE(builder.loadKeyScheme(guiFixture("keyscheme.xml")));
    EXPECT_TRUE(builder.findDefinition(QStringLiteral("OnlyInKeyFile")).isNull());
}
