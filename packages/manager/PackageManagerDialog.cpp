/*
 * Runs the package wizard from selection to report. RezovoWizard announces each shown page by its
 * title, and pageSelected() uses that title to choose the work: showSummary() turns each row's
 * action into operation bits and counters, and install() runs the phases that consume them. The
 * phases share the list rows: a row's errorText, once set, makes later phases skip it and ends up
 * in the final report. Long work stays on this thread and pumps events between steps, so download
 * slots, progress signals and reject() run nested inside install(), and m_cancelled is how they
 * tell it to stop.
 */
#include "PackageManagerDialog.h"

#include "PackageManagerPackagesWidget.h"

#include "packages/core/PackageArchive.h"
#include "packages/downloads/DownloadsWindow.h"
#include "packages/system/PackageSystem.h"

#include "base/HException.h"
#include "base/Trace.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GuiUtilities.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoProgressBar.h"
#include "help/RezovoWebView.h"
#include "qtx/NumberText.h"
#include "qtx/VersionText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Used when at least one operation is planned, which is also when Next is enabled on the summary
// page.
const char footerProceed[] = "<p>Click the <b>Next</b> button to proceed, the <b>Back</b> button to change selection "
                             "or the <b>Cancel</b> button to terminate the installation.</p>";
const char footerBack[] = "<p>Click the <b>Back</b> button to change selection or the <b>Cancel</b> button to "
                          "terminate the installation.</p>";

// Maps an action to the bit set the phases test. Update and Reinstall need all three steps, 1 | 2
// | 4 = 7, because the old package is removed before the new archive is installed; Install gives 1
// | 4 = 5, and NoAction gives 0, so every phase passes over such a row.
int operationsOf(PackageAction action)
{
    switch (action) {
    case Install:
        return PackageManagerDialog::DownloadOperation | PackageManagerDialog::InstallOperation;
    case DownloadOnly:
        return PackageManagerDialog::DownloadOperation;
    case Remove:
        return PackageManagerDialog::RemoveOperation;
    case Reinstall:
    case Update:
        return PackageManagerDialog::DownloadOperation | PackageManagerDialog::RemoveOperation |
               PackageManagerDialog::InstallOperation;
    case NoAction:
        break;
    }
    return 0;
}

// The file's MD5 digest as lower-case hex; empty when it cannot be read.
QString fileMD5(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Feeds the hash from the open device instead of loading the file into memory first; a read
    // that stops before the end gives false and so an empty digest.
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

// Without a settings object this answers false, so no sum is compared.
bool verifyDownloads()
{
    EnvironmentSettings* settings = environmentSettings();
    return settings && settings->environmentPackageVerifyDownloads->boolValue();
}

QString packagesDirectory()
{
    PackageSystem* system = packageSystem();
    return system ? system->packagesDirectory() : QString();
}

} // namespace

// Serves both the Summary and the Finished page. The web pane starts hidden and appears once
// setContentHtml() receives text; the stretch at the end keeps the three parts at the top of the
// page.
PackageManagerSummaryWidget::PackageManagerSummaryWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    layout->addSpacing(30);
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("package-manager-summary-header"));
    m_header->setWordWrap(true);
    layout->addWidget(m_header);
    m_content = new RezovoWebWidget(this);
    m_content->hide();
    layout->addWidget(m_content);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("package-manager-summary-footer"));
    m_footer->setWordWrap(true);
    layout->addWidget(m_footer);
    layout->addStretch(100);
}

void PackageManagerSummaryWidget::setHeaderText(const QString& text)
{
    m_header->setText(text);
}

void PackageManagerSummaryWidget::setFooterText(const QString& text)
{
    m_footer->setText(text);
}

void PackageManagerSummaryWidget::setContentHtml(const QString& text)
{
    // Stored before the empty check so that contentHtml() also reports an emptied pane correctly.
    m_contentHtml = text;
    if (text.isEmpty()) {
        m_content->hide();
        return;
    }
    m_content->setBodyHtml(text);
    m_content->show();
}

