/*
 * Shows the debugger's disassembly as a read-only editor that grows at its ends. locateAddress()
 * stores the wanted address and starts a refresh: refreshAndShow() marks the listing pending,
 * refreshLines() fetches the text and clears the mark, and showLocation() then places the caret
 * and the execution line. A hidden editor stays pending until showEvent(). Moves at the first line
 * or near the last ones go through extendWindow(), which asks for more code and restores the caret
 * by address. Breakpoints are set and looked up by address, not by line.
 */
#include "DisassemblyCodeEdit.h"
#include "DisassemblyCodeEdit2.h"

#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/debug/DisplayWindow.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoScrollBar.h"
#include "images/Pixmaps.h"
#include "qtx/q3/Q3Action.h"

#include <QContextMenuEvent>
#include <QShowEvent>

DisassemblyCodeEdit::DisassemblyCodeEdit(QWidget* parent)
    : CodeEdit(parent, nullptr, 0, DisassemblyEditor), m_parser(std::make_unique<DisassemblyCodeEditParser>())
{
    const Path disassembly(QStringLiteral("disassembly"));
    setPath(disassembly, false);
    alternateFilePath = disassembly;
    setReadOnly(2, true);
    setSyntaxChecker(nullptr);
    setLineNumbering(5);
    setParser(m_parser.get());
    if (QPixmap* icon = disassemblerIcon())
        setWindowIcon(*icon);
    connect(verticalScrollBar, &RezovoScrollBar::moveDown, this, &DisassemblyCodeEdit::nextLine);
    connect(verticalScrollBar, &RezovoScrollBar::moveUp, this, &DisassemblyCodeEdit::prevLine);
    if (EnvironmentSettings* settings = environmentSettings())
        connect(settings, &EnvironmentSettings::settingChanged, this, &DisassemblyCodeEdit::settingChanged);
    // The breakpoint window may not exist yet; showEvent() tries again.
    followBreakpoints();
}

void DisassemblyCodeEdit::followBreakpoints()
{
    // Runs at each show; UniqueConnection keeps a single connection, where otherwise one state
    // change would call the slot several times.
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        connect(breakpoints, &BreakpointWindow::sourceBreakpointStateChanged, this,
                &DisassemblyCodeEdit::invalidateBreakpointMarks, Qt::UniqueConnection);
}

DisassemblyCodeEdit::~DisassemblyCodeEdit()
{
    // m_parser is destroyed before the base class part, so the base must let go of the raw pointer
    // first.
    setParser(nullptr);
}

SymbolicDebuggerInterface* DisassemblyCodeEdit::debugger()
{
    return DisplayWindow::debugger();
}

Path DisassemblyCodeEdit::path() const
{
    return Path(QStringLiteral("disassembly"));
}

quint32 DisassemblyCodeEdit::lineAddress(int line)
{
    SymbolicDebuggerInterface* active = debugger();
    return active ? active->addressOfLine(line + 1) : 0xFFFFFFFF;
}

void DisassemblyCodeEdit::setLineBreakpoint(int line, int state)
{
    if (!debugger())
        return;
    const quint32 address = lineAddress(line);
    if (address == 0xFFFFFFFF)
        return;
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->setBreakpoint(uint(address), state);
}

int DisassemblyCodeEdit::breakpointState(int line, CodeEditLine* record, bool* tracepoint)
{
    (void)record;
    if (!debugger())
        return BreakpointRemoved;
    const quint32 address = lineAddress(line);
    // -1 marks a line that has no address, as against BreakpointRemoved, given without a debugger
    // or a breakpoint window. On both early returns *tracepoint is left untouched.
    if (address == 0xFFFFFFFF)
        return -1;
    bool trace = false;
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    const int state = breakpoints ? breakpoints->breakpointStateByText(disassemblyAddressExpression(address), trace)
                                  : BreakpointRemoved;
    if (tracepoint)
        *tracepoint = trace;
    return state;
}

