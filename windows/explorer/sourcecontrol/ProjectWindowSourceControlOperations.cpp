// The source-control operations run from the explorer over its rows, the
// comparison of a file with a repository revision and the merge through an
// external tool.

#include "SourceControlExplorerSupport.h"
#include "SourceControlForeground.h"
#include "SourceControlRules.h"
#include "VCSProcess.h"
#include "windows/explorer/ProjectWindow.h"

#include "app/services/BusyCursor.h"
#include "app/services/Services.h"
#include "app/services/SourceControl.h"
#include "app/services/SourceControlService.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BuildLog.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

using explorersc::logEntry;
using explorersc::mainWidget;
using explorersc::providerText;

namespace {

// The provider call of the operation for one path.
bool runProviderOperation(SourceCodeControlSystemInterface* provider, int operation, const QByteArray& path,
                          const QByteArray& comment)
{
    // Only commit and lock receive the comment text, and Get runs the same provider call as
    // Update. A value outside the list yields false, which the caller handles like a provider
    // failure on that item.
    switch (operation) {
    case SourceControlCommitOperation:
        return provider->commit(path.constData(), comment.constData());
    case SourceControlUpdateOperation:
    case SourceControlGetOperation:
        return provider->update(path.constData());
    case SourceControlRevertOperation:
        return provider->revert(path.constData());
    case SourceControlLockOperation:
        return provider->lock(path.constData(), comment.constData());
    case SourceControlUnlockOperation:
        return provider->unlock(path.constData());
    case SourceControlAddOperation:
        return provider->add(path.constData());
    case SourceControlRemoveOperation:
        return provider->remove(path.constData());
    case SourceControlResolvedOperation:
        return provider->resolved(path.constData());
    default:
        return false;
    }
}

// Splits at the line feed alone, so a carriage return stays at the end of its line and a final
// newline adds one empty last entry: "a\n" gives "a" and "". An unreadable file and an empty one
// both give an empty list.
QStringList readTextLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLocal8Bit(file.readAll());
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// The device is fed to the hash directly, so the file is never held whole in memory here. A file
// that cannot be opened gives an empty array, which differs from the 32 bytes of a real SHA-256
// result.
QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

// The pointer to member lets one function serve both the diff and the merge setting. Empty strings
// are dropped, so a setting that holds nothing but blank entries counts as no tool, and callers
// need only test isEmpty().
QStringList toolCommand(EnvironmentPropertyValue* EnvironmentSettings::*field)
{
    EnvironmentSettings* settings = environmentSettings();
    EnvironmentPropertyValue* value = settings ? settings->*field : nullptr;
    QStringList command = value ? value->valueOrDefault(false) : QStringList();
    command.removeAll(QString());
    return command;
}

} // namespace

