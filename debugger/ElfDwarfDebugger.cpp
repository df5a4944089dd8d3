/*
 * Answers a debugger's questions about addresses, source lines, symbols and variables from the ELF
 * and DWARF data of the loaded symbol files. The files stand in one list in load order: an address
 * leads to a file through its loadable segments, a name through its path. Expressions go through
 * prepareEvaluation, which must set the shared evaluator to the right context before any text is
 * parsed. Loading and unloading end in symbolFilesChanged when they alter the list, so that the
 * evaluator lets go of files that were closed.
 */
#include "ElfDwarfDebugger.h"

#include "ElfDwarfDebuggerDwarfExpressionEvaluator.h"
#include "ElfDwarfFile.h"
#include "ElfDwarfObjectFileInterface.h"

#include "base/MemoryRange.h"
#include "dwarf/VarInfo.h"
#include "dwarf/expression/ExpressionTree.h"
#include "dwarf/expression/ExpressionValue.h"
#include "dwarf/expression/ParserException.h"
#include "objfile/ObjectFileInterface.h"

#include <algorithm>
#include <cstring>

namespace {

// Held in 64 bits so that the end of a range, which may be exactly 2^32, can be compared without
// wrapping.
constexpr quint64 kAddressSpace = quint64(1) << 32;

// Goes by the size in memory, so the part of a segment beyond its file bytes counts too. With
// p_vaddr 0x1000, p_filesz 0x100 and p_memsz 0x180, 0x1150 is held and 0x1180 is not. A segment
// without any file bytes holds nothing.
bool holdsAddress(const ElfProgramHeader& header, quint32 address)
{
    return header.p_type == Elf::PT_LOAD && header.p_filesz != 0 && header.p_vaddr <= address &&
           address < quint64(header.p_vaddr) + header.p_memsz;
}

// Whether the symbol's extent holds the address; a symbol without a size
// holds its own address only.
bool extentHolds(const ElfSymbol& symbol, quint32 address)
{
    const quint64 size = symbol.entry->st_size;
    // Compares the offset and not an end address, which could pass 2^32: a symbol at 0x100 of size
    // 8 holds 0x107 but not 0x108.
    return address == symbol.value() || (address > symbol.value() && address - symbol.value() < size);
}

} // namespace

ElfDwarfDebugger::ElfDwarfDebugger(TargetInterface* targetInterface, TargetIOServer* ioServer, bool globalCodeSymbols)
    : QuandrelDebugger(targetInterface, ioServer), m_globalCodeSymbols(globalCodeSymbols)
{
}

ElfDwarfDebugger::~ElfDwarfDebugger() = default;

// Takes ownership. Until an evaluator is set, variable lists stay empty and prepareEvaluation
// throws.
void ElfDwarfDebugger::setEvaluator(std::unique_ptr<ElfDwarfDebuggerDwarfExpressionEvaluator> evaluator)
{
    m_evaluator = std::move(evaluator);
}

// Null both for a context without a frame and for a frame of another type; prepareEvaluation
// treats the two alike.
ElfDwarfFrame* ElfDwarfDebugger::contextFrame(const EvaluationContext& context)
{
    return dynamic_cast<ElfDwarfFrame*>(context.frame);
}

void ElfDwarfDebugger::symbolFilesChanged()
{
    if (!m_evaluator)
        return;
    // The evaluator's records and readers may belong to a file that is gone.
    m_evaluator->setFrame(nullptr);
    ElfDwarfFile* first = firstSymbolFile();
    // With no file left both arguments are null, so the evaluator does not hold on to the last one
    // closed.
    m_evaluator->setObjectFile(first ? first->elf() : nullptr, first ? first->dwarf() : nullptr);
}

ElfDwarfFile* ElfDwarfDebugger::firstSymbolFile() const
{
    return m_symbolFiles.empty() ? nullptr : m_symbolFiles.front();
}

