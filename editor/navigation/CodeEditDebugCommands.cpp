// The editor's side of debugging: line breakpoint states cached in the line
// marks, run to and set next statement at the caret line, the word commands
// (watch, quick watch, memory, expression breakpoint), running the document
// as a script, build message marks, bookmark marks and adding the file to a
// project.
#include "editor/CodeEdit.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/output/BuildLog.h"
#include "project/builder/Bookmark.h"
#include "project/model/ProjectSystem.h"

#include <QScrollBar>

namespace {

// The line mark bits of build messages and cached breakpoint states.
constexpr int errorMark = CodeEditLine::ErrorMark;
constexpr int warningMark = CodeEditLine::WarningMark;
constexpr int breakpointMarksValid = CodeEditLine::BreakpointCached;
// The state sits in bits 8 to 10, the three bits of the mask 0x700, so it can hold 0 to 7. State 4
// is stored as 0x400 and shifts back down to 4.
constexpr int breakpointStateShift = 8;
constexpr int breakpointStateMask = 0x700;
// This bit lies outside the state mask, so writing a state does not touch it and it needs clearing
// on its own.
constexpr int tracepointMark = 0x8000;

SymbolicDebuggerInterface* activeDebugger()
{
    return g_rezovoWindow ? g_rezovoWindow->debugger() : nullptr;
}

// Without a main window the state counts as idle, so callers need no check of their own.
bool debugging()
{
    const int state = g_rezovoWindow ? g_rezovoWindow->state() : RezovoWindow::Idle;
    return state == RezovoWindow::Running || state == RezovoWindow::Stopped;
}

// Takes a one-based line. Without the debug views it answers 1, a state that breakpointLines()
// does not list as a breakpoint, and it clears the tracepoint flag so the caller never reads an
// unset value.
int breakpointWindowState(const Path& path, int line, bool* tracepoint)
{
    DebugViewsService* views = services().debugViews();
    if (!views) {
        *tracepoint = false;
        return 1;
    }
    return views->sourceBreakpointItemState(path, line, tracepoint);
}

} // namespace

// Answers from the line mark when the cached bit is set. Otherwise it asks the debugger during a
// session, falls back to the breakpoint window, and stores the result in the record. A null record
// skips the cache both ways. The line is zero-based, the debugger and the window count from one.
int CodeEdit::breakpointState(int line, CodeEditLine* record, bool* tracepoint)
{
    bool trace = false;
    if (record && (record->flags & breakpointMarksValid)) {
        if (tracepoint)
            *tracepoint = (record->flags & tracepointMark) != 0;
        return (record->flags & breakpointStateMask) >> breakpointStateShift;
    }
    // A negative state means that the debugger gave no answer, which sends the lookup on to the
    // breakpoint window below.
    int state = -1;
    if (debugging()) {
        SymbolicDebuggerInterface* debugger = activeDebugger();
        DebuggerBreakpoint* breakpoint = nullptr;
        if (isModified()) {
            // Its line numbers may no longer match the debug information.
            executionLine = -1;
        } else if (debugger && debugger->breakpointAt(QString(), effectivePath(), line + 1, breakpoint)) {
            if (breakpoint) {
                // An inactive breakpoint gives 0, an active one 2 once it is placed and 4 until
                // then. The tracepoint flag stays false on this path, as only the breakpoint
                // window reports it.
                state = !breakpoint->isActive() ? 0 : breakpoint->placed ? 2 : 4;
            } else {
                // The debugger reports the line but hands over no breakpoint object, so the
                // window's item decides. Its answer 1 becomes 0 here, which keeps this case apart
                // from a line answered by the window alone.
                state = breakpointWindowState(documentPath, line + 1, &trace);
                if (state == 1)
                    state = 0;
            }
        }
    }
    if (state < 0)
        state = breakpointWindowState(documentPath, line + 1, &trace);
    if (record) {
        // The old bits must go before the new ones are set: state 2 written over a leftover 4
        // would read back as 6.
        record->flags &= ~(breakpointStateMask | tracepointMark);
        record->flags |= breakpointMarksValid | ((state << breakpointStateShift) & breakpointStateMask);
        if (trace)
            record->flags |= tracepointMark;
    }
    if (tracepoint)
        *tracepoint = trace;
    return state;
}

void CodeEdit::setBreakpointState(int line, int state)
{
    if (DebugViewsService* views = services().debugViews())
        views->setSourceBreakpointState(documentPath, line + 1, state);
}

void CodeEdit::invalidateBreakpointMarks()
{
    // The position of this walk is kept by the document, as next() takes no record. The loop body
    // must therefore not start another first() and next() walk. Lines are asked anew by
    // breakpointState() once their cached bit is gone.
    for (CodeEditLine* record = document.first(); record; record = document.next())
        record->flags &= ~CodeEditLine::BreakpointMarks;
    requestRepaint();
}

quint32 CodeEdit::lineAddress(int line)
{
    SymbolicDebuggerInterface* debugger = activeDebugger();
    // 0xFFFFFFFF stands for no address; locateDisassembly() tests for the same value.
    return debugger ? debugger->lineAddress(QString(), effectivePath(), line + 1) : 0xFFFFFFFF;
}

