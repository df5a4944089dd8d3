// The explorer's connection to the source-control provider, the status of
// its rows and the state of the source-control actions.

#include "SourceControlExplorerSupport.h"
#include "SourceControlForeground.h"
#include "SourceControlLoginStore.h"
#include "SourceControlRules.h"
#include "windows/explorer/ProjectWindow.h"

#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "app/services/SourceControlService.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionRegistry.h"
#include "qtx/NumberText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QStringBuilder>
#include <QTimer>

#include <algorithm>

using explorersc::logEntry;
using explorersc::mainWidget;
using explorersc::providerText;

namespace {

// Or-ed with an operation code, these give the two recursive forms of its action; code that sets
// the state or text of recursive actions loops over both so that they stay alike.
const int kRecursiveBits[] = {SourceControlRecursive, SourceControlRecursive | SourceControlImmediate};

// Every item of the tree in list order.
template <typename F> void forEachRow(Q3ListView* view, F f)
{
    // The walk keeps its own stack of raw item pointers, so f must not delete rows. An item's
    // children are read after f has seen the item.
    QList<Q3ListViewItem*> stack;
    for (Q3ListViewItem* top = view->firstChild(); top; top = top->nextSibling()) {
        stack << top;
        while (!stack.isEmpty()) {
            Q3ListViewItem* item = stack.takeLast();
            // An item of another class is not given to f, but its children are still walked.
            if (auto* row = dynamic_cast<ProjectItem*>(item))
                f(row);
            // Prepending reverses the children, because takeLast works from the end: A, B, C are
            // stacked as C, B, A, so A comes out first, and A's own children come before B.
            QList<Q3ListViewItem*> children;
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                children.prepend(child);
            stack << children;
        }
    }
}

// Null when there is no action registry, when the name is unknown or when the action is of another
// class; callers test for it.
RezovoAction* registryAction(const QString& name)
{
    Actions* actions = Actions::instance();
    return actions ? dynamic_cast<RezovoAction*>(actions->findAction(name)) : nullptr;
}

void enableAction(const QString& name, bool enabled)
{
    if (RezovoAction* action = registryAction(name))
        action->setEnabled(enabled);
}

BuildLog* versionControlLog()
{
    return sourceControl().ensureLog();
}

// The directory part of a relative path; empty for a name alone.
QStringRef folderRefOf(const QString& relativePath)
{
    // For a name alone lastIndexOf gives -1, which leftRef would take as the whole string; the
    // clamp to 0 makes the result empty. "src/a.c" gives "src", "a.c" gives "". The result points
    // into relativePath and must not outlive it.
    return relativePath.leftRef(std::max(0, relativePath.lastIndexOf(QLatin1Char('/'))));
}

// The same folder as a string of its own, which may be kept after the path is gone.
QString folderOf(const QString& relativePath)
{
    return folderRefOf(relativePath).toString();
}

// Whether another foreground section or the provider's lock keeps the
// foreground from asking the provider now.
bool sourceControlBusyElsewhere()
{
    return SourceControlForegroundSection::held() || sourceControlLockHeld();
}

// Whether the provider answers for the file at once, from what it knows,
// without a query.
bool answersAtOnce(SourceCodeControlSystemInterface* provider, const QByteArray& name)
{
    // Without a record to fill in, the call serves only as the test;
    // refreshItemSourceControlStatus makes a second call to fetch the record.
    return provider->fileStatus(name.constData(), nullptr);
}

} // namespace

void setItemSourceControlStatus(ProjectItem* item, int state)
{
    if (item)
        item->setSourceControlState(state);
}

void applySourceControlStatusToPath(ProjectWindow* explorer, const QString& path, const SourceControlFileStatus& status)
{
    if (explorer)
        explorer->applySourceControlStatus(path, status);
}

// One path can belong to several rows, and a result for it goes to each of them. The contains test
// keeps a row that registers again from being handled twice.
void ProjectWindow::registerSourceControlPath(ProjectItem* item, const QString& path)
{
    QList<ProjectItem*>& items = m_itemsByPath[path];
    if (!items.contains(item))
        items << item;
}