// The run of one operation over the items, with the confirmation dialog
// unless immediate; true when it completed without failure or cancellation.
bool runSourceControlOperation(ProjectWindow* explorer, int code, const QList<ProjectItem*>& items,
                               EnvironmentPropertyValue* immediateSetting)
{
    // The low four bits select the operation and the higher ones carry flags such as recursive or
    // immediate: a code of 0x23 gives operation 3.
    const int operation = code & 0x0f;
    const QString name = sourceControlOperationName(code);
    // The section lives until the function returns, so the dialog, the provider calls and the
    // failure messages all happen while it is held.
    SourceControlForegroundSection section(explorer->workTimer());
    if (!section.entered()) {
        SourceControlForegroundSection::reportNoAnswer();
        return false;
    }
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    if (!provider)
        return false;
    QList<ProjectItem*> entries;
    QList<SourceControlItemRow> rows;
    {
        BusyCursor busy;
        sourceControl().beginGroup(QStringLiteral("Add items for ") + name, 0x24000);
        // Both lists grow together, so one index names the same item in entries, in rows and later
        // in checked. The loops below depend on that order staying in step.
        for (ProjectItem* item : items) {
            if (!explorer->isSourceControlOperationApplicable(code, item))
                continue;
            entries << item;
            rows << SourceControlItemRow{item->sourceControlRecord(), item->isVisible()};
        }
        sourceControl().endGroup(QString());
    }
    // False here means that no item qualified, not that a command failed; the log still gets a
    // completed group so the user sees an answer.
    if (entries.isEmpty()) {
        sourceControl().beginGroup(name + QStringLiteral(" complete"), 0x1400000);
        logEntry(QStringLiteral("Nothing to do"), 0);
        sourceControl().endGroup(QString());
        return false;
    }
    // The starting choice is the visibility of each row. In an immediate run it is also the final
    // choice, so invisible rows are passed over; otherwise the answer of the dialog replaces it.
    QList<bool> checked;
    for (const SourceControlItemRow& row : rows)
        checked << row.visibleInExplorer;
    QString comment;
    // Either the flag in the code or the stored setting is enough to skip the dialog. The comment
    // then stays empty, and commit and lock get an empty string.
    const bool immediate = (code & SourceControlImmediate) || (immediateSetting && immediateSetting->boolValue());
    if (!immediate) {
        QStringList checkedPaths;
        bool showNextTime = true;
        // A cancelled dialog leaves before the setting is stored and before beginOperation, so
        // there is nothing to close or restore.
        if (!services().sourceControl()->runOperationDialog(mainWidget(), code, immediateSetting != nullptr, rows,
                                                            &checkedPaths, &comment, &showNextTime)) {
            logEntry(name + QStringLiteral(" cancelled"), 0x6c00000);
            return false;
        }
        // The setting holds the opposite of the dialog's answer: "show next time" unticked stores
        // true, and the next run goes ahead without asking.
        if (immediateSetting)
            immediateSetting->setBoolValue(!showNextTime);
        // Rows are matched with the dialog's answer by relative path, not by position, so the
        // dialog may return the paths in any order.
        for (int i = 0; i < rows.size(); ++i)
            checked[i] = checkedPaths.contains(rows.at(i).status.relativePath);
    }
    const QByteArray commentText = comment.toLocal8Bit();
    BuildLogItem* group = sourceControl().beginGroup(QStringLiteral("Performing ") + name, 0);
    // The total counts unchecked entries too. The progress below moves before the checked test, so
    // it still reaches the total when some are skipped.
    if (group)
        group->setTotal(entries.size());
    // Opens the bracket that endOperation closes. The loop is left by break and never by return,
    // so endOperation runs after a cancellation as well.
    provider->beginOperation();
    bool cancelled = false;
    for (int i = 0; i < entries.size(); ++i) {
        const int number = i + 1;
        if (group)
            group->setDone(number);
        // Keeps the window painting during long runs without letting the user start another
        // command in the middle of this one. With 450 entries it happens at 200 and 400, whether
        // or not those entries are checked.
        if (number % 200 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!checked.at(i))
            continue;
        ProjectItem* item = entries.at(i);
        if (runProviderOperation(provider, operation, item->sourceControl.relativePath.toLocal8Bit(), commentText))
            continue;
        // The command and the error are both masked before display, because a command line can
        // carry credentials.
        const QString text =
            QStringLiteral("Command:\n\n") + maskSourceControlSecrets(providerText(provider->lastCommand())) +
            QStringLiteral("\n\nReturned:\n\n") + maskSourceControlSecrets(providerText(provider->lastError()));
        const int answer = showRezovoMessageBox(3, mainWidget(), QString(),
                                                name + QStringLiteral(" failed on ") + item->filePathText(),
                                                escapeMessageText(text), 1, 2 | 0x100 | 0x200);
        // Answer 1 goes on with the next item, and any other answer ends the loop. Items handled
        // before that point are not undone here.
        if (answer != 1) {
            cancelled = true;
            break;
        }
    }
    sourceControl().endGroup(QString());
    // Records only the result of endOperation. An item that failed and was passed over with answer
    // 1 does not set it, so the function can still return true.
    bool failed = false;
    // Tested before the cancellation, so when both apply the log shows the failure alone.
    if (!provider->endOperation()) {
        failed = true;
        sourceControl().beginGroup(name + QStringLiteral(" post-multi failed"), 0x6c00000);
        sourceControl().endGroup(maskSourceControlSecrets(providerText(provider->lastCommand())) +
                                 QStringLiteral(" returned ") +
                                 maskSourceControlSecrets(providerText(provider->lastError())));
    } else if (cancelled) {
        logEntry(name + QStringLiteral(" cancelled"), 0x6c00000);
    } else {
        sourceControl().beginGroup(name + QStringLiteral(" complete"), 0x1400000);
        sourceControl().endGroup(QString());
    }
    // Covers every checked file row, including those that failed or were not reached after a
    // cancellation, since a failed command may still have changed the state of a file.
    for (int i = 0; i < entries.size(); ++i)
        if (checked.at(i) && entries.at(i)->element() && entries.at(i)->standsForFile())
            explorer->requestItemWork(entries.at(i), ProjectItem::UpdateSourceControl);
    return !failed && !cancelled;
}

