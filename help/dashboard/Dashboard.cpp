/*
 * Builds two dock windows that serve as a start page, one made of widgets and one showing an HTML
 * page. In the first, a pane is emptied and rebuilt as a whole from the current history, settings
 * and update data, rather than changed row by row. Clicks there leave as the linkClicked(QString)
 * signal or go to slots of the main window. In the second, clicks on the page's links are filtered
 * by dispatchedLink(), corrected by actionLink() and handed to the main window's followPageLink().
 * The histories and the main window are globals that are tested for null in many places, with less
 * shown or done without them.
 */
#include "Dashboard.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/properties/BooleanPropertyAcceptors.h"
#include "gui/widgets/LinkButton.h"
#include "help/RezovoWebView.h"
#include "images/Pixmaps.h"
#include "project/environment/PunctuationProvider.h"
#include "qtx/Directories.h"
#include "qtx/TextHelpers.h"
#include "qtx/q3/Q3Action.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebPage>

// Guarded pointers: they turn null by themselves when the window is destroyed, which
// manageProjects() and manageFeeds() rely on.
QPointer<QWidget> g_manageProjectsWindow;
QPointer<QWidget> g_newsFeedsWindow;

namespace {

const QColor kPanelTitleColour(90, 103, 121);
const QColor kPanelAccentColour(226, 226, 226);

// Newest visit first; the days-old rule reveals recent groups only.
const int kRevealedDays = 13;

// Copies the pixmap, or gives an empty one for a null pointer, so a missing icon leaves a pane
// without a picture instead of crashing. The pointer is not deleted here.
QPixmap pixmapOf(QPixmap* pixmap)
{
    return pixmap ? *pixmap : QPixmap();
}

DisclosurePanel* makePanel(const QString& title, QWidget* parent)
{
    auto* panel = new DisclosurePanel(0, title, parent);
    panel->setTextColor(kPanelTitleColour);
    panel->setAccentColor(kPanelAccentColour);
    panel->contentLayout()->setContentsMargins(10, 0, 0, 0);
    panel->contentLayout()->setSpacing(0);
    return panel;
}

// Needs both a telling title and a project suffix: a title "Qt Examples" with a path ending in
// ".WQP" passes, while the same title with ".txt" does not. The suffix is what follows the last
// dot of the file name.
bool isExampleProject(const Bookmark& record)
{
    const QString title = record.title.toLower();
    const QString suffix = QFileInfo(record.path).suffix();
    return (title.contains(QLatin1String("examples")) || title.contains(QLatin1String("samples"))) &&
           (suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0 ||
            suffix.compare(QLatin1String("wqp"), Qt::CaseInsensitive) == 0);
}

} // namespace

// Sets up the fixed shell of a pane: border, header with icon, and a body frame inside the content
// area. Rows go into the body's own layout, so clear() can throw that away without touching the
// shell.
DashboardPane::DashboardPane(const QPixmap& image, const QString& title, QWidget* parent)
    : DisclosurePanel(0, title, parent, nullptr, 1.4)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setMidLineWidth(0);
    layout()->setContentsMargins(1, 1, 1, 1);
    // Each of the three fills its own background, since autoFillBackground is not handed down to
    // child widgets.
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(header()), content()}) {
        widget->setBackgroundRole(QPalette::Base);
        widget->setAutoFillBackground(true);
    }
    // A plain box frame is drawn in the WindowText colour, so the grey of the border is set
    // through the palette.
    QPalette border = palette();
    border.setColor(QPalette::WindowText, QColor(0xC0C0C0));
    border.setColor(QPalette::Dark, QColor(0xC0C0C0));
    setPalette(border);
    // The icon can be put before the title only in a box layout; with another kind of header
    // layout the pane has no icon.
    if (auto* row = qobject_cast<QBoxLayout*>(header()->layout())) {
        auto* icon = new QLabel(header());
        icon->setPixmap(image);
        row->insertWidget(0, icon);
    }
    header()->setHeaderIndent(10);
    contentLayout()->setContentsMargins(7, 7, 7, 7);
    m_body = new QFrame(content());
    m_body->setBackgroundRole(QPalette::Base);
    contentLayout()->addWidget(m_body, 100);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(5, 5, 5, 5);
    m_bodyLayout->setSpacing(0);
}

DashboardPane::~DashboardPane() = default;