ProjectItem* ProjectWindow::firstItemForPath(const QString& path) const
{
    const auto found = m_itemsByPath.find(path);
    return found == m_itemsByPath.end() || found->isEmpty() ? nullptr : found->first();
}

void ProjectWindow::reportSourceControlError()
{
    ::reportSourceControlError(mainWidget());
}

// Finds the provider for the solution's directory, makes it current, logs in and then marks all
// rows for a fresh status. A refused login ends quietly and leaves the explorer unconnected.
void ProjectWindow::connectSourceControl()
{
    if (m_sourceControlConnected || !g_projectSystem || !g_projectSystem->solution())
        return;
    ProjectElement* solution = g_projectSystem->solution();
    const QString directory = expandedPropertyValue(solution, g_projectSystem->builtin.source_code_control_directory,
                                                    QStringLiteral("Common"));
    SourceControlService* service = services().sourceControl();
    SourceControlRepositoryInfo info;
    const QString name = service->findProvider(directory, &info);
    service->setCurrentProvider(name);
    if (RezovoAction* configure = registryAction(QStringLiteral("SourceControlConfigure")))
        escapeMenuText(configure, name);
    // Asked for only after setCurrentProvider, so that it reflects the provider just found.
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    // A login already known to the window is kept. Otherwise the provider's own is taken, and if
    // it has none the connection is tried with an empty name and password.
    if (!m_loginKnown) {
        SourceControlCredentials stored;
        if (provider && provider->knownLogin(&stored)) {
            m_userName = QByteArray::fromStdString(stored.userName);
            m_password = QByteArray::fromStdString(stored.password);
            m_loginKnown = true;
        } else {
            m_userName.clear();
            m_password.clear();
        }
    }
    if (!provider)
        return;
    SourceControlCredentials credentials{m_userName.toStdString(), m_password.toStdString()};
    // The section spans just the provider call. It has to be left before
    // refreshSourceControlStatus, which enters one of its own and whose early query gives up while
    // a section is held.
    bool accepted = false;
    {
        SourceControlForegroundSection section(m_workTimer);
        if (!section.entered()) {
            SourceControlForegroundSection::reportNoAnswer();
            return;
        }
        accepted = provider->connect(&credentials, &info);
    }
    if (!accepted)
        return;
    // Both members must be set before the refresh below: a row marked while the flag is false
    // becomes NotControllable, and its relative path is made from the working-copy root in this
    // record.
    m_repositoryInfo = info;
    m_sourceControlConnected = true;
    services().sourceControl()->setRepositoryPath(QString::fromLocal8Bit(info.repositoryPath.c_str()));
    storeSourceControlLogin();
    refreshSourceControlStatus();
}

// Does nothing without a known login, an open solution and a user name. The password is filed
// under the solution's resolved path and the user name.
void ProjectWindow::storeSourceControlLogin()
{
    if (!m_loginKnown || !g_projectSystem || !g_projectSystem->solution() || m_userName.isEmpty())
        return;
    ProjectElement* solution = g_projectSystem->solution();
    solution->resolveFilePath(QStringLiteral("Common"));
    // An empty password falls back to the one held for the session. That one is forgotten only
    // once the store has accepted it, so a failed attempt leaves it for the next call.
    const QByteArray password = m_password.isEmpty() ? m_sessionPassword : m_password;
    if (SourceControlLoginStore().setPassword(solution->resolvedPath().toString(), m_userName, password))
        m_sessionPassword.clear();
}

