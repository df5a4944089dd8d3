/*
 * Lists the debugger's call frames as rows and formats their columns on request. An update creates
 * one row per frame, collects the stack pointers in frame order and hands the derived sizes back
 * to the rows. Which columns exist depends on the settings, so each optional column's position is
 * kept in a member that the rows read through the window instance. Frame numbers count from the
 * innermost frame, 0, whichever way round the list is shown, and they are what the window passes
 * to the main window when switching frames.
 */
#include "CallsWindow.h"

#include "CallStackUsage.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ParserException.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/GuiUtilities.h"
#include "gui/lists/RezovoListView.h"
#include "gui/style/WidgetStrip.h"
#include "images/Pixmaps.h"
#include "windows/breakpoints/BreakpointItems.h"
#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/debug/variables/TextVariableView.h"
#include "windows/debug/variables/VariableValueText.h"

#include <QBoxLayout>
#include <QHeaderView>

namespace {

CallsWindow* g_callsWindow = nullptr;

bool setting(const char* key, bool fallback)
{
    return windowBoolSetting(QLatin1String(key), fallback);
}

// The combined pixmap is made on first use and then kept. A function-local static delays this
// until painting, whereas a global would be built before the application object that QPixmap
// needs.
const QPixmap& arrowOverBreakpoint()
{
    static const QPixmap pixmap = combinePixmaps(*executionPointIcon(), *breakpointMarkIcon(), 0);
    return pixmap;
}

const QPixmap& triangleOverBreakpoint()
{
    static const QPixmap pixmap = combinePixmaps(*currentFrameIcon(), *breakpointMarkIcon(), 0);
    return pixmap;
}

} // namespace

// Lets the debugger write the frame's parameters into a text view set up from the call stack
// settings. Without a debugger or frame the result is whatever an unfilled view gives.
QString callStackArguments(SymbolicDebuggerInterface* debugger, DebuggerCallFrame* frame)
{
    TextVariableView text(defaultDisplayRadix(), 0, setting("Environment/Call Stack/Show Parameter Types", false),
                          setting("Environment/Call Stack/Show Parameter Names", true),
                          setting("Environment/Call Stack/Show Parameter Values", true),
                          setting("Environment/Debugger/Display Char Ptr As String", true), floatFormatSetting(), true,
                          false, false);
    if (debugger && frame) {
        // A parameter that cannot be evaluated must not stop the list from being drawn, so the
        // exception ends here and the text gathered so far is used.
        try {
            debugger->parameters(frame, &text);
        } catch (const ParserException&) {
        }
    }
    return text.text();
}

// Gives the stack as plain lines, read straight from the debugger, so it does not depend on the
// window or its rows.
QStringList callStackDescription(bool mostRecentFirst)
{
    QStringList lines;
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return lines;
    const int count = debugger->frameCount();
    for (int i = 0; i < count; ++i) {
        // The index is mirrored for the other order: with 3 frames, i = 0, 1, 2 gives frames 2, 1,
        // 0.
        const int index = mostRecentFirst ? i : count - 1 - i;
        DebuggerCallFrame* frame = debugger->frame(index);
        QString scope, file, function;
        int line = 0;
        quint32 callAddress = 0, stackPointer = 0;
        // A null frame leaves the name empty and the address 0, and so ends up as an unknown
        // function line.
        if (frame)
            debugger->frameLocation(frame, scope, file, function, line, callAddress, stackPointer);
        if (!function.isEmpty())
            lines.append(function + QLatin1Char('(') + callStackArguments(debugger, frame) + QLatin1Char(')'));
        else
            lines.append(QStringLiteral("Unknown function at ") + debugger->callAddressText(callAddress));
    }
    return lines;
}

// Reads the frame's location once and keeps it in the row. The arguments are not kept; text
// fetches them again each time.
CallStackItem::CallStackItem(RezovoListView* list, Q3ListViewItem* after, int index)
    : RezovoListViewItem(list, after), frameIndex(index)
{
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!debugger)
        return;
    DebuggerCallFrame* frame = debugger->frame(frameIndex);
    // This default is set before the lookup, so it remains when there is no frame. Otherwise
    // frameLocation receives the name by reference and may replace it.
    functionName = QStringLiteral("(Unknown function)");
    QString file;
    if (frame)
        located = debugger->frameLocation(frame, scope, file, functionName, line, callAddress, stackPointer);
    // The debugger's file name is resolved to a source file here. When there is none, sourceFile
    // stays empty, which the icon, Go To Source Code and the breakpoint toggle all test.
    if (!file.isEmpty())
        sourceFile = debugger->resolveSourceFile(Path(file));
}

