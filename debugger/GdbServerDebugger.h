#pragma once
// The debugger of a program on a GDB server: the ELF/DWARF debugger with
// registers by the server's target description, frames unwound with the
// DWARF call-frame information, breakpoints as Z0/Z1 packets, run control
// and source-level steps driven by poll, semihosting requests served by the
// target I/O server while the program runs, and the ARM disassembler over
// target memory. One thread; no RTOS awareness, no trace.
#include "ArmDisassembler.h"
#include "ElfDwarfDebugger.h"

#include "qtx/Path.h"

#include <QList>

#include <map>
#include <memory>
#include <set>
#include <vector>

class ElfDwarfFiles;
class GdbServerClientLink;
class GdbServerFrame;
class GdbServerTargetInterface;
class GdbServerBreakpointHandle;
struct GdbServerBreakpoint;

class GdbServerDebugger : public ElfDwarfDebugger {
public:
    // Symbol files come from the shared cache, or from one of the
    // debugger's own without one.
    GdbServerDebugger(GdbServerTargetInterface* target, TargetIOServer* ioServer, ElfDwarfFiles* cache = nullptr);
    ~GdbServerDebugger() override;

    using ElfDwarfDebugger::readRegister;
    using ElfDwarfDebugger::writeRegister;
    using SymbolicDebuggerInterface::functionNameAt;
    using SymbolicDebuggerInterface::setNextStatement;

    // Frames of the stopped program, innermost first.
    int frameCount() override;
    quint32 frameAddress(int frame) override;
    DebuggerCallFrame* callFrame(int frame) override;
    bool frameSourceLocation(DebuggerCallFrame* frame, Path& objectFile, Path& source, int& line, quint32& start,
                             quint32& end) override;
    bool frameLocation(DebuggerCallFrame* frame, QString& scope, QString& file, QString& function, int& line,
                       quint32& callAddress, quint32& stackPointer) override;
    QString addressDescription(quint32 address) override;
    QString callAddressText(quint32 address) override;
    QString stackPointerText(quint32 value) override;
    QStringList threadNames() override;
    void resetCurrentFrame() override;
    void selectThread(int index) override;
    void locateWithRegisters(const quint32* registers, int count) override;
    void locateWithTargetRegisters() override;

    // Registers by the target description's numbers and names.
    int registerNumber(const QString& name) override;
    QString registerName(int number) override;
    QStringList registerNames() override;
    bool readRegister(DebuggerCallFrame* frame, quint32 identifier, int size, bool isRegister, quint64& value) override;
    void writeRegister(DebuggerCallFrame* frame, quint32 identifier, int size, quint64 value, bool isRegister) override;
    void readRegister(ElfDwarfFrame* frame, quint32 number, int size, uint8_t* buffer) override;
    void writeRegister(ElfDwarfFrame* frame, quint32 number, int size, const uint8_t* buffer) override;

    // Breakpoints: an expression names a function (its first line after the
    // prologue) or a "0x" address; a source line its lowest address.
    DebuggerBreakpoint* setSourceBreakpoint(const QString& context, const Path& file, int line, int ignoreCount,
                                            bool hardware, bool temporary, const QString& action,
                                            const QString& unit) override;
    DebuggerBreakpoint* setBreakpoint(const EvaluationContext& scope, const QString& expression, const QString& kind,
                                      int count, bool temporary, bool hardware, int number, const QString& condition,
                                      const QString& action, const QString& unit) override;
    void deleteBreakpoint(DebuggerBreakpoint* breakpoint) override;
    bool sourceBreakpointState(const Path& file, int line, QString& kind, bool& enabled) override;
    bool breakpointAt(const QString& context, const Path& file, int line, DebuggerBreakpoint*& breakpoint) override;
    QList<DebuggerBreakpoint*> hitBreakpoints() override;
    QList<DebuggerStopRecord> stopRecords() override;

    // Run control. The operations start the target; poll reports each stop
    // once. Steps run inside poll, a slice at a time.
    void startAtEntryPoint(const QString& entryPoint, bool stopAtEntry) override;
    void attach() override;
    void go() override;
    void stop() override;
    void stepInto(bool instruction) override;
    void stepOver(bool instruction) override;
    void stepOut(DebuggerCallFrame* returnFrame) override;
    // HException when the link fails; once only when it has closed.
    bool poll() override;
    bool setNextStatement(quint32 address) override;

    // PRIMASK, when the target description names it.
    bool canSetInterrupts() override;
    void setInterruptsEnabled(bool enabled) override;
    bool interruptsEnabled() override;

    QStringList memorySpaces() override;
    TargetMemoryInterface* memoryInterface(const QString& space) override;
    QString disassembleInstruction(quint32 address, quint32& length, bool& hasTarget, quint32& target) override;
    void readCacheMemory(quint32 address, quint32 length, uint8_t* buffer) override;