bool DisassemblyCodeEdit::runToCursor()
{
    SymbolicDebuggerInterface* active = debugger();
    const quint32 address = lineAddress(caret.line);
    if (!active || address == 0xFFFFFFFF)
        return false;
    // Adds a breakpoint at the caret's address and reports whether one was created; resuming the
    // program is not done here.
    return active->addExpressionBreakpoint(QString(), disassemblyAddressExpression(address), QString(), 0, true, 1,
                                           QString(), QString()) != nullptr;
}

bool DisassemblyCodeEdit::setNextStatement()
{
    SymbolicDebuggerInterface* active = debugger();
    const quint32 address = lineAddress(caret.line);
    if (!active || address == 0xFFFFFFFF)
        return false;
    return active->setNextStatement(address);
}

void DisassemblyCodeEdit::refreshLines()
{
    SymbolicDebuggerInterface* active = debugger();
    if (!active)
        return;
    QStringList lines;
    active->disassemblyLines(lines);
    const int count = document.lineCount();
    bool same = lines.size() == count;
    for (int i = count - 1; same && i >= 0; --i)
        same = document.lineText(i) == lines.at(i);
    // An unchanged listing keeps the caret, the scroll position and the
    // selection.
    if (!same)
        setLines(lines);
    // Cleared for an unchanged listing too, as showLocation() does nothing while it is set.
    // Without a debugger it stays set.
    m_refreshPending = false;
}

void DisassemblyCodeEdit::showLocation()
{
    SymbolicDebuggerInterface* active = debugger();
    // While a refresh is pending the text shown is an old listing, and line numbers for the new
    // one might not fit it.
    if (m_refreshPending || !active)
        return;
    setExecutionLine(m_markExecution ? active->lineOfAddress(m_executionAddress) : -1);
    gotoLine(active->lineOfAddress(m_locatedAddress), -1);
    placeCaret(caret.line, 0);
    setLeftColumn(0);
}

void DisassemblyCodeEdit::refreshAndShow()
{
    // Set before the visibility test: a hidden editor keeps it, showLocation() returns at once and
    // showEvent() does the work later.
    m_refreshPending = true;
    if (isVisible())
        refreshLines();
    showLocation();
}

void DisassemblyCodeEdit::locateAddress(unsigned address, bool markExecution)
{
    if (SymbolicDebuggerInterface* active = debugger())
        active->locateDisassemblyRange(address);
    m_locatedAddress = address;
    m_executionAddress = address;
    m_markExecution = markExecution;
    refreshAndShow();
}

void DisassemblyCodeEdit::reloadDisassembly()
{
    if (SymbolicDebuggerInterface* active = debugger())
        active->clearDisassemblyCache();
    refreshAndShow();
}

void DisassemblyCodeEdit::refreshDisassembly()
{
    reloadDisassembly();
}

void DisassemblyCodeEdit::extendWindow(bool upward)
{
    SymbolicDebuggerInterface* active = debugger();
    if (!active)
        return;
    const quint32 address = active->addressOfLine(caret.line + 1);
    active->extendDisassemblyWindow(upward);
    refreshAndShow();
    if (address == 0xFFFFFFFF)
        return;
    // refreshAndShow() went to the last located address, so the caret is brought back afterwards.
    // A result of 0 or less leaves the view there.
    const int line = active->lineOfAddress(address);
    if (line > 0)
        gotoLine(line, -1);
}

bool DisassemblyCodeEdit::atTopWithCaretOnFirstLine() const
{
    return topLine() == 0 && caret.line == 0;
}

bool DisassemblyCodeEdit::pastLastPage() const
{
    return topLine() + visibleLines > document.lineCount() - visibleLines - 1;
}

void DisassemblyCodeEdit::prevLine()
{
    if (atTopWithCaretOnFirstLine())
        extendWindow(true);
}

void DisassemblyCodeEdit::nextLine()
{
    if (isAtBottom())
        extendWindow(false);
}

void DisassemblyCodeEdit::nextPage()
{
    if (pastLastPage())
        extendWindow(false);
}

void DisassemblyCodeEdit::lineUp()
{
    if (atTopWithCaretOnFirstLine())
        extendWindow(true);
    CodeEdit::lineUp();
}

