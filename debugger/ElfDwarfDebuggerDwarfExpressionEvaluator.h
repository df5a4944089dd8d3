#pragma once
// The DWARF evaluator of the ELF/DWARF debugger: target memory through the
// debugger's target interface by memory kind, registers through the
// debugger, the program counter, call frame address and register values of
// the current frame, and the readers of the frame's symbol file. It carries
// the evaluation context: a frame, and optionally a source position whose
// address stands in for the frame's program counter.
#include "dwarf/DwarfExpressionEvaluator.h"

class ElfDwarfDebugger;
class ElfDwarfFrame;
class DebuggerCallFrame;
class TargetMemoryInterface;
struct EvaluationContext;

class ElfDwarfDebuggerDwarfExpressionEvaluator : public DwarfExpressionEvaluator {
public:
    ElfDwarfDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger* debugger, bool bigEndian, int intSize);
    ~ElfDwarfDebuggerDwarfExpressionEvaluator() override;

    // Deletes the last evaluation's records and takes the frame; a frame that
    // is not an ElfDwarfFrame is no frame. A frame gives the readers of its
    // symbol file; without one they stay.
    void setFrame(DebuggerCallFrame* frame);
    // The context's frame, and its source position when that line has code.
    void setContext(const EvaluationContext& context, DebuggerCallFrame* frame);
    void setSourcePosition(const Path& file, int line);
    void setProgramCounter(quint32 address);

    ElfDwarfFrame* frame() const { return m_frame; }
    // The context's program counter: the source position's address when one
    // is set, else the frame's.
    quint32 contextProgramCounter();

    // The location machine's target access.
    uint32_t readMemoryWord(uint32_t address) override;
    uint32_t programCounter() override;
    uint32_t readRegister(uint32_t number) override;
    uint64_t readTypedRegister(uint32_t number, DwarfDebuggingInformationEntry* type) override;
    // A register's value at the function's entry, from the parameters the
    // caller's call site records; a ParserException when it has none.
    uint32_t entryValue(uint32_t number) override;
    uint32_t readMemory(uint32_t address, uint32_t size) override;
    uint32_t threadLocalBase() override;
    uint32_t callFrameAddress() override;

    // A name that no symbol has and that starts with "$" names a register,
    // as gdb spells them ("$r0"), besides this parser's "@r0".
    MarkerType* lookupSymbol(const QString& name) override;

    // A display description's "$(name)" placeholders replaced by the
    // walked value's texts ("$(T)" its type name); an unknown one stays.
    QString expandVisualiserText(const QHash<QString, QString>& variables, const QString& text) override;

    // The evaluator's context and register names.
    int registerNumber(const QString& name) override;
    QString registerText(quint32 number, qint32 size, quint32 offset) override;
    bool hasContext() override;
    uint32_t contextPc() override;
    Path contextSource(int32_t& line) override;

    // Memory by kind: 0 and 3 the default space, 1 data, 2 program; registers
    // of the current frame.
    void readMemory3(quint32 address, int count, unsigned char* buffer) override;
    void writeMemory3(quint32 address, int count, const unsigned char* buffer) override;
    void readMemory2(quint32 address, int count, unsigned char* buffer) override;
    void writeMemory2(quint32 address, int count, const unsigned char* buffer) override;
    void readMemory1(quint32 address, int count, unsigned char* buffer) override;
    void writeMemory1(quint32 address, int count, const unsigned char* buffer) override;
    void readMemory0(quint32 address, int count, unsigned char* buffer) override;
    void writeMemory0(quint32 address, int count, const unsigned char* buffer) override;
    void readRegister(quint32 number, int count, unsigned char* buffer) override;
    void writeRegister(quint32 number, int count, const unsigned char* buffer) override;

    void readDefaultMemory(quint32 address, int count, unsigned char* buffer);
    void writeDefaultMemory(quint32 address, int count, const unsigned char* buffer);

private:
    // The memory of a kind: 0 default (the erase memory), 1 data, 2 program.
    TargetMemoryInterface* memoryOfKind(int kind);
    void read(int kind, quint32 address, int count, unsigned char* buffer);
    void write(int kind, quint32 address, int count, const unsigned char* buffer);

    ElfDwarfDebugger* m_debugger;
    ElfDwarfFrame* m_frame = nullptr;
    // Entry values being worked out, one in another's call site.
    int m_entryValueDepth = 0;
    bool m_pcOverride = false;
    quint32 m_programCounterOverride = 0;
    Path m_sourceFile;
    int m_sourceLine = 0;
};