// Repeats the login dialog until the provider accepts, the user cancels, no provider is active or
// the provider does not answer.
void ProjectWindow::configureSourceControl()
{
    SourceControlService* service = services().sourceControl();
    // Declared outside the loop, so that a new round starts from what the refused one left.
    SourceControlCredentials credentials{m_userName.toStdString(), m_password.toStdString()};
    for (;;) {
        if (!service->runLoginDialog(mainWidget(), &credentials))
            return;
        SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
        if (!provider)
            return;
        bool accepted = false;
        {
            SourceControlForegroundSection section(m_workTimer);
            if (!section.entered()) {
                SourceControlForegroundSection::reportNoAnswer();
                return;
            }
            accepted = provider->connect(&credentials, &m_repositoryInfo);
        }
        if (!accepted) {
            reportSourceControlError();
            continue;
        }
        // The window's login changes only after acceptance; cancelling, even after refused
        // attempts, leaves the earlier one in place.
        m_userName = QByteArray::fromStdString(credentials.userName);
        m_password = QByteArray::fromStdString(credentials.password);
        m_loginKnown = true;
        storeSourceControlLogin();
        return;
    }
}

// Logs out at the user's wish. If the provider does not answer, nothing changes and the explorer
// stays connected, unlike closeSourceControl, which forgets the connection in any case.
void ProjectWindow::disconnectSourceControl()
{
    if (!m_sourceControlConnected)
        return;
    {
        SourceControlForegroundSection section(m_workTimer);
        if (!section.entered()) {
            SourceControlForegroundSection::reportNoAnswer();
            return;
        }
        if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider())
            provider->disconnect();
        m_sourceControlConnected = false;
        m_loginKnown = false;
        m_userName.clear();
        m_password.clear();
    }
    // Runs outside the section, as after connecting. With the flag now false the rows become
    // NotControllable and the filter is switched off.
    refreshSourceControlStatus();
}

// Returns the window to its unconnected state. Beyond what disconnectSourceControl clears, it
// drops the session password, the repository record and the temporary files, and it does not mark
// the rows again.
void ProjectWindow::closeSourceControl()
{
    if (m_sourceControlConnected) {
        SourceControlForegroundSection section(m_workTimer);
        // A provider that does not answer is left logged in; the explorer
        // forgets the connection all the same.
        if (section.entered())
            if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider())
                provider->disconnect();
    }
    m_sourceControlConnected = false;
    m_loginKnown = false;
    m_userName.clear();
    m_password.clear();
    m_sessionPassword.clear();
    m_repositoryInfo = SourceControlRepositoryInfo();
    services().sourceControl()->setRepositoryPath(QString());
    for (const QString& file : m_temporaryFiles)
        QFile::remove(file);
    m_temporaryFiles.clear();
    m_temporaryDirectory.reset();
    m_sourceControlFilter->setOn(false);
    m_sourceControlFilter->setEnabled(false);
}

// Starts a new status cycle: drops what is queued or under way, has the provider forget its
// status, then marks each row Unknown and queues it. Connecting and disconnecting both end here.
void ProjectWindow::refreshSourceControlStatus()
{
    // A null group makes handleSourceControlStatusResults ignore the result of a query launched
    // before the purge. The running flag is cleared with it, or the early query below would be
    // refused.
    m_queryGroup = nullptr;
    setSourceControlQueryRunning(false);
    sourceControl().clearLog();
    sourceControl().beginGroup(QStringLiteral("Purging current source control status"), 0x4000);
    m_cycleStart = QDateTime::currentMSecsSinceEpoch();
    m_cycleReport = true;
    m_cycleCounter = 0;
    clearWorkQueues();
    // Emptying the table and raising its number belong together. Rows remember the number they
    // registered under: one that registered under 3 sees 4 and enters its known relative path
    // again, while an unchanged number would make it believe it is still listed.
    m_itemsByPath.clear();
    ++m_pathTable;
    if (!m_sourceControlConnected)
        m_sourceControlFilter->setOn(false);
    m_sourceControlFilter->setEnabled(m_sourceControlConnected);
    // The provider forgets its status before the rows are marked, so that
    // the first row's query runs while the others are.
    bool purged = false;
    if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider()) {
        SourceControlForegroundSection section(m_workTimer);
        purged = section.entered();
        if (purged)
            provider->purgeStatus();
        else
            SourceControlForegroundSection::reportNoAnswer();
    }
    // Starts as true when the purge did not happen, which rules out the early query. Otherwise it
    // limits the loop to a single attempt.
    bool queried = !purged;
    forEachRow(m_view, [&](ProjectItem* item) {
        // The row may settle on NotControllable instead, for example when it is not connected or
        // its file lies outside the working copy.
        setItemSourceControlStatus(item, SourceControlItemStatus::Unknown);
        // The queues were emptied: a bit left from before must not keep
        // the row from being queued again.
        item->pendingWork &= ~ProjectItem::UpdateSourceControl;
        if (item->element() && item->standsForFile()) {
            requestItemWork(item, ProjectItem::UpdateSourceControl);
            // The flag is set before the attempt, so a refusal by startEarlyStatusQuery is not
            // retried with later rows; they are answered from the queue.
            if (!queried && item->queuedIn == ProjectItem::RefreshQueue) {
                queried = true;
                startEarlyStatusQuery(item);
            }
        } else if (item->pendingWork) {
            scheduleItemUpdate(item);
        }
    });
    sourceControl().endGroup(QString());
    refresh(false);
}

