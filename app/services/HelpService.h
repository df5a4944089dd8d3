#pragma once

// HelpService: help, the dashboard, web views and the history windows as
// the main window reaches them. Until they register, nothing is shown and
// the help home page is the installation's.

#include <QString>
#include <QStringList>

class Bookmark;
class HistoryManager;
class QObject;
class QWidget;

class HelpService {
public:
    virtual ~HelpService();

    // The help browser shows a text or loads an address; false without one.
    virtual bool showHtml(const QString& html, const QString& title, const QString& baseUrl)
    {
        (void)html;
        (void)title;
        (void)baseUrl;
        return false;
    }
    virtual bool showUrl(const QString& url, const QString& title)
    {
        (void)url;
        (void)title;
        return false;
    }
    virtual void focusHelpBrowser() {}
    // The contents entry of a help address: its own address and title.
    virtual bool findContentsItem(const QString& address, QString* url, QString* title) const
    {
        (void)address;
        (void)url;
        (void)title;
        return false;
    }
    virtual void syncContents(const QString& address) { (void)address; }
    virtual void reloadHelp() {}
    virtual void populatePackages() {}
    // Context help: opens the best page for a word.
    virtual void showHelpOnKeyword(const QString& keyword) { (void)keyword; }

    // The dashboard.
    virtual void showDashboard() {}
    virtual void populateDashboardTasks() {}

    // The waypoint trail of the history window takes the caret location.
    virtual void trackLocation(const Bookmark& location) { (void)location; }

    // The history window marks the waypoint as the current one.
    virtual void selectWaypoint(const Bookmark& waypoint) { (void)waypoint; }
    // A list view named by the name over the store (environment search
    // results); null without one.
    virtual QWidget* createHistoryListView(QWidget* parent, HistoryManager* store, const QString& name)
    {
        (void)parent;
        (void)store;
        (void)name;
        return nullptr;
    }
    // The status bar's update indicators; each is refreshed on request.
    virtual void refreshReleaseUpdate() {}
    virtual void refreshPackageUpdate() {}

    // Gives a web page the environment's script object under "rezovo".
    virtual void addScriptObject(QObject* page, QObject* object)
    {
        (void)page;
        (void)object;
    }

    // One line per crash dump: date and time, size, path.
    virtual QStringList crashDumpList() const { return {}; }

    // The newest release the update check found: its download address and
    // version text; empty before a check found one.
    virtual QString releaseUpdateUrl() const { return QString(); }
    virtual QString releaseUpdateVersion() const { return QString(); }
    // Publishes an object to the page of the web view under the name.
    virtual void addPageObject(QObject* view, const QString& name, QObject* object)
    {
        (void)view;
        (void)name;
        (void)object;
    }
};
