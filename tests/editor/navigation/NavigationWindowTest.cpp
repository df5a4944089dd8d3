// Symbol navigation on a real project: the corpus's GPIO example imported
// with duvurov_import, libclang 14 through the code-index server, and
// universal-ctags as the oracle of definition lines.
#include "GpioExample.h"
#include "MainWindowTestSupport.h"
#include "ProcessRun.h"

#include "ExplorerDouble.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "app/services/Services.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "editor/clang/ClangServer.h"
#include "editor/language/LanguageSupport.h"
#include "editor/tokenizers/CodeEditRegistry.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "toolchains/GCCProjectSystem.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace {

using windowtest::MainWindowTest;

// Joins USR and name into one string, so a test compares a whole request at once. An empty list
// means that no search was started.
class ReferenceRecorder : public SearchService {
public:
    void startReferenceSearch(const QString& usr, const QString& name) override { searches << usr + "|" + name; }
    QStringList searches;
};

// The source browser as go to definition asks it.
class SourceBrowserDouble : public UtilityService {
public:
    // State 0 means not indexed, 1 that indexing is going on and 2 that the index is ready. Go to
    // definition asks for a symbol in state 2 only.
    int sourceBrowserIndexState() const override { return state; }
    // The look-ups are const, so the record is mutable. It keeps their order, which lets a test
    // see that the USR is tried before the name. A default location counts as not found.
    SBLocation sourceBrowserFindByUSR(const QString& usr) const override
    {
        calls << "usr " + usr;
        return byUsr;
    }
    SBLocation sourceBrowserFindByName(const QString& text) const override
    {
        calls << "name " + text;
        return byName;
    }
    void sourceBrowserGoToCursor(const SBLocation& location, const QString&) override
    {
        calls << QStringLiteral("go %1:%2").arg(location.file).arg(location.line);
    }
    int state = 0;
    SBLocation byUsr;
    SBLocation byName;
    mutable QStringList calls;
};

// The explorer's current item is a file row while an element is selected.
class SelectingExplorer : public ExplorerDouble {
public:
    // Derived from the selection, so a test sets one field and the kind follows: 3 for a file row,
    // -1 for no current item.
    int currentItemKind() const override { return selection ? 3 : -1; }
};

class NavigationWindowTest : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        // Copying and importing the example is done once for a suite, and the tests share the tree
        // on disk. The suite derived from this fixture runs these functions again for itself;
        // suites run one after the other, so the static pointer serves both.
        tree = new QTemporaryDir;
        gpioexample::copy(tree->path());
        // The result is kept and not checked here, so that SetUp fails each test that would have
        // needed the project.
        imported = gpioexample::import(tree->path());
    }
    static void TearDownTestSuite()
    {
        delete tree;
        tree = nullptr;
    }
    static void run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        runProcess(process, program, arguments, 240000);
    }
    static QString projectDir() { return gpioexample::projectDir(tree->path()); }
    // The relative path has to begin with a slash, as the two strings are simply joined.
    static QString source(const QString& relative) { return tree->path() + relative; }
    static QString mainC() { return source(QString::fromLatin1(gpioexample::folder) + QStringLiteral("/Src/main.c")); }
    static QString gpioC() { return source(QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c")); }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A failed ASSERT leaves SetUp and skips the test body, but TearDown still runs. The
        // pointers it deletes are null until they are set, so it can cope with a half-finished
        // SetUp.
        ASSERT_EQ(imported, 0);
        makeWindow(true);
        window->setState(RezovoWindow::Idle);
        installCodeEditor(window.get());
        installLanguageSupport(window.get());
        services().setProjectExplorer(&explorer);
        ASSERT_TRUE(explorer.loadSolution(Path(projectDir() + QStringLiteral("/project.qvProject")), nullptr));
        explorer.setActiveProject();
        ASSERT_NE(explorer.active, nullptr);
        // The box is reduced to one entry, so the build configuration is "Debug", the name the
        // tests also pass to the project system.
        window->buildConfigurationBox()->clear();
        window->buildConfigurationBox()->insertItem(QStringLiteral("Debug"));
        window->buildConfigurationBox()->setCurrentItem(0);
        rezovoConfiguration()->load(rezovoDir());
        // The configuration is set before the interface is created; TearDown takes the two down in
        // the opposite order.
        setClangConfigurationFromInstallation();
        g_clangInterface = createClangInterface();
        ASSERT_NE(g_clangInterface, nullptr);
        services().setSearch(&references);
        // Answers in place of a modal box, which would wait for a user and hang the test. Heading
        // and text are kept as one string, and the answer is 1.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            boxes << heading + "|" + text;
            return 1;
        });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it is removed before anything else is taken
        // down.
        setMessageBoxTestHook(nullptr);
        services().setSearch(nullptr);
        // The window is the editor's Qt parent while the unique_ptr owns it as well. It goes while
        // the window is still alive; a window destroyed first would delete it and leave the
        // pointer dangling.
        edit.reset();
        delete g_clangInterface;
        g_clangInterface = nullptr;
        setClangConfiguration(false, QString());
        explorer.closeSolution();
        services().setProjectExplorer(nullptr);
        MainWindowTest::TearDown();
    }

    void open(const QString& path)
    {
        // An earlier editor of the test is replaced. This one stands apart from the documents the
        // main window opens, so landed() can tell a jump's target from its start.
        edit = std::make_unique<CodeEdit>(window.get());
        edit->resize(900, 700);
        ASSERT_TRUE(edit->load(Path(path)));
    }
    void caretOn(int line, const QString& word, int offset = 2)
    {
        const int column = edit->document.lineText(line).indexOf(word);
        ASSERT_GE(column, 0) << word.toStdString();
        edit->moveCaretTo(line + 1, column + offset);
    }
    // The main window's documents other than the test's editor, as file
    // name, 1-based caret line and 0-based caret column.
    QString landed() const
    {
        // Empty when no other document is open, which is how the tests see that a command went
        // nowhere. Several documents are joined with spaces in the order of the editor list.
        QStringList documents;
        for (CodeEdit* code : CodeEdit::allCodeEdits) {
            if (code != edit.get())
                documents << QFileInfo(code->path().toString()).fileName() + ":" + QString::number(code->caretLine()) +
                                 ":" + QString::number(code->caretColumn());
        }
        return documents.join(" ");
    }
    // ctags's definition lines (1-based) of the functions of the file.
    static QList<int> ctagsFunctionLines(const QString& file)
    {
        QProcess process;
        const ProcessRun result = runProcess(process, "ctags", {"-x", "--c-kinds=f", file}, 60000);
        QList<int> lines;
        for (const QByteArray& row : result.out.split('\n')) {
            // A row holds name, kind, line and then the file, padded with spaces; simplified()
            // makes the padding single, so the line number is field 2. The empty row behind the
            // last line end has too few fields and is skipped.
            const QList<QByteArray> fields = row.simplified().split(' ');
            if (fields.size() > 2)
                lines << fields.at(2).toInt();
        }
        // ctags sorts its rows by name, while the tests walk the file from top to bottom.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The solution's file element of that file name.
    static ProjectElement* fileElement(const QString& name)
    {
        // Compares names without their folders, so of two files with the same name the first one
        // wins. Null when there is none, which the callers check.
        for (ProjectElement* file : g_projectSystem->collectFiles(g_projectSystem->solution())) {
            if (QFileInfo(g_projectSystem->elementFilePath(file, "Debug")).fileName() == name)
                return file;
        }
        return nullptr;
    }

    static QTemporaryDir* tree;
    static int imported;
    SelectingExplorer explorer;
    ReferenceRecorder references;
    QStringList boxes;
    std::unique_ptr<CodeEdit> edit;
};

