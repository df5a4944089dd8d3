// The code outline through the real code index (libclang 14 through the
// code-index server) on a copied corpus project imported with
// duvurov_import: the function rows of HAL sources against universal-ctags,
// grouping and the preview on a small source of the project.
#include "GpioExample.h"
#include "MainWindowTestSupport.h"
#include "ProcessRun.h"

#include "ExplorerDouble.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "app/services/ToolWindowRoles.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "editor/clang/ClangInterface.h"
#include "editor/clang/ClangServer.h"
#include "editor/language/LanguageSupport.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoComboBox.h"
#include "help/HelpView.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "tests/editor/language/ScriptedClang.h"
#include "windows/search/outline/CodeOutlineListViewItem.h"
#include "windows/search/outline/OutlineWindow.h"
#include "windows/search/outline/OutlineWindowInstaller.h"

#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QWebFrame>

#include <functional>

using windowtest::MainWindowTest;

namespace codeoutlinewindowtest {

// Checks the outline window's rows for C and C++ sources, first with the installed code index and
// then with a scripted one. The project tree is copied and imported once for the suite, while each
// test gets its own main window, loaded project and index. A request travels from updateOutline
// through g_clangInterface into the rows of outline->tree(), which the tests walk by siblings.
// Because the tree on disk is shared, files a test writes there remain for the tests after it and
// need names of their own.
class CodeOutlineWindowTest : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        tree = new QTemporaryDir;
        gpioexample::copy(tree->path());
        // The result is only kept here. SetUp compares it with 0, so a failed import stops each
        // test before it builds a window.
        imported = gpioexample::import(tree->path());
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the copied project from disk.
        delete tree;
        tree = nullptr;
    }
    static void run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        runProcess(process, program, arguments, 240000);
    }
    static QString projectDir() { return gpioexample::projectDir(tree->path()); }
    static QString halSource(const char* name)
    {
        return tree->path() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/") + QString::fromLatin1(name);
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so it has to cope
        // with a fixture that is only partly built.
        ASSERT_EQ(imported, 0);
        makeWindow(true);
        window->setState(RezovoWindow::Idle);
        installCodeEditor(window.get());
        installLanguageSupport(window.get());
        // The explorer is registered before the solution is loaded and made active, so code that
        // asks the services for the project finds this one.
        services().setProjectExplorer(&explorer);
        ASSERT_TRUE(explorer.loadSolution(Path(projectDir() + QStringLiteral("/project.qvProject")), nullptr));
        explorer.setActiveProject();
        ASSERT_NE(explorer.active, nullptr);
        // Leaves Debug as the one build configuration and makes it current.
        window->buildConfigurationBox()->clear();
        window->buildConfigurationBox()->insertItem(QStringLiteral("Debug"));
        window->buildConfigurationBox()->setCurrentItem(0);
        rezovoConfiguration()->load(rezovoDir());
        // The configuration has to be set before createClangInterface is called, and the index has
        // to exist before a source is outlined.
        setClangConfigurationFromInstallation();
        g_clangInterface = createClangInterface();
        ASSERT_NE(g_clangInterface, nullptr);
        installOutlineWindow(window.get());
        // The window can be looked up by its role only after the installer has run. qobject_cast
        // yields null when nothing, or something of another type, holds that role.
        outline = qobject_cast<OutlineWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Outline)));
        ASSERT_TRUE(outline);
        window->show();
        // A hidden outline window keeps its tree empty, so it is shown before a test asks for
        // rows.
        outline->show();
    }
    void TearDown() override
    {
        // The pointer is global and outlives the test. It is cleared after the delete so that
        // nothing later reaches a destroyed index, and deleting null does nothing when SetUp
        // stopped early.
        delete g_clangInterface;
        g_clangInterface = nullptr;
        setClangConfiguration(false, QString());
        explorer.closeSolution();
        // The explorer is a member of this fixture, so the services must let go of it before the
        // fixture is destroyed.
        services().setProjectExplorer(nullptr);
        MainWindowTest::TearDown();
    }

    CodeEdit* outlineOf(const QString& path)
    {
        auto* editor = new CodeEdit(window.get());
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a pointer. A failed load is reported and the test goes on.
        EXPECT_TRUE(editor->load(Path(path)));
        window->addEditor(editor);
        outline->updateOutline(editor->path(), false);
        return editor;
    }
    // ctags's functions of the file as "name:line".
    static QStringList ctagsFunctions(const QString& file)
    {
        QProcess process;
        const ProcessRun result = runProcess(process, "ctags", {"-x", "--c-kinds=f", file}, 60000);
        QStringList functions;
        for (const QByteArray& row : result.out.split('\n')) {
            // ctags -x pads its columns, and simplified reduces the padding to single blanks. A
            // row such as "foo function 12 a.c void foo(void)" has the name in field 0 and the
            // line in field 2, which gives "foo:12". The empty piece after the last newline has
            // too few fields and is skipped.
            const QList<QByteArray> fields = row.simplified().split(' ');
            if (fields.size() > 2)
                functions << QString::fromLatin1(fields.at(0) + ":" + fields.at(2));
        }
        // Both lists are sorted as text, so "f:10" comes before "f:9" in each of them. What counts
        // is that the two sides use the same order.
        functions.sort();
        return functions;
    }
    // The outline's top-level functions as "spelling:line".
    QStringList outlineFunctions() const
    {
        QStringList functions;
        // Walks one level only: a function placed below another row would be missing from the list
        // and show up as a difference.
        for (Q3ListViewItem* row = outline->tree()->firstChild(); row; row = row->nextSibling()) {
            auto* code = dynamic_cast<CodeOutlineListViewItem*>(row);
            // Rows count lines from 0 and ctags counts from 1, hence the added 1.
            if (code && code->outlineType == FunctionRow)
                functions << code->spelling + QLatin1Char(':') + QString::number(code->line + 1);
        }
        functions.sort();
        return functions;
    }

    static QTemporaryDir* tree;
    static int imported;
    ExplorerDouble explorer;
    OutlineWindow* outline = nullptr;
};