// Sets the source-control actions for the current row. All start disabled and without a suffix,
// and are then enabled as far as the connection and the row allow, so nothing stays on from the
// row shown before.
void ProjectWindow::updateSourceControlActions()
{
    for (int code = 0; code < SourceControlOperationCount; ++code)
        if (RezovoAction* action = registryAction(sourceControlActionName(code))) {
            action->setEnabled(false);
            action->setTextSuffix(QString());
        }
    ProjectItem* item = currentProjectItem();
    // For a connected row updateSourceControlActionStates resets these texts itself; this covers
    // the cases in which it is not called, so that no old file count remains in the menu.
    if (!item || !m_sourceControlConnected)
        for (int code = 0; code < 9; ++code)
            for (int bits : kRecursiveBits)
                if (RezovoAction* action = registryAction(sourceControlActionName(code | bits)))
                    escapeMenuText(action, QString());
    enableAction(QStringLiteral("SourceControlConfigure"), activeSourceControlProvider() != nullptr);
    enableAction(QStringLiteral("SourceControlRepositoryExplorer"), m_sourceControlConnected);
    enableAction(QStringLiteral("SourceControlSwitchBranch"), m_sourceControlConnected);
    enableAction(QStringLiteral("SourceControlRefresh"), m_sourceControlConnected && item);
    enableAction(QStringLiteral("SourceControlShowStatus"), m_sourceControlConnected && item);
    // These three depend on the row's own status and are switched on, where it allows, by
    // updateSourceControlActionStates.
    enableAction(QStringLiteral("SourceControlCompare"), false);
    enableAction(QStringLiteral("SourceControlMerge"), false);
    enableAction(QStringLiteral("SourceControlShowHistory"), false);
    if (m_sourceControlConnected && item)
        updateSourceControlActionStates(item);
}

// Plain actions follow the state of the row itself, recursive ones the number of files in the row
// and everything below it to which the operation applies.
void ProjectWindow::updateSourceControlActionStates(ProjectItem* item)
{
    for (int code = 0; code < 9; ++code) {
        const bool applies = isSourceControlOperationApplicable(code, item);
        enableAction(sourceControlActionName(code), applies);
        enableAction(sourceControlActionName(code | SourceControlImmediate), applies);
        for (int bits : kRecursiveBits)
            if (RezovoAction* action = registryAction(sourceControlActionName(code | bits)))
                escapeMenuText(action, QString());
    }
    // Setting a row to any state but Controlled clears its flags, so this bit is found only on
    // controlled rows. Merging also needs a merge command in the environment settings.
    if (item->sourceControl.flags & SourceControlModified) {
        enableAction(QStringLiteral("SourceControlCompare"), true);
        EnvironmentSettings* settings = environmentSettings();
        EnvironmentPropertyValue* merge = settings ? settings->environmentSourceCodeControlMergeCommand : nullptr;
        enableAction(QStringLiteral("SourceControlMerge"), merge && !merge->value().isEmpty());
    }
    if (item->sourceControl.state == SourceControlItemStatus::Controlled)
        enableAction(QStringLiteral("SourceControlShowHistory"), true);
    // Keyed by file path, so that a file shown in several places below the row is counted once.
    QMap<QString, ProjectItem*> byPath;
    // The row is entered by itself because collectSourceControlItems takes in the siblings of the
    // item it is given; starting it at this row would count the neighbours too.
    if (item->standsForFile())
        byPath.insert(item->filePathText(), item);
    collectSourceControlItems(dynamic_cast<ProjectItem*>(item->firstChild()), byPath);
    const QVector<int> counts = countApplicableItems(byPath.values());
    for (int code = 0; code < 9; ++code)
        for (int bits : kRecursiveBits)
            if (RezovoAction* action = registryAction(sourceControlActionName(code | bits))) {
                // A count of 3 enables both recursive forms and puts the count into their text; a
                // count of 0 leaves them disabled with the empty text set above.
                action->setEnabled(counts.at(code) != 0);
                if (counts.at(code) != 0)
                    escapeMenuText(action, sourceControlFileCountText(counts.at(code)));
            }
}

