// The ARM semihosting requests of a target program, served over the state
// the debug I/O requests use.
#include "TargetIOServer.h"

#include "TargetIOState.h"

#include "target/TargetMemoryInterface.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Scoped: a unity build puts other files' names, such as a Read, beside
// these.
enum class SemihostingOperation {
    Probe = 0x00,
    Open = 0x01,
    Close = 0x02,
    WriteChar = 0x03,
    WriteText = 0x04,
    Write = 0x05,
    Read = 0x06,
    ReadChar = 0x07,
    IsError = 0x08,
    IsTty = 0x09,
    Seek = 0x0A,
    SysFileLength = 0x0C,
    SysTemporaryName = 0x0D,
    Remove = 0x0E,
    Rename = 0x0F,
    Clock = 0x10,
    SysTime = 0x11,
    System = 0x12,
    ErrorNumber = 0x13,
    CommandLine = 0x15,
    SysExit = 0x18,
    Elapsed = 0x30,
    TickFrequency = 0x31,
    Print = 0x40,
};

constexpr uint32_t kFailed = 0xFFFFFFFF;
constexpr int kIoError = 5;
// Longest name, command or transfer of one request.
constexpr uint32_t kMaxLength = 1024;
// The reason code of SYS_EXIT for a program that returned normally.
constexpr uint32_t kApplicationExit = 0x20026;

const char* const kOpenModes[] = {"r", "rb", "r+", "r+b", "w", "wb", "w+", "w+b", "a", "ab", "a+", "a+b"};

int& semihostingErrorNumber()
{
    return targetIOState().semihostingErrorNumber;
}

QByteArray& consoleRemainder()
{
    return targetIOState().consoleRemainder;
}

class SemihostingRequest {
public:
    SemihostingRequest(TargetIOState& state, uint32_t parameter, bool alignLongLong)
        : m_state(state), m_memory(state.memory), m_parameter(parameter), m_align(alignLongLong)
    {
    }

    uint32_t serve(int operation);

private:
    // count 32-bit words of the parameter block; false when they cannot be read.
    bool block(uint32_t* words, uint32_t count) { return m_memory->readUint32s(m_parameter, count, words); }
    uint32_t fail(int error)
    {
        semihostingErrorNumber() = error;
        return kFailed;
    }
    // length bytes from the target; false when they cannot be read.
    bool readTarget(uint32_t address, uint32_t length, QByteArray& bytes);
    // A name or command of length bytes, bounded like the other transfers;
    // false, with the error number set, when it is too long or unreadable.
    bool readName(uint32_t address, uint32_t length, QByteArray& name);
    // Up to length characters of the first complete console line; false when none waits.
    bool readConsoleLine(uint32_t length, QByteArray& bytes);
    void writeTarget(uint32_t address, const QByteArray& bytes);
    uint64_t elapsedMs() const { return uint64_t(m_state.startTime.elapsed()); }

    uint32_t serveOpen();
    uint32_t serveClose();
    uint32_t serveWriteText(bool oneChar);
    uint32_t serveWrite();
    uint32_t serveRead();
    uint32_t serveReadChar();
    uint32_t serveIsTty();
    uint32_t serveSeek();
    uint32_t serveFileLength();
    uint32_t serveTemporaryName();
    uint32_t serveRemove();
    uint32_t serveRename();
    uint32_t serveSystem();
    uint32_t serveCommandLine();
    uint32_t serveExit();
    uint32_t serveElapsed();
    uint32_t servePrint();

    TargetIOState& m_state;
    TargetMemoryInterface* m_memory;
    uint32_t m_parameter;
    bool m_align;
};

bool SemihostingRequest::readTarget(uint32_t address, uint32_t length, QByteArray& bytes)
{
    bytes = QByteArray(int(length), '\0');
    return length == 0 || m_memory->readBlock(address, length, reinterpret_cast<uint8_t*>(bytes.data()));
}