// Without the recursive flag the operation takes the items as given; with it, each item is widened
// to the file rows collected beneath it. Nothing runs when the resulting list is empty.
void ProjectWindow::runSourceControlCommand(int code, const QList<ProjectItem*>& items)
{
    EnvironmentPropertyValue* immediate = sourceControlImmediateSetting(code & 0x0f);
    QList<ProjectItem*> list = items;
    if (code & SourceControlRecursive) {
        // Keying by path removes duplicates and sorts the work: selecting a folder together with a
        // file inside it yields that file once.
        QMap<QString, ProjectItem*> byPath;
        for (ProjectItem* item : items) {
            if (!item)
                continue;
            // A row can stand for a file and also have children, so the row itself is entered
            // before its subtree is collected.
            if (item->standsForFile())
                byPath.insert(item->filePathText(), item);
            collectSourceControlItems(dynamic_cast<ProjectItem*>(item->firstChild()), byPath);
        }
        list = byPath.values();
    }
    // The recursive branch has already skipped null items; this covers the list that was taken
    // over unchanged.
    list.removeAll(nullptr);
    if (list.isEmpty())
        return;
    runSourceControlOperation(this, code, list, immediate);
    // Runs whatever the outcome, because a cancelled or failed run may already have changed some
    // files.
    refresh(false);
}

// Compare and merge read the file from disk, so unsaved edits would be missing from them. True
// also means there was nothing to save; false comes only from a failed save and makes the callers
// stop. Kinds other than solution, file and path row are not saved here.
bool ProjectWindow::saveBeforeComparison(ProjectItem* item)
{
    if (item->kind() == ProjectItem::Solution) {
        if (g_projectSystem && g_projectSystem->solution() && g_projectSystem->solution()->isModified())
            return saveSolution();
        return true;
    }
    if (item->kind() == ProjectItem::File || item->kind() == ProjectItem::PathRow) {
        MainWindowInterface* window = mainWindowInterface();
        Edit* editor = window ? window->findCodeEditByPath(item->filePathText()) : nullptr;
        if (editor && editor->isModified())
            return editor->save();
    }
    return true;
}

// The directory is created on first use and kept in the member for later calls; it is made anew if
// it has become invalid. For main.cpp and "_remote" the result ends in main.cpp_remote. An empty
// string means that no directory could be created, and callers must check for it.
QString ProjectWindow::sourceControlTemporaryFile(ProjectItem* item, const char* suffix)
{
    if (!m_temporaryDirectory || !m_temporaryDirectory->isValid())
        m_temporaryDirectory = std::make_unique<QTemporaryDir>();
    if (!m_temporaryDirectory->isValid())
        return QString();
    return m_temporaryDirectory->path() + QLatin1Char('/') + QFileInfo(item->filePathText()).fileName() +
           QLatin1String(suffix);
}

void ProjectWindow::reportSourceControlFailureOn(const QString& heading)
{
    showRezovoMessageBox(3, mainWidget(), QString(), heading, QString(), 1);
}