// Decides for one row by handing its state to the shared rules. File existence is passed as a
// function, so the disk is read only if a rule calls it.
bool ProjectWindow::isSourceControlOperationApplicable(int code, ProjectItem* item)
{
    if (!item)
        return false;
    SourceControlItemState state{item->sourceControl.state, item->sourceControl.flags,
                                 [item] { return QFileInfo::exists(item->filePathText()); }};
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    // The low four bits hold the operation, so the mask lets a code with recursive or immediate
    // bits be recognised too. The provider is asked about locking only for the two operations that
    // need it.
    const bool locking = (code & 0x0f) == SourceControlLockOperation || (code & 0x0f) == SourceControlUnlockOperation
                             ? provider && provider->supportsLocking()
                             : false;
    return sourceControlOperationApplies(code, state, m_sourceControlConnected, locking);
}

// Adds first, its following siblings and their descendants. When two rows have the same file path,
// the one visited later replaces the earlier.
void ProjectWindow::collectSourceControlItems(ProjectItem* first, QMap<QString, ProjectItem*>& byPath)
{
    for (Q3ListViewItem* child = first; child; child = child->nextSibling()) {
        auto* item = dynamic_cast<ProjectItem*>(child);
        if (!item)
            continue;
        if (item->standsForFile())
            byPath.insert(item->filePathText(), item);
        collectSourceControlItems(dynamic_cast<ProjectItem*>(item->firstChild()), byPath);
    }
}

// Gives one count for each operation, indexed by its code. The states hold pointers to the rows,
// which must stay alive until the counting returns.
QVector<int> ProjectWindow::countApplicableItems(const QList<ProjectItem*>& items)
{
    QList<SourceControlItemState> states;
    states.reserve(items.size());
    for (ProjectItem* item : items)
        states << SourceControlItemState{item->sourceControl.state, item->sourceControl.flags,
                                         [item] { return QFileInfo::exists(item->filePathText()); }};
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    return countApplicableSourceControlItems(states, m_sourceControlConnected, provider && provider->supportsLocking());
}

// Tries the recently used file rows before searching the whole solution.
ProjectItem* ProjectWindow::findItemForPath(const Path& path)
{
    const QString configuration = buildConfiguration();
    for (ProjectItem* item : m_recentFileItems) {
        if (item->element() && item->element()->isFile()) {
            // resolvedPath() has to be read after this call, so that it matches the current build
            // configuration.
            item->element()->resolveFilePath(configuration);
            if (item->element()->resolvedPath() == path)
                return item;
        }
    }
    if (!g_projectSystem || !g_projectSystem->solution())
        return nullptr;
    ProjectElement* element =
        g_projectSystem->findElementByPath(g_projectSystem->solution(), configuration, path.toString());
    return itemForElement(element);
}

