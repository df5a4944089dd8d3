#include "TargetIOState.h"

#include "project/environment/DebugTerminalSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/FileHelpers.h"
#include "target/TargetMemoryInterface.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// A folder of this process (mode 0700) for the temporary names it gives out,
// removed at exit when the target left nothing in it.
class TemporaryFolder {
public:
    ~TemporaryFolder()
    {
        if (!m_path.isEmpty())
            rmdir(m_path.constData());
    }

    QByteArray path()
    {
        if (m_path.isEmpty()) {
            QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/zarqin-target-XXXXXX";
            if (mkdtemp(pattern.data()))
                m_path = pattern;
        }
        return m_path;
    }

    QByteArray nextName()
    {
        const QByteArray folder = path();
        if (folder.isEmpty())
            return QByteArray();
        // Only this process writes the folder: a taken name is one the target made.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const QByteArray name = folder + "/tmp" + QByteArray::number(++m_counter);
            struct stat status;
            if (lstat(name.constData(), &status) != 0 && errno == ENOENT)
                return name;
        }
        return QByteArray();
    }

private:
    QByteArray m_path;
    qulonglong m_counter = 0;
};

TemporaryFolder& temporaryFolder()
{
    static TemporaryFolder folder;
    return folder;
}

} // namespace

TargetIOServerHelperFunctions::~TargetIOServerHelperFunctions() = default;

TargetIOServerTerminalInterface::~TargetIOServerTerminalInterface() = default;

TargetIOState& targetIOState()
{
    static TargetIOState state;
    return state;
}

FILE* openHostFile(const char* path, const char* mode)
{
    if (!path || !mode || mode[0] == '\0' || !strchr("rwa", mode[0])) {
        errno = EINVAL;
        return nullptr;
    }
    const bool update = strchr(mode, '+') != nullptr;
    int flags = update ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] == 'w')
        flags |= O_CREAT | O_TRUNC | (strchr(mode, 'x') ? O_EXCL : 0);
    else if (mode[0] == 'a')
        flags |= O_CREAT | O_APPEND;
    const int handle = openWithoutWaiting(path, flags, 0666);
    if (handle < 0)
        return nullptr;
    const char streamMode[] = {mode[0], update ? '+' : '\0', '\0'};
    FILE* file = fdopen(handle, streamMode);
    if (!file) {
        const int error = errno;
        close(handle);
        errno = error;
    }
    return file;
}

void TargetIOState::reset(const QStringList& arguments)
{
    for (int handle = FirstFileHandle; handle <= LastFileHandle; ++handle) {
        if (handles[handle]) {
            fclose(handles[handle]);
            handles[handle] = nullptr;
        }
    }
    programArguments = arguments;
    utf8Pending = 0;
    utf8CodePoint = 0;
    startTime.start();
    temporaryNames.clear();
    semihostingErrorNumber = 0;
    consoleRemainder.clear();
}

FILE* TargetIOState::fileOf(uint64_t handle) const
{
    return handle >= 1 && handle < HandleCount ? handles[handle] : nullptr;
}

FILE* TargetIOState::fileFor(uint64_t handle, Direction direction)
{
    FILE* file = fileOf(handle);
    if (!file)
        return nullptr;
    if (directions[handle] != Unused && directions[handle] != direction)
        fseek(file, 0, SEEK_CUR);
    directions[handle] = direction;
    return file;
}

int TargetIOState::addFile(FILE* file)
{
    for (int handle = FirstFileHandle; handle <= LastFileHandle; ++handle) {
        if (!handles[handle]) {
            handles[handle] = file;
            directions[handle] = Unused;
            return handle;
        }
    }
    fclose(file);
    return -1;
}

const char* TargetIOState::readString(TargetMemoryInterface* from, uint32_t address)
{
    if (address == 0)
        return nullptr;
    requestStrings.push_back(from->readString(address, MaxString).toLatin1());
    return requestStrings.back().constData();
}

const char* TargetIOState::readWholeString(TargetMemoryInterface* from, uint32_t address, bool& tooLong)
{
    tooLong = false;
    if (address == 0)
        return nullptr;
    QByteArray text = from->readString(address, MaxString + 1).toLatin1();
    if (uint32_t(text.size()) > MaxString) {
        tooLong = true;
        return nullptr;
    }
    requestStrings.push_back(text);
    return requestStrings.back().constData();
}

void TargetIOState::endRequest()
{
    requestStrings.clear();
}

void TargetIOState::writeConsoleBytes(const char* bytes, size_t length)
{
    const QString text = length ? QString::fromLatin1(bytes, int(strnlen(bytes, length))) : QString();
    if (!text.isEmpty())
        terminal->writeText(text);
    helper->outputWritten();
}

int TargetIOState::formatToConsole(const char* format, FormatArgumentAccess& access)
{
    FormatSink sink;
    sink.limit = ConsoleBufferSize;
    sink.buffer = consoleBuffer;
    const int count = formatWithCallback(sink, format, access);
    const size_t kept = size_t(std::min<uint64_t>(sink.count, ConsoleBufferSize - 1));
    const QString text = decodeUtf8(consoleBuffer, strnlen(consoleBuffer, kept));
    if (!text.isEmpty())
        terminal->writeText(text);
    helper->outputWritten();
    return count;
}

