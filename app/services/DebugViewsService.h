#pragma once

// DebugViewsService: the debug windows as the main window, the editor and
// the edition window reach them: breakpoints, watches, locals, call stack,
// disassembly, memory, threads and the data-tip text. Each group of windows
// registers its own object, which answers what it overrides and passes the
// rest to the object registered before it. Until one answers there is
// nothing to show, and every question has the empty answer.

#include "qtx/Path.h"

#include <QString>
#include <QStringList>

class CodeDocument;
class DebuggerCallFrame;
class QWidget;

class DebugViewsService {
public:
    virtual ~DebugViewsService();

    // Breakpoints.
    virtual void selectBreakpoint(const Path& path, int line)
    {
        if (m_next)
            m_next->selectBreakpoint(path, line);
    }
    virtual QString breakpointTipText(const Path& path, int line) const
    {
        return m_next ? m_next->breakpointTipText(path, line) : QString();
    }
    virtual void deleteAllBreakpoints()
    {
        if (m_next)
            m_next->deleteAllBreakpoints();
    }
    // 0 exactly when no breakpoint is set on the target.
    virtual int applyBreakpoints() { return m_next ? m_next->applyBreakpoints() : 0; }
    virtual void removeDisassemblyBreakpoints(bool remove)
    {
        if (m_next)
            m_next->removeDisassemblyBreakpoints(remove);
    }
    virtual void updateExceptions()
    {
        if (m_next)
            m_next->updateExceptions();
    }
    virtual void refreshBreakpointItems()
    {
        if (m_next)
            m_next->refreshBreakpointItems();
    }

    // Variables, call stack and threads.
    virtual void clearWatches()
    {
        if (m_next)
            m_next->clearWatches();
    }
    virtual void markAutosForRefresh()
    {
        if (m_next)
            m_next->markAutosForRefresh();
    }
    virtual void resetAutos()
    {
        if (m_next)
            m_next->resetAutos();
    }
    virtual void selectFrame(int index)
    {
        if (m_next)
            m_next->selectFrame(index);
    }
    virtual void clearCallStack()
    {
        if (m_next)
            m_next->clearCallStack();
    }
    virtual QStringList callStackDescription() const { return m_next ? m_next->callStackDescription() : QStringList(); }
    virtual void invalidateCallGraph()
    {
        if (m_next)
            m_next->invalidateCallGraph();
    }
    virtual void refreshThreads()
    {
        if (m_next)
            m_next->refreshThreads();
    }

    // The disassembly window's editor; null without one.
    virtual CodeDocument* disassemblyEditor() const { return m_next ? m_next->disassemblyEditor() : nullptr; }
    // Shows the address (marked as the execution point when asked) or the
    // range in the disassembly editor; that editor, or null.
    virtual CodeDocument* locateAddress(unsigned address, bool mark)
    {
        return m_next ? m_next->locateAddress(address, mark) : nullptr;
    }
    virtual CodeDocument* locateAddressRange(unsigned start, unsigned end)
    {
        return m_next ? m_next->locateAddressRange(start, end) : nullptr;
    }
    virtual void resetDisassembly()
    {
        if (m_next)
            m_next->resetDisassembly();
    }

    // Shows the block of the address and size expressions in the current
    // memory window.
    virtual void locateMemory(const QString& address, const QString& size)
    {
        if (m_next)
            m_next->locateMemory(address, size);
    }

    // Opens the listing of a load file.
    virtual void openLoadFileListing(const Path& path)
    {
        if (m_next)
            m_next->openLoadFileListing(path);
    }

    // The one-line text of an expression's value for a data tip; empty when
    // it has none.
    virtual QString dataTipText(const QString& expression)
    {
        return m_next ? m_next->dataTipText(expression) : QString();
    }

    // Opens the quick watch for the file and its 1-based line, with the
    // expression evaluated when it is not empty.
    virtual void quickWatch(QWidget* parent, const Path& file, int line, const QString& expression)
    {
        if (m_next)
            m_next->quickWatch(parent, file, line, expression);
    }
    // Shows the file read-only.
    virtual void quickView(QWidget* parent, const Path& file)
    {
        if (m_next)
            m_next->quickView(parent, file);
    }
    // The current frame's local variables as text, one a line.
    virtual QString localsText() { return m_next ? m_next->localsText() : QString(); }

