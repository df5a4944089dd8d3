/*
 * Runs a debugging session against a GDB server: declares the session's options, starts the server
 * program if wanted, opens the link and passes run control, memory, FLASH and breakpoint requests
 * to it. connect turns option texts into a server process and a link, and disconnect ends both in
 * reverse order. When the server type changes, a preset table fills in the related options. FLASH
 * work is bracketed by beginFlash and endFlash, which share two flags with the erase and write
 * calls. Breakpoints live in a counted list here and reach the target only when the whole list is
 * sent.
 */
#include "GdbServerTargetInterfaceImpl.h"

#include "base/HException.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"
#include "project/options/PropertyClass.h"
#include "target/TargetInterface.h"
#include "target/TargetInterfaceHelperFunctions.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

const char* const GdbServerTargetInterfaceImpl::tWyreCommandLine =
    "\"$(TWyreDir)/TWyreGDBServerCLExe\" -device \"$(DeviceName)\" -silent";

namespace {

const int kServerOutputFlags = 0x8000000;
const int kStartTimeoutMs = 30000;
// Used twice by the destructor, after terminate and after kill, so closing a server that hangs can
// hold the caller for about 4 seconds.
const int kTerminateTimeoutMs = 2000;
// Begins with the full stop that ends the message it is added to, so messages passed to
// connectFailure should have none.
const char kCheckSettings[] = ".\nCheck GDB Server settings and target connection.";
const char kSeeOutput[] = "\nSee Output Window for GDB Server messages.";

struct ServerPreset {
    const char* type;
    const char* port;
    const char* resetCommand;
    const char* ignoreChecksumErrors;
    const char* allowMemoryAccessDuringExecution;
    const char* registerAccess;
    const char* commandLine;
};

// The texts must match the option values spelled in the constructor and tested in connect, such as
// Yes or Individual Only; a misspelt one would silently select another setting. An empty command
// line turns auto start off.
const ServerPreset kServerPresets[] = {
    {"T-Wyre", "2331", "reset", "No", "Yes", "Individual Only", GdbServerTargetInterfaceImpl::tWyreCommandLine},
    {"OpenOCD", "3333", "reset halt", "No", "Yes", "General and Individual", ""},
    {"ST-LINK", "61234", "reset", "Yes", "Yes", "General and Individual", ""},
    {"pyOCD", "3333", "reset", "No", "No", "General and Individual", ""},
};

// An unsigned number in C notation (decimal, 0x hexadecimal, leading 0 octal); 0 when the text does not read.
uint64_t readNumber(const QString& text)
{
    bool ok = false;
    const qulonglong value = text.trimmed().toULongLong(&ok, 0);
    return ok ? value : 0;
}

// Seconds within the option's limits: a socket time-out of 0 would never end,
// and the link takes whole seconds as int.
unsigned readSeconds(const QString& text, const PropertyClass* definition, unsigned minimum)
{
    const uint64_t value = readNumber(text);
    const uint64_t maximum = static_cast<uint64_t>(definition->maximum());
    // The upper limit is applied first and the lower one last: with a minimum of 1 and a maximum
    // of 999, 5000 gives 999, while 0 and unreadable text give 1.
    return static_cast<unsigned>(std::max<uint64_t>(minimum, std::min(value, maximum)));
}

// The message of a failed connect: first letter upper case, then the hint.
std::string connectFailure(std::string message)
{
    if (!message.empty() && message[0] >= 'a' && message[0] <= 'z')
        message[0] = static_cast<char>(message[0] - 'a' + 'A');
    return message + kCheckSettings;
}

} // namespace

GdbServerProcess::GdbServerProcess(TargetInterfaceHelperFunctions* helperFunctions) : m_helperFunctions(helperFunctions)
{
    QObject::connect(this, &QProcess::readyReadStandardError, this, &GdbServerProcess::onStandardError);
    QObject::connect(this, &QProcess::readyReadStandardOutput, this, &GdbServerProcess::onStandardOutput);
}

