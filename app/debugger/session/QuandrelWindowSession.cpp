// Debug sessions of the edition window: start, execute, verify, restart and
// stop over the session's projects, the run control forwarded to the current
// debugger, the two polls, and the services of the target I/O server.

#include "app/debugger/DebugTerminalLink.h"
#include "app/debugger/QuandrelWindow.h"
#include "app/debugger/RezovoProjectTargetInterfaceHelperFunctions.h"
#include "app/debugger/TargetInterfaceRegistry.h"

#include "app/mainwindow/WindowSettings.h"
#include "app/script/ScriptWindow.h"
#include "app/services/BusyCursor.h"
#include "app/services/DebugViewsService.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/VariableListBuilder.h"
#include "gui/output/BuildLog.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "objfile/LoadFile.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionRegistry.h"
#include "project/options/PropertyClass.h"
#include "qtx/Path.h"
#include "target/TargetInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

QString inheritedOption(ProjectElement* project, const QString& name, const QString& configuration)
{
    if (!g_projectSystem || !project)
        return QString();
    PropertyClass* option = g_projectSystem->findPropertyClass(name);
    return option ? g_projectSystem->inheritedPropertyValue(project, option, configuration) : QString();
}

QString expandedOption(ProjectElement* project, const QString& name, const QString& configuration)
{
    if (!g_projectSystem || !project)
        return QString();
    PropertyClass* option = g_projectSystem->findPropertyClass(name);
    return option ? expandedPropertyValue(project, option, configuration) : QString();
}

QString hexEntryPoint(LoadFileInterface* file)
{
    return file && file->hasEntryPoint() ? QStringLiteral("0x") + QString::number(file->entryPoint(), 16) : QString();
}

// Re-entry guard of the disconnection poll: its calls may run the event loop.
bool g_pollingDisconnection = false;

} // namespace

void QuandrelWindow::makeCurrent(DebugProjectEntry* entry, bool apply)
{
    m_currentEntry = entry;
    if (apply && entry)
        applyDebugProject(entry->project, entry->configuration);
}

bool QuandrelWindow::targetBusy()
{
    return m_target && m_target->isBusy();
}

// Connects the remembered interface when none is connected; true when one
// is connected afterwards.
static bool connectForCommand(QuandrelWindow* window, ProjectElement* project, const QString& configuration)
{
    if (!window->currentTarget()) {
        TargetInterfaceRegistry* registry = window->targetInterfaceRegistry();
        TargetInterface* target = registry ? registry->find(window->autoConnectTarget().toLatin1()) : nullptr;
        window->connectTargetInterface(target, true, project, configuration);
    } else {
        if (RezovoProjectTargetInterfaceHelperFunctions* services = window->targetServices()) {
            services->setProject(project);
            services->setConfiguration(configuration);
        }
        window->currentTarget()->projectChanged();
    }
    return window->currentTarget() != nullptr;
}

LoadFileInterface* QuandrelWindow::loadDebugSymbols(ProjectElement* project, const QString& configuration,
                                                    OwningLoadFileList& list, QString& entryPoint)
{
    list.entries.clear();
    list.files.clear();
    LoadFileInterface* main = createProjectLoadFiles(project, configuration, list);
    SymbolicDebuggerInterface* symbolic = debugger();
    for (const LoadFileEntry& entry : list.entries) {
        if (symbolic && entry.file && entry.file->hasDebugSymbols())
            symbolic->loadSymbols(Path(QString::fromLocal8Bit(entry.fileName.c_str())),
                                  entry.file->debugSymbolsParameter());
    }
    for (int i = 0; i < 4; ++i) {
        const QString suffix = i == 0 ? QString() : QString::number(i);
        const QString file =
            expandedOption(project, QStringLiteral("external_debug_symbols_file_name") + suffix, configuration);
        if (file.isEmpty())
            continue;
        const QString address =
            inheritedOption(project, QStringLiteral("external_debug_symbols_load_address") + suffix, configuration);
        const quint32 offset = address.isEmpty() ? 0 : address.trimmed().toUInt(nullptr, 0);
        if (symbolic)
            symbolic->loadSymbols(Path(file), offset);
    }
    if (inheritedOption(project, QStringLiteral("debug_start_from_entry_point_symbol"), configuration) ==
        QLatin1String("No")) {
        entryPoint = QStringLiteral("0xffffffff");
    } else {
        entryPoint = expandedOption(project, QStringLiteral("debug_entry_point_symbol"), configuration);
        if (entryPoint.isEmpty())
            entryPoint = hexEntryPoint(main);
    }
    return main;
}

