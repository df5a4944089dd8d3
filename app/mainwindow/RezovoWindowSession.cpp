// Solution loading, session saving and closing of the main window.

#include "RezovoWindow.h"

#include "DeferredFocusEvent.h"
#include "RezovoGlobals.h"
#include "app/services/CodeDocument.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "app/session/MainWindowSessionHost.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/docking/HUD.h"
#include "gui/docking/WindowGroup.h"
#include "gui/output/BuildLog.h"
#include "gui/output/ProjectLoadProgress.h"
#include "gui/output/RezovoBuilder.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "script/host/ScriptSystem.h"
#include "target/RezovoCancelException.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>

namespace {

// The buttons stay below 0x100 so that the flags can be added without touching them: Yes as the
// default is 3 | 0x100 = 0x103. Answers are compared with the plain numbers, without flags.
enum Button { Ok = 1, Cancel = 2, Yes = 3, No = 4, Retry = 6, Ignore = 7, SaveAll = 10, SaveNone = 11 };
constexpr int DefaultButtonFlag = 0x100;
constexpr int EscapeButtonFlag = 0x200;

// Gives the display flag back its remembered value on every way out.
class DisplayRestorer {
public:
    DisplayRestorer(RezovoWindow* window, bool remembered) : m_window(window), m_remembered(remembered) {}
    ~DisplayRestorer()
    {
        if (m_armed)
            m_window->setDisplayEnabled(m_remembered);
    }
    // For a caller that sets the display itself at a chosen moment and does not want it set again
    // when the scope ends.
    void release() { m_armed = false; }

private:
    RezovoWindow* m_window;
    bool m_remembered;
    bool m_armed = true;
};

// Counts through nested solutions but does not look inside projects. A solution with two projects
// and a nested solution of three gives 5, and a null element gives 0.
int projectCount(ProjectElement* element)
{
    int count = 0;
    for (ProjectElement* child : element ? element->childElements() : QList<ProjectElement*>()) {
        if (child->isProject())
            ++count;
        else if (child->isSolution())
            count += projectCount(child);
    }
    return count;
}

// The most recently visited entry of the project history.
bool newestProject(Bookmark& newest)
{
    bool found = false;
    for (const Bookmark& entry : g_projectHistory ? g_projectHistory->items() : QList<Bookmark>()) {
        // The found flag makes the first entry win whatever the caller's bookmark held before. On
        // equal times the earlier entry in the list stays, and with an empty history newest is
        // left untouched.
        if (!found || entry.lastVisited > newest.lastVisited)
            newest = entry;
        found = true;
    }
    return found;
}

} // namespace

QString RezovoWindow::sessionFileName() const
{
    // An empty result means there is no session to read or write; saveSession treats that as
    // success.
    if (!g_projectSystem || !g_projectSystem->hasSolution())
        return QString();
    // A solution the new project wizard made was never loaded: its own
    // file names the session.
    const QString loaded = m_solutionPath.isEmpty() ? g_projectSystem->solutionFileName() : m_solutionPath;
    if (loaded.isEmpty())
        return QString();
    const QString file = g_projectSystem->elementFilePath(g_projectSystem->solution(), buildConfiguration());
    return sessionFileNameFor(file.isEmpty() ? loaded : file);
}