void DisassemblyCodeEdit::lineDown()
{
    if (isAtBottom())
        extendWindow(false);
    CodeEdit::lineDown();
}

void DisassemblyCodeEdit::pageUp()
{
    // Extends only from the very first line, whereas pageDown() does so up to a page before the
    // end.
    if (atTopWithCaretOnFirstLine())
        extendWindow(true);
    CodeEdit::pageUp();
}

void DisassemblyCodeEdit::pageDown()
{
    if (pastLastPage())
        extendWindow(false);
    CodeEdit::pageDown();
}

void DisassemblyCodeEdit::scrollUp()
{
    lineUp();
}

void DisassemblyCodeEdit::scrollDown()
{
    lineDown();
}

void DisassemblyCodeEdit::scrollWindow(int delta)
{
    if (delta < 0 && topLine() == 0)
        scrollUp();
    else if (delta > 0 && isAtBottom())
        scrollDown();
    else
        CodeEdit::scrollWindow(delta);
}

void DisassemblyCodeEdit::changeMode(int index)
{
    if (SymbolicDebuggerInterface* active = debugger()) {
        const QStringList modes = active->disassemblyModes();
        // The index is the id of a menu entry. The list is fetched anew here, so the index is
        // checked against its present size; the view is refreshed even if it does not fit.
        if (index >= 0 && index < modes.size())
            active->setDisassemblyMode(modes.at(index));
    }
    refreshAndShow();
}

void DisassemblyCodeEdit::settingChanged(const QString& name)
{
    CodeEdit::settingChanged(name);
    if (name == QLatin1String("Environment/Debugger/Disassembly Show Labels") ||
        name == QLatin1String("Environment/Debugger/Disassembly Show Source"))
        reloadDisassembly();
}

void DisassemblyCodeEdit::showEvent(QShowEvent* event)
{
    CodeEdit::showEvent(event);
    followBreakpoints();
    RezovoWindow* window = DisplayWindow::mainWindow();
    if (!m_refreshPending || !window)
        return;
    // In another state the refresh stays pending for a later show.
    if (window->state() == RezovoWindow::Running || window->state() == RezovoWindow::Stopped) {
        refreshLines();
        showLocation();
    }
}

void DisassemblyCodeEdit::contextMenuEvent(QContextMenuEvent* event)
{
    SymbolicDebuggerInterface* active = debugger();
    if (!active) {
        event->ignore();
        return;
    }
    RezovoWindow* window = DisplayWindow::mainWindow();
    auto* menu = new RezovoPopupMenu(this);
    auto addRegistryAction = [&](const char* name) {
        if (Q3Action* action = g_actions ? g_actions->findAction(QLatin1String(name)) : nullptr)
            action->addTo(menu);
    };
    addRegistryAction("BreakpointToggle");
    if (window && window->state() == RezovoWindow::Stopped) {
        addRegistryAction("Debug.RunToCursor");
        addRegistryAction("Debug.SetNextStatement");
    }
    const QStringList modes = active->disassemblyModes();
    if (!modes.isEmpty()) {
        auto* modeMenu = new RezovoPopupMenu(menu);
        modeMenu->setCheckable(true);
        const QString current = active->disassemblyMode();
        for (int i = 0; i < modes.size(); ++i) {
            // The id is the list index, which activated() hands to changeMode().
            modeMenu->insertItem(modes.at(i), i);
            modeMenu->setItemChecked(i, modes.at(i) == current);
        }
        connect(modeMenu, &Q3PopupMenu::activated, this, &DisassemblyCodeEdit::changeMode);
        menu->insertItem(QStringLiteral("Disassembl&y Mode"), modeMenu);
    }
    menu->insertItem(QStringLiteral("Refresh"), this, SLOT(refreshDisassembly()));
    for (QAction* action : menu->QWidget::actions())
        action->setShortcut(QKeySequence());
    execPopupMenu(menu, mapToGlobal(event->pos()), -1);
    // Takes modeMenu with it, which is its child.
    delete menu;
    event->accept();
}
