#include "SymbolicDebuggerInterface.h"

#include "base/HException.h"
#include "base/XMLDocument.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// How far the window reaches on either side of an address, and how far one
// extension moves a bound.
constexpr quint32 kWindowReach = 256;

bool readsMemory(SymbolicDebuggerInterface& debugger, quint32 start, quint32 end)
{
    try {
        debugger.fillMemoryCache(start, end - start);
        return true;
    } catch (const MemoryAccessException&) {
        return false;
    }
}

// Reads the window's memory into the cache. Where the target has no memory
// at one side of its middle (flash starting at 0x08000000 with the pc just
// past it, the end of RAM) the window shrinks to the run of readable bytes
// around the middle; when the middle itself cannot be read, the read's
// failure is thrown.
void fillReadableWindow(SymbolicDebuggerInterface& debugger, quint32& start, quint32& end)
{
    if (readsMemory(debugger, start, end))
        return;
    const quint32 middle = start + (end - start) / 2;
    if (!readsMemory(debugger, middle, middle + 1)) {
        debugger.fillMemoryCache(middle, 1);
        return;
    }
    // The highest end reading from the middle, then the lowest start reading
    // up to that end.
    quint32 good = middle + 1;
    quint32 bad = end;
    if (readsMemory(debugger, middle, end))
        good = end;
    while (bad - good > 1) {
        const quint32 probe = good + (bad - good) / 2;
        (readsMemory(debugger, middle, probe) ? good : bad) = probe;
    }
    end = good;
    good = middle;
    bad = start;
    if (readsMemory(debugger, start, end))
        good = start;
    while (good - bad > 1) {
        const quint32 probe = bad + (good - bad) / 2;
        (readsMemory(debugger, probe, end) ? good : bad) = probe;
    }
    start = good;
    debugger.fillMemoryCache(start, end - start);
}

// Source lines shown above a line at most, besides the line itself.
constexpr int kEarlierSourceLines = 4;

// Instructions after which a source line gets its header again.
constexpr int kInstructionsPerHeader = 10;

constexpr int kHeaderWidth = 60;

// Listings kept in the cache at most.
constexpr size_t kCachedListings = 16;

} // namespace

DebuggerBreakpoint::~DebuggerBreakpoint() = default;

bool DebuggerBreakpoint::isSet() const
{
    return placed != 0;
}

bool DebuggerBreakpoint::isActive() const
{
    return true;
}

QString DebuggerBreakpoint::failureText() const
{
    return QString();
}

void DebuggerBreakpoint::rearm() {}

bool DebuggerBreakpoint::isPermanent() const
{
    return false;
}

QString DebuggerBreakpoint::statusText() const
{
    return QString();
}

int DebuggerBreakpoint::currentIgnoreCount() const
{
    return 0;
}

QString DebuggerBreakpoint::startAddressText() const
{
    return QString();
}

quint32 DebuggerBreakpoint::size() const
{
    return 0;
}

MemoryDump::~MemoryDump() = default;

DebuggerCallFrame::~DebuggerCallFrame() = default;

SymbolicDebuggerInterface::SymbolicDebuggerInterface() = default;

SymbolicDebuggerInterface::~SymbolicDebuggerInterface() = default;

QStringList SymbolicDebuggerInterface::disassemblyModes()
{
    return QStringList();
}

void SymbolicDebuggerInterface::setDisassemblyMode(const QString&) {}

QString SymbolicDebuggerInterface::disassemblyMode()
{
    return QString();
}

void SymbolicDebuggerInterface::clearDisassemblyCache()
{
    m_disassemblyCache.clear();
    // A listing made anew reads the target again.
    m_memoryCache.reset();
    m_memoryCacheSize = 0;
    m_memoryCacheAddress = 0;
}

void SymbolicDebuggerInterface::disassemblyLines(QStringList& lines)
{
    DisassemblyRange* range = findRange(m_windowStart, m_windowEnd);
    if (!range)
        range = disassembleRange();
    lines = range->lines;
}

