// The history list view, its rows and the history window over real stores in
// the real main window, on the offscreen platform.

#include "MainWindowTestSupport.h"

#include "app/services/DocumentFactories.h"
#include "app/services/HistoryManager.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/output/BookmarkFields.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "help/BookmarkDragObject.h"
#include "help/HelpInstaller.h"
#include "help/history/HistoryListView.h"
#include "help/history/HistoryWindow.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextFrame>

#include <algorithm>

namespace {

// Category and rating are set after construction, so a call with only a path and a title gives a
// record with no category and rating 0. Storing the record is left to the caller.
Bookmark entry(const QString& path, const QString& title, const QString& category = QString(), int rating = 0)
{
    Bookmark b(path, -1, -1, title, 0, 0, 0, QString(), 0);
    b.category = category;
    b.importance = rating;
    return b;
}

// Walks one level only: the children of a group heading are not included, so callers pass
// heading->firstChild() to see them. A null first item gives an empty list.
QStringList rowTexts(Q3ListViewItem* first)
{
    QStringList texts;
    for (Q3ListViewItem* item = first; item; item = item->nextSibling())
        texts.append(item->text(0));
    return texts;
}

// Columns without a title still contribute an empty string, so the list index equals the column
// index.
QStringList headerTitles(Q3ListView* list)
{
    QStringList titles;
    for (int i = 0; i < list->columns(); ++i)
        titles.append(list->columnText(i));
    return titles;
}

// A null on either side counts as different, so a missing icon fails the check instead of matching
// another missing one. cacheKey() identifies shared pixmap data, so two separately drawn pixmaps
// with equal pixels would also differ.
bool samePixmap(const QPixmap* a, const QPixmap* b)
{
    return a && b && a->cacheKey() == b->cacheKey();
}

// Gives each test a main window and a store of its own. Views and windows get the bare store
// pointer; being locals of the test body, or deleted in it, they are gone before the store is.
class HistoryViews : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow(false);
        // In this mode two entries with one path but different titles are both kept. The recording
        // test depends on it when /s2.c is stored a second time under the title "same file".
        store = std::make_unique<HistoryManager>(QString(), HistoryManager::SamePathAndTitle);
    }
    void TearDown() override
    {
        // A hook may capture locals of the test body by reference, as the removal test does with
        // its list of headings. Those locals are dead by now, so the hook has to go before
        // anything else can open a message box.
        setMessageBoxTestHook({});
        MainWindowTest::TearDown();
    }

    // Stores entries in that order; sequence numbers follow it.
    void fill(QList<Bookmark> entries)
    {
        // The list is a by-value copy, so whatever the store writes into a record here does not
        // reach the caller's variables.
        for (Bookmark& b : entries)
            store->replaceItem(b);
    }

    std::unique_ptr<HistoryManager> store;
};