    // The call-stack window reads the stack again when next shown.
    virtual void invalidateCallStack()
    {
        if (m_next)
            m_next->invalidateCallStack();
    }
    // The expression's value in the frame's scope at the file's 1-based
    // line, on one line for a data tip; formatRows holds the rows of the
    // extra value formats when any is enabled and the value is a single
    // number. False when the debugger reports failure; parse errors throw.
    virtual bool renderDataTip(DebuggerCallFrame* frame, const Path& file, int line, const QString& expression,
                               QString& text, QString& formatRows)
    {
        return m_next && m_next->renderDataTip(frame, file, line, expression, text, formatRows);
    }
    // Opens the disassembly listing of a load file, or finds it open; false
    // when it cannot be listed.
    virtual bool openLoadFileDisassembly(const Path& path)
    {
        return m_next ? m_next->openLoadFileDisassembly(path) : false;
    }

    // Runs the debug locate dialog; true when it was accepted and the
    // debugger took the register values given in it.
    virtual bool runDebugLocateDialog(QWidget* parent) { return m_next ? m_next->runDebugLocateDialog(parent) : false; }
    // Runs the debug search path dialog on the four values; true, and the
    // values replaced by the dialog's, when it was accepted. The file map is
    // a flat list of pairs: a debug name, then its local file.
    virtual bool runDebugSearchPathDialog(QWidget* parent, QStringList& globalPaths, QStringList& sessionPaths,
                                          QStringList& fileMap, bool& useMatchingRoots)
    {
        return m_next ? m_next->runDebugSearchPathDialog(parent, globalPaths, sessionPaths, fileMap, useMatchingRoots)
                      : false;
    }

    // The breakpoint window's source breakpoints, lines from 1. The state of
    // the line's item (1: none; else 2 enabled, 3 disabled, 4 not placed)
    // and whether its action is a trace.
    virtual int sourceBreakpointItemState(const Path& file, int line, bool* tracepoint) const
    {
        if (m_next)
            return m_next->sourceBreakpointItemState(file, line, tracepoint);
        if (tracepoint)
            *tracepoint = false;
        return 1;
    }
    // Gives the line's item the state, making an enabled one for 2 when the
    // line has none; 1 removes it.
    virtual void setSourceBreakpointState(const Path& file, int line, int state)
    {
        if (m_next)
            m_next->setSourceBreakpointState(file, line, state);
    }
    // A new enabled breakpoint on the expression in the active group.
    virtual void setExpressionBreakpoint(const Path& file, int line, const QString& expression)
    {
        if (m_next)
            m_next->setExpressionBreakpoint(file, line, expression);
    }
    // The dialog of the line's breakpoint, or of a new source breakpoint there.
    virtual void editSourceBreakpoint(QWidget* parent, const Path& file, int line)
    {
        if (m_next)
            m_next->editSourceBreakpoint(parent, file, line);
    }
    // The current watch window: watches the expression under the text, or
    // selects the item that already watches it; an empty expression does
    // nothing.
    virtual void addWatch(const Path& file, int line, const QString& text, const QString& expression)
    {
        if (m_next)
            m_next->addWatch(file, line, text, expression);
    }
    // Deletes the current watch window's first top-level item of that text.
    virtual void removeWatchExpression(const QString& text)
    {
        if (m_next)
            m_next->removeWatchExpression(text);
    }
    // The watch window activated last; null without one.
    virtual QWidget* currentWatchWindow() const { return m_next ? m_next->currentWatchWindow() : nullptr; }

    // Opens the disassembly listing of a load file without addresses placed
    // at the load address; false when nothing was opened.
    virtual bool openLoadFileDisassemblyAt(const Path& path, unsigned loadAddress)
    {
        return m_next ? m_next->openLoadFileDisassemblyAt(path, loadAddress) : false;
    }
    // Empties the breakpoint list when the solution is unloaded.
    virtual void clearAllBreakpoints()
    {
        if (m_next)
            m_next->clearAllBreakpoints();
    }

private:
    friend class Services;
    // The object registered before this one: it answers what this one does
    // not.
    DebugViewsService* m_next = nullptr;
};
