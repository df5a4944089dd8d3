// The registers window on qemu's Netduino Plus 2 with the STM32F407's SVD
// file as memory map, under real clicks and typing through the X server:
// sliders of the Groups popup, a search and a pinned result, a binary row,
// a register added to a watch window and its text edited in place; after
// the session ends, the window and the watch window restored from what they
// saved show the same.
// Screenshots of the popup, the search page, the tree and the watch window.

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"
#include "ZqPaths.h"

#include "app/mainwindow/PlainRezovoWindow.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/lists/RezovoListView.h"
#include "gui/properties/BooleanPropertyAcceptors.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/SearchBox.h"
#include "qtx/q3/Q3WidgetStack.h"
#include "tests/debugger/QemuSession.h"
#include "tests/windows/debug/registers/MappedGdbDebugger.h"
#include "toolchains/SVDFile.h"
#include "windows/debug/registers/RegistersWindow.h"
#include "windows/debug/registers/RegistersWindowRows.h"
#include "windows/debug/variables/VariableView.h"
#include "windows/debug/watch/WatchWindow.h"
#include "windows/debug/watch/WatchWindowsInstaller.h"

#include <QDomDocument>
#include <QHeaderView>
#include <QTest>

namespace {

// Takes a registers window and a watch window through a whole debugging session on a program
// stopped in qemu, then rebuilds both from saved XML. The fixture starts the program with a
// debugger that knows the CPU registers and the SVD map, stops it at a breakpoint, and only then
// gives this host window its target. The one test is a chain: groups switched on, a pinned
// register, a binary format and a renamed watch pile up and are what the restored windows must
// show. The host only points at the session's debugger, so the pointer is cleared before the
// session is destroyed.
class QemuRegistersHost : public PlainRezovoWindow {
public:
    bool targetConnected() override { return target != nullptr; }
    SymbolicDebuggerInterface* debugger() override { return target; }
    // Not owned: the fixture's session holds the debugger. Null stands for no connection, and
    // targetConnected() follows from it.
    SymbolicDebuggerInterface* target = nullptr;
};

// The widget's middle in screen coordinates, which is what xdotool moves the pointer to.
QPoint center(QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// A screen point on the row's middle line, 90 pixels from the left edge of column 0. The row must
// be scrolled into view first, because the point comes from where the row is drawn.
QPoint rowPoint(Q3ListView* list, Q3ListViewItem* row)
{
    const QRect rect = list->itemRect(row);
    return list->viewport()->mapToGlobal(QPoint(list->header()->sectionViewportPosition(0) + 90, rect.center().y()));
}

// Sums up the tree in one line, a word for each top-level row: its name, its number of children,
// and + if open or - if closed. An open CPU group with 17 rows gives "CPU:17+".
QString groups(RegistersWindow* regs)
{
    QStringList shown;
    for (Q3ListViewItem* g = regs->registerListView()->firstChild(); g; g = g->nextSibling())
        shown.append(g->text(0) + ":" + QString::number(g->childCount()) + (g->isOpen() ? "+" : "-"));
    return shown.join(' ');
}

// Brings the target to a known stop before the window is shown. TearDown() undoes this in reverse:
// first the host's pointer, then the session, then the window factory and the window.
class RegistersWindowX11Test : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        REQUIRE_QEMU_SESSION();
        if (!fileExists(std::string(ZQ_REGISTERS_PROGRAM)))
            GTEST_SKIP() << ZQ_REGISTERS_PROGRAM << " was not built";
        MainWindowTest::SetUp();
        // The factory has to be set before makeWindow(), so that the window is a QemuRegistersHost
        // and the cast in host() holds.
        StartUp::setWindowFactory([] { return new QemuRegistersHost; });
        makeWindow(false);
        ASSERT_TRUE(cpu.load(std::string(ZQ_CPU_REGISTERS_XML).c_str()));
        ASSERT_TRUE(svd.readFile(
            QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/STMicro/STM32F407.svd"), 0,
            nullptr));
        // Addresses are worked out from the root down, starting at 0, once the file has been read.
        svd.computeAddresses(svd.rootElement(), 0);
        session = std::make_unique<qemusession::Session>("netduinoplus2");
        // Takes the place of the session's debugger before start(), so the program is loaded and
        // run under the one that has the memory map.
        auto debugger = std::make_unique<MappedGdbDebugger>(session->target.get(), session->io.get(), &session->files);
        debugger->cpu = &cpu;
        debugger->map = &svd;
        session->debugger = std::move(debugger);
        // start() answers with an error text; an empty one means success.
        ASSERT_EQ(session->start(std::string(ZQ_REGISTERS_PROGRAM)), "");
        ASSERT_TRUE(session->runToMain());
        // The program is run on from main to stop_here, so the registers are looked at there. The
        // breakpoint is deleted once it has been hit.
        DebuggerBreakpoint* stop =
            session->debugger->setBreakpoint(EvaluationContext(), QStringLiteral("stop_here"), QString(), 0, false,
                                             false, 0, QString(), QString(), QString());
        session->debugger->go();
        ASSERT_TRUE(session->waitForStop());
        session->debugger->deleteBreakpoint(stop);
        // The host learns of the target only now that the program stands still, and its state is
        // set to Stopped to match.
        host()->target = session->debugger.get();
        host()->setState(RezovoWindow::Stopped);
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // TearDown() also runs when SetUp() was skipped, and then there may be no window.
        if (window)
            host()->target = nullptr;
        // Destroys the debugger while cpu and svd, which it points to, still exist.
        session.reset();
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    // Valid only for a window made by the factory from SetUp().
    QemuRegistersHost* host() { return static_cast<QemuRegistersHost*>(window.get()); }

    XMLDocument cpu;
    SVDFile svd;
    // Declared after cpu and svd, so that it is destroyed before them even without TearDown().
    std::unique_ptr<qemusession::Session> session;
};

} // namespace

