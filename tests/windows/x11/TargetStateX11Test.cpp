// The register rows, the trace window and the threads window under real
// clicks through the X server over a scripted debugger, with screenshots:
// choosing a named field value from the list box, the statistics pop-up's
// Max button, and double-clicking a thread row.

#include "FakeTraceSource.h"
#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include "app/mainwindow/StartUp.h"
#include "base/XMLElement.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "toolchains/CorePeripherals.h"
#include "toolchains/SVDFile.h"
#include "windows/debug/registers/DatasheetPane.h"
#include "windows/debug/registers/RegistersWindowRows.h"
#include "windows/debug/threads/ThreadsWindow.h"
#include "windows/debug/trace/TraceWindow.h"
#include "windows/outline/XMLOutlineListViewItem.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Checks debugger windows against a scripted source in place of a target. A test fills the source
// with registers, trace entries or register names, clicks in a window, and then reads from the
// source what was written or asked for, or from the window which row was chosen. The main window
// comes from a factory, so the fixture can reach its source through a typed pointer to the same
// object. The last test works without the source: it turns an SVD file into outline items and
// shows them in a data sheet pane.
class TargetStateX11Test : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set before makeWindow(), as the cast two lines below relies on the window being a
        // FakeTraceWindow.
        StartUp::setWindowFactory([] { return new FakeTraceWindow; });
        makeWindow(false);
        target = static_cast<FakeTraceWindow*>(window.get());
        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The factory is shared by the whole process, so it is cleared for the tests that follow.
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    FakeTraceSource& src() { return target->source; }
    // Not owned: the same object as window, under its real type.
    FakeTraceWindow* target = nullptr;
};

// A screen point 8 pixels inside the given column, on the row's middle line. The row has to be
// visible, as the point comes from where it is drawn.
QPoint rowPoint(Q3ListView* list, Q3ListViewItem* row, int column)
{
    const QRect rect = list->itemRect(row);
    const int x = list->header()->sectionViewportPosition(column) + 8;
    return list->viewport()->mapToGlobal(QPoint(x, rect.center().y()));
}

} // namespace

TEST_F(TargetStateX11Test, ChoosingANamedValueFromTheList)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The Speed field starts at bit 2, so 1 << 2 makes it 1, which is "Slow".
    src().registers[0x40] = 1u << 2;
    RegistersWindowListView view(nullptr);
    view.resize(420, 260);
    // The values have a gap: "Fast" is the third choice but stands for 3, so a mix-up of list
    // position and field value shows up in the result.
    static const BitFieldControllerListItem::Choice speeds[] = {{"Off", 0}, {"Slow", 1}, {"Fast", 3}};
    const BitFieldListView::FieldDescription fields[] = {{"Speed", "clock speed", 2, 2, 0, 0, 3, speeds},
                                                         {"Count", nullptr, 4, 4, 0, 0, 0, nullptr}};
    RegisterGroupListItem* group = view.groupItem(QStringLiteral("Timer"));
    BitFieldListViewItem* reg = view.addRegister(group, 0x40, QStringLiteral("CTRL"), 0, 4, 2, fields);
    reg->setOpen(true);
    view.refreshAll();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Speed is the first field in the table, so it is the register's first child row.
    auto* speed = dynamic_cast<BitFieldControllerListItem*>(reg->firstChild());
    ASSERT_NE(speed, nullptr);

    gui::Xdotool select;
    select.moveTo(rowPoint(&view, speed, 0)).sleep(150).click(1).sleep(300);
    ASSERT_TRUE(select.run());
    QTest::qWait(200);
    // The button is looked up only after the click has made the row current and the event loop has
    // run.
    ASSERT_NE(speed->editButton(), nullptr);
    QToolButton* edit = speed->editButton();
    gui::Xdotool open;
    open.moveTo(edit->mapToGlobal(edit->rect().center())).sleep(150).click(1).sleep(300);
    ASSERT_TRUE(open.run());
    QTest::qWait(200);
    // The list is fetched after its button has been pressed; it opens on the name of the present
    // value.
    RezovoListBox* box = speed->choiceList();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("Slow"));
    gui::saveScreenshot(&view, QStringLiteral("register-rows-choice"));
    // Counted from 0, item 2 is "Fast".
    const QRect fast = box->itemRect(box->item(2));
    gui::Xdotool choose;
    choose.moveTo(box->viewport()->mapToGlobal(fast.center())).sleep(150).click(1).sleep(200);
    // The click only marks the item; Return then confirms it.
    choose.key(QStringLiteral("Return")).sleep(300);
    ASSERT_TRUE(choose.run());
    QTest::qWait(300);
    // The field's 3 is shifted back to bit 2, so the whole register must read 12. The row shows
    // the number and not the name.
    EXPECT_EQ(src().registers[0x40], 3u << 2);
    EXPECT_EQ(speed->text(1), QStringLiteral("3"));
    gui::saveScreenshot(&view, QStringLiteral("register-rows"));
}

