#pragma once

// DisassemblyCodeEdit: the read-only editor of the disassembly window. It
// shows the debugger's listing around a located address, asks the debugger
// to widen the listing when the user moves past either end, marks the
// execution line and turns its breakpoint commands into address
// breakpoints.

#include "DisassemblyCodeEditParser.h"

#include "editor/CodeEdit.h"

#include <memory>

class QContextMenuEvent;
class QShowEvent;
class SymbolicDebuggerInterface;

class DisassemblyCodeEdit : public CodeEdit {
    Q_OBJECT
public:
    explicit DisassemblyCodeEdit(QWidget* parent);
    ~DisassemblyCodeEdit() override;

    // Shows the listing around the address with the caret on it; with mark
    // execution its line is the execution line.
    void locateAddress(unsigned address, bool markExecution);
    // Discards the debugger's cached listings and shows the listing again.
    void reloadDisassembly();

    Path path() const override;
    using CodeEdit::breakpointState;
    int breakpointState(int line, CodeEditLine* record, bool* tracepoint) override;
    bool runToCursor() override;
    bool setNextStatement() override;
    quint32 lineAddress(int line) override;
    void setLineBreakpoint(int line, int state);
    void setBreakpointState(int line, int state) override { setLineBreakpoint(line, state); }

    unsigned locatedAddress() const { return m_locatedAddress; }
    bool refreshPending() const { return m_refreshPending; }

public slots:
    void scrollUp() override;
    void lineUp() override;
    void pageUp() override;
    void scrollDown() override;
    void lineDown() override;
    void pageDown() override;
    void scrollWindow(int delta) override;

private slots:
    void nextLine();
    void nextPage();
    void prevLine();
    void changeMode(int index);
    void refreshDisassembly();
    void settingChanged(const QString& name) override;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static SymbolicDebuggerInterface* debugger();
    // Redraws the marks when any breakpoint changes: this view is no
    // document, which the main window redraws itself. The breakpoint window
    // may come after the view, so each show tries again.
    void followBreakpoints();
    void refreshLines();
    void showLocation();
    // Refreshes when visible, then shows the location.
    void refreshAndShow();
    void extendWindow(bool upward);
    bool atTopWithCaretOnFirstLine() const;
    bool pastLastPage() const;

    std::unique_ptr<DisassemblyCodeEditParser> m_parser;
    unsigned m_locatedAddress = 0;
    unsigned m_executionAddress = 0;
    bool m_markExecution = false;
    bool m_refreshPending = true;
};
