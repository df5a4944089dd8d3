#include "LinkerScript.h"

#include "HException.h"
#include "LinkerScriptTokenizer.h"
#include "ProjectSystem.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSaveFile>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <utility>

namespace {

int digitValue(QChar c)
{
    const char latin = c.toLatin1();
    if (latin >= '0' && latin <= '9')
        return latin - '0';
    if (latin >= 'a' && latin <= 'f')
        return latin - 'a' + 10;
    if (latin >= 'A' && latin <= 'F')
        return latin - 'A' + 10;
    return -1;
}

// Reads an unsigned number in C notation (0x hexadecimal, leading 0 octal,
// else decimal) from the start of text, stopping at the first character that
// does not belong to it; 0 when there is none. Values past 64 bits saturate.
// complete tells whether the whole text was the number.
uint64_t readNumber(const QString& text, bool* complete = nullptr)
{
    const int length = text.size();
    int base = 10;
    int i = 0;
    if (length > 2 && text.at(0) == QLatin1Char('0') &&
        (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X')) && digitValue(text.at(2)) >= 0) {
        base = 16;
        i = 2;
    } else if (length > 0 && text.at(0) == QLatin1Char('0')) {
        base = 8;
    }
    const int start = i;
    uint64_t value = 0;
    for (; i < length; ++i) {
        const int digit = digitValue(text.at(i));
        if (digit < 0 || digit >= base)
            break;
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / base)
            value = std::numeric_limits<uint64_t>::max();
        else
            value = value * base + digit;
    }
    if (complete)
        *complete = i > start && i == length;
    return value;
}

// The size of a stack or heap assignment: 0 unless the text is one number
// that fits 32 bits.
uint32_t readSize(const QString& text)
{
    bool complete = false;
    const uint64_t value = readNumber(text, &complete);
    return complete && value <= std::numeric_limits<uint32_t>::max() ? uint32_t(value) : 0;
}

QString hex(uint32_t value) { return QString::number(value, 16); }

// What the placement file places for an output section; empty for sections
// the fixed blocks already hold.
QString placementText(const QString& section)
{
    static const QMap<QString, QString> table = {
        {QStringLiteral(".data"), QStringLiteral("section .data, section .data.*, section .RamFunc*")},
        {QStringLiteral(".bss"), QStringLiteral("section .bss, section .bss.*")},
        {QStringLiteral("._user_heap_stack"),
         QStringLiteral("block heap, block tls, section .non_init, section .fast")},
        {QStringLiteral(".stack"),
         QStringLiteral("block stack, block heap, block tls, section .non_init, section .fast")},
        {QStringLiteral(".text"),
         QStringLiteral("section .init, section .init.*, section .text, section *.text.*, section .rodata, "
                        "section .rodata.*, section .zarqin.*, block exidx, block ctors, block dtors")},
        {QStringLiteral(".heap"), QString()},
        {QStringLiteral(".rodata"), QString()},
        {QStringLiteral(".preinit_array"), QString()},
        {QStringLiteral(".init_array"), QString()},
        {QStringLiteral(".fini_array"), QString()},
        {QStringLiteral(".ctors"), QString()},
        {QStringLiteral(".dtors"), QString()},
        {QStringLiteral(".interrupts"), QStringLiteral("section .isr_vector")},
        {QStringLiteral(".flash_config"), QStringLiteral("section .FlashConfig")},
        {QStringLiteral(".privileged_functions"), QStringLiteral("section privileged_functions")},
        {QStringLiteral(".pbss"), QStringLiteral("section privileged_data")},
        {QStringLiteral(".pdata"), QStringLiteral("section privileged_initialized_data")},
        {QStringLiteral("ROarraySection"), QStringLiteral("section .ROarraySection")},
        {QStringLiteral(".ROM_While1_region"), QStringLiteral("section .ROM_While1_section")},
        {QStringLiteral(".memory_vdata_protected_code"), QStringLiteral("section .vdata_protected_code")},
        {QStringLiteral(".memory_vdata_protected_data"), QStringLiteral("section .vdata_protected_data")},
        {QStringLiteral(".memory_nvdata_protected_code"), QStringLiteral("section .nvdata_protected_code")},
        {QStringLiteral(".memory_nvdata_protected_data"), QStringLiteral("section .nvdata_protected_data")},
    };
    const auto found = table.constFind(section);
    if (found != table.constEnd())
        return found.value();
    if (section.startsWith(QLatin1String(".ARM")))
        return QString();
    return QStringLiteral("section ") + section;
}

const char* const blockDefinitions =
    "define block ctors { section .ctors, section .ctors.*, block with alphabetical order { init_array } };\n"
    "define block dtors { section .dtors, section .dtors.*, block with reverse alphabetical order { fini_array } };\n"
    "define block exidx { section .ARM.exidx, section .ARM.exidx.* };\n"
    "define block tbss  { section .tbss,  section .tbss.*  };\n"
    "define block tdata { section .tdata, section .tdata.* };\n"
    "define block tls   { block tbss, block tdata };\n"
    "define block heap  with size = __HEAPSIZE__, alignment = 8, readwrite access { };\n"
    "define block stack with size = __STACKSIZE__, alignment = 8, readwrite access { };\n"
    "do not initialize  { section .non_init };\n"
    "initialize by copy { section .fast };\n"
    "\n\n";

const char* const genericSymbols = "define symbol __StackTop=__stack_end__;\n"
                                   "define symbol __data_end__=0;\n"
                                   "define symbol __data_start__=0;\n"
                                   "define symbol __etext=0;\n"
                                   "\n\n";

const char* const stm32StackEnd = "define symbol __stack_end__ = _estack;\n";

// One conversion: reads the statements of a token list and collects the
// placement file's text, the memory regions and the stack and heap sizes.
class LinkerScriptConverter {
public:
    LinkerScriptConverter(bool stm32Layout, QStringList tokens)
        : m_stm32Layout(stm32Layout), m_tokens(std::move(tokens))
    {
    }

