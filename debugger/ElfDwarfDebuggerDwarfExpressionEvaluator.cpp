#include "ElfDwarfDebuggerDwarfExpressionEvaluator.h"

#include "ElfDwarfDebugger.h"
#include "ElfDwarfFile.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfEntry.h"
#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/Lexer.h"
#include "dwarf/expression/ParserException.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"

namespace {

[[noreturn]] void cannotAccessAddress(quint32 address)
{
    throw ParserException(QStringLiteral("cannot access memory at 0x%1").arg(address, 8, 16, QLatin1Char('0')));
}

[[noreturn]] void noEntryValue()
{
    throw ParserException(QStringLiteral("the value at entry is not available"));
}

// Call sites nested this deep stay unresolved.
constexpr int kMaxEntryValueDepth = 4;

bool blockOf(const DwarfDebuggingInformationEntry* entry, uint32_t attribute, const uint8_t*& bytes, uint32_t& length)
{
    DwarfAttributeValue value;
    if (!entry->ownAttribute(attribute, value) || value.kind != DwarfValueKind::Block || !value.data)
        return false;
    bytes = value.bytes();
    length = uint32_t(value.value);
    return true;
}

// Whether a location block names the register: DW_OP_reg<n> or DW_OP_regx n.
bool namesRegister(const uint8_t* bytes, uint32_t length, uint32_t number)
{
    if (length == 1)
        return bytes[0] >= DW_OP_reg0 && bytes[0] <= DW_OP_reg31 && uint32_t(bytes[0] - DW_OP_reg0) == number;
    if (length < 2 || length > 6 || bytes[0] != DW_OP_regx)
        return false;
    uint64_t value = 0;
    for (uint32_t i = 1, shift = 0; i < length; ++i, shift += 7) {
        value |= uint64_t(bytes[i] & 0x7F) << shift;
        if (!(bytes[i] & 0x80))
            return i + 1 == length && value == number;
    }
    return false;
}

} // namespace

ElfDwarfDebuggerDwarfExpressionEvaluator::ElfDwarfDebuggerDwarfExpressionEvaluator(ElfDwarfDebugger* debugger,
                                                                                   bool bigEndian, int intSize)
    : DwarfExpressionEvaluator(bigEndian ? 1 : 0, intSize, new CStyleLexer), m_debugger(debugger)
{
}

ElfDwarfDebuggerDwarfExpressionEvaluator::~ElfDwarfDebuggerDwarfExpressionEvaluator() = default;