// Where segments of several files overlap, the file loaded first wins. A single loaded file is
// returned even for an address outside its segments, so a result does not prove that the file
// holds the address.
ElfDwarfFile* ElfDwarfDebugger::fileOfAddress(quint32 address) const
{
    for (ElfDwarfFile* file : m_symbolFiles) {
        for (const ElfProgram& program : file->elf()->programs()) {
            if (program.header && holdsAddress(*program.header, address))
                return file;
        }
    }
    return m_symbolFiles.size() == 1 ? m_symbolFiles.front() : nullptr;
}

// An empty name stands for the first file, but a name that matches no file gives null and does not
// fall back to it.
ElfDwarfFile* ElfDwarfDebugger::fileByName(const QString& name) const
{
    if (name.isEmpty())
        return firstSymbolFile();
    const Path path(name);
    for (ElfDwarfFile* file : m_symbolFiles) {
        if (file->path() == path)
            return file;
    }
    return nullptr;
}

// The base of the address-to-line queries; it needs a file whose DWARF data is loaded. The source,
// line and range are written only on success. The end is the last address of the range, not the
// one after it.
ElfDwarfFile* ElfDwarfDebugger::lookupAddress(quint32 address, QString& function, Path& source, int& line,
                                              quint32& start, quint32& end)
{
    ElfDwarfFile* file = fileOfAddress(address);
    if (!file || !file->isDwarfLoaded() || !file->dwarf())
        return nullptr;
    QString returnType;
    Path foundSource;
    int32_t foundLine = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!file->dwarf()->functionInfoAt(address, function, returnType, foundSource, foundLine, first, last))
        return nullptr;
    source = foundSource;
    line = foundLine;
    start = first;
    end = last;
    return file;
}

bool ElfDwarfDebugger::sourceLocation(quint32 address, Path& objectFile, Path& source, int& line, quint32& start,
                                      quint32& end)
{
    QString function;
    Path foundSource;
    int foundLine = 0;
    quint32 first = 0;
    quint32 last = 0;
    ElfDwarfFile* file = lookupAddress(address, function, foundSource, foundLine, first, last);
    if (!file)
        return false;
    objectFile = file->path();
    source = foundSource;
    line = foundLine;
    start = first;
    end = last;
    return true;
}

bool ElfDwarfDebugger::sourceLineOfAddress(quint32 address, QString& fileName, Path& file, int& line, quint32& start,
                                           quint32& end)
{
    Path objectFile;
    Path source;
    int foundLine = 0;
    quint32 first = 0;
    quint32 last = 0;
    if (!sourceLocation(address, objectFile, source, foundLine, first, last))
        return false;
    fileName = source.toString();
    file = source;
    line = foundLine;
    start = first;
    // Callers of this method get an exclusive end: a last address of 0x107 becomes 0x108.
    // 0xFFFFFFFF stays as it is, since adding 1 would wrap to 0.
    end = last == 0xFFFFFFFF ? last : last + 1;
    return true;
}

bool ElfDwarfDebugger::lineAtExactAddress(quint32 address, Path& file, int& line)
{
    QString function;
    Path source;
    int foundLine = 0;
    quint32 first = 0;
    quint32 last = 0;
    // Only the first address of a line's range will do: for a range from 0x100 to 0x107, 0x100
    // succeeds and 0x102 fails.
    if (!lookupAddress(address, function, source, foundLine, first, last) || first != address)
        return false;
    file = source;
    line = foundLine;
    return true;
}

bool ElfDwarfDebugger::functionSymbol(quint32 address, QString& name, quint32& start)
{
    // lowestAddressOfLine returns this value for "no address". Without the check, a single loaded
    // file would be searched for it, as fileOfAddress then accepts any address.
    if (address == 0xFFFFFFFF)
        return false;
    ElfDwarfFile* file = fileOfAddress(address);
    if (!file)
        return false;
    const ElfSymbol* symbol = file->elf()->codeSymbolAt(address, true, m_globalCodeSymbols);
    if (!symbol)
        return false;
    name = symbol->name;
    start = symbol->value();
    return true;
}