// Runs one view through three groupings: none, by text and by pin. The rule under test is that an
// empty group stays without a heading only while it comes first.
TEST_F(HistoryViews, TableGroupsByThePrimaryKeyAndKeepsLeadingEmptyGroupsAtTopLevel)
{
    fill({entry("/a.c", "a", "", 0), entry("/b.c", "b", "Work", 0), entry("/c.c", "c", "Work", 0)});
    HistoryListView view(store.get(), window.get(), "v");

    // No primary key: a flat table in title order.
    view.setTableView(HistorySortKeys(0, FieldTitle, 0), {FieldNone});
    // b and c share the category "Work", yet no heading appears: with primary key 0 the categories
    // play no part.
    EXPECT_EQ(rowTexts(view.firstChild()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(view.firstChild()->firstChild(), nullptr);

    // Grouping by the text field of kind 17: the empty group of "a" comes
    // first and stays at top level; the others get one heading.
    Bookmark x = entry("/x.c", "x");
    Bookmark y = entry("/y.c", "y");
    Bookmark z = entry("/z.c", "z");
    // The key member is what FieldText groups by. x keeps an empty one and so forms the leading
    // empty group.
    y.key = QStringLiteral("K");
    z.key = QStringLiteral("K");
    store->clearItems();
    fill({x, y, z});
    view.setSortKeys(HistorySortKeys(FieldText, FieldTitle, 0));
    // Two top-level rows for three entries: x itself, then the heading K that holds y and z.
    EXPECT_EQ(rowTexts(view.firstChild()), (QStringList{"x", "K"}));
    Q3ListViewItem* heading = view.firstChild()->nextSibling();
    EXPECT_EQ(rowTexts(heading->firstChild()), (QStringList{"y", "z"}));
    // The heading is open without any user action, so the grouped rows are visible at once.
    EXPECT_TRUE(heading->isOpen());
    // Grouping by text leaves the first column untitled, whereas grouping by pin further down
    // titles it "Pin".
    EXPECT_EQ(view.columnText(0), QString());

    // Descending pin order puts the pinned group first; the empty-text group
    // after it gets a heading of its own.
    store->clearItems();
    Bookmark p = entry("/p.c", "p");
    p.pinned = true;
    fill({p, entry("/q.c", "q")});
    view.setSortKeys(HistorySortKeys(FieldPin, FieldTitle, 0));
    // q is not left at top level as x was, because its group comes second here.
    EXPECT_EQ(rowTexts(view.firstChild()), (QStringList{"Pinned", "Unpinned"}));
    EXPECT_EQ(view.columnText(0), QStringLiteral("Pin"));
}

// Covers what a cell shows for each column kind, either a text or an icon, and then which rows may
// be dragged.
TEST_F(HistoryViews, ColumnTitlesCellsAndIcons)
{
    Bookmark rated = entry("/r.c", "rated", "Cat", 4);
    rated.published = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    Bookmark plain = entry("/p.c", "plain", "Cat", 0);
    Bookmark low = entry("/l.c", "low", "Cat", 3);
    fill({rated, plain, low});
    HistoryListView view(store.get(), window.get(), "v");
    // FieldImportance is listed twice because the same kind behaves differently by position:
    // column 0 carries the title "Importance", column 1 has an empty title and shows the icon.
    view.setTableView(HistorySortKeys(0, FieldTitle, 0),
                      {FieldImportance, FieldImportance, FieldRating, FieldFile, FieldCategory, FieldPublished});
    EXPECT_EQ(headerTitles(&view), (QStringList{"Importance", "", "Rating", "File", "Category", "Published"}));

    // Title order is low, plain, rated, so l has rating 3, p has 0 and r has 4.
    Q3ListViewItem* l = view.firstChild();
    Q3ListViewItem* p = l->nextSibling();
    Q3ListViewItem* r = p->nextSibling();
    // The File cell shows the entry's title, not its path. The assertion also confirms the row
    // order, since everything below relies on r being the rated entry.
    ASSERT_EQ(r->text(3), QStringLiteral("rated"));
    // The Category column shows the title as well, although the entry's category is "Cat".
    EXPECT_EQ(r->text(4), QStringLiteral("rated"));
    EXPECT_EQ(r->text(1), QString());
    EXPECT_EQ(r->text(5), QStringLiteral("2024-05-06T07:08:09"));
    // Ratings 4, 0 and 3 mark out the limit: 4 gets the exclamation icon, while 0 and 3 get no
    // icon in this column.
    EXPECT_TRUE(samePixmap(r->pixmap(1), exclamationIcon()));
    EXPECT_TRUE(samePixmap(r->pixmap(2), fourStarsIcon()));
    EXPECT_EQ(p->pixmap(1), nullptr);
    EXPECT_EQ(l->pixmap(1), nullptr);
    // Unlike the importance column, the rating column has an icon for rating 0 too.
    EXPECT_TRUE(samePixmap(p->pixmap(2), unratedIcon()));

    // With primary 0 and secondary 24 the link icon is the one of kind 21.
    view.setTableView(HistorySortKeys(0, FieldSequence, 0), {FieldNone, FieldPin});
    // The rows are fetched again after the view was set up anew; l, p and r belong to the earlier
    // table and are not used from here on.
    Q3ListViewItem* first = view.firstChild();
    // The cast holds because primary key 0 makes no headings, so the first top-level row is an
    // entry.
    Bookmark copy = static_cast<HyperlinkListViewItem*>(first)->bookmark();
    EXPECT_TRUE(samePixmap(first->pixmap(0), bookmarkLinkPixmap(copy, FieldPinFlag)));
    EXPECT_TRUE(samePixmap(first->pixmap(1), unpinnedIcon()));

    // A row without a location cannot be dragged.
    store->clearItems();
    fill({entry(QString(), "nowhere"), entry("/here.c", "here")});
    view.setSortKeys(HistorySortKeys(0, FieldTitle, 0));
    // "here" sorts before "nowhere", so the first row has a path and the second has none.
    ASSERT_EQ(view.firstChild()->text(0), QStringLiteral("here"));
    EXPECT_TRUE(view.firstChild()->dragEnabled());
    EXPECT_FALSE(view.firstChild()->nextSibling()->dragEnabled());
}

// Follows four entries through the feed view: which of them get a description row, what the
// description says and how its width and height follow the viewport.
TEST_F(HistoryViews, FeedRowsDescriptionsAndTheirLayout)
{
    Bookmark empty = entry("https://n.example/1", "Empty paragraph");
    // Markup without any text counts as empty, just like the plain white space of the next entry;
    // neither gets a description row.
    empty.content = QStringLiteral(" <p></p> ");
    Bookmark blank = entry("https://n.example/2", "Blank");
    blank.content = QStringLiteral("  \n ");
    Bookmark full = entry("https://n.example/3", "Full");
    full.content = QStringLiteral("<p>Body text</p>");
    // The angle brackets test escaping. Put into the HTML as they are, they would be read as a tag
    // and the name would be missing from the plain text.
    full.project = QStringLiteral("<Chan>");
    full.published = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    Bookmark loose = entry("https://n.example/4", "No channel");
    loose.content = QStringLiteral("<p>x</p>");
    fill({empty, blank, full, loose});

    HistoryListView view(store.get(), nullptr, "v");
    view.resize(600, 400);
    view.setFeedView(HistorySortKeys(0, FieldTitle, 0));
    EXPECT_TRUE(view.header()->isHidden());
    EXPECT_EQ(headerTitles(&view), QStringList{"Title"});
    QStringList kinds;
    for (Q3ListViewItem* item = view.firstChild(); item; item = item->nextSibling())
        kinds.append(item->rtti() == RichTextItem::Rtti ? "text:" + item->text(0) : "news:" + item->text(0));
    // Each title row is followed by its description if it has one, and a description row has an
    // empty text(0). Full and No channel have one, so four entries make six rows.
    EXPECT_EQ(kinds,
              (QStringList{"news:Blank", "news:Empty paragraph", "news:Full", "text:", "news:No channel", "text:"}));

    // Three steps from the first row: Blank, Empty paragraph, Full, then the description of Full.
    auto* description = static_cast<RichTextItem*>(view.firstChild()->nextSibling()->nextSibling()->nextSibling());
    const QString text = description->document()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Body text")));
    EXPECT_TRUE(text.contains(QStringLiteral("Published: ") + full.published.toString()));
    EXPECT_TRUE(text.contains(QStringLiteral("Feed: <Chan>")));
    auto* bare = static_cast<RichTextItem*>(view.lastItem());
    // The last row describes "No channel", whose project is empty, so the feed line is left out
    // altogether.
    EXPECT_FALSE(bare->document()->toPlainText().contains(QStringLiteral("Feed:")));

    // Every description is laid out for the viewport width, and again
    // after a resize.
    view.show();
    // Showing and resizing take effect through events; the viewport width is read only after they
    // have been handled.
    QApplication::processEvents();
    const int width = view.viewport()->width();
    EXPECT_EQ(description->rememberedWidth(), width);
    // The row is the document height, cut to an integer, plus 10 pixels: a document 52.6 high
    // gives 62.
    EXPECT_EQ(description->itemHeight(), int(description->document()->size().height()) + 10);
    view.resize(300, 400);
    QApplication::processEvents();
    EXPECT_EQ(description->rememberedWidth(), view.viewport()->width());
    // The title rows remember the same width as the descriptions, so both kinds follow a resize.
    EXPECT_EQ(static_cast<RSSListViewItem*>(view.firstChild())->layoutWidth(), view.viewport()->width());
    // The text wraps 40 pixels short of the viewport: a viewport 290 wide gives a text width of
    // 250.
    EXPECT_EQ(int(description->document()->textWidth()), view.viewport()->width() - 40);
}

// With 300 descriptions, a resize must not lay out them all again. Distant rows keep their old
// width until they are scrolled into view.
TEST_F(HistoryViews, AResizeLaysOutTheDescriptionsNearTheVisibleRowsOnly)
{
    QList<Bookmark> entries;
    for (int i = 0; i < 300; ++i) {
        // The number in the title is padded to three digits so that text order is number order:
        // "News 002" comes before "News 010", which unpadded numbers would reverse.
        Bookmark b =
            entry(QStringLiteral("https://n.example/%1").arg(i), QStringLiteral("News %1").arg(i, 3, 10, QChar('0')));
        b.content = QStringLiteral("<p>Description of entry %1 with some words to wrap.</p>").arg(i);
        entries.append(b);
    }
    fill(entries);
    HistoryListView view(store.get(), nullptr, "v");
    view.resize(500, 300);
    view.show();
    view.setFeedView(HistorySortKeys(0, FieldTitle, 0));
    QApplication::processEvents();
    // The first row is a title and the second its description; the last row of the view is the
    // description of entry 299, far outside the visible part.
    auto* first = static_cast<RichTextItem*>(view.firstChild()->nextSibling());
    auto* last = static_cast<RichTextItem*>(view.lastItem());
    ASSERT_EQ(last->rtti(), RichTextItem::Rtti);
    // Every new description row was laid out once.
    const int before = last->rememberedWidth();
    EXPECT_GT(before, 0);

    view.resize(350, 300);
    QApplication::processEvents();
    const int after = view.viewport()->width();
    // If the viewport width had not changed, the two checks below could not tell a new layout from
    // an old one.
    ASSERT_NE(after, before);
    EXPECT_EQ(first->rememberedWidth(), after);
    // The remembered width is out of date at this point, so a row's height may not be relied on
    // until the row has come near the visible part.
    EXPECT_EQ(last->rememberedWidth(), before);
    view.ensureItemVisible(last);
    QApplication::processEvents();
    // Scrolling to the row is enough to lay it out again; no second resize is needed.
    EXPECT_EQ(last->rememberedWidth(), after);
}

// A description names an image that really exists on disk, and the document must still not load
// it.
TEST_F(HistoryViews, DescriptionsLoadNothingTheyName)
{
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("local.png"));
    // The image is a real file of 4 by 4 pixels, so a successful load can be recognised by its
    // size.
    QPixmap(4, 4).save(image);
    Bookmark news = entry("https://n.example/1", "Pictures");
    // Both markers take the same path, giving one image as a file URL and one as a bare path. The
    // two forms can be resolved in different ways, so both are tried.
    news.content = QStringLiteral("<p><img src=\"file://%1\"><img src=\"%1\"></p>").arg(image);
    fill({news});
    HistoryListView view(store.get(), window.get(), "v");
    view.setFeedView(HistorySortKeys());
    auto* description = static_cast<RichTextItem*>(view.firstChild()->nextSibling());
    ASSERT_EQ(description->rtti(), RichTextItem::Rtti);
    QTextDocument* document = description->document();
    // Laying the text out is when images are looked for.
    document->setTextWidth(300);
    ASSERT_GT(document->size().height(), 0);
    for (const QUrl& url : {QUrl::fromLocalFile(image), QUrl(image)}) {
        const QImage loaded = document->resource(QTextDocument::ImageResource, url).value<QImage>();
        // Only the size is compared, so a null image or a placeholder of another size passes.
        EXPECT_NE(loaded.size(), QSize(4, 4)) << url.toString().toStdString();
    }
}

// Depth of the deepest chain of frames, this one included. A frame without children gives 1 and
// each table nested along the chain adds 1, since a text table is itself a frame.
int frameDepth(QTextFrame* frame)
{
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, frameDepth(child));
    return deepest + 1;
}

