/*
 * Ties a listing held as text to target addresses through a line map, so that editor commands on a
 * line become debugger commands on an address. Breakpoint, run and next-statement requests go
 * through lineAddress, which turns an editor line into an address or 0xFFFFFFFF, and they give up
 * when the line has none. The map comes in through the constructor or later through setLineMap,
 * and may be null.
 */
#include "DisassemblyCodeEdit2.h"

#include "windows/breakpoints/BreakpointWindow.h"
#include "windows/debug/DisplayWindow.h"

#include "dwarf/SymbolicDebuggerInterface.h"
#include "images/Pixmaps.h"

// Setting and looking up a breakpoint both build their text here, so the two agree. Address 32768
// gives "0x8000", without padding.
QString disassemblyAddressExpression(quint32 address)
{
    return QStringLiteral("0x") + QString::number(address, 16);
}

DisassemblyCodeEdit2::DisassemblyCodeEdit2(QWidget* parent, const Path& path, DisassemblyLineMap* map, unsigned flags)
    : CodeEdit(parent, nullptr, flags, DisassemblyEditor), m_parser(std::make_unique<DisassemblyCodeEditParser>()),
      m_lineMap(map)
{
    setReadOnly(2, true);
    setLineNumbering(5);
    // The text is never the file's content, so the document has no file.
    setPath(path, false);
    alternateFilePath = path;
    setSyntaxChecker(nullptr);
    setParser(m_parser.get());
    if (QPixmap* icon = disassemblerIcon())
        setWindowIcon(*icon);
}

DisassemblyCodeEdit2::~DisassemblyCodeEdit2()
{
    // The members are destroyed before the base editor, which would otherwise be left with a
    // pointer to the freed parser.
    setParser(nullptr);
}

void DisassemblyCodeEdit2::setLineMap(std::unique_ptr<DisassemblyLineMap> map)
{
    m_lineMap = std::move(map);
}

quint32 DisassemblyCodeEdit2::lineAddress(int line)
{
    uint32_t address = 0;
    uint32_t length = 0;
    if (!m_lineMap || line < 0 || !m_lineMap->addressForLine(uint32_t(line) + 1, address, length))
        return 0xFFFFFFFF;
    return address;
}

void DisassemblyCodeEdit2::locateAddress(unsigned address)
{
    uint32_t line = 0;
    // When no line matches, the present execution mark stays where it is.
    if (m_lineMap && m_lineMap->lineCovering(address, line))
        setExecutionLine(int(line));
}

int DisassemblyCodeEdit2::breakpointState(int line, CodeEditLine* record, bool* tracepoint)
{
    (void)record;
    const quint32 address = lineAddress(line);
    // A line without an address answers -1, while a line with one answers BreakpointRemoved when
    // there is no breakpoint window.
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

void DisassemblyCodeEdit2::setLineBreakpoint(int line, int state)
{
    const quint32 address = lineAddress(line);
    if (address == 0xFFFFFFFF)
        return;
    if (BreakpointWindow* breakpoints = BreakpointWindow::instance())
        breakpoints->setBreakpoint(Path(QStringLiteral("disassembly")), -1, disassemblyAddressExpression(address),
                                   state);
}

bool DisassemblyCodeEdit2::runToCursor()
{
    const quint32 address = lineAddress(caret.line);
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (address == 0xFFFFFFFF || !debugger)
        return false;
    // Success means that the debugger returned a breakpoint object.
    return debugger->addExpressionBreakpoint(QString(), disassemblyAddressExpression(address), QString(), 0, true, 1,
                                             QString(), QString()) != nullptr;
}

bool DisassemblyCodeEdit2::setNextStatement()
{
    const quint32 address = lineAddress(caret.line);
    SymbolicDebuggerInterface* debugger = DisplayWindow::debugger();
    if (address == 0xFFFFFFFF || !debugger)
        return false;
    return debugger->setNextStatement(address);
}
