// Build commands of the main window: the thirty build kinds, the run and
// clean sequences with the build log's closing lines, saving all documents,
// the package-dependency check and the build log commands.

#include "RezovoGlobals.h"
#include "RezovoWindow.h"

#include "ExportBuilder.h"
#include "MemoryUsage.h"
#include "WindowSettings.h"
#include "app/services/BusyCursor.h"
#include "app/services/CodeDocument.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "build/BuildItems.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/output/OutputWindow.h"
#include "gui/output/RezovoBuilder.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "objfile/ObjectFileInterface.h"
#include "objfile/SymbolInformation.h"
#include "project/builder/Idler.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "target/RezovoCancelException.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include <unistd.h>

namespace {

// Null stands for the normal scheduler, buildSolutionItem. Each place that runs a build makes this
// choice again, so a replacement takes effect from the next run.
RezovoWindow::BuildScheduler buildScheduler = nullptr;
RezovoWindow::ProcessorCount processorCount = nullptr;

long onlineProcessors()
{
    // sysconf() returns -1 when it cannot tell. parallelSlotCount raises that to one slot.
    return processorCount ? processorCount() : sysconf(_SC_NPROCESSORS_ONLN);
}

// Gives the bit when the setting has the wanted state, and 0 otherwise. Passing false for "when"
// turns the meaning round: "Show Build Information" sets its bit 0x8 while the option is off.
int settingFlag(const char* key, int bit, bool when)
{
    return windowBoolSetting(QString::fromLatin1(key), false) == when ? bit : 0;
}

// What a build kind acts on.
enum Target { Solution, ActiveProject, Selection };

} // namespace

// Replaces the function that carries out builds, cleans and exports. Null brings back the normal
// one.
void RezovoWindow::setBuildScheduler(BuildScheduler scheduler)
{
    buildScheduler = scheduler;
}

void RezovoWindow::setProcessorCount(ProcessorCount count)
{
    processorCount = count;
}

// Reads the number of parallel builders from the setting. Text that is no number converts to 0,
// and like a negative value it gives way to the processor count. With 8 processors, "" gives 8 and
// "2" gives 2, both held between 1 and BuilderPlaces.
int RezovoWindow::parallelSlotCount(const QString& setting, long online)
{
    long count = setting.trimmed().toInt();
    if (count <= 0)
        count = online;
    return int(qBound(1L, count, long(BuilderPlaces)));
}

// Null if there is no output window or if the widget in that role is of another type, so callers
// test the result.
OutputWindow* RezovoWindow::outputWindow() const
{
    return qobject_cast<OutputWindow*>(toolWindow(QString::fromLatin1(ToolWindowRoles::Output)));
}

// Creates the log when it is first asked for and hides it until it has a place. Once the main
// window is being destroyed no new one is made, so callers may get null.
BuildLogInterface* RezovoWindow::mainBuildLog()
{
    if (!m_buildLog && !m_destroying) {
        m_buildLog = new BuildLog(this, "BuildLog");
        m_buildLog->hide();
    }
    return m_buildLog.data();
}

// One pane per name, kept for the life of the process: a tool run again
// finds its pane.
BuildLogInterface* RezovoWindow::createBuildLogPane(const QString& name)
{
    auto* output = outputWindow();
    if (!output || name.isEmpty())
        return nullptr;
    // Only a pane that really is a build log is used again. If another kind of pane has the name,
    // a new log is made and connected.
    if (auto* existing = dynamic_cast<BuildLog*>(output->pane(name)))
        return existing;
    auto* log = new BuildLog(output, "ToolLog");
    connectMessageSource(log, name, nullptr);
    return log;
}

void RezovoWindow::showOutputPane(const QString& name)
{
    auto* output = outputWindow();
    if (!output)
        return;
    output->showPane(name);
    showWindow(output, false);
}

// The form for commands: it asks for the memory summary and turns a cancellation into false. The
// overload with three arguments has no handler of its own, so there the exception reaches the
// caller.
bool RezovoWindow::build(int a)
{
    try {
        return build(a, true, false);
    } catch (const RezovoCancelException&) {
        return false;
    }
}