TEST_F(HistoryViews, DeeplyNestedTablesAreCutToFourLevels)
{
    Bookmark news = entry("https://n.example/1", "Tables");
    QString content;
    // The tags open in upper case and close in lower case, so the nesting has to be counted
    // without regard to case.
    for (int i = 0; i < 30; ++i)
        content += QStringLiteral("<TABLE border=1><tr><td>x");
    for (int i = 0; i < 30; ++i)
        content += QStringLiteral("</td></tr></table>");
    // This paragraph follows all thirty closing tags, so it shows whether the text after the cut
    // tables survives.
    news.content = content + QStringLiteral("<p>after</p>");
    fill({news});
    HistoryListView view(store.get(), nullptr, "v");
    view.resize(500, 400);
    view.setFeedView(HistorySortKeys());
    auto* description = static_cast<RichTextItem*>(view.firstChild()->nextSibling());
    ASSERT_EQ(description->rtti(), RichTextItem::Rtti);
    // The root frame and four tables.
    EXPECT_EQ(frameDepth(description->document()->rootFrame()), 5);
    EXPECT_TRUE(description->document()->toPlainText().contains(QStringLiteral("after")));
}

// Runs plain text, a bookmark and an image through acceptData() and checks what reaches the store,
// then repeats a text drop with the store switched off.
TEST_F(HistoryViews, DropsAndPastesBecomeInboxEntries)
{
    HistoryListView view(store.get(), window.get(), "v");
    view.setTableView(HistorySortKeys(0, FieldTitle, 0), {FieldNone});

    struct Case {
        const char* text;
        QString path;
        QString title;
    };
    // The first line decides. It becomes the title in each case, but the path only for the https
    // address; a file path or a file URL leaves the path empty.
    const Case cases[] = {
        {"/home/user/notes.txt\nsecond line", QString(), "/home/user/notes.txt"},
        {"file:///home/user/x.c", QString(), "file:///home/user/x.c"},
        {"https://example.org/page\nmore", "https://example.org/page", "https://example.org/page"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so exactly one entry is expected every time.
        store->clearItems();
        QMimeData data;
        data.setText(QString::fromUtf8(c.text));
        view.acceptData(&data);
        const QList<Bookmark> items = store->items();
        ASSERT_EQ(items.size(), 1) << c.text;
        EXPECT_EQ(items.first().path, c.path) << c.text;
        EXPECT_EQ(items.first().title, c.title) << c.text;
        // The content keeps the whole text, including the lines after the first that the title
        // drops.
        EXPECT_EQ(items.first().content, QString::fromUtf8(c.text));
        EXPECT_EQ(items.first().category, QStringLiteral("Inbox"));
        // The view shows the new entry without an explicit refresh by the caller.
        EXPECT_EQ(view.childCount(), 1);
    }

    // A dragged bookmark keeps its record; other data is ignored.
    store->clearItems();
    Bookmark dragged = entry("https://example.org/b", "Dragged", "Old", 3);
    BookmarkDragObject drag(nullptr, nullptr, dragged);
    EXPECT_TRUE(HistoryListView::canDecode(&drag));
    view.acceptData(&drag);
    ASSERT_EQ(store->count(), 1);
    EXPECT_EQ(store->items().first().title, QStringLiteral("Dragged"));
    EXPECT_EQ(store->items().first().importance, 3);
    // Title and rating come along from the dragged record, but its category "Old" is replaced by
    // "Inbox".
    EXPECT_EQ(store->items().first().category, QStringLiteral("Inbox"));

    QMimeData image;
    image.setData(QStringLiteral("image/png"), QByteArray("png"));
    EXPECT_FALSE(HistoryListView::canDecode(&image));
    view.acceptData(&image);
    // The one entry is still the dragged bookmark: acceptData() copes with data that canDecode()
    // refuses and adds nothing.
    EXPECT_EQ(store->count(), 1);

    // A store that does not record takes nothing.
    store->setEnabled(false);
    QMimeData text;
    text.setText(QStringLiteral("https://example.org/other"));
    view.acceptData(&text);
    EXPECT_EQ(store->count(), 1);
}

// Rates a row from the keyboard and checks that store and row agree, then steps through the
// selection from both the view and the window.
TEST_F(HistoryViews, DigitKeysRateTheSelectedRowAndLocateNextWraps)
{
    fill({entry("/a.c", "a", "", 3), entry("/b.c", "b")});
    HistoryWindow history(store.get(), QStringLiteral("History"), QIcon(), window.get(), "history");
    history.setColumns({FieldNone, FieldRating});
    history.groupView();
    HistoryListView* view = history.view();
    Q3ListViewItem* first = view->firstChild();
    view->setSelected(first, true);

    // The steps build on one another. 4 sets the rating, 7 is no rating and leaves the 4, 0 clears
    // it and 5 sets the highest.
    const struct {
        Qt::Key key;
        int rating;
    } keys[] = {{Qt::Key_4, 4}, {Qt::Key_7, 4}, {Qt::Key_0, 0}, {Qt::Key_5, 5}};
    for (const auto& k : keys) {
        QTest::keyClick(view, k.key);
        // Title order puts the selected entry "a" first, so this reads the stored copy of the row
        // just rated.
        Bookmark stored = store->items(FieldTitle, 0, 0, 9999).first();
        EXPECT_EQ(stored.importance, k.rating) << k.key;
        // The row pointer from before the loop is still used, so a rating has to update the row in
        // place and not replace it.
        EXPECT_EQ(static_cast<HyperlinkListViewItem*>(first)->bookmark().importance, k.rating);
    }
    EXPECT_TRUE(samePixmap(first->pixmap(1), fiveStarsIcon()));

    view->setSelected(first->nextSibling(), true);
    view->locateNext();
    // The selection was on the last of two rows, so the next one is the first again.
    EXPECT_EQ(view->selectedItem(), first);
    // The window's command goes the same way.
    history.locateNextItem();
    EXPECT_EQ(view->selectedItem(), first->nextSibling());
}

// Store changes start a timer instead of filling the view at once, so a burst costs one refresh. A
// hidden window only notes that it is out of date.
TEST_F(HistoryViews, ChangesRefreshOnceAfterTheDelayAndHiddenWindowsWaitUntilShown)
{
    HistoryWindow history(store.get(), QStringLiteral("History"), QIcon(), nullptr, "history");
    history.show();
    QSignalSpy fired(&history.updateTimer(), &QTimer::timeout);
    for (int i = 0; i < 10; ++i) {
        Bookmark b = entry(QStringLiteral("/f%1.c").arg(i), QStringLiteral("f%1").arg(i));
        store->replaceItem(b);
    }
    // No events have run since the ten changes, so the timer cannot have fired and the view is
    // still empty.
    EXPECT_EQ(history.view()->childCount(), 0);
    // The wait has to be longer than the refresh delay; it also runs the event loop that the timer
    // needs.
    QTest::qWait(600);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_EQ(history.view()->childCount(), 10);

    history.hide();
    Bookmark more = entry("/g.c", "g");
    store->replaceItem(more);
    QTest::qWait(600);
    // The change is remembered as stale, while the view keeps its ten rows.
    EXPECT_TRUE(history.isStale());
    EXPECT_EQ(history.view()->childCount(), 10);
    history.show();
    // Showing the window starts the same delay again and does not refresh at once, hence the
    // second wait.
    EXPECT_TRUE(history.updateTimer().isActive());
    QTest::qWait(600);
    EXPECT_FALSE(history.isStale());
    EXPECT_EQ(history.view()->childCount(), 11);
}

// The hook stands in for the user and agrees to each question, so the tests see both whether a
// question came and what was removed.
TEST_F(HistoryViews, RemovalCommandsAskAsTheSettingSays)
{
    Bookmark pinned = entry("/p.c", "p");
    pinned.pinned = true;
    fill({pinned});
    HistoryWindow history(store.get(), QStringLiteral("&Favs"), QIcon(), window.get(), "favs");
    QStringList asked;
    // The answer 1 counts as consent, which the second removal below shows by dropping the
    // unpinned entry.
    setMessageBoxTestHook([&asked](const QString& heading, const QString&) {
        asked.append(heading);
        return 1;
    });
    // All pinned: asked, nothing removed.
    history.removeUnpinnedBookmarks();
    // The question comes even though no entry is unpinned; whether there is anything to remove
    // does not affect it.
    EXPECT_EQ(asked, QStringList{"Delete unpinned bookmarks"});
    EXPECT_EQ(store->count(), 1);
    Bookmark loose = entry("/l.c", "l");
    store->replaceItem(loose);
    history.removeUnpinnedBookmarks();
    // Two entries were stored and only the pinned one is left.
    EXPECT_EQ(store->count(), 1);

    // Confirmation off: emptied without asking.
    asked.clear();
    history.autoconfirmDelete()->setPropertyValue(QStringLiteral("No"));
    history.removeAllBookmarks();
    EXPECT_TRUE(asked.isEmpty());
    // Unlike the command for unpinned entries, this one also removes the pinned entry.
    EXPECT_EQ(store->count(), 0);
}

// Drives the window's mouse handlers directly: a press in the rating column, a press in the pin
// column and clicks on the column headings.
TEST_F(HistoryViews, RatingPressPositionsPinToggleAndHeaderCycle)
{
    fill({entry("/a.c", "a")});
    HistoryWindow history(store.get(), QStringLiteral("History"), QIcon(), nullptr, "history");
    history.setColumns({FieldNone, FieldRating, FieldPin});
    history.groupView();
    history.resize(400, 300);
    history.show();
    QApplication::processEvents();
    HistoryListView* view = history.view();
    Q3ListViewItem* row = view->firstChild();
    QHeaderView* header = view->header();
    // The left edge of the rating column, from which the horizontal distance of a press is
    // measured.
    const int edge = header->sectionViewportPosition(1);
    // The distance from the edge decides the stars: 16 pixels give 1, 40 give 2, a point left of
    // the edge gives 0 and a far one stops at 5. The press at -1 follows a rating of 2, so it
    // shows that stars are cleared.
    const struct {
        int dx;
        int stars;
    } presses[] = {{40, 2}, {-1, 0}, {200, 5}, {16, 1}};
    for (const auto& p : presses) {
        // Contents coordinates of a point dx right of section 1's edge.
        const QPoint inViewport(edge + p.dx, view->itemRect(row).center().y());
        // The handler takes contents coordinates and the column separately. Column 1 is passed
        // even where the point lies outside the section, which is how -1 and 200 reach the limits.
        history.itemPressed(row, view->viewportToContents(inViewport), 1);
        // The row is fetched again, so the loop does not depend on the old item outliving the
        // change of rating.
        row = view->firstChild();
        EXPECT_EQ(store->items().first().importance, p.stars) << p.dx;
    }

    // In the pin column the position does not matter, so a null point will do; each press flips
    // the state.
    history.itemPressed(view->firstChild(), QPoint(), 2);
    EXPECT_TRUE(store->items().first().pinned);
    EXPECT_TRUE(samePixmap(view->firstChild()->pixmap(2), pinnedIcon()));
    history.itemPressed(view->firstChild(), QPoint(), 2);
    EXPECT_FALSE(store->items().first().pinned);

    // The heading cycle (0): keys stay (0, 1, 0), nothing repopulates.
    Q3ListViewItem* before = view->firstChild();
    history.headerClicked(0);
    EXPECT_EQ(view->sortKeys(), HistorySortKeys(0, 1, 0));
    // The same item pointer as before the click shows that the rows were not built again.
    EXPECT_EQ(view->firstChild(), before);
    // Cycle (9, 10, 0): from 10 to 0, from 0 to 9, from 3 (not in it) to 9.
    history.setHeadingCycle({FieldCategory, FieldPin, FieldNone});
    // A click on a column other than the first makes that column's kind the primary key; column 2
    // is the pin column. Only column 0 steps through the cycle.
    history.headerClicked(2);
    EXPECT_EQ(view->sortKeys().primary, FieldPin);
    history.headerClicked(0);
    EXPECT_EQ(view->sortKeys().primary, FieldNone);
    history.headerClicked(0);
    EXPECT_EQ(view->sortKeys().primary, FieldCategory);
    // Column 1 makes the rating the primary key, which is not in the cycle, so the next click on
    // column 0 starts at its first entry.
    history.headerClicked(1);
    history.headerClicked(0);
    // Only the primary key has changed through all these clicks; the secondary is still the 1 from
    // the start.
    EXPECT_EQ(view->sortKeys(), HistorySortKeys(FieldCategory, 1, 0));
    // A click on the header itself regroups and never sorts the rows.
    emit view->header()->sectionClicked(0);
    // The real header signal takes the same path as headerClicked(0): the cycle moves from
    // category to pin.
    EXPECT_EQ(view->sortKeys().primary, FieldPin);
    EXPECT_EQ(view->sortColumn(), -1);
}

// Tips by the kind of the column under the pointer; in feed mode only the
// links of descriptions, over a 20-pixel square around the pointer.
TEST_F(HistoryViews, TipsFollowTheColumnKind)
{
    // The three entries differ in location: a feed address, an ordinary page and none at all. The
    // tip of the pin column depends on this.
    Bookmark feed = entry("https://f.example/news.rss", "Feed");
    Bookmark page = entry("https://p.example/index.html", "Page");
    Bookmark bare = entry("", "Bare");
    fill({feed, page, bare});
    HistoryWindow history(store.get(), QStringLiteral("History"), QIcon(), nullptr, "history");
    history.setColumns({FieldNone, FieldTitle, FieldRating, FieldLocation, FieldPin, FieldHits});
    history.groupView();
    history.resize(900, 300);
    history.show();
    QApplication::processEvents();
    HistoryListView* view = history.view();
    // The tip object is a child of the viewport, so it is found by type and works in viewport
    // coordinates.
    auto* tip = view->viewport()->findChild<RSSTip*>();
    ASSERT_NE(tip, nullptr);
    QHeaderView* header = view->header();
    // Finds the row by its title in column 1 and asks for the tip at the centre of the given cell,
    // so the result does not depend on fonts or column widths.
    auto tipOf = [&](const QString& title, int column, QRect* rect = nullptr) {
        for (Q3ListViewItem* row = view->firstChild(); row; row = row->itemBelow())
            if (row->text(1) == title) {
                const QRect cell = view->itemRect(row);
                const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                cell.center().y());
                return tip->tipAt(at, rect);
            }
        // A text that no tip has, so a missing row fails instead of passing where an empty tip is
        // expected.
        return QStringLiteral("<no row>");
    };
    // The rating tip is there for every entry. Title and location tips show the address and are
    // empty without one, as is the pin tip.
    const struct {
        const char* title;
        QStringList tips; // per column
    } rows[] = {
        {"Feed",
         {"", "https://f.example/news.rss", "Set rating for this item", "https://f.example/news.rss",
          "Subscribe to feed", ""}},
        {"Page",
         {"", "https://p.example/index.html", "Set rating for this item", "https://p.example/index.html",
          "Pin item to the dashboard", ""}},
        {"Bare", {"", "", "Set rating for this item", "", "", ""}},
    };
    for (const auto& row : rows)
        for (int column = 0; column < row.tips.size(); ++column)
            EXPECT_EQ(tipOf(QString::fromLatin1(row.title), column), row.tips[column]) << row.title << " " << column;
    QRect rect;
    tipOf(QStringLiteral("Page"), 3, &rect);
    // The rectangle spans the whole column and not just the point asked about.
    EXPECT_EQ(rect.left(), header->sectionViewportPosition(3));
    EXPECT_EQ(rect.width(), header->sectionSize(3));

    // Feed mode: the title rows have no tip, a description's link has.
    store->clearItems();
    Bookmark news = entry("https://n.example/1", "News");
    news.content = QStringLiteral("<p><a href=\"https://n.example/more\">more</a> and plain text</p>");
    fill({news});
    history.flatView();
    // Refreshes directly, so there is no wait for the delayed update.
    history.updateHistory();
    QApplication::processEvents();
    Q3ListViewItem* title = view->firstChild();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->rtti(), int(RSSListViewItem::Rtti));
    EXPECT_EQ(tip->tipAt(view->itemRect(title).center()), QString());
    auto* description = static_cast<RichTextItem*>(title->nextSibling());
    ASSERT_NE(description, nullptr);
    const QRect row = view->itemRect(description);
    QPoint onLink;
    // Where the link lies depends on the font, so the top left part of the row is searched point
    // by point. Both loops stop at the first point with a tip, which may lie beside the link, as a
    // square around the pointer is tested.
    for (int x = row.left(); x < row.left() + 200 && onLink.isNull(); ++x)
        for (int y = row.top(); y < row.top() + 40 && onLink.isNull(); ++y)
            if (!tip->tipAt(QPoint(x, y)).isEmpty())
                onLink = QPoint(x, y);
    ASSERT_FALSE(onLink.isNull());
    EXPECT_EQ(tip->tipAt(onLink, &rect), QStringLiteral("https://n.example/more"));
    EXPECT_EQ(rect, QRect(onLink - QPoint(10, 10), onLink + QPoint(10, 10)));
}

