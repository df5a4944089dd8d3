// The outline of a HAL source of a copied, imported corpus project under
// real input through the X server: its functions are those universal-ctags
// lists, and a click on a row moves the editor there; a screenshot of the
// outline for scripts/screens.sh.
#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"
#include "ProcessRun.h"

#include "ExplorerDouble.h"
#include "app/services/ToolWindowRoles.h"
#include "editor/CodeEdit.h"
#include "editor/CodeEditorInstaller.h"
#include "editor/clang/ClangServer.h"
#include "editor/language/LanguageSupport.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoComboBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/RezovoConfiguration.h"
#include "qtx/Directories.h"
#include "windows/search/outline/CodeOutlineListViewItem.h"
#include "windows/search/outline/OutlineWindow.h"
#include "windows/search/outline/OutlineWindowInstaller.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using windowtest::MainWindowTest;

namespace outlinex11test {

// This path is appended both to the corpus folder, as the copy's source, and to the temporary tree
// in projectDir(). The copy therefore sits as many levels below Drivers as in the corpus.
const char* const gpioExampleFolder = "/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle";

class OutlineX11Test : public MainWindowTest {
protected:
    // The order matters: the tree is copied and imported before the explorer loads its project,
    // and the clang interface exists before the outline window is installed. A failed assertion
    // here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The clicks come from xdotool, which talks to an X server, so under another Qt platform
        // plugin they would not reach these windows.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString root = tree.path();
        const QString cube = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + "/cdt-projects/STM32CubeF0";
        // Only the parent folder is made. With an existing target, cp -r creates GPIO_IOToggle
        // inside it.
        QDir().mkpath(root + "/Projects/STM32F0308-Discovery/Examples/GPIO");
        run("cp", {"-r", cube + gpioExampleFolder, root + "/Projects/STM32F0308-Discovery/Examples/GPIO/"});
        run("cp", {"-r", cube + "/Drivers", root + "/"});
        // cp gives the copies the modes of their sources, so a read-only corpus would yield a tree
        // that neither the importer nor the tests could write to.
        run("chmod", {"-R", "u+w", root});
        ASSERT_EQ(run(QString::fromStdString(std::string(ZQ_REZOVO_DIR)) + "/bin/duvurov_import", {projectDir()}), 0);

        makeWindow(true);
        window->setState(RezovoWindow::Idle);
        installCodeEditor(window.get());
        installLanguageSupport(window.get());
        services().setProjectExplorer(&explorer);
        ASSERT_TRUE(explorer.loadSolution(Path(projectDir() + QStringLiteral("/project.qvProject")), nullptr));
        explorer.setActiveProject();
        // Clearing first makes Debug the sole entry, so item 0 is Debug whatever the box held
        // before.
        window->buildConfigurationBox()->clear();
        window->buildConfigurationBox()->insertItem(QStringLiteral("Debug"));
        window->buildConfigurationBox()->setCurrentItem(0);
        rezovoConfiguration()->load(rezovoDir());
        setClangConfigurationFromInstallation();
        // This global belongs to the fixture while a test runs: TearDown deletes it and sets it
        // back to null.
        g_clangInterface = createClangInterface();
        ASSERT_NE(g_clangInterface, nullptr);
        installOutlineWindow(window.get());
        // The cast gives null both when no window has this role and when it is of another class,
        // so one assertion covers both.
        outline = qobject_cast<OutlineWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::Outline)));
        ASSERT_TRUE(outline);
        // The outline floats beside the editor, each in a window of its own.
        outline->setParent(nullptr, Qt::Window);
        // The outline ends at x = 40 + 420 = 460 and the tests put their editor at x = 480, so
        // neither covers the other when a click lands.
        outline->setGeometry(40, 40, 420, 700);
        outline->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(outline));
    }
    void TearDown() override
    {
        // Without a parent the outline is no longer deleted along with the main window, so it is
        // deleted here, while the clang interface and the main window still exist. It is null if
        // SetUp stopped early, and deleting null does nothing.
        delete outline;
        delete g_clangInterface;
        g_clangInterface = nullptr;
        setClangConfiguration(false, QString());
        explorer.closeSolution();
        services().setProjectExplorer(nullptr);
        MainWindowTest::TearDown();
    }
    static int run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        return runProcess(process, program, arguments, 240000).status;
    }
    QString projectDir() const
    {
        return tree.path() + gpioExampleFolder + QStringLiteral("/SW4STM32/STM32F0308-Discovery");
    }

    // Removed with the fixture object after TearDown. Each test has its own fixture, and so its
    // own copy and import.
    QTemporaryDir tree;
    ExplorerDouble explorer;
    OutlineWindow* outline = nullptr;
};