bool ElfDwarfDebugger::dataSymbol(quint32 address, QString& name, quint32& value)
{
    ElfDwarfFile* file = fileOfAddress(address);
    // A missing file and a missing symbol both end in false, with name and value untouched.
    const ElfSymbol* symbol = file ? file->elf()->objectSymbolAt(address, false) : nullptr;
    if (!symbol)
        return false;
    name = symbol->name;
    value = symbol->value();
    return true;
}

void ElfDwarfDebugger::functionNameAt(quint32 address, QString& name, quint32& functionAddress)
{
    // The result is dropped, so without a symbol the caller's name and address keep their old
    // values.
    functionSymbol(address, name, functionAddress);
}

// The text receives the symbol file's path. File, line and text change only when DWARF data covers
// the address, while function is set in either case: to the DWARF name, else to the ELF code
// symbol, else to an empty string. The last two parameters are left alone.
void ElfDwarfDebugger::locateAddress(quint32 address, QString& function, Path& file, QString& text, int& line, int&,
                                     int&)
{
    QString name;
    Path source;
    int foundLine = 0;
    quint32 first = 0;
    quint32 last = 0;
    if (ElfDwarfFile* found = lookupAddress(address, name, source, foundLine, first, last)) {
        file = source;
        line = foundLine;
        text = found->path().toString();
    }
    quint32 start = 0;
    if (name.isEmpty())
        functionSymbol(address, name, start);
    function = name;
}

void ElfDwarfDebugger::symbolAtAddress(quint32 address, QString& name, quint32& value)
{
    ElfDwarfFile* file = fileOfAddress(address);
    if (!file)
        return;
    const ElfFile& elf = *file->elf();
    // Code symbols come before data symbols. Each must reach the address with its size, so a
    // symbol that merely lies before it is not reported; functionSymbol makes no such check.
    for (const ElfSymbol* symbol :
         {elf.codeSymbolAt(address, true, m_globalCodeSymbols), elf.objectSymbolAt(address, true)}) {
        if (symbol && extentHolds(*symbol, address)) {
            name = symbol->name;
            value = symbol->value();
            return;
        }
    }
}

void ElfDwarfDebugger::dataSymbolAtAddress(quint32 address, QString& name, quint32& value)
{
    dataSymbol(address, name, value);
}

QList<Path> ElfDwarfDebugger::loadedFiles()
{
    QList<Path> paths;
    // Lists the file loaded last first, the reverse of the order in which the lookups search.
    for (auto file = m_symbolFiles.rbegin(); file != m_symbolFiles.rend(); ++file)
        paths.append((*file)->path());
    return paths;
}

QStringList ElfDwarfDebugger::sourceFiles(const QString& program)
{
    QStringList files;
    ElfDwarfFile* file = fileByName(program);
    if (!file || !file->dwarf())
        return files;
    for (const SourceFileLines* record : file->dwarf()->addressMap().files())
        files.append(record->path.toString());
    return files;
}

void ElfDwarfDebugger::linesWithCode(const QString& program, const QString& sourceFile, QList<quint32>& lines)
{
    ElfDwarfFile* file = fileByName(program);
    if (!file || !file->dwarf())
        return;
    const Path path(sourceFile);
    for (const SourceFileLines* record : file->dwarf()->addressMap().files()) {
        if (record->path != path)
            continue;
        bool first = true;
        int32_t previous = 0;
        for (const SourceLine* row : record->rows) {
            if (first || row->line != previous)
                lines.append(quint32(row->line));
            first = false;
            previous = row->line;
        }
        return;
    }
}