quint32 SymbolicDebuggerInterface::extendDisassemblyWindow(bool earlier)
{
    if (earlier) {
        m_windowStart = addressBefore(m_windowStart, kWindowReach);
        return m_windowStart;
    }
    m_windowEnd = addressAfter(m_windowEnd, kWindowReach);
    return m_windowEnd;
}

int SymbolicDebuggerInterface::lineOfAddress(quint32 address)
{
    DisassemblyRange* range = findRangeContaining(address);
    if (!range) {
        locateDisassemblyRange(address);
        range = findRangeContaining(address);
    }
    uint32_t line = 0;
    if (!range || !range->lineMap.lineCovering(address, line))
        return -1;
    return int(line);
}

quint32 SymbolicDebuggerInterface::addressOfLine(int line)
{
    const DisassemblyRange* range = findRange(m_windowStart, m_windowEnd);
    uint32_t address = 0;
    uint32_t length = 0;
    if (!range || line < 0 || !range->lineMap.addressForLine(uint32_t(line), address, length))
        return 0xFFFFFFFF;
    return address;
}

bool SymbolicDebuggerInterface::sourceLocation(quint32, Path&, Path&, int&, quint32&, quint32&)
{
    return false;
}

bool SymbolicDebuggerInterface::functionSymbol(quint32, QString&, quint32&)
{
    return false;
}

bool SymbolicDebuggerInterface::dataSymbol(quint32, QString&, quint32&)
{
    return false;
}

void SymbolicDebuggerInterface::locateDisassemblyRange(quint32 address)
{
    if (const DisassemblyRange* range = findRangeContaining(address)) {
        m_windowStart = range->start;
        m_windowEnd = range->end;
        return;
    }
    setDisassemblyWindow(address);
}

int SymbolicDebuggerInterface::addressLineInfo(quint32)
{
    return 0;
}

bool SymbolicDebuggerInterface::frameSourceLocation(DebuggerCallFrame*, Path&, Path&, int&, quint32&, quint32&)
{
    return false;
}

int SymbolicDebuggerInterface::sourceLineInfo(const Path&, int)
{
    return 0;
}

QList<Path> SymbolicDebuggerInterface::loadedFiles()
{
    return QList<Path>();
}

QStringList SymbolicDebuggerInterface::sourceFiles(const QString&)
{
    return QStringList();
}

void SymbolicDebuggerInterface::linesWithCode(const QString&, const QString&, QList<quint32>&) {}

QStringList SymbolicDebuggerInterface::symbolNames(const QString&, bool)
{
    return QStringList();
}

ObjectFileInterface* SymbolicDebuggerInterface::objectFileInterface(const Path&)
{
    return nullptr;
}

void SymbolicDebuggerInterface::clearRegisterDescriptions(bool)
{
    m_registerGroups.clear();
    m_registerGroupNames.clear();
    m_peripheralGroups.clear();
    m_peripheralGroupNames.clear();
    if (XMLDocument* document = m_registerDocument) {
        m_registerDocument = nullptr;
        releaseRegisterDescriptionDocument(document);
    }
    if (XMLDocument* document = m_memoryMapDocument) {
        m_memoryMapDocument = nullptr;
        releaseMemoryMapDocument(document);
    }
    m_startupCompletionBreakpoint = nullptr;
    m_initialBreakpoint = nullptr;
    clearDisassemblyCache();
    m_memoryCache.reset();
    m_memoryCacheSize = 0;
    m_memoryCacheAddress = 0;
}

QString SymbolicDebuggerInterface::defaultBreakpointKind()
{
    return QStringLiteral("Execute");
}

QStringList SymbolicDebuggerInterface::breakpointTriggerTypes()
{
    return QStringList();
}

QStringList SymbolicDebuggerInterface::breakpointActions()
{
    return QStringList();
}

QStringList SymbolicDebuggerInterface::hardwareBreakpointUnits(const QString&)
{
    return QStringList();
}

DebuggerBreakpoint* SymbolicDebuggerInterface::setSourceBreakpoint(const QString&, const Path&, int, int, bool, bool,
                                                                   const QString&, const QString&)
{
    return nullptr;
}