TEST_F(TargetStateX11Test, StatisticsMaxLeadsToItsRow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    quint64 time = 100;
    // Lays four interrupts one after another, each with its exit d after its entry, a call 5
    // later, and the next entry 50 after the exit. The first runs from 100 to 220, the second from
    // 270 to 750, which makes 480 the longest.
    for (quint32 d : {120u, 480u, 260u, 90u}) {
        src().entries.push_back({TraceExceptionEntry, 0xFFFFFFFF, time, QStringLiteral("IRQ5 entry")});
        src().entries.push_back({TraceExceptionExit, 0xFFFFFFFF, time + d, QStringLiteral("IRQ5 exit")});
        src().entries.push_back({TraceCall, 0x100, time + d + 5, QStringLiteral("call main")});
        time += d + 50;
    }
    auto* trace = new TraceWindow(QStringLiteral("Trace"), window.get(), "X11Trace");
    trace->resize(1000, 400);
    trace->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trace));
    trace->update();
    QTest::qWait(200);
    gui::saveScreenshot(trace, QStringLiteral("trace-window"));

    // The menu's parent is the tool button that opens it, so the button to press is found through
    // the menu.
    auto* statistics = qobject_cast<QToolButton*>(trace->statisticsMenu()->parentWidget());
    ASSERT_NE(statistics, nullptr);
    // The pop-up runs its own event loop: the click on Max happens from a
    // timer while it is open.
    bool shown = false;
    bool clicked = false;
    QTimer::singleShot(800, [&] {
        shown = trace->statisticsMenu()->isVisible();
        gui::saveScreenshot(trace->statisticsMenu(), QStringLiteral("trace-statistics"));
        TraceFocusButton* max = nullptr;
        // The Max button is known by its text alone, the longest duration. The other durations in
        // the data are 120, 260 and 90.
        for (TraceFocusButton* button : trace->statisticsMenu()->findChildren<TraceFocusButton*>())
            if (button->text() == QStringLiteral("480"))
                max = button;
        // Without the button the menu must be closed here, or its event loop would go on waiting
        // for a choice. clicked stays false, and the test fails on that.
        if (!max) {
            trace->statisticsMenu()->close();
            return;
        }
        gui::Xdotool click;
        click.moveTo(max->mapToGlobal(max->rect().center())).sleep(150).click(1).sleep(200);
        clicked = click.run();
    });
    gui::Xdotool open;
    open.moveTo(statistics->mapToGlobal(statistics->rect().center())).sleep(150).click(1).sleep(200);
    ASSERT_TRUE(open.run());
    // Outlasts the 800 ms timer and the click made in it, so the lambda has finished with the
    // local variables before they are checked.
    QTest::qWait(2500);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(clicked);
    auto* current = dynamic_cast<TListViewItem*>(trace->list()->currentItem());
    ASSERT_NE(current, nullptr);
    // Pressing Max must make the row with this duration the current one and close the menu.
    EXPECT_EQ(current->duration(), 480u);
    EXPECT_FALSE(trace->statisticsMenu()->isVisible());
    delete trace;
}