// Fetches the repository copy into a temporary file, then either shows the built-in difference
// dialog or starts the configured tool. The revision is the one passed in, else the remote one,
// else the local one; with none of them known it returns without a message.
void ProjectWindow::compareWithSourceControl(ProjectItem* item, const QString& revision)
{
    if (!item || !saveBeforeComparison(item))
        return;
    QString wanted = revision;
    // git names no repository revision for a file that is not behind: its
    // base revision is the one to compare with.
    if (wanted.isEmpty())
        wanted = item->sourceControl.remoteRevision;
    if (wanted.isEmpty())
        wanted = item->sourceControl.localRevision;
    if (wanted.isEmpty())
        return;
    const QString remote = sourceControlTemporaryFile(item, "_remote");
    if (remote.isEmpty())
        return;
    bool fetched = false;
    {
        // The inner block releases the section as soon as the copy is fetched, so it is not held
        // while the dialog is open or the tool starts.
        SourceControlForegroundSection section(m_workTimer);
        if (!section.entered()) {
            SourceControlForegroundSection::reportNoAnswer();
            return;
        }
        if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider())
            fetched = provider->getFile(item->sourceControl.relativePath.toLocal8Bit().constData(),
                                        wanted.toLocal8Bit().constData(), QFile::encodeName(remote).constData());
    }
    // Also reached when there is no active provider. A failed fetch can leave a partial file
    // behind, so the copy is removed before the error is reported.
    if (!fetched) {
        QFile::remove(remote);
        reportSourceControlError();
        return;
    }
    const QString local = item->filePathText();
    const QString remoteName =
        repositoryPathOf(QString::fromLocal8Bit(m_repositoryInfo.url.c_str()),
                         QString::fromLocal8Bit(m_repositoryInfo.repositoryPath.c_str()), item->sourceControl);
    const QStringList command = toolCommand(&EnvironmentSettings::environmentSourceCodeControlDiffCommand);
    // Without a configured tool the comparison happens here, on lines held in memory. That is why
    // the temporary copy can be deleted before the dialog opens, unlike in the tool branch below.
    if (command.isEmpty()) {
        const QStringList remoteLines = readTextLines(remote);
        const QStringList localLines = readTextLines(local);
        QFile::remove(remote);
        if (remoteLines == localLines) {
            showRezovoMessageBox(5, this, QString(), QStringLiteral("File Difference"),
                                 QStringLiteral("Files are identical."), 1);
            return;
        }
        services().sourceControl()->runDiffDialog(mainWidget(), remoteName, local, remoteLines, localLines,
                                                  QStringLiteral("Compare editor copy to source control copy ") +
                                                      wanted);
        return;
    }
    const MacroMap values{{QStringLiteral("localfile"), local},
                          {QStringLiteral("localname"), local},
                          {QStringLiteral("remotefile"), remote},
                          {QStringLiteral("remotename"), remoteName}};
    const QStringList expanded = expandSourceControlToolCommand(systemMacroTable, command, values);
    // The tool may read the copy after this returns: it goes with the solution.
    m_temporaryFiles << remote;
    // The first element is the program and the rest are its arguments, handed over as a list, so a
    // path with spaces stays one argument. The list must not be empty, since first() requires an
    // element.
    if (!QProcess::startDetached(expanded.first(), expanded.mid(1)))
        showRezovoMessageBox(3, mainWidget(), QString(), QStringLiteral("Source control operation failed"),
                             escapeMessageText(QStringLiteral("Cannot run ") + expanded.first()), 1);
}

// The empty revision leaves the choice to compareWithSourceControl, which takes the remote
// revision if known and otherwise the local one.
void ProjectWindow::vcsCompare()
{
    compareWithSourceControl(currentProjectItem(), QString());
}