DebuggerBreakpoint* QuandrelWindow::setTemporaryBreakpoint(SymbolicDebuggerInterface* symbolic,
                                                           const QString& expression, const char* failurePrefix)
{
    try {
        return symbolic->setBreakpoint(EvaluationContext(), expression, symbolic->defaultBreakpointKind(), 0, true,
                                       false, 0, QString(), QString(), QString());
    } catch (const DebuggerBreakpointFailure& failure) {
        displayError(QString::fromLatin1(failurePrefix) + failure.message);
        return nullptr;
    }
}

void QuandrelWindow::setStartupBreakpoints(ProjectElement* project, const QString& configuration)
{
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    const QString completion = expandedOption(project, QStringLiteral("debug_startup_completion_point"), configuration);
    DebuggerBreakpoint* completionBreakpoint = nullptr;
    if (!completion.isEmpty())
        completionBreakpoint =
            setTemporaryBreakpoint(symbolic, completion, "Failed to set startup completion breakpoint: ");
    symbolic->setStartupCompletionBreakpoint(completionBreakpoint);

    QString initial = expandedOption(project, QStringLiteral("debug_initial_breakpoint"), configuration);
    const QString control =
        expandedOption(project, QStringLiteral("debug_initial_breakpoint_set_option"), configuration);
    const int count = services().debugViews()->applyBreakpoints();
    DebuggerBreakpoint* initialBreakpoint = nullptr;
    if (control != QLatin1String("Never") &&
        !(control == QLatin1String("Only With No Breakpoints Set") && count != 0)) {
        if (initial.isEmpty() || control == QLatin1String("On Entry"))
            initial = m_currentEntry ? m_currentEntry->entryPoint : QString();
        if (completionBreakpoint && initial == completion)
            initialBreakpoint = completionBreakpoint;
        else if (!initial.isEmpty())
            initialBreakpoint = setTemporaryBreakpoint(symbolic, initial, "Failed to set initial breakpoint: ");
    }
    symbolic->setInitialBreakpoint(initialBreakpoint);
    applyTraceSwitch();
}

void QuandrelWindow::applyTraceSwitch()
{
    if (QWidget* trace = toolWindow(QString::fromLatin1(ToolWindowRoles::Trace)))
        QMetaObject::invokeMethod(trace, "applyTraceEnabled");
}

void QuandrelWindow::resetTargetIOSession(ProjectElement* project, const QString& configuration)
{
    const QString arguments = expandedOption(project, QStringLiteral("debug_command_arguments"), configuration);
    m_ioServer->reset(arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    if (windowBoolSetting(QStringLiteral("Debugging/Hide Transcript On Successful Load"), false)) {
        if (QWidget* output = toolWindow(QString::fromLatin1(ToolWindowRoles::Output)))
            hideWindow(output);
    }
    if (windowBoolSetting(QStringLiteral("Environment/Clear Debug Terminal On Run"), false)) {
        m_terminal->clearTranscript();
        if (QWidget* terminal = toolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal)))
            QMetaObject::invokeMethod(terminal, "clear");
    }
    openDebugTerminalLog(project, configuration, true);
}