TEST_F(TargetStateX11Test, DoubleClickingAThreadAsksForItsRegistersOnce)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Three names, to go with the three values that the script's getregs() returns.
    src().names = QStringList{"r0", "r1", "r2"};
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("threads.js")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script counts calls of getregs() and puts the count into its answer, so a repeated call
    // can be told from a remembered result. The last argument of Threads.add() is the id that
    // getregs() receives, 7 for Recv.
    script.write("var asked = 0;\n"
                 "function getregs(id) { asked++; Threads.add('asked', asked, 'x', 99); return [id, asked, 3]; }\n"
                 "function update() {\n"
                 "  Threads.add('Work', 3, 'executing', 0);\n"
                 "  Threads.add('Recv', 4, 'wait queue', 7);\n"
                 "  Threads.add('Low', 1, 'runnable', 8);\n"
                 "}\n");
    // Closing writes the buffered text to disk before the window reads the script.
    script.close();
    window->setState(RezovoWindow::Stopped);
    window->setCurrentFrame(0);
    auto* threads = new ThreadsWindow(QStringLiteral("Threads"), window.get(), "X11Threads");
    threads->resize(500, 300);
    threads->setScriptPath(Path(script.fileName()));
    threads->setMaximumThreads(25);
    threads->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(threads));
    threads->switched(nullptr, QString());
    QTest::qWait(200);
    gui::saveScreenshot(threads, QStringLiteral("threads-window"));

    Q3ListViewItem* recv = nullptr;
    for (Q3ListViewItem* row = threads->mainListView()->firstChild(); row; row = row->nextSibling())
        if (row->text(0) == QLatin1String("Recv"))
            recv = row;
    ASSERT_NE(recv, nullptr);
    // The same row is double-clicked twice, to see whether the second time asks the script again.
    for (int round = 0; round < 2; ++round) {
        gui::Xdotool twice;
        // Two clicks 60 ms apart are close enough to count as a double click.
        twice.moveTo(rowPoint(threads->mainListView(), recv, 0)).sleep(150).click(1).sleep(60).click(1).sleep(400);
        ASSERT_TRUE(twice.run());
        QTest::qWait(300);
    }
    // Both double clicks locate the thread, but with the same registers: id 7, count 1, and 3. Had
    // getregs() run again, the second answer would be 7, 2, 3.
    ASSERT_EQ(src().located.size(), 2u);
    EXPECT_EQ(src().located[0], (std::vector<quint32>{7, 1, 3}));
    EXPECT_EQ(src().located[1], (std::vector<quint32>{7, 1, 3}));
    delete threads;
}

namespace {

// The outline items of the named groups of an element tree.
void addGroups(const XMLNode* node, Q3ListViewItem* parent, Q3ListView* list, const QStringList& groups)
{
    // The item made last on this level. New items are put in after it, which keeps the order of
    // the file.
    Q3ListViewItem* after = nullptr;
    for (; node; node = node->nextSibling()) {
        auto* element = dynamic_cast<const XMLElement*>(node);
        // Text and other nodes that are not elements get no item.
        if (!element)
            continue;
        const QString name = QString::fromLatin1(element->name());
        const char* title = element->attribute("name");
        // A register group that was not asked for is left out with all that is below it. One
        // without a name counts as "". Other elements are kept whatever their name.
        if (name == QLatin1String("RegisterGroup") && !groups.contains(QString::fromUtf8(title ? title : "")))
            continue;
        // Without a parent the item goes to the top level of the list; the recursion below passes
        // the new item as parent.
        auto* item = parent ? new XMLOutlineListViewItem(parent, after, name, XMLOutlineListViewItem::Element)
                            : new XMLOutlineListViewItem(list, after, name, XMLOutlineListViewItem::Element);
        for (const XMLAttribute& a : element->attributes())
            item->setAttribute(QString::fromLatin1(a.name), QString::fromUtf8(a.value));
        addGroups(element->firstChild(), item, list, groups);
        after = item;
    }
}

} // namespace

TEST_F(TargetStateX11Test, DataSheetOfTimerAndSystemControlBlock)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    SVDFile svd;
    ASSERT_TRUE(svd.readFile(
        QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/ARM_SAMPLE/CMSDK_CM3.svd"), 0,
        nullptr));
    // Extends the tree before the outline is built from it, so that added groups such as SCB can
    // be picked by name too.
    addCorePeripherals(&svd);
    Q3ListView outline;
    addGroups(svd.root(), nullptr, &outline, {QStringLiteral("TIMER0"), QStringLiteral("SCB")});
    DatasheetPane pane(nullptr);
    pane.resize(1040, 700);
    // The pane is given an item that belongs to the outline. The outline is declared first and so
    // outlives the pane.
    pane.setContents(dynamic_cast<XMLOutlineListViewItem*>(outline.firstChild()));
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    // Makes sure the pane has really found registers before a screenshot is taken.
    ASSERT_GT(pane.registerEntries().size(), 4);
    QTest::qWait(200);
    gui::saveScreenshot(&pane, QStringLiteral("datasheet-timer0"));
    gui::Xdotool end;
    // The click gives the pane the focus, so that End scrolls it to the bottom.
    end.moveTo(pane.mapToGlobal(pane.rect().center()))
        .sleep(150)
        .click(1)
        .sleep(150)
        .key(QStringLiteral("End"))
        .sleep(300);
    ASSERT_TRUE(end.run());
    QTest::qWait(200);
    EXPECT_EQ(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
    gui::saveScreenshot(&pane, QStringLiteral("datasheet-scb"));
}