// Translates a build kind into a run, a clean or an export. Kinds 0 to 6 act on the solution, 7 to
// 14 on the active project and 15 to 29 on the selection. The branches that start a clean or an
// export return true, as those methods give no result back.
bool RezovoWindow::build(int a, bool showSummary, bool alreadyChecked)
{
    // The range is tested first, so an unknown kind does not ask the user to stop debugging.
    if (a < 0 || a > 29 || !confirmStopDebugging())
        return false;
    ProjectExplorerService* explorer = services().projectExplorer();
    ProjectElement* solution = g_projectSystem ? g_projectSystem->solution() : nullptr;
    ProjectElement* active = explorer->activeProjectElement();
    ProjectElement* selection = explorer->currentElement();
    // Null unless the selection is a project. Some kinds use it to decide on the memory summary,
    // which needs a project's output file.
    ProjectElement* selectedProject = selection && selection->isProject() ? selection : nullptr;
    BuildLog* log = mainBuildLogWidget();
    auto endLogGroup = [log] {
        if (log)
            log->endGroup(QString(), QString());
    };

    switch (a) {
    case 0:
        // The flags after the element are batch, rebuild, force, withDependencies, compileAndLink,
        // memorySummary and quiet. This kind sets compileAndLink alone; the next one adds rebuild
        // and force.
        return runBuild(solution, false, false, false, false, true, false, false);
    case 1:
        return runBuild(solution, false, true, true, false, true, false, false);
    case 2:
        clearAndShowBuildLog();
        runClean(solution, false, false);
        return true;
    case 3:
        return runBuild(solution, true, false, false, true, true, false, false);
    case 4:
        return runBuild(solution, true, true, true, true, true, false, false);
    case 5:
        clearAndShowBuildLog();
        if (log)
            log->beginGroup(QString(), 0x100, -1);
        runClean(solution, true, false);
        endLogGroup();
        return true;
    case 6:
        exportBuildCommands(solution, true);
        return true;
    case 7:
        // The caller's two flags arrive here as memorySummary and quiet. buildAndDebug and
        // buildAndRun use this kind with both off.
        return runBuild(active, false, false, false, true, true, showSummary, alreadyChecked);
    case 8:
        return runBuild(active, false, true, true, true, true, showSummary, false);
    case 9:
        clearAndShowBuildLog();
        runClean(active, false, true);
        return true;
    case 10:
        return runBuild(active, true, false, false, true, true, false, false);
    case 11:
        runBuild(active, true, true, true, true, true, false, false);
        endLogGroup();
        return true;
    case 12:
        clearAndShowBuildLog();
        if (log)
            log->beginGroup(QStringLiteral("Batch clean active project"), 0x100, -1);
        runClean(active, true, true);
        endLogGroup();
        return true;
    case 13:
        exportBuildCommands(active, true);
        endLogGroup();
        return true;
    case 14:
        return runBuild(active, false, false, false, true, true, false, true);
    case 15:
        return runBuild(selection, false, false, true, false, true, false, false);
    case 16:
        // With compileAndLink off, runBuild adds 0x10 to the builders' flags. This is the one kind
        // that does so.
        return runBuild(selection, false, false, true, false, false, selectedProject != nullptr, false);
    case 17:
        return runBuild(selection, false, false, false, true, true, selectedProject != nullptr, false);
    case 18:
        return runBuild(selection, false, true, true, true, true, selectedProject != nullptr, false);
    case 19:
        clearAndShowBuildLog();
        runClean(selection, false, true);
        return true;
    case 20:
    case 28:
        exportBuildCommands(selection, false);
        return true;
    case 21:
        return runBuild(selection, true, false, false, true, true, false, false);
    case 22:
        return runBuild(selection, true, true, true, true, true, false, false);
    case 23:
        clearAndShowBuildLog();
        runClean(selection, true, true);
        return true;
    case 24:
        exportBuildCommands(selection, true);
        return true;
    case 25:
        return runBuild(selection, false, false, false, false, true, false, false);
    case 26:
        return runBuild(selection, false, true, true, false, true, false, false);
    case 27:
        // The log is not cleared before this clean, so its lines follow what is already there.
        runClean(selection, false, false);
        return true;
    // After the range test above, only kind 29 can arrive here.
    default:
        exportMakefile(selection);
        endLogGroup();
        return true;
    }
}