TEST_F(RegistersWindowX11Test, ChosenRegistersFormatsAndWatchesComeBackWithTheSession)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    installWatchWindows(window.get());
    auto* watch = window->findChild<WatchWindow*>("Watch1");
    ASSERT_TRUE(watch);
    // Starts without an active watch window, which the first addToWatch() further down depends on.
    WatchWindow::setActiveWatchWindow(nullptr);

    auto* regs = new RegistersWindow(QStringLiteral("Registers 1"), window.get(), "Registers1");
    // Makes the window top-level although it has a parent, so that it can be exposed, clicked and
    // captured by itself.
    regs->setWindowFlags(Qt::Window);
    regs->resize(700, 600);
    regs->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(regs));
    regs->start(nullptr, QString());
    regs->update();
    // Before anything is chosen, the CPU group comes first, open and with 17 registers.
    EXPECT_TRUE(groups(regs).startsWith("CPU:17+")) << groups(regs).toStdString();

    // Two sliders of the popup: SCB and the first GPIO port.
    gui::Xdotool open;
    open.moveTo(center(regs->groupsToolButton())).sleep(150).click(1).sleep(600);
    ASSERT_TRUE(open.run());
    QTest::qWait(300);
    ASSERT_TRUE(regs->groupsPopupMenu()->isVisible());
    gui::saveScreenshot(regs->groupsPopupMenu(), QStringLiteral("registers-groups-popup"));
    for (const char* group : {"SCB", "GPIOA"}) {
        CheckSlider* slider = regs->groupSlider(QString::fromLatin1(group));
        ASSERT_TRUE(slider) << group;
        // Choosing a group may close the popup. It is opened again if needed before the slider's
        // screen position is taken.
        if (!regs->groupsPopupMenu()->isVisible()) {
            gui::Xdotool again;
            again.moveTo(center(regs->groupsToolButton())).sleep(150).click(1).sleep(600);
            ASSERT_TRUE(again.run());
            QTest::qWait(300);
        }
        gui::Xdotool click;
        click.moveTo(center(slider)).sleep(150).click(1).sleep(400);
        ASSERT_TRUE(click.run());
        QTest::qWait(300);
        EXPECT_EQ(slider->state(), 1) << group;
    }
    // Escape is pressed only while the popup is open; otherwise the key would go to some other
    // window.
    if (regs->groupsPopupMenu()->isVisible()) {
        gui::Xdotool close;
        close.key(QStringLiteral("Escape")).sleep(300);
        ASSERT_TRUE(close.run());
    }

    // A search finds a register of a group that is not shown; pressing its
    // row pins it.
    RezovoLineEdit* edit = regs->registerSearchBox()->lineEdit();
    gui::Xdotool type;
    type.moveTo(center(edit)).sleep(150).click(1).sleep(200).type(QStringLiteral("ahb1enr")).sleep(500);
    ASSERT_TRUE(type.run());
    QTest::qWait(300);
    ASSERT_EQ(edit->text(), "ahb1enr");
    RezovoListView* results = regs->searchResultsView();
    Q3ListViewItem* found = nullptr;
    // The search was typed in small letters, but the row bears the name in capitals. Hidden rows
    // do not count.
    for (Q3ListViewItem* row = results->firstChild(); row; row = row->nextSibling())
        if (row->isVisible() && row->text(0) == "AHB1ENR")
            found = row;
    ASSERT_TRUE(found);
    gui::Xdotool pin;
    pin.moveTo(rowPoint(results, found)).sleep(150).click(1).sleep(400);
    ASSERT_TRUE(pin.run());
    QTest::qWait(300);
    // No slider was moved for RCC, so AHB1ENR can only be shown because its row was pressed.
    EXPECT_TRUE(regs->isRegisterShown("RCC", "AHB1ENR"));
    gui::saveScreenshot(regs, QStringLiteral("registers-search"));
    gui::Xdotool clear;
    // Selects the whole search text and deletes it. The empty search brings the register tree back
    // to the front, and the next clicks need the tree.
    clear.moveTo(center(edit))
        .sleep(100)
        .click(1)
        .sleep(200)
        .key(QStringLiteral("ctrl+a"))
        .key(QStringLiteral("BackSpace"))
        .sleep(400);
    ASSERT_TRUE(clear.run());
    QTest::qWait(300);

    ASSERT_EQ(edit->text(), "");
    ASSERT_EQ(regs->viewStackWidget()->visibleWidget(), regs->registerListView());

    // CPUID in binary, chosen by clicking its row; AHB1ENR to the watch window.
    RegistersWindowListView* list = regs->registerListView();
    Q3ListViewItem* cpuid = regs->findItem("SCB/CPUID");
    ASSERT_TRUE(cpuid);
    cpuid->setOpen(true);
    // Scrolls the row into view, so that rowPoint() gives a place that can be clicked.
    list->ensureItemVisible(cpuid);
    QTest::qWait(400);
    gui::Xdotool choose;
    choose.moveTo(rowPoint(list, cpuid)).sleep(150).click(1).sleep(400);
    ASSERT_TRUE(choose.run());
    QTest::qWait(300);
    // The Binary action below is meant for the current row, so the test stops here if the click
    // chose another one, and prints where the row was.
    ASSERT_EQ(list->currentItem(), cpuid) << list->itemRect(cpuid).y() << " " << list->viewport()->height() << " "
                                          << (list->currentItem() ? list->currentItem()->text(0).toStdString() : "");
    regs->action("Binary")->setOn(true);
    // All 32 digits are shown, with the leading zero: the value is 0x410FC240, and its first byte
    // 0x41 gives 01000001.
    EXPECT_TRUE(cpuid->text(1).startsWith("0b01000001000011111100001001000000")) << cpuid->text(1).toStdString();
    gui::saveScreenshot(regs, QStringLiteral("registers-tree"));
    // Without an active watch window the user is told so and nothing is
    // watched; with one, the register goes there.
    list->setCurrentItem(regs->findItem("RCC/AHB1ENR"));
    regs->addToWatch();
    EXPECT_EQ(host()->rezovoStatusBar()->currentMessage(), "No active watch window");
    // An empty view has no item 0, so the count is asked first. A first row without text passes as
    // well.
    EXPECT_EQ(watch->view()->topLevelItemCount() > 0 ? watch->view()->topLevelItem(0)->text(0) : QString(), QString());
    WatchWindow::setActiveWatchWindow(watch);
    regs->addToWatch();
    watch->setWindowFlags(Qt::Window);
    watch->setGeometry(720, 40, 560, 300);
    watch->show();
    watch->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(watch));
    watch->invalidate();
    QTest::qWait(300);
    // The view may hold further rows, but the register must be the first.
    ASSERT_GE(watch->view()->topLevelItemCount(), 1);
    EXPECT_EQ(watch->view()->topLevelItem(0)->text(0), "AHB1ENR");
    gui::saveScreenshot(watch, QStringLiteral("registers-watch"));

    // The watch's text edited in place: a click on it, new text, Return.
    VariableView* watches = watch->view();
    Q3ListViewItem* watched = watches->firstChild();
    while (watched && watched->text(0) != "AHB1ENR")
        watched = watched->nextSibling();
    ASSERT_TRUE(watched);
    gui::Xdotool rename;
    rename.moveTo(rowPoint(watches, watched)).sleep(150).click(1).sleep(400);
    // ctrl+a selects the old text in the editor that the click opened, so the typing replaces it
    // instead of adding to it.
    rename.key(QStringLiteral("ctrl+a")).type(QStringLiteral("counter")).key(QStringLiteral("Return")).sleep(500);
    ASSERT_TRUE(rename.run());
    QTest::qWait(300);
    // The rows are read afresh, so the check does not depend on the old row pointer having
    // outlived the edit.
    QStringList texts;
    for (Q3ListViewItem* row = watches->firstChild(); row; row = row->nextSibling())
        texts.append(row->text(0));
    ASSERT_TRUE(texts.contains("counter")) << texts.join(',').toStdString();
    EXPECT_FALSE(texts.contains("AHB1ENR")) << texts.join(',').toStdString();

    // The session ends and is saved; new windows restore the same view.
    regs->reset();
    QDomDocument document;
    // A QDomElement is a handle to a shared node: what saveSession() puts into these two elements
    // is what restoreSession() reads further down.
    QDomElement registersElement = document.createElement("Registers");
    QDomElement watchElement = document.createElement("Watch1");
    document.appendChild(document.createElement("Session"));
    document.documentElement().appendChild(registersElement);
    document.documentElement().appendChild(watchElement);
    regs->saveSession(document, registersElement, QString());
    watch->saveSession(document, watchElement, QString());
    // The first window is gone before the second is made, so the view can come back only from the
    // document.
    delete regs;

    auto* again = new RegistersWindow(QStringLiteral("Registers 1"), window.get(), "Again");
    // Clears the new window's state first, then restores, and starts only after that, so that the
    // start already finds the saved choices.
    again->resetSession();
    again->restoreSession(document, registersElement, QString());
    again->start(nullptr, QString());
    again->update();
    const QString restored = groups(again);
    EXPECT_TRUE(restored.contains("SCB:")) << restored.toStdString();
    EXPECT_TRUE(restored.contains("GPIOA:")) << restored.toStdString();
    // Of the RCC group just the pinned register comes back, hence a count of 1, while SCB and
    // GPIOA return as chosen groups.
    EXPECT_TRUE(restored.contains("RCC:1")) << restored.toStdString();
    EXPECT_TRUE(restored.contains("CPU:17")) << restored.toStdString();
    EXPECT_TRUE(again->findItem("SCB/CPUID")->text(1).startsWith("0b"))
        << again->findItem("SCB/CPUID")->text(1).toStdString();
    EXPECT_TRUE(again->findItem("SCB/CPUID")->isOpen());
    // Lives on the stack and is therefore destroyed, and removed from its parent, before
    // TearDown() touches the main window.
    WatchWindow restoredWatch(QStringLiteral("Watch 1"), QStringLiteral("Watch1Window"), window.get(), "RestoredWatch");
    restoredWatch.restoreSession(document, watchElement, QString());
    QStringList restoredTexts;
    for (Q3ListViewItem* row = restoredWatch.view()->firstChild(); row; row = row->nextSibling())
        restoredTexts.append(row->text(0));
    EXPECT_TRUE(restoredTexts.contains("counter")) << restoredTexts.join(',').toStdString();
    delete again;
}
