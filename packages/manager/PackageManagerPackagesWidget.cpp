/*
 * Builds a page from a package list, a strip of controls and an HTML pane, and keeps the pane in
 * step with the list's selection. The controls act on the list, which reports back through
 * selectionChanged(); that slot composes the HTML and showDetails() puts it into the pane. The
 * check marks of the display menu mirror the filter of the list, so the menu is updated first,
 * while the list still knows its old filter. One time value shared by the whole process limits how
 * often showing the page leads to the download question.
 */
#include "PackageManagerPackagesWidget.h"

#include "packages/system/PackageSystem.h"

#include "base/BuildIdentity.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/style/WidgetStrip.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"
#include "help/RezovoWebView.h"
#include "images/Icons.h"
#include "qtx/VersionText.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>

namespace {

// Returned by reference so that showEvent() and resetCheckForPackagesTime() change the same value,
// whichever widget they run on. A null time means that no prompt has been noted yet.
QDateTime& lastListPrompt()
{
    static QDateTime time;
    return time;
}

// Leaves the table open: whoever starts with this text appends rows and then the closing table
// tag.
const char tableHead[] = "<table width=\"100%\"><thead><tr><td colspan=\"2\"><h3>Package Information</h3></td></tr>"
                         "</thead>";

QString versionText(const PackageVersion& version)
{
    return formatVersionNumber(version.major, version.minor, version.revision);
}

// The value goes in as markup, so several entries joined with line break tags can fill one cell.
QString row(const char* label, const QString& value)
{
    return QStringLiteral("<tr><td><p><b>") + QLatin1String(label) + QStringLiteral("</b></p></td><td>") + value +
           QStringLiteral("</td></tr>\n");
}

// The installed version wins over the latest one: a package installed at version 3 with version 4
// available is listed with 3, and one that is not installed with 4.
QString versionedTitles(const PackageSet& packages)
{
    QStringList entries;
    for (const PackageSystemPackageInfo* package : packages)
        entries << package->title + QLatin1Char(' ') +
                       versionText(package->installedVersion.isNull() ? package->latestVersion
                                                                      : package->installedVersion);
    return entries.join(QStringLiteral("<br/>"));
}

EnvironmentSettings* pageSettings()
{
    return environmentSettings();
}

} // namespace

// The pane is created before the list is first refreshed, because the list's selection signal is
// already connected by then and its slot writes to the pane.
PackageManagerPackagesWidget::PackageManagerPackagesWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(8);

    m_strip = new WidgetStrip(this, "package-manager-toolbar");
    m_strip->createLayout();
    layout->addWidget(m_strip);
    m_searchBox = new SearchBox(m_strip, "package-manager-filter", 2);
    m_searchBox->setFixedWidth(220);
    m_searchBox->lineEdit()->setPlaceholderText(QStringLiteral("Search Packages"));
    m_strip->addWidget(m_searchBox);
    // The stretch takes the free width between the search box and the two buttons, which pushes
    // the buttons to the far end.
    if (QBoxLayout* stripRow = m_strip->currentRow())
        stripRow->addStretch(100);
    auto* reload = new QToolButton(m_strip);
    reload->setIcon(*reloadIcon());
    reload->setAutoRaise(true);
    reload->setToolTip(QStringLiteral("Refresh Package List"));
    m_strip->addWidget(reload);

    m_menu = new RezovoPopupMenu(this);
    // The numbers 0, 1 and 2 are cast to PackageStatus in optionMenuSelected(), so they must match
    // that enumeration. 10 and 11 are handled there by themselves: no status filter, and the
    // legacy switch.
    m_menu->insertItem(QStringLiteral("Display All"), 10);
    m_menu->insertItem(QStringLiteral("Display Not Installed"), 0);
    m_menu->insertItem(QStringLiteral("Display Installed"), 1);
    m_menu->insertItem(QStringLiteral("Display Updates"), 2);
    m_menu->insertSeparator();
    m_menu->insertItem(QStringLiteral("Include Legacy Packages"), 11);
    m_menu->setCheckable(true);
    m_menu->setItemChecked(10, true);
    connect(m_menu, SIGNAL(activated(int)), this, SLOT(optionMenuSelected(int)));
    auto* options = new QToolButton(m_strip);
    options->setIcon(*optionsIcon());
    options->setToolTip(QStringLiteral("Display Options"));
    options->setAutoRaise(true);
    options->setPopupMode(QToolButton::InstantPopup);
    options->setMenu(m_menu);
    m_strip->addWidget(options);

    m_list = new PackageManagerListView(this);
    connect(m_list, SIGNAL(selectionChanged()), this, SLOT(selectionChanged()));
    connect(reload, SIGNAL(clicked()), m_list, SLOT(refreshPackageList()));
    // setFilterText() relies on this connection: it changes the text of the line edit and nothing
    // else.
    connect(m_searchBox->lineEdit(), &QLineEdit::textChanged, m_list, &PackageManagerListView::filterStringChanged);
    layout->addWidget(m_list, 100);

    m_details = new RezovoWebWidget(this);
    m_details->setExtraStyle(QStringLiteral("h3, h4 { margin: 0px 2px 0px 2px; } table { margin: 0px 0px 1em 0px; }"));
    // The stretch factors divide the spare height 100 to 40, so the list gets about 71 percent of
    // it and the pane about 29.
    layout->addWidget(m_details, 40);

    m_list->refresh(true);
    PackageSystem* system = packageSystem();
    // A missing package system is treated like an empty list. The text then depends on the
    // automatic check: switched on, the download is reported as failed; switched off, or without
    // settings, the user is told how to fetch the list.
    if (!system || system->packageList().count() == 0) {
        const QString head = QStringLiteral("<table width=\"100%\"><thead><tr><td><h3>Warning</h3></td></tr></thead>"
                                            "<tr><td>");
        EnvironmentSettings* store = pageSettings();
        QString body;
        if (store && store->environmentInternetCheckPackages->boolValue())
            body = head + QStringLiteral("<p>") + QString::fromUtf8(ideName()) +
                   QStringLiteral(" has been unable to download a list of available packages.</p><p>If you use a "
                                  "proxy server for HTTP communication, please make sure that the <b>Environment > "
                                  "Internet Options > HTTP Proxy Host</b> and <b>Environment > Internet Options > "
                                  "HTTP Proxy Port</b> environment settings are correctly configured.<p>If this "
                                  "computer has no Internet access then you can still install the packages by "
                                  "downloading them from <b>") +
                   packageServerUrl().toHtmlEscaped() +
                   QStringLiteral("</b> on a machine that does have Internet access, copying them over to this "
                                  "machine and manually installing them using <b>Tools > Packages > Manually "
                                  "Install Packages...</b>.</p></td></tr>");
        else
            body = head + QStringLiteral(
                              "<p>No packages are visible because the <b>Internet Options > Automatically Check For "
                              "Packages</b> environment option is set to <b>No</b></p><p>Click the refresh button to "
                              "download the latest list of packages or set the <b>Internet Option > Automatically "
                              "Check For Packages</b> environment option to <b>Yes</b> in order to automatically "
                              "update the package list.</p></td></tr>");
        // Both texts leave their table open, so it is closed here for either of them.
        showDetails(body + QStringLiteral("</table>"));
    }
    if (Q3ListViewItem* first = m_list->firstChild())
        m_list->ensureItemVisible(first);
}

