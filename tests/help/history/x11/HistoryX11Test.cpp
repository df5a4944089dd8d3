// History windows under real input through the X server: a row dragged from
// one history window into another and out to a plain drop target, rating
// keys, and the header's grouping cycle; screenshots of the table and feed
// views for scripts/screens.sh.

#include "app/services/HistoryManager.h"
#include "help/history/HistoryListView.h"
#include "help/history/HistoryWindow.h"

#include "GuiTestSupport.h"
#include "MainWindowTestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>

using windowtest::MainWindowTest;

namespace {

// Takes any drop that offers locations, as another program would.
class PlainDropTarget : public QWidget {
public:
    // A QWidget ignores drags until it opts in, so without this the handlers below would not run.
    PlainDropTarget() { setAcceptDrops(true); }
    QList<QUrl> urls;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Accepting the enter event is what makes Qt deliver the later move and drop events. A
        // drag without URLs is left unaccepted here and goes no further.
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        // The drag's data lasts only as long as the drag, so the list is copied out for the test
        // to read afterwards.
        urls = event->mimeData()->urls();
        event->acceptProposedAction();
    }
};

Bookmark entry(const QString& path, const QString& title, const QString& category)
{
    // The category is not among the constructor arguments used here, so it is set on the finished
    // record.
    Bookmark b(path, -1, -1, title, 0, 0, 0, QString(), 0);
    b.category = category;
    return b;
}

class HistoryX11Test : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The tests send their input through the X server, so another Qt platform would never see
        // it. A fatal failure here also makes gtest skip the test body.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        makeWindow(false);
        source = std::make_unique<HistoryManager>(QString(), HistoryManager::SamePathAndTitle);
        target = std::make_unique<HistoryManager>(QString(), HistoryManager::SamePathAndTitle);
        // One row in Code and two in Web. Grouped by category, Code sorts first, which the header
        // test relies on.
        const char* const rows[][3] = {{"https://alpha.example/news", "Alpha news", "Web"},
                                       {"/home/user/src/main.c", "main.c", "Code"},
                                       {"https://beta.example/post", "Beta post", "Web"}};
        for (const auto& row : rows) {
            Bookmark b = entry(QString::fromLatin1(row[0]), QString::fromLatin1(row[1]), QString::fromLatin1(row[2]));
            b.content = QStringLiteral("<p>About <b>%1</b>.</p>").arg(QString::fromLatin1(row[1]));
            source->replaceItem(b);
        }
    }

    // Windows are 360 wide, so x values of 20 and 420 leave a gap: the first ends near 380.
    // Overlapping windows could take each other's presses and drops. The store is passed as a bare
    // pointer and has to outlive the window, which holds because the stores are fixture members
    // and the windows are locals of the test body.
    std::unique_ptr<HistoryWindow> makeHistory(HistoryManager* store, const QString& caption, int x)
    {
        auto history = std::make_unique<HistoryWindow>(store, caption, QIcon(), nullptr, "history");
        history->setColumns({FieldNone, FieldRating, FieldPin});
        // The order in which clicks on the header step through the groupings. The header test
        // repeats this sequence, so change both together.
        history->setHeadingCycle({FieldCategory, FieldPin, FieldNone});
        history->groupView();
        history->resize(360, 260);
        history->move(x, 40);
        history->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(history.get()));
        return history;
    }

    // Walks the rows in screen order, group headings included. The rtti check leaves the headings
    // out, so a heading with the same text cannot match. The result is null when no row has the
    // title, and callers assert on that before using it.
    static Q3ListViewItem* rowTitled(HistoryListView* view, const QString& title)
    {
        for (Q3ListViewItem* item = view->firstChild(); item; item = item->itemBelow())
            if (item->rtti() == HyperlinkListViewItem::Rtti && item->text(0) == title)
                return item;
        return nullptr;
    }

    static QPoint rowCentre(HistoryListView* view, Q3ListViewItem* item)
    {
        // itemRect is in viewport coordinates, while the simulated pointer needs screen
        // coordinates. The row must be scrolled into view, as an item off screen has no valid
        // rectangle.
        return view->viewport()->mapToGlobal(view->itemRect(item).center());
    }

    std::unique_ptr<HistoryManager> source;
    std::unique_ptr<HistoryManager> target;
};

