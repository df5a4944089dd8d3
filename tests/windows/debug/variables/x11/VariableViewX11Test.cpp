// The variable views on a program halted on qemu under real input through
// the X server: the value tip under the resting pointer, the popup menu, the
// quick watch on a structure with a member edited there, a value edited in
// place, and the red mark of the next stop, with screenshots of the tip and
// of the marked refresh; gdb on the same qemu reads both edits afterwards.

#include "tests/windows/debug/variables/QemuVariablesFixture.h"

#include "windows/debug/variables/QuickDialogs.h"

#include "GuiTestSupport.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolTip>

using namespace variablesqemu;

namespace {

class VariableViewX11Test : public QemuVariablesFixture {
protected:
    static VariableViewItem* topRow(Q3ListView* view, const QString& name)
    {
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            if (view->topLevelItem(i)->text(0) == name)
                return dynamic_cast<VariableViewItem*>(view->topLevelItem(i));
        return nullptr;
    }
    static QPoint cellPoint(VariableView* view, Q3ListViewItem* row, int column)
    {
        const QRect rect = view->itemRect(row);
        const int x = view->header()->sectionViewportPosition(column) + view->columnWidth(column) / 2;
        return view->viewport()->mapToGlobal(QPoint(x, rect.center().y()));
    }
};

} // namespace

TEST_F(VariableViewX11Test, TipMenuQuickWatchAndEditOnTheTarget)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    setting("Environment/Debugger/Extended Tooltip Display Mode/Binary")->setBoolValue(true);
    window->resize(1000, 700);
    window->show();
    auto* view = new WatchVariableView(window.get());
    view->setWindowFlags(Qt::Window);
    view->resize(700, 300);
    view->move(window->geometry().topLeft() + QPoint(40, 80));
    for (const char* expression : {"counter", "neighbour", "items[3]"})
        view->addExpression(EvaluationContext(), expression, expression);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // Tips show over a window that is not active too: the server has no
    // window manager to activate it.
    view->setAttribute(Qt::WA_AlwaysShowToolTips);
    view->activateWindow();
    QTest::qWait(200);
    VariableViewItem* neighbour = topRow(view, "neighbour");
    ASSERT_TRUE(neighbour);

    gui::Xdotool hover;
    hover.moveTo(cellPoint(view, neighbour, 0)).sleep(150).moveTo(cellPoint(view, neighbour, 0) + QPoint(2, 0));
    hover.sleep(1500);
    ASSERT_TRUE(hover.run());
    QTest::qWait(300);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("<u>neighbour</u>")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("Binary:&nbsp;")) << QToolTip::text().toStdString();
    gui::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "variable-value-tip");

    // The menu runs its own loop: a timer looks at it and closes it.
    bool menuShown = false;
    QTimer::singleShot(800, view, [&] {
        menuShown = view->popupMenu()->isVisible();
        view->popupMenu()->close();
    });
    gui::Xdotool menu;
    menu.moveTo(cellPoint(view, neighbour, 0)).sleep(100).click(3).sleep(1200);
    ASSERT_TRUE(menu.run());
    QTest::qWait(200);
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(view->popupMenu()->isVisible());

    // A click on the value starts the in-place edit; 0x1F and Return write
    // 31 to the target.
    neighbour->setRadix(10);
    gui::Xdotool edit;
    edit.moveTo(cellPoint(view, neighbour, 1)).sleep(150).click(1).sleep(400);
    edit.key("ctrl+a").type("0x1F").key("Return").sleep(400);
    ASSERT_TRUE(edit.run());
    QTest::qWait(200);
    ExpressionValue value;
    session->debugger->evaluateValue(EvaluationContext(), QStringLiteral("neighbour"), value);
    EXPECT_EQ(value.toLong(), 31);

    // The quick watch on a structure opens its top item.
    QuickWatchDialog dialog(window.get(), Path(ZQ_VARIABLES_SOURCE), markedLine("stop: compute"));
    dialog.setModal(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    gui::Xdotool quick;
    RezovoLineEdit* field = dialog.expressionEdit();
    quick.moveTo(field->mapToGlobal(field->rect().center())).sleep(150).click(1).sleep(150);
    quick.type("  items[5] ").key("Return").sleep(400);
    ASSERT_TRUE(quick.run());
    QTest::qWait(200);
    EXPECT_TRUE(dialog.isVisible());
    VariableViewItem* item = topRow(dialog.watchView(), "items[5]");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isOpen());
    EXPECT_EQ(item->childCount(), 3);

    // A member edited in the quick watch reaches the target.
    VariableViewItem* weight = nullptr;
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == QLatin1String("weight"))
            weight = dynamic_cast<VariableViewItem*>(item->child(i));
    ASSERT_TRUE(weight);
    weight->setRadix(10);
    gui::Xdotool member;
    member.moveTo(cellPoint(dialog.watchView(), weight, 1)).sleep(150).click(1).sleep(400);
    member.key("ctrl+a").type("1234").key("Return").sleep(400);
    ASSERT_TRUE(member.run());
    QTest::qWait(200);
    session->debugger->evaluateValue(EvaluationContext(), QStringLiteral("items[5].weight"), value);
    EXPECT_EQ(value.toLong(), 1234);
    gui::saveScreenshot(&dialog, "variable-quick-watch-member-edited");
    dialog.close();

    // The next stop: counter went from 5 to 34 and shows red; the edited
    // neighbour stays as written.
    ASSERT_TRUE(runToStop());
    view->refresh(VariableView::currentFrame());
    QTest::qWait(200);
    VariableViewItem* counter = topRow(view, "counter");
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->columnBrush(1), QColor(Qt::red));
    EXPECT_EQ(neighbour->text(1), "31");
    gui::saveScreenshot(view, "variable-view-changed");

    // gdb on the same qemu, once our link has let go, reads both edits.
    session->target->disconnect();
    const std::string after = qemutarget::gdbBatch(
        session->qemu.port(), {"output neighbour", "echo \\n", "output items[5].weight", "echo \\n"}, nullptr,
        program());
    EXPECT_NE(after.find("\n31\n"), std::string::npos) << after;
    EXPECT_NE(after.find("\n1234\n"), std::string::npos) << after;
}
