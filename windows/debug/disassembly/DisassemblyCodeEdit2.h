#pragma once

// DisassemblyCodeEdit2: the read-only base of the listings made from a file
// rather than by a debugger (an ELF file, a load file). Its line map ties
// listing lines to target addresses: the margin shows them, breakpoints set
// here are address breakpoints, and with a debug session run to cursor and
// set next statement work on the caret line's address.

#include "DisassemblyCodeEditParser.h"

#include "base/DisassemblyLineMap.h"
#include "editor/CodeEdit.h"

#include <memory>

// "0x" and the address in lower-case hexadecimal: the row text of an address
// breakpoint.
QString disassemblyAddressExpression(quint32 address);

class DisassemblyCodeEdit2 : public CodeEdit {
    Q_OBJECT
public:
    // Takes the map; flags are the editor's raw window-flag word.
    DisassemblyCodeEdit2(QWidget* parent, const Path& path, DisassemblyLineMap* map, unsigned flags);
    ~DisassemblyCodeEdit2() override;

    // Marks the line of the instruction that starts at the address; nothing
    // when no instruction line does.
    void locateAddress(unsigned address);

    using CodeEdit::breakpointState;
    int breakpointState(int line, CodeEditLine* record, bool* tracepoint) override;
    bool runToCursor() override;
    bool setNextStatement() override;
    void setLineBreakpoint(int line, int state);
    void setBreakpointState(int line, int state) override { setLineBreakpoint(line, state); }
    quint32 lineAddress(int line) override;

    const DisassemblyLineMap* lineMap() const { return m_lineMap.get(); }

protected:
    // Replaces the map (the old one is freed); the text goes with it.
    void setLineMap(std::unique_ptr<DisassemblyLineMap> map);

private:
    std::unique_ptr<DisassemblyCodeEditParser> m_parser;
    std::unique_ptr<DisassemblyLineMap> m_lineMap;
};