void QuandrelWindow::debugStart(ProjectElement* project, const QString& configuration, int mode)
{
    const QString output =
        g_projectSystem && project ? g_projectSystem->prepareProjectBuild(project, configuration, 1) : QString();
    if ((mode & 0x2) && output.isEmpty())
        throw HException("No executable to load");
    if (!saveAll() || !checkProjectStatus(project, configuration))
        return;
    if (!connectForCommand(this, project, configuration))
        return;
    if (auto* log = dynamic_cast<BuildLog*>(mainBuildLog()))
        log->setBuilding(true);
    setPerspective(QStringLiteral("Debug"));
    const QString directory = expandedOption(project, QStringLiteral("debug_working_directory"), configuration);
    if (!directory.isEmpty())
        QDir::setCurrent(directory);

    BusyCursor busy;
    try {
        beginDebugSession(project, configuration);
        if (mode & 0x2)
            showTargetTranscript(true);
        QString additional = expandedOption(project, QStringLiteral("debug_load_additional_projects"), configuration);
        additional.remove(QLatin1Char('\n'));
        additional.remove(QLatin1Char('\r'));
        const QStringList symbolsOnly = additional.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const bool resetOrLoad = mode & 0x3;

        for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
            makeCurrent(entry, true);
            if (!m_target)
                return;
            if (resetOrLoad)
                m_target->reset(true, mode & 0x2);
            loadDebugSymbols(entry->project, configuration, entry->loadFiles, entry->entryPoint);
            if (!resetOrLoad) {
                applyTraceSwitch();
                m_target->attach();
                continue;
            }
            setStartupBreakpoints(entry->project, configuration);
            if ((mode & 0x2) && !symbolsOnly.contains(entry->project ? entry->project->name() : QString())) {
                prepareLoadFilesForDownload(entry->loadFiles.entries);
                downloadLoadFiles(entry->loadFiles.entries, true);
            }
        }
        for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
            makeCurrent(entry, true);
            m_target->beginDebug();
            if (!entry->debugger)
                continue;
            if (resetOrLoad)
                entry->debugger->startAtEntryPoint(entry->entryPoint, mode & 0x4);
            else
                entry->debugger->attach();
        }
        if (!m_debugProjects.isEmpty())
            makeCurrent(m_debugProjects.first(), true);
        m_sessionFlagA = true;
        m_sessionFlagB = true;
        resetTargetIOSession(project, configuration);
        services().debugViews()->updateExceptions();
        services().debugViews()->applyBreakpoints();
        services().search()->invalidateSymbols();
        m_debugTimer->start(1);
    } catch (const HException& error) {
        debugStopClicked();
        displayError(QString::fromStdString(error.message));
    }
}

void QuandrelWindow::debugExecute(ProjectElement* project, const QString& configuration)
{
    debugExecuteVerify(project, configuration, true);
}

void QuandrelWindow::debugVerify(ProjectElement* project, const QString& configuration)
{
    debugExecuteVerify(project, configuration, false);
}

void QuandrelWindow::debugExecuteVerify(ProjectElement* project, const QString& configuration, bool execute)
{
    if (!saveAll() || !checkProjectStatus(project, configuration))
        return;
    if (!connectForCommand(this, project, configuration))
        return;
    try {
        showTargetTranscript(false);
        for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
            makeCurrent(entry, true);
            m_target->reset(true, true);
            OwningLoadFileList files;
            LoadFileInterface* main = createProjectLoadFiles(entry->project, entry->configuration, files);
            if (!main)
                return;
            entry->entryPoint = hexEntryPoint(main);
            TargetInterface* target = m_target;
            if (execute)
                downloadLoadFiles(files.entries, false);
            else
                verifyLoadFiles(files.entries, false, true, false);
            if (m_target != target || !m_target)
                return;
        }
        if (execute) {
            for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
                makeCurrent(entry, true);
                if (entry->debugger)
                    entry->debugger->startAtEntryPoint(entry->entryPoint, false);
            }
        }
        if (!m_debugProjects.isEmpty())
            makeCurrent(m_debugProjects.first(), true);
        resetTargetIOSession(project, configuration);
        m_target->afterLoad(true);
    } catch (const HException& error) {
        logTargetError(QString::fromStdString(error.message));
        displayError(QString::fromStdString(error.message));
    }
    connectTargetInterface(nullptr, false, nullptr, QString());
}

