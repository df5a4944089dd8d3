// Debug commands of the main window: starting sessions, stepping, call
// frames, breakpoints, symbols and data tips. Everything that runs the
// target is the edition window's or the debugger's; the window checks the
// state and the focus and picks the project, configuration and mode.

#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "gui/commands/Actions.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/docking/WindowGroup.h"
#include "gui/widgets/RezovoComboAction.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectSystem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QInputDialog>

namespace {

// The debug start modes of debugStart.
enum StartMode { AttachMode = 0, ResetMode = 1, StartMode = 3, StepIntoMode = 7, RunToMainMode = 11 };

// The gradient style of the call-frame selector's idle texts.
const int idleTextStyle = 3873;

Q3Action* debugAction(const char* name)
{
    return g_actions ? g_actions->findAction(QString::fromLatin1(name)) : nullptr;
}

bool actionEnabled(const char* name)
{
    Q3Action* action = debugAction(name);
    return action && action->isEnabled();
}

bool actionChecked(const char* name)
{
    Q3Action* action = debugAction(name);
    return action && action->isOn();
}

void uncheckAction(const char* name)
{
    if (Q3Action* action = debugAction(name))
        action->setOn(false);
}

CodeDocument* disassemblyOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->inherits("DisassemblyCodeEdit"))
            return codeDocumentOf(w);
        CodeDocument* code = codeDocumentOf(w);
        if (code && code->editorKind() == CodeDocument::DisassemblyEditor)
            return code;
    }
    return nullptr;
}

bool focusInDisassembly()
{
    return disassemblyOf(QApplication::focusWidget()) != nullptr;
}

QWidget* disassemblyWindow(const RezovoWindow* window)
{
    return window->toolWindow(QString::fromLatin1(ToolWindowRoles::Disassembly));
}

void invokeOnRole(const RezovoWindow* window, const char* role, const char* method)
{
    if (QWidget* target = window->toolWindow(QString::fromLatin1(role)))
        QMetaObject::invokeMethod(target, method);
}

} // namespace

// Starting sessions.

void RezovoWindow::debugStartActiveClicked()
{
    debugStart(services().projectExplorer()->activeProjectElement(), buildConfiguration(), StartMode);
}

void RezovoWindow::debugExecuteActiveClicked()
{
    debugExecute(services().projectExplorer()->activeProjectElement(), buildConfiguration());
}

void RezovoWindow::debugDownloadActiveClicked()
{
    debugExecute(services().projectExplorer()->activeProjectElement(), buildConfiguration());
}

void RezovoWindow::debugStepIntoActiveClicked()
{
    debugStart(services().projectExplorer()->activeProjectElement(), buildConfiguration(), StepIntoMode);
}

void RezovoWindow::debugResetActiveClicked()
{
    debugStart(services().projectExplorer()->activeProjectElement(), buildConfiguration(), ResetMode);
}

void RezovoWindow::debugAttachActiveClicked()
{
    debugStart(services().projectExplorer()->activeProjectElement(), buildConfiguration(), AttachMode);
}

void RezovoWindow::debugVerifyActiveClicked()
{
    debugVerify(services().projectExplorer()->activeProjectElement(), buildConfiguration());
}

void RezovoWindow::debugRunToMainClicked()
{
    debugStart(services().projectExplorer()->activeProjectElement(), buildConfiguration(), RunToMainMode);
}

void RezovoWindow::debugStartSelectedClicked()
{
    debugStart(services().projectExplorer()->currentElement(), buildConfiguration(), StartMode);
}

void RezovoWindow::debugStepIntoSelectedClicked()
{
    debugStart(services().projectExplorer()->currentElement(), buildConfiguration(), StepIntoMode);
}

void RezovoWindow::debugResetSelectedClicked()
{
    debugStart(services().projectExplorer()->currentElement(), buildConfiguration(), ResetMode);
}

void RezovoWindow::debugAttachSelectedClicked()
{
    debugStart(services().projectExplorer()->currentElement(), buildConfiguration(), AttachMode);
}

void RezovoWindow::debugExecuteSelectedClicked()
{
    debugExecute(services().projectExplorer()->currentElement(), buildConfiguration());
}

