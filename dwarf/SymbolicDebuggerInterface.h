#pragma once
// The debugger as every window sees it: call frames, symbols and source
// lines, breakpoints, execution control, variables and expressions, memory,
// registers, threads, trace, execution counts and disassembly. Back ends
// override what they support; every other operation keeps its neutral
// answer. The base code: the disassembly listing with its cache and the
// memory cache it reads through, register descriptions from two XML
// documents, the analysis of data-breakpoint conditions and the start-up
// breakpoints of a debug start.
#include "DebuggerBreakpoint.h"
#include "DebuggerRegisters.h"
#include "MemoryDump.h"
#include "VariableListBuilder.h"

#include "base/DisassemblyLineMap.h"
#include "qtx/Path.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

// A call frame of the concrete debugger; the windows hold it opaquely.
class DebuggerCallFrame {
public:
    virtual ~DebuggerCallFrame();
};

class Expression;
class ExpressionValue;
class MemoryRangeList;
class ObjectFileInterface;
class XMLDocument;
class XMLElement;

// Where the walk of a listing stands before an address: the lines made so
// far and what it remembers of the source lines shown.
struct DisassemblyWalkState {
    quint64 address = 0;
    int lineCount = 0;
    bool haveFile = false;
    Path previousFile;
    int previousLine = 0;
    qint64 from = 1;
    int sinceHeader = 0;
    // Instructions still to come in a Thumb IT block: the decoder's state,
    // which a walk from elsewhere does not share.
    int itPending = 0;

    // From the same address, a walk that remembers alike lists alike; past
    // the instructions after which a header comes again, their count no
    // longer matters.
    bool remembersAlike(const DisassemblyWalkState& other, int headerAfter) const
    {
        return haveFile == other.haveFile && previousLine == other.previousLine && from == other.from &&
               itPending == other.itPending &&
               std::min(sinceHeader, headerAfter + 1) == std::min(other.sinceHeader, headerAfter + 1) &&
               previousFile == other.previousFile;
    }
};

// One cached listing of a disassembly window.
struct DisassemblyRange {
    quint32 start = 0;
    quint32 end = 0;
    QStringList lines;
    DisassemblyLineMap lineMap;
    // The settings it was listed with and where its walk stopped, so that
    // a window with a later end goes on from there; the walk's states
    // before its source lines and where its instruction count since a
    // header reaches the limit, where a window with an earlier start joins
    // it.
    bool labels = false;
    bool source = false;
    DisassemblyWalkState stop;
    std::vector<DisassemblyWalkState> joins;
};

class SymbolicDebuggerInterface {
public:
    SymbolicDebuggerInterface();
    SymbolicDebuggerInterface(const SymbolicDebuggerInterface&) = delete;
    SymbolicDebuggerInterface& operator=(const SymbolicDebuggerInterface&) = delete;
    virtual ~SymbolicDebuggerInterface();

    // The script host's operations.

