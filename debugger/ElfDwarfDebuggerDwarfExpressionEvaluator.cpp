#include "ElfDwarfDebuggerDwarfExpressionEvaluator.h"

#include "ElfDwarfDebugger.h"
#include "ElfDwarfFile.h"

#include "dwarf/VariableListBuilder.h"
#include "dwarf/expression/Lexer.h"
#include "dwarf/expression/ParserException.h"
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"

namespace {

[[noreturn]] void cannotAccess(quint32 address)
{
    throw ParserException(QStringLiteral("cannot access memory at 0x%1").arg(address, 8, 16, QLatin1Char('0')));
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
        cannotAccess(address);
}

void ElfDwarfDebuggerDwarfExpressionEvaluator::write(int kind, quint32 address, int count, const unsigned char* buffer)
{
    if (count <= 0)
        return;
    TargetMemoryInterface* memory = memoryOfKind(kind);
    if (!memory || quint64(address) + quint64(count) > (quint64(1) << 32))
        cannotAccess(address);
    memory->writeBlock(address, quint32(count), buffer);
}