QTemporaryDir* CodeOutlineWindowTest::tree = nullptr;
// Anything but 0 fails the check in SetUp, so -1 means that no import has succeeded yet.
int CodeOutlineWindowTest::imported = -1;

TEST_F(CodeOutlineWindowTest, FunctionRowsOfHalSourcesMatchCtags)
{
    for (const char* name : {"stm32f0xx_hal_gpio.c", "stm32f0xx_hal_rcc.c", "stm32f0xx_hal_cortex.c"}) {
        outlineOf(halSource(name));
        const QStringList expected = ctagsFunctions(halSource(name));
        // Without this floor, a ctags run that printed nothing would match an outline that is
        // empty as well.
        ASSERT_GT(expected.size(), 3) << name;
        EXPECT_EQ(outlineFunctions(), expected) << name;
        auto* first = dynamic_cast<CodeOutlineListViewItem*>(outline->tree()->firstChild());
        ASSERT_TRUE(first) << name;
    }
}

TEST_F(CodeOutlineWindowTest, GroupingIconsAndPreviewOfAProjectSource)
{
    const QString path = tree->path() + QStringLiteral("/Drivers/outline_probe.c");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#include <stddef.h>\n"             // 1
               "#include <stdint.h>\n"             // 2
               "#include <stdarg.h>\n"             // 3
               "int first_global;\n"               // 4
               "int second_global;\n"              // 5
               "/** Adds two numbers. */\n"        // 6
               "int add(int a, int b);\n"          // 7
               "int lone_global;\n"                // 8
               "struct declared;\n"                // 9
               "struct point { int x; int y; };\n" // 10
               "void last(void) {}\n");            // 11
    // Closing flushes the buffered text, so the editor and the index read the whole source.
    file.close();
    for (EnvironmentPropertyValue* value :
         {settings->windowsOutlineGroupIncludes, settings->windowsOutlineGroupTopLevelItems})
        value->setValue(QStringLiteral("Yes"));
    outlineOf(path);
    QStringList rows;
    for (Q3ListViewItem* row = outline->tree()->firstChild(); row; row = row->nextSibling()) {
        auto* code = dynamic_cast<CodeOutlineListViewItem*>(row);
        ASSERT_TRUE(code);
        rows << QStringLiteral("%1:%2:%3:%4")
                    .arg(code->outlineText)
                    .arg(code->outlineType)
                    .arg(code->line)
                    .arg(code->isOpen() ? QStringLiteral("open") : QString::number(code->childCount()));
    }
    EXPECT_EQ(rows, QStringList({"#includes:10:0:3", "File scope variables:3:3:2", "add(int, int):2:6:0",
                                 "lone_global:3:7:0", "declared:4:8:0", "point:5:9:open", "last():2:10:0"}));
    auto* point = outline->tree()->firstChild();
    // Five steps from the first row lead past the includes, the variable group, add, lone_global
    // and declared to point.
    for (int i = 0; i < 5; ++i)
        point = point->nextSibling();
    EXPECT_EQ(point->childCount(), 2) << "members are never grouped";
    // QPixmap has no comparison of its own. Copies that share their data have the same cache key,
    // so equal keys mean the same icon.
    EXPECT_EQ(point->firstChild()->pixmap(0)->cacheKey(), variableIcon()->cacheKey());
    EXPECT_EQ(outline->tree()->firstChild()->pixmap(0)->cacheKey(), macroIcon()->cacheKey());

    const QString preview = outline->htmlView()->htmlView()->page()->mainFrame()->toPlainText();
    // The second parameter is lined up under the first: "int add(" is eight characters long, hence
    // the eight blanks.
    EXPECT_TRUE(preview.startsWith(QStringLiteral("int add(int a,\n        int b);"))) << preview.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("Adds two numbers."))) << preview.toStdString();

    // With include grouping off the three inclusions are plain rows.
    settings->windowsOutlineGroupIncludes->setValue(QStringLiteral("No"));
    // No updateOutline call stands between the changed setting and this walk, so the change itself
    // must have rebuilt the tree.
    QStringList includes;
    // Stops after four rows: the three inclusions and the variable group, which is still grouped
    // because its own setting is untouched.
    for (Q3ListViewItem* row = outline->tree()->firstChild(); row && includes.size() < 4; row = row->nextSibling())
        includes << row->text(0);
    EXPECT_EQ(includes, QStringList({"stddef.h", "stdint.h", "stdarg.h", "File scope variables"}));
}

