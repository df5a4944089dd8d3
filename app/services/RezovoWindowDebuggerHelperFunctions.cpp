/*
 * Answers a debugger's questions by forwarding them to the environment settings and the global
 * main window. Nothing is cached here: each call looks its setting up again by path. Without a
 * main window, errors are dropped and files and line texts come back empty.
 */
#include "RezovoWindowDebuggerHelperFunctions.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"

RezovoWindowDebuggerHelperFunctions::~RezovoWindowDebuggerHelperFunctions() = default;

bool RezovoWindowDebuggerHelperFunctions::hostShowDisassemblyLabels()
{
    return windowBoolSetting(QStringLiteral("Environment/Debugger/Disassembly Show Labels"), false);
}

bool RezovoWindowDebuggerHelperFunctions::hostShowDisassemblySource()
{
    return windowBoolSetting(QStringLiteral("Environment/Debugger/Disassembly Show Source"), false);
}

void RezovoWindowDebuggerHelperFunctions::hostReportError(const QString& text)
{
    if (g_rezovoWindow)
        g_rezovoWindow->displayError(text);
}

// The window's own lookup: its file map, the solution's folders, both
// search paths and the question to the user; and its line cache.
Path RezovoWindowDebuggerHelperFunctions::hostResolveSourceFile(const Path& file)
{
    return g_rezovoWindow ? g_rezovoWindow->resolveSourceFile(file) : Path();
}

QString RezovoWindowDebuggerHelperFunctions::hostSourceLineText(const Path& file, int line)
{
    // Line numbers start at 1, so 0 and negative numbers are answered here and never reach the
    // window.
    if (line < 1 || !g_rezovoWindow)
        return QString();
    return g_rezovoWindow->sourceFileLine(file, line);
}

int RezovoWindowDebuggerHelperFunctions::hostMaximumBacktrace()
{
    EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/Debugger/Maximum Backtrace Calls"));
    // A missing setting gives 0, which the caller cannot tell from a stored 0.
    return value ? value->intValue() : 0;
}