QTemporaryDir* NavigationWindowTest::tree = nullptr;
// Anything but 0 fails SetUp, so -1 also catches a suite whose import never ran.
int NavigationWindowTest::imported = -1;

TEST_F(NavigationWindowTest, DeclarationAndDefinitionOfAHalFunctionLandInItsHeaderAndItsSource)
{
    open(mainC());
    caretOn(76, "HAL_GPIO_Init");
    // c-index-test names the declaration's line and column at the caret.
    QProcess cursor;
    // The tool counts columns from 1 and the caret from 0, hence the + 1. It gets the editor's own
    // command line, so both read the same headers with the same defines.
    QStringList arguments{
        QStringLiteral("-cursor-at=%1:%2:%3").arg(mainC()).arg(edit->caretLine()).arg(edit->caretColumn() + 1)};
    arguments << edit->clangCommandLine();
    const ProcessRun at = runProcess(cursor, "c-index-test", arguments, 120000);
    // The tool prints the place of the declaration behind the symbol's name, such as
    // "=HAL_GPIO_Init:280:6". One is taken off the column below because landed() counts from 0.
    const QRegularExpressionMatch declared =
        QRegularExpression(QStringLiteral("=HAL_GPIO_Init:(\\d+):(\\d+)")).match(QString::fromUtf8(at.out));
    ASSERT_TRUE(declared.hasMatch()) << at.out.toStdString() << at.err.toStdString();
    EXPECT_EQ(declared.captured(1).toInt(), 280);
    edit->goToDeclaration();
    EXPECT_EQ(landed().toStdString(), QStringLiteral("stm32f0xx_hal_gpio.h:%1:%2")
                                          .arg(declared.captured(1))
                                          .arg(declared.captured(2).toInt() - 1)
                                          .toStdString());

    // The body lives in another file of the same base name: the cross-file
    // search finds it on ctags's line.
    int definitionLine = 0;
    QProcess process;
    const ProcessRun tags = runProcess(process, "ctags", {"-x", "--c-kinds=f", gpioC()}, 60000);
    for (const QByteArray& row : tags.out.split('\n')) {
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() > 2 && fields.at(0) == "HAL_GPIO_Init")
            definitionLine = fields.at(2).toInt();
    }
    ASSERT_EQ(definitionLine, 169);
    // The caret of the starting editor is still on the call, as the declaration opened in a
    // document of its own. Column 5 is where the name begins behind "void ".
    edit->goToDefinition();
    // The header opened before is still in the list, so only its end is compared.
    EXPECT_TRUE(landed().endsWith("stm32f0xx_hal_gpio.c:169:5")) << landed().toStdString();
    // The lock was given back.
    EXPECT_TRUE(g_clangInterface->tryLock());
    g_clangInterface->unlock();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
}

TEST_F(NavigationWindowTest, ADefinitionNoSourceHoldsFallsBackOnTheSourceBrowser)
{
    SourceBrowserDouble browser;
    services().setUtilities(&browser);
    open(mainC());
    // Declared and called in the unsaved text, defined nowhere: no file of
    // the declaring file's base name holds a body.
    edit->insertTextAt({0, 0}, QStringLiteral("void only_declared(void);\nvoid call_it(void) { only_declared(); }\n"),
                       true);
    // The call is in the second inserted line. The caret is put back on it for each round, so a
    // round does not depend on where the last one left it.
    auto go = [&] {
        caretOn(1, "only_declared");
        edit->goToDefinition();
    };
    // Not indexed: the question, unless "Ask For Index" is off.
    go();
    // The box comes once and no document opens: the answer given by the hook does not lead to a
    // jump.
    EXPECT_EQ(boxes, QStringList({"Can't find symbol|Can't find the symbol 'only_declared' do you want to index "
                                  "the project?"}));
    EXPECT_TRUE(landed().isEmpty()) << landed().toStdString();
    boxes.clear();
    settings->textEditorAskForIndex->setValue(QStringLiteral("No"));
    // Makes sure that the text "No" is read as false; otherwise the silence checked below could
    // have another cause.
    ASSERT_FALSE(settings->textEditorAskForIndex->boolValue());
    go();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    // The window may not have been created at all, so null is accepted as well as a hidden one.
    EXPECT_FALSE(window->toolWindow(QStringLiteral("SourceBrowser")) &&
                 window->toolWindow(QStringLiteral("SourceBrowser"))->isVisible());
    // Indexing: the place is the caret, with the message.
    browser.state = 1;
    const CodeBufferPosition before = edit->caret;
    go();
    // While the index is being built the browser is not asked, neither by USR nor by name.
    EXPECT_TRUE(browser.calls.isEmpty());
    EXPECT_EQ(edit->caret, before);
    // Indexed: by USR, then by name, and the row found is shown.
    browser.state = 2;
    browser.byName.file = QStringLiteral("elsewhere.c");
    browser.byName.line = 12;
    go();
    // The look-up by USR gives an empty location, so the name is tried next and its row is shown.
    // Once the USR finds the row, as in the second round, the look-up by name is left out.
    EXPECT_EQ(browser.calls, QStringList({"usr c:@F@only_declared", "name only_declared", "go elsewhere.c:12"}));
    browser.calls.clear();
    browser.byUsr = browser.byName;
    go();
    EXPECT_EQ(browser.calls, QStringList({"usr c:@F@only_declared", "go elsewhere.c:12"}));
    EXPECT_TRUE(g_clangInterface->tryLock()) << "the lock was given back";
    g_clangInterface->unlock();
    services().setUtilities(nullptr);
}