// Members of a C++ class get the icons of their access.
TEST_F(CodeOutlineWindowTest, MemberIconsFollowTheirAccess)
{
    const QString path = tree->path() + QStringLiteral("/Drivers/outline_members.cpp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("class Widget {\n"
               "public:\n"
               "    void open();\n"
               "    int shown;\n"
               "protected:\n"
               "    void paint();\n"
               "    int count;\n"
               "private:\n"
               "    void helper();\n"
               "    int secret;\n"
               "};\n");
    file.close();
    outlineOf(path);
    Q3ListViewItem* widget = outline->tree()->firstChild();
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->text(0), QStringLiteral("Widget"));
    // Keyed by text, so the order of the member rows does not matter. A row without a pixmap is
    // entered as 0 and fails the comparison instead of being dereferenced.
    QMap<QString, qint64> icons;
    for (Q3ListViewItem* row = widget->firstChild(); row; row = row->nextSibling())
        icons[row->text(0)] = row->pixmap(0) ? row->pixmap(0)->cacheKey() : 0;
    const QMap<QString, qint64> expected = {
        {"open()", functionIcon()->cacheKey()},           {"shown", variableIcon()->cacheKey()},
        {"paint()", protectedFunctionIcon()->cacheKey()}, {"count", protectedVariableIcon()->cacheKey()},
        {"helper()", privateFunctionIcon()->cacheKey()},  {"secret", privateVariableIcon()->cacheKey()}};
    EXPECT_EQ(icons, expected) << QStringList(icons.keys()).join(' ').toStdString();
}

// A scripted code index: a parse may wait (running the test's action), give
// no translation unit, and lists one function of the parsed file.
class WaitingClang : public ScriptedClang {
public:
    CXTranslationUnit parseTranslationUnit(const CXUnsavedFile*, unsigned, const QStringList& arguments, bool, bool,
                                           bool) override
    {
        // Counted before anything else, so a parse that gives no unit and one that is overtaken
        // while waiting both count.
        ++parses;
        parsed = arguments.last();
        if (duringParse) {
            // The action is copied and the member cleared before the call. The action may ask for
            // another outline and so enter this method again, where a member still set would run
            // it a second time. The copy also keeps the callable alive while it runs.
            const std::function<void()> action = duringParse;
            duringParse = nullptr;
            action();
        }
        // The handle only has to be non-null. It is the address of a counter, and the overrides
        // below never look behind it.
        return unparsable ? nullptr : reinterpret_cast<CXTranslationUnit>(&parses);
    }
    // Frees nothing, since the handle belongs to this object. The count lets a test set disposals
    // against parses.
    void disposeTranslationUnit(CXTranslationUnit) override { ++disposals; }
    void visitFile(CXTranslationUnit, bool, bool, const QString& file) override
    {
        // Starting from an empty record keeps values of the previous file out. For ".../first.c"
        // the base name "first" gives the row text "first_function()".
        record = CodeIndexRecord();
        record.file = file;
        record.spelling = QFileInfo(file).baseName() + QStringLiteral("_function");
        record.displayName = record.spelling + QStringLiteral("()");
        record.line = 2;
        record.column = 1;
        record.isDefinition = 1;
        record.kind = 8; // CXCursor_FunctionDecl
        pending = true;
    }
    // The comma expression lowers the flag and then yields the record, so the first call after
    // visitFile returns it and the next returns null, which ends the listing. The pointer refers
    // to a member that the next visitFile overwrites.
    const CodeIndexRecord* nextSymbol() override { return pending ? (pending = false, &record) : nullptr; }