// Closes what is open, loads the solution, restores its session and then announces it. If the user
// or an editor refuses the closing, the old state stays and nothing is loaded.
void RezovoWindow::loadSolution(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) {
        // A file that cannot be read leaves the history at once, and the reload action is
        // refreshed so that it no longer offers it.
        if (g_projectHistory)
            g_projectHistory->removeByPath(path);
        projectHistoryChanged();
        showRezovoMessageBox(RezovoMessageBox::Error, this, QString(), QStringLiteral("Can't load project file"),
                             QStringLiteral("The project file '%1' cannot be read.").arg(escapeMessageText(path)), Ok);
        return;
    }

    const bool remembered = m_displayEnabled;
    setDisplayEnabled(false);
    DisplayRestorer restorer(this, remembered);
    // A solution made by the wizard has no m_solutionPath, so both signs of an open solution are
    // tested. unloadSolution closes the editors itself; the other branch is for loose files open
    // without a solution.
    if (solutionLoaded() || !m_solutionPath.isEmpty()) {
        if (!unloadSolution(QStringLiteral("Close")))
            return;
    } else if (!closeAllEditors(remembered)) {
        return;
    }

    // Must come after the unloading, because unloadSolution refuses to work in the Building state.
    // For the same reason a second close is refused while this load runs.
    setState(Building);
    QCoreApplication::sendPostedEvents();
    const QDateTime start = QDateTime::currentDateTime();
    auto progress = std::make_unique<RezovoProjectLoadProgress>(mainBuildLogWidget());
    ProjectExplorerService* explorer = services().projectExplorer();
    if (explorer->loadSolution(Path(path), progress.get())) {
        // This step stays open around the two inner ones and is ended after the active project is
        // settled. Each beginStep needs its endStep, three of each in this branch.
        progress->beginStep(QStringLiteral("Restoring state from previous session"), 2);
        progress->beginStep(QStringLiteral("Preparing to load data"), 2);
        if (g_projectHistory) {
            Bookmark record;
            record.path = path;
            record.line = -1;
            record.column = -1;
            if (g_projectSystem && g_projectSystem->solution())
                record.title = g_projectSystem->solution()->name();
            g_projectHistory->addItem(record);
        }
        reapplyState();
        progress->endStep();

        // The session file's name needs the open solution's path.
        m_solutionPath = path;
        progress->beginStep(QStringLiteral("Loading session data from file"), 2);
        MainWindowSessionHost host(this);
        readSessionFile(host, sessionFileName());
        progress->endStep();

        // The session may already have chosen an active project, so a default is picked only when
        // it has not.
        if (!explorer->activeProjectElement())
            explorer->setActiveProject();
        explorer->connectSourceControl();
        progress->endStep();

        if (BuildLog* log = mainBuildLogWidget())
            log->addSuccess(QString::fromLatin1(ideName()) + QStringLiteral(" is ready to use"), 0x1446000, start,
                            g_projectSystem ? projectCount(g_projectSystem->solution()) : 0);
        checkPackageDependencies();
    } else {
        m_solutionPath.clear();
    }

    // Runs after success and failure alike, so waypoints from before the load, or left by files
    // opened during it, do not survive into the new solution.
    if (g_waypoints)
        g_waypoints->clearItems();
    HUD::removeUnusedHUDs();
    setState(Idle);
    progress.reset();
    // The restorer is disarmed because the display is switched back here, ahead of the perspective
    // change and the signal, and not at the end of the function.
    restorer.release();
    setDisplayEnabled(remembered);

    // The failure branch cleared the path, so a path here means that the load succeeded.
    if (!m_solutionPath.isEmpty()) {
        setPerspective(QStringLiteral("Standard"));
        emit solutionLoaded(Path(m_solutionPath));
    }
    WindowGroup* group = defaultEditorGroup();
    // The focus is given through a posted event, so it arrives after the events already waiting.
    // postEvent takes ownership of the event.
    if (group && group->currentWindow() && QCoreApplication::instance())
        QCoreApplication::postEvent(QCoreApplication::instance(), new DeferredFocusEvent(group->currentWindow()));
}

