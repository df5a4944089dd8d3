#pragma once

// DebugViewsService: the debug windows as the main window, the editor and
// the edition window reach them: breakpoints, watches, locals, call stack,
// disassembly, memory, threads and the data-tip text. Until they register
// there is nothing to show, and every question has the empty answer.

#include "qtx/Path.h"

#include <QString>
#include <QStringList>

class CodeDocument;
class QWidget;

class DebugViewsService {
public:
    virtual ~DebugViewsService();

    // Breakpoints.
    virtual void selectBreakpoint(const Path& path, int line)
    {
        (void)path;
        (void)line;
    }
    virtual QString breakpointTipText(const Path& path, int line) const
    {
        (void)path;
        (void)line;
        return QString();
    }
    virtual void deleteAllBreakpoints() {}
    // 0 exactly when no breakpoint is set on the target.
    virtual int applyBreakpoints() { return 0; }
    virtual void removeDisassemblyBreakpoints(bool remove) { (void)remove; }
    virtual void updateExceptions() {}
    virtual void refreshBreakpointItems() {}

    // Variables, call stack and threads.
    virtual void clearWatches() {}
    virtual void markAutosForRefresh() {}
    virtual void resetAutos() {}
    virtual void selectFrame(int index) { (void)index; }
    virtual void clearCallStack() {}
    virtual QStringList callStackDescription() const { return {}; }
    virtual void invalidateCallGraph() {}
    virtual void refreshThreads() {}

    // The disassembly window's editor; null without one.
    virtual CodeDocument* disassemblyEditor() const { return nullptr; }
    // Shows the address (marked as the execution point when asked) or the
    // range in the disassembly editor; that editor, or null.
    virtual CodeDocument* locateAddress(unsigned address, bool mark)
    {
        (void)address;
        (void)mark;
        return nullptr;
    }
    virtual CodeDocument* locateAddressRange(unsigned start, unsigned end)
    {
        (void)start;
        (void)end;
        return nullptr;
    }
    virtual void resetDisassembly() {}

    // Shows the block of the address and size expressions in the current
    // memory window.
    virtual void locateMemory(const QString& address, const QString& size)
    {
        (void)address;
        (void)size;
    }

    // Opens the listing of a load file.
    virtual void openLoadFileListing(const Path& path) { (void)path; }

    // The one-line text of an expression's value for a data tip; empty when
    // it has none.
    virtual QString dataTipText(const QString& expression)
    {
        (void)expression;
        return QString();
    }
};