void QuandrelWindow::debugRestartClicked()
{
    m_debugTimer->stop();
    if (!m_target || m_debugProjects.isEmpty())
        return;
    try {
        for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
            makeCurrent(entry, true);
            if (!m_target->isStopped())
                m_target->stop();
            m_target->reset(true, false);
        }
        if (!m_target->restartWithoutDownload()) {
            for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
                makeCurrent(entry, false);
                prepareLoadFilesForDownload(entry->loadFiles.entries);
                downloadLoadFiles(entry->loadFiles.entries, true);
            }
        }
        for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
            makeCurrent(entry, true);
            setStartupBreakpoints(entry->project, entry->configuration);
            if (entry->debugger)
                entry->debugger->startAtEntryPoint(entry->entryPoint, false);
        }
        makeCurrent(m_debugProjects.first(), true);
        setState(Running);
        updateDebugState();
        m_debugTimer->start(1);
    } catch (const HException& error) {
        debugStopClicked();
        displayError(QString::fromStdString(error.message));
    }
}

void QuandrelWindow::debugStopClicked()
{
    if (m_target && m_target->isBusy())
        return;
    m_debugTimer->stop();
    connectTargetInterface(nullptr, false, nullptr, QString());
}

void QuandrelWindow::debugSessionEnded()
{
    {
        BusyCursor busy;
        m_terminal->closeLogFile();
    }
    RezovoWindow::debugSessionEnded();
    for (DebugProjectEntry* entry : qAsConst(m_debugProjects)) {
        applyDebugProject(entry->project, entry->configuration);
        makeCurrent(entry, false);
        if (entry->debugger) {
            entry->debugger->unloadSymbols(Path());
            entry->debugger->clearRegisterDescriptions(expandedOption(entry->project,
                                                                      QStringLiteral("debug_leave_target_running"),
                                                                      entry->configuration) == QLatin1String("Yes"));
        }
        // The list owns its files: emptying it releases them.
        entry->loadFiles.entries.clear();
        entry->loadFiles.files.clear();
        if (m_target)
            m_target->endDebug();
    }
    switchProjectSelected(0);
}

void QuandrelWindow::debugGo()
{
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    m_debugTimer->start(1);
    showMessage(QString());
    emit startingExecution();
    symbolic->go();
}

void QuandrelWindow::debugBreak()
{
    if (SymbolicDebuggerInterface* symbolic = debugger())
        symbolic->stop();
}

void QuandrelWindow::debugStep(bool stepInto, bool instruction)
{
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    m_debugTimer->start(1);
    showMessage(QString());
    try {
        if (stepInto)
            symbolic->stepInto(instruction);
        else
            symbolic->stepOver(instruction);
    } catch (const DebuggerBreakpointFailure& failure) {
        m_debugTimer->stop();
        throw DebuggerBreakpointFailure(failure.message);
    }
}

void QuandrelWindow::debugStepOut(DebuggerCallFrame* returnFrame)
{
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    m_debugTimer->start(1);
    showMessage(QString());
    try {
        symbolic->stepOut(returnFrame);
    } catch (const DebuggerBreakpointFailure& failure) {
        m_debugTimer->stop();
        throw DebuggerBreakpointFailure(failure.message);
    }
}

void QuandrelWindow::pollDebugger()
{
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    // A timer slot: an exception must not reach the event loop, so the
    // failure is shown here after the disconnection.
    try {
        if (!symbolic->poll())
            return;
        const bool automatic = symbolic->checkStartupBreakpoints();
        services().debugViews()->applyBreakpoints();
        sourceBreakpointStateChanged(Path(), 0);
        if (automatic) {
            symbolic->go();
            return;
        }
        m_debugTimer->stop();
        enterDebugPerspective();
    } catch (const HException& error) {
        const QString message = QString::fromStdString(error.message);
        m_debugTimer->stop();
        connectTargetInterface(nullptr, false, nullptr, QString());
        logTargetError(message);
        displayError(message);
    }
}

void QuandrelWindow::pollExternalDisconnection()
{
    if (g_pollingDisconnection)
        return;
    if (auto* console = qobject_cast<ScriptWindow*>(toolWindow(QString::fromLatin1(ToolWindowRoles::Script)))) {
        if (console->console() && console->console()->isRunning())
            return;
    }
    if (!m_target || m_target->isBusy())
        return;
    g_pollingDisconnection = true;
    bool lost = false;
    try {
        lost = !m_target->isConnected() || (m_target->canDetectDisconnection() && m_target->connectionLost());
    } catch (const HException&) {
        lost = true;
    }
    if (lost) {
        connectTargetInterface(nullptr, false, nullptr, QString());
        logTargetError(QStringLiteral("Target connection has been lost"));
    }
    g_pollingDisconnection = false;
}