void RezovoWindow::debugVerifySelectedClicked()
{
    debugVerify(services().projectExplorer()->currentElement(), buildConfiguration());
}

void RezovoWindow::solutionLoadClicked() {}

// Running and stepping.

void RezovoWindow::debugGoClicked()
{
    if (actionEnabled("Debug.StartActive")) {
        debugStartActiveClicked();
        return;
    }
    if (actionEnabled("Debug.Continue") && m_state == Stopped) {
        setState(Running);
        debugGo();
    }
}

void RezovoWindow::debugContinueClicked()
{
    if (m_state != Stopped)
        return;
    setState(Running);
    debugGo();
}

void RezovoWindow::debugBreakClicked()
{
    if (m_state == Running)
        debugBreak();
    m_autoStepping = false;
    uncheckAction("Debug.AutoStep");
}

namespace {

// Runs a step of the edition window; a breakpoint failure is shown and
// leaves the target stopped.
template <class Step> void runStep(RezovoWindow* window, bool stepInto, Step step)
{
    try {
        step();
    } catch (const DebuggerBreakpointFailure& failure) {
        if (stepInto)
            invokeOnRole(window, ToolWindowRoles::Breakpoints, "enableAllBreakpoints");
        window->displayError(failure.message);
        window->setState(RezovoWindow::Stopped);
    }
}

} // namespace

void RezovoWindow::debugStepIntoClicked()
{
    if (m_state == Idle) {
        debugStepIntoActiveClicked();
        return;
    }
    const bool instruction = focusInDisassembly();
    setState(Running);
    runStep(this, true, [&] { debugStep(true, instruction); });
}

void RezovoWindow::debugStepOverClicked()
{
    if (m_state == Idle) {
        debugRunToMainClicked();
        return;
    }
    const bool instruction = focusInDisassembly();
    setState(Running);
    runStep(this, false, [&] { debugStep(false, instruction); });
}

void RezovoWindow::debugStepOutClicked()
{
    SymbolicDebuggerInterface* symbolic = debugger();
    DebuggerCallFrame* caller = symbolic ? symbolic->frame(1) : nullptr;
    setState(Running);
    runStep(this, false, [&] { debugStepOut(caller); });
}