QStringList ElfDwarfDebugger::symbolNames(const QString& program, bool functionsOnly)
{
    QStringList names;
    ElfDwarfFile* file = fileByName(program);
    if (!file)
        return names;
    for (const ElfSymbol* symbol : file->elf()->symbolsByName()) {
        // Needs only the ELF symbols, so it also works for a file without DWARF data. Equal names
        // are not merged here.
        if (!symbol->name.isEmpty() && (!functionsOnly || symbol->type() == Elf::STT_FUNC))
            names.append(symbol->name);
    }
    return names;
}

// A file's view is created at the first request and then shared by later ones. A failed creation
// is not stored, so the next request tries again.
ObjectFileInterface* ElfDwarfDebugger::objectFileInterface(const Path& path)
{
    ElfDwarfFile* file = fileByName(path.toString());
    if (!file)
        return nullptr;
    for (const ObjectFileView& view : m_objectFileInterfaces) {
        if (view.file == file)
            return view.view;
    }
    ObjectFileInterface* view = createObjectFileInterface(file);
    if (view)
        m_objectFileInterfaces.push_back({file, view});
    return view;
}

// An empty module searches the files in load order, and the first that knows the line decides. A
// line can have code in several places: addresses 0x240 and 0x200 give 0x200. The found flag tells
// a missing line from a real result of 0xFFFFFFFF.
quint32 ElfDwarfDebugger::lowestAddressOfLine(const QString& module, const Path& file, int line, bool& found)
{
    found = false;
    const Path modulePath(module);
    for (ElfDwarfFile* symbolFile : m_symbolFiles) {
        if (!module.isEmpty() && symbolFile->path() != modulePath)
            continue;
        if (!symbolFile->dwarf())
            continue;
        std::vector<uint32_t> addresses;
        if (symbolFile->dwarf()->addressMap().addressesOfLine(file, line, addresses) && !addresses.empty()) {
            found = true;
            return *std::min_element(addresses.begin(), addresses.end());
        }
    }
    return 0xFFFFFFFF;
}

quint32 ElfDwarfDebugger::lowestAddressOfLine(const QString& module, const Path& file, int line)
{
    bool found = false;
    return lowestAddressOfLine(module, file, line, found);
}

// An empty objectFile searches every loaded file in load order, not just the first. The file is
// set only along with a symbol.
ElfSymbol* ElfDwarfDebugger::findSymbol(const QString& objectFile, const QString& name, ElfDwarfFile*& file)
{
    const Path path(objectFile);
    for (ElfDwarfFile* symbolFile : m_symbolFiles) {
        if (!objectFile.isEmpty() && symbolFile->path() != path)
            continue;
        if (ElfSymbol* symbol = symbolFile->elf()->findSymbol(name)) {
            file = symbolFile;
            return symbol;
        }
    }
    return nullptr;
}

// Has to run before each parse, since the evaluator is shared and would otherwise still have the
// context of the previous request. The exception for a missing evaluator reaches the callers, of
// which only parse turns it into a null result.
void ElfDwarfDebugger::prepareEvaluation(const EvaluationContext& context)
{
    if (!m_evaluator)
        throw ParserException(QStringLiteral("no expression evaluator"));
    ElfDwarfFrame* frame = contextFrame(context);
    if (!frame) {
        ElfDwarfFile* first = firstSymbolFile();
        // Without a frame nothing tells which file is meant, so names are looked up in the first
        // one.
        m_evaluator->setObjectFile(first ? first->elf() : nullptr, first ? first->dwarf() : nullptr);
    }
    m_evaluator->setContext(context, frame);
}

Expression* ElfDwarfDebugger::parse(const EvaluationContext& context, const QString& text)
{
    try {
        prepareEvaluation(context);
        return m_evaluator->parse(text);
    } catch (const ParserException&) {
        // A missing evaluator and text that does not parse look the same to the caller. Other
        // exceptions pass through.
        return nullptr;
    }
}