// Saves, prepares the builders, lets the scheduler do the work and then reports in the log. The
// checks stand before the change to the Building state, so a build that is refused leaves the
// window's state alone. True means that the result was up to date or complete.
bool RezovoWindow::runBuild(ProjectElement* element, bool batch, bool rebuild, bool force, bool withDependencies,
                            bool compileAndLink, bool memorySummary, bool quiet)
{
    // Taken before saving, so the time in the closing line includes the preparation.
    const QDateTime start = QDateTime::currentDateTime();
    if (!element || !solutionLoaded())
        return false;
    if (m_state == Running || m_state == Stopped) {
        showRezovoMessageBox(3, this, QString(), QStringLiteral("Build cancelled"),
                             QStringLiteral("You cannot build while debugging."), 1);
        return false;
    }
    // The solution is tested again after saving, because everything below depends on it still
    // being loaded.
    if (!saveAll() || !solutionLoaded())
        return false;
    ProjectExplorerService* explorer = services().projectExplorer();
    // With this option on, a project file that cannot be saved stops the build before the log is
    // cleared.
    if (windowBoolSetting(QStringLiteral("Environment/Build/Save Project File On Build"), false) &&
        !explorer->saveSolution())
        return false;
    checkPackageDependencies();
    // A request to keep the log holds for one build and is used up here. A build refused by the
    // checks above does not use it up.
    if (!m_keepBuildLogOnce)
        clearAndShowBuildLog();
    m_keepBuildLogOnce = false;
    explorer->snapshotBuildMarks();

    // The options become bits for the builders. A forced rebuild with "Show Build Information" and
    // "Keep Going On Error" on and the other options off gives 0x1 | 0x2 | 0x80 = 0x83.
    int flags = (rebuild ? 0x1 : 0) | (force ? 0x2 : 0);
    flags |= settingFlag("Environment/Build/Show Build Information", 0x8, false);
    flags |= settingFlag("Environment/Build/Keep Going On Error", 0x80, true);
    flags |= settingFlag("Environment/Build/Disable Unity Build", 0x400, true);
    flags |= settingFlag("Environment/Build/Show Command Lines", 0x800, true);
    flags |= settingFlag("Environment/Build/Parallel Project Building", 0x1000, true);
    if (!compileAndLink)
        flags |= 0x10;
    createBuildSlots();
    // The builders are kept from one build to the next, so groups left from the last run are
    // dropped and the flags set anew. Places beyond the slot count are prepared as well.
    for (RezovoBuilder* builder : m_builders) {
        builder->dropGroups();
        builder->setFlags(flags);
    }

    setState(Building);
    if (rebuild)
        explorer->clearBuildStatus(element);
    EnvironmentPropertyValue* threads = windowSetting(QStringLiteral("Environment/Build/Building Threads"));
    const int slotCount = parallelSlotCount(threads ? threads->value() : QString(), onlineProcessors());
    // Both marks may still stand from an earlier run and must be cleared before the scheduler
    // starts.
    g_projectSystem->buildCancelled = false;
    g_projectSystem->buildFailed = false;
    // The scheduler takes an array of base class pointers, and an array of RezovoBuilder pointers
    // does not convert to one, so the pointers are copied.
    std::array<Builder*, BuilderPlaces> builders;
    for (int i = 0; i < BuilderPlaces; ++i)
        builders[size_t(i)] = m_builders[size_t(i)];
    const int result =
        (buildScheduler ? buildScheduler : buildSolutionItem)(g_projectSystem, element, buildConfiguration(), slotCount,
                                                              builders.data(), m_idler, flags, withDependencies, batch);

    BuildLog* log = mainBuildLogWidget();
    if (log)
        log->setBuilding(true);
    // Keeps the scheduler's own result. A memory summary that fails later changes only outcome,
    // and with it the return value.
    m_lastBuildResult = result;
    int outcome = result;
    QString closing;
    // Both a memory summary and a quiet run leave this bit out of the closing line. It is used for
    // results 0 and 1 only.
    const int colours = memorySummary || quiet ? 0 : 0x1000000;
    if (result == 0) {
        closing = QStringLiteral("Build up to date");
        if (log)
            log->addSuccess(closing, 0x2100 | colours);
    } else if (result == 1) {
        closing = QStringLiteral("Build complete");
        int items = 0;
        int errors = 0;
        int warnings = 0;
        int notes = 0;
        if (log) {
            // Adds up the counts of the top-level rows before the closing line is written, so that
            // line is not counted as an item. Rows of another type count as items but add no
            // errors, warnings or notes.
            for (Q3ListViewItem* item = log->listView()->firstChild(); item; item = item->nextSibling()) {
                ++items;
                if (auto* row = dynamic_cast<BuildLogItem*>(item)) {
                    errors += row->errorCount();
                    warnings += row->warningCount();
                    notes += row->noteCount();
                }
            }
            log->addSuccess(closing, 0x46000 | colours, start, items);
            if (warnings > 0) {
                // The last row is now the closing line just added, and the total number of
                // warnings is shown on it.
                if (auto* line = dynamic_cast<BuildLogItem*>(log->listView()->lastItem()))
                    line->setWarningCount(warnings);
            }
        }
        setBuildErrorCounts(errors, warnings, notes);
    } else if (result == 2) {
        closing = QStringLiteral("Build failed");
        if (log)
            log->addError(closing, 0x2002100);
    } else if (result == 3) {
        closing = QStringLiteral("Build terminated");
        if (log) {
            log->addMessage(closing, 0x2002100);
            // The message added above is the last row, and it is the one handed to terminated().
            if (auto* line = dynamic_cast<BuildLogItem*>(log->listView()->lastItem()))
                log->terminated(line);
        }
    }

    // Sources may have changed: read them again, and drop the marks of the
    // previous log.
    m_lineCache.clear();
    for (Edit* editor : allEditors()) {
        if (auto* code = dynamic_cast<CodeDocument*>(editor))
            code->clearDiagnosticMarks();
    }
    refreshEditors();
    if (result == 0 || result == 1) {
        // Only a completed build can have changed the output, so the cached object file and the
        // views made from it are dropped then. When everything was up to date they remain valid.
        if (result == 1) {
            releaseCachedObjectFile();
            invalidateObjectFileViews();
        }
        if (memorySummary) {
            try {
                addMemoryUsageSummary(element);
            } catch (const HException&) {
                // An output file that cannot be examined makes the call fail and brings the log to
                // its top, though the closing line already says that the build is complete.
                outcome = 2;
            }
        }
    }
    emit message(closing);
    setState(Idle);
    QWidget* output = toolWindow(QString::fromLatin1(ToolWindowRoles::Output));
    // The output window becomes the target for stepping through errors if it supports that.
    // Otherwise the target is cleared, and the search below goes to the log itself.
    m_locateTarget = dynamic_cast<LocateInterface*>(output) ? output : nullptr;
    if (outcome == 2 && log) {
        log->showTop();
        if (windowBoolSetting(QStringLiteral("Environment/Build/Find Error After Build"), false)) {
            if (LocateInterface* locate = locateTarget())
                locate->locateNext();
            else
                log->locateNext();
        }
    }
    explorer->refresh();
    return outcome == 0 || outcome == 1;
}

