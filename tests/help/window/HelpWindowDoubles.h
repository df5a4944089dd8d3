#pragma once

// Main windows whose link dispatch the help tests stand in for, and an
// object a page script can see.

#include "app/mainwindow/PlainRezovoWindow.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "help/HelpView.h"

#include <QStringList>

namespace helpwindowtest {

// Records the links it is asked to follow.
class RecordingWindow : public PlainRezovoWindow {
    Q_OBJECT
public slots:
    void linkClicked(const QString& url) { links.append(url); }

public:
    QStringList links;
};

// Documentation files open in the help browser, titled and addressed as
// the help contents know them, and the back command steps back in it.
class DispatchingWindow : public PlainRezovoWindow {
    Q_OBJECT
public slots:
    void linkClicked(const QString& url)
    {
        links.append(url);
        HelpService* help = services().help();
        QString address = url;
        QString title;
        help->findContentsItem(url, &address, &title);
        if (help->showUrl(address, title))
            g_actions->browserBack->setEnabled(true);
    }
    void browseBack()
    {
        if (g_helpBrowser)
            g_helpBrowser->helpView()->htmlView()->back();
    }

public:
    QStringList links;
};

class ProbeObject : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE QString name() const { return QStringLiteral("probe"); }
};

} // namespace helpwindowtest
