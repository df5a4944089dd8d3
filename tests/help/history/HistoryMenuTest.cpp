// History menus and the bookmark presenter over a real store.

#include "MainWindowTestSupport.h"

#include "app/services/HistoryManager.h"
#include "gui/core/DisplayHelpers.h"
#include "help/history/HistoryMenu.h"
#include "qtx/q3/Q3Action.h"

#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <algorithm>

namespace {

// The rating goes into the importance field, which is where the presenter's star groups read it
// from.
Bookmark menuEntry(const QString& path, const QString& title, const QString& category = QString(), int rating = 0)
{
    Bookmark b(path, -1, -1, title, 0, 0, 0, QString(), 0);
    b.category = category;
    b.importance = rating;
    return b;
}

// Item texts, section titles in brackets.
QStringList menuTexts(QMenu& menu)
{
    // The menus fill themselves on this signal, so it has to be sent before the actions are read.
    emit menu.aboutToShow();
    QStringList texts;
    for (QAction* action : menu.QWidget::actions()) {
        // Section titles are widget actions that show a QLabel; an action without such a label
        // counts as a normal item.
        auto* title = qobject_cast<QWidgetAction*>(action);
        auto* label = title ? qobject_cast<QLabel*>(title->defaultWidget()) : nullptr;
        if (label)
            texts.append(QLatin1Char('[') + label->text() + QLatin1Char(']'));
        else
            texts.append(action->text());
    }
    return texts;
}

class HistoryMenus : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        // The base class has to be set up before makeWindow, and the window must exist because the
        // menus take it as their parent.
        MainWindowTest::SetUp();
        makeWindow(false);
        store = std::make_unique<HistoryManager>(QString(), HistoryManager::SamePathAndTitle);
    }
    // Menus get a plain pointer to this store. They are locals of each test and so are gone before
    // the fixture releases it.
    std::unique_ptr<HistoryManager> store;
};

TEST_F(HistoryMenus, EmptyHistoryShowsOneDisabledItemOnly)
{
    HistorySortKeys keys(FieldTitle, 0, 0);
    BookmarkPresenter presenter(0, 0);
    Q3Action manage(window.get());
    manage.setText(QStringLiteral("Favorites"));
    HistoryMenu menu(store.get(), &keys, &presenter, window.get(), "", 10, &manage);
    emit menu.aboutToShow();
    // The manage action was passed in, yet an empty history shows the placeholder alone.
    ASSERT_EQ(menu.QWidget::actions().size(), 1);
    EXPECT_EQ(menu.QWidget::actions().first()->text(), QStringLiteral("(No History)"));
    EXPECT_FALSE(menu.QWidget::actions().first()->isEnabled());

    Bookmark b = menuEntry("/x.c", "x");
    store->replaceItem(b);
    BookmarkPresenter plain(1, 1);
    HistoryMenu titled(store.get(), &keys, &plain, window.get(), "", 10, &manage);
    // The title above the manage action is built from that action's own text, Favorites.
    EXPECT_EQ(menuTexts(titled), (QStringList{"[x]", "x", "[Manage Favorites  ]", "Favorites"}));
    // A position the history no longer reaches opens nothing.
    titled.selectMenuItem(5);
}