// Runs the scheduler with one builder of its own, apart from the builders that runBuild keeps. The
// caller decides whether the log is cleared first.
void RezovoWindow::runClean(ProjectElement* element, bool batch, bool withDependencies)
{
    if (!element || !solutionLoaded())
        return;
    setState(Building);
    services().projectExplorer()->clearBuildStatus(element);
    BuildLog* log = mainBuildLogWidget();
    // The idler is declared before the builder that uses it, so it is destroyed after it. Both
    // live on the stack, which means the scheduler must be finished with them when it returns.
    RezovoIdler idler(log);
    // Contains the rebuild and force bits of runBuild, 0x1 and 0x2, and adds 0x4.
    int flags = 0x7 | settingFlag("Environment/Build/Disable Unity Build", 0x400, true);
    RezovoBuilder builder(0, nullptr, log, &idler, flags);
    Builder* builders[1] = {&builder};
    g_projectSystem->buildCancelled = false;
    (buildScheduler ? buildScheduler : buildSolutionItem)(g_projectSystem, element, buildConfiguration(), 1, builders,
                                                          &idler, flags, withDependencies, batch);
    if (log)
        log->addSuccess(QStringLiteral("Cleaned"), 0x1002000);
    setState(Idle);
}

void RezovoWindow::buildActiveProject()
{
    // Follows the state of the menu command: where that is missing or disabled, no build starts.
    if (g_actions && g_actions->findAction(QStringLiteral("BuildBuildProject")) &&
        g_actions->findAction(QStringLiteral("BuildBuildProject"))->isEnabled())
        build(7, true, false);
}