QString PackageManagerSummaryWidget::headerText() const
{
    return m_header->text();
}

QString PackageManagerSummaryWidget::footerText() const
{
    return m_footer->text();
}

// Equal stretches above and below keep the status, bar and rate lines vertically centred.
PackageManagerProgressWidget::PackageManagerProgressWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(64, 64, 64, 64);
    layout->setSpacing(8);
    layout->addStretch(100);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("package-manager-status"));
    layout->addWidget(m_status);
    m_bar = new RezovoProgressBar(this);
    m_bar->setFrameStyle(0);
    layout->addWidget(m_bar);
    m_rate = new QLabel(this);
    m_rate->setObjectName(QStringLiteral("package-manager-rate"));
    layout->addWidget(m_rate);
    layout->addStretch(100);
}

void PackageManagerProgressWidget::setStatusText(const QString& text)
{
    m_status->setText(text);
    // Repaints at once, because the caller usually starts lengthy work next and a queued paint
    // event would wait until that work is over.
    m_status->repaint();
}

void PackageManagerProgressWidget::setRateText(const QString& text)
{
    m_rate->setText(text);
}

QString PackageManagerProgressWidget::statusText() const
{
    return m_status->text();
}

QString PackageManagerProgressWidget::rateText() const
{
    return m_rate->text();
}

// Builds the four pages, sets their fixed button states and connects the signals that drive the
// wizard. The titles given to addPage() are the strings pageSelected() compares, so a title must
// be changed in both places.
PackageManagerDialog::PackageManagerDialog(QWidget* parent)
    : RezovoWizard(parent, "Package Manager", true, "Package Manager Dialog", QSize(800, 600))
{
    setCaption(QStringLiteral("Package Manager"));
    m_packagesPage = new PackageManagerPackagesWidget(this);
    m_summaryPage = new PackageManagerSummaryWidget(this);
    m_progressPage = new PackageManagerProgressWidget(this);
    m_finishedPage = new PackageManagerSummaryWidget(this);
    addPage(m_packagesPage, QStringLiteral("Select Packages"));
    connect(m_packagesPage->listView(), &PackageManagerListView::actionsChanged, this,
            &PackageManagerDialog::actionsChanged);
    addPage(m_summaryPage, QStringLiteral("Summary"));
    addPage(m_progressPage, QStringLiteral("Progress"));
    addPage(m_finishedPage, QStringLiteral("Finished"));

    // Next on the first page depends on the chosen actions. The Progress page has neither Next nor
    // Back because install() leaves it by itself, and the Finished page can only be finished,
    // since its actions have already been carried out.
    setNextEnabled(m_packagesPage, false);
    setNextEnabled(m_progressPage, false);
    setBackEnabled(m_progressPage, false);
    setFinishEnabled(m_finishedPage, true);
    setNextEnabled(m_finishedPage, false);
    setBackEnabled(m_finishedPage, false);
    // Sets the first page's Next button from the list as it stands, before any change signal
    // arrives.
    actionsChanged();

    connect(this, &RezovoWizard::selected, this, &PackageManagerDialog::pageSelected);
    if (PackageSystem* system = packageSystem()) {
        // Between the first page and the Finished page the rows carry the
        // chosen actions and their records must stay, so refreshes wait.
        connect(system, &PackageSystem::packageListChanged, this, [this]() {
            if (!m_holdingRefresh)
                m_packagesPage->refresh();
        });
        connect(system, &PackageSystem::progress, this, &PackageManagerDialog::setPackageProgress);
    }
}

PackageManagerDialog::~PackageManagerDialog()
{
    // The signals are cut before the hold is released: releasing may let a waiting refresh run,
    // and its packageListChanged would otherwise call into a dialog that is being destroyed.
    if (PackageSystem* system = packageSystem())
        disconnect(system, nullptr, this, nullptr);
    holdRefresh(false);
}