// terminate only asks, and a console program may ignore it, so kill follows after the time-out.
// The helper must outlive this object, since the output left over is still logged below.
GdbServerProcess::~GdbServerProcess()
{
    if (state() != QProcess::NotRunning) {
        terminate();
        if (!waitForFinished(kTerminateTimeoutMs)) {
            kill();
            waitForFinished(kTerminateTimeoutMs);
        }
    }
    // What the server printed last often says why it stopped.
    onStandardError();
    onStandardOutput();
    // QProcess's own destructor runs after this one and may still emit signals. By then the part
    // of the object that holds the slots is gone, so the connections must end here.
    QObject::disconnect(this, nullptr, this, nullptr);
}

// The words reach the program as they are, without a shell. The call blocks until the program has
// started or 30 seconds have gone; true says that it runs, not that its port is open yet.
bool GdbServerProcess::startServer(const QStringList& words)
{
    if (words.isEmpty() || words.first().isEmpty())
        return false;
    setProgram(words.first());
    setArguments(words.mid(1));
    start(QIODevice::ReadWrite);
    return waitForStarted(kStartTimeoutMs);
}

void GdbServerProcess::onStandardError()
{
    const QByteArray bytes = readAllStandardError();
    const QString text = QString::fromLatin1(bytes.constData());
    if (!text.isEmpty())
        m_helperFunctions->logText(text, kServerOutputFlags);
}

void GdbServerProcess::onStandardOutput()
{
    const QByteArray bytes = readAllStandardOutput();
    const QString text = QString::fromLatin1(bytes.constData());
    if (!text.isEmpty())
        m_helperFunctions->logText(text, kServerOutputFlags);
}