TEST_F(HistoryX11Test, RowsDragIntoAnotherHistoryWindowAndOutToOtherPrograms)
{
    auto from = makeHistory(source.get(), QStringLiteral("Sources"), 20);
    auto to = makeHistory(target.get(), QStringLiteral("Inbox"), 420);
    Q3ListViewItem* alpha = rowTitled(from->view(), QStringLiteral("Alpha news"));
    ASSERT_NE(alpha, nullptr);
    const QPoint start = rowCentre(from->view(), alpha);
    const QPoint end = to->view()->viewport()->mapToGlobal(to->view()->viewport()->rect().center());
    // The pointer glides with the button held, because Qt starts a drag only after the pointer has
    // moved some distance from the press. The pause before the release gives the target time to
    // answer the drag.
    ASSERT_TRUE(gui::Xdotool().moveTo(start).press().glide(start, end, 20, 30).sleep(300).release().sleep(300).run());
    QTest::qWait(300);
    // Fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(target->count(), 1);
    const Bookmark dropped = target->items().first();
    EXPECT_EQ(dropped.title, QStringLiteral("Alpha news"));
    EXPECT_EQ(dropped.path, QStringLiteral("https://alpha.example/news"));
    // The row was in Web at the source. After the drop its category is the caption of the
    // receiving window.
    EXPECT_EQ(dropped.category, QStringLiteral("Inbox"));
    // The drag copies: the source keeps its three rows.
    EXPECT_EQ(source->count(), 3);
    // The store is checked soon after the drop, the view only after this further wait. childCount
    // counts top-level items alone, not rows beneath a heading.
    QTest::qWait(500);
    EXPECT_EQ(to->view()->childCount(), 1);

    PlainDropTarget plain;
    plain.resize(200, 200);
    // Clear of both history windows: right of the first, which ends near x 380, and below the
    // second, which ends near y 300.
    plain.move(420, 360);
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    Q3ListViewItem* code = rowTitled(from->view(), QStringLiteral("main.c"));
    ASSERT_NE(code, nullptr);
    const QPoint codeStart = rowCentre(from->view(), code);
    const QPoint plainEnd = plain.mapToGlobal(plain.rect().center());
    ASSERT_TRUE(gui::Xdotool()
                    .moveTo(codeStart)
                    .press()
                    .glide(codeStart, plainEnd, 20, 30)
                    .sleep(300)
                    .release()
                    .sleep(300)
                    .run());
    QTest::qWait(300);
    EXPECT_EQ(plain.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/user/src/main.c"))});
}

TEST_F(HistoryX11Test, RatingKeysAndTheHeaderCycle)
{
    auto history = makeHistory(source.get(), QStringLiteral("Sources"), 20);
    HistoryListView* view = history->view();
    Q3ListViewItem* beta = rowTitled(view, QStringLiteral("Beta post"));
    ASSERT_NE(beta, nullptr);
    // Selected from the program: a click on the title would open the page.
    history->activateWindow();
    // Key presses from the X server go to the focused widget of the active window, so activation,
    // focus and selection must all be in place before the keys are sent. The wait below lets the
    // activation arrive.
    view->setFocus();
    view->setSelected(beta, true);
    QTest::qWait(200);
    // The 4 sets the rating and the 7 must leave it alone, so the 4 expected below covers both
    // keys.
    ASSERT_TRUE(gui::Xdotool().key(QStringLiteral("4")).sleep(200).key(QStringLiteral("7")).sleep(300).run());
    QTest::qWait(300);
    // The rating is read back from the store and not from the row, which shows that the key press
    // reached the stored record.
    Bookmark rated;
    for (const Bookmark& b : source->items())
        if (b.title == QLatin1String("Beta post"))
            rated = b;
    EXPECT_EQ(rated.importance, 4);
    gui::saveScreenshot(history.get(), QStringLiteral("history-table"));

    // Clicking header section 0 steps through (9, 10, 0).
    const QHeaderView* header = view->header();
    // 20 pixels in from the section's left edge and at half height, away from the border where a
    // press would resize the section.
    const QPoint section0 = header->mapToGlobal(QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    // Three clicks go once through the cycle and the fourth shows that it wraps round. It also
    // leaves the view grouped by category, which the two checks after the loop need.
    const int expected[] = {FieldCategory, FieldPin, FieldNone, FieldCategory};
    for (int key : expected) {
        ASSERT_TRUE(gui::Xdotool().moveTo(section0).click().sleep(300).run());
        QTest::qWait(200);
        EXPECT_EQ(view->sortKeys().primary, key);
    }
    EXPECT_EQ(view->columnText(0), QStringLiteral("Category"));
    // The first top-level item is the heading of the Code group, which sorts before Web.
    EXPECT_EQ(view->firstChild()->text(0), QStringLiteral("Code"));

    history->flatView();
    QTest::qWait(200);
    gui::saveScreenshot(history.get(), QStringLiteral("history-feed"));
}

} // namespace