// The mode selects what is listed: 0 for arguments, 1 for locals and 2 for globals, as the three
// callers below pass it.
void ElfDwarfDebugger::listVariables(ElfDwarfFrame* frame, int mode, VariableListBuilder* builder)
{
    // Checked before prepareEvaluation, which would throw without an evaluator.
    if (!m_evaluator || !builder)
        return;
    EvaluationContext context;
    context.frame = frame;
    prepareEvaluation(context);
    m_evaluator->listVariables(mode, builder);
}

void ElfDwarfDebugger::globals(VariableListBuilder* builder)
{
    listVariables(contextFrame(EvaluationContext()), 2, builder);
}

void ElfDwarfDebugger::arguments(DebuggerCallFrame* frame, VariableListBuilder* builder)
{
    listVariables(dynamic_cast<ElfDwarfFrame*>(frame), 0, builder);
}

void ElfDwarfDebugger::listLocals(DebuggerCallFrame* frame, VariableListBuilder* builder)
{
    listVariables(dynamic_cast<ElfDwarfFrame*>(frame), 1, builder);
}

// Parses and evaluates even without a builder, so a null builder just tests the expression. Unlike
// parse, it lets a ParserException through to the caller.
bool ElfDwarfDebugger::watch(const EvaluationContext& context, const QString& name, const QString& expression,
                             VariableListBuilder* builder)
{
    prepareEvaluation(context);
    const std::unique_ptr<Expression> tree(m_evaluator->parse(expression));
    if (!tree)
        return false;
    const ExpressionValue value = tree->evaluate();
    if (!builder)
        return true;
    builder->setContext(context);
    // A marker refers to a variable and is listed through its variable information; any other
    // result, such as that of 1 + 2, is listed as a plain value.
    if (value.kind() == ExpressionValue::Marker)
        m_evaluator->addVariable(name, expression, m_evaluator->varInfoOf(value.marker()), builder, 0);
    else
        builder->addValue(name, expression, value, value.typeName(), QString());
    return true;
}

bool ElfDwarfDebugger::evaluateExpression(const EvaluationContext& context, const QString& name,
                                          const QString& expression, VariableListBuilder* builder)
{
    return watch(context, name, expression, builder);
}

bool ElfDwarfDebugger::evaluateValue(const EvaluationContext& context, const QString& expression,
                                     ExpressionValue& value)
{
    prepareEvaluation(context);
    const std::unique_ptr<Expression> tree(m_evaluator->parse(expression));
    if (!tree)
        return false;
    ExpressionValue result = tree->evaluate();
    // The caller wants the value and not a reference to the variable, so a marker is resolved
    // first.
    if (result.kind() == ExpressionValue::Marker)
        result = m_evaluator->markerValue(result.marker());
    value = result;
    return true;
}

void ElfDwarfDebugger::assign(const EvaluationContext& context, const QString& expression, const QString& value)
{
    prepareEvaluation(context);
    const std::unique_ptr<Expression> target(m_evaluator->parse(expression));
    if (!target)
        return;
    const ExpressionValue variable = target->evaluate();
    // Only a variable can be assigned to; a target such as 1 + 2 is ignored without an error,
    // whereas an empty new value throws below.
    if (variable.kind() != ExpressionValue::Marker)
        return;
    const std::unique_ptr<Expression> source(m_evaluator->parse(value));
    if (!source)
        throw ParserException(QStringLiteral("no value to assign"));
    ExpressionValue newValue = source->evaluate();
    // When the new value is itself a variable, its present value is what gets assigned.
    if (newValue.kind() == ExpressionValue::Marker)
        newValue = m_evaluator->markerValue(newValue.marker());
    m_evaluator->assign(variable.marker(), newValue);
}