// The defaults equal the T-Wyre preset row, so a project whose type was never changed behaves as
// if that row had been applied; change both together. The definitions made here belong to this
// object.
GdbServerTargetInterfaceImpl::GdbServerTargetInterfaceImpl(TargetInterface* owner,
                                                           TargetInterfaceHelperFunctions* helperFunctions)
    : QObject(nullptr), m_owner(owner), m_helperFunctions(helperFunctions)
{
    const QString page = QStringLiteral("Debugging");
    const QString group = QStringLiteral("GDB Server Options");
    const QString seconds = QStringLiteral("seconds");
    auto declare = [this](PropertyClass* definition) {
        m_helperFunctions->addDebugOption(definition);
        return definition;
    };

    hostnameClass = declare(new PropertyClass(
        QStringLiteral("gdb_server_hostname"), PropertyClass::String, page, group, QStringLiteral("Host"),
        QStringLiteral("The hostname of the GDB server to connect to."), QStringLiteral("localhost"), 1));
    typeClass = declare(new PropertyClass(
        QStringLiteral("gdb_server_type"), PropertyClass::Enumeration,
        {QStringLiteral("T-Wyre"), QStringLiteral("OpenOCD"), QStringLiteral("ST-LINK"), QStringLiteral("pyOCD"),
         QStringLiteral("Custom")},
        page, group, QStringLiteral("Type"),
        QStringLiteral("Specifies the type of GDB server being connected to. T-Wyre, OpenOCD, ST-LINK and pyOCD gdb "
                       "server implementations are currently supported."),
        QStringLiteral("T-Wyre"), 2));
    commandLineClass = declare(new PropertyClass(QStringLiteral("gdb_server_command_line"), PropertyClass::Command,
                                                 page, group, QStringLiteral("GDB Server Command Line"),
                                                 QStringLiteral("The command line to start the gdb server"),
                                                 QLatin1String(tWyreCommandLine), 3));
    autostartServerClass = declare(new PropertyClass(
        QStringLiteral("gdb_server_autostart_server"), page, group, QStringLiteral("Auto Start GDB Server"),
        QStringLiteral("Specifies whether a GDB server should be started on connect."), true, 4));
    portClass = declare(new PropertyClass(
        QStringLiteral("gdb_server_port"), PropertyClass::Integer, 0, 65536, page, group, QStringLiteral("Port"),
        QStringLiteral("The port number to use to connect to the GDB server."), 2331, 5));
    resetCommandClass =
        declare(new PropertyClass(QStringLiteral("gdb_server_reset_command"), PropertyClass::String, page, group,
                                  QStringLiteral("Reset and Stop Command"),
                                  QStringLiteral("The remote GDB server command to use to reset and stop the target."),
                                  QStringLiteral("reset"), 6));
    ignoreChecksumErrorsClass = declare(new PropertyClass(
        QStringLiteral("gdb_server_ignore_checksum_errors"), page, group, QStringLiteral("Ignore Checksum Errors"),
        QStringLiteral("Specifies whether an incorrect GDB server checksum causes and error."), false, 7));
    allowMemoryAccessDuringExecutionClass = declare(
        new PropertyClass(QStringLiteral("gdb_server_allow_memory_access_during_execution"), page, group,
                          QStringLiteral("Allow Memory Access During Execution"),
                          QStringLiteral("Specifies whether memory can be access while target is running. If set to "
                                         "<i>No</i>, target will be stopped each time memory is accessed."),
                          true, 8));
    registerAccessClass = declare(new PropertyClass(
        QStringLiteral("gdb_server_register_access"), PropertyClass::Enumeration,
        {QStringLiteral("General and Individual"), QStringLiteral("General Only"), QStringLiteral("Individual Only")},
        page, group, QStringLiteral("Register Access"), QStringLiteral("Specifies how registers are accessed"),
        QStringLiteral("Individual Only"), 9));
    logFileClass = declare(new PropertyClass(
        QStringLiteral("gdb_server_log_file"), PropertyClass::FileName, page, group, QStringLiteral("Log File"),
        QStringLiteral("Specifies a file to output a log of GDB server transactions to."), QString(), 10));
    targetXmlFileClass = declare(new PropertyClass(
        QStringLiteral("gdb_server_target_xml_file"), PropertyClass::FileName, page, group,
        QStringLiteral("Target XML File"),
        QStringLiteral("If specified, points to a target.xml file to use in place of file returned by the GDB server."),
        QString(), 11));
    // The limit of 999 is read back by readSeconds through maximum(), so it need be changed only
    // here.
    auto timeout = [&](const char* name, const char* title, const char* what, int defaultSeconds, int order) {
        auto* definition =
            new PropertyClass(QLatin1String(name), PropertyClass::Integer, 1, 999, page, group, QLatin1String(title),
                              QStringLiteral("The length of time in seconds to attempt to ") + QLatin1String(what) +
                                  QStringLiteral(" before failing."),
                              defaultSeconds, order);
        definition->setSuffix(seconds);
        return declare(definition);
    };
    connectTimeoutClass = timeout("gdb_server_connect_timeout", "Connect Timeout", "connect to server", 5, 12);
    readTimeoutClass = timeout("gdb_server_read_timeout", "Read Timeout", "read from server", 60, 13);
    writeTimeoutClass = timeout("gdb_server_write_timeout", "Write Timeout", "write to server", 60, 14);

    // Without a project system the options are still declared, but a change of type fills in
    // nothing. Naming this object as the receiver lets QObject drop the connection on destruction.
    if (g_projectSystem)
        QObject::connect(g_projectSystem, &ProjectSystem::propertyChanged, this,
                         &GdbServerTargetInterfaceImpl::propertyChanged);
}

GdbServerTargetInterfaceImpl::~GdbServerTargetInterfaceImpl()
{
    disconnect();
    // An option added to the constructor must be added here too, or it leaks and stays registered.
    for (PropertyClass* definition :
         {hostnameClass, typeClass, commandLineClass, autostartServerClass, portClass, resetCommandClass,
          ignoreChecksumErrorsClass, allowMemoryAccessDuringExecutionClass, registerAccessClass, logFileClass,
          targetXmlFileClass, connectTimeoutClass, readTimeoutClass, writeTimeoutClass}) {
        // The option registry must not keep a pointer past the definition.
        m_helperFunctions->removeDebugOption(definition);
        delete definition;
    }
}