void RezovoWindow::debugAutoStepToggled(bool on)
{
    if (!on)
        return;
    m_autoStepping = true;
    while (m_autoStepping && actionChecked("Debug.AutoStep") && (m_state == Running || m_state == Stopped)) {
        const bool instruction = focusInDisassembly();
        setState(Running);
        try {
            debugStep(true, instruction);
        } catch (const DebuggerBreakpointFailure& failure) {
            if (m_statusBar)
                m_statusBar->error(failure.message);
            setState(Stopped);
            break;
        }
        // The stop arrives as an event; nothing to do until then.
        while (m_state == Running && m_autoStepping)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    m_autoStepping = false;
    reapplyState();
    updateDebugActions();
    updateGUI(nullptr);
}

CodeDocument* RezovoWindow::currentSourceEditor() const
{
    QWidget* focus = QApplication::focusWidget();
    CodeDocument* code = codeDocumentOf(focus);
    if (code && code->editorKind() == CodeDocument::SourceEditor)
        return code;
    if (CodeDocument* last = codeDocumentOf(m_lastCodeEdit))
        return last;
    if (auto* active = dynamic_cast<CodeDocument*>(activeEdit(false)))
        return active;
    return disassemblyOf(focus);
}

void RezovoWindow::debugRunToClicked()
{
    CodeDocument* editor = currentSourceEditor();
    if (!editor)
        return;
    try {
        if (!editor->runToCursor())
            return;
        setState(Running);
        debugGo();
    } catch (const DebuggerBreakpointFailure& failure) {
        displayError(failure.message);
        setState(Stopped);
    }
}

void RezovoWindow::debugSetNextStatementClicked()
{
    CodeDocument* editor = currentSourceEditor();
    if (editor && editor->setNextStatement())
        setCurrentFrame(0);
}

void RezovoWindow::debugShowNextClicked()
{
    if (SymbolicDebuggerInterface* symbolic = debugger())
        symbolic->resetCurrentFrame();
    updateDebugState();
}

void RezovoWindow::debugSwitchDebugModeClicked()
{
    QWidget* window = disassemblyWindow(this);
    QWidget* focus = QApplication::focusWidget();
    const bool inDisassembly = window && window->isVisible() && focus && window->isAncestorOf(focus);
    if (!inDisassembly) {
        if (window)
            focusWindow(window);
        return;
    }
    CodeDocument* source = codeDocumentOf(m_lastCodeEdit);
    if (!source)
        source = dynamic_cast<CodeDocument*>(activeEdit(false));
    if (!source)
        source = codeDocumentOf(defaultEditorGroup() ? defaultEditorGroup()->currentWindow() : nullptr);
    if (windowBoolSetting(QStringLiteral("Environment/Debugger/Close Disassembly On Mode Switch"), false))
        hideWindow(window);
    if (source)
        focusEdit(source);
    SymbolicDebuggerInterface* symbolic = debugger();
    if (symbolic && m_currentFrameIndex >= 0)
        locateEditor(symbolic->frame(m_currentFrameIndex));
}

// Call frames.

void RezovoWindow::debugFrameUpClicked()
{
    setCurrentFrame(m_currentFrameIndex + 1);
}

void RezovoWindow::debugFrameDownClicked()
{
    setCurrentFrame(m_currentFrameIndex - 1);
}

void RezovoWindow::callFrameSelected(int index)
{
    setCurrentFrame(m_callFrameBox->count() - 1 - index);
}

DebuggerCallFrame* RezovoWindow::currentFrame()
{
    if ((m_state != Running && m_state != Stopped) || m_currentFrameIndex < 0)
        return nullptr;
    SymbolicDebuggerInterface* symbolic = debugger();
    return symbolic ? symbolic->frame(m_currentFrameIndex) : nullptr;
}

void RezovoWindow::setCurrentFrame(int index)
{
    m_currentFrameIndex = index;
    DebugViewsService* views = services().debugViews();
    auto noFrames = [&](const QString& text) {
        views->clearCallStack();
        views->refreshThreads();
        m_callFrameBox->clear();
        m_callFrameBox->setComboText(text, idleTextStyle);
    };
    if (m_state == Stopped) {
        SymbolicDebuggerInterface* symbolic = debugger();
        const int frames = symbolic ? symbolic->callFrameCount() : 0;
        if (index != -1 && frames > 0) {
            views->selectFrame(index);
            m_callFrameBox->setCurrentItem(frames - index - 1);
            if (Q3Action* up = debugAction("Debug.FrameUp"))
                up->setEnabled(index + 1 < frames);
            if (Q3Action* down = debugAction("Debug.FrameDown"))
                down->setEnabled(index > 0);
            locateEditor(symbolic->frame(index));
        } else {
            noFrames(QStringLiteral("No calls"));
        }
    } else if (m_state == Running) {
        noFrames(QStringLiteral("Running..."));
    } else {
        noFrames(QStringLiteral("Not debugging"));
    }
    if (m_currentFrameIndex != -1)
        emit invalidateDisplayWindows();
}

void RezovoWindow::resetCallFrameSelector()
{
    m_callFrameBox->clear();
    m_callFrameBox->setComboText(QStringLiteral("Not running"));
}

void RezovoWindow::updateDebugState()
{
    DebugViewsService* views = services().debugViews();
    views->refreshBreakpointItems();
    views->invalidateCallStack();
    views->markAutosForRefresh();
    m_callFrameBox->clear();
    for (const QString& line : views->callStackDescription())
        m_callFrameBox->insertItem(line);
    setCurrentFrame(0);
    if (toolWindow(QString::fromLatin1(ToolWindowRoles::Threads)))
        views->refreshThreads();
}

void RezovoWindow::locateEditor(DebuggerCallFrame* frame)
{
    clearExecutionMarkers();
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    Path objectFile;
    Path source;
    int line = 0;
    quint32 start = 0;
    quint32 end = 0;
    symbolic->frameSourceLocation(frame, objectFile, source, line, start, end);
    const bool disassemblyHadFocus = focusInDisassembly();
    services().debugViews()->locateAddress(start, true);
    QWidget* window = disassemblyWindow(this);
    if (source.isEmpty()) {
        if (window)
            focusWindow(window);
        return;
    }
    CodeDocument* editor = openSourceLocation(source);
    if (!editor || editor->isModified()) {
        if (window)
            focusWindow(window);
        return;
    }
    focusEdit(editor);
    editor->setExecutionLine(line);
    if (disassemblyHadFocus && window)
        focusWindow(window);
}

// Session hooks of the edition window.

void RezovoWindow::beginDebugSession(ProjectElement* project, const QString& configuration)
{
    emit startingDebugger(project, configuration);
    setState(Running);
    for (const QPointer<QWidget>& widget : qAsConst(m_codeEditors))
        if (CodeDocument* code = codeDocumentOf(widget))
            code->clearDebugLineMarks();
}

void RezovoWindow::switchDebugSession(ProjectElement* project, const QString& configuration)
{
    emit switchingDebugger(project, configuration);
    services().debugViews()->updateExceptions();
    services().debugViews()->applyBreakpoints();
    services().search()->invalidateSymbols();
    for (const QPointer<QWidget>& widget : qAsConst(m_codeEditors))
        if (CodeDocument* code = codeDocumentOf(widget))
            code->clearDebugLineMarks();
}

void RezovoWindow::enterDebugPerspective()
{
    if (m_state != Running && m_state != Stopped) {
        setPerspective(QStringLiteral("Debug"));
        // An idle environment reaches the stopped state through running.
        if (m_state == Idle)
            setState(Running);
    }
    setState(Stopped);
}

void RezovoWindow::debugSessionEnded()
{
    emit stoppingDebugger();
    setState(Idle);
    setPerspective(QStringLiteral("Standard"));
    m_autoStepping = false;
    uncheckAction("Debug.AutoStep");
    for (const QPointer<QWidget>& widget : qAsConst(m_codeEditors)) {
        CodeDocument* code = codeDocumentOf(widget);
        if (!code || code->editorKind() != CodeDocument::SourceEditor)
            continue;
        code->clearDebugLineMarks();
        code->setAlternatePath(Path());
        code->setProjectTag(QString());
    }
    services().debugViews()->removeDisassemblyBreakpoints(
        windowBoolSetting(QStringLiteral("Environment/Debugger/Clear Disassembly Breakpoint"), false));
    m_lineCache.clear();
    m_missingSourceAnswer->setBoolValue(false);
    m_useMatchingRoots = true;
    if (QWidget* shown = currentGroupWindow(false))
        focusWindow(shown);
    services().debugViews()->resetDisassembly();
}

// Breakpoints of the breakpoint window.

void RezovoWindow::newSourceCodeBreakpoint()
{
    invokeOnRole(this, ToolWindowRoles::Breakpoints, "newSourceCodeBreakpoint");
}

void RezovoWindow::newFunctionBreakpoint()
{
    invokeOnRole(this, ToolWindowRoles::Breakpoints, "newFunctionBreakpoint");
}

void RezovoWindow::newDataBreakpoint()
{
    invokeOnRole(this, ToolWindowRoles::Breakpoints, "newDataBreakpoint");
}

// Symbols, search paths and data tips.

void RezovoWindow::dataTipRequested(CodeDocument* editor, int line, const QString& text)
{
    if (!editor || (m_state != Running && m_state != Stopped))
        return;
    if (!windowBoolSetting(QStringLiteral("Environment/Debugger/Show Data Tips"), true))
        return;
    DebuggerCallFrame* frame = currentFrame();
    if (!frame)
        return;
    try {
        QString value;
        QString formatRows;
        if (!services().debugViews()->renderDataTip(frame, editor->effectivePath(), line + 1, text, value, formatRows))
            return;
        QString tip;
        if (!formatRows.isEmpty())
            // The expression is the editor's text: markup in it stays text.
            tip = QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + text.toHtmlEscaped() +
                  QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" cellpadding=\"0\" "
                                 "cellspacing=\"0\">") +
                  formatRows + QStringLiteral("</table></p><p></p>");
        else
            tip = QStringLiteral("  %1 = %2  ").arg(text, value);
        editor->addDataTipText(tip);
    } catch (const ParserException&) {
    }
}