    // Reads every statement and returns the placement file's text.
    QString convert();

    struct Region {
        uint32_t origin = 0;
        uint32_t length = 0;
    };
    // Every region by name, the first declaration winning. A converter that
    // starts with the table of an earlier reading of the same tokens resolves
    // ORIGIN() and LENGTH() of regions declared further down as well.
    QMap<QString, Region> regions;

    QString segments;
    QString simulation;
    uint32_t stackSize = 0;
    uint32_t heapSize = 0;

private:
    // The token at the read position, advancing it; empty past the end.
    QString next() { return m_position < m_tokens.size() ? m_tokens.at(m_position++) : QString(); }

    void readMemory();
    void readSections();
    void readOutputSection(const QString& section, QString& current);
    void readSymbolAssignment(const QString& name);
    QString writePlacements() const;

    bool m_stm32Layout;
    QStringList m_tokens;
    int m_position = 0;

    QStringList m_regionNames;
    QList<QPair<QString, QString>> m_placements;
    QStringList m_kept;
    QString m_text;
};

QString LinkerScriptConverter::convert()
{
    m_text = QStringLiteral("define memory with size = 4G;\n\n");
    for (;;) {
        const QString token = next();
        if (token.isEmpty() || token == QLatin1String("INCLUDE"))
            break;
        if (token == QLatin1String("MEMORY")) {
            readMemory();
        } else if (token == QLatin1String("SECTIONS")) {
            readSections();
        } else if (next() == QLatin1String("=")) {
            readSymbolAssignment(token);
        }
    }
    m_text += QLatin1String(blockDefinitions);
    if (!m_stm32Layout)
        m_text += QLatin1String(genericSymbols);
    m_text += writePlacements();
    if (m_stm32Layout)
        m_text += QLatin1String(stm32StackEnd);
    return m_text;
}

void LinkerScriptConverter::readMemory()
{
    if (next() != QLatin1String("{"))
        return;
    QString current = next();
    while (!current.isEmpty() && current != QLatin1String("}")) {
        const QString name = current;
        QString attributes;
        if (next() == QLatin1String("(")) {
            attributes = next().toLower();
            next();
            next();
        }
        next();
        next();
        const QString originText = next();
        next();
        next();
        next();
        const QString lengthText = next();

        const uint32_t origin = uint32_t(readNumber(originText));
        uint32_t length = uint32_t(readNumber(lengthText));
        if (lengthText.contains(QLatin1Char('K'), Qt::CaseInsensitive))
            length <<= 10;
        else if (lengthText.contains(QLatin1Char('M'), Qt::CaseInsensitive))
            length <<= 20;
        if (length >= 0x10000000u)
            length = 0x10000000u;

        m_regionNames.append(name);
        if (!regions.contains(name))
            regions.insert(name, Region{origin, length});
        m_text += QStringLiteral("define region %1 = [0x%2 size 0x%3];\n").arg(name, hex(origin), hex(length));

        const bool writable = attributes.contains(QLatin1Char('w'));
        if (!segments.isEmpty())
            segments += QLatin1Char(';');
        segments += QStringLiteral("%1 %2 0x%3 0x%4")
                        .arg(name, writable ? QStringLiteral("RWX") : QStringLiteral("RX"), hex(origin), hex(length));
        if (!simulation.isEmpty())
            simulation += QLatin1Char(';');
        simulation += QStringLiteral("%1 0x%2,0x%3,%4")
                          .arg(writable ? QStringLiteral("RWX") : QStringLiteral("RX"), hex(origin), hex(length),
                               writable ? QStringLiteral("CDCDCDCD") : QStringLiteral("FFFFFFFF"));
        current = next();
    }
}

void LinkerScriptConverter::readSections()
{
    if (next() != QLatin1String("{"))
        return;
    QString current = next();
    while (!current.isEmpty() && current != QLatin1String("}")) {
        if (current == QLatin1String("ASSERT") || current == QLatin1String("PROVIDE")) {
            next();
            int depth = 1;
            while (depth > 0) {
                const QString token = next();
                if (token.isEmpty())
                    break;
                if (token == QLatin1String("("))
                    ++depth;
                else if (token == QLatin1String(")"))
                    --depth;
            }
            current = next();
            if (current == QLatin1String(";"))
                current = next();
            continue;
        }
        const QString name = current;
        QString token;
        do
            token = next();
        while (!token.isEmpty() && token != QLatin1String(":") && token != QLatin1String("="));
        if (token.isEmpty())
            return;
        if (token == QLatin1String("=")) {
            do
                token = next();
            while (!token.isEmpty() && token != QLatin1String(";"));
            current = next();
        } else {
            readOutputSection(name, current);
        }
    }
}

// Reads an output section from after its ":" to the first token of the next
// statement, which it leaves in current.
void LinkerScriptConverter::readOutputSection(const QString& section, QString& current)
{
    QString token;
    do
        token = next();
    while (!token.isEmpty() && token != QLatin1String("{"));
    bool keep = false;
    if (token == QLatin1String("{")) {
        current = next();
        while (!current.isEmpty() && current != QLatin1String("}")) {
            if (current == QLatin1String("KEEP")) {
                keep = true;
                current = next();
            } else if (current == QLatin1String(".")) {
                // . = ABSOLUTE(address); *(input-section)
                static const char* const pattern[] = {"=", "ABSOLUTE", "(", nullptr, ")", ";", "*", "("};
                QString address;
                bool matched = true;
                for (const char* expected : pattern) {
                    current = next();
                    if (!expected) {
                        address = current;
                    } else if (current != QLatin1String(expected)) {
                        matched = false;
                        break;
                    }
                }
                if (!matched)
                    continue;
                const QString input = next();
                if (!address.isEmpty() && !input.isEmpty())
                    m_placements.append(qMakePair(input, address));
                current = next();
            } else {
                current = next();
            }
        }
    }
    token = next();
    if (token != QLatin1String(">")) {
        current = token;
        return;
    }
    const QString region = next();
    if (!region.isEmpty()) {
        m_placements.append(qMakePair(section, region));
        if (keep)
            m_kept.append(section);
    }
    token = next();
    if (token == QLatin1String("AT")) {
        next();
        next();
        token = next();
    }
    current = token;
}

void LinkerScriptConverter::readSymbolAssignment(const QString& name)
{
    QString line = QStringLiteral("define symbol ") + name + QStringLiteral(" = ");
    QString lastValue;
    for (QString token = next(); !token.isEmpty() && token != QLatin1String(";"); token = next()) {
        const bool origin = token == QLatin1String("ORIGIN");
        if (origin || token == QLatin1String("LENGTH")) {
            next();
            const QString region = next();
            const Region found = regions.value(region);
            line += QStringLiteral("0x") + hex(origin ? found.origin : found.length);
            next();
        } else {
            line += token;
            lastValue = token;
        }
    }
    const QString stackName = m_stm32Layout ? QStringLiteral("_Min_Stack_Size") : QStringLiteral("STACK_SIZE");
    const QString heapName = m_stm32Layout ? QStringLiteral("_Min_Heap_Size") : QStringLiteral("HEAP_SIZE");
    if (name == stackName)
        stackSize = readSize(lastValue);
    else if (name == heapName)
        heapSize = readSize(lastValue);
    else
        m_text += line + QStringLiteral(";\n");
}

QString LinkerScriptConverter::writePlacements() const
{
    QString text;
    for (const auto& placement : m_placements) {
        const QString& section = placement.first;
        const QString& target = placement.second;
        if (m_regionNames.contains(target)) {
            const QString placed = placementText(section);
            if (placed.isEmpty())
                continue;
            text += QStringLiteral("place in %1 { %2 };\n").arg(target, placed);
            if (m_kept.contains(section) && section != QLatin1String(".text") && section != QLatin1String(".data"))
                text += QStringLiteral("keep { section %1 };\n").arg(section);
        } else if (target.startsWith(QLatin1String("0x"))) {
            text += QStringLiteral("place at address %1 { section %2 };\n").arg(target, section);
        }
    }
    return text;
}

[[noreturn]] void cannotOpen(const QString& path, const char* purpose)
{
    throw HException((QStringLiteral("Cannot open ") + path + QLatin1String(purpose)).toLocal8Bit().toStdString());
}

} // namespace