DebuggerBreakpoint* SymbolicDebuggerInterface::setBreakpoint(const EvaluationContext&, const QString&, const QString&,
                                                             int, bool, bool, int, const QString&, const QString&,
                                                             const QString&)
{
    return nullptr;
}

void SymbolicDebuggerInterface::deleteBreakpoint(DebuggerBreakpoint*) {}

bool SymbolicDebuggerInterface::sourceBreakpointState(const Path&, int, QString&, bool&)
{
    return false;
}

bool SymbolicDebuggerInterface::breakpointAt(const QString&, const Path&, int, DebuggerBreakpoint*&)
{
    return false;
}

DebuggerBreakpoint* SymbolicDebuggerInterface::addExpressionBreakpoint(const QString& scope, const QString& expression,
                                                                       const QString& kind, int count, bool temporary,
                                                                       int number, const QString& condition,
                                                                       const QString& action)
{
    EvaluationContext context;
    context.scope = scope;
    return setBreakpoint(context, expression, kind, count, temporary, false, number, condition, action, QString());
}

int SymbolicDebuggerInterface::wordSize()
{
    return 4;
}

int SymbolicDebuggerInterface::intSize()
{
    return wordSize();
}

int SymbolicDebuggerInterface::defaultRegisterSize()
{
    return 4;
}

QString SymbolicDebuggerInterface::programCounterName()
{
    return QStringLiteral("PC");
}

QString SymbolicDebuggerInterface::stackPointerName()
{
    return QStringLiteral("SP");
}

QString SymbolicDebuggerInterface::addressDescription(quint32)
{
    return QString();
}

QString SymbolicDebuggerInterface::frameFlagsDescription(DebuggerCallFrame*)
{
    return QString();
}

quint32 SymbolicDebuggerInterface::lowestAddressOfLine(const QString&, const Path&, int)
{
    return 0xFFFFFFFF;
}

bool SymbolicDebuggerInterface::sourceLineOfAddress(quint32, QString&, Path&, int&, quint32&, quint32&)
{
    return false;
}

int SymbolicDebuggerInterface::sourceLineOfAddress(quint32 address)
{
    QString fileName;
    Path file;
    int line = -1;
    quint32 start = 0;
    quint32 end = 0;
    return sourceLineOfAddress(address, fileName, file, line, start, end) ? line : -1;
}

QList<DebuggerBreakpoint*> SymbolicDebuggerInterface::hitBreakpoints()
{
    return QList<DebuggerBreakpoint*>();
}

QString SymbolicDebuggerInterface::hitBreakpointName()
{
    return QString();
}

QList<DebuggerStopRecord> SymbolicDebuggerInterface::stopRecords()
{
    return QList<DebuggerStopRecord>();
}

QString SymbolicDebuggerInterface::stoppedException()
{
    return QString();
}

QStringList SymbolicDebuggerInterface::traceSources()
{
    return QStringList();
}

void SymbolicDebuggerInterface::setTraceSource(const QString&) {}

QString SymbolicDebuggerInterface::traceSource()
{
    return QString();
}

void SymbolicDebuggerInterface::traceColumns(QStringList&) {}

void SymbolicDebuggerInterface::setTraceEnabled(bool) {}

bool SymbolicDebuggerInterface::traceEnabled()
{
    return false;
}

void SymbolicDebuggerInterface::resetTrace() {}

void SymbolicDebuggerInterface::setTraceFilter(bool, const QStringList&) {}

quint32 SymbolicDebuggerInterface::traceEntryCount(quint32)
{
    return 0;
}

void SymbolicDebuggerInterface::seekTrace(quint32, quint32) {}

bool SymbolicDebuggerInterface::nextTraceEntry(quint32, quint32&, quint64&, QString&, quint32&, quint32&)
{
    return false;
}

int SymbolicDebuggerInterface::prepareExecutionCounts()
{
    return 0;
}

quint64 SymbolicDebuggerInterface::executionCountTotal()
{
    return 0;
}

void SymbolicDebuggerInterface::beginExecutionCounts() {}

bool SymbolicDebuggerInterface::nextExecutionCount(quint32&, quint64&, int&, QString&)
{
    return false;
}