void GdbServerTargetInterfaceImpl::propertyChanged(ProjectElement* element, const QString& configuration,
                                                   const PropertyClass* definition)
{
    // The writes below may raise this signal again, but none of them touches the type option, so
    // the name test ends such a call at once.
    if (!definition || definition->name() != typeClass->name() || !g_projectSystem)
        return;
    const QString type = g_projectSystem->inheritedPropertyValue(element, typeClass, configuration);
    if (type == QLatin1String("Custom"))
        return;
    // A type with no row blanks the dependent options and switches auto start off, instead of
    // leaving the settings of the former server.
    static const ServerPreset unknown = {"", "", "", "", "", "", ""};
    const ServerPreset* preset = &unknown;
    for (const ServerPreset& row : kServerPresets) {
        if (type == QLatin1String(row.type))
            preset = &row;
    }
    const QString commandLine = QLatin1String(preset->commandLine);
    // Auto start follows from the command line. Choosing OpenOCD thus writes port 3333, reset halt
    // and General and Individual, empties the command line and sets auto start to No.
    const struct {
        const PropertyClass* definition;
        QString value;
    } writes[] = {
        {commandLineClass, commandLine},
        {autostartServerClass, commandLine.isEmpty() ? QStringLiteral("No") : QStringLiteral("Yes")},
        {portClass, QLatin1String(preset->port)},
        {resetCommandClass, QLatin1String(preset->resetCommand)},
        {ignoreChecksumErrorsClass, QLatin1String(preset->ignoreChecksumErrors)},
        {allowMemoryAccessDuringExecutionClass, QLatin1String(preset->allowMemoryAccessDuringExecution)},
        {registerAccessClass, QLatin1String(preset->registerAccess)},
    };
    for (const auto& write : writes)
        g_projectSystem->setPropertyValue(element, write.definition, configuration, write.value);
}

QString GdbServerTargetInterfaceImpl::option(PropertyClass* definition, bool expand)
{
    TargetInterfaceHelperFunctions* helper = m_owner ? m_owner->helper : m_helperFunctions;
    return helper->propertyValue(definition, expand, QString());
}

// The reference holds until the next connect or disconnect, which destroy the link, so do not
// store it.
GdbServerClientLink& GdbServerTargetInterfaceImpl::connectedLink()
{
    if (!m_link)
        throw HException("the GDB server is not connected");
    return *m_link;
}

void GdbServerTargetInterfaceImpl::connect(int bigEndian, int defaultRegisterBits)
{
    // The former server must be gone before a new one starts, as both may want the same port.
    disconnect();

    // A port that does not parse is refused, not taken as 0.
    bool parsed = false;
    // Checked before the server is started, so a bad port leaves no process behind.
    const QString portText = option(portClass).trimmed();
    const qulonglong port = portText.toULongLong(&parsed, 0);
    if (!parsed || port > 65535)
        throw HException(connectFailure("invalid port " + portText.toStdString()));

    const QString commandLine = option(commandLineClass, true);
    if (!commandLine.isEmpty() && option(autostartServerClass) == QLatin1String("Yes")) {
        const QStringList words = splitCommandLine(commandLine);
        if (words.isEmpty())
            throw HException("GDB Server command line is empty");
        m_serverProcess = std::make_unique<GdbServerProcess>(m_owner ? m_owner->helper : m_helperFunctions);
        if (!m_serverProcess->startServer(words)) {
            m_serverProcess.reset();
            throw HException("Failed to start " + commandLine.toStdString());
        }
    }

    try {
        const QString access = option(registerAccessClass);
        int registerAccess = GdbServerRegisters::GeneralAndIndividual;
        // A text that matches neither test leaves the mode at general and individual.
        if (access == QLatin1String("General Only"))
            registerAccess = GdbServerRegisters::GeneralOnly;
        else if (access == QLatin1String("Individual Only"))
            registerAccess = GdbServerRegisters::IndividualOnly;
        const unsigned connectTimeout = readSeconds(option(connectTimeoutClass), connectTimeoutClass, 0);
        const unsigned readTimeout = readSeconds(option(readTimeoutClass), readTimeoutClass, 1);
        const unsigned writeTimeout = readSeconds(option(writeTimeoutClass), writeTimeoutClass, 1);
        const QByteArray host = option(hostnameClass).toLatin1();
        const bool ignoreChecksumErrors = option(ignoreChecksumErrorsClass) == QLatin1String("Yes");
        // The write time-out goes before the read time-out; both are unsigned, so the compiler
        // would not notice a swap.
        m_link = std::make_unique<GdbServerClientLink>(
            this, defaultRegisterBits, static_cast<int>(port), host.constData(), connectTimeout, writeTimeout,
            readTimeout, ignoreChecksumErrors, registerAccess, option(logFileClass), option(targetXmlFileClass));
    } catch (const HException& error) {
        std::string message = connectFailure(error.message);
        // Ending the server here also logs its last output, which the added hint then points to.
        // With a server started elsewhere there is no such output, so the hint is left out.
        if (m_serverProcess) {
            m_serverProcess.reset();
            message += kSeeOutput;
        }
        throw HException(message);
    }

    m_link->setBigEndian(bigEndian);
    m_link->setAllowMemoryAccessWhileRunning(option(allowMemoryAccessDuringExecutionClass) == QLatin1String("Yes"));
}