void ElfDwarfDebuggerDwarfExpressionEvaluator::setFrame(DebuggerCallFrame* frame)
{
    releaseVarInfos();
    m_frame = dynamic_cast<ElfDwarfFrame*>(frame);
    m_pcOverride = false;
    m_sourceFile = Path();
    m_sourceLine = 0;
    if (!m_frame)
        return;
    ElfDwarfFile* file = m_frame->symbolFile;
    setObjectFile(file ? file->elf() : nullptr, file ? file->dwarf() : nullptr);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::setContext(const EvaluationContext& context, DebuggerCallFrame* frame)
{
    setFrame(frame);
    if (!context.file.isEmpty()) {
        m_sourceFile = context.file;
        m_sourceLine = context.line;
        const quint32 address = m_debugger->lowestAddressOfLine(QString(), context.file, context.line);
        if (address != 0xFFFFFFFF)
            setProgramCounter(address);
    }
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::setSourcePosition(const Path& file, int line)
{
    m_sourceFile = file;
    m_sourceLine = line;
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::setProgramCounter(quint32 address)
{
    m_programCounterOverride = address;
    m_pcOverride = true;
}

quint32 ElfDwarfDebuggerDwarfExpressionEvaluator::contextProgramCounter()
{
    return m_pcOverride ? m_programCounterOverride : programCounter();
}

uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::readMemoryWord(uint32_t address)
{
    return readMemory(address, 4);
}

uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::programCounter()
{
    return m_frame ? m_frame->programCounter() : 0;
}

uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::readRegister(uint32_t number)
{
    return m_frame ? m_frame->registerValue(number) : 0;
}

uint64_t ElfDwarfDebuggerDwarfExpressionEvaluator::readTypedRegister(uint32_t number, DwarfDebuggingInformationEntry*)
{
    return m_frame ? m_frame->registerValue(number) : 0;
}

uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::entryValue(uint32_t number)
{
    ElfDwarfFrame* caller = m_frame ? m_frame->caller : nullptr;
    ElfDwarfFile* file = caller ? caller->symbolFile : nullptr;
    if (!file || !file->dwarf() || m_entryValueDepth >= kMaxEntryValueDepth)
        noEntryValue();
    const quint32 returnAddress = caller->programCounter();
    DwarfDebuggingInformationEntry* function = file->dwarf()->functionAt(returnAddress);
    if (!function)
        noEntryValue();
    std::vector<DwarfDebuggingInformationEntry*> sites;
    function->collectByTag(DW_TAG_GNU_call_site, sites);
    function->collectByTag(DW_TAG_call_site, sites);
    for (DwarfDebuggingInformationEntry* site : sites) {
        DwarfAttributeValue pc;
        if (!(site->ownAttribute(DW_AT_call_return_pc, pc) || site->ownAttribute(DW_AT_low_pc, pc)) ||
            uint32_t(pc.value) + file->dwarf()->loadBias() != returnAddress)
            continue;
        for (DwarfDebuggingInformationEntry* parameter = site->firstChild; parameter;
             parameter = parameter->nextSibling) {
            const uint8_t* location = nullptr;
            uint32_t locationLength = 0;
            const uint8_t* value = nullptr;
            uint32_t valueLength = 0;
            if ((parameter->tag != DW_TAG_GNU_call_site_parameter && parameter->tag != DW_TAG_call_site_parameter) ||
                !blockOf(parameter, DW_AT_location, location, locationLength) ||
                !namesRegister(location, locationLength, number) ||
                !(blockOf(parameter, DW_AT_call_value, value, valueLength) ||
                  blockOf(parameter, DW_AT_GNU_call_site_value, value, valueLength)))
                continue;
            // The value expression runs in the caller's frame.
            ElfDwarfFrame* callee = m_frame;
            m_frame = caller;
            ++m_entryValueDepth;
            bool isRegister = false;
            bool isValue = false;
            uint64_t result = 0;
            try {
                result = evaluateLocationExpression(site, value, valueLength, false, isRegister, isValue);
            } catch (...) {
                m_frame = callee;
                --m_entryValueDepth;
                throw;
            }
            m_frame = callee;
            --m_entryValueDepth;
            return isRegister ? caller->registerValue(uint32_t(result)) : uint32_t(result);
        }
    }
    noEntryValue();
}

uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::readMemory(uint32_t address, uint32_t size)
{
    if (size == 0 || size > 4)
        size = 4;
    unsigned char bytes[4] = {0, 0, 0, 0};
    read(0, address, int(size), bytes);
    uint32_t value = 0;
    for (uint32_t i = 0; i < size; ++i)
        value |= uint32_t(bytes[i]) << (8 * (DebugExpressionParser::bigEndian ? size - 1 - i : i));
    return value;
}

uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::threadLocalBase()
{
    return m_debugger->threadLocalStorageBase();
}

uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::callFrameAddress()
{
    return m_frame ? m_frame->canonicalFrameAddress() : 0;
}

MarkerType* ElfDwarfDebuggerDwarfExpressionEvaluator::lookupSymbol(const QString& name)
{
    if (name.size() < 2 || name[0] != QLatin1Char('$'))
        return DwarfExpressionEvaluator::lookupSymbol(name);
    try {
        return DwarfExpressionEvaluator::lookupSymbol(name);
    } catch (const ParserException&) {
        return lookupRegister(name.mid(1));
    }
}

int ElfDwarfDebuggerDwarfExpressionEvaluator::registerNumber(const QString& name)
{
    return m_debugger->registerNumber(name);
}

QString ElfDwarfDebuggerDwarfExpressionEvaluator::registerText(quint32 number, qint32, quint32 offset)
{
    QString name = m_debugger->registerName(int(number));
    if (name.isEmpty())
        name = QStringLiteral("r%1").arg(number);
    return offset ? name + QStringLiteral("+%1").arg(offset) : name;
}

bool ElfDwarfDebuggerDwarfExpressionEvaluator::hasContext()
{
    return m_pcOverride || m_frame;
}

uint32_t ElfDwarfDebuggerDwarfExpressionEvaluator::contextPc()
{
    return contextProgramCounter();
}

Path ElfDwarfDebuggerDwarfExpressionEvaluator::contextSource(int32_t& line)
{
    line = m_sourceLine;
    return m_sourceFile;
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::readMemory3(quint32 address, int count, unsigned char* buffer)
{
    readDefaultMemory(address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemory3(quint32 address, int count, const unsigned char* buffer)
{
    writeDefaultMemory(address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::readMemory2(quint32 address, int count, unsigned char* buffer)
{
    read(2, address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemory2(quint32 address, int count, const unsigned char* buffer)
{
    write(2, address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::readMemory1(quint32 address, int count, unsigned char* buffer)
{
    read(1, address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemory1(quint32 address, int count, const unsigned char* buffer)
{
    write(1, address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::readMemory0(quint32 address, int count, unsigned char* buffer)
{
    readDefaultMemory(address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::writeMemory0(quint32 address, int count, const unsigned char* buffer)
{
    writeDefaultMemory(address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::readRegister(quint32 number, int count, unsigned char* buffer)
{
    m_debugger->readRegister(m_frame, number, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::writeRegister(quint32 number, int count, const unsigned char* buffer)
{
    m_debugger->writeRegister(m_frame, number, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::readDefaultMemory(quint32 address, int count, unsigned char* buffer)
{
    read(0, address, count, buffer);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::writeDefaultMemory(quint32 address, int count,
                                                                  const unsigned char* buffer)
{
    write(0, address, count, buffer);
}

TargetMemoryInterface* ElfDwarfDebuggerDwarfExpressionEvaluator::memoryOfKind(int kind)
{
    TargetInterface* target = m_debugger->targetInterface();
    if (!target)
        return nullptr;
    switch (kind) {
    case 1:
        return target->dataMemoryInterface();
    case 2:
        return target->memoryInterface();
    default:
        return target->eraseMemoryInterface();
    }
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::read(int kind, quint32 address, int count, unsigned char* buffer)
{
    if (count <= 0)
        return;
    TargetMemoryInterface* memory = memoryOfKind(kind);
    if (!memory || quint64(address) + quint64(count) > (quint64(1) << 32) ||
        !memory->readBlock(address, quint32(count), buffer))
        cannotAccessAddress(address);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::write(int kind, quint32 address, int count, const unsigned char* buffer)
{
    if (count <= 0)
        return;
    TargetMemoryInterface* memory = memoryOfKind(kind);
    if (!memory || quint64(address) + quint64(count) > (quint64(1) << 32))
        cannotAccessAddress(address);
    memory->writeBlock(address, quint32(count), buffer);
}

QString ElfDwarfDebuggerDwarfExpressionEvaluator::expandVisualiserText(const QHash<QString, QString>& variables,
                                                                       const QString& text)
{
    QString expanded;
    int from = 0;
    for (;;) {
        const int open = text.indexOf(QLatin1String("$("), from);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open + 2);
        if (close < 0) {
            expanded += text.mid(from);
            return expanded;
        }
        expanded += text.mid(from, open - from);
        // The replacement is not expanded again.
        const auto found = variables.constFind(text.mid(open + 2, close - open - 2));
        expanded += found != variables.constEnd() ? *found : text.mid(open, close - open + 1);
        from = close + 1;
    }
}