TEST_F(NavigationWindowTest, SymbolsThatAreTheirOwnDeclarationAndWhiteSpaceGoNowhere)
{
    open(mainC());
    int mainLine = -1;
    // The line is searched for and not fixed by number; the loop ends at the first match.
    for (int n = 0; n < edit->lineCount() && mainLine < 0; ++n)
        if (edit->document.lineText(n).startsWith("int main(void)"))
            mainLine = n;
    ASSERT_GE(mainLine, 0);
    caretOn(mainLine, "main");
    const CodeBufferPosition at = edit->caret;
    // The declaration of main is the place where the caret already is, so no document opens and
    // the caret stays.
    edit->goToDeclaration();
    EXPECT_TRUE(landed().isEmpty()) << landed().toStdString();
    EXPECT_EQ(edit->caret, at);
    // White space is no source element: no search starts.
    edit->insertTextAt({mainLine, 0}, QStringLiteral("\n\n"), true);
    // The two line ends put empty lines in front of main, and the first has taken over main's old
    // index. The caret stands on it with nothing before or behind.
    edit->moveCaretTo(mainLine + 1, 0);
    edit->findReferences();
    EXPECT_TRUE(references.searches.isEmpty()) << references.searches.join(" ").toStdString();
    EXPECT_EQ(edit->caretLine(), mainLine + 1);
    // The user is told why nothing was searched.
    EXPECT_EQ(window->rezovoStatusBar()->overlayText(), QStringLiteral("Unrecognized source element"));
    EXPECT_EQ(window->rezovoStatusBar()->overlayKind(), RezovoStatusBar::Warning);
}

TEST_F(NavigationWindowTest, IncludeLinesOpenOnlyWhatTheLookUpAnswers)
{
    open(mainC());
    // An empty file is enough, as the look-up asks whether it exists and not what it holds.
    QFile beside(QFileInfo(mainC()).absolutePath() + "/beside.h");
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.close();
    // A system name, a macro and a quoted name followed by a comment with another quoted name. In
    // the last line the first name has to be taken, not "other.h".
    edit->setLines({"#include <stdio.h>", "#include LED_HEADER", "#include \"beside.h\" /* \"other.h\" */"});
    // Without a selected explorer item nothing is looked up.
    edit->moveCaretTo(1, 3);
    edit->goToDefinition();
    edit->moveCaretTo(2, 3);
    edit->goToDefinition();
    edit->moveCaretTo(3, 3);
    edit->goToDefinition();
    // Three lines were tried and two boxes came: the macro names no file, so that line ends
    // without a look-up and without a message.
    EXPECT_EQ(boxes,
              QStringList({"Can't find include file|Can't find the file 'stdio.h' for reading in any directory.",
                           "Can't find include file|Can't find the file 'beside.h' for reading in any directory."}));
    boxes.clear();
    // With the project's main.c selected, the quoted name is found beside
    // the document.
    explorer.selection = fileElement("main.c");
    ASSERT_NE(explorer.selection, nullptr);
    edit->moveCaretTo(3, 3);
    edit->goToDefinition();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("\n").toStdString();
    EXPECT_TRUE(landed().startsWith("beside.h:1:")) << landed().toStdString();

    // ".." names what the look-up finds from the document's folder, and
    // only that.
    edit->setLines({"#include \"../Inc/main.h\"", "#include \"../Inc/no-such.h\""});
    edit->moveCaretTo(1, 3);
    edit->goToDefinition();
    // The header from the step before is still open, so the new document is looked for anywhere in
    // the list.
    EXPECT_TRUE(landed().contains("main.h:1:")) << landed().toStdString();
    edit->moveCaretTo(2, 3);
    edit->goToDefinition();
    EXPECT_EQ(boxes, QStringList({"Can't find include file|Can't find the file '../Inc/no-such.h' for reading in any "
                                  "directory."}));
    boxes.clear();

    // Without a solution nothing is looked up either.
    explorer.selection = nullptr;
    explorer.closeSolution();
    edit->moveCaretTo(1, 3);
    edit->goToDefinition();
    EXPECT_EQ(boxes, QStringList({"Can't find include file|Can't find the file '../Inc/main.h' for reading in any "
                                  "directory."}));
}

