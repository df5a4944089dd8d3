#pragma once
// TargetIOState: the process-wide state of the target I/O server that its
// request paths (debug I/O and semihosting) share: host file handles, the
// console paths with their UTF-8 decoder, the strings of one request,
// program arguments, start time and temporary names.
// TargetArgumentAccess: the format engines' arguments read from a target
// program's argument list and their results stored in target memory.
#include "FormattedIO.h"
#include "TargetIOServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <deque>

// EBADF: the error number of a request on a handle that is not open.
constexpr int kBadHandle = 9;

// A character as one Latin-1 byte, '?' past U+00FF.
inline char latin1(QChar c)
{
    return c.unicode() > 0xFF ? '?' : char(c.unicode());
}

class TargetIOState {
public:
    static constexpr int HandleCount = 201;
    static constexpr int FirstFileHandle = 3;
    static constexpr int LastFileHandle = 199;
    // Longest string read from the target.
    static constexpr uint32_t MaxString = 1024;
    // Most bytes one request moves between host and target.
    static constexpr uint64_t MaxTransfer = 1 << 20;
    static constexpr int ConsoleBufferSize = 1024;

    TargetMemoryInterface* memory = nullptr;
    TargetMemoryInterface* secondMemory = nullptr;
    TargetIOServerHelperFunctions* helper = nullptr;
    TargetIOServerTerminalInterface* terminal = nullptr;
    // Index = handle; entries 0, 1, 2 and 200 stay empty.
    FILE* handles[HandleCount] = {};
    // How each handle's file was used last.
    uint8_t directions[HandleCount] = {};
    // Host error number of the last debug I/O file operation.
    int errorNumber = 0;
    char consoleBuffer[ConsoleBufferSize] = {};
    // Every string read during the current request.
    std::deque<QByteArray> requestStrings;
    // Continuation bytes still expected and the code point gathered so far.
    int utf8Pending = 0;
    int utf8CodePoint = 0;
    QStringList programArguments;
    // Started at the last reset.
    QElapsedTimer startTime;
    QMap<int, QString> temporaryNames;
    // The semihosting error number, apart from the debug I/O one.
    int semihostingErrorNumber = 0;
    // What was left of a console line that a semihosting read could not take;
    // the next console read starts with it.
    QByteArray consoleRemainder;

    // Closes the host files and clears what belongs to one session.
    void reset(const QStringList& arguments);

    // The open file of a handle, or null when the handle is out of range or empty.
    FILE* fileOf(uint64_t handle) const;
    enum Direction : uint8_t { Unused, Read, Write };
    // fileOf for a read or a write. C needs a positioning call between
    // reading and writing a stream (glibc crashes writing after ungetc, say):
    // a switch of direction first repositions the stream where it is.
    FILE* fileFor(uint64_t handle, Direction direction);
    // Enters the file under the lowest free handle from 3 to 199; when none is
    // free, closes the file and answers -1.
    int addFile(FILE* file);

    // A string argument: null for address 0, else at most MaxString bytes up
    // to the NUL; it lives until the request ends.
    const char* readString(TargetMemoryInterface* from, uint32_t address);
    // As readString, but a text longer than MaxString gives null and sets tooLong.
    const char* readWholeString(TargetMemoryInterface* from, uint32_t address, bool& tooLong);
    void endRequest();

    // Bytes to the console one character each, up to the first NUL.
    void writeConsoleBytes(const char* bytes, size_t length);
    // Formats into the console buffer and shows the first ConsoleBufferSize - 1
    // bytes as UTF-8; answers the full character count.
    int formatToConsole(const char* format, FormatArgumentAccess& access);
    // Runs bytes through the UTF-8 decoder that carries over between requests.
    QString decodeUtf8(const char* bytes, size_t length);

    // A new host file name that no other name given out by this process, and
    // no other user, can take; empty when the host gives none.
    QByteArray newTemporaryName();

    // Runs a command line through the host's command processor when the
    // setting allows it and answers its status; otherwise says why on the
    // console and answers -1.
    int runHostCommand(const char* command);
};

TargetIOState& targetIOState();

// Opens a host file a target program names, in an ISO C mode ("r", "w+b",
// "wx", ...): the open never waits for the other end of a pipe, and a pipe or
// a socket is refused with ENXIO. A regular file then reads and writes
// blocking; a device stays non-blocking, so that a read of a terminal with no
// input ends. Null, with errno set, on failure.
FILE* openHostFile(const char* path, const char* mode);

// Ends the request when it goes out of scope, also on an exception.
class TargetIORequestScope {
public:
    TargetIORequestScope(TargetMemoryInterface* memory, TargetMemoryInterface* secondMemory);
    TargetIORequestScope(const TargetIORequestScope&) = delete;
    TargetIORequestScope& operator=(const TargetIORequestScope&) = delete;
    ~TargetIORequestScope();
};

class TargetArgumentAccess : public FormatArgumentAccess {
public:
    // Arguments start at cursor in memory; floatDoubles: floating arguments
    // are 4-byte floats.
    TargetArgumentAccess(TargetMemoryInterface* memory, uint32_t cursor, bool alignLongLong, bool floatDoubles);

    uint32_t cursor() const { return m_cursor; }
    void setCursor(uint32_t cursor) { m_cursor = cursor; }

    // One word of the target word size, zero-extended.
    uint64_t nextWord();
    uint32_t nextUint32();
    // Aligned to 8 when asked.
    uint64_t nextUint64();
    // The address of the next 8-byte argument without fetching it.
    uint32_t nextUint64Address();

    uint32_t nextInt() override;
    uint32_t nextLong() override;
    uint64_t nextLongLong() override;
    double nextDouble() override;
    uint64_t nextPointer() override;
    const char* nextString() override;
    void storeCountLong(uint64_t count) override;
    void storeCount(uint64_t count) override;
    void storeChar(uint64_t address, int8_t value) override;
    void storeShort(uint64_t address, int16_t value) override;
    void storeInt(uint64_t address, int32_t value) override;
    void storeLong(uint64_t address, int32_t value) override;
    void storeLongLong(uint64_t address, int64_t value) override;
    void storeUnsignedChar(uint64_t address, uint8_t value) override;
    void storeUnsignedShort(uint64_t address, uint16_t value) override;
    void storeUnsignedInt(uint64_t address, uint32_t value) override;
    void storeUnsignedLong(uint64_t address, uint32_t value) override;
    void storeUnsignedLongLong(uint64_t address, uint64_t value) override;
    void storeFloat(uint64_t address, float value) override;
    void storeDouble(uint64_t address, double value) override;
    void storeLongDouble(uint64_t address, double value) override;

private:
    void store(uint64_t address, int size, uint64_t value);

    TargetMemoryInterface* m_memory;
    uint32_t m_cursor;
    bool m_alignLongLong;
    bool m_floatDoubles;
};
