// The go-to-symbol popup on the real main window over the source
// navigator's finished pass: the corpus GPIO example copied, imported with
// duvurov_import and indexed by the real code-index server (libclang 14).

#include "windows/UtilityWindowsInstaller.h"
#include "windows/projectdialogs/GotoSymbolDialog.h"
#include "windows/tools/navigator/SourceBrowserWindow.h"

#include "ExplorerDouble.h"
#include "GpioExample.h"
#include "MainWindowTestSupport.h"

#include "app/services/CodeDocument.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "editor/CodeEditorInstaller.h"
#include "editor/clang/ClangServer.h"
#include "editor/language/LanguageSupport.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "project/environment/RezovoConfiguration.h"
#include "qtx/Directories.h"
#include "qtx/q3/Q3PopupMenu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using windowtest::MainWindowTest;

// Drives the go-to-symbol popup by keyboard over a real, completed code index. The fixture builds
// its state in a fixed order: a temporary copy of the example project, the main window with its
// installers, the loaded solution, and then the global clang interface that feeds the source
// browser. The test waits for the index, takes the expected definition from the browser's symbols,
// and runs the same popup sequence twice, first under the window and then under a menu. TearDown
// undoes the globals and services that SetUp filled, because they would outlive the fixture's
// members.
class GotoSymbolPassTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        gpioexample::copy(tree.path());
        ASSERT_EQ(gpioexample::import(tree.path()), 0);
        // The example is copied and imported first, since the project file loaded further down is
        // produced inside the temporary tree.
        makeWindow(true);
        window->setState(RezovoWindow::Idle);
        installLanguageSupport(window.get());
        installUtilityWindows(window.get());
        installCodeEditor(window.get());
        services().setProjectExplorer(&explorer);
        const QString solution = gpioexample::projectDir(tree.path()) + QStringLiteral("/project.qvProject");
        ASSERT_TRUE(explorer.loadSolution(Path(solution), nullptr));
        explorer.setActiveProject();
        ASSERT_NE(explorer.active, nullptr);
        // The box is reduced to one entry, so the current configuration is Debug whatever the
        // window had put there.
        window->buildConfigurationBox()->clear();
        window->buildConfigurationBox()->insertItem(QStringLiteral("Debug"));
        window->buildConfigurationBox()->setCurrentItem(0);
        // The configuration is loaded and the clang settings are made before createClangInterface
        // runs, so the interface is created with both in place.
        rezovoConfiguration()->load(rezovoDir());
        setClangConfigurationFromInstallation();
        g_clangInterface = createClangInterface();
        ASSERT_NE(g_clangInterface, nullptr);
        browser =
            qobject_cast<SourceBrowserWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::SourceBrowser)));
        ASSERT_NE(browser, nullptr);
        window->show();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an ASSERT ended SetUp early, so browser may still be
        // null here.
        if (browser)
            browser->stop();
        // A short turn of the event loop lets pending events be delivered before the interface is
        // deleted.
        QTest::qWait(10);
        delete g_clangInterface;
        g_clangInterface = nullptr;
        setClangConfiguration(false, QString());
        explorer.closeSolution();
        // The service holds a pointer to the explorer member, so it is cleared before the fixture
        // is destroyed.
        services().setProjectExplorer(nullptr);
        MainWindowTest::TearDown();
    }

    // Polls the condition while running the event loop in 20 ms steps, so timers and server
    // replies go on arriving. The default limit is four minutes, which leaves room for indexing
    // the whole project.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 240000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < timeoutMs)
            QTest::qWait(20);
        // The condition is asked once more, so one that came true during the last wait still
        // counts as success.
        return done();
    }

    QTemporaryDir tree;
    ExplorerDouble explorer;
    SourceBrowserWindow* browser = nullptr;
};

// The go-to-symbol popup over the finished pass: the typed name narrows the
// index's symbols and Return opens the definition in an editor; chosen from
// a popup inside a menu, the open menu closes too.
TEST_F(GotoSymbolPassTest, TypedNameAndReturnOpenTheIndexedDefinition)
{
    installCodeEditor(window.get());
    window->showWindow(browser);
    ASSERT_TRUE(waitUntil([this] { return browser->isIndexed(); }));
    SBSymbol wanted;
    for (const SBSymbol& symbol : browser->symbols()) {
        // The opening parenthesis in the prefix ends the function's name, so a longer name with
        // the same beginning does not match.
        if (symbol.text.startsWith(QLatin1String("HAL_GPIO_TogglePin(")))
            wanted = symbol;
    }
    ASSERT_FALSE(wanted.definition.file.isEmpty());
    ASSERT_TRUE(wanted.definition.file.endsWith(QLatin1String("stm32f0xx_hal_gpio.c")))
        << wanted.definition.file.toStdString();

    // Opens a popup under the given parent, types a lower-case name and presses Return. It serves
    // both halves of the test, which differ only in the parent.
    auto choose = [this](QWidget* parent) {
        auto* popup = new GotoSymbolDialog(QString(), parent, "goto-symbol", 0x100C09);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->show();
        // The dialog deletes itself on close, so the guarded pointer is what tells whether it
        // still exists.
        QPointer<GotoSymbolDialog> alive(popup);
        EXPECT_EQ(popup->timerId(), 0);
        EXPECT_GT(popup->listBox()->count(), 10u);
        QTest::keyClicks(popup->lineEdit(), QStringLiteral("gpio_togglepin"));
        // Filtering may take a moment after the typing. The wait ends when one row is left or the
        // popup has gone, and the raw pointer is used again only in the first case.
        waitUntil([&alive] { return !alive || alive->listBox()->count() == 1; }, 5000);
        if (!alive)
            return;
        EXPECT_EQ(popup->listBox()->count(), 1u);
        // The row shows the full signature, so only the text before the first parenthesis is
        // compared.
        EXPECT_EQ(popup->listBox()->text(0).section(QLatin1Char('('), 0, 0), QStringLiteral("HAL_GPIO_TogglePin"));
        QTest::keyClick(popup->lineEdit(), Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&alive] { return !alive; }, 5000));
    };

    choose(window.get());
    CodeDocument* code = window->currentCodeEdit();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(QDir::cleanPath(code->path().toString()), QDir::cleanPath(wanted.definition.file));
    // The index counts lines from zero and the caret from one, hence the added one.
    EXPECT_EQ(code->caretLine(), wanted.definition.line + 1);

    auto* bar = qobject_cast<QMenuBar*>(window->menuWidget());
    ASSERT_NE(bar, nullptr);
    QAction* opened = nullptr;
    for (QAction* action : bar->actions()) {
        // Keeps the first visible, enabled entry that has a menu; later ones are passed over.
        if (!opened && action->menu() && action->isVisible() && action->isEnabled())
            opened = action;
    }
    ASSERT_NE(opened, nullptr);
    bar->setActiveAction(opened);
    ASSERT_TRUE(waitUntil([opened] { return opened->menu()->isVisible(); }, 5000));
    // This popup menu is never shown. It only serves as a parent that is a menu, while the menu
    // bar's own menu stands open.
    Q3PopupMenu holder(window.get());
    choose(&holder);
    EXPECT_FALSE(opened->menu()->isVisible());
}

} // namespace