// Empties the body for a new fill. Deleting a layout does not delete the widgets in it, so those
// recorded by own() are deleted first; one already gone reads as null and is skipped. Pointers to
// old rows or to the old bodyLayout() are invalid afterwards.
void DashboardPane::clear()
{
    for (const QPointer<QWidget>& widget : m_owned)
        delete widget.data();
    m_owned.clear();
    // The layout deletes the rows and spacers it holds.
    delete m_bodyLayout;
    // A widget holds one layout at a time, so the old one had to go first. The new one starts with
    // a spacing of 0; a caller wanting another must set it after each clear().
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(5, 5, 5, 5);
    m_bodyLayout->setSpacing(0);
}

void DashboardPane::addWidget(QWidget* widget, int stretch)
{
    own(widget);
    m_bodyLayout->addWidget(widget, stretch);
}

// Does not record the widgets inside the row. The caller must pass each of them to own(), or they
// stay in the body after clear().
void DashboardPane::addLayout(QBoxLayout* layout, int stretch)
{
    m_bodyLayout->addLayout(layout, stretch);
}

// Only marks the widget for deletion by clear(); it neither sets its parent nor places it.
// Children of an owned widget need no entry, as they are deleted with it.
void DashboardPane::own(QWidget* widget)
{
    m_owned.append(widget);
}

// Carries the package name so that updateClicked() can read it back from the button that was
// clicked.
InstallButton::InstallButton(const QString& packageName, const QString& text, QWidget* parent)
    : RezovoToolButton(RezovoLinearGradient(33), RezovoLinearGradient(14), text, parent), m_packageName(packageName)
{
}

// Lays out two columns in a scroll area, updates on the left, projects and links on the right,
// connects the sources of change and then fills the panes for the first time.
Dashboard::Dashboard(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                     const char* name, unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the frame grow with the window; otherwise it would keep the size of its contents.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setBackgroundRole(QPalette::Base);
    boxLayout()->addWidget(m_scrollArea);
    auto* frame = new QFrame;
    frame->setBackgroundRole(QPalette::Base);
    frame->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(frame);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(20, 20, 20, 20);
    columns->setSpacing(20);
    outer->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(20);
    right->setSpacing(20);
    columns->addLayout(left);
    columns->addLayout(right);

    m_updatesPane = new DashboardPane(pixmapOf(starIcon()), QStringLiteral("Software Updates"), frame);
    m_updatesPane->bodyLayout()->setSpacing(5);
    m_updatesPane->reveal();
    m_projectsPane = new DashboardPane(pixmapOf(projectsIcon()), QStringLiteral("Projects"), frame);
    m_projectsPane->bodyLayout()->setSpacing(5);
    m_projectsPane->reveal();
    m_linksPane = new DashboardPane(pixmapOf(goIcon()), QStringLiteral("Links"), frame);
    m_linksPane->reveal();
    left->addWidget(m_updatesPane);
    // The stretch takes the spare height, so the panes stay at the top of their column.
    left->addStretch(100);
    right->addWidget(m_projectsPane);
    right->addWidget(m_linksPane);
    right->addStretch(100);
    // The frame was created without a parent; the scroll area takes ownership of it here, once its
    // layout is complete.
    m_scrollArea->setWidget(frame);

    if (QObject* packages = services().packages()->signalSource()) {
        // The source is known only as a QObject, so its signal is looked up by name at run time.
        // Without the test, a source lacking it would make both connects fail with a warning.
        if (packages->metaObject()->indexOfSignal("packageListChanged()") >= 0) {
            connect(packages, SIGNAL(packageListChanged()), this, SLOT(populatePackages()));
            connect(packages, SIGNAL(packageListChanged()), this, SLOT(populateTasks()));
        }
    }
    // Without a history the pane is still filled once below, just with no entries from it.
    if (g_projectHistory) {
        connect(g_projectHistory, &HistoryManager::changed, this, &Dashboard::populateProjects);
        connect(g_projectHistory, &HistoryManager::changed, this, &Dashboard::populateTasks);
    }
    if (g_browserFavorites)
        connect(g_browserFavorites, &HistoryManager::changed, this, &Dashboard::favoritesChanged);

    // The signals report later changes only, so the present state has to be fetched here.
    populateSoftwareUpdates();
    populateProjects();
    populateFavorites();
}

Dashboard::~Dashboard() = default;

// "^" marks a window shown in front. The name is compared with its case, so only exactly
// "Properties" gets the unmarked site.
QString Dashboard::defaultDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Properties") ? QStringLiteral("DockEditLeft")
                                                      : QStringLiteral("^DockEditLeft");
}

// An empty link means that no update is known; the version is then kept but not shown.
void Dashboard::setUpdate(const QString& version, const QString& link)
{
    m_updateVersion = version;
    m_updateLink = link;
    populateSoftwareUpdates();
}