// Tells the provider that a controlled file has changed and then queues its rows for a new status.
// Rows in any other state are not reported.
void ProjectWindow::fileSaved(const Path& path)
{
    if (!m_sourceControlConnected)
        return;
    ProjectItem* item = findItemForPath(path);
    if (item && item->sourceControl.state == SourceControlItemStatus::Controlled) {
        // Stays true when the provider could not be reached, since reportNoAnswer has dealt with
        // that already; only a refusal by the provider leads to the error report, made after the
        // section is left.
        bool told = true;
        {
            SourceControlForegroundSection section(m_workTimer);
            if (!section.entered()) {
                SourceControlForegroundSection::reportNoAnswer();
            } else if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider()) {
                told = provider->fileChanged(item->sourceControl.relativePath.toLocal8Bit().constData());
            }
        }
        if (!told)
            reportSourceControlError();
        markItemsForPath(item->filePath());
    }
    refresh(false);
}

// Queues each controlled row whose element refers to the file, as the same file may appear in
// several projects. The new status is asked for later, when the queued work runs.
void ProjectWindow::markItemsForPath(const Path& path)
{
    const QString configuration = buildConfiguration();
    forEachRow(m_view, [&](ProjectItem* item) {
        if (item->sourceControl.state != SourceControlItemStatus::Controlled || !item->element() ||
            !item->standsForFile())
            return;
        if (item->element()->refersToPath(path, configuration))
            requestItemWork(item, ProjectItem::UpdateSourceControl);
    });
}

// Hands one result to all rows registered under the path. Both direct answers and background
// results arrive through here.
void ProjectWindow::applySourceControlStatus(const QString& path, const SourceControlFileStatus& status)
{
    // Taken as a list of its own, so changes to the table while results are applied do not disturb
    // the loop.
    const QList<ProjectItem*> items = m_itemsByPath.value(path);
    const QString subPath = QString::fromLocal8Bit(m_repositoryInfo.repositoryPath.c_str());
    const QString shown = subPath.isEmpty() ? path : subPath + QLatin1Char('/') + path;
    for (ProjectItem* item : items) {
        // A row can have lost its controllable state after it was registered; a late result must
        // not bring it back.
        if (item->sourceControl.state == SourceControlItemStatus::NotControllable)
            continue;
        item->applySourceControlStatus(status);
        // The result settles the row's request, so it need not be asked for again.
        completeItemWork(item, ProjectItem::UpdateSourceControl);
        // The actions reflect the current row only, so results for other rows leave them alone.
        if (item == m_view->currentItem() && item->kind() != ProjectItem::OptionRow &&
            item->kind() != ProjectItem::ConfigurationGroup)
            updateSourceControlActions();
        // Climbs to the nearest project row, or to the top-level row if there is none, just to
        // name it in the log.
        Q3ListViewItem* up = item;
        while (up->parent() &&
               !(dynamic_cast<ProjectItem*>(up) && static_cast<ProjectItem*>(up)->kind() == ProjectItem::Project))
            up = up->parent();
        sourceControl().addClosedGroup(
            QStringLiteral("Updating status for ") % shown % QStringLiteral(" in ") % up->text(0), 0);
    }
}

// Renews the status of one row. An answer the provider already has is applied at once; otherwise a
// background query is launched. If the provider is busy or a query is running, the row goes back
// into the queue.
void ProjectWindow::refreshItemSourceControlStatus(ProjectItem* item)
{
    if (!item)
        return;
    // Settles the old request first, so that the branches below can queue the row afresh.
    completeItemWork(item, ProjectItem::UpdateSourceControl);
    // This step also brings relativePath up to date and registers the row, so the path is read
    // after it. It may end in NotControllable, which is why the state is tested again below.
    item->setSourceControlState(SourceControlItemStatus::Unknown);
    const QString path = item->sourceControl.relativePath;
    if (item->sourceControl.state == SourceControlItemStatus::Unknown && m_sourceControlConnected) {
        if (sourceControlBusyElsewhere()) {
            logEntry(QStringLiteral("VCS lock held when refreshing ") + path, 2);
            requestItemWork(item, ProjectItem::UpdateSourceControl);
        } else {
            SourceControlForegroundSection section(m_workTimer, false);
            SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
            const QByteArray name = path.toLocal8Bit();
            // Failing to enter is not reported here, unlike for connecting or saving: the row
            // simply waits for another turn.
            if (!section.entered() || !provider) {
                requestItemWork(item, ProjectItem::UpdateSourceControl);
            } else if (answersAtOnce(provider, name)) {
                sourceControl().beginGroup(QStringLiteral("Probing VCS successful for ") % path, 0x4000);
                SourceControlFileStatus status;
                provider->fileStatus(name.constData(), &status);
                // Goes through the path and not the row, so that other rows of the same file are
                // updated with it.
                applySourceControlStatus(path, status);
                sourceControl().endGroup(QString());
            } else if (sourceControlQueryRunning()) {
                logEntry(QStringLiteral("VCS thread is busy when refreshing ") + path, 2);
                requestItemWork(item, ProjectItem::UpdateSourceControl);
            } else {
                // Open beside the current group, which stays current: the
                // query's group ends when its result arrives.
                launchStatusQuery(path, sourceControl().ensureLog()->groupItem());
            }
        }
    }
    // Starting a running timer begins its 100 ms anew, so rows refreshed in quick succession lead
    // to one filtering after the last of them.
    if (m_sourceControlFilter->isOn())
        filterTimer->start(100);
}