PackageManagerPackagesWidget::~PackageManagerPackagesWidget() = default;

void PackageManagerPackagesWidget::resetCheckForPackagesTime()
{
    // With a null time the next showEvent() starts again from the date of the list file, or asks
    // at once if there is no such file.
    lastListPrompt() = QDateTime();
}

void PackageManagerPackagesWidget::showDetails(const QString& html)
{
    // The text and the count are kept for detailsHtml() and detailsRenderCount(), so new content
    // for the pane has to come through here.
    m_detailsHtml = html;
    ++m_renderCount;
    m_details->setEnabled(true);
    m_details->setBodyHtml(html);
}

void PackageManagerPackagesWidget::refresh()
{
    m_list->refresh(true);
}

void PackageManagerPackagesWidget::setFilterText(const QString& text)
{
    m_searchBox->lineEdit()->setText(text);
}

void PackageManagerPackagesWidget::setOptionMenu(int id)
{
    // Reads the list's current filter to find the mark to remove, so it must run before the filter
    // changes. Going from 1 to 2 clears 1 and sets 2; with the filter already at 2, mark 1 would
    // stay. Choosing the same entry again clears and sets it, which leaves it checked.
    m_menu->setItemChecked(m_list->statusFilterEnabled() ? int(m_list->statusFilter()) : 10, false);
    m_menu->setItemChecked(id, true);
}

void PackageManagerPackagesWidget::setStatusFilter(PackageSystemPackageInfo::PackageStatus status)
{
    // The status value doubles as the menu id, and the menu comes before the list for the reason
    // given in setOptionMenu().
    setOptionMenu(int(status));
    m_list->setStatusFilter(status);
}

void PackageManagerPackagesWidget::clearStatusFilter()
{
    setOptionMenu(10);
    m_list->clearStatusFilter();
}

void PackageManagerPackagesWidget::optionMenuSelected(int id)
{
    // The legacy entry is a switch of its own and returns early, so it leaves the status marks
    // alone.
    if (id == 11) {
        // The mark is set first because both lines negate the list's present value. If legacy
        // packages are hidden, this line checks the entry and the next one shows them; in the
        // opposite order the mark would contradict the list.
        m_menu->setItemChecked(11, !m_list->showLegacyPackages());
        m_list->setShowLegacyPackages(!m_list->showLegacyPackages());
        return;
    }
    setOptionMenu(id);
    if (id == 10)
        m_list->clearStatusFilter();
    else
        m_list->setStatusFilter(PackageSystemPackageInfo::PackageStatus(id));
}