void QuandrelWindow::openDebugTerminalLog(ProjectElement* project, const QString& configuration, bool truncate)
{
    const QString name = expandedOption(project, QStringLiteral("debug_terminal_log_file"), configuration);
    if (!m_terminal->openLogFile(name, truncate))
        displayError(QStringLiteral("Cannot open debug terminal log file '") + name + QStringLiteral("'"));
}

void QuandrelWindow::enterDebugPerspective()
{
    if (m_target)
        updateCycleCounterLabel();
    RezovoWindow::enterDebugPerspective();
}

// Services of the target I/O server.

void QuandrelWindow::targetError(const QString& text)
{
    targetServerError(text);
}

void QuandrelWindow::targetServerError(const QString& text)
{
    if (!isDebugging())
        return;
    if (SymbolicDebuggerInterface* symbolic = debugger())
        symbolic->stop();
    showError(text);
    showRezovoMessageBox(3, this, QString(), QStringLiteral("Target server error"), text, 1);
}

void QuandrelWindow::stopTarget()
{
    if (!isDebugging())
        return;
    if (SymbolicDebuggerInterface* symbolic = debugger())
        symbolic->stop();
}

void QuandrelWindow::inputRequested()
{
    terminalInputRequested();
}

void QuandrelWindow::terminalInputRequested()
{
    if (!m_sessionFlagB)
        return;
    QWidget* terminal = toolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal));
    if (terminal && !terminal->isVisible())
        showWindow(terminal);
    m_sessionFlagB = false;
}

void QuandrelWindow::outputWritten()
{
    terminalOutputWritten();
}

void QuandrelWindow::terminalOutputWritten()
{
    if (!m_sessionFlagA)
        return;
    QWidget* terminal = toolWindow(QString::fromLatin1(ToolWindowRoles::DebugTerminal));
    if (terminal && !terminal->isVisible())
        showWindow(terminal);
    m_sessionFlagA = false;
}

void QuandrelWindow::targetExit(int status)
{
    programExited(status);
}

void QuandrelWindow::programExited(int status)
{
    (void)status;
    if (isDebugging())
        debugStopClicked();
}

void QuandrelWindow::debugLoad(const QString& fileName, uint32_t address, const QString& symbol)
{
    ProjectElement* project = m_targetServices ? m_targetServices->project() : nullptr;
    const QString configuration = m_targetServices ? m_targetServices->configuration() : QString();
    const QString file = g_projectSystem ? g_projectSystem->expandMacros(project, fileName, configuration) : fileName;
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    symbolic->loadSymbols(Path(file), address);
    if (!symbol.isNull()) {
        try {
            EvaluationContext location;
            location.scope = file;
            DebuggerBreakpoint* breakpoint = symbolic->setBreakpoint(location, symbol, QString(), 0, false, false, 0,
                                                                     QString(), QString(), QString());
            if (breakpoint) {
                symbolic->setStartupCompletionBreakpoint(breakpoint);
                symbolic->setInitialBreakpoint(breakpoint);
            }
        } catch (const DebuggerBreakpointFailure& failure) {
            displayError(QStringLiteral("failed to set debug_load breakpoint at ") + failure.message);
        }
    }
    services().debugViews()->applyBreakpoints();
    services().search()->invalidateSymbols();
}

void QuandrelWindow::debugUnload(const QString& fileName)
{
    ProjectElement* project = m_targetServices ? m_targetServices->project() : nullptr;
    const QString configuration = m_targetServices ? m_targetServices->configuration() : QString();
    const QString file = fileName.isNull() || !g_projectSystem
                             ? fileName
                             : g_projectSystem->expandMacros(project, fileName, configuration);
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    symbolic->unloadSymbols(Path(file));
    symbolic->deleteBreakpoint(nullptr);
    services().debugViews()->removeDisassemblyBreakpoints(
        windowBoolSetting(QStringLiteral("Environment/Debugger/Clear Disassembly Breakpoint"), false));
    services().debugViews()->applyBreakpoints();
    services().search()->invalidateSymbols();
}