void SymbolicDebuggerInterface::clearExecutionCounts() {}

bool SymbolicDebuggerInterface::canSetInterrupts()
{
    return true;
}

void SymbolicDebuggerInterface::setInterruptsEnabled(bool) {}

bool SymbolicDebuggerInterface::interruptsEnabled()
{
    return false;
}

void SymbolicDebuggerInterface::startAtEntryPoint(const QString&, bool) {}

void SymbolicDebuggerInterface::attach() {}

void SymbolicDebuggerInterface::go() {}

void SymbolicDebuggerInterface::stop() {}

void SymbolicDebuggerInterface::stepInto(bool) {}

void SymbolicDebuggerInterface::stepOver(bool) {}

void SymbolicDebuggerInterface::stepOut(DebuggerCallFrame*) {}

bool SymbolicDebuggerInterface::poll()
{
    return false;
}

bool SymbolicDebuggerInterface::setNextStatement(quint32)
{
    return false;
}

int SymbolicDebuggerInterface::setNextStatement(const Path& file, int line)
{
    const quint32 address = lowestAddressOfLine(QString(), file, line);
    return address != 0xFFFFFFFF && setNextStatement(address) ? 1 : 0;
}

bool SymbolicDebuggerInterface::canWriteData()
{
    return true;
}

void SymbolicDebuggerInterface::globals(VariableListBuilder*) {}

void SymbolicDebuggerInterface::arguments(DebuggerCallFrame*, VariableListBuilder*) {}

int SymbolicDebuggerInterface::registerNumber(const QString&)
{
    return -1;
}

QString SymbolicDebuggerInterface::registerName(int)
{
    return QString();
}

QStringList SymbolicDebuggerInterface::registerNames()
{
    return QStringList();
}

bool SymbolicDebuggerInterface::watch(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*)
{
    return false;
}

bool SymbolicDebuggerInterface::evaluateValue(const EvaluationContext&, const QString&, ExpressionValue&)
{
    return false;
}

void SymbolicDebuggerInterface::assign(const EvaluationContext&, const QString&, const QString&) {}

bool SymbolicDebuggerInterface::readRegister(DebuggerCallFrame*, quint32, int, bool, quint64&)
{
    return false;
}

void SymbolicDebuggerInterface::writeRegister(DebuggerCallFrame*, quint32, int, quint64, bool) {}

bool SymbolicDebuggerInterface::isValidPointer(quint32 address)
{
    return address != 0;
}

bool SymbolicDebuggerInterface::supportsListDisplay()
{
    return true;
}

QStringList SymbolicDebuggerInterface::memorySpaces()
{
    return QStringList();
}

quint32 SymbolicDebuggerInterface::accessibleLength(const QString&, quint32)
{
    return 0;
}

void SymbolicDebuggerInterface::readMemoryBlock(const QString&, quint32, quint32, int, bool, MemoryDump*) {}

void SymbolicDebuggerInterface::writeValue(const QString&, quint32, quint32, int, bool) {}

quint32 SymbolicDebuggerInterface::readMemory(const QString&, quint32, quint32, uint8_t*)
{
    return 0;
}

quint32 SymbolicDebuggerInterface::writeMemory(const QString&, quint32, quint32, const uint8_t*)
{
    return 0;
}

void SymbolicDebuggerInterface::loadSymbols(const Path&, quint32) {}

void SymbolicDebuggerInterface::unloadSymbols(const Path&) {}

QStringList SymbolicDebuggerInterface::exceptionGroups()
{
    return QStringList();
}

QStringList SymbolicDebuggerInterface::exceptionNames(const QString&)
{
    return QStringList();
}

QString SymbolicDebuggerInterface::exceptionText(const QString&)
{
    return QString();
}

bool SymbolicDebuggerInterface::isExceptionEnabled(const QString&)
{
    return false;
}

void SymbolicDebuggerInterface::setExceptionEnabled(const QString&, bool) {}

bool SymbolicDebuggerInterface::isExceptionCaughtByDefault(const QString&)
{
    return false;
}