// Starts the background query for one path. Both callers have checked that none is running. The
// log names the folder because, once the answer is in, the waiting rows of that folder are
// resolved as well.
void ProjectWindow::launchStatusQuery(const QString& path, BuildLogItem* parent)
{
    const QString folder = folderOf(path);
    const QString subPath = QString::fromLocal8Bit(m_repositoryInfo.repositoryPath.c_str());
    const QString shown = subPath.isEmpty() ? folder : subPath + QLatin1Char('/') + folder;
    BuildLog* log = sourceControl().ensureLog();
    // The group also marks the query as wanted: it must be set before the result is handled, and a
    // refresh that clears it makes the result stale.
    m_queryGroup =
        log->beginGroup(parent, QStringLiteral("Launching background VCS status query in ") + shown, 0x24000);
    setSourceControlQueryRunning(true);
    m_queryClock.restart();
    SourceControlBackgroundUpdateThread* thread = sourceControl().statusThread();
    // The result of an earlier query that is still on its way is stale, and
    // would be taken for this one's.
    thread->wait();
    // Must follow the wait, since a thread still at work could post another event after the
    // removal. The null receiver removes events of this type for every object.
    QCoreApplication::removePostedEvents(nullptr, SourceControlStatusUpdateEvent::EventType);
    // The receiver is set before the query starts, so that the result comes back to this window's
    // customEvent.
    thread->setReceiver(this);
    thread->queryStatus(path);
}

// Lets the provider work on the first row while refreshSourceControlStatus is still marking the
// rest. Returns false without launching if a query, a held section or the lock is in the way, or
// if the provider can answer at once; the row then stays queued.
bool ProjectWindow::startEarlyStatusQuery(ProjectItem* item)
{
    if (!m_sourceControlConnected || item->sourceControl.state != SourceControlItemStatus::Unknown ||
        sourceControlQueryRunning() || sourceControlBusyElsewhere())
        return false;
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    if (!provider)
        return false;
    const QString path = item->sourceControl.relativePath;
    {
        // The inner block ends the section before the query is launched, so the foreground does
        // not hold it while the thread works.
        SourceControlForegroundSection section(m_workTimer, false);
        if (!section.entered() || answersAtOnce(provider, path.toLocal8Bit()))
            return false;
    }
    // The query now stands for the queued request, which would otherwise ask for the same row
    // again.
    completeItemWork(item, ProjectItem::UpdateSourceControl);
    // Its result is handled on a later turn of the event loop, once every
    // row is marked and registered.
    launchStatusQuery(path, nullptr);
    return true;
}

void ProjectWindow::reportSlowSourceControl(const QString& format, qint64 milliseconds)
{
    logEntry(format.arg(formatGroupedNumber(static_cast<long>(milliseconds), false)), 3 | 0x800000);
}