// Works out a cell's text at each call, so changed settings take effect when the row is next
// drawn. Column 0 is fixed, and the other columns are recognised by the positions the window
// keeps.
QString CallStackItem::text(int column) const
{
    if (column == 0) {
        if (functionName.isEmpty())
            return functionName;
        SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
        QString arguments;
        if (debugger)
            arguments = callStackArguments(debugger, debugger->frame(frameIndex));
        return functionName + QLatin1Char('(') + arguments + QLatin1Char(')');
    }
    const CallsWindow* window = CallsWindow::instance();
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (!window)
        return QString();
    // A hidden column has position 0, which cannot match here because column 0 has already been
    // answered above.
    if (column == window->callAddressColumn())
        return debugger ? debugger->callAddressText(callAddress) : QString();
    if (column == window->fileColumn())
        return sourceFile.isEmpty() ? QString() : QStringLiteral("%1 : %2").arg(sourceFile.fileName()).arg(line);
    if (column == window->stackPointerColumn())
        return debugger ? debugger->stackPointerText(stackPointer) : QString();
    // Without a debugger a word is taken as 4 bytes, so 64 bytes still come out as 16 words.
    const int wordSize = debugger ? debugger->wordSize() : 4;
    if (column == window->frameSizeColumn())
        return CallStackUsage::text(frameSize, setting("Environment/Call Stack/Show Stack Usage In Bytes", false),
                                    wordSize);
    if (column == window->stackUsedColumn())
        return CallStackUsage::text(
            stackUsed, setting("Environment/Call Stack/Show Cumulative Stack Usage In Bytes", false), wordSize);
    return QString();
}

// The innermost frame is tested first, so it keeps the execution point even when it is also the
// current frame. Another current frame gets its own mark, and each of these has a variant combined
// with the breakpoint mark.
const QPixmap* CallStackItem::pixmap(int column) const
{
    if (column != 0)
        return nullptr;
    // Without a source file no breakpoint can be looked up, so the row gets the blank icon even if
    // it is the innermost or current frame.
    if (sourceFile.isEmpty())
        return blankIcon();
    bool breakpoint = false;
    // Only an enabled breakpoint counts; one in any other state leaves the icon as if there were
    // none.
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        if (BreakpointListItem* item = breakpoints->findBreakpoint(sourceFile, line))
            breakpoint = item->state() == BreakpointEnabled;
    if (frameIndex == 0)
        return breakpoint ? &arrowOverBreakpoint() : executionPointIcon();
    if (current)
        return breakpoint ? &triangleOverBreakpoint() : currentFrameIcon();
    return breakpoint ? breakpointMarkIcon() : blankIcon();
}