QStringList SymbolicDebuggerInterface::threadNames()
{
    return QStringList();
}

void SymbolicDebuggerInterface::resetCurrentFrame() {}

void SymbolicDebuggerInterface::selectThread(int) {}

void SymbolicDebuggerInterface::setLocateAddress(quint32) {}

void SymbolicDebuggerInterface::locateWithRegisters(const quint32*, int) {}

void SymbolicDebuggerInterface::locateWithTargetRegisters() {}

void SymbolicDebuggerInterface::symbolAtAddress(quint32, QString&, quint32&) {}

void SymbolicDebuggerInterface::dataSymbolAtAddress(quint32, QString&, quint32&) {}

QString SymbolicDebuggerInterface::callAddressText(quint32)
{
    return QString();
}

QString SymbolicDebuggerInterface::stackPointerText(quint32)
{
    return QString();
}

bool SymbolicDebuggerInterface::frameLocation(DebuggerCallFrame*, QString&, QString&, QString&, int&, quint32&,
                                              quint32&)
{
    return false;
}

bool SymbolicDebuggerInterface::readImage(quint32, quint32, uint8_t*)
{
    return false;
}

void SymbolicDebuggerInterface::codeRanges(MemoryRangeList&) {}

QString SymbolicDebuggerInterface::disassembleInstruction(quint32, quint32&, bool&, quint32&)
{
    return QString();
}

quint32 SymbolicDebuggerInterface::addressBefore(quint32 address, quint32 count)
{
    return count > address ? 0 : address - count;
}

quint32 SymbolicDebuggerInterface::addressAfter(quint32 address, quint32 count)
{
    return count > 0xFFFFFFFFu - address ? 0xFFFFFFFFu : address + count;
}

void SymbolicDebuggerInterface::setDisassemblyWindow(quint32 address)
{
    m_windowStart = addressBefore(address, kWindowReach);
    m_windowEnd = addressAfter(address, kWindowReach);
}

DisassemblyRange* SymbolicDebuggerInterface::disassembleRange()
{
    const bool labels = showDisassemblyLabels();
    const bool source = showDisassemblySource();
    if (m_windowEnd > m_windowStart)
        fillReadableWindow(*this, m_windowStart, m_windowEnd);

    for (auto it = m_disassemblyCache.begin(); it != m_disassemblyCache.end(); ++it) {
        if ((*it)->start <= m_windowStart && m_windowEnd <= (*it)->end) {
            m_disassemblyCache.erase(it);
            break;
        }
    }

    // A window widened from a cached listing lists only its new bytes: at
    // its end it goes on from where that walk stopped; at its start it
    // joins that listing where the walks meet.
    const DisassemblyRange* earlier = nullptr;
    const DisassemblyRange* later = nullptr;
    for (const auto& cached : m_disassemblyCache) {
        if (cached->labels != labels || cached->source != source)
            continue;
        // A walk that stopped inside an IT block cannot go on: the decoder
        // has since decoded other bytes.
        if (cached->start == m_windowStart && cached->end < m_windowEnd && cached->stop.itPending == 0 &&
            (!earlier || cached->end > earlier->end))
            earlier = cached.get();
        if (cached->end == m_windowEnd && cached->start > m_windowStart && (!later || cached->start < later->start))
            later = cached.get();
    }

    auto range = std::make_unique<DisassemblyRange>();
    range->start = m_windowStart;
    range->end = m_windowEnd;
    range->labels = labels;
    range->source = source;
    // Thumb code has an instruction every two bytes or so.
    range->lines.reserve(int(std::min<quint32>(m_windowEnd - m_windowStart, 1u << 20) / 2 + 16));
    DisassemblyWalkState state;
    state.address = m_windowStart;
    if (earlier) {
        state = earlier->stop;
        for (int line = 0; line < state.lineCount; ++line)
            range->lines.append(earlier->lines.at(line));
        range->lineMap.addFrom(earlier->lineMap, 0, 0);
        for (const DisassemblyWalkState& join : earlier->joins) {
            if (join.address < state.address)
                range->joins.push_back(join);
        }
    }
    walkDisassembly(*range, state, later);
    range->lineMap.sort();

    m_disassemblyCache.push_front(std::move(range));
    // Each widening leaves the narrower listing cached; the oldest go.
    while (m_disassemblyCache.size() > kCachedListings)
        m_disassemblyCache.pop_back();
    return m_disassemblyCache.front().get();
}

