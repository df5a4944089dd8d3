// The editor's margin and menus under real input through the X server:
// Ctrl+click and plain clicks in the margin, Alt+click with a colour chosen
// in the bookmark palette, the text and margin menus (screenshots of each),
// and a selection dragged within the editor.
#include "tests/editor/EditorTestSupport.h"

#include "GuiTestSupport.h"

#include "app/services/Services.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <map>

namespace {

using P = CodeBufferPosition;

// Drives a real CodeEdit window with pointer and key input from xdotool and checks what comes
// back. The fixture installs two recording services before it makes the editor; they log
// breakpoint and bookmark requests as "line:value" strings. A test aims at global pixel positions
// taken from the editor's own geometry, injects input, gives the event loop time to deliver it,
// then compares the logs, the popup's actions or the document text.
class MarginBreakpoints : public DebugViewsService {
public:
    int sourceBreakpointItemState(const Path&, int line, bool* tracepoint) const override
    {
        *tracepoint = false;
        const auto it = states.find(line);
        // A line without an entry reports 1. The clicks tested below show the cycle: a plain or
        // Ctrl click turns 1 into 2, Ctrl turns 2 into 3, and a plain click turns 3 back into 1.
        return it == states.end() ? 1 : it->second;
    }
    void setSourceBreakpointState(const Path&, int line, int state) override
    {
        told << QStringLiteral("%1:%2").arg(line).arg(state);
        // Stored so that the next query sees the change; otherwise a second click on the line
        // would start from 1 again.
        states[line] = state;
    }
    std::map<int, int> states;
    QStringList told;
};

class PaletteBookmarks : public SearchService {
public:
    void addBookmark(const QString&, int line, int, int, int fill) override
    {
        added << QStringLiteral("%1:%2").arg(line).arg(fill);
    }
    QStringList added;
};

// Clicks with xdotool from outside the test's event loop, which a modal
// popup holds meanwhile.
void clickLater(const QPoint& global)
{
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
                             QStringLiteral("click"), QStringLiteral("1")});
}

void keyLater(const QString& key)
{
    QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
}

class NavigationX11 : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        services().setDebugViews(&breakpoints);
        services().setSearch(&bookmarks);
        edit = std::make_unique<CodeEdit>();
        edit->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
        edit->resize(800, 500);
        edit->move(0, 0);
        QStringList lines;
        for (int i = 0; i < 20; ++i)
            lines << QStringLiteral("int value_%1 = %1;").arg(i);
        edit->setLines(lines);
        edit->setLineNumbering(1);
        edit->setDragDropEditing(true);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
    }
    void TearDown() override
    {
        // The editor goes first, while both services are still installed. They are then unset
        // before the recorders, which are members of this fixture, are destroyed.
        edit.reset();
        services().setDebugViews(nullptr);
        services().setSearch(nullptr);
        EditorTest::TearDown();
    }
    QPoint margin(int line) const { return edit->mapToGlobal(QPoint(4, edit->lineY(line) + edit->lineHeight / 2)); }
    QPoint text(const P& p)
    {
        return edit->mapToGlobal(
            QPoint(edit->gutterWidth() + int(edit->columnX(p)) + 2, edit->lineY(p.line) + edit->lineHeight / 2));
    }

    MarginBreakpoints breakpoints;
    PaletteBookmarks bookmarks;
    std::unique_ptr<CodeEdit> edit;
};

TEST_F(NavigationX11, MarginClicksSetAndToggleBreakpoints)
{
    gui::Xdotool clicks;
    // Clicks on one line wait out the double-click interval.
    clicks.moveTo(margin(2)).click(1).sleep(700);
    ASSERT_TRUE(clicks.run());
    // execute waits for xdotool to finish, so Ctrl is down before the next clicks are sent.
    QProcess::execute("xdotool", {"keydown", "ctrl"});
    gui::Xdotool control;
    // The breakpoint service gets lines counted from 1: index 2 is logged as 3 and index 5 as 6.
    control.moveTo(margin(2)).click(1).sleep(700).moveTo(margin(5)).click(1).sleep(700);
    ASSERT_TRUE(control.run());
    QProcess::execute("xdotool", {"keyup", "ctrl"});
    gui::Xdotool plain;
    plain.moveTo(margin(2)).click(1).sleep(150);
    ASSERT_TRUE(plain.run());
    QTest::qWait(100);
    // Set, disabled with Ctrl, set with Ctrl on an empty line, removed.
    EXPECT_EQ(breakpoints.told, QStringList({"3:2", "3:3", "6:2", "3:1"}));
}

