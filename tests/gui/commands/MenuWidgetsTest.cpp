// Popup menus: title rows under the keys, the shortcut display, running a
// menu at a point; menu titles and the separator lines.

#include "gui/commands/MenuTitle.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/style/RezovoMenuSeparator.h"

#include "qtx/widgets/SingleWidgetAction.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Exposes the text a menu item is drawn with.
class ProbedPopupMenu : public RezovoPopupMenu {
public:
    using RezovoPopupMenu::RezovoPopupMenu;
    // Fills a style option the way the menu does for painting and hands back its text, in which a
    // tab parts the label from the shortcut. It has to live in a subclass because initStyleOption
    // is protected in QMenu.
    QString drawnText(QAction* action) const
    {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.text;
    }
};

} // namespace

TEST(RezovoPopupMenu, KeysStepOverTitleRows)
{
    RezovoPopupMenu menu;
    const int first = menu.insertItem(QStringLiteral("First"));
    // The title sits between the two items, so a key that moved by a single row would land on it.
    addWidgetItem(&menu, new MenuTitle(QStringLiteral("Group")));
    const int third = menu.insertItem(QStringLiteral("Third"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // With only two items to stop at, each key has one right target: forward from First is Third,
    // and back from Third is First.
    const struct {
        Qt::Key key;
        int from, to;
    } steps[] = {{Qt::Key_Down, first, third},
                 {Qt::Key_Up, third, first},
                 {Qt::Key_Tab, first, third},
                 {Qt::Key_Backtab, third, first}};
    for (const auto& s : steps) {
        // Sets the starting row afresh, so that a failed step does not mislead the ones after it.
        menu.setActiveAction(menu.findItem(s.from));
        QTest::keyClick(&menu, s.key);
        EXPECT_EQ(menu.activeAction(), menu.findItem(s.to)) << s.key;
    }
    menu.hide();
}

TEST(RezovoPopupMenu, ControlHeldShowsShortcutKeysInTheTexts)
{
    ProbedPopupMenu menu;
    const int id = menu.insertItem(QStringLiteral("&Build"));
    menu.setAccel(QKeySequence(QStringLiteral("Ctrl+B")), id);
    QAction* item = menu.findItem(id);
    menu.popup(QPoint(0, 0));
    EXPECT_EQ(menu.drawnText(item), QStringLiteral("&Build"));
    // Sends the press without a release, which keeps Control held while the text is read; keyClick
    // would send both.
    QTest::keyPress(&menu, Qt::Key_Control, Qt::ControlModifier);
    // The expected shortcut is spelled with NativeText because its form differs between platforms.
    EXPECT_EQ(menu.drawnText(item),
              QStringLiteral("&Build\t") + QKeySequence(QStringLiteral("Ctrl+B")).toString(QKeySequence::NativeText));
    QTest::keyRelease(&menu, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(menu.drawnText(item), QStringLiteral("&Build"));
    menu.hide();
}

TEST(RezovoPopupMenu, ExecPopupMenuPlacesTheItemAndAnswersItsId)
{
    RezovoPopupMenu menu;
    menu.insertItem(QStringLiteral("One"), 11);
    menu.insertItem(QStringLiteral("Two"), 12);
    menu.insertItem(QStringLiteral("Three"), 13);
    const QPoint point(300, 300);
    bool underPointer = false;
    // execPopupMenu blocks until the menu closes, so the steps are queued beforehand and run
    // inside the menu's own event loop. The geometry is read there because the position only
    // counts while the menu is open.
    QTimer::singleShot(0, [&] {
        QAction* two = menu.findItem(12);
        underPointer = menu.actionGeometry(two).contains(menu.mapFromGlobal(point));
        menu.setActiveAction(two);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    // The last argument is an index and the answer an id: index 1 is the second item, "Two", whose
    // id is 12.
    EXPECT_EQ(execPopupMenu(&menu, point, 1), 12);
    EXPECT_TRUE(underPointer);

    // Closing the menu without a choice gives -1. The index 7 lies past the three items and must
    // still open the menu.
    QTimer::singleShot(0, [&] { menu.hide(); });
    EXPECT_EQ(execPopupMenu(&menu, point, 7), -1);
    // A null menu is answered with -1 at once, with no timer needed to close anything.
    EXPECT_EQ(execPopupMenu(nullptr, point, 0), -1);

    // A plain menu answers with the item's index.
    QMenu plain;
    plain.addAction(QStringLiteral("a"));
    QAction* b = plain.addAction(QStringLiteral("b"));
    QTimer::singleShot(0, [&plain, b] {
        plain.setActiveAction(b);
        QTest::keyClick(&plain, Qt::Key_Return);
    });
    EXPECT_EQ(execPopupMenu(&plain, point, 0), 1);
}

TEST(MenuWidgets, TitleSecondTextWidensTheTitle)
{
    MenuTitle title(QStringLiteral("Threads"));
    EXPECT_TRUE(title.font().bold());
    // Both sizes are taken before the second text is set, as the base for the comparison below.
    const QSize plain = title.sizeHint();
    const QSize plainMinimum = title.minimumSizeHint();
    title.setSecondText(QStringLiteral("12"));
    EXPECT_EQ(title.secondText(), QStringLiteral("12"));
    // The second text adds its own width and 10 pixels of space. If "12" were 14 pixels wide, both
    // hints would grow by 24 in width and by nothing in height.
    const int extra = title.fontMetrics().horizontalAdvance(QStringLiteral("12")) + 10;
    EXPECT_EQ(title.sizeHint(), plain + QSize(extra, 0));
    EXPECT_EQ(title.minimumSizeHint(), plainMinimum + QSize(extra, 0));
}

TEST(MenuWidgets, SeparatorLines)
{
    // A one-pixel WidgetSeparator is a light grey line across its row.
    WidgetSeparator line(1, nullptr, 1);
    // There is no layout here to size the widget, so the test does it before grabbing.
    line.resize(20, 1);
    EXPECT_EQ(line.height(), 1);
    EXPECT_EQ(line.sizeHint(), QSize(0, 1));
    EXPECT_EQ(line.minimumSizeHint(), line.sizeHint());
    QImage image = line.grab().toImage();
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(image.pixelColor(x, 0), QColor(204, 204, 204)) << x;

    // The upright form, made with 2, is 3 pixels wide and leaves its length at 0 for the layout to
    // decide.
    WidgetSeparator column(nullptr, 2);
    EXPECT_EQ(column.sizeHint(), QSize(3, 0));
    column.resize(3, 10);
    EXPECT_EQ(column.width(), 3);

    RezovoMenuSeparator row(nullptr, 1);
    EXPECT_EQ(row.sizeHint(), QSize(0, 3));
    EXPECT_EQ(row.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    row.resize(10, 3);
    image = row.grab().toImage();
    // Of the three rows only the middle one carries the line, in the Mid colour; the row above it
    // keeps the Base background.
    EXPECT_EQ(image.pixel(5, 1), row.palette().color(QPalette::Mid).rgb());
    EXPECT_EQ(image.pixel(5, 0), row.palette().color(QPalette::Base).rgb());

    RezovoMenuSeparator upright(nullptr, 2);
    EXPECT_EQ(upright.sizeHint(), QSize(3, 0));
    EXPECT_EQ(upright.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    upright.resize(3, 10);
    image = upright.grab().toImage();
    // The line runs down the middle column, x = 1. It stops short of the top edge, so the pixel at
    // y = 0 in that same column is still Base.
    EXPECT_EQ(image.pixel(1, 5), upright.palette().color(QPalette::Mid).rgb());
    EXPECT_EQ(image.pixel(1, 0), upright.palette().color(QPalette::Base).rgb());
    EXPECT_EQ(image.pixel(0, 5), upright.palette().color(QPalette::Base).rgb());
}

TEST(RezovoPopupMenu, ItemTipShowsOnlyWhatTheTextDoesNotSay)
{
    RezovoPopupMenu menu;
    // The first two tips repeat their text once the ampersand and the trailing dots are
    // disregarded, so no tip is due. The third adds something and is shown.
    const struct {
        const char* text;
        const char* tip;
        bool shown;
    } items[] = {
        {"&Open...", "Open", false},
        {"Sa&ve", "Save", false},
        {"&Build", "Build the active project", true},
    };
    for (const auto& item : items) {
        const int id = menu.insertItem(QString::fromUtf8(item.text));
        menu.setItemToolTip(id, QString::fromUtf8(item.tip));
    }
    menu.popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    for (int index = 0; index < 3; ++index) {
        // Clears any earlier tip, so that the visibility read below belongs to this row.
        QToolTip::hideText();
        const QPoint at = menu.actionGeometry(menu.QWidget::actions().at(index)).center();
        // The event is built and sent directly, which avoids waiting for the hover delay. It
        // carries the point in both menu and screen coordinates.
        QHelpEvent help(QEvent::ToolTip, at, menu.mapToGlobal(at));
        QApplication::sendEvent(&menu, &help);
        EXPECT_EQ(QToolTip::isVisible(), items[index].shown) << items[index].text;
        if (items[index].shown) {
            EXPECT_EQ(QToolTip::text(), QString::fromUtf8(items[index].tip));
        }
    }
    QToolTip::hideText();
    menu.hide();
}