// Keeps holds and releases paired: a call that does not change the state returns early, so moving
// through several pages takes one hold and gives back one.
void PackageManagerDialog::holdRefresh(bool hold)
{
    PackageSystem* system = packageSystem();
    if (hold == m_holdingRefresh || !system)
        return;
    // Updated before the release, so that a packageListChanged emitted during releaseRefresh()
    // finds the flag cleared and refreshes the first page.
    m_holdingRefresh = hold;
    if (hold) {
        system->holdRefresh();
        return;
    }
    // A waiting refresh may rebuild the rows now.
    system->releaseRefresh();
}

PackageManagerListView* PackageManagerDialog::listView() const
{
    return m_packagesPage->listView();
}

void PackageManagerDialog::setDefaultAction(PackageAction action)
{
    m_packagesPage->setDefaultAction(action);
}

void PackageManagerDialog::setStatusFilter(PackageSystemPackageInfo::PackageStatus status)
{
    m_packagesPage->setStatusFilter(status);
}

void PackageManagerDialog::clearStatusFilter()
{
    m_packagesPage->clearStatusFilter();
}

void PackageManagerDialog::setFilterText(const QString& text)
{
    m_packagesPage->setFilterText(text);
}

bool PackageManagerDialog::hasVisiblePackages() const
{
    return listView()->hasVisibleItems();
}

// Resolves names to package records and passes them to the other overload. Names the package
// system does not know are dropped, and without a package system the list stays empty and nothing
// happens.
void PackageManagerDialog::selectForInstall(const QStringList& names)
{
    QList<PackageSystemPackageInfo*> packages;
    PackageSystem* system = packageSystem();
    for (const QString& name : names) {
        if (PackageSystemPackageInfo* package = system ? system->findPackage(name) : nullptr)
            packages << package;
    }
    selectForInstall(packages);
}

// Marks each listed package for installation, selects the first one found and goes straight to the
// summary. Packages without a row are skipped; if none has a row, the current page and selection
// stay as they are.
void PackageManagerDialog::selectForInstall(const QList<PackageSystemPackageInfo*>& packages)
{
    PackageManagerListView* list = listView();
    PackageManagerListViewItem* first = nullptr;
    for (const PackageSystemPackageInfo* package : packages) {
        PackageManagerListViewItem* row = list->findItem(package);
        if (!row)
            continue;
        list->installItems({row});
        if (!first)
            first = row;
    }
    if (!first)
        return;
    list->clearSelection();
    list->setSelected(first, true);
    list->ensureItemVisible(first);
    showPage(m_summaryPage);
}

// Marks one package for update and opens the summary, or changes nothing when no row is found for
// the name.
void PackageManagerDialog::selectForUpdate(const QString& name)
{
    PackageSystem* system = packageSystem();
    PackageManagerListView* list = listView();
    PackageManagerListViewItem* row = system ? list->findItem(system->findPackage(name)) : nullptr;
    if (!row)
        return;
    list->updateItems({row});
    list->clearSelection();
    list->setSelected(row, true);
    list->ensureItemVisible(row);
    showPage(m_summaryPage);
}

// Offers every row to the list's update action but stays on the current page, unlike the selectFor
// functions, so the user can still adjust the choice.
void PackageManagerDialog::selectAllForUpdate()
{
    listView()->updateItems(listView()->items());
}

void PackageManagerDialog::setPageTitle(QWidget* page, const QString& title)
{
    RezovoWizard::setPageTitle(page, title);
}

// Next on the selection page is available only while at least one row has an action.
void PackageManagerDialog::actionsChanged()
{
    setNextEnabled(m_packagesPage, !listView()->hasNoActions());
}