// The link closes first, while the server still runs to see the connection end. With nothing open
// this does nothing. The breakpoint list is kept, so it can be inserted again after a new connect.
void GdbServerTargetInterfaceImpl::disconnect()
{
    m_link.reset();
    m_serverProcess.reset();
}

QString GdbServerTargetInterfaceImpl::connectionString()
{
    return option(hostnameClass) + QLatin1Char(':') + option(portClass);
}

void GdbServerTargetInterfaceImpl::resetAndStop()
{
    connectedLink().monitorCommand(option(resetCommandClass).toLatin1().constData());
}

// Run control throws through connectedLink when there is no link; the memory calls below return
// false instead.
void GdbServerTargetInterfaceImpl::go()
{
    connectedLink().resume();
}

void GdbServerTargetInterfaceImpl::step()
{
    connectedLink().step(false);
}

void GdbServerTargetInterfaceImpl::stop(bool wait)
{
    connectedLink().interrupt(wait);
}

bool GdbServerTargetInterfaceImpl::isStopped(bool* justStopped)
{
    return connectedLink().pollStop(justStopped);
}

bool GdbServerTargetInterfaceImpl::readMemory(uint32_t address, uint32_t length, uint8_t* buffer)
{
    return m_link && m_link->readMemory(address, length, buffer);
}

// In FLASH mode the region of the first address picks the path for the whole block, so split data
// that crosses from FLASH into RAM. Outside that mode, or without a memory map, even a FLASH
// address gets a plain memory write.
bool GdbServerTargetInterfaceImpl::writeMemory(uint32_t address, uint32_t length, const uint8_t* data)
{
    if (!m_link)
        return false;
    if (m_flashMode && m_link->hasMemoryMap() &&
        m_link->memoryRegions().regionType(address) == GdbServerMemoryRegion::Flash) {
        m_flashTouched = true;
        return m_link->flashWrite(address, length, data);
    }
    return m_link->writeMemory(address, length, data);
}

void GdbServerTargetInterfaceImpl::beginFlash()
{
    m_flashMode = true;
    m_flashTouched = false;
}