// Works with three files: the user's own, the remote revision and the local base revision. The
// tool is expected to write its result over the common file, so a change in that file is the sign
// that there is something to save. The user's file is touched only after the question is answered
// with yes.
void ProjectWindow::vcsMerge()
{
    ProjectItem* item = currentProjectItem();
    if (!item || !saveBeforeComparison(item))
        return;
    const QString remote = sourceControlTemporaryFile(item, "_remote");
    const QString common = sourceControlTemporaryFile(item, "_common");
    if (remote.isEmpty() || common.isEmpty())
        return;
    const QString local = item->filePathText();
    const QByteArray path = item->sourceControl.relativePath.toLocal8Bit();
    // When no remote revision is known the base revision stands in, so the remote and common
    // copies are then requested at the same revision.
    QString remoteRevision = item->sourceControl.remoteRevision;
    if (remoteRevision.isEmpty())
        remoteRevision = item->sourceControl.localRevision;
    {
        SourceControlForegroundSection section(m_workTimer);
        if (!section.entered()) {
            SourceControlForegroundSection::reportNoAnswer();
            return;
        }
        if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider()) {
            provider->getFile(path.constData(), remoteRevision.toLocal8Bit().constData(),
                              QFile::encodeName(remote).constData());
            provider->getFile(path.constData(), item->sourceControl.localRevision.toLocal8Bit().constData(),
                              QFile::encodeName(common).constData());
        }
    }
    // The tool writes its result into this file, and a fetched copy may be read-only. The other
    // permission bits are kept.
    QFile(common).setPermissions(QFile(common).permissions() | QFileDevice::WriteOwner);
    // The time and the digest must be taken after the copy is fetched and before the tool runs, as
    // they are the reference for detecting its output.
    const QDateTime before = QFileInfo(common).lastModified();
    const QByteArray digest = fileDigest(common);
    const QString remoteName =
        repositoryPathOf(QString::fromLocal8Bit(m_repositoryInfo.url.c_str()),
                         QString::fromLocal8Bit(m_repositoryInfo.repositoryPath.c_str()), item->sourceControl);
    const MacroMap values{
        {QStringLiteral("localfile"), local},   {QStringLiteral("localname"), local},
        {QStringLiteral("commonfile"), common}, {QStringLiteral("commonname"), QStringLiteral("[merged]")},
        {QStringLiteral("remotefile"), remote}, {QStringLiteral("remotename"), remoteName}};
    const QStringList command = toolCommand(&EnvironmentSettings::environmentSourceCodeControlMergeCommand);
    // The check below reads the common file straight after this statement, so it depends on the
    // tool having finished by the time the object is destroyed. Without a command nothing runs,
    // the file stays unchanged and no question is asked.
    if (!command.isEmpty())
        VCSProcess tool(expandSourceControlToolCommand(systemMacroTable, command, values));
    const QFileInfo after(common);
    // The digest catches a change made within the resolution of the file time, while a newer time
    // counts as written even when the content is the same, as after saving a merge that altered
    // nothing.
    const bool written = after.exists() && (after.lastModified() > before || fileDigest(common) != digest);
    if (written && showRezovoMessageBox(2, this, QStringLiteral("Save Merge"), QStringLiteral("Save Merge"),
                                        escapeMessageText(QStringLiteral("Do you want to overwrite ") + local +
                                                          QStringLiteral(" with the merged file")),
                                        3, 4 | 0x100) == 3) {
        // The merged text goes to a new file that replaces the user's in
        // one rename: a failure leaves the file as it was.
        QFile merged(common);
        QSaveFile target(local);
        bool saved = merged.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly);
        if (saved) {
            // The replacement is a new file, so without this it would lose the mode of the
            // original, such as an executable bit. It has to come before commit.
            target.setPermissions(QFileInfo(local).permissions());
            // A negative count from write means an error and skips commit. QSaveFile then discards
            // its temporary data when it is destroyed.
            saved = target.write(merged.readAll()) >= 0 && target.commit();
        }
        if (!saved) {
            showRezovoMessageBox(3, mainWidget(), QString(), QStringLiteral("Save Merge"),
                                 escapeMessageText(QStringLiteral("Cannot write ") + local + QStringLiteral(": ") +
                                                   target.errorString()),
                                 1);
        } else {
            {
                // The first section ended before the tool started, so the provider needs a new one
                // here. The merged text is already on disk at this point and stays there whether
                // or not the section is entered.
                SourceControlForegroundSection section(m_workTimer);
                if (section.entered())
                    if (SourceCodeControlSystemInterface* provider = activeSourceControlProvider())
                        provider->markMerged(path.constData(), remoteRevision.toLocal8Bit().constData());
            }
            requestItemWork(item, ProjectItem::UpdateSourceControl);
            if (MainWindowInterface* window = mainWindowInterface())
                window->refreshEditors();
        }
    }
    // Both copies go whatever the answer was, so a merge result that the user declined to save is
    // gone afterwards.
    QFile::remove(remote);
    QFile::remove(common);
}

void ProjectWindow::vcsSwitchBranch()
{
    SourceControlForegroundSection section(m_workTimer);
    if (!section.entered()) {
        SourceControlForegroundSection::reportNoAnswer();
        return;
    }
    services().sourceControl()->runSwitchBranchDialog(mainWidget());
}