TEST_F(NavigationX11, AltClickBookmarksTheLineInTheChosenColour)
{
    QString shot;
    // Armed before the click, because the popup holds control once it is open. If no popup is up
    // after 600 ms, shot stays empty and the check below fails.
    QTimer::singleShot(600, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        shot = gui::saveScreenshot(popup, QStringLiteral("editor-bookmark-palette"));
        for (QToolButton* button : popup->findChildren<QToolButton*>()) {
            if (button->text() == QLatin1String("Orange"))
                clickLater(button->mapToGlobal(button->rect().center()));
        }
    });
    QProcess::execute("xdotool", {"keydown", "alt"});
    gui::Xdotool alt;
    alt.moveTo(margin(7)).click(1).sleep(100);
    const bool ran = alt.run();
    // Released before the result is checked: a failed ASSERT returns at once and would leave Alt
    // held down for later tests.
    QProcess::execute("xdotool", {"keyup", "alt"});
    ASSERT_TRUE(ran);
    for (int i = 0; i < 40 && bookmarks.added.isEmpty(); ++i)
        QTest::qWait(50);
    EXPECT_FALSE(shot.isEmpty());
    EXPECT_EQ(bookmarks.added, QStringList({"7:2"}));
    // The fill sits in the five bits from bit 16 up: 2 is stored as 0x20000, and the shift and
    // mask give 2 again.
    EXPECT_EQ((edit->document.lineFlags(7) >> 16) & 0x1F, 2);
}

TEST_F(NavigationX11, RightClicksOpenTheTextAndTheMarginMenus)
{
    QStringList shots;
    QStringList texts;
    auto captureAndClose = [&](const QString& name) {
        // name is captured by copy because the timer fires after captureAndClose has returned; the
        // two lists are locals of the test itself.
        QTimer::singleShot(600, [&, name] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            shots << gui::saveScreenshot(popup, name);
            if (auto* menu = qobject_cast<QMenu*>(popup)) {
                for (QAction* action : menu->actions())
                    texts << action->text();
            }
            keyLater(QStringLiteral("Escape"));
        });
    };
    captureAndClose(QStringLiteral("editor-text-menu"));
    gui::Xdotool right;
    right.moveTo(text(P(4, 6))).click(3).sleep(100);
    ASSERT_TRUE(right.run());
    for (int i = 0; i < 40 && edit->contextMenu; ++i)
        QTest::qWait(50);
    EXPECT_EQ(edit->contextMenu, nullptr);
    EXPECT_TRUE(texts.contains(QStringLiteral("Compare To Dis&k Copy"))) << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Option&s")));

    texts.clear();
    captureAndClose(QStringLiteral("editor-margin-menu"));
    gui::Xdotool marginRight;
    marginRight.moveTo(margin(4)).click(3).sleep(100);
    ASSERT_TRUE(marginRight.run());
    QTest::qWait(700);
    // Two screenshots show that the margin menu did open; without this, the missing entry checked
    // next would also pass with no popup at all.
    EXPECT_EQ(shots.size(), 2);
    EXPECT_FALSE(texts.contains(QStringLiteral("Option&s")));
}

TEST_F(NavigationX11, ASelectionDraggedWithinTheEditorMoves)
{
    edit->setSelection(CodeEditSelection(P(1, 0), P(1, 3)), true);
    edit->setCaretPosition(P(1, 3));
    edit->update();
    QTest::qWait(100);
    gui::Xdotool drag;
    // The press lands on column 1, inside the selected columns 0 to 3, so it picks up "int" rather
    // than starting at unselected text.
    drag.moveTo(text(P(1, 1)))
        .press(1)
        .sleep(100)
        .glide(text(P(1, 1)), text(P(5, 4)), 10, 30)
        .sleep(150)
        .release(1)
        .sleep(300);
    ASSERT_TRUE(drag.run());
    QTest::qWait(200);
    EXPECT_EQ(edit->document.lineText(1).toStdString(), " value_1 = 1;");
    // Dropped at column 4, just after "int ", the three letters land in front of "value_5".
    EXPECT_EQ(edit->document.lineText(5).toStdString(), "int intvalue_5 = 5;");
}

} // namespace