CallsWindow::CallsWindow(const QString& caption, QWidget* parent, const char* name)
    : DisplayWindow(caption, QIcon(), QStringLiteral("CallsWindow"), parent, name, 0, false)
{
    g_callsWindow = this;
    m_goToSourceAction =
        new RezovoAction(QStringLiteral("Go To Source Code"), QIcon(*goToSourceCodeIcon()),
                         QStringLiteral("&Go To Source Code"), QKeySequence(), this, "CallWindowGoToSourceAction");
    connect(m_goToSourceAction, SIGNAL(activated()), this, SLOT(goToSource()));
    m_switchToFrameAction =
        new RezovoAction(QStringLiteral("Switch To Frame"), QIcon(*currentFrameIcon()),
                         QStringLiteral("&Switch To Frame"), QKeySequence(), this, "CallWindowSwitchToFrameAction");
    connect(m_switchToFrameAction, SIGNAL(activated()), this, SLOT(switchToFrame()));
    if (currentGUIBuilder)
        currentGUIBuilder->populateMenuBarAware(dockToolbar(), QStringLiteral("CallWindowStrip"));

    m_list = new RezovoListView(this, "CallStackList");
    m_list->setMessage(QStringLiteral("No calls"));
    m_list->addColumn(QStringLiteral("Function"));
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionsClickable(false);
    // A column of -1 switches sorting off, so the rows stay in stack order.
    m_list->setSorting(-1);
    boxLayout()->addWidget(m_list, 100);
    setMessageView(m_list, QStringLiteral("No selected context"));
    setFocusProxy(m_list);
    if (hasDockToolbar())
        dockToolbar()->setFocusProxy(m_list);

    connect(m_list, SIGNAL(contextMenuRequested(Q3ListViewItem*, QPoint, int)), this,
            SLOT(callContextMenuRequested(Q3ListViewItem*, QPoint, int)));
    connect(m_list, SIGNAL(doubleClicked(Q3ListViewItem*)), this, SLOT(switchToFrame()));
    connect(m_list, SIGNAL(returnPressed(Q3ListViewItem*)), this, SLOT(switchToFrame()));
    if (EnvironmentSettings* settings = environmentSettings())
        connect(settings, SIGNAL(settingChanged(QString)), this, SLOT(settingChanged(QString)));
    // The optional columns come last because setUpColumns works on the list and counts on the
    // Function column already being column 0.
    setUpColumns();
}

CallsWindow::~CallsWindow()
{
    if (g_callsWindow == this)
        g_callsWindow = nullptr;
}

CallsWindow* CallsWindow::instance()
{
    return g_callsWindow;
}

QString CallsWindow::defaultDockSite(const QString& perspective)
{
    return perspective == QLatin1String("Debug") ? QStringLiteral("*DockBottomRight")
                                                 : QStringLiteral("DockBottomRight");
}

// Rebuilds the optional columns from the settings. The header is hidden when only the Function
// column is left.
void CallsWindow::setUpColumns()
{
    const bool address = setting("Environment/Call Stack/Show Call Address", false);
    const bool location = setting("Environment/Call Stack/Show Call Location", false);
    const bool pointer = setting("Environment/Call Stack/Show Stack Pointer", false);
    const bool usage = setting("Environment/Call Stack/Show Stack Usage", false);
    const bool cumulative = setting("Environment/Call Stack/Show Cumulative Stack Usage", false);
    m_list->setHeaderHidden(!(address || location || pointer || usage || cumulative));
    // Columns are removed from the last to the first, the reverse of the order they are added in
    // below, because removing one shifts those to its right and would make their stored positions
    // wrong.
    for (int* position :
         {&m_stackUsedColumn, &m_frameSizeColumn, &m_stackPointerColumn, &m_fileColumn, &m_callAddressColumn}) {
        if (*position)
            m_list->removeColumn(*position);
        *position = 0;
    }
    // The table order is the order on screen. With only the call address and stack usage on, Call
    // Address becomes column 1 and Frame Size column 2, and the other positions stay 0.
    const struct {
        bool on;
        int* position;
        const char* title;
    } columns[] = {{address, &m_callAddressColumn, "Call Address"},
                   {location, &m_fileColumn, "File"},
                   {pointer, &m_stackPointerColumn, "Stack Pointer"},
                   {usage, &m_frameSizeColumn, "Frame Size"},
                   {cumulative, &m_stackUsedColumn, "Stack Used"}};
    for (const auto& column : columns)
        if (column.on)
            *column.position = m_list->addColumn(QLatin1String(column.title));
    // Alignment is set on each rebuild, as these two columns may be new and at another position.
    for (int position : {m_frameSizeColumn, m_stackUsedColumn})
        if (position)
            m_list->setColumnAlignment(position, Qt::AlignRight);
}