// Keeps one entry per file and per path. A new file goes to the end of the list, even when it
// replaces one of the same path, so a reload can change which file is first.
void ElfDwarfDebugger::loadSymbols(const Path& path, quint32 offset)
{
    ElfDwarfFile* file = openSymbolFile(path, offset);
    if (!file)
        return;
    for (size_t i = 0; i < m_symbolFiles.size(); ++i) {
        if (m_symbolFiles[i] == file) {
            // The file is already listed, so the additional open is given back and the list, and
            // with it the evaluator, stays as it is.
            closeSymbolFile(file);
            return;
        }
        if (m_symbolFiles[i]->path() == file->path()) {
            removeFile(i);
            // The removal has shifted the later indices; as paths are unique in the list, no other
            // match can follow.
            break;
        }
    }
    m_symbolFiles.push_back(file);
    symbolFilesChanged();
}

// The index must be valid. The file leaves the list before it is closed, so the list does not name
// a closed file, and the caller has to call symbolFilesChanged afterwards.
void ElfDwarfDebugger::removeFile(size_t index)
{
    ElfDwarfFile* file = m_symbolFiles[index];
    m_symbolFiles.erase(m_symbolFiles.begin() + std::ptrdiff_t(index));
    closeSymbolFile(file);
}

// An empty path unloads everything.
void ElfDwarfDebugger::unloadSymbols(const Path& path)
{
    if (!path.isEmpty()) {
        for (size_t i = 0; i < m_symbolFiles.size(); ++i) {
            if (m_symbolFiles[i]->path() == path) {
                removeFile(i);
                break;
            }
        }
        symbolFilesChanged();
        return;
    }
    // Both lists are emptied before anything is released, so code that runs during the release
    // finds no entry about to vanish. The views go before the files they were created for.
    std::vector<ObjectFileView> views;
    views.swap(m_objectFileInterfaces);
    for (const ObjectFileView& view : views)
        releaseObjectFileInterface(view.view);
    std::vector<ElfDwarfFile*> files;
    files.swap(m_symbolFiles);
    for (ElfDwarfFile* file : files)
        closeSymbolFile(file);
    symbolFilesChanged();
}

bool ElfDwarfDebugger::readImage(quint32 address, quint32 size, uint8_t* buffer)
{
    // A range may end exactly at 2^32: address 0xFFFFFFF0 with size 0x10 passes, with size 0x11 it
    // does not.
    if (size == 0 || quint64(address) + size > kAddressSpace)
        return false;
    ElfDwarfFile* file = fileOfAddress(address);
    if (!file)
        return false;
    for (const ElfProgram& program : file->elf()->programs()) {
        const ElfProgramHeader* header = program.header;
        // The whole range must lie in the file bytes of one segment; unlike in holdsAddress,
        // memory beyond them does not count. For 0x100 file bytes at 0x1000, 0x10 bytes from
        // 0x10F0 can be read, 0x20 cannot.
        if (!header || header->p_type != Elf::PT_LOAD || header->p_filesz == 0 || !program.data ||
            header->p_vaddr > address || quint64(address) + size > quint64(header->p_vaddr) + header->p_filesz)
            continue;
        std::memcpy(buffer, program.data + (address - header->p_vaddr), size);
        return true;
    }
    return false;
}

void ElfDwarfDebugger::codeRanges(MemoryRangeList& ranges)
{
    for (ElfDwarfFile* file : m_symbolFiles) {
        ElfDwarfObjectFileInterface view(file);
        std::vector<std::unique_ptr<SectionInformation>> sections;
        view.sections(sections);
        for (const auto& section : sections) {
            // An empty section must be skipped, as its last address below would come before its
            // first.
            if (section->isData() || section->size() == 0)
                continue;
            // The range includes its last address: 0x100 bytes at 0x8000 end at 0x80FF. The sum is
            // formed in 64 bits and capped, so a section that runs past the address space does not
            // wrap.
            const quint64 last = std::min<quint64>(quint64(section->address()) + section->size() - 1, 0xFFFFFFFFu);
            ranges.add(section->address(), quint32(last), true);
        }
    }
}