    std::function<void()> duringParse;
    bool unparsable = false;
    bool pending = false;
    int parses = 0;
    int disposals = 0;
    QString parsed;
    CodeIndexRecord record;
};

// A busy or locked index is asked again on a zero-time timer; a build whose
// request was replaced or whose window was hidden while the parse waited
// ends without touching the tree; no translation unit leaves it empty.
TEST_F(CodeOutlineWindowTest, BusyIndexRetriesAndAStaleBuildEndsQuietly)
{
    // The index made in SetUp is deleted before it is replaced. The scripted one belongs to
    // g_clangInterface and is deleted in TearDown, while the local pointer only gives access to
    // its switches.
    delete g_clangInterface;
    auto* clang = new WaitingClang;
    g_clangInterface = clang;
    const auto rowTexts = [this] {
        QStringList texts;
        for (Q3ListViewItem* row = outline->tree()->firstChild(); row; row = row->nextSibling())
            texts << row->text(0);
        return texts;
    };
    const QString first = tree->path() + QStringLiteral("/Drivers/first.c");
    const QString second = tree->path() + QStringLiteral("/Drivers/second.c");
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("int x;\nvoid f(void) {}\n");
    }
    auto* firstEditor = new CodeEdit(window.get());
    ASSERT_TRUE(firstEditor->load(Path(first)));
    window->addEditor(firstEditor);
    auto* secondEditor = new CodeEdit(window.get());
    ASSERT_TRUE(secondEditor->load(Path(second)));
    window->addEditor(secondEditor);
    // The outline follows the editor that became current; let it settle.
    QTest::qWait(100);

    // The first round blocks the index through busy, the second through locked.
    for (const bool busy : {true, false}) {
        clang->parses = 0;
        clang->busy = busy;
        clang->locked = !busy;
        // Forced, because both rounds ask for the same path and an unforced request for the
        // document already shown would keep its tree.
        outline->updateOutline(Path(first), true);
        QTest::qWait(100);
        EXPECT_EQ(clang->parses, 0) << busy;
        EXPECT_TRUE(rowTexts().isEmpty()) << busy;
        // Only the flags change here. No new request follows, so the rows checked next can come
        // only from the pending retry.
        clang->busy = false;
        clang->locked = false;
        QTest::qWait(100);
        // However often the blocked index was asked, the request ends in a single parse.
        EXPECT_EQ(clang->parses, 1) << busy;
        EXPECT_EQ(rowTexts(), QStringList({"first_function()"})) << busy;
        // A lock left behind would keep later requests waiting, so each case ends by checking that
        // it was released.
        EXPECT_FALSE(clang->locked);
    }

    // A newer request while the parse waits: only its rows are shown.
    clang->parses = clang->disposals = 0;
    // Runs inside the parse of the first file, so the second request arrives while the first build
    // is still on the stack.
    clang->duringParse = [this, second] { outline->updateOutline(Path(second), true); };
    outline->updateOutline(Path(first), true);
    QTest::qWait(100);
    EXPECT_EQ(rowTexts(), QStringList({"second_function()"}));
    EXPECT_EQ(clang->parses, 2);
    // The overtaken parse has to give its unit back too, although its rows are never shown.
    EXPECT_EQ(clang->disposals, 2);
    EXPECT_FALSE(clang->locked);

    // The window hidden while the parse waits: the tree stays empty.
    clang->duringParse = [this, first] {
        // Updating a hidden window makes it forget its document, so the waiting build finds its
        // request gone when the parse returns.
        outline->hide();
        outline->updateOutline(Path(first), false);
    };
    outline->updateOutline(Path(first), true);
    QTest::qWait(50);
    EXPECT_TRUE(rowTexts().isEmpty());
    EXPECT_FALSE(clang->locked);
    // The last case needs a visible window again, or its empty tree would prove nothing about the
    // failed parse.
    outline->show();

    // No translation unit: no rows, and the index is free again.
    clang->unparsable = true;
    clang->parses = 0;
    outline->updateOutline(Path(second), true);
    QTest::qWait(50);
    // A parse that gives no unit is not tried again.
    EXPECT_EQ(clang->parses, 1);
    EXPECT_TRUE(rowTexts().isEmpty());
    EXPECT_FALSE(clang->locked);
}

} // namespace codeoutlinewindowtest