// Both lists are reduced to "name:line" strings and sorted, so the comparison does not depend on
// the order in which ctags or the outline gives the functions.
TEST_F(OutlineX11Test, HalSourceFunctionsMatchCtagsAndAClickMovesTheEditor)
{
    const QString source = tree.path() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c");
    auto* editor = new CodeEdit(window.get());
    ASSERT_TRUE(editor->load(Path(source)));
    window->addEditor(editor);
    editor->resize(700, 700);
    editor->move(480, 40);
    editor->show();
    outline->updateOutline(editor->path(), false);

    QProcess ctags;
    // With -x ctags prints a table of name, kind, line, file and source text, and the kinds option
    // limits it to function definitions.
    const ProcessRun tags = runProcess(ctags, "ctags", {"-x", "--c-kinds=f", source}, 60000);
    QStringList expected;
    for (const QByteArray& row : tags.out.split('\n')) {
        // simplified() collapses the column padding, so "foo   function   12 a.c ..." splits into
        // foo, function, 12 and so on, giving "foo:12". The empty piece after the last newline has
        // one field and is skipped.
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() > 2)
            expected << QString::fromLatin1(fields.at(0) + ":" + fields.at(2));
    }
    expected.sort();
    QStringList functions;
    CodeOutlineListViewItem* toggle = nullptr;
    for (Q3ListViewItem* row = outline->tree()->firstChild(); row; row = row->nextSibling()) {
        auto* code = dynamic_cast<CodeOutlineListViewItem*>(row);
        if (code && code->outlineType == FunctionRow) {
            functions << code->spelling + QLatin1Char(':') + QString::number(code->line + 1);
            if (code->spelling == QLatin1String("HAL_GPIO_TogglePin"))
                toggle = code;
        }
    }
    functions.sort();
    // Two empty lists would compare equal, so this stops a ctags run without output from passing.
    ASSERT_GT(expected.size(), 3);
    EXPECT_EQ(functions, expected);
    ASSERT_TRUE(toggle);

    // The row must be scrolled into view first, or its rectangle could lie outside the viewport
    // and the click would miss it.
    outline->tree()->ensureItemVisible(toggle);
    QTest::qWait(200);
    const QRect rect = outline->tree()->itemRect(toggle);
    // xdotool takes screen coordinates, while the rectangle is relative to the viewport.
    const QPoint target = outline->tree()->viewport()->mapToGlobal(QPoint(rect.left() + 60, rect.center().y()));
    ASSERT_TRUE(gui::Xdotool().moveTo(target).sleep(100).click().sleep(300).run());
    // The click arrives as an X event, so the event loop has to run before the caret is read.
    QTest::qWait(300);
    EXPECT_EQ(editor->caretLine(), toggle->line + 1);
    gui::saveScreenshot(outline, QStringLiteral("hal-outline"));
}

// Pictures of an XML document's outline and of a C source's with every
// grouping on, a click on a grouped row's child moving the editor.
TEST_F(OutlineX11Test, XmlAndGroupedCodeOutlinesForTheScreens)
{
    const QString xml = tree.path() + QStringLiteral("/registers.xml");
    const QString svd = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) +
                        QStringLiteral("/svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd");
    ASSERT_TRUE(QFile::copy(svd, xml));
    auto* document = new CodeEdit(window.get());
    ASSERT_TRUE(document->load(Path(xml)));
    window->addEditor(document);
    outline->updateOutline(document->path(), false);
    ASSERT_TRUE(outline->tree()->firstChild());
    outline->tree()->firstChild()->setOpen(true);
    QTest::qWait(300);
    EXPECT_GT(outline->tree()->firstChild()->childCount(), 3);
    gui::saveScreenshot(outline, QStringLiteral("xml-outline"));

    // The groupings are switched on before the C source's outline is built, so that the refresh
    // below already uses them.
    for (EnvironmentPropertyValue* value : {settings->windowsOutlineGroupDefines, settings->windowsOutlineGroupIncludes,
                                            settings->windowsOutlineGroupTopLevelItems})
        value->setValue(QStringLiteral("Yes"));
    const QString source = tree.path() + QStringLiteral("/Drivers/grouped.c");
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#include <stdint.h>\n#include <stddef.h>\n#define ONE 1\n#define TWO 2\n"
               "int first_global;\nint second_global;\n"
               "static int twice(int x) { return x * TWO; }\nint main(void) { return twice(ONE); }\n");
    // Closing flushes the text to disk before the editor loads it.
    file.close();
    auto* editor = new CodeEdit(window.get());
    ASSERT_TRUE(editor->load(Path(source)));
    window->addEditor(editor);
    editor->resize(700, 700);
    editor->move(480, 40);
    editor->show();
    outline->updateOutline(editor->path(), false);
    QStringList rows;
    Q3ListViewItem* globals = nullptr;
    for (Q3ListViewItem* row = outline->tree()->firstChild(); row; row = row->nextSibling()) {
        rows << row->text(0);
        if (row->text(0) == QLatin1String("File scope variables"))
            globals = row;
    }
    EXPECT_TRUE(rows.contains(QStringLiteral("#includes"))) << rows.join(' ').toStdString();
    ASSERT_TRUE(globals) << rows.join(' ').toStdString();
    globals->setOpen(true);
    QTest::qWait(300);
    // With fewer than two children this is null and the assertion below stops the test before the
    // row is used.
    Q3ListViewItem* second = globals->firstChild() ? globals->firstChild()->nextSibling() : nullptr;
    ASSERT_TRUE(second);
    const QRect rect = outline->tree()->itemRect(second);
    const QPoint target = outline->tree()->viewport()->mapToGlobal(QPoint(rect.left() + 60, rect.center().y()));
    ASSERT_TRUE(gui::Xdotool().moveTo(target).sleep(100).click().sleep(300).run());
    QTest::qWait(300);
    EXPECT_EQ(editor->caretLine(), 6) << "second_global's line";
    gui::saveScreenshot(outline, QStringLiteral("c-outline-grouped"));
}

} // namespace outlinex11test
