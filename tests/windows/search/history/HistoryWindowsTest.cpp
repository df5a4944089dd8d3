// The history and errors windows and the bookmark edit dialog over real
// history stores.

#include "windows/search/bookmarks/BookmarkEditDialog.h"

#include "gui/widgets/RezovoComboBoxQt4.h"
#include "images/Pixmaps.h"
#include "windows/search/bookmarks/ErrorsWindow.h"

#include "app/services/HistoryManager.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "help/history/HistoryListView.h"
#include "help/history/HistoryWindow.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

#include "MainWindowTestSupport.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QSignalSpy>
#include <QToolButton>

using windowtest::MainWindowTest;

namespace {

// Drives the errors window, the history window and the bookmark edit dialog over HistoryManager
// stores, and compares what the widgets show with what the store holds. A record goes in through
// addItem, replaceItem or the dialog's accept, and is read back through count and items. A
// QSignalSpy on the changed signal counts from the moment it is created, so where a test places
// its spy decides which steps are counted.
QStringList headerTitles(Q3ListView* list)
{
    QStringList titles;
    for (int i = 0; i < list->columns(); ++i)
        titles.append(list->columnText(i));
    return titles;
}

class HistoryWindowsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The tests hand window.get() to the windows and dialogs they build, so the main window
        // has to exist before a test body starts.
        makeWindow(false);
    }
};

TEST_F(HistoryWindowsTest, ErrorsWindowColumnsAndHistoryWindowStrip)
{
    ErrorsWindow errors(QStringLiteral("Errors"), QPixmap(), window.get(), "errors");
    EXPECT_EQ(headerTitles(errors.list()), (QStringList{"Title", "File", "Project"}));
    // Severity has a column only in the flat view. The way back through groupView checks that the
    // column is taken out again and the order of the others is kept.
    errors.flatView();
    EXPECT_EQ(headerTitles(errors.list()), (QStringList{"Title", "Severity", "File", "Project"}));
    errors.groupView();
    EXPECT_EQ(headerTitles(errors.list()), (QStringList{"Title", "File", "Project"}));
    EXPECT_EQ(errors.defaultDockSite(QString()), QStringLiteral("DockBottom"));

    HistoryManager store(QString(), 0);
    HistoryWindow history(&store, QStringLiteral("&History"), QIcon(), window.get(), "history");
    // The history window is never shown here, so isVisible would be false for any child.
    // isVisibleTo asks whether the toolbar would appear if its parent did.
    EXPECT_FALSE(history.dockToolbar()->isVisibleTo(&history));
    EXPECT_EQ(history.flatViewButton()->text(), QStringLiteral("Flat View"));
    EXPECT_EQ(history.groupViewButton()->text(), QStringLiteral("Group View"));
    EXPECT_EQ(history.defaultDockSite(QString()), QStringLiteral("DockLeftMiddle"));
    EXPECT_EQ(history.autoconfirmDelete()->propertyClass()->name(),
              QStringLiteral("Windows/History/Autoconfirm Delete"));
}

