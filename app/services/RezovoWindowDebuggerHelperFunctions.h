#pragma once

// RezovoWindowDebuggerHelperFunctions: the questions a debugger object asks
// its host window, answered from the environment settings and the main
// window. A debugger back end inherits it beside its debugger interface.

#include "qtx/Path.h"

#include <QString>

class RezovoWindowDebuggerHelperFunctions {
public:
    virtual ~RezovoWindowDebuggerHelperFunctions();

    virtual int hostReserved() { return 0; }
    // "Environment/Debugger/Disassembly Show Labels" and "... Show Source".
    virtual bool hostShowDisassemblyLabels();
    virtual bool hostShowDisassemblySource();
    virtual bool hostReady() { return true; }
    // Shown by the main window's error display.
    virtual void hostReportError(const QString& text);
    // The main window's local file of a file named by debug information;
    // empty when it has none.
    virtual Path hostResolveSourceFile(const Path& file);
    // The text of the line (from 1) of that file, from the window's line
    // cache; empty below 1.
    virtual QString hostSourceLineText(const Path& file, int line);
    // "Environment/Debugger/Maximum Backtrace Calls".
    virtual int hostMaximumBacktrace();
};