    ElfDwarfFile* openSymbolFile(const Path& path, quint32 addressOffset) override;
    void closeSymbolFile(ElfDwarfFile* file) override;
    ObjectFileInterface* createObjectFileInterface(ElfDwarfFile* file) override;
    void releaseObjectFileInterface(ObjectFileInterface* interface) override;

    // The address where a breakpoint on the function that starts at the
    // address goes: its second line-table row, past the prologue.
    quint32 pastPrologue(quint32 functionStart);

    // The stack walk's bound when maximumBacktrace gives none.
    static constexpr int defaultBacktrace = 256;
    // How long one poll steps at most.
    static constexpr int stepSliceMs = 50;

protected:
    ElfDwarfFrame* contextFrame(const EvaluationContext& context) override;
    void symbolFilesChanged() override;

private:
    enum class State { Stopped, Running, Stepping, Exited };
    // How a source step goes on: instruction steps within the line's range,
    // or a run to a temporary breakpoint (over a call, into a function's
    // body, out of a frame).
    struct StepPlan {
        bool into = false;
        quint32 rangeStart = 0;
        quint32 rangeEnd = 0;
        int line = 0;
        Path file;
        // A run to a temporary breakpoint, which ends the step when the
        // stack pointer there is stackPointer (0: any).
        bool running = false;
        quint32 runTo = 0;
        quint32 stackPointer = 0;
        bool endsStep = false;
    };

    GdbServerClientLink& link();
    // The live registers: read at the first question after a stop.
    void loadRegisters();
    void forgetState();
    int registerIndex(const QString& name);
    int registerIndexOfNumber(int number);
    quint64 liveRegister(int index);
    void setLiveRegister(int index, quint64 value);
    quint32 livePc();
    quint32 liveSp();
    void setPc(quint32 address);
    const std::vector<std::unique_ptr<GdbServerFrame>>& frames();
    // The walk's frames leave it for the spare ones; a new walk takes spare
    // ones first.
    void dropFrames();
    std::unique_ptr<GdbServerFrame> takeFrame();
    void buildFrames();
    GdbServerFrame* frameOf(DebuggerCallFrame* frame);

    quint32 resolveAddress(const QString& expression, bool forBreakpoint);
    DebuggerBreakpoint* addBreakpoint(quint32 address, int ignoreCount, bool hardware, bool temporary, const Path& file,
                                      int line);

    // One instruction with every breakpoint out; semihosting requests at
    // the pc are served instead of run.
    void stepInstruction();
    // Inserts the breakpoints and continues; false when a request at the pc
    // ended the program.
    bool resume();
    // Takes a stop of a run: the breakpoints out, requests served (true
    // when the program goes on), ignore counts counted.
    bool takeRunStop();
    bool serveRequestAt(quint32 pc);
    void findRequests(ElfDwarfFile* file);
    void beginStep(bool into, bool instruction);
    // Steps until the step ends or the slice is used up; true when it ended.
    bool continueStep();
    bool stepOnce();
    void runTo(quint32 address, quint32 stackPointer, bool endsStep);
    void releaseTemporary();
    void finishStop();

    GdbServerTargetInterface* m_target;
    ElfDwarfFiles* m_cache;
    std::unique_ptr<ElfDwarfFiles> m_ownCache;
    ArmDisassembler m_disassembler;
    std::map<const ElfDwarfFile*, std::unique_ptr<ArmMappingSymbols>> m_mappingSymbols;

    State m_state = State::Stopped;
    bool m_pendingStop = false;
    bool m_lostReported = false;
    StepPlan m_step;
    GdbServerBreakpoint* m_temporary = nullptr;

    // The register cache of one stop.
    const GdbServerClientLink* m_registerLink = nullptr;
    unsigned m_registerChanges = 0;
    bool m_registersLoaded = false;
    std::vector<quint64> m_registers;
    std::vector<bool> m_registerKnown;
    // Indices of r0-r15 in the description, by DWARF number; -1 for none.
    std::vector<int> m_coreIndex;
    // Registers located from instead of the target's.
    std::vector<quint32> m_locateRegisters;
    std::vector<std::unique_ptr<GdbServerFrame>> m_frames;
    bool m_framesBuilt = false;
    // Frames of earlier walks: a window or an evaluation may still hold one
    // (a register write walks the stack anew in the middle of an
    // expression), so none is deleted while the debugger lives. They are no
    // more than the longest walk's.
    std::vector<std::unique_ptr<GdbServerFrame>> m_spareFrames;

    std::vector<std::unique_ptr<GdbServerBreakpointHandle>> m_breakpoints;
    QList<DebuggerBreakpoint*> m_hits;
    // Semihosting request instructions of the loaded files, with their
    // breakpoints.
    std::set<quint32> m_requests;
    std::vector<GdbServerBreakpoint*> m_requestBreakpoints;
};