// The window keeps a trail of places. An unpinned position is replaced by the next one, pinned
// snap points stay, and recording from an earlier point drops what came after it.
TEST_F(HistoryViews, RecordingLocationsKeepsOneUnpinnedPositionAndTruncatesAfterSnapPoints)
{
    HistoryWindow trail(store.get(), QStringLiteral("History"), QIcon(), window.get(), "trail");
    Bookmark first = entry("/one.c", "1");
    Bookmark second = entry("/two.c", "2");
    trail.recordLocation(first);
    trail.recordLocation(second);
    // The second location has taken the place of the first, as neither is pinned.
    ASSERT_EQ(store->count(), 1);
    EXPECT_EQ(store->items().first().path, QStringLiteral("/two.c"));

    // Three snap points, then back to the first: recording another file
    // drops the two after it.
    store->clearItems();
    QList<Bookmark> snaps;
    for (const char* path : {"/s1.c", "/s2.c", "/s3.c"}) {
        Bookmark s = entry(QString::fromLatin1(path), QString());
        s.pinned = true;
        store->replaceItem(s);
        // Appended after storing, so the copy includes anything the store wrote into the record
        // and can be used to select it later.
        snaps.append(s);
    }
    trail.selectBookmark(snaps[0]);
    EXPECT_EQ(trail.nextBookmark().path, QStringLiteral("/s2.c"));
    // There is nothing before the first entry; an empty record stands for "none".
    EXPECT_EQ(trail.previousBookmark().path, QString());
    EXPECT_EQ(trail.nextSnapPoint().path, QStringLiteral("/s2.c"));
    Bookmark other = entry("/other.c", "o");
    trail.recordLocation(other);
    QStringList paths;
    for (const Bookmark& b : store->items(FieldSequence, 0, 0, 99))
        paths.append(b.path);
    // /s2.c and /s3.c are gone although they were pinned, so pinning does not protect entries
    // after the current one.
    EXPECT_EQ(paths, (QStringList{"/s1.c", "/other.c"}));

    // Unless the entry right after it is in that same file.
    store->clearItems();
    for (Bookmark& s : snaps)
        store->replaceItem(s);
    trail.selectBookmark(snaps[0]);
    Bookmark same = entry("/s2.c", "same file");
    trail.recordLocation(same);
    // The entry after /s1.c is in the recorded file, so nothing is dropped: three snap points and
    // the new entry make four.
    EXPECT_EQ(store->count(), 4);
    // Moving within the snap point's own file moves it.
    trail.selectBookmark(snaps[0]);
    Bookmark inside = entry("/s1.c", "moved");
    inside.line = 42;
    trail.recordLocation(inside);
    // The entry is still first by sequence, so the snap point was changed in place and not added
    // again at the end.
    Bookmark moved = store->items(FieldSequence, 0, 0, 99).first();
    EXPECT_EQ(moved.line, 42);
    EXPECT_EQ(moved.title, QStringLiteral("moved"));
}