void RezovoWindow::debugEditSearchPaths()
{
    EnvironmentPropertyValue* global = windowSetting(QStringLiteral("Environment/Debugger/Source Path"));
    QStringList globalPaths = global ? global->valueOrDefault(false) : QStringList();
    QStringList sessionPaths = m_debugSearchPath;
    QStringList fileMap = m_debugFileMap.toList();
    bool matchingRoots = m_useMatchingRoots;
    if (!services().debugViews()->runDebugSearchPathDialog(this, globalPaths, sessionPaths, fileMap, matchingRoots))
        return;
    if (global)
        global->setValueFromList(globalPaths);
    setDebugSearchPath(sessionPaths);
    setDebugSearchFileMap(fileMap);
    m_useMatchingRoots = matchingRoots;
}

namespace {

RezovoWindow::SymbolFileChooser symbolFileChooser = nullptr;
RezovoWindow::LoadAddressQuestion loadAddressQuestion = nullptr;

QString chooseSymbolFile(RezovoWindow* window, const QString& directory)
{
    if (symbolFileChooser)
        return symbolFileChooser(window, QStringLiteral("Load Symbols"), directory, window->symbolFileFilter());
    return QFileDialog::getOpenFileName(window, QStringLiteral("Load Symbols"), directory, window->symbolFileFilter());
}

} // namespace