void SymbolicDebuggerInterface::walkDisassembly(DisassemblyRange& range, DisassemblyWalkState& state,
                                                const DisassemblyRange* joined)
{
    const bool labels = range.labels;
    const bool source = range.source;
    QString name;
    uint64_t at = state.address;
    while (at < range.end) {
        const quint32 address = quint32(at);
        state.address = at;
        state.lineCount = range.lines.size();
        if (joined && at >= joined->start && joinListing(range, state, *joined))
            return;
        Path file;
        int line = 0;
        bool sourceShown = false;
        if (source && lineAtExactAddress(address, file, line) &&
            (!state.haveFile || line != state.previousLine || file != state.previousFile)) {
            range.joins.push_back(state);
            sourceShown = true;
            if (!state.haveFile || file != state.previousFile) {
                state.previousFile = file;
                state.haveFile = true;
                state.from = 1;
            }
            state.previousLine = line;
            const qint64 from = state.from;
            const qint64 first = line <= from || line - from <= kEarlierSourceLines ? from : line - kEarlierSourceLines;
            if (state.sinceHeader > kInstructionsPerHeader || first != line) {
                const QString header = QStringLiteral("--- ") + QFileInfo(file.toString()).fileName() +
                                       QStringLiteral(" -- ") + QString::number(first) + QLatin1Char(' ') +
                                       QString(50, QLatin1Char('-'));
                range.lines.append(header.left(kHeaderWidth));
                state.sinceHeader = 0;
            }
            auto addSourceLine = [&](int number) {
                const QString text = sourceLineText(file, number).simplified();
                if (!text.isEmpty())
                    range.lines.append(text);
            };
            for (qint64 shown = first; shown < line; ++shown)
                addSourceLine(int(shown));
            addSourceLine(line);
            state.from = qint64(line) + 1;
        } else if (labels && functionNameAt(address, name)) {
            range.lines.append(QLatin1Char('<') + name + QLatin1Char('>'));
        }

        quint32 length = 0;
        bool hasTarget = false;
        quint32 target = 0;
        const QString text = disassembleInstruction(address, length, hasTarget, target);
        if (text.isNull() || length == 0) {
            // A wider window goes on here as if nothing had been listed
            // for this address.
            if (sourceShown)
                state = range.joins.back();
            range.stop = state;
            return;
        }
        QString instruction;
        const bool named = hasTarget && labels && functionNameAt(target, name);
        instruction.reserve(4 + text.size() + (named ? name.size() + 3 : 0));
        instruction += QLatin1String("    ");
        instruction += text;
        if (named) {
            instruction += QLatin1String(" <");
            instruction += name;
            instruction += QLatin1Char('>');
        }
        range.lines.append(instruction);
        range.lineMap.add(uint32_t(range.lines.size()), address, length);
        at += length;
        const int block = itBlockLength(text);
        state.itPending = block > 0 ? block : std::max(0, state.itPending - 1);
        if (++state.sinceHeader == kInstructionsPerHeader + 1 && source) {
            range.joins.push_back(state);
            range.joins.back().address = at;
            range.joins.back().lineCount = range.lines.size();
        }
    }
    state.address = at;
    state.lineCount = range.lines.size();
    range.stop = state;
}

int SymbolicDebuggerInterface::itBlockLength(const QString& instruction)
{
    // "it", "itt", "ite", ... up to four instructions, then the condition.
    int at = 0;
    while (at < instruction.size() && instruction.at(at).isSpace())
        ++at;
    if (!instruction.midRef(at).startsWith(QLatin1String("it")))
        return 0;
    int end = at + 2;
    while (end < instruction.size() && end - at < 5 &&
           (instruction.at(end) == QLatin1Char('t') || instruction.at(end) == QLatin1Char('e')))
        ++end;
    if (end < instruction.size() && !instruction.at(end).isSpace())
        return 0;
    return end - at - 1;
}