// Debugging starts only if the build succeeded, and an output that was already up to date counts
// as success. The memory summary is left out.
void RezovoWindow::buildAndDebug()
{
    if (build(7, false, false))
        debugStart(services().projectExplorer()->activeProjectElement(), buildConfiguration(), 3);
}

void RezovoWindow::buildAndRun()
{
    if (build(7, false, false))
        debugExecute(services().projectExplorer()->activeProjectElement(), buildConfiguration());
}

// Saves the modified editors, the histories and the environment settings. Only the editors decide
// the result, and runBuild does not start when it is false.
bool RezovoWindow::saveAll()
{
    bool result = true;
    for (Edit* editor : allEditors()) {
        if (!editor->isModified())
            continue;
        // save() stands on the left, so it runs for each modified editor even after one has
        // failed. The other way round, the first failure would leave the rest unsaved.
        result = editor->save() && result;
    }
    HistoryManager::saveAll();
    if (EnvironmentSettings* settings = environmentSettings())
        settings->saveSettings();
    return result;
}

// Offers the packages that the solution needs and that are not installed. It asks once and then
// stays silent until invalidatePackageDependencies is called.
void RezovoWindow::checkPackageDependencies()
{
    if (!windowBoolSetting(QStringLiteral("Environment/Package/Check Solution Package Dependencies"), false) ||
        m_packageDependenciesChecked)
        return;
    PackageService* packages = services().packages();
    // Packages are known only once their list has been read.
    if (packages->whenPackageListRead(this, [this]() { checkPackageDependencies(); }))
        return;
    QStringList names;
    if (g_projectSystem && g_projectSystem->hasSolution())
        g_projectSystem->collectSolutionPackageDependencies(g_projectSystem->solution(), buildConfiguration(), names);
    QStringList install;
    QStringList titles;
    for (const QString& name : names) {
        QString title;
        // The two lists grow together: names go to the package manager and titles to the message.
        // A name that occurs more than once is taken once.
        if (!install.contains(name) && packages->needsInstalling(name, &title)) {
            install.append(name);
            titles.append(title.isEmpty() ? name : title);
        }
    }
    // Set before the question is asked, so that a user who declines is not asked again at the next
    // build.
    m_packageDependenciesChecked = true;
    if (install.isEmpty())
        return;
    const int answer = showRezovoMessageBox(
        2, this, QStringLiteral("Project System"), QStringLiteral("Missing Packages"),
        escapeMessageText(QStringLiteral("This solution requires the following packages to be installed for it to "
                                         "work correctly:\n\n  - ") +
                          titles.join(QStringLiteral("\n  - ")) +
                          QStringLiteral("\n\nDo you want to install the packages now?")),
        3 | 0x100, 4, 2 | 0x200);
    // With either of the other two answers the packages stay missing and the build carries on.
    if (answer == 3) {
        packages->runPackageManager(this, PackageService::InstallPackages, install);
        emit installedPackagesChanged();
    }
}

void RezovoWindow::invalidatePackageDependencies()
{
    m_packageDependenciesChecked = false;
}