TEST_F(NavigationWindowTest, FindReferencesSearchesTheUsrOfTheSymbolOrOfTheMacro)
{
    open(mainC());
    int toggle = -1;
    int led = -1;
    // The first line with each word is taken; a later one does not replace it. The function stands
    // for symbols with a declaration and the pin for macros, whose USRs are built differently.
    for (int n = 0; n < edit->lineCount(); ++n) {
        if (toggle < 0 && edit->document.lineText(n).contains("HAL_GPIO_TogglePin"))
            toggle = n;
        if (led < 0 && edit->document.lineText(n).contains("LED3_PIN"))
            led = n;
    }
    ASSERT_GE(toggle, 0);
    ASSERT_GE(led, 0);
    // c-index-test: the place of the declaration at the caret, then the USR
    // that -test-load-source-usrs gives the declaration found there.
    QProcess usrsRun;
    // Lists the USRs of the whole translation unit. It is run once because the oracle reads the
    // same output for both words.
    const ProcessRun usrs = runProcess(
        usrsRun, "c-index-test", QStringList{"-test-load-source-usrs", "local"} << edit->clangCommandLine(), 120000);
    // A row holds a name, the USR and the extent as start and end, each with line and column. The
    // multi-line option makes the anchors apply to each row and not to the whole output.
    const QRegularExpression usrLine(
        QStringLiteral("^// CHECK: (\\S+) (c:\\S+) Extent=\\[(\\d+):(\\d+) - (\\d+):\\d+\\]$"),
        QRegularExpression::MultilineOption);
    // Works in two steps from the current caret: the tool names the line of the declaration, then
    // the row is taken whose USR ends with the word and whose extent covers that line. An empty
    // string means that one of the steps found nothing.
    auto oracle = [&](const QString& word) {
        QProcess cursor;
        const QStringList arguments =
            QStringList{
                QStringLiteral("-cursor-at=%1:%2:%3").arg(mainC()).arg(edit->caretLine()).arg(edit->caretColumn() + 1)}
            << edit->clangCommandLine();
        const ProcessRun at = runProcess(cursor, "c-index-test", arguments, 120000);
        const QRegularExpressionMatch declared =
            QRegularExpression(QStringLiteral("=%1:(\\d+):(\\d+)").arg(word)).match(QString::fromUtf8(at.out));
        if (!declared.hasMatch())
            return QString();
        const int line = declared.captured(1).toInt();
        QRegularExpressionMatchIterator it = usrLine.globalMatch(QString::fromUtf8(usrs.out));
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const QString usr = m.captured(2);
            // A function's USR ends with "@F@" and its name, a macro's with "@macro@" and its
            // name. The marker in front keeps a longer name with the same ending from matching.
            if ((usr.endsWith(QLatin1String("@F@") + word) || usr.endsWith(QLatin1String("@macro@") + word)) &&
                m.captured(3).toInt() <= line && line <= m.captured(5).toInt())
                return usr + QLatin1Char('|') + word;
        }
        return QString();
    };
    // The caret is set first because both the oracle and the command read it; the two then answer
    // for the same place.
    caretOn(toggle, "HAL_GPIO_TogglePin");
    const QString toggleUsr = oracle(QStringLiteral("HAL_GPIO_TogglePin"));
    edit->findReferences();
    caretOn(led, "LED3_PIN");
    const QString ledUsr = oracle(QStringLiteral("LED3_PIN"));
    edit->findReferences();
    // Stops here if a search is missing, as the two entries are read by index below.
    ASSERT_EQ(references.searches.size(), 2) << references.searches.join(" ").toStdString() << " " << led;
    EXPECT_EQ(toggleUsr.toStdString(), "c:@F@HAL_GPIO_TogglePin|HAL_GPIO_TogglePin");
    EXPECT_EQ(references.searches.at(0), toggleUsr);
    EXPECT_TRUE(ledUsr.endsWith(QLatin1String("@macro@LED3_PIN|LED3_PIN"))) << ledUsr.toStdString();
    EXPECT_EQ(references.searches.at(1), ledUsr);

    // A busy server takes no request.
    ASSERT_TRUE(g_clangInterface->tryLock());
    edit->findReferences();
    g_clangInterface->unlock();
    EXPECT_EQ(references.searches.size(), 2);
}

TEST_F(NavigationWindowTest, NextAndPreviousFunctionStepThroughCtagsDefinitionLines)
{
    open(gpioC());
    const QList<int> expected = ctagsFunctionLines(gpioC());
    ASSERT_EQ(expected.size(), 8);
    QStringList messages;
    QObject::connect(edit.get(), &CodeEdit::message, [&](const QString& text) { messages << text; });
    edit->moveCaretTo(1, 0);
    edit->findPrevFunction();
    EXPECT_EQ(messages, QStringList({"No next procedure"}));
    QList<int> forward;
    for (int i = 0; i < 8; ++i) {
        edit->findNextFunction();
        forward << edit->caretLine();
    }
    EXPECT_EQ(forward, expected);
    edit->findNextFunction();
    EXPECT_EQ(messages.size(), 2);
    // The failed step forward left the caret on the eighth function, so one step back reaches the
    // seventh, index 6.
    edit->findPrevFunction();
    EXPECT_EQ(edit->caretLine(), expected.at(6));
}

TEST_F(NavigationWindowTest, IndexedSourcesAreTheBuiltCFilesOfIndexedProjects)
{
    ProjectElement* project = explorer.active;
    // Asks afresh at each call, so the same lambda shows the effect of the property set just
    // before.
    auto names = [&] {
        QStringList list;
        for (ProjectElement* file : GCCProjectSystem::indexedSourceFiles(g_projectSystem, project, "Debug"))
            list << QFileInfo(g_projectSystem->elementFilePath(file, "Debug")).fileName();
        return list;
    };
    const QStringList all = names();
    EXPECT_TRUE(all.contains("main.c"));
    EXPECT_TRUE(all.contains("stm32f0xx_hal_gpio.c"));
    for (const QString& name : all)
        EXPECT_TRUE(name.endsWith(".c") || name.endsWith(".cpp")) << name.toStdString();

    ProjectElement* gpio = fileElement("stm32f0xx_hal_gpio.c");
    ASSERT_NE(gpio, nullptr);
    g_projectSystem->setProperty(gpio, "build_exclude_from_build", "Debug", "Yes");
    EXPECT_FALSE(names().contains("stm32f0xx_hal_gpio.c"));
    // One less than before: the excluded file is gone and no other went with it.
    EXPECT_EQ(names().size(), all.size() - 1);

    g_projectSystem->setProperty(project, "project_inhibit_indexing", "Common", "Yes");
    EXPECT_TRUE(names().isEmpty());
    // Indexing is allowed again before the type is changed, so that the empty list that follows is
    // due to the type alone.
    g_projectSystem->setProperty(project, "project_inhibit_indexing", "Common", "No");
    g_projectSystem->setProperty(project, "project_type", "Debug", "Staging");
    EXPECT_TRUE(names().isEmpty());
}