TEST_F(HistoryWindowsTest, AddItemStoresOnlyRecordsWithAKind)
{
    ErrorsWindow errors(QStringLiteral("Errors"), QPixmap(), window.get(), "errors");
    QSignalSpy changed(errors.store(), &HistoryManager::changed);
    // The fifth argument is the kind. With 0 the record is dropped before it reaches the store: no
    // count, no signal and no row.
    Bookmark none(QStringLiteral("/tmp/a.c"), 3, 1, QStringLiteral("nothing"), 0, 0, 0, QString(), 0);
    errors.addItem(none);
    EXPECT_EQ(errors.store()->count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(errors.list()->childCount(), 0);

    Bookmark error(QStringLiteral("/tmp/a.c"), 3, 1, QStringLiteral("undefined x"), BookmarkError, 0, 0,
                   QStringLiteral("proj"), 0);
    errors.addItem(error);
    EXPECT_EQ(errors.store()->count(), 1);
    EXPECT_EQ(errors.list()->childCount(), 1);

    errors.store()->setEnabled(false);
    errors.addItem(error);
    EXPECT_EQ(errors.store()->count(), 1);

    // The store is still disabled at this point, so clearing has to work in that state too.
    errors.clearAll();
    EXPECT_EQ(errors.store()->count(), 0);
    EXPECT_EQ(errors.list()->childCount(), 0);
}

TEST_F(HistoryWindowsTest, EditDialogShowsDefaultsAndReplacesTheStoredRecord)
{
    HistoryManager store(QString(), 0);
    Bookmark record(QStringLiteral("https://example.org/"), 0, 0, QStringLiteral("  Example  "), 1, 0, 0, QString(), 0);
    store.replaceItem(record);
    // The key is taken before the dialog opens, to prove later that accepting the edit keeps the
    // record's identity.
    const QUuid key = record.uuid();

    BookmarkEditDialog dialog(&store, &record, window.get(), "edit");
    EXPECT_EQ(dialog.categoryEdit()->text(), QStringLiteral("Uncategorized"));
    EXPECT_EQ(dialog.importanceCombo()->currentText(), QStringLiteral("Normal"));
    // The rating offers its six pictures without texts.
    QComboBox* rating = dialog.ratingCombo();
    ASSERT_EQ(rating->count(), 6);
    EXPECT_TRUE(qobject_cast<RezovoComboBoxQt4*>(rating));
    EXPECT_TRUE(qobject_cast<RezovoComboBoxQt4*>(dialog.importanceCombo()));
    for (int i = 0; i < rating->count(); ++i) {
        EXPECT_TRUE(rating->itemText(i).isEmpty()) << i;
        EXPECT_FALSE(rating->itemIcon(i).isNull()) << i;
    }
    // expandedTo takes the larger width and the larger height of the two pictures, so one icon
    // size holds both.
    EXPECT_EQ(rating->iconSize(), fiveStarsIcon()->size().expandedTo(unratedIcon()->size()));
    EXPECT_EQ(rating->currentIndex(), 3);
    // Only the heading is trimmed. The title field keeps the spaces, and accept stores them as
    // typed.
    EXPECT_EQ(dialog.headerLabel()->text(), QStringLiteral("Example"));
    dialog.titleEdit()->setText(QStringLiteral("  Renamed "));
    EXPECT_EQ(dialog.headerLabel()->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(dialog.titleEdit()->text(), QStringLiteral("  Renamed "));

    // Created after the first replaceItem, so both signals counted below come from accept alone.
    QSignalSpy changed(&store, &HistoryManager::changed);
    dialog.accept();
    EXPECT_EQ(changed.count(), 2);
    const QList<Bookmark> items = store.items();
    ASSERT_EQ(items.size(), 1);
    Bookmark stored = items.first();
    EXPECT_EQ(stored.uuid(), key);
    EXPECT_EQ(stored.title, QStringLiteral("  Renamed "));
    EXPECT_EQ(stored.category, QStringLiteral("Uncategorized"));
    // Importance and rating share one field: the rating is what is kept.
    EXPECT_EQ(stored.importance, 3);

    // A record without a creation date gets one the first time, kept after.
    Bookmark fresh;
    QDateTime first;
    {
        // This dialog is destroyed without being accepted, so the date the second one shows must
        // have been written into the record on opening. Both dialogs work without a store.
        BookmarkEditDialog once(nullptr, &fresh, window.get(), "once");
        first = once.createDateEdit()->dateTime();
    }
    BookmarkEditDialog twice(nullptr, &fresh, window.get(), "twice");
    EXPECT_EQ(twice.createDateEdit()->dateTime(), first);
    twice.accept();
    EXPECT_EQ(fresh.title, QString());
}

TEST_F(HistoryWindowsTest, StoreOperationsRecordKeysAndSignal)
{
    HistoryManager store(QString(), 0);
    QSignalSpy changed(&store, &HistoryManager::changed);
    Bookmark record(QStringLiteral("/tmp/x.c"), 1, 1, QStringLiteral("x"), 1, 0, 0, QString(), 0);
    store.setEnabled(false);
    // A disabled store turns putItem away but still takes replaceItem, and it stays disabled for
    // the rest of the test.
    store.putItem(record);
    EXPECT_EQ(store.count(), 0);
    store.replaceItem(record);
    EXPECT_EQ(store.count(), 1);
    Bookmark other;
    // Nothing stored matches this record, so the count stays at 1, yet the lookup gives the record
    // a key of its own.
    store.removeItem(other);
    EXPECT_EQ(store.count(), 1);
    EXPECT_TRUE(other.uuidSet);
    store.removeItem(record);
    EXPECT_EQ(store.count(), 0);
    // Two of the four calls changed the store, the replaceItem and the removal that found its
    // record. The other two stay silent.
    EXPECT_EQ(changed.count(), 2);
    for (int i = 0; i < 3; ++i) {
        Bookmark visit(QStringLiteral("/tmp/%1.c").arg(i), 1, 1, QString(), 1, 0, 0, QString(), 0);
        // The times are 1000, 2000 and 3000 seconds. Sorting by field 7 with a limit of 2 puts the
        // newest first, so /tmp/2.c leads and /tmp/0.c drops out.
        visit.setField(7, QDateTime::fromSecsSinceEpoch(1000 * (i + 1)));
        store.replaceItem(visit);
    }
    const QList<Bookmark> latest = historyItemsSortedBy(&store, 7, 2);
    ASSERT_EQ(latest.size(), 2);
    EXPECT_EQ(latest.first().path, QStringLiteral("/tmp/2.c"));
}

} // namespace