bool SymbolicDebuggerInterface::insideItBlock(const QStringList& lines, int index)
{
    int before = 0;
    for (int at = index - 1; at >= 0 && before < 4; --at) {
        if (!lines.at(at).startsWith(QLatin1String("    ")))
            continue;
        ++before;
        if (itBlockLength(lines.at(at)) >= before)
            return true;
    }
    return false;
}

bool SymbolicDebuggerInterface::joinListing(DisassemblyRange& range, const DisassemblyWalkState& state,
                                            const DisassemblyRange& joined)
{
    // Without source lines the walk remembers nothing that matters: any
    // instruction of the joined listing is a meeting place, its label line
    // (if any) before it.
    int from = -1;
    if (!range.source) {
        uint32_t line = 0;
        QString name;
        // Inside an IT block the instruction reads as its block made it.
        if (state.itPending == 0 && joined.lineMap.lineForAddress(quint32(state.address), line) &&
            !insideItBlock(joined.lines, int(line) - 1))
            from = int(line) - 1 - (range.labels && functionNameAt(quint32(state.address), name) ? 1 : 0);
    } else {
        const auto join = std::lower_bound(
            joined.joins.begin(), joined.joins.end(), state.address,
            [](const DisassemblyWalkState& entry, quint64 address) { return entry.address < address; });
        if (state.itPending == 0 && join != joined.joins.end() && join->address == state.address &&
            join->remembersAlike(state, kInstructionsPerHeader))
            from = join->lineCount;
    }
    if (from < 0)
        return false;
    const int shift = state.lineCount - from;
    for (int line = from; line < joined.lines.size(); ++line)
        range.lines.append(joined.lines.at(line));
    range.lineMap.addFrom(joined.lineMap, uint32_t(from), shift);
    for (const DisassemblyWalkState& join : joined.joins) {
        if (join.address >= state.address) {
            range.joins.push_back(join);
            range.joins.back().lineCount += shift;
        }
    }
    range.stop = joined.stop;
    range.stop.lineCount += shift;
    return true;
}

void SymbolicDebuggerInterface::readCacheMemory(quint32, quint32, uint8_t*) {}

bool SymbolicDebuggerInterface::lineAtExactAddress(quint32, Path&, int&)
{
    return false;
}

bool SymbolicDebuggerInterface::functionNameAt(quint32 address, QString& name)
{
    QString found;
    quint32 start = 0;
    functionNameAt(address, found, start);
    if (found.isEmpty() || start != address)
        return false;
    name = found;
    return true;
}

void SymbolicDebuggerInterface::breakpointsChanged() {}

bool SymbolicDebuggerInterface::showDisassemblyLabels()
{
    return false;
}

bool SymbolicDebuggerInterface::showDisassemblySource()
{
    return false;
}

void SymbolicDebuggerInterface::reportError(const QString&) {}

Path SymbolicDebuggerInterface::resolveSourceFile(const Path& file)
{
    return file;
}

QString SymbolicDebuggerInterface::sourceLineText(const Path&, int)
{
    return QString();
}

int SymbolicDebuggerInterface::maximumBacktrace()
{
    return 0;
}

XMLDocument* SymbolicDebuggerInterface::registerDescriptionDocument()
{
    return nullptr;
}

void SymbolicDebuggerInterface::releaseRegisterDescriptionDocument(XMLDocument*) {}

bool SymbolicDebuggerInterface::acceptsRegisterElement(const XMLElement*)
{
    return false;
}

XMLDocument* SymbolicDebuggerInterface::memoryMapDocument()
{
    return nullptr;
}

void SymbolicDebuggerInterface::releaseMemoryMapDocument(XMLDocument*) {}

quint32 SymbolicDebuggerInterface::threadLocalStorageBase()
{
    return 0;
}

DisassemblyRange* SymbolicDebuggerInterface::findRangeContaining(quint32 address)
{
    for (const auto& range : m_disassemblyCache) {
        if (range->start <= address && address <= range->end)
            return range.get();
    }
    return nullptr;
}