void ProjectWindow::vcsShowSourceControlExplorer()
{
    SourceControlForegroundSection section(m_workTimer);
    if (!section.entered()) {
        SourceControlForegroundSection::reportNoAnswer();
        return;
    }
    // The call requires somewhere to write the chosen directory and file; this command makes no
    // use of either.
    QString directory;
    QString file;
    services().sourceControl()->runRepositoryExplorer(this, QStringLiteral("Repository Explorer"), false, &directory,
                                                      &file);
}

// With asSubmenu, most entries go into a "Source Control" submenu while the commonest may stay in
// the menu itself; without it, target and menu are the same object and everything lands in one
// list.
void ProjectWindow::addSourceControlMenu(ProjectItem* item, QMenu* menu, bool asSubmenu)
{
    if (!item || !menu)
        return;
    if (item->pendingWork & ProjectItem::UpdateSourceControl)
        refreshItemSourceControlStatus(item);
    if (!m_sourceControlConnected)
        return;
    QMenu* target = menu;
    if (asSubmenu) {
        menu->addSeparator();
        target = new QMenu(QStringLiteral("Source Control"), menu);
    }
    SourceCodeControlSystemInterface* provider = activeSourceControlProvider();
    bool locking = false;
    if (provider) {
        // The mutex is held for this one query only and is released before the menu is built.
        QMutexLocker lock(&sourceControl().mutex());
        locking = provider->supportsLocking();
    }
    // A name without a registered action adds nothing, which is how the submenu or the whole menu
    // can end up empty.
    const auto add = [](QMenu* into, const QString& name) {
        if (Actions* actions = Actions::instance())
            if (Q3Action* action = actions->findAction(name))
                into->addAction(action);
    };
    // Commit and update go to the menu passed as first, the others to target. The lambda captures
    // by reference, so target and locking must have their final values before it is called.
    const auto addOperations = [&](int bits, QMenu* first) {
        add(first, sourceControlActionName(SourceControlCommitOperation | bits));
        add(first, sourceControlActionName(SourceControlUpdateOperation | bits));
        add(target, sourceControlActionName(SourceControlRevertOperation | bits));
        add(target, sourceControlActionName(SourceControlResolvedOperation | bits));
        if (locking) {
            add(target, sourceControlActionName(SourceControlLockOperation | bits));
            add(target, sourceControlActionName(SourceControlUnlockOperation | bits));
        }
        add(target, sourceControlActionName(SourceControlAddOperation | bits));
        add(target, sourceControlActionName(SourceControlRemoveOperation | bits));
    };
    const int kind = item->kind();
    // Containers get the recursive variants. The next test is independent of this one, so a
    // container that also stands for a file gets both sets.
    if (kind == ProjectItem::Solution || kind == ProjectItem::Project || kind == ProjectItem::Folder)
        addOperations(SourceControlRecursive, menu);
    if (item->standsForFile()) {
        target->addSeparator();
        add(target, QStringLiteral("SourceControlCompare"));
        // For a plain file row commit and update sit directly in the outer menu; for other rows
        // that stand for a file they go with the rest into target.
        addOperations(0, kind == ProjectItem::File ? menu : target);
    }
    if (asSubmenu) {
        // The submenu is attached only once it has entries. An empty one is deleted now, as its
        // parent would otherwise keep it until the outer menu is destroyed.
        if (target->QWidget::actions().isEmpty())
            delete target;
        else
            menu->addMenu(target);
    }
}

// Answers only for column 3 and a real row; other clicks are ignored.
void ProjectWindow::sourceControlColumnMenu(Q3ListViewItem* row, const QPoint& point, int column)
{
    if (column != 3 || !row)
        return;
    // The row is made current before the menu opens because commands such as vcsCompare act on the
    // current item, not on the place that was clicked.
    m_view->setSelected(row, true);
    m_view->setCurrentItem(row);
    auto* item = dynamic_cast<ProjectItem*>(m_view->currentItem());
    if (!item)
        return;
    RezovoPopupMenu menu(this, "SourceControlColumnMenu");
    addSourceControlMenu(item, &menu, false);
    clearMenuShortcuts(&menu);
    // The menu lives on the stack, which works because exec blocks until it closes. With no
    // entries nothing is shown.
    if (!menu.QWidget::actions().isEmpty())
        menu.exec(point, 0);
}
