#include "ErrorsWindow.h"

#include "app/services/HistoryManager.h"
#include "help/history/HistoryListView.h"

#include <QIcon>
#include <QPixmap>

// The store lives as long as the process: windows and records may still
// refer to it after the window goes.
ErrorsWindow::ErrorsWindow(const QString& caption, const QPixmap& icon, QWidget* parent, const char* name,
                           Qt::WindowFlags flags)
    : HistoryWindow(new HistoryManager(QString(), 1), caption, QIcon(icon), parent, name, flags)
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