bool SemihostingRequest::readName(uint32_t address, uint32_t length, QByteArray& name)
{
    if (length > kMaxLength) {
        semihostingErrorNumber() = ENAMETOOLONG;
        return false;
    }
    if (!readTarget(address, length, name)) {
        semihostingErrorNumber() = EFAULT;
        return false;
    }
    // The host sees the name up to its first NUL.
    name.truncate(int(strnlen(name.constData(), size_t(name.size()))));
    return true;
}

bool SemihostingRequest::readConsoleLine(uint32_t length, QByteArray& bytes)
{
    QByteArray& remainder = consoleRemainder();
    if (remainder.isEmpty()) {
        if (m_state.terminal->completeLineCount() == 0)
            return false;
        for (const QChar c : m_state.terminal->readLine())
            remainder += latin1(c);
        // An empty line still answers the read, with nothing.
        if (remainder.isEmpty()) {
            bytes.clear();
            return true;
        }
    }
    bytes = remainder.left(int(length));
    remainder.remove(0, bytes.size());
    return true;
}

void SemihostingRequest::writeTarget(uint32_t address, const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        m_memory->writeBlock(address, uint32_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

uint32_t SemihostingRequest::serve(int operation)
{
    switch (SemihostingOperation(operation)) {
    case SemihostingOperation::Probe:
        return 1;
    case SemihostingOperation::Open:
        return serveOpen();
    case SemihostingOperation::Close:
        return serveClose();
    case SemihostingOperation::WriteChar:
        return serveWriteText(true);
    case SemihostingOperation::WriteText:
        return serveWriteText(false);
    case SemihostingOperation::Write:
        return serveWrite();
    case SemihostingOperation::Read:
        return serveRead();
    case SemihostingOperation::ReadChar:
        return serveReadChar();
    case SemihostingOperation::IsError:
        return 0;
    case SemihostingOperation::IsTty:
        return serveIsTty();
    case SemihostingOperation::Seek:
        return serveSeek();
    case SemihostingOperation::SysFileLength:
        return serveFileLength();
    case SemihostingOperation::SysTemporaryName:
        return serveTemporaryName();
    case SemihostingOperation::Remove:
        return serveRemove();
    case SemihostingOperation::Rename:
        return serveRename();
    case SemihostingOperation::Clock:
        return uint32_t(elapsedMs() / 10);
    case SemihostingOperation::SysTime:
        return uint32_t(time(nullptr));
    case SemihostingOperation::System:
        return serveSystem();
    case SemihostingOperation::ErrorNumber:
        return uint32_t(semihostingErrorNumber());
    case SemihostingOperation::CommandLine:
        return serveCommandLine();
    case SemihostingOperation::SysExit:
        return serveExit();
    case SemihostingOperation::Elapsed:
        return serveElapsed();
    case SemihostingOperation::TickFrequency:
        return 1000;
    case SemihostingOperation::Print:
        return servePrint();
    default:
        return kFailed;
    }
}

uint32_t SemihostingRequest::serveOpen()
{
    uint32_t words[3];
    if (!block(words, 3))
        return kFailed;
    const uint32_t mode = words[1];
    if (mode >= sizeof kOpenModes / sizeof kOpenModes[0])
        return fail(EINVAL);
    QByteArray name;
    if (!readName(words[0], words[2], name))
        return kFailed;
    if (name == ":tt")
        return mode < 4 ? 0 : mode < 8 ? 1 : 2;
    errno = 0;
    FILE* file = openHostFile(name.constData(), kOpenModes[mode]);
    if (!file)
        return fail(errno);
    const int handle = m_state.addFile(file);
    return handle < 0 ? fail(EMFILE) : uint32_t(handle);
}

uint32_t SemihostingRequest::serveClose()
{
    uint32_t handle;
    if (!block(&handle, 1))
        return kFailed;
    FILE* file = m_state.fileOf(handle);
    if (!file)
        return fail(kBadHandle);
    m_state.handles[handle] = nullptr;
    fclose(file);
    return 0;
}

uint32_t SemihostingRequest::serveWriteText(bool oneChar)
{
    if (oneChar) {
        const char c = char(m_memory->readByte(m_parameter));
        m_state.writeConsoleBytes(&c, 1);
    } else {
        const QByteArray text = m_memory->readString(m_parameter, kMaxLength).toLatin1();
        m_state.writeConsoleBytes(text.constData(), size_t(text.size()));
    }
    return 0;
}

uint32_t SemihostingRequest::serveWrite()
{
    uint32_t words[3];
    if (!block(words, 3))
        return kFailed;
    const uint64_t handle = words[0];
    const uint32_t length = words[2];
    if (length > kMaxLength)
        return kFailed;
    QByteArray bytes;
    if (!readTarget(words[1], length, bytes))
        return kFailed;
    if (handle == 1 || handle == 2) {
        m_state.writeConsoleBytes(bytes.constData(), size_t(bytes.size()));
        return 0;
    }
    FILE* file = m_state.fileFor(handle, TargetIOState::Write);
    if (!file) {
        semihostingErrorNumber() = kBadHandle;
        return length;
    }
    const size_t written = fwrite(bytes.constData(), 1, length, file);
    semihostingErrorNumber() = ferror(file) ? kIoError : 0;
    return uint32_t(length - written);
}

uint32_t SemihostingRequest::serveRead()
{
    uint32_t words[3];
    if (!block(words, 3))
        return kFailed;
    const uint64_t handle = words[0];
    const uint32_t length = words[2];
    if (length > kMaxLength)
        return kFailed;
    QByteArray bytes;
    if (handle == 0) {
        if (!readConsoleLine(length, bytes))
            return length;
        writeTarget(words[1], bytes);
        return uint32_t(length - uint32_t(bytes.size()));
    }
    FILE* file = m_state.fileFor(handle, TargetIOState::Read);
    if (!file) {
        semihostingErrorNumber() = kBadHandle;
        return length;
    }
    bytes = QByteArray(int(length), '\0');
    const size_t got = fread(bytes.data(), 1, length, file);
    semihostingErrorNumber() = ferror(file) ? kIoError : 0;
    bytes.truncate(int(got));
    writeTarget(words[1], bytes);
    return uint32_t(length - got);
}

uint32_t SemihostingRequest::serveReadChar()
{
    QByteArray& remainder = consoleRemainder();
    if (!remainder.isEmpty()) {
        const char c = remainder.at(0);
        remainder.remove(0, 1);
        return uint32_t(int32_t(int8_t(c)));
    }
    if (!m_state.terminal->charAvailable())
        return kFailed;
    return uint32_t(int32_t(int8_t(latin1(m_state.terminal->readChar()))));
}

uint32_t SemihostingRequest::serveIsTty()
{
    uint32_t handle;
    if (!block(&handle, 1))
        return kFailed;
    if (handle <= 2)
        return 1;
    return m_state.fileOf(handle) ? 0 : fail(kBadHandle);
}

uint32_t SemihostingRequest::serveSeek()
{
    uint32_t words[2];
    if (!block(words, 2))
        return kFailed;
    FILE* file = m_state.fileOf(words[0]);
    if (!file)
        return fail(kBadHandle);
    return fseek(file, long(words[1]), SEEK_SET) == 0 ? 0 : fail(kIoError);
}

uint32_t SemihostingRequest::serveFileLength()
{
    uint32_t handle;
    if (!block(&handle, 1))
        return kFailed;
    if (handle == 0)
        return !consoleRemainder().isEmpty() || m_state.terminal->charAvailable() ? 1 : 0;
    if (handle == 1 || handle == 2)
        return 0;
    FILE* file = m_state.fileOf(handle);
    if (!file)
        return fail(kBadHandle);
    // The position is kept, so that a read after asking for the length goes on where it was.
    const long position = ftell(file);
    if (position < 0 || fseek(file, 0, SEEK_END) != 0)
        return fail(kIoError);
    const long length = ftell(file);
    fseek(file, position, SEEK_SET);
    return length < 0 ? fail(kIoError) : uint32_t(length);
}

uint32_t SemihostingRequest::serveTemporaryName()
{
    uint32_t words[3];
    if (!block(words, 3))
        return kFailed;
    const int identifier = int(int32_t(words[1]));
    const uint32_t size = words[2];
    if (size == 0)
        return kFailed;
    QString& kept = m_state.temporaryNames[identifier];
    if (kept.isEmpty()) {
        kept = QString::fromLocal8Bit(m_state.newTemporaryName());
        if (kept.isEmpty()) {
            m_state.temporaryNames.remove(identifier);
            return kFailed;
        }
    }
    QByteArray name = kept.toLocal8Bit();
    name.truncate(int(std::min<uint32_t>(uint32_t(name.size()), size - 1)));
    name.append('\0');
    writeTarget(words[0], name);
    return 0;
}

uint32_t SemihostingRequest::serveRemove()
{
    uint32_t words[2];
    QByteArray name;
    if (!block(words, 2) || !readName(words[0], words[1], name))
        return kFailed;
    return remove(name.constData()) == 0 ? 0 : fail(errno);
}

uint32_t SemihostingRequest::serveRename()
{
    uint32_t words[4];
    QByteArray oldName, newName;
    if (!block(words, 4) || !readName(words[0], words[1], oldName) || !readName(words[2], words[3], newName))
        return kFailed;
    return rename(oldName.constData(), newName.constData()) == 0 ? 0 : fail(errno);
}

uint32_t SemihostingRequest::serveSystem()
{
    uint32_t words[2];
    if (!block(words, 2))
        return kFailed;
    if (words[1] > kMaxLength)
        return fail(E2BIG);
    QByteArray command;
    if (!readTarget(words[0], words[1], command))
        return fail(EFAULT);
    command.truncate(int(strnlen(command.constData(), size_t(command.size()))));
    return uint32_t(m_state.runHostCommand(command.constData()));
}

uint32_t SemihostingRequest::serveCommandLine()
{
    uint32_t words[2];
    if (!block(words, 2) || words[1] == 0)
        return kFailed;
    QByteArray line = m_state.programArguments.join(QLatin1Char(' ')).toLocal8Bit();
    line.truncate(int(std::min<uint32_t>(uint32_t(line.size()), words[1] - 1)));
    line.append('\0');
    writeTarget(words[0], line);
    return 0;
}

uint32_t SemihostingRequest::serveExit()
{
    // On a 32-bit target the parameter is the reason code itself.
    m_state.helper->targetExit(m_parameter == kApplicationExit ? 0 : 1);
    return 0;
}

uint32_t SemihostingRequest::serveElapsed()
{
    const uint64_t ms = elapsedMs();
    const uint32_t words[2] = {uint32_t(ms), uint32_t(ms >> 32)};
    m_memory->writeUint32s(m_parameter, 2, words);
    return 0;
}

uint32_t SemihostingRequest::servePrint()
{
    uint32_t words[2];
    uint32_t arguments;
    if (!block(words, 2) || !m_memory->readUint32s(words[1], 1, &arguments))
        return kFailed;
    const QByteArray format = m_memory->readString(words[0], kMaxLength).toLatin1();
    TargetArgumentAccess access(m_memory, arguments, m_align, false);
    return uint32_t(
        m_state.formatToConsole(format.isEmpty() ? "(null-format-string-pointer)" : format.constData(), access));
}

} // namespace

uint32_t TargetIOServer::serveSemihostingCall(TargetMemoryInterface* memory, TargetMemoryInterface*, int operation,
                                              uint32_t parameter, bool alignLongLong)
{
    if (!memory)
        return kFailed;
    TargetIORequestScope scope(memory, nullptr);
    return SemihostingRequest(targetIOState(), parameter, alignLongLong).serve(operation);
}