// Clears the log for a new run and, if the option asks for it, brings the transcript pane to the
// front. The "&" is part of the pane's name and must be written the same way wherever the pane is
// looked up.
void RezovoWindow::clearAndShowBuildLog()
{
    if (BuildLog* log = mainBuildLogWidget())
        log->clear();
    if (windowBoolSetting(QStringLiteral("Environment/Show Transcript On Build"), false)) {
        if (auto* output = outputWindow()) {
            output->showPane(QStringLiteral("&Transcript"));
            showWindow(output, false);
        }
    }
}

void RezovoWindow::showTranscript()
{
    if (auto* output = outputWindow()) {
        output->showPane(QStringLiteral("&Transcript"));
        showWindow(output);
    }
}

// Only sets the last result to 0, the value that stands for a build that was up to date.
void RezovoWindow::enableBackgroundBuild()
{
    m_lastBuildResult = 0;
}

// Hands the window an object file to keep and releases the one it held. Giving the same file again
// must do nothing, since it would otherwise be released and then stored. Null just empties the
// cache.
void RezovoWindow::setCachedObjectFile(ObjectFileInterface* objectFile)
{
    if (objectFile == m_cachedObjectFile)
        return;
    releaseCachedObjectFile();
    m_cachedObjectFile = objectFile;
}

void RezovoWindow::releaseCachedObjectFile()
{
    if (ObjectFileInterface* objectFile = m_cachedObjectFile) {
        // Cleared before the release, so that code reached from there cannot find a pointer to a
        // file that is going away.
        m_cachedObjectFile = nullptr;
        releaseObjectFile(objectFile);
    }
}

void RezovoWindow::invalidateObjectFileViews()
{
    services().search()->invalidateSymbols();
    services().debugViews()->invalidateCallGraph();
    // The method is called by its name at run time. Renaming "invalidate" in the memory usage
    // window would not be noticed by the compiler.
    if (QWidget* usage = toolWindow(QString::fromLatin1(ToolWindowRoles::MemoryUsage)))
        QMetaObject::invokeMethod(usage, "invalidate");
}

// Gives an empty path for an element that does not produce an executable. addMemoryUsageSummary
// relies on that to leave other projects without a summary.
Path RezovoWindow::projectOutputFile(ProjectElement* element, const QString& configuration)
{
    if (!element || !g_projectSystem || !g_projectSystem->isExecutableProject(element, configuration))
        return Path();
    return Path(g_projectSystem->outputFileName(element, configuration, true));
}

QString RezovoWindow::activeProjectOutputFile()
{
    return projectOutputFile(services().projectExplorer()->activeProjectElement(), buildConfiguration()).toString();
}

// Runs the normal scheduler with a builder that collects lines, then puts them in a new text
// document. Dependencies are included.
void RezovoWindow::exportBuildCommands(ProjectElement* element, bool batch)
{
    if (!element || !g_projectSystem)
        return;
    BusyCursor busy;
    setState(Building);
    ExportBuilder exporter(createDiagnosticParser(), false);
    Idler idler;
    Builder* builders[1] = {&exporter};
    // 0xA holds the force bit 0x2, so that commands are also listed for files that are up to date,
    // together with 0x8. Both are the values that runBuild uses.
    const int flags = 0xA | settingFlag("Environment/Build/Disable Unity Build", 0x400, true);
    (buildScheduler ? buildScheduler : buildSolutionItem)(g_projectSystem, element, buildConfiguration(), 1, builders,
                                                          &idler, flags, true, batch);
    if (CodeDocument* editor = newTextEditor(QStringLiteral("File%1.txt")))
        editor->setLines(exporter.lines());
    setState(Idle);
}

// The same recording run as exportBuildCommands, but without the Building state, the busy cursor
// or a document. The support report calls it while its own progress dialog is open.
QStringList RezovoWindow::recordBuildCommands(ProjectElement* element)
{
    if (!element || !g_projectSystem)
        return {};
    ExportBuilder exporter(createDiagnosticParser(), false);
    Idler idler;
    Builder* builders[1] = {&exporter};
    const int flags = 0xA | settingFlag("Environment/Build/Disable Unity Build", 0x400, true);
    (buildScheduler ? buildScheduler : buildSolutionItem)(g_projectSystem, element, buildConfiguration(), 1, builders,
                                                          &idler, flags, true, false);
    return exporter.lines();
}