void RezovoWindow::setSymbolFileChooser(SymbolFileChooser chooser)
{
    symbolFileChooser = chooser;
}

void RezovoWindow::setLoadAddressQuestion(LoadAddressQuestion question)
{
    loadAddressQuestion = question;
}

QString RezovoWindow::symbolStartDirectory()
{
    ProjectElement* active = services().projectExplorer()->activeProjectElement();
    if (!active || !g_projectSystem)
        return QString();
    return g_projectSystem->commonFilePath(active);
}

void RezovoWindow::debugLoadSymbols()
{
    const QString file = chooseSymbolFile(this, symbolStartDirectory());
    if (file.isEmpty())
        return;
    bool ok = false;
    const QString address = loadAddressQuestion ? loadAddressQuestion(&ok)
                                                : QInputDialog::getText(nullptr, QStringLiteral("Load Symbols"),
                                                                        QStringLiteral("Enter Load Address"),
                                                                        QLineEdit::Normal, QString(), &ok);
    if (!ok)
        return;
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return;
    try {
        EvaluationContext scope;
        scope.frame = currentFrame();
        ExpressionValue value;
        if (!symbolic->evaluateValue(scope, address, value))
            throw ParserException(QStringLiteral("Syntax error in load address"));
        symbolic->loadSymbols(Path(file), quint32(value.payload()));
    } catch (const ParserException& error) {
        if (m_statusBar)
            m_statusBar->error(error.message());
    }
}

void RezovoWindow::debugUnLoadSymbols()
{
    const QString file = chooseSymbolFile(this, symbolStartDirectory());
    if (file.isEmpty())
        return;
    if (SymbolicDebuggerInterface* symbolic = debugger())
        symbolic->unloadSymbols(Path(file));
}

void RezovoWindow::setDebugSearchPath(const QStringList& paths)
{
    if (paths.size() == 1 && paths.first().isEmpty())
        m_debugSearchPath.clear();
    else
        m_debugSearchPath = paths;
}

void RezovoWindow::setDebugSearchFileMap(const QStringList& map)
{
    m_debugFileMap.setFromList(map);
}

ObjectFileInterface* RezovoWindow::activeObjectFile(bool flag)
{
    if (m_cachedObjectFile && (!m_cachedObjectFileFlag || flag))
        return m_cachedObjectFile;
    const QString output = activeProjectOutputFile();
    if (!output.isEmpty() && QFileInfo(output).isFile()) {
        ObjectFileInterface* loaded = loadObjectFile(output, flag);
        setCachedObjectFile(loaded);
        m_cachedObjectFileFlag = flag;
    }
    return m_cachedObjectFile;
}

QString RezovoWindow::debugFileNameForPath(const QString& path)
{
    SymbolicDebuggerInterface* symbolic = debugger();
    if (!symbolic)
        return path;
    const Path local(path);
    for (const QString& name : symbolic->sourceFiles(QString())) {
        if (symbolic->resolveSourceFile(Path(name)) == local)
            return name;
    }
    return path;
}