// Asks all its questions first and tears down afterwards, so a cancel leaves the solution open.
// The caption is the title of the box that explains a refusal.
bool RezovoWindow::unloadSolution(const QString& caption)
{
    // When loadSolution calls this, the display is already off. Off is then what gets remembered,
    // and it stays off until the load is done.
    const bool remembered = m_displayEnabled;
    setDisplayEnabled(false);
    DisplayRestorer restorer(this, remembered);

    QString refusal;
    if (m_state == Running || m_state == Stopped)
        refusal = QStringLiteral("You cannot exit or close a solution while debugging.");
    else if (m_state == Building)
        refusal = QStringLiteral("You cannot exit or close a solution while building.");
    else if (scriptSystem && scriptSystem->isRunning())
        refusal = QStringLiteral("You cannot exit or close a solution while a script is running.");
    if (!refusal.isEmpty()) {
        showRezovoMessageBox(RezovoMessageBox::Error, this, QString(), caption, refusal, Ok);
        return false;
    }
    // Untitled editors are asked about first. A cancel there skips the question about the
    // solution.
    if (!queryUntitledEditors() || !querySaveSolution())
        return false;
    // The session has to be written while the editors and the solution are still open, since it
    // describes them and its file name comes from the solution. A false result does not stop the
    // closing. A cancel throws RezovoCancelException, and the restorer then puts the display back.
    saveSession();
    if (!closeAllEditors(remembered))
        return false;

    ProjectExplorerService* explorer = services().projectExplorer();
    services().search()->clearReferences();
    // The navigator lists nothing of a closed solution.
    if (services().language()->codeIndexBusy())
        services().language()->cancelCodeIndex();
    services().utilities()->invalidateSourceBrowser();
    explorer->closeSolution();

    // Cleared once the session is saved and the solution closed; from here on the window counts as
    // having no solution.
    m_solutionPath.clear();
    services().debugViews()->clearAllBreakpoints();
    resetCallFrameSelector();
    if (g_waypoints)
        g_waypoints->clearItems();
    releaseCachedObjectFile();
    invalidateObjectFileViews();
    m_debugFileMap.clear();
    services().debugViews()->clearWatches();
    if (m_buildConfigurationBox)
        m_buildConfigurationBox->clear();
    if (m_activeProjectBox)
        m_activeProjectBox->clear();

    reapplyState();
    return true;
}

void RezovoWindow::closeSolution()
{
    if (unloadSolution(QStringLiteral("Close")))
        setPerspective(QStringLiteral("Welcome"));
}

bool RezovoWindow::queryUntitledEditors()
{
    QList<CodeDocument*> editors;
    collectCodeEditors(editors);
    for (CodeDocument* editor : editors) {
        // Only editors without a file of their own are asked about here; the others are handled in
        // closeAllEditors. A result of -1 stops the closing, and any other lets it go on.
        if (!editor->hasOwnFile() && editor->querySave() == -1)
            return false;
    }
    return true;
}

bool RezovoWindow::querySaveSolution()
{
    if (!g_projectSystem || !g_projectSystem->hasSolution() || !g_projectSystem->isSolutionModified())
        return true;
    const int answer =
        showRezovoMessageBox(RezovoMessageBox::Warning, this, QString(), QStringLiteral("Solution has changed"),
                             QStringLiteral("Do you want to save the changes made to the current solution?"),
                             Yes | DefaultButtonFlag, No, Cancel | EscapeButtonFlag);
    if (answer == Cancel)
        return false;
    // A save that fails counts as a cancel, so changes are not lost by closing anyway. Answering
    // No goes on without saving.
    if (answer == Yes)
        return services().projectExplorer()->saveSolution();
    return true;
}

