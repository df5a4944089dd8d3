// The disassembly window on a program halted on qemu under real input
// through the X server: the locate field typed into, caret-up on the first
// line, the wheel at the bottom, the scroll bar's up arrow and the context
// menu; screenshots of the stopped window and of an ELF view with its
// header tables.

#include "tests/windows/debug/memory/QemuMemoryFixture.h"

#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/breakpoints/BreakpointsInstaller.h"
#include "windows/debug/disassembly/DisassemblyCodeEdit.h"
#include "windows/debug/disassembly/DisassemblyWindow.h"
#include "windows/debug/disassembly/ElfDisassemblyCodeEdit.h"

#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoScrollBar.h"
#include "gui/widgets/SearchBox.h"

#include "GuiTestSupport.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

namespace {

class HeaderElfView : public ElfDisassemblyCodeEdit {
public:
    explicit HeaderElfView(const Path& path) : ElfDisassemblyCodeEdit(nullptr, path, nullptr, 0) {}

protected:
    bool showElfHeader() const override { return true; }
};

class DisassemblyX11Test : public memoryqemu::QemuMemoryFixture {
protected:
    QPoint centreOf(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
};

} // namespace

TEST_F(DisassemblyX11Test, LocatingScrollingAndTheContextMenuOnTheTarget)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    window->setState(RezovoWindow::Stopped);
    installBreakpointWindow(window.get());
    window->resize(1000, 700);
    auto* disassembly = new DisassemblyWindow(QStringLiteral("Disassembly"), QIcon(), QStringLiteral("Disassembly"),
                                              window.get(), "Disassembly", 0);
    disassembly->setWindowFlags(Qt::Window);
    disassembly->resize(700, 420);
    disassembly->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(disassembly));
    DisassemblyCodeEdit* view = disassembly->disassemblyCodeEdit();

    // Stopped in stop_here: the execution mark on its instruction and a
    // breakpoint two instructions further.
    ExpressionValue pc;
    session->debugger->evaluateValue(EvaluationContext(), QStringLiteral("$pc"), pc);
    view->locateAddress(quint32(pc.rawBits()), true);
    const int marked = view->highlightedLine();
    ASSERT_GE(marked, 0);
    EXPECT_EQ(view->lineAddress(marked), quint32(pc.rawBits()));
    view->setLineBreakpoint(marked + 2, BreakpointEnabled);
    QTest::qWait(200);
    gui::saveScreenshot(disassembly, QStringLiteral("disassembly-stopped"));

    // The locate field: typed, Return, the view takes the focus.
    SearchBox* field = disassembly->locateEdit();
    gui::Xdotool typing;
    typing.moveTo(centreOf(field->lineEdit())).sleep(150).click(1).sleep(150);
    typing.type(QStringLiteral("main")).key(QStringLiteral("Return")).sleep(300);
    ASSERT_TRUE(typing.run());
    QTest::qWait(100);
    EXPECT_EQ(view->locatedAddress(), addressOf("main"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(view->hasFocus());
    EXPECT_EQ(field->lineEdit()->description(), QStringLiteral("main"));

    // Caret-up on the first line widens the listing above (main's listing
    // starts at address 0 already: the flash further on).
    view->locateAddress(0x1000, false);
    view->gotoLine(1, 1);
    view->setTopLine(0);
    int count = view->lineCount();
    gui::Xdotool up;
    up.key(QStringLiteral("Up")).sleep(300);
    ASSERT_TRUE(up.run());
    EXPECT_GT(view->lineCount(), count);

    // The scroll bar's up arrow in the same place too.
    view->gotoLine(1, 1);
    view->setTopLine(0);
    count = view->lineCount();
    RezovoScrollBar* bar = view->verticalScrollBar;
    gui::Xdotool arrow;
    arrow.moveTo(bar->mapToGlobal(QPoint(bar->width() / 2, 4))).sleep(150).click(1).sleep(300);
    ASSERT_TRUE(arrow.run());
    EXPECT_GT(view->lineCount(), count);

    // The wheel at the bottom widens below.
    count = view->lineCount();
    view->gotoLine(count, 1);
    view->setTopLine(count);
    gui::Xdotool wheel;
    wheel.moveTo(centreOf(view)).sleep(150).click(5).sleep(300);
    ASSERT_TRUE(wheel.run());
    EXPECT_GT(view->lineCount(), count);

    // The context menu of a stopped session, closed with Escape.
    QStringList items;
    QTimer::singleShot(800, [&items] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                items << action->text();
            gui::saveScreenshot(menu, QStringLiteral("disassembly-context-menu"));
        }
    });
    gui::Xdotool menu;
    menu.moveTo(centreOf(view)).sleep(150).click(3).sleep(1200).key(QStringLiteral("Escape")).sleep(200);
    ASSERT_TRUE(menu.run());
    EXPECT_FALSE(items.isEmpty());
    EXPECT_TRUE(items.contains(QStringLiteral("Refresh")));
}

TEST_F(DisassemblyX11Test, ElfViewWithItsHeaderTables)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    HeaderElfView view{Path(QString::fromStdString(memoryqemu::memoryProgram()))};
    ASSERT_TRUE(view.build(true));
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::qWait(200);
    EXPECT_FALSE(gui::saveScreenshot(&view, QStringLiteral("elf-view-header")).isEmpty());
}