// Finishes what launchStatusQuery began: logs the provider's output and errors, applies the
// result, answers other waiting rows of the same folder, and then lets the next query start.
void ProjectWindow::handleSourceControlStatusResults(const QString& path, const SourceControlFileStatus& status,
                                                     const QString& errorText)
{
    // Status purged (or the solution closed) since the query was launched.
    if (!m_queryGroup)
        return;
    QElapsedTimer handling;
    handling.start();
    BuildLog* log = versionControlLog();
    for (const QString& line : services().sourceControl()->takeOutputLines())
        log->addMessage(-1, log->groupItem(), line, 0x100400);
    for (const SourceControlLogLine& line : classifySourceControlErrorText(errorText))
        logEntry(line.text, line.kind | 0x800000);
    if (m_queryClock.isValid() && m_queryClock.elapsed() > 1000)
        reportSlowSourceControl(QStringLiteral("Threaded VCS query took %1 ms to deliver results"),
                                m_queryClock.elapsed());
    // The rise of the counter during the handling becomes the total of the query's group: from 12
    // to 20 gives 8.
    const int before = m_cycleCounter;
    const QString folder = folderOf(path);
    sourceControl().beginGroup(
        QStringLiteral("Received VCS results for ") +
            branchRelativePathOf(QString::fromLocal8Bit(m_repositoryInfo.repositoryPath.c_str()), folder),
        0);
    applySourceControlStatusToPath(this, path, status);
    // Rows wait in two queues, and both may hold neighbours of the file that was asked about.
    resolveUnknownItemsInFolder(m_refreshQueue, folder);
    resolveUnknownItemsInFolder(m_updateQueue, folder);
    sourceControl().endGroup(QString());
    if (handling.elapsed() > 500)
        reportSlowSourceControl(QStringLiteral("Project system VCS status took %1 ms to update"), handling.elapsed());
    const int answered = m_cycleCounter - before;
    // Tested again because a status refresh sets this member to null, and the group must not be
    // touched after that.
    if (m_queryGroup) {
        m_queryGroup->setTotal(answered);
        m_queryGroup->setDone(answered);
        m_queryGroup->repaint();
        log->endGroup(m_queryGroup, QString(), QString());
    }
    m_queryGroup = nullptr;
    // Has to come before wakeWork: while the flag is set, refreshItemSourceControlStatus puts rows
    // that need a query back into the queue.
    setSourceControlQueryRunning(false);
    wakeWork();
}

// Applies the provider's status to the rows of one folder that still wait for theirs, which saves
// a background query for each.
void ProjectWindow::resolveUnknownItemsInFolder(const QList<ProjectItem*>& queue, const QString& folder)
{
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    if (!provider)
        return;
    // The loop runs over a list of its own, and queuedIn tells which of its rows are still
    // waiting.
    const QList<ProjectItem*> items = queue;
    for (ProjectItem* item : items) {
        // Applying a result may take items off the live queues.
        if (item->queuedIn == ProjectItem::NotQueued)
            continue;
        // Only the same folder matches, not those below it: "src" takes "src/a.c" but not
        // "src/sub/b.c".
        if (item->sourceControl.state != SourceControlItemStatus::Unknown ||
            folderRefOf(item->sourceControl.relativePath) != folder)
            continue;
        // Copied: applying the record goes through the row.
        const QString path = item->sourceControl.relativePath;
        SourceControlFileStatus status;
        {
            // The lock covers the provider call alone and is released before the result is applied
            // to the rows.
            QMutexLocker lock(&sourceControl().mutex());
            provider->fileStatus(path.toLocal8Bit().constData(), &status);
        }
        applySourceControlStatusToPath(this, path, status);
    }
}

// Takes in the result the status thread posts to the receiver set in launchStatusQuery, so the
// rows are updated from the event loop and not from that thread. Other events go on to the base
// class.
void ProjectWindow::customEvent(QEvent* event)
{
    if (event->type() == QEvent::Type(SourceControlStatusUpdateEvent::EventType)) {
        auto* result = static_cast<SourceControlStatusUpdateEvent*>(event);
        sourceControlStatusArrived(result->relativePath(), result->status(), result->errorText());
        return;
    }
    RezovoDockWindow::customEvent(event);
}