// The entries of a menu as action names, or texts for sub-menus and plain
// entries, separators left out.
QStringList entryNames(QMenu* menu)
{
    QStringList names;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            names << (action->objectName().isEmpty() ? action->text() : action->objectName());
    }
    return names;
}

QMenu* subMenu(QMenu* menu, const QString& text)
{
    // The text has to match in full, with the "&" of its mnemonic, as in "Option&s". Null when no
    // entry has that text or the entry opens no sub-menu.
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action->menu();
    }
    return nullptr;
}

TEST_F(NavigationWindowTest, WebQueriesCarryTheSelectionAsOneQueryValue)
{
    // The browser is a script that writes down the address it was given; the
    // file appears whole, by a rename, so that its existence says it is done.
    const QString browser = tree->path() + "/browser.sh";
    QFile script(browser);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0.out\"\n");
    // Closed before it is used, so that the whole script is on disk when the editor starts it. It
    // also needs the right to be executed, which a new file does not have.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EnvironmentSettings* store = environmentSettings();
    ASSERT_NE(store, nullptr);
    EnvironmentPropertyValue* setting = store->setting("Environment/External Web Browser");
    ASSERT_NE(setting, nullptr);
    // The setting is shared with the rest of the program. It is put back before the next ASSERT,
    // which could otherwise leave the test with the script still set as browser.
    const QString saved = setting->value();
    setting->setValue(browser);
    open(mainC());
    edit->setLines({"x = a&b #c?d%e f;"});
    // Columns 4 to 16 hold "a&b #c?d%e f". Unescaped, the "&" would end the value, the "#" would
    // begin a fragment and the "%" would be read as an escape.
    edit->setSelection(CodeEditSelection(CodeBufferPosition(0, 4), CodeBufferPosition(0, 16)), true);
    edit->executeQuery("https://search.example/find?q=%1&lang=c");
    QFile out(browser + ".out");
    // Waits up to 100 times 50 ms, five seconds in all, and goes on as soon as the file is there.
    // qWait keeps the event loop running meanwhile.
    for (int i = 0; i < 100 && !out.exists(); ++i)
        QTest::qWait(50);
    setting->setValue(saved);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QUrl url(QString::fromUtf8(out.readAll()));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("q", QUrl::FullyDecoded).toStdString(), "a&b #c?d%e f");
    // The second parameter and the empty fragment show that nothing of the selection ran over into
    // the rest of the address.
    EXPECT_EQ(query.queryItemValue("lang").toStdString(), "c");
    EXPECT_EQ(url.fragment().toStdString(), "");

    // Nothing to select at the caret: no address is opened.
    out.remove();
    edit->setLines({"   "});
    edit->moveCaretTo(1, 1);
    edit->executeQuery("https://search.example/find?q=%1");
    QTest::qWait(300);
    EXPECT_FALSE(out.exists());
}