// Checks the store alone: neighbours among all entries and among the pinned ones, then removal of
// an entry with everything after it.
TEST_F(HistoryViews, StoreNeighboursBySequenceAndRemovalFromAnEntry)
{
    Bookmark none;
    // An empty store reports -1, and the neighbour queries return a record with an empty path
    // instead of failing.
    EXPECT_EQ(store->lastSequence(), -1);
    EXPECT_TRUE(store->previousPinnedItem(none).path.isEmpty());
    EXPECT_TRUE(store->nextItem(none).path.isEmpty());

    QList<Bookmark> made;
    for (int i = 0; i < 5; ++i) {
        Bookmark b = entry(QStringLiteral("/n%1.c").arg(i), QString());
        // Entries 0 and 3 are pinned, so the neighbours among pinned entries have to skip 1 and 2.
        b.pinned = i == 0 || i == 3;
        made.append(b);
    }
    // Stored out of order: neighbours go by sequence number, not by key.
    for (int i : {4, 1, 3, 0, 2})
        store->replaceItem(made[i]);
    // The highest number belongs to made[4], although it was stored first: the order of storing
    // does not decide.
    EXPECT_EQ(store->lastSequence(), made[4].sequenceNumber);
    EXPECT_EQ(store->nextItem(made[1]).path, QStringLiteral("/n2.c"));
    EXPECT_EQ(store->previousItem(made[1]).path, QStringLiteral("/n0.c"));
    EXPECT_EQ(store->nextPinnedItem(made[1]).path, QStringLiteral("/n3.c"));
    EXPECT_EQ(store->previousPinnedItem(made[3]).path, QStringLiteral("/n0.c"));
    EXPECT_TRUE(store->nextPinnedItem(made[3]).path.isEmpty());
    EXPECT_TRUE(store->contains(made[2]));
    EXPECT_FALSE(store->contains(none));

    QSignalSpy changed(store.get(), &HistoryManager::changed);
    Bookmark nowhere;
    // This record shares only the sequence number with made[0]. That is not enough to match it, so
    // the call removes nothing.
    nowhere.sequenceNumber = made[0].sequenceNumber;
    store->removeFrom(nowhere);
    EXPECT_EQ(store->count(), 5);
    store->removeFrom(made[2]);
    // made[2], made[3] and made[4] go, the pinned made[3] among them, which leaves two.
    EXPECT_EQ(store->count(), 2);
    // Three removals give one signal, and the call that matched nothing gave none.
    EXPECT_EQ(changed.count(), 1);
    store->removeFrom(made[2]);
    // The entry is no longer in the store, so a second call is silent as well.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(HistoryViews, ContextMenuOnTheEmptyAreaAndFeedSelection)
{
    fill({entry("https://n.example/a", "a")});
    HistoryWindow history(store.get(), QStringLiteral("History"), QIcon(), window.get(), "history");
    QStringList texts;
    // The menu runs its own event loop and blocks the call below, so the timer has to be set
    // first. It fires inside that loop, notes the entries and closes the menu; otherwise the test
    // would hang.
    QTimer::singleShot(200, [&texts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            menu->close();
        }
    });
    history.contextMenuRequested(nullptr, QPoint(10, 10), -1);
    // Without an item the commands for a single entry are missing, but the separator that follows
    // them is still there.
    EXPECT_EQ(texts, (QStringList{"-", "Remove &All", "Remove &Unpinned"}));

    // On an entry with a location; the main window's Open With menu is
    // lent, its own title kept.
    RezovoPopupMenu* openWith = window->popupMenu(QStringLiteral("OpenWithMenu"));
    // Read before the menu is opened, so it can be compared afterwards with the title the lent
    // menu has then.
    const QString openWithTitle = openWith ? openWith->title() : QString();
    texts.clear();
    QTimer::singleShot(200, [&texts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            menu->close();
        }
    });
    history.contextMenuRequested(history.view()->firstChild(), QPoint(10, 10), 0);
    QStringList expected{"&Open", "&Edit...", "&Remove", "-", "Remove &All", "Remove &Unpinned"};
    if (openWith) {
        // The entry goes between "&Edit..." and "&Remove", and only if the main window has such a
        // menu.
        expected.insert(2, QStringLiteral("Open Wit&h"));
        EXPECT_EQ(openWith->title(), openWithTitle);
    }
    EXPECT_EQ(texts, expected);

    history.flatView();
    Bookmark b = store->items().first();
    history.selectBookmark(b);
    // In the feed view no row is highlighted, but the window still remembers the entry as its
    // current one.
    EXPECT_EQ(history.view()->selectedItem(), nullptr);
    EXPECT_EQ(history.currentBookmark().uuid(), b.uuid());
}