    // Frames of the stopped target; 0 when there are none.
    virtual int frameCount() = 0;
    // The program counter of a frame, 0 the innermost.
    virtual quint32 frameAddress(int frame) = 0;
    // The function that holds the address; the name stays empty when none does.
    virtual void functionNameAt(quint32 address, QString& name, quint32& functionAddress) = 0;
    virtual void locateAddress(quint32 address, QString& function, Path& file, QString& text, int& line, int& column,
                               int& extra) = 0;
    // Evaluates the expression in the context and reports its value tree to
    // the builder under the name; false, nothing reported, when it does not
    // parse. Evaluation errors throw ParserException.
    virtual bool evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression,
                                    VariableListBuilder* builder) = 0;
    // The frame of that index, 0 the innermost, for listLocals.
    virtual DebuggerCallFrame* callFrame(int frame) = 0;
    // Reports every local variable of the frame to the builder.
    virtual void listLocals(DebuggerCallFrame* frame, VariableListBuilder* builder) = 0;

    int callFrameCount() { return frameCount(); }
    // The frame object of that index, or null.
    DebuggerCallFrame* frame(int index) { return callFrame(index); }

    // Disassembly modes offered by the disassembly view.
    virtual QStringList disassemblyModes();
    virtual void setDisassemblyMode(const QString& mode);
    virtual QString disassemblyMode();

    // The disassembly window and its listing.
    virtual void clearDisassemblyCache();
    // The listing of the window, made and cached when no cached range equals it.
    virtual void disassemblyLines(QStringList& lines);
    // Moves the window's start down (earlier) or its end up by 256 bytes;
    // the new bound.
    virtual quint32 extendDisassemblyWindow(bool earlier);
    // The listing line, from 1, whose instruction covers the address; -1 for none.
    virtual int lineOfAddress(quint32 address);
    // The address listed on that line of the window's listing; 0xFFFFFFFF for none.
    virtual quint32 addressOfLine(int line);

    // The object file, source file, line and [start, end] of the line at the address.
    virtual bool sourceLocation(quint32 address, Path& objectFile, Path& source, int& line, quint32& start,
                                quint32& end);
    virtual bool functionSymbol(quint32 address, QString& name, quint32& start);
    virtual bool dataSymbol(quint32 address, QString& name, quint32& value);

    // A cached range that holds the address becomes the window, else the
    // window is set around it.
    virtual void locateDisassemblyRange(quint32 address);

    // Margin annotations of a disassembly line's address and of a source line.
    virtual int addressLineInfo(quint32 address);
    virtual bool frameSourceLocation(DebuggerCallFrame* frame, Path& objectFile, Path& source, int& line,
                                     quint32& start, quint32& end);
    virtual int sourceLineInfo(const Path& file, int line);

    // The loaded symbol files and what they hold; program "" is the first loaded.
    virtual QList<Path> loadedFiles();
    virtual QStringList sourceFiles(const QString& program);
    // Appends the lines of the file that have code, in ascending order.
    virtual void linesWithCode(const QString& program, const QString& file, QList<quint32>& lines);
    virtual QStringList symbolNames(const QString& program, bool functionsOnly);
    // The object-file interface of a loaded program; null when it is not loaded.
    virtual ObjectFileInterface* objectFileInterface(const Path& path);
    void sourceLines(const QString& program, const QString& file, QList<quint32>& lines)
    {
        linesWithCode(program, file, lines);
    }
    ObjectFileInterface* objectFile(const Path& path) { return objectFileInterface(path); }

    // Frees every register description, both documents, the start-up
    // breakpoints, the disassembly cache and the memory cache; the flag (the
    // target keeps running) is for back ends.
    virtual void clearRegisterDescriptions(bool leaveRunning);

    // Texts of the breakpoint dialogs.
    virtual QString defaultBreakpointKind();
    virtual QStringList breakpointTriggerTypes();
    virtual QStringList breakpointActions();
    virtual QStringList hardwareBreakpointUnits(const QString& action);

    // Breakpoints; null when none could be set; failures throw
    // DebuggerBreakpointFailure with a message.
    virtual DebuggerBreakpoint* setSourceBreakpoint(const QString& context, const Path& file, int line, int ignoreCount,
                                                    bool hardware, bool temporary, const QString& action,
                                                    const QString& unit);
    virtual DebuggerBreakpoint* setBreakpoint(const EvaluationContext& scope, const QString& expression,
                                              const QString& kind, int count, bool temporary, bool hardware, int number,
                                              const QString& condition, const QString& action, const QString& unit);
    // Deleting null does nothing.
    virtual void deleteBreakpoint(DebuggerBreakpoint* breakpoint);
    virtual bool sourceBreakpointState(const Path& file, int line, QString& kind, bool& enabled);
    // False when the debugger does not know the line; else the line's
    // breakpoint, or null.
    virtual bool breakpointAt(const QString& context, const Path& file, int line, DebuggerBreakpoint*& breakpoint);
    DebuggerBreakpoint* insertSourceBreakpoint(const QString& context, const Path& file, int line, int ignoreCount,
                                               int hardware, int temporary, const QString& action, const QString& unit)
    {
        return setSourceBreakpoint(context, file, line, ignoreCount, hardware != 0, temporary != 0, action, unit);
    }
    DebuggerBreakpoint* setExpressionBreakpoint(const EvaluationContext& scope, const QString& expression,
                                                const QString& trigger, int ignoreCount, bool hardware, bool temporary,
                                                const QString& action, const QString& unit)
    {
        return setBreakpoint(scope, expression, trigger, ignoreCount, temporary, hardware, 0, QString(), action, unit);
    }
    // Run to cursor and the like: a breakpoint at an expression in no scope.
    DebuggerBreakpoint* addExpressionBreakpoint(const QString& scope, const QString& expression, const QString& kind,
                                                int count, bool temporary, int number, const QString& condition,
                                                const QString& action);

    // Target sizes in bytes; never 0.
    virtual int wordSize();
    virtual int intSize();
    virtual int defaultRegisterSize();

    virtual QString programCounterName();
    virtual QString stackPointerName();

    // Display texts of an address and of a frame's flags.
    virtual QString addressDescription(quint32 address);
    virtual QString frameFlagsDescription(DebuggerCallFrame* frame);

    // The lowest address of a source line, 0xFFFFFFFF when it has none.
    virtual quint32 lowestAddressOfLine(const QString& module, const Path& file, int line);
    quint32 lineAddress(const QString& module, const Path& file, int line)
    {
        return lowestAddressOfLine(module, file, line);
    }
    // The source file, line and address range [start, end) of the line that
    // holds the address; false without line information.
    virtual bool sourceLineOfAddress(quint32 address, QString& fileName, Path& file, int& line, quint32& start,
                                     quint32& end);
    // The source line of the address, or -1.
    int sourceLineOfAddress(quint32 address);

    // The breakpoints at which the target stopped, and the name of the
    // breakpoint item that stopped it when no handle applies.
    virtual QList<DebuggerBreakpoint*> hitBreakpoints();
    virtual QString hitBreakpointName();
    virtual QList<DebuggerStopRecord> stopRecords();
    // The exception the target stopped at; null when none.
    virtual QString stoppedException();

    // Trace.
    virtual QStringList traceSources();
    virtual void setTraceSource(const QString& name);
    virtual QString traceSource();
    virtual void traceColumns(QStringList& columns);
    virtual void setTraceEnabled(bool enabled);
    virtual bool traceEnabled();
    virtual void resetTrace();
    // Only entries of the symbols (include), or all but theirs; an empty
    // list is no filter.
    virtual void setTraceFilter(bool include, const QStringList& symbols);
    virtual quint32 traceEntryCount(quint32 kindMask);
    virtual void seekTrace(quint32 kindMask, quint32 start);
    virtual bool nextTraceEntry(quint32 kindMask, quint32& address, quint64& timestamp, QString& description,
                                quint32& kind, quint32& entryNumber);
    quint32 traceRecordCount(quint32 kindMask) { return traceEntryCount(kindMask); }
    void selectTraceRecords(quint32 kindMask, quint32 start) { seekTrace(kindMask, start); }
    bool traceRecord(quint32 kindMask, quint32& address, quint64& timestamp, QString& description, quint32& kind,
                     quint32& entryNumber)
    {
        return nextTraceEntry(kindMask, address, timestamp, description, kind, entryNumber);
    }

    // Execution counts.
    virtual int prepareExecutionCounts();
    virtual quint64 executionCountTotal();
    virtual void beginExecutionCounts();
    virtual bool nextExecutionCount(quint32& address, quint64& count, int& further, QString& details);
    virtual void clearExecutionCounts();

    virtual bool canSetInterrupts();
    virtual void setInterruptsEnabled(bool enabled);
    virtual bool interruptsEnabled();

    // Execution control. The entry point is a symbol or "0x" and a
    // hexadecimal address; "0xffffffff" asks for none.
    virtual void startAtEntryPoint(const QString& entryPoint, bool stopAtEntry);
    virtual void attach();
    virtual void go();
    virtual void stop();
    virtual void stepInto(bool instruction);
    virtual void stepOver(bool instruction);
    virtual void stepOut(DebuggerCallFrame* returnFrame);
    // True once after the target has stopped.
    virtual bool poll();
    // Moves the program counter of the stopped target to the address.
    virtual bool setNextStatement(quint32 address);
    // The same at the lowest address of the line; 0 when there is none.
    int setNextStatement(const Path& file, int line);

    virtual bool canWriteData();

    // Variables, registers and expressions.
    virtual void globals(VariableListBuilder* builder);
    virtual void arguments(DebuggerCallFrame* frame, VariableListBuilder* builder);
    void locals(DebuggerCallFrame* frame, VariableListBuilder* builder) { listLocals(frame, builder); }
    void parameters(DebuggerCallFrame* frame, VariableListBuilder* builder) { arguments(frame, builder); }
    // The register's number, -1 when unknown.
    virtual int registerNumber(const QString& name);
    virtual QString registerName(int number);
    // The processor registers in display order.
    virtual QStringList registerNames();
    virtual bool watch(const EvaluationContext& context, const QString& name, const QString& expression,
                       VariableListBuilder* builder);
    bool evaluate(const EvaluationContext& context, const QString& name, const QString& expression,
                  VariableListBuilder* builder)
    {
        return evaluateExpression(context, name, expression, builder);
    }
    // Parses and evaluates into one value, a marker replaced by what it
    // designates; false when the text is no expression.
    virtual bool evaluateValue(const EvaluationContext& context, const QString& expression, ExpressionValue& value);
    virtual void assign(const EvaluationContext& context, const QString& expression, const QString& value);
    // One register of a frame; isRegister: the identifier is a register
    // number, not a memory address.
    virtual bool readRegister(DebuggerCallFrame* frame, quint32 identifier, int size, bool isRegister, quint64& value);
    virtual void writeRegister(DebuggerCallFrame* frame, quint32 identifier, int size, quint64 value, bool isRegister);
    bool readRegisterValue(DebuggerCallFrame* frame, quint32 identifier, int size, bool isRegister, quint64& value)
    {
        return readRegister(frame, identifier, size, isRegister, value);
    }
    void writeRegisterValue(DebuggerCallFrame* frame, quint32 identifier, int size, bool isRegister, quint64 value)
    {
        writeRegister(frame, identifier, size, value, isRegister);
    }
    // True for every address but 0.
    virtual bool isValidPointer(quint32 address);
    virtual bool supportsListDisplay();

    // Target memory by address space; an empty space name is the default one.
    virtual QStringList memorySpaces();
    // Bytes from the address to the end of the memory range that holds it.
    virtual quint32 accessibleLength(const QString& space, quint32 address);
    virtual void readMemoryBlock(const QString& space, quint32 start, quint32 size, int unitBytes, bool byWidth,
                                 MemoryDump* dump);
    virtual void writeValue(const QString& space, quint32 address, quint32 value, int bytes, bool byWidth);
    virtual quint32 readMemory(const QString& space, quint32 address, quint32 size, uint8_t* buffer);
    virtual quint32 writeMemory(const QString& space, quint32 address, quint32 size, const uint8_t* data);
    QStringList addressSpaceNames() { return memorySpaces(); }
    quint32 readableBytes(const QString& space, quint32 address) { return accessibleLength(space, address); }
    void dumpMemory(const QString& space, quint32 start, quint32 size, int unitBytes, bool byWidth, MemoryDump* dump)
    {
        readMemoryBlock(space, start, size, unitBytes, byWidth, dump);
    }

    // Symbol files; an empty path unloads them all.
    virtual void loadSymbols(const Path& path, quint32 offset);
    virtual void unloadSymbols(const Path& path);
    // For the breakpoint dialogs' lists outside a session.
    void loadProgramSymbols(const Path& path, bool) { loadSymbols(path, 0); }
    void unloadProgramSymbols(const Path& path) { unloadSymbols(path); }

    // Exception catching.
    virtual QStringList exceptionGroups();
    virtual QStringList exceptionNames(const QString& group);
    virtual QString exceptionText(const QString& name);
    virtual bool isExceptionEnabled(const QString& name);
    virtual void setExceptionEnabled(const QString& name, bool enabled);
    virtual bool isExceptionCaughtByDefault(const QString& name);
    void setExceptionCatch(const QString& name, bool enabled) { setExceptionEnabled(name, enabled); }

    // Threads and frames.
    virtual QStringList threadNames();
    // Makes the innermost frame of the stopped thread current again.
    virtual void resetCurrentFrame();
    virtual void selectThread(int index);
    virtual void setLocateAddress(quint32 address);
    // Takes the register values, in the order of registerNames, as the state
    // the program is located from.
    virtual void locateWithRegisters(const quint32* registers, int count);
    // Locates from the target's own registers again.
    virtual void locateWithTargetRegisters();
    // Name and value of the symbol whose extent holds the address.
    virtual void symbolAtAddress(quint32 address, QString& name, quint32& value);
    // Name and value of the data object at exactly the address.
    virtual void dataSymbolAtAddress(quint32 address, QString& name, quint32& value);
    virtual QString callAddressText(quint32 address);
    virtual QString stackPointerText(quint32 value);
    // Fields it cannot fill keep what the caller put there.
    virtual bool frameLocation(DebuggerCallFrame* frame, QString& scope, QString& file, QString& function, int& line,
                               quint32& callAddress, quint32& stackPointer);

    // The program image from the loaded files.
    virtual bool readImage(quint32 address, quint32 size, uint8_t* buffer);
    virtual void codeRanges(MemoryRangeList& ranges);

    // Register descriptions from the CPU register document.
    virtual QStringList readRegisterGroups();
    virtual void registerGroupFlags(const QString& name, bool& visible, bool& open);
    // Null for an unknown group.
    virtual const std::vector<RegisterDescription>* readRegisters(const QString& group);
    // Register descriptions from the memory map.
    virtual QStringList readPeripheralGroups();
    virtual void registerFlags(const QString& name, bool& visible, bool& open);
    virtual const std::vector<RegisterDescription>* findRegister(const QString& group);
    QStringList memoryMapRegisterGroups() { return readPeripheralGroups(); }

    // The instruction at the address, its length, and its branch target
    // when it has one; null when the address cannot be disassembled.
    virtual QString disassembleInstruction(quint32 address, quint32& length, bool& hasTarget, quint32& target);
    static quint32 addressBefore(quint32 address, quint32 count);
    static quint32 addressAfter(quint32 address, quint32 count);
    // Lists the window into a new cached range.
    virtual DisassemblyRange* disassembleRange();
    virtual void setDisassemblyWindow(quint32 address);
    virtual void readCacheMemory(quint32 address, quint32 length, uint8_t* buffer);
    // True when a source line starts exactly at the address.
    virtual bool lineAtExactAddress(quint32 address, Path& file, int& line);
    // True when a symbol starts exactly at the address. A back end that
    // overrides the other form names this one with a using-declaration.
    bool functionNameAt(quint32 address, QString& name);
    virtual void breakpointsChanged();

    // Services of the environment.
    virtual bool showDisassemblyLabels();
    virtual bool showDisassemblySource();
    virtual void reportError(const QString& text);
    virtual Path resolveSourceFile(const Path& file);
    // The text of a line, from 1.
    virtual QString sourceLineText(const Path& file, int line);
    virtual int maximumBacktrace();

    // The register documents and whether an element applies to this target.
    virtual XMLDocument* registerDescriptionDocument();
    virtual void releaseRegisterDescriptionDocument(XMLDocument* document);
    virtual bool acceptsRegisterElement(const XMLElement* element);
    // A memory map: its elements are memory-map elements.
    virtual XMLDocument* memoryMapDocument();
    virtual void releaseMemoryMapDocument(XMLDocument* document);
    virtual quint32 threadLocalStorageBase();

    // The cached listings.
    DisassemblyRange* findRangeContaining(quint32 address);
    DisassemblyRange* findRange(quint32 start, quint32 end);
    // The memory cache.
    void fillMemoryCache(quint32 address, quint32 length);
    bool memoryCacheCovers(quint32 address, quint32 length) const;
    void setMemoryCache(quint32 address, quint32 length, const uint8_t* bytes);

    // Data-breakpoint conditions; failures throw DebuggerBreakpointFailure.
    BreakpointConditionTerm analyzeBreakpointTerm(Expression* expression);
    void analyzeBreakpointCondition(Expression* expression, QList<BreakpointConditionTerm>& terms);

    // The breakpoints of a debug start.
    void setStartupCompletionBreakpoint(DebuggerBreakpoint* breakpoint);
    void setInitialBreakpoint(DebuggerBreakpoint* breakpoint);
    // Deletes the start-up breakpoints among those hit; true only when the
    // startup-completion breakpoint alone was hit and it is not also the
    // initial breakpoint.
    bool checkStartupBreakpoints();

    quint32 windowStart() const { return m_windowStart; }
    quint32 windowEnd() const { return m_windowEnd; }