TEST_F(NavigationWindowTest, DroppedLocalFilesOpenAndNothingElseDoes)
{
    open(mainC());
    const QStringList before = edit->textLines();
    QList<QUrl> urls;
    // Two empty files are enough, as the test asks which documents open and not what they hold.
    for (const char* name : {"first.c", "second.h"}) {
        QFile file(tree->path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        urls << QUrl::fromLocalFile(file.fileName());
    }
    // Addresses that are not existing local files open nothing.
    urls << QUrl("http://example.com/remote.c") << QUrl("relative/file.c")
         << QUrl::fromLocalFile(tree->path() + "/missing.c") << QUrl::fromLocalFile(tree->path());
    QMimeData mime;
    mime.setUrls(urls);
    // The drop carries a text as well. The addresses take precedence, and the document's own text
    // must be the same afterwards.
    mime.setText("text that must not be inserted");
    const QPoint at(edit->gutterWidth() + 40, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &drop);
    QStringList opened;
    for (CodeEdit* code : CodeEdit::allCodeEdits) {
        if (code != edit.get())
            opened << QFileInfo(code->path().toString()).fileName();
    }
    // Sorted, so the result does not depend on the order in which the documents were opened.
    opened.sort();
    EXPECT_EQ(opened, QStringList({"first.c", "second.h"}));
    EXPECT_EQ(edit->textLines(), before);
}

class ContextMenuTest : public NavigationWindowTest {
protected:
    // Right-clicks at the widget point and hands the open text menu to the
    // check before closing it.
    void rightClick(const QPoint& at, const std::function<void(QMenu*)>& check)
    {
        // Set after the check has run, so a test that asks for menuShown also knows that its check
        // was not passed over.
        bool checked = false;
        // Queued before the click, because a menu that runs its own event loop does not return
        // until it is closed. The timer then fires inside that loop, checks the menu and closes
        // it.
        QTimer::singleShot(0, [&] {
            QMenu* menu = edit->contextMenu;
            // The text menu is held in the editor's field. The margin's menu is not, and is found
            // as the active popup.
            if (!menu)
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu) {
                check(menu);
                checked = true;
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
        QApplication::sendEvent(edit.get(), &event);
        // Closes a popup that is still open, such as a menu the check itself brought up, so that
        // it cannot reach into the next click.
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        // Runs the timers that are still waiting. The first one refers to local variables of this
        // function, so it has to fire before the function returns even when no menu opened.
        QCoreApplication::processEvents();
        menuShown = checked;
    }
    bool menuShown = false;
};

TEST_F(ContextMenuTest, IdleTextMenuHoldsTheEntriesOfTheStateInOrder)
{
    // The menu bar holds the tools menu the text menu offers.
    window->reloadToolsAndMenus();
    ASSERT_NE(window->findChild<RezovoPopupMenu*>("ToolsMenu"), nullptr);
    open(mainC());
    edit->show();
    // In mode 3 the check follows the default in the options: 0 checks CR+LF, 2 checks CR, and
    // other values check LF.
    edit->lineEndingMode = 3;
    caretOn(76, "HAL_GPIO_Init");
    QStringList entries;
    QString findText;
    rightClick(QPoint(edit->gutterWidth() + 100, 50), [&](QMenu* menu) {
        entries = entryNames(menu);
        auto* find = dynamic_cast<RezovoAction*>(Actions::instance()->findAction("EditFindReferences"));
        // Read while the menu is open: the action shows the word under the caret for that time and
        // gets its plain text back afterwards.
        findText = find->menuText();
        EXPECT_EQ(entryNames(subMenu(menu, "Find E&xtras")),
                  QStringList({"EditFindInSolution", "EditFindInProject", "EditFindInDocument"}));
        QMenu* options = subMenu(menu, "Option&s");
        ASSERT_NE(options, nullptr);
        QMenu* endings = subMenu(options, "Line &Endings");
        ASSERT_NE(endings, nullptr);
        QStringList checked;
        for (QAction* action : endings->actions())
            if (action->isChecked())
                checked << action->text();
        EXPECT_EQ(checked, QStringList({edit->options.defaultLineEnding == 0   ? "&Windows\t(CR+LF)"
                                        : edit->options.defaultLineEnding == 2 ? "&OS-9\t(CR)"
                                                                               : "&Unix\t(LF)"}));
        QMenu* syntax = subMenu(options, "Syntax &Highlighting");
        ASSERT_NE(syntax, nullptr);
        int checkedCount = 0;
        for (QAction* action : syntax->actions())
            checkedCount += action->isChecked() ? 1 : 0;
        EXPECT_EQ(checkedCount, 1);
        QStringList descriptions;
        for (QAction* action : syntax->actions())
            descriptions << action->text();
        // "None" is the first entry and the tokenizers follow in the order of the registry, so it
        // is skipped in the comparison.
        EXPECT_EQ(descriptions.mid(1), codeEditParserDescriptions());
        EXPECT_EQ(descriptions.size(), 20) << "None and the 19 tokenizers";
    });
    ASSERT_TRUE(menuShown);
    QStringList expected({"EditGoToDefinition", "EditGoToDeclaration", "Go to &Included File", "Go to &Function",
                          "EditFindReferences", "Find E&xtras", "BreakpointToggle", "DebugAddToWatch",
                          "SetExpressionBreakpoint", "ToolCheckSyntax", "Compare To Dis&k Copy", "&Add File to Project",
                          "EditCut", "EditCopy", "EditPaste", "&Tools", "Option&s"});
    EXPECT_EQ(entries.join(", ").toStdString(), expected.join(", ").toStdString());
    EXPECT_EQ(findText.toStdString(), "Find &References \"HAL_GPIO_Init\"");
    // After the menu all nine actions show their plain texts again.
    for (const char* name :
         {"DebugQuickWatch", "DebugAddToWatch", "DebugDeleteWatch", "ToolFindInFiles", "SetExpressionBreakpoint",
          "EditFindReferences", "EditFindInDocument", "EditFindInProject", "EditFindInSolution"}) {
        auto* action = dynamic_cast<RezovoAction*>(Actions::instance()->findAction(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->menuText().contains('"')) << name;
    }
    // The field is cleared when the menu is gone, so that no later click finds a pointer to a
    // deleted menu.
    EXPECT_EQ(edit->contextMenu, nullptr);

    // A selected text with "&" shows it as an ampersand.
    edit->setSelection(CodeEditSelection(CodeBufferPosition(76, 0), CodeBufferPosition(76, 0)), true);
    edit->insertText(QStringLiteral("a&b"));
    edit->setSelection(CodeEditSelection(CodeBufferPosition(76, 0), CodeBufferPosition(76, 3)), true);
    QString shown;
    rightClick(QPoint(edit->gutterWidth() + 100, 50), [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("EditFindReferences") ||
                action->text().startsWith(QLatin1String("Find &References")))
                shown = action->text();
    });
    ASSERT_TRUE(menuShown);
    // In a menu text a single "&" marks the mnemonic and is not drawn, so the one in the word has
    // to be doubled.
    EXPECT_EQ(shown.toStdString(), "Find &References \"a&&b\"");
}

// With source control configured, the text menu offers commit, update and
// revert before the syntax check when the explorer's current element is the
// document's file; another current file or no source control leaves them
// out.
TEST_F(ContextMenuTest, SourceControlEntriesFollowTheExplorersCurrentFile)
{
    open(mainC());
    edit->show();
    caretOn(76, "HAL_GPIO_Init");
    // Looked up by full path, as the editor knows its own file, so the elements are the ones that
    // belong to the two documents.
    ProjectElement* mainFile =
        g_projectSystem->findElementByPath(g_projectSystem->solutionElement, QStringLiteral("Debug"), mainC());
    ProjectElement* gpioFile =
        g_projectSystem->findElementByPath(g_projectSystem->solutionElement, QStringLiteral("Debug"), gpioC());
    ASSERT_TRUE(mainFile && gpioFile);
    auto entries = [&] {
        QStringList names;
        rightClick(QPoint(edit->gutterWidth() + 100, 50), [&](QMenu* menu) { names = entryNames(menu); });
        EXPECT_TRUE(menuShown);
        return names;
    };
    const QStringList commands({"SourceControlCommit", "SourceControlUpdate", "SourceControlRevert"});
    struct Case {
        bool configured;
        ProjectElement* current;
        bool offered;
    };
    // Source control with the document's own file is the one case that offers the commands.
    // Another file, no source control, or no current element each rule them out.
    for (const Case& c : {Case{true, mainFile, true}, Case{true, gpioFile, false}, Case{false, mainFile, false},
                          Case{true, nullptr, false}}) {
        explorer.sourceControl = c.configured;
        explorer.selection = c.current;
        const QStringList names = entries();
        const int at = names.indexOf(commands.first());
        if (!c.offered) {
            EXPECT_EQ(at, -1) << names.join(", ").toStdString();
            continue;
        }
        ASSERT_GE(at, 0) << names.join(", ").toStdString();
        // Four entries from the first command on: the three commands without a gap, followed
        // directly by the syntax check.
        EXPECT_EQ(names.mid(at, 4), commands + QStringList({"ToolCheckSyntax"}));
    }
    explorer.sourceControl = false;
    explorer.selection = nullptr;
}

// The option lists outlive one menu: each menu checks what the editor now
// uses, also after an entry was chosen (a chosen checkable entry flips its own
// check) and after the editor changed by other ways.
TEST_F(ContextMenuTest, TheOptionListsCheckWhatTheEditorUsesInEveryMenu)
{
    open(mainC());
    edit->show();
    // Returns the texts of all checked entries and not just the first, so two checks in one list
    // would be noticed.
    auto checkedIn = [](QMenu* list) {
        QStringList texts;
        for (QAction* action : list->actions())
            if (action->isChecked())
                texts << action->text();
        return texts;
    };
    struct Lists {
        QStringList endings, syntax, encoding;
    };
    // choose: Unix and None are chosen in the open menu, after the checks
    // are read.
    auto read = [&](bool choose) {
        Lists lists;
        rightClick(QPoint(edit->gutterWidth() + 100, 50), [&](QMenu* menu) {
            QMenu* options = subMenu(menu, "Option&s");
            ASSERT_NE(options, nullptr);
            QMenu* endings = subMenu(options, "Line &Endings");
            QMenu* syntax = subMenu(options, "Syntax &Highlighting");
            QMenu* encoding = subMenu(options, "Text Encoding");
            // An ASSERT in here leaves the lambda and not the test. The lists then stay empty, and
            // the comparisons that follow fail.
            ASSERT_TRUE(endings && syntax && encoding);
            lists.endings = checkedIn(endings);
            lists.syntax = checkedIn(syntax);
            lists.encoding = checkedIn(encoding);
            if (!choose)
                return;
            for (QMenu* list : {endings, syntax})
                for (QAction* action : list->actions())
                    if (action->text() == QLatin1String("&Unix\t(LF)") || action->text() == QLatin1String("&None"))
                        action->trigger();
        });
        return lists;
    };

    edit->setLineEndingLF();
    // Unix, chosen again, flips its own check off; None is chosen.
    Lists first = read(true);
    ASSERT_TRUE(menuShown);
    EXPECT_EQ(first.endings, QStringList({"&Unix\t(LF)"}));
    ASSERT_EQ(first.syntax.size(), 1);
    EXPECT_NE(first.syntax.first(), QLatin1String("&None")) << "main.c has a tokenizer";
    EXPECT_EQ(first.encoding, QStringList({edit->codecName()}));

    Lists second = read(false);
    // The flipped check has been set right again: Unix is checked because the editor uses it, and
    // None has replaced the tokenizer.
    EXPECT_EQ(second.endings, QStringList({"&Unix\t(LF)"}));
    EXPECT_EQ(second.syntax, QStringList({"&None"}));

    // Changed without the menu.
    edit->setLineEndingCR();
    // Number 0 is the first tokenizer and not "None", so the check moves to the first description
    // of the registry.
    ASSERT_TRUE(QMetaObject::invokeMethod(edit.get(), "setSyntaxHighlight", Q_ARG(int, 0)));
    Lists third = read(false);
    EXPECT_EQ(third.endings, QStringList({"&OS-9\t(CR)"}));
    EXPECT_EQ(third.syntax, QStringList({codeEditParserDescriptions().value(0)}));
}

// Chosen in the text menu, the command goes to the editor of the menu even
// with the focus elsewhere.
TEST_F(ContextMenuTest, ChoosingGoToDefinitionInTheTextMenuGoesThere)
{
    open(mainC());
    edit->show();
    caretOn(76, "HAL_GPIO_Init");
    QAction* chosen = nullptr;
    // The action has an older signal and Qt's own. Both are watched, because a command delivered
    // through the two would run twice.
    QSignalSpy activated(Actions::instance()->findAction("EditGoToDefinition"), SIGNAL(activated()));
    QSignalSpy triggered(Actions::instance()->findAction("EditGoToDefinition"), SIGNAL(triggered()));
    rightClick(QPoint(edit->gutterWidth() + 100, 50), [&](QMenu* menu) {
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("EditGoToDefinition"))
                chosen = action;
        if (chosen) {
            // Makes the entry current and presses Return on the menu, so the choice takes the
            // menu's own path and not a direct trigger of the action.
            menu->setActiveAction(chosen);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        }
    });
    ASSERT_TRUE(chosen);
    // Lets anything that the choice has queued run before the signals are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(activated.count(), 1);
    // The menu holds the shared action itself and no copy, so its shortcut, text and state are
    // those of the main menu.
    EXPECT_EQ(chosen, static_cast<QAction*>(Actions::instance()->findAction("EditGoToDefinition")));
    EXPECT_TRUE(landed().endsWith("stm32f0xx_hal_gpio.c:169:5")) << landed().toStdString();
}

TEST_F(ContextMenuTest, StoppedWithoutAWordOffersTheDebuggerStepsOnly)
{
    open(mainC());
    edit->show();
    edit->moveCaretTo(2, 0);
    // The caret ends up on a line of spaces, so there is no word for the entries that need one.
    edit->setLines({"", "   ", ""});
    edit->moveCaretTo(2, 1);
    window->setState(RezovoWindow::Stopped);
    QStringList entries;
    rightClick(QPoint(edit->gutterWidth() + 100, 30), [&](QMenu* menu) { entries = entryNames(menu); });
    // Set back before the first ASSERT, so the window is idle again even when a check below ends
    // the test.
    window->setState(RezovoWindow::Idle);
    ASSERT_TRUE(menuShown);
    const int toggle = entries.indexOf("BreakpointToggle");
    ASSERT_GE(toggle, 0) << entries.join(", ").toStdString();
    // The three steps stand directly behind the breakpoint entry. The entries checked further down
    // work on a word and are missing although the debugger is stopped.
    EXPECT_EQ(entries.mid(toggle + 1, 3),
              QStringList({"Debug.RunToCursor", "Debug.SetNextStatement", "Debug.ShowNextStatement"}));
    for (const char* absent :
         {"DebugQuickWatch", "DebugAddToWatch", "DebugLocateMemory", "EditFindReferences", "Find E&xtras"})
        EXPECT_FALSE(entries.contains(absent)) << absent;
}

TEST_F(ContextMenuTest, TheMarginWidthDividesTheMarginMenuFromTheTextMenu)
{
    open(mainC());
    edit->show();
    edit->setIconGutterWidth(20);
    edit->digitWidth = 7;
    edit->setLineNumbering(1);
    QStringList lines;
    for (int i = 0; i < 1500; ++i)
        lines << "x";
    edit->setLines(lines);
    ASSERT_EQ(edit->gutterWidth(), 53);
    QStringList margin;
    // Pixel 52 is the last one of the margin and 53 the first one of the text, so the two clicks
    // lie on either side of the border.
    rightClick(QPoint(52, 10), [&](QMenu* menu) { margin = entryNames(menu); });
    EXPECT_TRUE(margin.contains("BreakpointToggle")) << margin.join(", ").toStdString();
    EXPECT_FALSE(margin.contains("Option&s"));
    QStringList text;
    rightClick(QPoint(53, 10), [&](QMenu* menu) { text = entryNames(menu); });
    EXPECT_TRUE(text.contains("Option&s")) << text.join(", ").toStdString();

    // A Ctrl+right press bound to a click action runs it and shows no menu;
    // a plain one, bound to nothing, leaves the menu.
    setting("Environment/Project Explorer/Ctrl+Right Click Action")->setValue(QStringLiteral("Paste"));
    QSignalSpy pasted(Actions::instance()->findAction("EditPaste"), &QAction::triggered);
    // Sends just the mouse events. Events made by hand bring no context menu event with them, so
    // that one is sent separately with rightClick().
    auto press = [&](Qt::KeyboardModifiers modifiers) {
        const QPoint at(100, 10);
        QMouseEvent down(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                         modifiers);
        QApplication::sendEvent(edit.get(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::RightButton, Qt::NoButton, modifiers);
        QApplication::sendEvent(edit.get(), &up);
    };
    press(Qt::ControlModifier);
    EXPECT_EQ(pasted.count(), 1);
    rightClick(QPoint(100, 10), [](QMenu*) {});
    // The press that ran the action holds back the one menu event that follows it and then resets
    // its flag. A plain press sets nothing, so the next menu opens and the paste count stays at
    // one.
    EXPECT_FALSE(menuShown);
    EXPECT_FALSE(edit->suppressContextMenu);
    press(Qt::NoModifier);
    rightClick(QPoint(100, 10), [](QMenu*) {});
    EXPECT_TRUE(menuShown);
    EXPECT_EQ(pasted.count(), 1);
}

class ProjectAdder : public SelectingExplorer {
public:
    bool addFileToProject(ProjectElement* folder, const QString& file, bool ask) override
    {
        // The explorer's own question about a file it already holds.
        const bool present = added.contains(file);
        // True when the file is already there and the caller allows the question; a first addition
        // is noted as false.
        asked << (present && ask);
        // A file that is present is refused unless the question may be asked and the answer is 3.
        // The preset answer is 4, so a second addition fails.
        if (present && (!ask || answer != 3))
            return false;
        added << file;
        return g_projectSystem->addFile(folder, file) != nullptr;
    }
    void selectFileItem(const Path& path) override { selected << QFileInfo(path.toString()).fileName(); }
    QList<bool> asked;
    QStringList added;
    QStringList selected;
    int answer = 4;
};

TEST_F(NavigationWindowTest, AddFileToProjectAddsOnceAndAsksTheSecondTime)
{
    // This double takes over the explorer's part in the services, but the solution stays loaded in
    // the fixture's explorer, from which the project is taken. The first one is put back at the
    // end because this one is local.
    ProjectAdder adder;
    services().setProjectExplorer(&adder);
    const QString outside = tree->path() + "/outside.c";
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    open(outside);
    ProjectElement* project = explorer.active;
    // The number of files depends on the imported example, so the test compares with the count
    // before and not with a fixed one.
    const int before = g_projectSystem->countFiles(project);
    QMetaObject::invokeMethod(edit.get(), "addFileToProject", Q_ARG(QString, g_projectSystem->projectName(project)));
    EXPECT_EQ(g_projectSystem->countFiles(project), before + 1);
    EXPECT_EQ(adder.selected, QStringList({"outside.c"}));
    // The second call does ask, and the answer refuses the file. The count stays, and the row is
    // not selected again, as that follows a successful addition.
    QMetaObject::invokeMethod(edit.get(), "addFileToProject", Q_ARG(QString, g_projectSystem->projectName(project)));
    EXPECT_EQ(adder.asked, QList<bool>({false, true}));
    EXPECT_EQ(g_projectSystem->countFiles(project), before + 1);
    EXPECT_EQ(adder.selected.size(), 1);
    // An unknown project name does nothing.
    QMetaObject::invokeMethod(edit.get(), "addFileToProject", Q_ARG(QString, "no such project"));
    // Still two: an unknown name ends the command before the explorer is reached.
    EXPECT_EQ(adder.asked.size(), 2);
    services().setProjectExplorer(&explorer);
}

} // namespace