// Widens the range to whole blocks and reports what was erased; where nothing is to be done, the
// request is reported unchanged. With 0x400-byte blocks, 0x800 bytes at 0x08000410 end at
// 0x08000C0F, so 0xC00 bytes from 0x08000400 are erased. The extra bytes at both ends are lost
// unless the caller writes them back.
void GdbServerTargetInterfaceImpl::eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart,
                                              uint32_t* erasedLength)
{
    *erasedStart = address;
    *erasedLength = length;
    if (!m_flashMode || !m_link || !m_link->hasMemoryMap() || length == 0)
        return;
    const GdbServerMemoryRegionList& regions = m_link->memoryRegions();
    const auto first = regions.findRegion(address);
    if (first == regions.end() || first->type() != GdbServerMemoryRegion::Flash)
        return;
    // The last byte is looked up, not the address after it, so a range that ends exactly with its
    // region is accepted. The sum in 64 bits lets a range past the top of the address space show
    // up.
    const uint64_t lastByte = uint64_t(address) + length - 1;
    if (lastByte > UINT32_MAX)
        throw HException("invalid FLASH erase range");
    const auto last = regions.findRegion(static_cast<uint32_t>(lastByte));
    if (last == regions.end() || last->type() != GdbServerMemoryRegion::Flash)
        throw HException("invalid FLASH erase range");
    // 0 means that the memory map gave no usable block size; the remainders below would divide by
    // zero.
    if (first->blockSize() == 0 || last->blockSize() == 0)
        throw HException("invalid FLASH block size");
    // Blocks are counted from address 0, which fits regions that start at a multiple of their
    // block size.
    const uint64_t start = address - address % first->blockSize();
    const uint64_t end = lastByte - lastByte % last->blockSize() + last->blockSize();
    // end may be 0x100000000 for the topmost block, so the length is tested and not the end.
    if (end - start > UINT32_MAX)
        throw HException("invalid FLASH erase range");
    m_link->flashErase(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
    m_flashTouched = true;
    *erasedStart = static_cast<uint32_t>(start);
    *erasedLength = static_cast<uint32_t>(end - start);
}

void GdbServerTargetInterfaceImpl::eraseAll()
{
    if (!m_flashMode || !m_link)
        return;
    // Without a memory map the region list is empty and nothing is erased.
    for (const GdbServerMemoryRegion& region : m_link->memoryRegions()) {
        if (region.type() == GdbServerMemoryRegion::Flash) {
            m_link->flashErase(region.start(), region.length());
            m_flashTouched = true;
        }
    }
}

void GdbServerTargetInterfaceImpl::endFlash()
{
    // Both flags are cleared before flashDone can fail, so the exception leaves the object out of
    // FLASH mode and a second call does nothing. If no FLASH was touched, no vFlashDone goes out.
    m_flashMode = false;
    if (m_flashTouched) {
        m_flashTouched = false;
        // Servers program the FLASH when they get vFlashDone.
        if (m_link && m_link->hasMemoryMap() && !m_link->flashDone())
            throw HException("FLASH programming failed");
    }
}

// Equal requests share one record and count its users; nothing is sent here. The records are
// allocated singly, so the returned pointer stays good while the list grows, until the last
// release or deleteBreakpoints.
GdbServerBreakpoint* GdbServerTargetInterfaceImpl::addBreakpoint(int type, uint64_t address, uint64_t kind)
{
    for (const auto& breakpoint : m_breakpoints) {
        if (breakpoint->type == type && breakpoint->address == address && breakpoint->kind == kind) {
            ++breakpoint->useCount;
            return breakpoint.get();
        }
    }
    m_breakpoints.push_back(std::make_unique<GdbServerBreakpoint>(GdbServerBreakpoint{type, address, kind, 1}));
    return m_breakpoints.back().get();
}

// The pointer is compared before it is used, so one that is not in the list, null included, is
// ignored. Remove breakpoints from the target before releasing them, as removeAllBreakpoints knows
// only those still listed.
void GdbServerTargetInterfaceImpl::releaseBreakpoint(GdbServerBreakpoint* breakpoint)
{
    for (auto it = m_breakpoints.begin(); it != m_breakpoints.end(); ++it) {
        if (it->get() == breakpoint) {
            if (--breakpoint->useCount <= 0)
                m_breakpoints.erase(it);
            return;
        }
    }
}

// Drops the records whatever their use counts, so pointers given out by addBreakpoint must not be
// read through afterwards.
void GdbServerTargetInterfaceImpl::deleteBreakpoints()
{
    m_breakpoints.clear();
}

// Sends one packet per record and takes its reply before the next, so replies cannot be mistaken
// for one another. Type 1 at 0x8000100 with kind 2 is inserted by Z1,8000100,2. The longest body
// needs 51 bytes with its ending zero, within the 64 here.
void GdbServerTargetInterfaceImpl::sendBreakpoints(char command)
{
    GdbServerClientLink& link = connectedLink();
    for (const auto& breakpoint : m_breakpoints) {
        char body[64];
        std::snprintf(body, sizeof body, "%c%d,%" PRIx64 ",%" PRIu64, command, breakpoint->type, breakpoint->address,
                      breakpoint->kind);
        link.sendPacketNoAck(body);
        link.waitForReply(true);
    }
}

void GdbServerTargetInterfaceImpl::insertAllBreakpoints()
{
    sendBreakpoints('Z');
}

void GdbServerTargetInterfaceImpl::removeAllBreakpoints()
{
    // No link is no error here, so clean-up after a disconnect can call this, while inserting
    // without a link throws.
    if (m_link)
        sendBreakpoints('z');
}

void GdbServerTargetInterfaceImpl::consoleOutput(const char* text)
{
    // Logged with flag 0, unlike the server program's own output, which carries
    // kServerOutputFlags.
    m_helperFunctions->logText(QString::fromLatin1(text), 0);
}