// Writes a makefile whose "all" target lists the output of each project, followed by the recorded
// rules. Elements that are neither a project nor a solution give an empty target list.
void RezovoWindow::exportMakefile(ProjectElement* element)
{
    if (!element || !g_projectSystem)
        return;
    BusyCursor busy;
    setState(Building);
    ExportBuilder exporter(createDiagnosticParser(), true);
    Idler idler;
    Builder* builders[1] = {&exporter};
    const int flags = 0xA | settingFlag("Environment/Build/Disable Unity Build", 0x400, true);
    const QString configuration = buildConfiguration();
    QStringList header{QStringLiteral("all: \\")};
    const QList<ProjectElement*> projects = element->isProject() || element->isSolution()
                                                ? g_projectSystem->buildOrder(element, configuration)
                                                : QList<ProjectElement*>();
    // Each project is run without its dependencies, because the build order already names them.
    // One exporter serves them all, so their lines gather in the same order.
    for (ProjectElement* project : projects) {
        (buildScheduler ? buildScheduler : buildSolutionItem)(g_projectSystem, project, configuration, 1, builders,
                                                              &idler, flags, false, false);
        header.append(QStringLiteral("  ") +
                      ExportBuilder::makeRuleWord(g_projectSystem->outputFileName(project, configuration, true)) +
                      QStringLiteral(" \\"));
    }
    // Each line of the target list ends in a backslash that continues it. The empty line ends the
    // list: "all: \", "  a.elf \", "  b.elf \", "" and then the rules.
    const QStringList text = header + QStringList{QString()} + exporter.lines();
    // Beside the element: a project's own folder, the solution file's. A
    // project's path of its own is empty, which made the file "/<name>.mak".
    const QString directory = g_projectSystem->owningProjectDirectory(element);
    if (directory.isEmpty()) {
        setState(Idle);
        return;
    }
    // An element "app" in the folder "/work/app" gives "/work/app/app.mak".
    const Path path(directory + QLatin1Char('/') + element->name() + QStringLiteral(".mak"));
    // If the makefile is already open, that document is filled again, so there are not two editors
    // for one file.
    CodeDocument* editor = findCodeEdit(path, CodeDocument::SourceEditor);
    if (!editor) {
        editor = newTextEditor(QStringLiteral("File%1.txt"));
        // Bound to the makefile, so that its save writes there.
        if (editor)
            editor->setPath(path, true);
    }
    if (editor) {
        editor->setLines(text);
        editor->save();
    }
    setState(Idle);
}

// Adds a row to the build log that shows how the sections of the output fill the memory segments.
// Without an output file, a log or a readable object file it does nothing. An HException from here
// is caught in runBuild.
void RezovoWindow::addMemoryUsageSummary(ProjectElement* element)
{
    const QString output = projectOutputFile(element, buildConfiguration()).toString();
    BuildLog* log = mainBuildLogWidget();
    if (output.isEmpty() || !log)
        return;
    ObjectFileInterface* objectFile = loadObjectFile(output, true);
    if (!objectFile)
        return;
    std::vector<std::unique_ptr<SegmentInformation>> segments;
    std::vector<std::unique_ptr<SectionInformation>> sections;
    collectSegments(objectFile, element, buildConfiguration(), segments);
    objectFile->sections(sections);
    // The segments come from the project and the sections from the output file. With either
    // missing there is nothing to place, and no row is added.
    if (!segments.empty() && !sections.empty()) {
        const QList<MemorySegmentSummary> usages = placeSections(segments, sections);
        if (!usages.isEmpty()) {
            // The row goes after the last one, below the closing line of the build, and is
            // selected.
            auto* row = new MemorySummaryListViewItem(log->listView(), log->listView()->lastItem(), usages);
            row->setVisible(true);
            log->listView()->setSelected(row, true);
        }
    }
    // The file was loaded for this summary alone and is not put in the window's cache, so it is
    // released here.
    releaseObjectFile(objectFile);
}

ObjectFileInterface* RezovoWindow::activeObjectFile()
{
    return activeObjectFile(true);
}