void CallsWindow::update()
{
    RezovoWindow* window = mainWindow();
    // Outside a running or stopped session the method leaves the list as it is; emptying it is
    // left to reset and clear.
    if (!window || (window->state() != RezovoWindow::Running && window->state() != RezovoWindow::Stopped))
        return;
    updateMessage();
    m_list->clear();
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    const int count = debugger ? debugger->frameCount() : 0;
    const bool recentAtTop = setting("Environment/Call Stack/Most Recent At Top", true);
    // Rows are stored by frame number and not by list position, so the stack arithmetic below gets
    // them innermost first in either display order.
    QVector<CallStackItem*> rows(count, nullptr);
    CallStackItem* after = nullptr;
    for (int i = 0; i < count; ++i) {
        const int index = recentAtTop ? i : count - 1 - i;
        after = new CallStackItem(m_list, after, index);
        rows[index] = after;
        if (index == window->currentFrameIndex())
            m_list->setCurrentItem(after);
    }
    // The sizes need a second pass, because a frame's size depends on the stack pointer of its
    // caller, whose row may not exist yet in the first loop.
    QVector<quint32> pointers(count);
    for (int k = 0; k < count; ++k)
        pointers[k] = rows[k]->stackPointer;
    const CallStackUsage usage = CallStackUsage::fromStackPointers(pointers);
    for (int k = 0; k < count; ++k) {
        rows[k]->frameSize = usage.frameSizes[k];
        rows[k]->stackUsed = usage.stackUsed[k];
    }
    // The texts are not stored: the columns are fitted to them once built.
    for (int column = 0; column < m_list->columns(); ++column)
        m_list->resizeColumnToContents(column);
}

void CallsWindow::start(ProjectElement* project, const QString& configuration)
{
    (void)project;
    (void)configuration;
}

void CallsWindow::reset()
{
    DisplayWindow::reset();
    m_list->clear();
}

void CallsWindow::clear()
{
    m_list->clear();
}

CallStackItem* CallsWindow::currentRow() const
{
    return dynamic_cast<CallStackItem*>(m_list->currentItem());
}

// Moves the current mark to the given frame and selects its row. Only rows whose flag changes are
// repainted, normally the old and the new one, which matters as drawing a row evaluates its
// arguments. A number that matches no row just clears the old mark.
void CallsWindow::markCurrentFrame(int frameIndex)
{
    for (Q3ListViewItem* item = m_list->firstChild(); item; item = item->nextSibling()) {
        auto* row = dynamic_cast<CallStackItem*>(item);
        if (!row)
            continue;
        const bool current = row->frameIndex == frameIndex;
        if (row->current != current) {
            row->current = current;
            row->repaint();
        }
        if (current)
            m_list->setCurrentItem(row);
    }
}

// Only asks the main window to change frame; the mark in this list is moved by markCurrentFrame.
void CallsWindow::switchToFrame()
{
    if (CallStackItem* row = currentRow())
        if (RezovoWindow* window = mainWindow())
            window->setCurrentFrame(row->frameIndex);
}

void CallsWindow::goToSource()
{
    CallStackItem* row = currentRow();
    if (!row || row->sourceFile.isEmpty())
        return;
    if (RezovoWindow* window = mainWindow())
        window->locateTextEditor(row->sourceFile, 0, row->line);
}

void CallsWindow::toggleBreakpoint()
{
    CallStackItem* row = currentRow();
    if (!row || row->sourceFile.isEmpty())
        return;
    // The breakpoint is toggled at the row's own file and line, not at an editor's cursor
    // position.
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->toggleBreakpoint(row->sourceFile, row->line);
}

void CallsWindow::callContextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column)
{
    (void)column;
    if (!item)
        return;
    auto* menu = new RezovoPopupMenu(this);
    m_goToSourceAction->addTo(menu);
    m_switchToFrameAction->addTo(menu);
    menu->insertSeparator();
    // The toggle is the shared application action, found by name, and is left out of the menu if
    // it is not registered.
    if (g_actions)
        if (Q3Action* toggle = g_actions->findAction(QStringLiteral("BreakpointToggle")))
            toggle->addTo(menu);
    clearMenuShortcuts(menu);
    execPopupMenu(menu, point, -1);
    delete menu;
}

void CallsWindow::settingChanged(const QString& key)
{
    // The prefix covers all call stack settings, so a change to parameter display, row order or
    // units also comes through here.
    if (!key.startsWith(QLatin1String("Environment/Call Stack")))
        return;
    setUpColumns();
    // The columns change at once in any state, but the rows are read again only while the program
    // is stopped.
    if (RezovoWindow* window = mainWindow())
        if (window->state() == RezovoWindow::Stopped)
            update();
}