// Shows the installed version when there is one and the latest version otherwise. For an update
// this is therefore the version being replaced, as long as the record still holds it.
QString PackageManagerDialog::packageLabel(const PackageManagerListViewItem* row)
{
    const PackageSystemPackageInfo* package = row->package;
    const PackageVersion& version =
        package->installedVersion.isNull() ? package->latestVersion : package->installedVersion;
    return package->title + QLatin1Char(' ') + formatVersionNumber(version.major, version.minor, version.revision);
}

// Makes one pass over the rows for each heading, so entries are grouped by kind of action and keep
// list order within a group. Groups without entries leave out their heading, and with no actions
// at all the result is empty. Install rows are sorted by their operation bits, so showSummary()
// must have filled those in first.
QString PackageManagerDialog::actionSummaryHtml(bool withResults) const
{
    struct Group {
        const char* heading;
        std::function<bool(const PackageManagerListViewItem*)> takes;
    };
    const Group groups[] = {
        {"<p>Download and install:<ul>",
         [](const PackageManagerListViewItem* row) {
             return row->action == Install && (row->operations & DownloadOperation);
         }},
        {"<p>Download:<ul>", [](const PackageManagerListViewItem* row) { return row->action == DownloadOnly; }},
        {"<p>Install:<ul>",
         [](const PackageManagerListViewItem* row) {
             return row->action == Install && !(row->operations & DownloadOperation);
         }},
        {"<p>Download and update:<ul>", [](const PackageManagerListViewItem* row) { return row->action == Update; }},
        {"<p>Remove:<ul>", [](const PackageManagerListViewItem* row) { return row->action == Remove; }},
        {"<p>Reinstall:<ul>", [](const PackageManagerListViewItem* row) { return row->action == Reinstall; }},
    };
    const QList<PackageManagerListViewItem*> rows = listView()->items();
    QString html;
    for (const Group& group : groups) {
        QString entries;
        for (const PackageManagerListViewItem* row : rows) {
            if (!group.takes(row))
                continue;
            entries += QStringLiteral("<li>") + packageLabel(row);
            if (withResults) {
                // An empty errorText is the only sign of success, so any step that fails has to
                // set it in order to be reported.
                if (!row->errorText.isEmpty())
                    entries += QStringLiteral(" : <font color=\"#ff0000\"><b>ERROR</b> - ") + row->errorText +
                               QStringLiteral("</font>");
                else
                    entries += QStringLiteral(" : <b>OK</b>");
            }
            entries += QStringLiteral("</li>");
        }
        if (!entries.isEmpty())
            html += QLatin1String(group.heading) + entries + QStringLiteral("</ul></p>");
    }
    return html;
}

// Reacts to the page just shown. The hold is taken before the page's work and given back after it,
// so the rows cannot be rebuilt while a summary or report is being made from them.
void PackageManagerDialog::pageSelected(const QString& title)
{
    // True for Summary, Modified Files and Progress, the pages that depend on the actions and
    // operation bits stored in the rows.
    const bool rowsCarryActions = title != QLatin1String("Select Packages") && title != QLatin1String("Finished");
    if (rowsCarryActions)
        holdRefresh(true);
    if (title == QLatin1String("Select Packages")) {
        // Undoes the retitling by analyse(). With the title back to Summary, the next visit runs
        // showSummary() again, and the new selection gets its own search for modified files.
        setPageTitle(m_summaryPage, QStringLiteral("Summary"));
        m_analysisPending = true;
    } else if (title == QLatin1String("Modified Files")) {
        // The same page under its other title. showSummary() is not called here, so the operation
        // bits and counters survive for the next install(), which now skips the analysis.
        m_analysisPending = false;
    } else if (title == QLatin1String("Summary")) {
        showSummary();
    } else if (title == QLatin1String("Progress")) {
        install();
    } else if (title == QLatin1String("Finished")) {
        m_finishedPage->setHeaderText(QStringLiteral("<p>The installation has finished:</p>"));
        // The report reads action and errorText from the rows, so it is built before the list is
        // refreshed and before the hold ends.
        m_finishedPage->setContentHtml(actionSummaryHtml(true));
        listView()->refresh(true);
    }
    if (!rowsCarryActions)
        holdRefresh(false);
}