QString TargetIOState::decodeUtf8(const char* bytes, size_t length)
{
    QString text;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (utf8Pending > 0) {
            if (byte < 0x80 || byte > 0xBF) {
                // A broken sequence drops the byte that broke it.
                utf8Pending = 0;
                utf8CodePoint = 0;
                continue;
            }
            utf8CodePoint = utf8CodePoint << 6 | (byte & 0x3F);
            if (--utf8Pending > 0)
                continue;
        } else if (byte < 0x80) {
            utf8CodePoint = byte;
        } else {
            if (byte >= 0xC0 && byte <= 0xDF) {
                utf8Pending = 1;
                utf8CodePoint = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                utf8Pending = 2;
                utf8CodePoint = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF7) {
                utf8Pending = 3;
                utf8CodePoint = byte & 0x07;
            }
            continue;
        }
        const uint32_t codePoint = uint32_t(utf8CodePoint);
        utf8CodePoint = 0;
        if (codePoint < 0x10000) {
            text += QChar(char16_t(codePoint));
        } else if (codePoint <= 0x10FFFF) {
            text += QChar(QChar::highSurrogate(codePoint));
            text += QChar(QChar::lowSurrogate(codePoint));
        }
    }
    return text;
}

QByteArray TargetIOState::newTemporaryName()
{
    return temporaryFolder().nextName();
}

int TargetIOState::runHostCommand(const char* command)
{
    if (!allowHostCommandsSetting().boolValue()) {
        terminal->writeText(QStringLiteral("The target program's host command was not run: the setting \"Debug "
                                           "Terminal/Allow Host Commands\" is off. Command: %1\n")
                                .arg(QString::fromLatin1(command ? command : "")));
        helper->outputWritten();
        return -1;
    }
    return system(command);
}

TargetIORequestScope::TargetIORequestScope(TargetMemoryInterface* memory, TargetMemoryInterface* secondMemory)
{
    TargetIOState& state = targetIOState();
    state.memory = memory;
    state.secondMemory = secondMemory ? secondMemory : memory;
}

TargetIORequestScope::~TargetIORequestScope()
{
    targetIOState().endRequest();
}

TargetArgumentAccess::TargetArgumentAccess(TargetMemoryInterface* memory, uint32_t cursor, bool alignLongLong,
                                           bool floatDoubles)
    : m_memory(memory), m_cursor(cursor), m_alignLongLong(alignLongLong), m_floatDoubles(floatDoubles)
{
}

uint64_t TargetArgumentAccess::nextWord()
{
    const uint64_t value = m_memory->readWord(m_cursor);
    m_cursor += uint32_t(m_memory->wordSize());
    return value;
}

uint32_t TargetArgumentAccess::nextUint32()
{
    const uint64_t value = m_memory->readValue(m_cursor, 4);
    m_cursor += 4;
    return uint32_t(value);
}

uint32_t TargetArgumentAccess::nextUint64Address()
{
    if (m_alignLongLong && m_cursor % 8 != 0)
        m_cursor += 4;
    const uint32_t address = m_cursor;
    m_cursor += 8;
    return address;
}

uint64_t TargetArgumentAccess::nextUint64()
{
    return m_memory->readValue(nextUint64Address(), 8);
}

uint32_t TargetArgumentAccess::nextInt()
{
    return uint32_t(nextWord());
}

uint32_t TargetArgumentAccess::nextLong()
{
    return nextUint32();
}

uint64_t TargetArgumentAccess::nextLongLong()
{
    return nextUint64();
}

double TargetArgumentAccess::nextDouble()
{
    if (m_floatDoubles) {
        const uint32_t bits = nextUint32();
        float value;
        memcpy(&value, &bits, sizeof value);
        return value;
    }
    const uint64_t bits = nextUint64();
    double value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

uint64_t TargetArgumentAccess::nextPointer()
{
    return nextWord();
}

const char* TargetArgumentAccess::nextString()
{
    return targetIOState().readString(m_memory, uint32_t(nextWord()));
}

void TargetArgumentAccess::storeCountLong(uint64_t count)
{
    storeCount(count);
}

void TargetArgumentAccess::storeCount(uint64_t count)
{
    const uint32_t address = uint32_t(nextPointer());
    m_memory->writeWord(address, count);
}

void TargetArgumentAccess::store(uint64_t address, int size, uint64_t value)
{
    m_memory->writeValue(uint32_t(address), size, value);
}

void TargetArgumentAccess::storeChar(uint64_t address, int8_t value)
{
    store(address, 1, uint8_t(value));
}

void TargetArgumentAccess::storeShort(uint64_t address, int16_t value)
{
    store(address, 2, uint16_t(value));
}

void TargetArgumentAccess::storeInt(uint64_t address, int32_t value)
{
    store(address, m_memory->wordSize(), uint32_t(value));
}

void TargetArgumentAccess::storeLong(uint64_t address, int32_t value)
{
    store(address, 4, uint32_t(value));
}

void TargetArgumentAccess::storeLongLong(uint64_t address, int64_t value)
{
    store(address, 8, uint64_t(value));
}

void TargetArgumentAccess::storeUnsignedChar(uint64_t address, uint8_t value)
{
    store(address, 1, value);
}

void TargetArgumentAccess::storeUnsignedShort(uint64_t address, uint16_t value)
{
    store(address, 2, value);
}

void TargetArgumentAccess::storeUnsignedInt(uint64_t address, uint32_t value)
{
    store(address, m_memory->wordSize(), value);
}

void TargetArgumentAccess::storeUnsignedLong(uint64_t address, uint32_t value)
{
    store(address, 4, value);
}

void TargetArgumentAccess::storeUnsignedLongLong(uint64_t address, uint64_t value)
{
    store(address, 8, value);
}

void TargetArgumentAccess::storeFloat(uint64_t address, float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    store(address, 4, bits);
}

void TargetArgumentAccess::storeDouble(uint64_t address, double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    store(address, 8, bits);
}

void TargetArgumentAccess::storeLongDouble(uint64_t, double) {}