// The same locations are put to a view over the news store and to one over an ordinary store. Only
// the first is limited to http and https.
TEST_F(HistoryViews, NewsEntriesOpenOnlyAsWebPages)
{
    HistoryListView news(g_rssHistory, nullptr, "news");
    HistoryListView files(store.get(), nullptr, "files");
    const struct {
        const char* location;
        bool news;
    } cases[] = {
        {"https://example.org/post", true},
        {"http://example.org/post", true},
        {"file:///etc/hosts", false},
        {"/etc/hosts", false},
        {"sw:install", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        const Bookmark b = entry(QString::fromLatin1(c.location), "t");
        EXPECT_EQ(news.mayOpen(b), c.news) << c.location;
        EXPECT_TRUE(files.mayOpen(b)) << c.location;
    }
}

// Loads a feed file through the store's own parser and counts the rows the window makes of it.
TEST_F(HistoryViews, RealFeedsShowEveryEntryWithItsFooter)
{
    QFile file(QString::fromStdString(ZQ_FEED_DIR) + QStringLiteral("/hexo-atom.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    store->parseFeed(document);
    // With an empty store the loop below would check nothing and the row count would match at
    // zero.
    ASSERT_GT(store->count(), 0);
    HistoryWindow news(store.get(), QStringLiteral("News"), QIcon(), nullptr, "news");
    news.resize(500, 600);
    news.show();
    news.flatView();
    int rows = 0;
    int descriptions = 0;
    for (Q3ListViewItem* item = news.view()->firstChild(); item; item = item->nextSibling()) {
        if (item->rtti() == RSSListViewItem::Rtti)
            ++rows;
        if (item->rtti() == RichTextItem::Rtti) {
            ++descriptions;
            EXPECT_TRUE(static_cast<RichTextItem*>(item)->document()->toPlainText().contains("Published: "));
            // Ten pixels are the fixed margin of a description row, so a greater height means that
            // its text was laid out.
            EXPECT_GT(static_cast<RichTextItem*>(item)->itemHeight(), 10);
        }
    }
    EXPECT_EQ(rows, store->count());
    // The number of descriptions is not compared with the entries, since an entry with empty
    // content has only a title row.
    EXPECT_GT(descriptions, 0);
}

// Checks what installHelp() sets up in the main window and that the help service can make a list
// view over any given store.
TEST_F(HistoryViews, InstalledWindowsAndTheHistoryListDocument)
{
    installHelp(window.get());
    auto* trail = qobject_cast<HistoryWindow*>(window->toolWindow(QString::fromLatin1(ToolWindowRoles::History)));
    ASSERT_NE(trail, nullptr);
    // The installed window works on the global waypoint store and not on the store of this test.
    EXPECT_EQ(trail->manager(), g_waypoints);
    ASSERT_NE(documentFactory(QString::fromLatin1(DocumentKinds::HistoryList)), nullptr);
    QWidget* results = services().help()->createHistoryListView(window.get(), store.get(), QStringLiteral("Search"));
    ASSERT_NE(results, nullptr);
    EXPECT_NE(editOf(results), nullptr);
    EXPECT_EQ(qobject_cast<HistoryListView*>(results)->manager(), store.get());
    // Deleted here, so that the view does not stay in the main window with a pointer to this
    // test's store.
    delete results;
}

} // namespace