// Plans the run. The counters made here decide which phases run, set the length of their progress
// bars and tell the download loop how many ends to wait for, so they must agree with the rows'
// operation bits.
void PackageManagerDialog::showSummary()
{
    m_removalCount = m_downloadCount = m_installationCount = 0;
    for (PackageManagerListViewItem* row : listView()->items()) {
        // Example: one Install row (5) and one Update row (7) give two downloads, one removal and
        // two installations.
        row->operations = operationsOf(row->action);
        m_downloadCount += (row->operations & DownloadOperation) ? 1 : 0;
        m_removalCount += (row->operations & RemoveOperation) ? 1 : 0;
        m_installationCount += (row->operations & InstallOperation) ? 1 : 0;
    }
    if (m_removalCount || m_downloadCount || m_installationCount) {
        setNextEnabled(m_summaryPage, true);
        m_summaryPage->setHeaderText(
            QStringLiteral("<p>The package manager will carry out the following actions:</p>"));
        m_summaryPage->setContentHtml(actionSummaryHtml(false));
        m_summaryPage->setFooterText(QLatin1String(footerProceed));
    } else {
        setNextEnabled(m_summaryPage, false);
        m_summaryPage->setHeaderText(QStringLiteral("<p>No actions have been selected.</p>"));
        // Empty text hides the pane, so no list from an earlier selection stays visible.
        m_summaryPage->setContentHtml(QString());
        m_summaryPage->setFooterText(QLatin1String(footerBack));
    }
}

// Called between rows to keep the window responsive. The events handled here can include reject(),
// so a caller must return at once when the answer is false.
bool PackageManagerDialog::keepAlive()
{
    QCoreApplication::processEvents();
    return !m_cancelled;
}

// Runs the analysis and then the four phases in a fixed order: archives are fetched and checked
// before anything is removed, and removal comes before installation. It stops between phases on
// cancellation, and shows the Finished page only if it got through them all.
void PackageManagerDialog::install()
{
    // The phases process events, so the Progress page could be selected again while a run is
    // active; a second run would reset the counters the first one is waiting on.
    if (m_installing)
        return;
    m_installing = true;
    bool goOn = analyse();
    for (void (PackageManagerDialog::*phase)() :
         {&PackageManagerDialog::downloadPackages, &PackageManagerDialog::checkArchives,
          &PackageManagerDialog::removePackages, &PackageManagerDialog::installPackages}) {
        if (!goOn)
            break;
        (this->*phase)();
        goOn = !m_cancelled;
    }
    m_installing = false;
    if (goOn)
        showPage(m_finishedPage);
}

// Asks each package to be removed for its modified files. If there are any, it reuses the summary
// page to list them and ends this run, so the user has to press Next before they are deleted.
bool PackageManagerDialog::analyse()
{
    if (!m_analysisPending || m_removalCount == 0)
        return true;
    RezovoProgressBar* bar = m_progressPage->progressBar();
    bar->reset();
    bar->setTotalSteps(m_removalCount);
    QString collected;
    int done = 0;
    for (PackageManagerListViewItem* row : listView()->items()) {
        if (!(row->operations & RemoveOperation) || !row->errorText.isEmpty())
            continue;
        m_progressPage->setStatusText(QStringLiteral("Analysing ") + row->package->title);
        const QStringList modified = row->package->modifiedFiles();
        bar->setProgress(++done);
        if (!modified.isEmpty()) {
            collected += QStringLiteral("<p><b>") + row->package->title + QStringLiteral("</b></p><ul>");
            for (const QString& file : modified)
                collected += QStringLiteral("<li>") + file + QStringLiteral("</li>");
            collected += QStringLiteral("</ul>");
        }
        if (!keepAlive())
            return false;
    }
    if (collected.isEmpty())
        return true;
    setPageTitle(m_summaryPage, QStringLiteral("Modified Files"));
    m_summaryPage->setHeaderText(QStringLiteral("The following modified files will be removed:"));
    m_summaryPage->setContentHtml(collected);
    // Next there runs the installation again, without this analysis.
    showPage(m_summaryPage);
    return false;
}

