// Debug commands of the main window: starting sessions, stepping, call
// frames, breakpoints, source location, symbols and data tips, and the
// "Rezovo" script object. Until they are filled in, each does nothing.

#include "RezovoWindow.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "script/engine/ESClass.h"

void RezovoWindow::debugStartActiveClicked() {}
void RezovoWindow::debugExecuteActiveClicked() {}

void RezovoWindow::locateToAddress() {}

void RezovoWindow::locateToPC(uint pc)
{
    (void)pc;
}

void RezovoWindow::updateDebugState() {}

void RezovoWindow::callFrameSelected(int index)
{
    (void)index;
}

void RezovoWindow::solutionLoadClicked() {}
void RezovoWindow::debugDownloadActiveClicked() {}
void RezovoWindow::debugSwitchDebugModeClicked() {}
void RezovoWindow::debugStepIntoActiveClicked() {}
void RezovoWindow::debugResetActiveClicked() {}
void RezovoWindow::debugAttachActiveClicked() {}
void RezovoWindow::debugVerifyActiveClicked() {}
void RezovoWindow::debugStartSelectedClicked() {}
void RezovoWindow::debugStepIntoSelectedClicked() {}
void RezovoWindow::debugResetSelectedClicked() {}
void RezovoWindow::debugAttachSelectedClicked() {}
void RezovoWindow::debugExecuteSelectedClicked() {}
void RezovoWindow::debugVerifySelectedClicked() {}
void RezovoWindow::debugGoClicked() {}
void RezovoWindow::debugContinueClicked() {}
void RezovoWindow::debugRunToMainClicked() {}

void RezovoWindow::debugBreakClicked()
{
    m_autoStepping = false;
}

void RezovoWindow::debugStepIntoClicked() {}
void RezovoWindow::debugStepOverClicked() {}
void RezovoWindow::debugStepOutClicked() {}
void RezovoWindow::debugRunToClicked() {}
void RezovoWindow::debugShowNextClicked() {}
void RezovoWindow::debugSetNextStatementClicked() {}
void RezovoWindow::debugFrameUpClicked() {}
void RezovoWindow::debugFrameDownClicked() {}

void RezovoWindow::debugAutoStepToggled(bool on)
{
    (void)on;
}

void RezovoWindow::locateEditor(Frame* frame)
{
    (void)frame;
}

void RezovoWindow::newSourceCodeBreakpoint() {}
void RezovoWindow::newFunctionBreakpoint() {}
void RezovoWindow::newDataBreakpoint() {}

void RezovoWindow::dataTipRequested(CodeDocument* editor, int line, const QString& text)
{
    (void)editor;
    (void)line;
    (void)text;
}

void RezovoWindow::debugEditSearchPaths() {}
void RezovoWindow::debugLoadSymbols() {}
void RezovoWindow::debugUnLoadSymbols() {}

void RezovoWindow::setDebugSearchPath(const QStringList& paths)
{
    m_debugSearchPath = paths;
}

void RezovoWindow::setDebugSearchFileMap(const QStringList& map)
{
    m_debugSearchFileMap = map;
}

void RezovoWindow::enterDebugPerspective() {}
void RezovoWindow::debugSessionEnded() {}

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

ESObject* RezovoWindow::install(ESContext* context)
{
    return m_scriptClass->ESClass::install(context);
}

void RezovoWindow::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                        ESValue* arguments)
{
    m_scriptClass->ESClass::call(context, function, thisObject, argumentCount, arguments);
}
