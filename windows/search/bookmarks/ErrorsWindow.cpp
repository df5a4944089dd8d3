#include "ErrorsWindow.h"

#include "app/services/HistoryManager.h"
#include "help/history/HistoryListView.h"

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

namespace {

// The store lives as long as the application object: windows and records may
// still refer to it after the window goes.
HistoryManager* applicationLongStore()
{
    auto* store = new HistoryManager(QString(), 1);
    store->setParent(QCoreApplication::instance());
    return store;
}

} // namespace

ErrorsWindow::ErrorsWindow(const QString& caption, const QPixmap& icon, QWidget* parent, const char* name,
                           Qt::WindowFlags flags)
    : HistoryWindow(applicationLongStore(), caption, QIcon(icon), parent, name, flags)
{
    setFlatSort(0, 24, 0);
    const int groupSort[3] = {0, 24, 0};
    setViews({1, 5, 15}, {0, 19, 5, 15}, groupSort);
    clearAll();
    groupView();
}

QString ErrorsWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockBottom");
}