// Starts all downloads without waiting in between, then handles events until every one has ended.
// Results arrive through setDownloadProgress() and downloadFailed(), which find their row through
// the pointer passed as user data.
void PackageManagerDialog::downloadPackages()
{
    if (m_downloadCount == 0)
        return;
    m_progressPage->setStatusText(QStringLiteral("Downloading Packages"));
    m_downloadsCompleted = 0;
    m_endedDownloads.clear();
    m_downloadClock.start();
    m_lastRateDisplay = 0;
    RezovoProgressBar* bar = m_progressPage->progressBar();
    bar->reset();
    // Each download is worth 100 steps: with two downloads, one complete and one at 50 percent,
    // the bar stands at 150 of 200.
    bar->setTotalSteps(100 * m_downloadCount);

    const QString folder = packagesDirectory() + QStringLiteral("/downloads");
    const QString server = packageServerUrl();
    for (PackageManagerListViewItem* row : listView()->items()) {
        if (!(row->operations & DownloadOperation))
            continue;
        // Clears what an earlier run left in the row. Dropping the archive path matters most: a
        // download that fails now must not leave an old file for the later phases to pick up.
        row->download = nullptr;
        row->downloadPercent = 0;
        row->errorText.clear();
        m_receivedBytes.remove(row);
        m_archiveFiles.remove(row);
        DownloadsWindow* window = downloadsWindow();
        if (!window) {
            row->errorText = QStringLiteral("Cannot download package (no downloads window)");
            // No download was started, so no slot will report this row; it is counted as ended
            // here, or the loop below would wait for it forever.
            downloadEnded(row);
            continue;
        }
        try {
            row->download = window->download(QUrl(server + QLatin1Char('/') + row->package->fileName), folder, row,
                                             DownloadInfo::Hidden | DownloadInfo::Overwrite, this,
                                             SLOT(setDownloadProgress(DownloadInfo)), nullptr, nullptr, this,
                                             SLOT(downloadFailed(DownloadInfo)));
        } catch (const HException& error) {
            row->errorText =
                QStringLiteral("Cannot download package (") + QString::fromStdString(error.message) + QLatin1Char(')');
            downloadEnded(row);
        }
    }
    // Sleeps until events arrive instead of spinning. It ends only if each row with a download is
    // counted exactly once, which downloadEnded() ensures.
    while (m_downloadsCompleted < m_downloadCount) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (m_cancelled)
            return;
    }
}

// Opens each archive to be installed, looks for its manifest and reads every member. A failure
// marks the row, so removePackages() leaves the installed version of an update alone and
// installPackages() skips it.
void PackageManagerDialog::checkArchives()
{
    // Nothing is removed for a package whose archive cannot be read whole.
    for (PackageManagerListViewItem* row : listView()->items()) {
        if (!(row->operations & InstallOperation) || !row->errorText.isEmpty())
            continue;
        try {
            const QString file = m_archiveFiles.value(row);
            // The lookup gives an empty string for a row without a recorded archive; throwing
            // sends this case through the same handler as a damaged one.
            if (file.isEmpty())
                throw HException("no downloaded archive");
            PackageArchive archive(file);
            if (!archive.findPackageManifest())
                throw HException("package has no description");
            archive.readAllMembers();
        } catch (const HException&) {
            row->errorText = QStringLiteral("Downloaded package is damaged");
        }
        if (!keepAlive())
            return;
    }
}

