#pragma once
// TargetIOServer: the host side of a target program's I/O library. A target
// interface that stops at an I/O request hands it over; the server reads the
// arguments from target memory, serves the request on the host (console,
// host files, time, environment, ...) and answers in target memory.
#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>

class TargetMemoryInterface;

// The main window's part: what the target reports and asks for.
class TargetIOServerHelperFunctions {
public:
    TargetIOServerHelperFunctions() = default;
    TargetIOServerHelperFunctions(const TargetIOServerHelperFunctions&) = delete;
    TargetIOServerHelperFunctions& operator=(const TargetIOServerHelperFunctions&) = delete;
    virtual ~TargetIOServerHelperFunctions();

    virtual void targetError(const QString& text) = 0;
    virtual void stopTarget() = 0;
    // Console input was needed and none was ready; the target asks again later.
    virtual void inputRequested() = 0;
    virtual void outputWritten() = 0;
    virtual void targetExit(int status) = 0;
    // symbol is a null text when the target gave none.
    virtual void debugLoad(const QString& fileName, uint32_t address, const QString& symbol) = 0;
    virtual void debugUnload(const QString& fileName) = 0;
};

// The debug terminal as the server sees it.
class TargetIOServerTerminalInterface {
public:
    TargetIOServerTerminalInterface() = default;
    TargetIOServerTerminalInterface(const TargetIOServerTerminalInterface&) = delete;
    TargetIOServerTerminalInterface& operator=(const TargetIOServerTerminalInterface&) = delete;
    virtual ~TargetIOServerTerminalInterface();

    virtual void writeText(const QString& text) = 0;
    // The first complete input line without its line end; a null text when none waits.
    virtual QString readLine() = 0;
    virtual int completeLineCount() = 0;
    // One input character, '\n' at the end of a complete line; 0 when none waits.
    virtual QChar readChar() = 0;
    virtual bool charAvailable() = 0;
};

// Without data members: the state is process-wide, since one target program
// is served at a time.
class TargetIOServer {
public:
    TargetIOServer(TargetIOServerHelperFunctions* helper, TargetIOServerTerminalInterface* terminal);

    // The start of a debug session: host files closed, the program's
    // arguments set, console decoding and temporary names forgotten.
    void reset(const QStringList& arguments);

    // One debug I/O request: the result, when the operation has one, goes to
    // the first word of the parameter block. alignLongLong: 8-byte arguments
    // sit at multiples of 8 in the argument list.
    void serveDebugIoCall(TargetMemoryInterface* memory, TargetMemoryInterface* secondMemory, int operation,
                          uint32_t parameter, bool alignLongLong);

    // One semihosting request; answers the value of the result register.
    uint32_t serveSemihostingCall(TargetMemoryInterface* memory, TargetMemoryInterface* secondMemory, int operation,
                                  uint32_t parameter, bool alignLongLong);
};