// Chooses among three states: a known link gives a download button, even when checking is switched
// off; otherwise a label tells whether checks found nothing or are disabled. A missing setting
// counts as disabled.
void Dashboard::populateSoftwareUpdates()
{
    DashboardPane* pane = m_updatesPane;
    pane->clear();
    const QString product = QString::fromUtf8(productTitle());
    if (!m_updateLink.isEmpty()) {
        auto* button = new PackageUpdateButton(pixmapOf(packageIcon()), pane->body(),
                                               QStringLiteral("New ") + product + QStringLiteral(" version ") +
                                                   m_updateVersion + QStringLiteral(" available"),
                                               m_updateLink);
        button->setToolTip(QStringLiteral("Click to download ") + product + QStringLiteral(" version ") +
                           m_updateVersion);
        connect(button, SIGNAL(clicked()), this, SLOT(halvenstokUpdateClicked()));
        pane->addWidget(button);
        m_updateButton = button;
        pane->setStripGradient(RezovoLinearGradient(43));
    } else {
        const bool checking = windowBoolSetting(QStringLiteral("Environment/Internet/Check Updates"), false);
        pane->addWidget(new QLabel(
            checking ? QStringLiteral("No updates available") : QStringLiteral("Update check disabled"), pane->body()));
        pane->setStripGradient(RezovoLinearGradient(checking ? 42 : 45));
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // The slider is offered only if the setting exists; the row itself is added either way.
    if (EnvironmentPropertyValue* setting = windowSetting(QStringLiteral("Environment/Internet/Check Updates"))) {
        auto* slider = new EnvironmentPropertyCheckSlider(setting, pane->body());
        // The slider sits in a nested row, which addLayout() does not search for widgets, so it is
        // recorded by hand.
        pane->own(slider);
        row->addWidget(slider);
    }
    pane->addLayout(row);
}

// Rebuilds the pane from top to bottom: action links, pinned projects, projects grouped by day,
// examples, then the rows to manage and clear the list. The buttons inside a panel are children of
// its content and vanish with it, so only widgets placed straight in the body need own().
void Dashboard::populateProjects()
{
    DashboardPane* pane = m_projectsPane;
    pane->clear();
    // Must follow clear(), which has just made a new layout with a spacing of 0.
    pane->bodyLayout()->setSpacing(2);
    QWidget* body = pane->body();
    const QList<Bookmark> byDate = g_projectHistory ? g_projectHistory->items(7, 0, 0, 9999) : QList<Bookmark>();

    auto* links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(15);
    for (auto* link :
         {new PlainLinkButton(body, QStringLiteral("Open an existing project"), g_rezovoWindow,
                              SLOT(fileOpenSolutionClicked())),
          new PlainLinkButton(body, QStringLiteral("Create a new project"), g_rezovoWindow, SLOT(newProject()))}) {
        pane->own(link);
        links->addWidget(link);
    }
    links->addStretch(100);
    pane->addLayout(links);
    pane->bodyLayout()->addSpacing(5);

    // Added before its contents are known, to hold its place above the day groups; it is hidden
    // below if it turns out to have nothing to show.
    DisclosurePanel* pinned = makePanel(QStringLiteral("Pinned Projects"), body);
    pane->addWidget(pinned);
    int pinnedCount = 0;
    if (g_projectHistory) {
        for (const Bookmark& record : g_projectHistory->items(3, 0, 0, 9999)) {
            if (!record.pinned)
                continue;
            auto* button = new LinkButton(pinned->content(), record.title, record);
            connect(button, SIGNAL(clicked()), this, SLOT(linkClicked()));
            pinned->contentLayout()->addWidget(button);
            ++pinnedCount;
        }
    }
    // A pinned project is listed here and again in its day group, as the loop below does not leave
    // pinned ones out.
    if (pinnedCount > 0 && !byDate.isEmpty()) {
        pane->bodyLayout()->addSpacing(10);
        pinned->reveal();
    } else {
        pinned->hide();
    }

    if (!byDate.isEmpty()) {
        const QDate today = QDate::currentDate();
        DisclosurePanel* group = nullptr;
        QString groupName;
        int groupCount = 0;
        // Starts a new group whenever the day's text differs from the one before, so records of
        // one day must be adjacent or the heading would appear twice. For texts A, A, B, group A
        // gets its count of 2 when B begins, and B gets its count of 1 after the loop.
        for (const Bookmark& record : byDate) {
            const QDate visited = record.lastVisited.date();
            const QString name = relativeDateText(visited);
            if (!group || name != groupName) {
                if (group)
                    group->setCount(groupCount);
                group = makePanel(name, body);
                pane->addWidget(group);
                groupName = name;
                groupCount = 0;
            }
            auto* button = new LinkButton(group->content(), record.title, record);
            connect(button, SIGNAL(clicked()), this, SLOT(projectClicked()));
            group->contentLayout()->addWidget(button);
            ++groupCount;
            // Tested per record, so one recent visit opens the whole group. A visit 13 days ago
            // still does, one 14 days ago does not; a date in the future gives a negative number
            // and does too.
            if (visited.daysTo(today) <= kRevealedDays)
                group->reveal();
        }
        // The last group has no successor to set its count. It cannot be null, because the list is
        // not empty in this branch.
        group->setCount(groupCount);
    } else {
        // With no history a single button takes the place of the groups, so the pane still offers
        // a way to open a project.
        DisclosurePanel* todayPanel = makePanel(QStringLiteral("Today"), body);
        pane->addWidget(todayPanel);
        auto* open = new PackageUpdateButton(pixmapOf(openSolutionIcon()), todayPanel->content(),
                                             QStringLiteral("No history ") + g_punctuationProvider.dash() +
                                                 QStringLiteral(" Click to open project"),
                                             QString());
        if (g_rezovoWindow)
            connect(open, SIGNAL(clicked()), g_rezovoWindow, SLOT(fileOpenSolutionClicked()));
        todayPanel->contentLayout()->addWidget(open);
        todayPanel->reveal();
    }

    if (g_packageFiles) {
        DisclosurePanel* examples = nullptr;
        int exampleCount = 0;
        for (const Bookmark& record : g_packageFiles->items(9, 1, 0, 9999)) {
            if (!isExampleProject(record))
                continue;
            // Created at the first match, so no empty heading appears when there are no examples.
            // Unlike the recent groups, this panel is not revealed here.
            if (!examples) {
                examples = makePanel(QStringLiteral("Example Projects"), body);
                pane->addWidget(examples);
            }
            auto* button = new LinkButton(examples->content(), record.title, record);
            connect(button, SIGNAL(clicked()), this, SLOT(projectClicked()));
            examples->contentLayout()->addWidget(button);
            ++exampleCount;
        }
        if (examples)
            examples->setCount(exampleCount);
    }

    auto* manage = new QHBoxLayout;
    manage->setContentsMargins(0, 0, 0, 0);
    manage->setSpacing(0);
    auto* manageLink = new PlainLinkButton(body, QStringLiteral("Manage projects"), this, SLOT(manageProjects()));
    pane->own(manageLink);
    manage->addWidget(manageLink);
    manage->addStretch(100);
    // The stretch gives this row the spare height of the body and leaves the next row at the
    // bottom.
    pane->addLayout(manage, 100);

    auto* clearRow = new QHBoxLayout;
    clearRow->setContentsMargins(0, 0, 0, 0);
    clearRow->setSpacing(0);
    clearRow->addStretch(100);
    auto* clearButton =
        new RezovoToolButton(RezovoLinearGradient(33), RezovoLinearGradient(14), QStringLiteral("Clear List"), body);
    pane->own(clearButton);
    // The click goes straight to the history. Nothing is rebuilt here; the list follows when the
    // history emits changed().
    if (g_projectHistory)
        connect(clearButton, &QToolButton::clicked, g_projectHistory, &HistoryManager::clear);
    clearRow->addWidget(clearButton);
    pane->addLayout(clearRow);
}

// Lists pinned favorites only. The panel is revealed even when empty, unlike the pinned projects,
// which are hidden then.
void Dashboard::populateFavorites()
{
    DashboardPane* pane = m_linksPane;
    pane->clear();
    pane->bodyLayout()->setSpacing(2);
    DisclosurePanel* pinned = makePanel(QStringLiteral("Pinned Links"), pane->body());
    pane->addWidget(pinned);
    if (g_browserFavorites) {
        for (const Bookmark& record : g_browserFavorites->items(3, 0, 0, 9999)) {
            if (!record.pinned)
                continue;
            auto* button = new LinkButton(pinned->content(), record.title, record);
            connect(button, SIGNAL(clicked()), this, SLOT(linkClicked()));
            pinned->contentLayout()->addWidget(button);
        }
    }
    pinned->reveal();
}

// Refreshes one second after a change. Each change starts its own timer, so several in a row cause
// several rebuilds. With this object as the context, a timer still running when the window is
// destroyed calls nothing.
void Dashboard::favoritesChanged()
{
    QTimer::singleShot(1000, this, &Dashboard::populateFavorites);
}

// The slot without arguments shares its name with the signal it emits. It finds the clicked button
// through sender(), so a direct call, or a sender of another type, does nothing.
void Dashboard::linkClicked()
{
    if (auto* button = qobject_cast<LinkButton*>(sender()))
        emit linkClicked(button->bookmark().path);
}

// Emits the same signal as linkClicked(), so a receiver sees no difference between a pinned
// project and one from a day group.
void Dashboard::projectClicked()
{
    if (auto* button = qobject_cast<LinkButton*>(sender()))
        emit linkClicked(button->bookmark().path);
}

void Dashboard::updateClicked()
{
    if (auto* button = qobject_cast<InstallButton*>(sender()))
        if (g_rezovoWindow)
            g_rezovoWindow->updatePackages(QStringList{button->packageName()});
}

// Passes on the link that populateSoftwareUpdates() gave the button; opening it is left to whoever
// receives the signal.
void Dashboard::halvenstokUpdateClicked()
{
    if (auto* button = qobject_cast<PackageUpdateButton*>(sender()))
        emit linkClicked(button->linkText());
}

void Dashboard::manageFeeds()
{
    if (g_rezovoWindow && g_newsFeedsWindow)
        g_rezovoWindow->focusWindow(g_newsFeedsWindow.data());
}

// Does nothing while no such window exists, since the guarded pointer is null then.
void Dashboard::manageProjects()
{
    if (g_rezovoWindow && g_manageProjectsWindow)
        g_rezovoWindow->focusWindow(g_manageProjectsWindow.data());
}

void Dashboard::populatePackages() {}

void Dashboard::populateTasks() {}

void Dashboard::newsFeedsUpdated() {}

// Read by styleDockSite(), this style text gives "*DockEditLeft" in the "Properties" perspective
// and "^DockEditLeft" in the others. The page is not loaded here; that takes a call of
// loadDashboardPage().
WebDashboard::WebDashboard(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                           const char* name, unsigned flags)
    : RezovoWebViewDockWindow(caption,
                              QStringLiteral("dock-site: edit-left; properties-dock-visibility: visible; "
                                             "dock-visibility: front"),
                              icon, windowName, parent, name, flags)
{
    setFollowPageTitle(false);
    // Makes the page report link clicks instead of following them. Without it the view would load
    // the target itself and urlLinkClicked() would not run.
    view()->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
    connect(view(), &QWebView::linkClicked, this, &WebDashboard::urlLinkClicked);
}

WebDashboard::~WebDashboard() = default;

void WebDashboard::loadDashboardPage()
{
    view()->load(QUrl(QStringLiteral("file:///") + rezovoDir() + QStringLiteral("/html/ov_dashboard.htm")));
}

QString WebDashboard::dispatchedLink(const QUrl& url, bool fromInternalPage)
{
    // A page from elsewhere reaches nothing of the environment.
    if (!fromInternalPage)
        return QString();
    QString text = url.toString();
    if (text.startsWith(QLatin1String("file:///")))
        return text.mid(8);
    static const char* const internalSchemes[] = {"sw", "project", "action", "dynamic", "help", "external-redirect"};
    const QString scheme = url.scheme().toLower();
    for (const char* internal : internalSchemes)
        if (scheme == QLatin1String(internal))
            return text;
    return QString();
}

// The view's URL holds an action name as a lower-case host; the action's
// own name is found again among the environment's actions.
QString WebDashboard::actionLink(const QString& link)
{
    // Links of other kinds, and the empty text of a dropped click, pass through unchanged, as does
    // everything while there are no actions to search.
    if (!link.startsWith(QLatin1String("action://")) || !g_actions || !g_actions->parent())
        return link;
    QString name = link.mid(9);
    name.remove(QLatin1Char('/'));
    for (QObject* child : g_actions->parent()->children())
        if (qobject_cast<Q3Action*>(child) && child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("action://") + child->objectName();
    return link;
}

void WebDashboard::urlLinkClicked(const QUrl& url)
{
    // The filter runs first, so actionLink() sees only what the page now shown is allowed to ask
    // for. The page's own URL goes along with the link.
    const QString link = actionLink(dispatchedLink(url, view()->isInternalPage()));
    if (!link.isEmpty() && g_rezovoWindow)
        g_rezovoWindow->followPageLink(link, view()->url().toString());
}

void WebDashboard::populatePackages() {}

void WebDashboard::populateSoftwareUpdates() {}

void WebDashboard::populateTasks() {}
