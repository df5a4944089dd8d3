#pragma once

// The start page in its two forms: Dashboard, a tool window of three panes
// ("Software Updates", "Projects", "Links") filled from the history stores,
// and WebDashboard, a web tool window showing the installed dashboard page
// whose links go to the main window's dispatch. DashboardPane is their
// framed pane; InstallButton a button that names a package.

#include "PackageUpdateButton.h"

#include "gui/commands/RezovoToolButton.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/widgets/DisclosureWidget.h"
#include "help/WebDialogs.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

class QBoxLayout;
class QScrollArea;

// The tool windows "Manage projects" and the feeds command bring to the
// front; null until the environment sets them.
extern QPointer<QWidget> g_manageProjectsWindow;
extern QPointer<QWidget> g_newsFeedsWindow;

class DashboardPane : public DisclosurePanel {
    Q_OBJECT
public:
    DashboardPane(const QPixmap& image, const QString& title, QWidget* parent);
    ~DashboardPane() override;

    // The inner frame that holds what the populate operations add.
    QWidget* body() const { return m_body; }
    QVBoxLayout* bodyLayout() const { return m_bodyLayout; }
    // Deletes everything added and starts a new layout (margin 5, spacing 0).
    void clear();
    // Adds to the body and takes ownership; a widget inside an added layout
    // is registered with own.
    void addWidget(QWidget* widget, int stretch = 0);
    void addLayout(QBoxLayout* layout, int stretch = 0);
    void own(QWidget* widget);

private:
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QList<QPointer<QWidget>> m_owned;
};

// A badge button that names the package it asks to update.
class InstallButton : public RezovoToolButton {
    Q_OBJECT
public:
    InstallButton(const QString& packageName, const QString& text, QWidget* parent);
    QString packageName() const { return m_packageName; }

private:
    QString m_packageName;
};

class Dashboard : public RezovoDockWindow {
    Q_OBJECT
public:
    Dashboard(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
              const char* name = nullptr, unsigned flags = 0);
    ~Dashboard() override;

    QString defaultDockSite(const QString& perspective) override;
    // Stores the offered version and its download page and fills the
    // Software Updates pane again.
    void setUpdate(const QString& version, const QString& link);

    DashboardPane* softwareUpdatesPane() const { return m_updatesPane; }
    DashboardPane* projectsPane() const { return m_projectsPane; }
    DashboardPane* linksPane() const { return m_linksPane; }
    PackageUpdateButton* updateButton() const { return m_updateButton; }

signals:
    void linkClicked(const QString& link);

public slots:
    void populatePackages();
    void populateSoftwareUpdates();
    void populateTasks();
    void newsFeedsUpdated();

private slots:
    void linkClicked();
    void projectClicked();
    void updateClicked();
    void halvenstokUpdateClicked();
    void populateProjects();
    void populateFavorites();
    void favoritesChanged();
    void manageFeeds();
    void manageProjects();

private:
    QString m_updateLink;
    QString m_updateVersion;
    DashboardPane* m_linksPane = nullptr;
    DashboardPane* m_projectsPane = nullptr;
    DashboardPane* m_updatesPane = nullptr;
    QPointer<PackageUpdateButton> m_updateButton;
    QScrollArea* m_scrollArea = nullptr;
};

class WebDashboard : public RezovoWebViewDockWindow {
    Q_OBJECT
public:
    WebDashboard(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent = nullptr,
                 const char* name = nullptr, unsigned flags = 0);
    ~WebDashboard() override;

    // "file:///" + $(RezovoDir) + "/html/ov_dashboard.htm".
    void loadDashboardPage();
    // The text a followed link reaches the main window as: "file:///"
    // dropped; empty when the link is not one the dashboard follows (a link
    // of a page that is not internal, or of another scheme than the
    // environment's own).
    static QString dispatchedLink(const QUrl& url, bool fromInternalPage);
    // An "action://" link with the action's own name.
    static QString actionLink(const QString& link);

public slots:
    void populatePackages();
    void populateSoftwareUpdates();
    void populateTasks();

protected slots:
    void urlLinkClicked(const QUrl& url);
};