// Removes the packages of Remove, Update and Reinstall rows, except those already marked with an
// error by the download or the archive check.
void PackageManagerDialog::removePackages()
{
    if (m_removalCount == 0)
        return;
    PackageSystem* system = packageSystem();
    RezovoProgressBar* bar = m_progressPage->progressBar();
    m_progressBase = 0;
    bar->reset();
    bar->setTotalSteps(100 * m_removalCount);
    for (PackageManagerListViewItem* row : listView()->items()) {
        if (!(row->operations & RemoveOperation) || !row->errorText.isEmpty())
            continue;
        m_progressPage->setStatusText(QStringLiteral("Removing ") + row->package->title);
        if (system)
            system->removePackage(row->package->name);
        // Moves to the end of this package's 100 steps even if no progress was signalled, so the
        // next package starts from the right base.
        m_progressBase += 100;
        bar->setProgress(m_progressBase);
        if (!keepAlive())
            return;
    }
}

// Installs the checked archives. A failure is recorded in its row and the loop goes on, so one bad
// package does not stop the others.
void PackageManagerDialog::installPackages()
{
    if (m_installationCount == 0)
        return;
    PackageSystem* system = packageSystem();
    RezovoProgressBar* bar = m_progressPage->progressBar();
    m_progressBase = 0;
    bar->reset();
    bar->setTotalSteps(100 * m_installationCount);
    for (PackageManagerListViewItem* row : listView()->items()) {
        if (!(row->operations & InstallOperation) || !row->errorText.isEmpty())
            continue;
        m_progressPage->setStatusText(QStringLiteral("Installing ") + row->package->title);
        QString name = row->package->name;
        if (!system || !system->installPackage(m_archiveFiles.value(row), name, true))
            row->errorText = QStringLiteral("Installation failed");
        m_progressBase += 100;
        bar->setProgress(m_progressBase);
        if (!keepAlive())
            return;
    }
}

// Counts a download as ended, whether it succeeded or failed. Failed rows also get 100 percent, so
// the bar can still fill completely.
void PackageManagerDialog::downloadEnded(PackageManagerListViewItem* row)
{
    if (m_endedDownloads.contains(row))
        return;
    m_endedDownloads.insert(row);
    row->downloadPercent = 100;
    ++m_downloadsCompleted;
}