// Saves or discards all edits, then closes every editor. On a refusal the display is set to the
// caller's earlier value before returning.
bool RezovoWindow::closeAllEditors(bool previousDisplay)
{
    const QList<Edit*> editors = allEditors();
    QList<Edit*> modified;
    for (Edit* editor : editors) {
        if (editor->isModified())
            modified.append(editor);
    }
    // With nothing modified no question is asked and the answer stays SaveAll, so saveAll still
    // runs.
    int answer = SaveAll;
    if (!modified.isEmpty()) {
        QString text;
        // Up to 20 files are listed by name. From 21 on only the number is shown, which keeps the
        // box from outgrowing the screen.
        if (modified.size() <= 20) {
            QStringList lines;
            for (Edit* editor : modified)
                lines.append(QStringLiteral("   ") + QFileInfo(editor->path().toString()).fileName());
            text = QStringLiteral("The following files have been edited but not saved:\n\n") +
                   escapeMessageText(lines.join(QLatin1Char('\n')));
        } else {
            text = QStringLiteral("Their are %1 files that have been edited but not saved").arg(modified.size());
        }
        answer = showRezovoMessageBox(RezovoMessageBox::Warning, this, QString(), QStringLiteral("Unsaved edits"), text,
                                      SaveAll | DefaultButtonFlag, SaveNone, Cancel | EscapeButtonFlag);
    }
    if (answer == Cancel || (answer == SaveAll && !saveAll())) {
        setDisplayEnabled(previousDisplay);
        return false;
    }
    for (Edit* editor : editors) {
        // After SaveNone the editors still hold their edits, so the modified mark is removed
        // before closing.
        editor->markSaved();
        // Fetched before close, because editorDestroyed needs the widget afterwards.
        QWidget* widget = editor->editWidget();
        // One editor that refuses ends the loop; those before it are already closed and stay so.
        if (!editor->close(false)) {
            setDisplayEnabled(previousDisplay);
            return false;
        }
        // A closed editor is deleted later; a load that follows must not
        // find it and reuse it.
        editorDestroyed(widget);
    }
    return true;
}

// Repeats until the file is written or the user gives up. True also covers the case without a
// session file, false means the failure was ignored, and cancelling leaves by an exception, which
// callers must let through or handle.
bool RezovoWindow::saveSession()
{
    const QString file = sessionFileName();
    if (file.isEmpty())
        return true;
    for (;;) {
        // Each attempt gets a new host, so a retry does not start from what a failed write left
        // behind.
        MainWindowSessionHost host(this);
        if (writeSessionFile(host, file))
            return true;
        emit message(QStringLiteral("Cannot save session file"));
        const int answer =
            showRezovoMessageBox(RezovoMessageBox::Warning, this, QString(), QStringLiteral("Cannot save session file"),
                                 QStringLiteral("Cannot open %1 for writing.").arg(escapeMessageText(file)),
                                 Retry | DefaultButtonFlag, Ignore, Cancel | EscapeButtonFlag);
        if (answer == Ignore)
            return false;
        if (answer == Cancel)
            throw RezovoCancelException();
    }
}

void RezovoWindow::restoreSessionSelections()
{
    // The box is cleared and given just the kept configuration, which makes index 0 the right one
    // to select. The project explorer is told even when there is no box.
    if (m_buildConfigurationBox) {
        m_buildConfigurationBox->clear();
        m_buildConfigurationBox->insertItem(m_keptBuildConfiguration);
        m_buildConfigurationBox->setCurrentItem(0);
    }
    services().projectExplorer()->setBuildConfiguration(m_keptBuildConfiguration);
    services().projectExplorer()->setActiveProjectByName(m_keptActiveProject);
}

void RezovoWindow::projectHistoryChanged()
{
    if (!g_actions)
        return;
    Q3Action* reload = g_actions->findAction(QStringLiteral("ProjectReload"));
    if (!reload)
        return;
    Bookmark entry;
    // With an empty history the action is disabled and gets a neutral name, so it does not keep
    // the title of a removed project.
    if (!newestProject(entry)) {
        reload->setEnabled(false);
        reload->setMenuText(QStringLiteral("Project"));
        return;
    }
    QString title = entry.title.isEmpty() ? QFileInfo(entry.path).fileName() : entry.title;
    reload->setEnabled(true);
    // Qt takes a single ampersand in a menu text as the shortcut mark, so it is doubled: "R&D" is
    // set as "R&&D" and shown as "R&D".
    reload->setMenuText(title.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

// Opens the same entry that projectHistoryChanged shows in the menu, as both get it from
// newestProject. An empty history does nothing.
void RezovoWindow::openLastProject()
{
    Bookmark entry;
    if (newestProject(entry))
        openSolution(entry.path);
}

void RezovoWindow::reloadProject()
{
    // Works from the path of the loaded solution, not from the history, so it does nothing when no
    // solution was loaded from a file.
    if (!m_solutionPath.isEmpty())
        openSolution(m_solutionPath);
}