protected:
    std::unique_ptr<uint8_t[]> m_memoryCache;
    quint32 m_memoryCacheSize = 0;
    quint32 m_memoryCacheAddress = 0;
    quint32 m_windowStart = 0;
    quint32 m_windowEnd = 0;
    // Newest first.
    std::list<std::unique_ptr<DisassemblyRange>> m_disassemblyCache;
    DebuggerBreakpoint* m_startupCompletionBreakpoint = nullptr;
    DebuggerBreakpoint* m_initialBreakpoint = nullptr;
    XMLDocument* m_registerDocument = nullptr;
    std::vector<std::unique_ptr<RegisterGroup>> m_registerGroups;
    QStringList m_registerGroupNames;
    XMLDocument* m_memoryMapDocument = nullptr;
    std::vector<std::unique_ptr<RegisterGroup>> m_peripheralGroups;
    QStringList m_peripheralGroupNames;

private:
    void replaceMemoryCache(quint32 address, quint32 length);
    // Lists the range from the state's address to its end; from the first
    // place where the joined range lists alike, its lines are taken.
    void walkDisassembly(DisassemblyRange& range, DisassemblyWalkState& state, const DisassemblyRange* joined);
    bool joinListing(DisassemblyRange& range, const DisassemblyWalkState& state, const DisassemblyRange& joined);
    // How many instructions a Thumb IT instruction's text covers; 0 for any
    // other instruction.
    static int itBlockLength(const QString& instruction);
    // Whether the instruction line at index lies in an IT block of the
    // instruction lines before it.
    static bool insideItBlock(const QStringList& lines, int index);
    void readPeripheralRegisters(RegisterGroup& group);
};