// Receives both the interim and the final state of a download, then recomputes the overall bar and
// transfer rate from all rows.
void PackageManagerDialog::setDownloadProgress(const DownloadInfo& info)
{
    auto* row = static_cast<PackageManagerListViewItem*>(info.userData);
    const QList<PackageManagerListViewItem*> rows = listView()->items();
    // The pointer is only compared with the current rows before use, so a report for a row that
    // has left the list is ignored instead of being dereferenced.
    if (row && !rows.contains(row))
        row = nullptr;
    // The received count can be -1 when it is not known; clamping it to zero keeps it from
    // lowering the total used for the rate.
    if (row)
        m_receivedBytes[row] = qMax(0, info.bytesReceived);
    if (row && info.finished) {
        if (!info.errorString.isEmpty())
            row->errorText = QStringLiteral("Cannot download package (") + info.errorString + QLatin1Char(')');
        else
            m_archiveFiles[row] = info.file.toString();
        const QString expected = row->package->md5();
        // Compared only when the setting is on and the list supplies a sum. A file that cannot be
        // read gives an empty digest, which never equals a non-empty sum, so it counts as a
        // mismatch.
        if (verifyDownloads() && !expected.isEmpty()) {
            const QString path = info.file.toString();
            const QString sum = fileMD5(path);
            const bool equal = sum.compare(expected, Qt::CaseInsensitive) == 0;
            if (messageMask & 4) {
                if (equal)
                    trace(nullptr, 1, "Verified correct MD5 sum for %s (%s)", path.toUtf8().constData(),
                          sum.toUtf8().constData());
                else
                    trace(nullptr, 1, "Incorrect MD5 sum for %s (expected %s got %s)", path.toUtf8().constData(),
                          expected.toUtf8().constData(), sum.toUtf8().constData());
            }
            if (!equal)
                row->errorText = QStringLiteral("MD5 verification failed");
        }
        // Comes after the checks, so the row's error text is already final when the waiting loop
        // sees the last download end.
        downloadEnded(row);
    } else if (row) {
        // An unknown or zero size shows as 0 percent, which also avoids dividing by zero; 512 of
        // 2048 bytes gives 25.
        row->downloadPercent = (info.bytesTotal == -1 || info.bytesReceived == -1 || info.bytesTotal == 0)
                                   ? 0
                                   : int(double(info.bytesReceived) / double(info.bytesTotal) * 100.0);
    }

    int percent = 0;
    qint64 bytes = 0;
    for (const PackageManagerListViewItem* each : rows) {
        if (!(each->operations & DownloadOperation))
            continue;
        percent += each->downloadPercent;
        bytes += m_receivedBytes.value(const_cast<PackageManagerListViewItem*>(each));
    }
    m_progressPage->progressBar()->setProgress(percent);

    // Nothing is being transferred any more, so the rate line is cleared instead of keeping its
    // last value.
    if (m_downloadsCompleted == m_downloadCount) {
        m_progressPage->setRateText(QString());
        return;
    }
    const qint64 elapsed = m_downloadClock.isValid() ? m_downloadClock.elapsed() : 0;
    // Updates the text at most about once a second. The condition also means elapsed is above
    // 1000, so the division below cannot be by zero. The rate is the average since the start:
    // 3000000 bytes in 2000 ms gives 1500000 per second.
    if (elapsed - m_lastRateDisplay > 1000) {
        const auto rate = quint64(double(bytes) / double(elapsed) * 1000.0);
        m_progressPage->setRateText(formatByteSize(rate, 1, QString(), QStringLiteral("B"), true, false) +
                                    QStringLiteral("/sec"));
        m_lastRateDisplay = elapsed;
    }
}

void PackageManagerDialog::downloadFailed(const DownloadInfo& info)
{
    auto* row = static_cast<PackageManagerListViewItem*>(info.userData);
    if (!row || !listView()->items().contains(row))
        return;
    // Keeps a more specific message set by an earlier report of the same failure.
    if (row->errorText.isEmpty())
        row->errorText = QStringLiteral("Cannot download package (") +
                         (info.errorString.isEmpty() ? QStringLiteral("download failed") : info.errorString) +
                         QLatin1Char(')');
    downloadEnded(row);
    if (m_downloadsCompleted == m_downloadCount)
        m_progressPage->setRateText(QString());
}

// Adds progress within the current package to the steps of those already done: with a base of 100,
// index 1 of 4 puts the bar at 125. A total of zero or less is ignored, as no fraction can be
// formed from it.
void PackageManagerDialog::setPackageProgress(int total, int index)
{
    if (total <= 0)
        return;
    m_progressPage->progressBar()->setProgress(m_progressBase + int(double(index) / double(total) * 100.0));
}

// Asks for confirmation only on the Progress page; elsewhere the dialog closes directly. Any
// answer other than 3 lets the installation go on.
void PackageManagerDialog::reject()
{
    if (visibleWidget() == m_progressPage) {
        const int answer = showRezovoMessageBox(
            2, this, QStringLiteral("Package Manager"), QStringLiteral("Cancel Installation?"),
            QStringLiteral("This operation will stop the installation.\n\nDo you want to stop the installation?"), 1283,
            516);
        if (answer != 3)
            return;
    }
    // Set before the dialog closes, because install() may still be on the call stack below; when
    // control returns to it, its loops see the flag and stop without showing the Finished page.
    m_cancelled = true;
    RezovoWizard::reject();
}