DisassemblyRange* SymbolicDebuggerInterface::findRange(quint32 start, quint32 end)
{
    for (const auto& range : m_disassemblyCache) {
        if (range->start == start && range->end == end)
            return range.get();
    }
    return nullptr;
}

void SymbolicDebuggerInterface::replaceMemoryCache(quint32 address, quint32 length)
{
    // The old buffer stays until the new one is read: a failed target read
    // leaves the cache as it was. Bytes the old buffer holds are not read
    // again.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length ? length : 1]);
    if (!buffer)
        throw HException("out of memory for the disassembly's memory cache");
    std::memset(buffer.get(), 0, length);
    const uint64_t end = uint64_t(address) + length;
    const uint64_t keptStart = m_memoryCache ? std::max<uint64_t>(address, m_memoryCacheAddress) : end;
    const uint64_t keptEnd =
        m_memoryCache ? std::min<uint64_t>(end, uint64_t(m_memoryCacheAddress) + m_memoryCacheSize) : end;
    if (keptStart < keptEnd) {
        std::memcpy(buffer.get() + (keptStart - address), m_memoryCache.get() + (keptStart - m_memoryCacheAddress),
                    size_t(keptEnd - keptStart));
        if (keptStart > address)
            readCacheMemory(address, quint32(keptStart - address), buffer.get());
        if (keptEnd < end)
            readCacheMemory(quint32(keptEnd), quint32(end - keptEnd), buffer.get() + (keptEnd - address));
    } else {
        readCacheMemory(address, length, buffer.get());
    }
    m_memoryCache = std::move(buffer);
    m_memoryCacheAddress = address;
    m_memoryCacheSize = length;
}

void SymbolicDebuggerInterface::fillMemoryCache(quint32 address, quint32 length)
{
    if (!memoryCacheCovers(address, length))
        replaceMemoryCache(address, length);
}

bool SymbolicDebuggerInterface::memoryCacheCovers(quint32 address, quint32 length) const
{
    return m_memoryCache && address >= m_memoryCacheAddress &&
           uint64_t(m_memoryCacheAddress) + m_memoryCacheSize >= uint64_t(address) + length;
}

void SymbolicDebuggerInterface::setMemoryCache(quint32 address, quint32 length, const uint8_t* bytes)
{
    if (!memoryCacheCovers(address, length)) {
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length ? length : 1]);
        if (!buffer)
            throw HException("out of memory for the disassembly's memory cache");
        m_memoryCache = std::move(buffer);
        m_memoryCacheAddress = address;
        m_memoryCacheSize = length;
    }
    if (length)
        std::memcpy(m_memoryCache.get() + (address - m_memoryCacheAddress), bytes, length);
}

void SymbolicDebuggerInterface::setStartupCompletionBreakpoint(DebuggerBreakpoint* breakpoint)
{
    m_startupCompletionBreakpoint = breakpoint;
    if (breakpoint)
        breakpoint->placed = 0;
}

void SymbolicDebuggerInterface::setInitialBreakpoint(DebuggerBreakpoint* breakpoint)
{
    m_initialBreakpoint = breakpoint;
    if (breakpoint)
        breakpoint->placed = 0;
}

bool SymbolicDebuggerInterface::checkStartupBreakpoints()
{
    const QList<DebuggerBreakpoint*> hit = hitBreakpoints();
    DebuggerBreakpoint* startup = m_startupCompletionBreakpoint;
    DebuggerBreakpoint* initial = m_initialBreakpoint;
    const bool startupHit = startup && hit.contains(startup);
    if (startupHit) {
        m_startupCompletionBreakpoint = nullptr;
        if (initial == startup)
            m_initialBreakpoint = nullptr;
        deleteBreakpoint(startup);
        breakpointsChanged();
    }
    if (m_initialBreakpoint && hit.contains(m_initialBreakpoint)) {
        DebuggerBreakpoint* reached = m_initialBreakpoint;
        m_initialBreakpoint = nullptr;
        deleteBreakpoint(reached);
    }
    return startupHit && hit.size() == 1 && startup != initial;
}
