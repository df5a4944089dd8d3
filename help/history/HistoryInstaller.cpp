/*
 * Creates the trail, news and favourites windows over their shared stores, hidden at first, and
 * registers them with the main window. It also registers a factory for documents that show a
 * history list as a table. The trail window is kept in a guarded pointer as well, through which
 * waypoints are selected later; a selection made while it is null does nothing.
 */
#include "HistoryInstaller.h"

#include "HistoryListView.h"
#include "HistoryWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DocumentFactories.h"
#include "app/services/HistoryManager.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/core/Edit.h"
#include "qtx/Path.h"

#include <QPointer>

namespace {

QPointer<HistoryWindow> g_trailWindow;

// A history list shown as a document: nothing to save, closing deletes it.
class HistoryListDocument : public HistoryListView, public Edit {
public:
    // The Latin-1 bytes live only for the base constructor call. The object name is then set again
    // from the full string, because path() returns it.
    HistoryListDocument(HistoryManager* store, QWidget* parent, const QString& name)
        : HistoryListView(store, parent, name.toLatin1().constData())
    {
        setObjectName(name);
        // The one column has no field of its own, so its rows show the entry's title.
        setTableView(HistorySortKeys(FieldCategory, FieldTitle, 0), {FieldNone});
    }

    QWidget* editWidget() override { return this; }
    Path path() const override { return Path(objectName()); }
    bool isModified() const override { return false; }
    bool save() override { return true; }
    bool close(bool alsoDelete) override
    {
        // Deletion waits for the event loop, so a caller still inside one of the document's
        // methods can finish.
        if (alsoDelete)
            deleteLater();
        else
            hide();
        return true;
    }
};

class HistoryListFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString& objectName) override
    {
        // Without a store, populate() has nothing to ask and the list stays empty.
        return new HistoryListDocument(nullptr, parent, objectName);
    }
};

HistoryWindow* makeWindow(RezovoWindow* window, HistoryManager* store, const QString& caption, const char* name,
                          const HistorySortKeys& groupKeys, const QList<int>& columns, const QList<int>& cycle)
{
    auto* history = new HistoryWindow(store, caption, QIcon(), window, name);
    history->setColumns(columns);
    history->setHeadingCycle(cycle);
    history->setGroupSortKeys(groupKeys);
    history->groupView();
    history->hide();
    return history;
}

} // namespace

void installHistoryWindows(RezovoWindow* window)
{
    if (!window)
        return;
    // A primary key of 0 means no group headings: the trail is one flat list requested by
    // sequence.
    HistoryWindow* trail = makeWindow(window, g_waypoints, QStringLiteral("History"), "$ide_history",
                                      HistorySortKeys(0, FieldSequence, 0), {FieldNone}, {FieldNone});
    g_trailWindow = trail;
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::History), trail);
    // The news and favourites windows go under the same role with their own
    // names.
    HistoryWindow* news = makeWindow(window, g_rssHistory, QStringLiteral("News"), "$ide_news",
                                     HistorySortKeys(FieldPublished, FieldTitle, 0), {FieldNone, FieldRating, FieldPin},
                                     {FieldPublished, FieldChannel, FieldCategory, FieldNone});
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::History) + QStringLiteral("/News"), news);
    HistoryWindow* favourites =
        makeWindow(window, g_browserFavorites, QStringLiteral("Favorites"), "$ide_favorites",
                   HistorySortKeys(FieldCategory, FieldTitle, 0), {FieldNone, FieldRating, FieldPin},
                   {FieldCategory, FieldSite, FieldRating, FieldNone});
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::History) + QStringLiteral("/Favorites"),
                               favourites);
    // The registration gets just the address, so the factory must outlive this call; installing
    // twice passes the same object.
    static HistoryListFactory factory;
    registerDocumentFactory(QString::fromLatin1(DocumentKinds::HistoryList), &factory);
}

HistoryWindow* navigationHistoryWindow()
{
    return g_trailWindow;
}

void selectHistoryWaypoint(const Bookmark& waypoint)
{
    if (!g_trailWindow)
        return;
    // The copy keeps selectBookmark() away from the caller's constant waypoint.
    Bookmark copy = waypoint;
    g_trailWindow->selectBookmark(copy);
}

QWidget* createHistoryListDocument(QWidget* parent, HistoryManager* store, const QString& name)
{
    auto* document = new HistoryListDocument(store, parent, name);
    return document;
}