// Inserts a breakpoint at the caret line and returns whether that worked, false also without a
// debugger. The method itself makes no call to resume the program.
bool CodeEdit::runToCaretLine()
{
    SymbolicDebuggerInterface* debugger = activeDebugger();
    return debugger &&
           debugger->insertSourceBreakpoint(QString(), effectivePath(), caret.line + 1, 0, 1, 1, QString(), QString());
}

int CodeEdit::setNextStatementAtCaret()
{
    SymbolicDebuggerInterface* debugger = activeDebugger();
    return debugger ? debugger->setNextStatement(effectivePath(), caret.line + 1) : 0;
}

void CodeEdit::addToWatch()
{
    const QString word = selectedTextOrWord();
    DebugViewsService* views = services().debugViews();
    if (!views)
        return;
    views->addWatch(documentPath, caret.line + 1, word, word);
    // The watch window is brought up during a debugging session only; at other times the
    // expression is added without changing the window layout.
    if (debugging() && g_rezovoWindow) {
        if (QWidget* watch = views->currentWatchWindow())
            g_rezovoWindow->showWindow(watch, false);
    }
}

void CodeEdit::removeFromWatch()
{
    if (DebugViewsService* views = services().debugViews())
        views->removeWatchExpression(selectedTextOrWord());
}

void CodeEdit::quickWatch()
{
    if (DebugViewsService* views = services().debugViews())
        views->quickWatch(this, documentPath, caret.line + 1, selectedTextOrWord());
}

void CodeEdit::locateMemory()
{
    const QString word = selectedTextOrWord();
    // The word is turned into two expressions, an address and a size: "buf" gives "&buf" and
    // "sizeof buf".
    if (DebugViewsService* views = services().debugViews())
        views->locateMemory(QLatin1Char('&') + word, QStringLiteral("sizeof ") + word);
}

void CodeEdit::setExpressionBreakpoint()
{
    if (DebugViewsService* views = services().debugViews())
        views->setExpressionBreakpoint(documentPath, caret.line + 1, selectedTextOrWord());
}

void CodeEdit::runScript()
{
    // The script text comes from the editor's lines and not from the file, so unsaved changes run
    // too. The path goes along as the script's name.
    if (g_rezovoWindow)
        g_rezovoWindow->runScript(documentPath, textLines().join(QLatin1Char('\n')));
}

void CodeEdit::markBuildMessages()
{
    QList<Bookmark> records;
    if (g_rezovoWindow) {
        if (auto* log = dynamic_cast<BuildLog*>(g_rezovoWindow->mainBuildLog())) {
            for (int i = 0; i < log->entryCount(); ++i)
                records.append(log->entry(i));
        }
    }
    // This call is made even with an empty list, when there is no window or the log is of another
    // type, because the overload also removes the marks of the previous build.
    markBuildMessages(records);
}

// Replaces the build marks of the whole document: old ones are cleared first, then the records for
// this path are applied. The flag avoids a repaint when there was nothing to clear and nothing to
// set.
void CodeEdit::markBuildMessages(const QList<Bookmark>& records)
{
    bool changed = false;
    for (CodeEditLine* record = document.first(); record; record = document.next()) {
        if (record->flags & (errorMark | warningMark)) {
            record->flags &= ~(errorMark | warningMark);
            changed = true;
        }
    }
    const Path path = documentPath;
    for (const Bookmark& record : records) {
        if (record.line < 1 || record.kind < 3 || Path(record.path) != path)
            continue;
        changed = true;
        CodeEditLine* line = document.lineRecord(record.line - 1);
        if (!line)
            continue;
        line->flags |= record.kind == 3 ? warningMark : errorMark;
    }
    if (changed)
        requestRepaint();
}

// Takes a one-based line and adds to the marks already there; markBuildMessages() clears it with
// the others. A line without a record is ignored.
void CodeEdit::markErrorLine(int line)
{
    if (CodeEditLine* record = document.lineRecord(line - 1)) {
        record->flags |= errorMark;
        requestRepaint();
    }
}

void CodeEdit::applyBookmarkMarks()
{
    SearchService* search = services().search();
    const QList<QPair<int, int>> bookmarks =
        search ? search->documentBookmarks(documentPath.toString()) : QList<QPair<int, int>>();
    // Marks are wiped before the stored ones are set, so a bookmark that is no longer in the list
    // disappears.
    for (CodeEditLine* record = document.first(); record; record = document.next())
        record->flags &= ~CodeEditLine::Bookmark;
    for (const auto& bookmark : bookmarks) {
        // Stored line numbers can lie past the end when the text has become shorter, so they are
        // checked against the current line count.
        if (bookmark.first >= 0 && bookmark.first < document.lineCount())
            setLineBookmark(bookmark.first, bookmark.second);
    }
    requestRepaint();
}

void CodeEdit::addFileToProject(const QString& name)
{
    ProjectExplorerService* explorer = services().projectExplorer();
    if (!explorer || !g_projectSystem || !g_projectSystem->solution())
        return;
    ProjectElement* project = g_projectSystem->findProject(g_projectSystem->solution(), name);
    if (!project)
        return;
    // The file is selected in the explorer only if adding it succeeded, while the refresh for
    // source control below runs in either case.
    if (explorer->addFileToProject(project, documentPath.toString(), true))
        explorer->selectFileItem(documentPath);
    if (explorer->sourceControlConfigured())
        explorer->refresh();
}
