#pragma once
// The symbol and source side of the debugger for programs built as ELF files
// with DWARF: the loaded symbol files, source locations of addresses and
// addresses of source lines, symbols, the program image, and the variables,
// watches, evaluation and assignment of the DWARF evaluator. Execution
// control, register access and the opening of symbol files are a product
// subclass's.
#include "QuandrelDebugger.h"

#include <memory>
#include <vector>

class ElfDwarfDebuggerDwarfExpressionEvaluator;
class ElfDwarfFile;
class ElfSymbol;
class Expression;

// A call frame of the stopped program as the DWARF evaluator reads it.
class ElfDwarfFrame : public DebuggerCallFrame {
public:
    // The value of a register by its DWARF number.
    virtual quint32 registerValue(quint32 number) = 0;
    virtual quint32 programCounter() = 0;
    virtual quint32 canonicalFrameAddress() = 0;

    // The symbol file of the frame's code; null when none holds it.
    ElfDwarfFile* symbolFile = nullptr;
    // The frame that called this one; null for the outermost.
    ElfDwarfFrame* caller = nullptr;
};

class ElfDwarfDebugger : public QuandrelDebugger {
public:
    // globalCodeSymbols: global symbols in executable sections count as
    // functions.
    ElfDwarfDebugger(TargetInterface* targetInterface, TargetIOServer* ioServer, bool globalCodeSymbols);
    // The product subclass unloads every file before (unloadSymbols with an
    // empty path).
    ~ElfDwarfDebugger() override;

    using SymbolicDebuggerInterface::functionNameAt;
    using SymbolicDebuggerInterface::readRegister;
    using SymbolicDebuggerInterface::sourceLineOfAddress;
    using SymbolicDebuggerInterface::writeRegister;

    bool sourceLocation(quint32 address, Path& objectFile, Path& source, int& line, quint32& start,
                        quint32& end) override;
    bool functionSymbol(quint32 address, QString& name, quint32& start) override;
    bool dataSymbol(quint32 address, QString& name, quint32& value) override;
    QList<Path> loadedFiles() override;
    QStringList sourceFiles(const QString& program) override;
    void linesWithCode(const QString& program, const QString& file, QList<quint32>& lines) override;
    QStringList symbolNames(const QString& program, bool functionsOnly) override;
    ObjectFileInterface* objectFileInterface(const Path& path) override;
    quint32 lowestAddressOfLine(const QString& module, const Path& file, int line) override;
    bool sourceLineOfAddress(quint32 address, QString& fileName, Path& file, int& line, quint32& start,
                             quint32& end) override;
    void globals(VariableListBuilder* builder) override;
    void arguments(DebuggerCallFrame* frame, VariableListBuilder* builder) override;
    void listLocals(DebuggerCallFrame* frame, VariableListBuilder* builder) override;
    bool watch(const EvaluationContext& context, const QString& name, const QString& expression,
               VariableListBuilder* builder) override;
    bool evaluateExpression(const EvaluationContext& context, const QString& name, const QString& expression,
                            VariableListBuilder* builder) override;
    bool evaluateValue(const EvaluationContext& context, const QString& expression, ExpressionValue& value) override;
    void assign(const EvaluationContext& context, const QString& expression, const QString& value) override;
    void loadSymbols(const Path& path, quint32 offset) override;
    void unloadSymbols(const Path& path) override;
    bool readImage(quint32 address, quint32 size, uint8_t* buffer) override;
    void codeRanges(MemoryRangeList& ranges) override;
    bool lineAtExactAddress(quint32 address, Path& file, int& line) override;
    void functionNameAt(quint32 address, QString& name, quint32& functionAddress) override;
    // The text is the symbol file's path; column and extra stay as they are.
    void locateAddress(quint32 address, QString& function, Path& file, QString& text, int& line, int& column,
                       int& extra) override;
    void symbolAtAddress(quint32 address, QString& name, quint32& value) override;
    void dataSymbolAtAddress(quint32 address, QString& name, quint32& value) override;

    // What the product subclass supplies. Registers are numbered as
    // registerNumber gives them, r0 to r15 as DWARF numbers them; failures
    // throw.
    virtual void readRegister(ElfDwarfFrame* frame, quint32 number, int size, uint8_t* buffer) = 0;
    virtual void writeRegister(ElfDwarfFrame* frame, quint32 number, int size, const uint8_t* buffer) = 0;
    // The file to use for the path, normally from a shared cache; it may be
    // one already loaded. HException when it cannot be read.
    virtual ElfDwarfFile* openSymbolFile(const Path& path, quint32 addressOffset) = 0;
    virtual void closeSymbolFile(ElfDwarfFile* file) = 0;
    // An object-file view of a loaded file, which keeps the file alive until
    // it is released.
    virtual ObjectFileInterface* createObjectFileInterface(ElfDwarfFile* file) = 0;
    virtual void releaseObjectFileInterface(ObjectFileInterface* interface) = 0;

    // The symbol files in load order.
    const std::vector<ElfDwarfFile*>& symbolFiles() const { return m_symbolFiles; }
    ElfDwarfFile* firstSymbolFile() const;
    // The first file with a loaded segment that holds the address; else the
    // only file, when one is loaded; else null.
    ElfDwarfFile* fileOfAddress(quint32 address) const;
    // The first file of that path; an empty name is the first file.
    ElfDwarfFile* fileByName(const QString& name) const;
    // The function and line-table range of the address (the row at exactly
    // the address without a function): the file that answered, or null.
    ElfDwarfFile* lookupAddress(quint32 address, QString& function, Path& source, int& line, quint32& start,
                                quint32& end);
    // The lowest address of the line in the first file (of the named one,
    // with a module) that has it.
    quint32 lowestAddressOfLine(const QString& module, const Path& file, int line, bool& found);
    // The symbol of the name in the first file (the named one, with a name)
    // that has it; null without one.
    ElfSymbol* findSymbol(const QString& objectFile, const QString& name, ElfDwarfFile*& file);
    // Sets the context and parses; null, not a ParserException, for a text
    // that does not parse. The caller owns the tree.
    Expression* parse(const EvaluationContext& context, const QString& text);

    ElfDwarfDebuggerDwarfExpressionEvaluator* evaluator() const { return m_evaluator.get(); }

protected:
    // The product's evaluator; set once by its constructor.
    void setEvaluator(std::unique_ptr<ElfDwarfDebuggerDwarfExpressionEvaluator> evaluator);
    // The frame whose registers an evaluation in the context reads; the
    // context's own frame when it has one.
    virtual ElfDwarfFrame* contextFrame(const EvaluationContext& context);
    // Called after files were loaded or unloaded; what refers to an unloaded
    // file must be dropped here.
    virtual void symbolFilesChanged();

private:
    struct ObjectFileView {
        ElfDwarfFile* file;
        ObjectFileInterface* view;
    };

    // Sets the evaluator's context, or without a frame its readers to the
    // first file.
    void prepareEvaluation(const EvaluationContext& context);
    // The variables of a listing into the builder (0 parameters, 1 locals, 2
    // globals).
    void listVariables(ElfDwarfFrame* frame, int mode, VariableListBuilder* builder);
    void removeFile(size_t index);

    std::vector<ElfDwarfFile*> m_symbolFiles;
    std::vector<ObjectFileView> m_objectFileInterfaces;
    std::unique_ptr<ElfDwarfDebuggerDwarfExpressionEvaluator> m_evaluator;
    bool m_globalCodeSymbols;
};