TEST_F(HistoryMenus, MaximumItemsInSortOrderAndGroupTitlesOnce)
{
    for (int i = 0; i < 25; ++i) {
        // Paths count up while titles count down, so /f24.c carries t00 and comes first by title.
        // Two digits with leading zeros make text order the same as number order; with a maximum
        // of 10 the menu ends at /f15.c.
        Bookmark b = menuEntry(QStringLiteral("/f%1.c").arg(i, 2, 10, QLatin1Char('0')),
                               QStringLiteral("t%1").arg(24 - i, 2, 10, QLatin1Char('0')));
        store->replaceItem(b);
    }
    HistorySortKeys keys(FieldTitle, 0, 0);
    BookmarkPresenter presenter(12, 2);
    HistoryMenu menu(store.get(), &keys, &presenter, window.get(), "", 10);
    QStringList expected;
    for (int i = 24; i > 14; --i)
        expected.append(QStringLiteral("/f%1.c").arg(i, 2, 10, QLatin1Char('0')));
    QStringList texts = menuTexts(menu);
    // Only the items and their order matter here, so the bracketed group titles are dropped before
    // comparing.
    texts.erase(
        std::remove_if(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(QLatin1Char('[')); }),
        texts.end());
    EXPECT_EQ(texts, expected);

    // Category groups listed apart get one title where they first occur.
    store->clearItems();
    // Sorted by title the categories run One, Two, One. The entry c therefore follows b directly,
    // without a second One title.
    Bookmark a = menuEntry("/a.c", "a", "One");
    Bookmark b = menuEntry("/b.c", "b", "Two");
    Bookmark c = menuEntry("/c.c", "c", "One");
    store->replaceItem(a);
    store->replaceItem(b);
    store->replaceItem(c);
    HistorySortKeys byTitle(FieldTitle, 0, 0);
    BookmarkPresenter categories(9, 0);
    HistoryMenu grouped(store.get(), &byTitle, &categories, window.get(), "", 10);
    EXPECT_EQ(menuTexts(grouped), (QStringList{"[One]", "a", "[Two]", "b", "c"}));
    // Index 0 is the group title, so 1 is the first entry. It shows only its title, and the tip
    // supplies the path.
    EXPECT_EQ(grouped.QWidget::actions().at(1)->toolTip(), QStringLiteral("/a.c"));
}

TEST_F(HistoryMenus, PresenterTexts)
{
    BookmarkPresenter stars(3, 0);
    EXPECT_EQ(stars.groupText(menuEntry("/a", "a", "", 4)), QStringLiteral("4 Star"));
    EXPECT_EQ(stars.groupText(menuEntry("/a", "a", "", 1)), QStringLiteral("1 Star"));
    EXPECT_EQ(stars.groupText(menuEntry("/a", "a", "", 0)), QStringLiteral("Unrated"));
    EXPECT_EQ(BookmarkPresenter(9, 0).groupText(menuEntry("/a", "a")), QStringLiteral("Uncategorized"));

    const struct {
        const char* location;
        const char* site;
    } sites[] = {
        {"http://www.name.co.xx/page", "name (www.name.co.xx)"},
        {"https://docs.example.com/", "docs.example (docs.example.com)"},
        {"https://dravon.example.org/x", "example (dravon.example.org)"},
        {"https://shop.com.au/", "shop (shop.com.au)"},
        {"http://intranet/", " (intranet)"},
        {"/home/user/file.c", "<Computer>"},
        {"file:///home/user/file.c", "<Computer>"},
    };
    for (const auto& s : sites)
        EXPECT_EQ(BookmarkPresenter::siteTitle(QString::fromLatin1(s.location)), QString::fromLatin1(s.site))
            << s.location;

    BookmarkPresenter shortened(0, 3);
    Bookmark untitled = menuEntry("/tmp/some/file.c", QString());
    // Makes sure the title is empty whatever the constructor did with the null one. The text is
    // then the shortened path alone, without the tab and title that follow it otherwise.
    untitled.title.clear();
    EXPECT_EQ(shortened.itemText(untitled), abbreviatePath("/tmp/some/file.c", 1, 40));
    EXPECT_TRUE(shortened.itemText(menuEntry("/tmp/some/file.c", "T")).endsWith(QStringLiteral("\tT")));
    // The item text already shows both location and title, so the tip stays empty.
    EXPECT_EQ(shortened.toolTip(menuEntry("/tmp/f.c", "T")), QString());
    EXPECT_EQ(BookmarkPresenter(0, 5).itemText(menuEntry("https://host.example/x", "T")),
              QStringLiteral("host.example"));
    EXPECT_EQ(BookmarkPresenter(0, 5).itemText(menuEntry("/local", "T")), QStringLiteral("<Computer>"));
}

} // namespace