// One selected row gives the description of its package. No row gives totals for the whole list,
// and two or more rows add totals for the selection.
void PackageManagerPackagesWidget::selectionChanged()
{
    const QList<PackageManagerListViewItem*> selected = m_list->selectedItems();
    if (selected.size() == 1) {
        PackageManagerListViewItem* item = selected.first();
        // A repeated signal for the row already shown must not fill the pane again.
        if (item == m_shownRow)
            return;
        const PackageSystemPackageInfo* package = item->package;
        QString html = QLatin1String(tableHead) + row("Description", package->description);
        // Rows without content are left out: a package that is not installed has no installed
        // version row, and the same goes for the latest version, the dependencies and the
        // replacement lists.
        if (!package->installedVersion.isNull())
            html += row("Installed Version", versionText(package->installedVersion));
        if (!package->latestVersion.isNull())
            html += row("Latest Version", versionText(package->latestVersion));
        html += row("Author", package->author);
        PackageSet required;
        package->collectDependencies(required);
        if (!required.empty()) {
            QStringList titles;
            for (const PackageSystemPackageInfo* needed : required)
                titles << needed->title;
            html += row("Required Additional Packages", titles.join(QStringLiteral("<br/>")));
        }
        if (!package->replacedBy.empty())
            html += row("Replaced By", versionedTitles(package->replacedBy));
        if (!package->replaces.empty())
            html += row("Replaces", versionedTitles(package->replaces));
        html += QStringLiteral("</table>");
        // The first entry with this title is placed straight after the table, and the search ends
        // there.
        for (const DocumentationEntry& entry : package->documentationEntries)
            if (entry.title == QLatin1String("Supported Targets")) {
                html += entry.html;
                break;
            }
        html += package->releaseNotes;
        m_shownRow = item;
        showDetails(html);
        return;
    }
    // Forgetting the row lets a later selection of the same package replace the totals with its
    // description.
    m_shownRow = nullptr;
    int total = 0, installed = 0, updates = 0;
    // Counts the packages of the system, not the rows of the list, so a filter does not change
    // these totals. Without a system they are all zero.
    if (PackageSystem* system = packageSystem())
        for (const PackageSystemPackageInfo* package : system->packageList().byName()) {
            ++total;
            installed += package->installedVersion.isNull() ? 0 : 1;
            updates += package->isUpdateAvailable() ? 1 : 0;
        }
    QString html = QLatin1String(tableHead) + row("Total Packages", QString::number(total)) +
                   row("Total Packages Installed", QString::number(installed)) +
                   row("Total Packages With Updates Available", QString::number(updates));
    // A single selection has already returned above. With three rows selected, two of them
    // installed and one with an update, the added rows read 3, 2 and 1.
    if (selected.size() >= 2) {
        int selectedInstalled = 0, selectedUpdates = 0;
        for (const PackageManagerListViewItem* item : selected) {
            selectedInstalled += item->package->installedVersion.isNull() ? 0 : 1;
            selectedUpdates += item->package->isUpdateAvailable() ? 1 : 0;
        }
        html += row("Total Selected Packages", QString::number(selected.size())) +
                row("Total Selected Packages Installed", QString::number(selectedInstalled)) +
                row("Total Selected Packages With Updates Available", QString::number(selectedUpdates));
    }
    showDetails(html + QStringLiteral("</table>"));
}

void PackageManagerPackagesWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The search box takes the focus on the first show only, so coming back to the page leaves the
    // focus where it was.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_searchBox->lineEdit()->setFocus();
    }
    EnvironmentSettings* store = pageSettings();
    // The question is for users who switched the automatic check off and have not switched the
    // question off. Without settings nothing is asked.
    if (!store || store->environmentInternetCheckPackages->boolValue() ||
        !store->environmentPackageShowCheckForPackagesDialog->boolValue())
        return;
    PackageSystem* system = packageSystem();
    const QFileInfo list(system ? system->availableListPath() : QString());
    QDateTime& prompted = lastListPrompt();
    // Until a prompt is noted, the age of the list file counts instead: a file from three days ago
    // leads to the question, one written today does not.
    if (list.exists() && prompted.isNull())
        prompted = list.lastModified();
    // daysTo() counts midnights, not spans of 24 hours: from 23:55 to 00:05 the next day is
    // already one day. A time that is still null passes this test and the question is asked.
    if (!prompted.isNull() && prompted.daysTo(QDateTime::currentDateTime()) < 1)
        return;
    // The delay lets the show event finish before a message box opens.
    QTimer::singleShot(100, this, &PackageManagerPackagesWidget::displayCheckForPackagesDialog);
    // Noted when the question is scheduled, not when it is answered, so showing the page again in
    // between does not schedule a second one.
    prompted = QDateTime::currentDateTime();
}

void PackageManagerPackagesWidget::displayCheckForPackagesDialog()
{
    EnvironmentSettings* store = pageSettings();
    // The setting handed to the box is the one showEvent() consults before asking. Only the answer
    // 3 starts a refresh, and the queued call lets this slot return first.
    if (showRezovoMessageBox(2, this, QString(), QStringLiteral("Check For Packages"),
                             QStringLiteral("Do you want to download the latest list of packages now?"), 259, 4612, 0,
                             store ? store->environmentPackageShowCheckForPackagesDialog : nullptr) == 3)
        QMetaObject::invokeMethod(m_list, "refreshPackageList", Qt::QueuedConnection);
}