void convertLinkerScript(bool stm32Layout, ProjectElement* project, const QString& configuration,
                         const QString& directory, const QString& scriptName)
{
    ProjectSystem* system = g_projectSystem;
    if (!system)
        throw HException("No project system to take the linker script options");

    // Scripts named Windows-style ("..\flash.ld") are found as well.
    const QString script = QString(scriptName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString scriptPath = directory + QLatin1Char('/') + script;
    QFile scriptFile(scriptPath);
    if (!scriptFile.open(QIODevice::ReadOnly))
        cannotOpen(scriptPath, " for reading");
    QByteArray bytes = scriptFile.readAll();
    scriptFile.close();
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);

    const QStringList tokens = tokenizeLinkerScript(QString::fromLatin1(bytes));
    // A first reading collects the regions, so that a symbol assigned before
    // the MEMORY block (_estack = ORIGIN(RAM) + LENGTH(RAM)) gets their values.
    LinkerScriptConverter survey(stm32Layout, tokens);
    survey.convert();
    LinkerScriptConverter converter(stm32Layout, tokens);
    converter.regions = survey.regions;

    const QString fileName = QFileInfo(script).fileName().section(QLatin1Char('.'), 0, 0) + QStringLiteral(".icf");
    const QString placementPath = directory + QLatin1Char('/') + fileName;
    QSaveFile placementFile(placementPath);
    if (!placementFile.open(QIODevice::WriteOnly))
        cannotOpen(placementPath, " for writing");
    const QByteArray text = converter.convert().toLatin1();
    if (placementFile.write(text) != text.size() || !placementFile.commit())
        cannotOpen(placementPath, " for writing");

    const QString common = QStringLiteral("Common");
    system->setProperty(project, QStringLiteral("arm_linker_stack_size"), configuration,
                        QString::number(stm32Layout ? 0u : converter.stackSize));
    system->setProperty(project, QStringLiteral("arm_linker_heap_size"), configuration,
                        QString::number(stm32Layout ? uint32_t(converter.heapSize + converter.stackSize)
                                                    : converter.heapSize));
    system->setProperty(project, QStringLiteral("link_linker_script_file"), configuration, fileName);
    system->setProperty(project, QStringLiteral("linker_keep_symbols"), configuration,
                        stm32Layout ? QStringLiteral("g_pfnVectors") : QStringLiteral("__isr_vector"));
    system->setProperty(project, QStringLiteral("linker_supply_memory_segments"), configuration, QStringLiteral("No"));
    system->setProperty(project, QStringLiteral("linker_printf_width_precision_supported"), configuration,
                        QStringLiteral("Yes"));
    system->setProperty(project, QStringLiteral("linker_output_format"), configuration, QStringLiteral("hex"));
    system->setProperty(project, QStringLiteral("linker_section_placements_segments"), common, converter.segments);
    system->setProperty(project, QStringLiteral("arm_simulator_memory_simulation_parameter"), common,
                        converter.simulation);
    system->setProperty(project, QStringLiteral("linker_additional_options"), configuration,
                        QStringLiteral("--no-auto-ov-region-symbols"));
}
