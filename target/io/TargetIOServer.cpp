#include "TargetIOServer.h"

#include "TargetIOState.h"

#include "base/Numbers.h"
#include "target/TargetMemoryInterface.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

enum Operation {
    DivideByZero = 1,
    StackOverflow = 2,
    StackUnderflow = 3,
    AssertFailed = 4,
    ErrorText = 5,
    FileOpen = 6,
    FileFlush = 7,
    FileClose = 8,
    FileGetChar = 17,
    FileGetLine = 18,
    FilePutChar = 19,
    FilePutText = 20,
    ConsoleGetChar = 21,
    ConsoleGetLine = 22,
    ConsolePutChar = 23,
    ConsolePutLine = 24,
    ConsoleReadFirst = 25,
    ConsoleReadLast = 32,
    FileRead = 33,
    FileWrite = 34,
    FileSeek = 35,
    FileTell = 36,
    FileRewind = 37,
    FileLength = 38,
    FileClearError = 39,
    FileAtEnd = 40,
    FileHasError = 41,
    Stop = 42,
    ConsoleCharWaiting = 43,
    ConsolePeekChar = 44,
    Exit = 46,
    Time = 47,
    Divide64 = 48,
    FileUngetChar = 73,
    FileTellTo = 74,
    FileSeekStored = 75,
    FileReopen = 76,
    PrintError = 77,
    FileRemove = 78,
    FileRename = 79,
    TemporaryFile = 80,
    TemporaryName = 81,
    GetEnvironment = 82,
    HostCommand = 83,
    ProgramArguments = 84,
    DebugLoad = 120,
    DebugUnload = 121,
};

constexpr int kNoInput = -2;

// One family of formatted operations: the base code, base + 2 with float
// arguments, and the same two with the format in the second memory.
struct FormattedFamily {
    int base;
    int secondBase;
    bool input;
    bool handle;
    // The variable arguments are behind one more pointer.
    bool list;
};

const FormattedFamily kFormattedFamilies[] = {
    {9, 49, false, true, false},  {10, 50, false, false, false}, {57, 61, false, true, true},
    {58, 62, false, false, true}, {13, 53, true, true, false},   {14, 54, true, false, false},
    {65, 69, true, true, true},   {66, 70, true, false, true},
};

// How operations 25 to 32 store the number read from a console line: a size
// in bytes (0: one word), or a float or a double.
enum class LineValue { Integer, Float, Double };
struct LineConversion {
    LineValue kind;
    int size;
};

const LineConversion kLineConversions[] = {
    {LineValue::Integer, 0}, {LineValue::Integer, 0}, {LineValue::Integer, 4}, {LineValue::Integer, 4},
    {LineValue::Float, 4},   {LineValue::Double, 8},  {LineValue::Integer, 8}, {LineValue::Integer, 8},
};

// ISO C open modes only: the host library's extensions (",ccs=" loads
// character-set converters by name) are not the target's to choose.
bool isPlainMode(const char* mode)
{
    if (!mode || mode[0] == '\0' || !strchr("rwa", mode[0]))
        return false;
    bool plus = false, binary = false, exclusive = false;
    for (const char* c = mode + 1; *c; ++c) {
        if (*c == '+' && !plus)
            plus = true;
        else if (*c == 'b' && !binary)
            binary = true;
        else if (*c == 'x' && mode[0] == 'w' && !exclusive)
            exclusive = true;
        else
            return false;
    }
    return true;
}

void putFileChar(void* context, char c)
{
    fputc(static_cast<unsigned char>(c), static_cast<FILE*>(context));
}

// A file as a scan source that gives at most a bounded number of characters.
struct FileScanSource {
    FILE* file;
    uint64_t remaining;

    static int getChar(void* context)
    {
        FileScanSource* source = static_cast<FileScanSource*>(context);
        if (source->remaining == 0)
            return -1;
        const int c = fgetc(source->file);
        if (c == EOF)
            return -1;
        --source->remaining;
        return c;
    }
    static void ungetChar(void* context, int c)
    {
        FileScanSource* source = static_cast<FileScanSource*>(context);
        if (ungetc(c, source->file) != EOF)
            ++source->remaining;
    }
};

class DebugIoRequest {
public:
    DebugIoRequest(TargetIOState& state, uint32_t parameter, bool alignLongLong)
        : m_state(state), m_memory(state.memory), m_parameter(parameter), m_align(alignLongLong),
          m_args(state.memory, 0, alignLongLong, false)
    {
    }

    void serve(int operation);

private:
    uint64_t firstWord() { return m_memory->readWord(m_parameter); }
    void setResult(int64_t value) { m_memory->writeWord(m_parameter, uint64_t(value)); }
    // The first word points to the argument list.
    void startList() { m_args.setCursor(uint32_t(firstWord())); }
    const char* nextString() { return m_state.readString(m_memory, uint32_t(m_args.nextWord())); }
    void badHandle() { failWith(kBadHandle); }
    void failWith(int error)
    {
        m_state.errorNumber = error;
        setResult(-1);
    }
    // A file just opened (null when the host refused) under a new handle:
    // the handle, or -1 (EMFILE when no handle was free).
    void enterFile(FILE* file)
    {
        if (!file) {
            setResult(-1);
            return;
        }
        const int handle = m_state.addFile(file);
        if (handle < 0)
            failWith(EMFILE);
        else
            setResult(handle);
    }
    // Runs a host C-library call; an error number it sets becomes the target's.
    template <typename Call> auto host(Call call)
    {
        errno = 0;
        const auto result = call();
        if (errno != 0)
            m_state.errorNumber = errno;
        return result;
    }
    // A path or command: null or longer than the string limit fails with an error number.
    const char* nextWholeString()
    {
        bool tooLong = false;
        const char* text = m_state.readWholeString(m_memory, uint32_t(m_args.nextWord()), tooLong);
        if (tooLong)
            m_state.errorNumber = ENAMETOOLONG;
        else if (!text)
            m_state.errorNumber = EINVAL;
        return text;
    }

    // Console input: false, with the answer -2, when no complete line waits.
    bool lineWaiting();
    // Characters of the first complete line, its '\n' included, at most limit.
    QByteArray readLineChars(uint64_t limit);
    void writeTarget(uint32_t address, const QByteArray& bytes);

    void serveReport(int operation);
    void serveConsoleChar(bool unfinishedLine);
    void serveConsoleLineValue(int operation);
    void serveOpen();
    void serveGetLine();
    void serveRead();
    void serveWrite();
    void serveLength();
    void serveReopen();
    void serveTemporaryFile();
    void serveTemporaryName();
    void serveDivide();
    void serveEnvironment();
    void serveProgramArguments();
    void serveFormatted(const FormattedFamily& family, bool floats, bool second);

    TargetIOState& m_state;
    TargetMemoryInterface* m_memory;
    uint32_t m_parameter;
    bool m_align;
    TargetArgumentAccess m_args;
};

bool DebugIoRequest::lineWaiting()
{
    if (m_state.terminal->completeLineCount() > 0)
        return true;
    setResult(kNoInput);
    m_state.helper->inputRequested();
    return false;
}

QByteArray DebugIoRequest::readLineChars(uint64_t limit)
{
    QByteArray bytes;
    while (uint64_t(bytes.size()) < limit) {
        const QChar c = m_state.terminal->readChar();
        if (c.isNull())
            break;
        bytes += latin1(c);
        if (c == QLatin1Char('\n'))
            break;
    }
    return bytes;
}

void DebugIoRequest::writeTarget(uint32_t address, const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        m_memory->writeBlock(address, uint32_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

void DebugIoRequest::serve(int operation)
{
    for (const FormattedFamily& family : kFormattedFamilies) {
        for (int second = 0; second < 2; ++second) {
            const int base = second ? family.secondBase : family.base;
            if (operation == base || operation == base + 2) {
                serveFormatted(family, operation == base + 2, second != 0);
                return;
            }
        }
    }
    if (operation >= ConsoleReadFirst && operation <= ConsoleReadLast) {
        serveConsoleLineValue(operation);
        return;
    }

    switch (operation) {
    case DivideByZero:
    case StackOverflow:
    case StackUnderflow:
    case AssertFailed:
    case ErrorText:
    case Stop:
    case Exit:
    case DebugLoad:
    case DebugUnload:
        serveReport(operation);
        break;
    case FileOpen:
        serveOpen();
        break;
    case FileFlush:
    case FileClose:
    case FileRewind:
    case FileClearError:
    case FileAtEnd:
    case FileHasError: {
        const uint64_t handle = firstWord();
        FILE* file = m_state.fileOf(handle);
        if (!file) {
            // The status operations leave the error number alone.
            if (operation == FileClearError || operation == FileAtEnd || operation == FileHasError)
                setResult(-1);
            else
                badHandle();
        } else if (operation == FileFlush) {
            setResult(host([&] { return fflush(file); }));
        } else if (operation == FileClose) {
            m_state.handles[handle] = nullptr;
            setResult(host([&] { return fclose(file); }));
        } else if (operation == FileRewind) {
            host([&] {
                rewind(file);
                return 0;
            });
            setResult(0);
        } else if (operation == FileClearError) {
            clearerr(file);
            setResult(0);
        } else {
            setResult(operation == FileAtEnd ? feof(file) : ferror(file));
        }
        break;
    }
    case FileGetChar: {
        const uint64_t handle = firstWord();
        if (handle == 0) {
            serveConsoleChar(false);
        } else if (FILE* file = m_state.fileFor(handle, TargetIOState::Read)) {
            setResult(host([&] { return fgetc(file); }));
        } else {
            badHandle();
        }
        break;
    }
    case FileGetLine:
        serveGetLine();
        break;
    case FilePutChar: {
        startList();
        const uint64_t c = m_args.nextWord();
        const uint64_t handle = m_args.nextWord();
        if (handle == 1 || handle == 2) {
            const char byte = char(c);
            m_state.writeConsoleBytes(&byte, 1);
            setResult(int64_t(c));
        } else if (FILE* file = m_state.fileFor(handle, TargetIOState::Write)) {
            setResult(host([&] { return fputc(int(c), file); }));
        } else {
            badHandle();
        }
        break;
    }
    case FilePutText: {
        startList();
        const char* text = nextString();
        const uint64_t handle = m_args.nextWord();
        if (handle == 1 || handle == 2) {
            if (text)
                m_state.writeConsoleBytes(text, strlen(text));
            setResult(1);
        } else if (FILE* file = m_state.fileFor(handle, TargetIOState::Write)) {
            if (text)
                setResult(host([&] { return fputs(text, file); }));
            else
                failWith(EINVAL);
        } else {
            badHandle();
        }
        break;
    }
    case ConsoleGetChar:
        serveConsoleChar(false);
        break;
    case ConsolePeekChar:
        serveConsoleChar(true);
        break;
    case ConsoleGetLine: {
        const uint32_t buffer = uint32_t(firstWord());
        if (!lineWaiting())
            break;
        QByteArray line = m_state.terminal->readLine().toLatin1();
        line.append('\0');
        writeTarget(buffer, line);
        setResult(0);
        break;
    }
    case ConsolePutChar: {
        const char byte = char(firstWord());
        if (byte != 0) {
            const QString text = m_state.decodeUtf8(&byte, 1);
            if (!text.isEmpty())
                m_state.terminal->writeText(text);
            m_state.helper->outputWritten();
        }
        setResult(0);
        break;
    }
    case ConsolePutLine: {
        const char* text = m_state.readString(m_memory, uint32_t(firstWord()));
        QByteArray line = text ? QByteArray(text) : QByteArray();
        line.append('\n');
        m_state.writeConsoleBytes(line.constData(), size_t(line.size()));
        setResult(0);
        break;
    }
    case FileRead:
        serveRead();
        break;
    case FileWrite:
        serveWrite();
        break;
    case FileSeek: {
        startList();
        FILE* file = m_state.fileOf(m_args.nextWord());
        const int32_t offset = int32_t(m_args.nextUint32());
        const int whence = int(m_args.nextWord());
        if (file)
            setResult(host([&] { return fseek(file, offset, whence); }));
        else
            badHandle();
        break;
    }
    case FileSeekStored: {
        startList();
        FILE* file = m_state.fileOf(m_args.nextWord());
        const uint32_t stored = uint32_t(m_args.nextWord());
        if (file) {
            const long position = long(m_memory->readUint32(stored));
            setResult(host([&] { return fseek(file, position, SEEK_SET); }));
        } else {
            badHandle();
        }
        break;
    }
    case FileTell:
    case FileTellTo: {
        startList();
        FILE* file = m_state.fileOf(m_args.nextWord());
        const uint32_t to = uint32_t(m_args.nextWord());
        if (!file) {
            badHandle();
            break;
        }
        const long position = host([&] { return ftell(file); });
        if (position < 0) {
            setResult(-1);
        } else {
            m_memory->writeValue(to, 4, uint64_t(position));
            setResult(0);
        }
        break;
    }
    case FileLength:
        serveLength();
        break;
    case ConsoleCharWaiting:
        setResult(m_state.terminal->charAvailable() ? 1 : 0);
        break;
    case Time: {
        const uint32_t to = uint32_t(firstWord());
        m_memory->writeValue(to, 4, uint64_t(time(nullptr)));
        setResult(0);
        break;
    }
    case Divide64:
        serveDivide();
        break;
    case FileUngetChar: {
        startList();
        const uint64_t c = m_args.nextWord();
        if (FILE* file = m_state.fileFor(m_args.nextWord(), TargetIOState::Read))
            setResult(host([&] { return ungetc(int(c & 0xFF), file); }));
        else
            badHandle();
        break;
    }
    case FileReopen:
        serveReopen();
        break;
    case PrintError: {
        startList();
        const char* text = nextString();
        QByteArray line = text && *text ? QByteArray(text) + ": " : QByteArray();
        line += strerror(m_state.errorNumber);
        line += '\n';
        m_state.writeConsoleBytes(line.constData(), size_t(line.size()));
        setResult(0);
        break;
    }
    case FileRemove: {
        startList();
        const char* path = nextWholeString();
        setResult(path ? host([&] { return remove(path); }) : -1);
        break;
    }
    case FileRename: {
        startList();
        const char* from = nextWholeString();
        const char* to = nextWholeString();
        setResult(from && to ? host([&] { return rename(from, to); }) : -1);
        break;
    }
    case TemporaryFile:
        serveTemporaryFile();
        break;
    case TemporaryName:
        serveTemporaryName();
        break;
    case GetEnvironment:
        serveEnvironment();
        break;
    case HostCommand: {
        startList();
        bool tooLong = false;
        const char* command = m_state.readWholeString(m_memory, uint32_t(m_args.nextWord()), tooLong);
        if (tooLong)
            failWith(E2BIG);
        else
            setResult(m_state.runHostCommand(command));
        break;
    }
    case ProgramArguments:
        serveProgramArguments();
        break;
    default:
        // Unknown and reserved codes are ignored: no result.
        break;
    }
}

void DebugIoRequest::serveReport(int operation)
{
    TargetIOServerHelperFunctions* helper = m_state.helper;
    switch (operation) {
    case DivideByZero:
        helper->targetError(QStringLiteral("divide by zero"));
        break;
    case StackOverflow:
        helper->targetError(QStringLiteral("stack overflow"));
        break;
    case StackUnderflow:
        helper->targetError(QStringLiteral("stack underflow"));
        break;
    case AssertFailed:
        helper->targetError(QStringLiteral("assert() failed"));
        break;
    case ErrorText:
        helper->targetError(QString::fromLatin1(m_state.readString(m_memory, uint32_t(firstWord()))));
        break;
    case Stop:
        helper->stopTarget();
        break;
    case Exit:
        helper->targetExit(int(firstWord()));
        break;
    case DebugLoad: {
        startList();
        const char* file = nextString();
        const uint32_t address = uint32_t(m_args.nextWord());
        const char* symbol = nextString();
        helper->debugLoad(file ? QFile::decodeName(file) : QString(), address,
                          symbol ? QString::fromLatin1(symbol) : QString());
        setResult(0);
        break;
    }
    case DebugUnload: {
        startList();
        const char* file = nextString();
        helper->debugUnload(file ? QFile::decodeName(file) : QString());
        setResult(0);
        break;
    }
    }
}

void DebugIoRequest::serveConsoleChar(bool unfinishedLine)
{
    TargetIOServerTerminalInterface* terminal = m_state.terminal;
    const bool ready = unfinishedLine ? terminal->charAvailable() : terminal->completeLineCount() > 0;
    if (!ready) {
        setResult(kNoInput);
        m_state.helper->inputRequested();
        return;
    }
    setResult(int8_t(latin1(terminal->readChar())));
}

void DebugIoRequest::serveConsoleLineValue(int operation)
{
    const uint32_t to = uint32_t(firstWord());
    if (!lineWaiting())
        return;
    const QByteArray line = m_state.terminal->readLine().toLatin1();
    const LineConversion& conversion = kLineConversions[operation - ConsoleReadFirst];
    switch (conversion.kind) {
    case LineValue::Integer:
        m_memory->writeValue(to, conversion.size ? conversion.size : m_memory->wordSize(),
                             uint64_t(parseCInteger(line.constData())));
        break;
    case LineValue::Float:
        m_args.storeFloat(to, float(stringToDouble(line.constData())));
        break;
    case LineValue::Double:
        m_args.storeDouble(to, stringToDouble(line.constData()));
        break;
    }
    setResult(0);
}

void DebugIoRequest::serveOpen()
{
    startList();
    const char* path = nextWholeString();
    const char* mode = nextString();
    if (!path) {
        setResult(-1);
        return;
    }
    if (!isPlainMode(mode)) {
        failWith(EINVAL);
        return;
    }
    enterFile(host([&] { return openHostFile(path, mode); }));
}

void DebugIoRequest::serveGetLine()
{
    startList();
    const uint32_t buffer = uint32_t(m_args.nextWord());
    const uint64_t n = m_args.nextWord();
    const uint64_t handle = m_args.nextWord();
    if (handle == 0) {
        if (!lineWaiting())
            return;
        // n = 0 takes the whole line.
        QByteArray line = readLineChars(n == 0 ? UINT64_MAX : n - 1);
        line.append('\0');
        writeTarget(buffer, line);
        setResult(0);
        return;
    }
    FILE* file = m_state.fileFor(handle, TargetIOState::Read);
    if (!file) {
        badHandle();
        return;
    }
    if (n == 0) {
        failWith(EINVAL);
        return;
    }
    // The whole buffer goes to the target: it starts zeroed, never as stale host memory.
    std::vector<char> bytes(size_t(std::min<uint64_t>(n, TargetIOState::MaxTransfer)), 0);
    if (!host([&] { return fgets(bytes.data(), int(bytes.size()), file); })) {
        setResult(-1);
        return;
    }
    m_memory->writeBlock(buffer, uint32_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()));
    setResult(0);
}

void DebugIoRequest::serveRead()
{
    startList();
    const uint32_t buffer = uint32_t(m_args.nextWord());
    const uint64_t size = m_args.nextWord();
    const uint64_t count = m_args.nextWord();
    const uint64_t handle = m_args.nextWord();
    if (handle == 0) {
        if (!lineWaiting())
            return;
        if (size == 0) {
            setResult(0);
            return;
        }
        // What does not fit stays for the next read.
        const QByteArray line = readLineChars(std::min(size * count, TargetIOState::MaxTransfer));
        writeTarget(buffer, line);
        setResult(int64_t(uint64_t(line.size()) / size));
        return;
    }
    FILE* file = m_state.fileFor(handle, TargetIOState::Read);
    if (!file) {
        badHandle();
        return;
    }
    if (size == 0 || count == 0) {
        setResult(0);
        return;
    }
    const uint64_t items = std::min(count, TargetIOState::MaxTransfer / size);
    if (items == 0) {
        m_state.errorNumber = EFBIG;
        setResult(0);
        return;
    }
    std::vector<uint8_t> bytes(size_t(items * size));
    const size_t got = host([&] { return fread(bytes.data(), size_t(size), size_t(items), file); });
    if (got > 0)
        m_memory->writeBlock(buffer, uint32_t(got * size), bytes.data());
    setResult(int64_t(got));
}

void DebugIoRequest::serveWrite()
{
    startList();
    const uint32_t buffer = uint32_t(m_args.nextWord());
    const uint64_t size = m_args.nextWord();
    const uint64_t count = m_args.nextWord();
    const uint64_t handle = m_args.nextWord();
    const bool console = handle == 1 || handle == 2;
    FILE* file = console ? nullptr : m_state.fileFor(handle, TargetIOState::Write);
    if (!console && !file) {
        badHandle();
        return;
    }
    const uint64_t items = size == 0 ? count : std::min(count, TargetIOState::MaxTransfer / size);
    if (size != 0 && items == 0 && count != 0) {
        m_state.errorNumber = EFBIG;
        setResult(0);
        return;
    }
    std::vector<uint8_t> bytes(size_t(items * size));
    if (!bytes.empty() && !m_memory->readBlock(buffer, uint32_t(bytes.size()), bytes.data())) {
        m_state.errorNumber = EFAULT;
        setResult(0);
        return;
    }
    if (console) {
        m_state.writeConsoleBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        setResult(int64_t(items));
        return;
    }
    if (size == 0) {
        setResult(0);
        return;
    }
    setResult(int64_t(host([&] { return fwrite(bytes.data(), size_t(size), size_t(items), file); })));
}

void DebugIoRequest::serveLength()
{
    FILE* file = m_state.fileOf(firstWord());
    if (!file) {
        badHandle();
        return;
    }
    // The position is kept, so that a read after asking for the length goes on where it was.
    const long position = host([&] { return ftell(file); });
    if (position < 0 || host([&] { return fseek(file, 0, SEEK_END); }) != 0) {
        setResult(-1);
        return;
    }
    const long length = host([&] { return ftell(file); });
    host([&] { return fseek(file, position, SEEK_SET); });
    setResult(length);
}

void DebugIoRequest::serveReopen()
{
    startList();
    bool tooLong = false;
    const char* path = m_state.readWholeString(m_memory, uint32_t(m_args.nextWord()), tooLong);
    const char* mode = nextString();
    const uint64_t handle = m_args.nextWord();
    FILE* file = m_state.fileOf(handle);
    if (!file) {
        badHandle();
        return;
    }
    if (tooLong) {
        failWith(ENAMETOOLONG);
        return;
    }
    if (!isPlainMode(mode)) {
        failWith(EINVAL);
        return;
    }
    // A null path keeps the file and changes its mode; a named file is
    // opened as a new one would be, after the old stream's output is out, and
    // the old stream is closed either way.
    FILE* reopened = nullptr;
    if (path) {
        fflush(file);
        reopened = host([&] { return openHostFile(path, mode); });
        fclose(file);
    } else {
        reopened = host([&] { return freopen(nullptr, mode, file); });
    }
    m_state.handles[handle] = reopened;
    m_state.directions[handle] = TargetIOState::Unused;
    setResult(reopened ? int64_t(handle) : -1);
}

void DebugIoRequest::serveTemporaryFile()
{
    enterFile(host([] { return tmpfile(); }));
}

void DebugIoRequest::serveTemporaryName()
{
    startList();
    const uint32_t buffer = uint32_t(m_args.nextWord());
    const uint64_t size = m_args.nextWord();
    QByteArray name = m_state.newTemporaryName();
    if (name.isEmpty() || uint64_t(name.size()) + 1 > size) {
        setResult(-1);
        return;
    }
    name.append('\0');
    writeTarget(buffer, name);
    setResult(0);
}

void DebugIoRequest::serveDivide()
{
    startList();
    const int64_t a = int64_t(m_args.nextUint64());
    const int64_t b = int64_t(m_args.nextUint64());
    const uint32_t slot = m_args.nextUint64Address();
    if (b != 0 && !(a == INT64_MIN && b == -1))
        m_memory->writeValue(slot, 8, uint64_t(a / b));
    setResult(0);
}

void DebugIoRequest::serveEnvironment()
{
    startList();
    const char* name = nextString();
    const uint32_t buffer = uint32_t(m_args.nextWord());
    const uint64_t size = m_args.nextWord();
    const char* value = name ? getenv(name) : nullptr;
    if (!value || strlen(value) + 1 > size) {
        setResult(-1);
        return;
    }
    writeTarget(buffer, QByteArray(value, int(strlen(value) + 1)));
    setResult(0);
}

void DebugIoRequest::serveProgramArguments()
{
    startList();
    const uint32_t buffer = uint32_t(m_args.nextWord());
    const uint64_t size = m_args.nextWord();
    const uint64_t word = uint64_t(m_memory->wordSize());
    if (size < word) {
        setResult(0);
        return;
    }
    // One word stays for the null pointer that ends the array.
    uint64_t room = size - word;
    std::vector<QByteArray> texts;
    for (const QString& argument : m_state.programArguments) {
        QByteArray text = argument.toLocal8Bit();
        const uint64_t needed = word + uint64_t(text.size()) + 1;
        if (needed > room)
            break;
        room -= needed;
        texts.push_back(text.append('\0'));
    }
    uint32_t pointer = buffer;
    uint32_t textAddress = uint32_t(buffer + (texts.size() + 1) * word);
    for (const QByteArray& text : texts) {
        m_memory->writeWord(pointer, textAddress);
        writeTarget(textAddress, text);
        pointer += uint32_t(word);
        textAddress += uint32_t(text.size());
    }
    m_memory->writeWord(pointer, 0);
    setResult(int64_t(texts.size()));
}

void DebugIoRequest::serveFormatted(const FormattedFamily& family, bool floats, bool second)
{
    startList();
    const uint64_t handle = family.handle ? m_args.nextWord() : (family.input ? 0 : 1);
    const char* format = m_state.readString(second ? m_state.secondMemory : m_memory, uint32_t(m_args.nextWord()));
    if (!format)
        format = "(null-format-string-pointer)";
    const uint32_t cursor = family.list ? uint32_t(m_args.nextWord()) : m_args.cursor();
    TargetArgumentAccess access(m_memory, cursor, m_align, floats);

    if (!family.input) {
        if (handle == 1 || handle == 2) {
            setResult(m_state.formatToConsole(format, access));
            return;
        }
        FILE* file = m_state.fileFor(handle, TargetIOState::Write);
        if (!file) {
            badHandle();
            return;
        }
        // Output past the limit is counted, not written: the request fails.
        FormatSink sink;
        sink.limit = TargetIOState::MaxTransfer;
        sink.callback = putFileChar;
        sink.context = file;
        const int count = host([&] { return formatWithCallback(sink, format, access); });
        if (sink.count > sink.limit)
            failWith(EFBIG);
        else
            setResult(count);
        return;
    }

    if (handle == 0) {
        if (!lineWaiting())
            return;
        // The line is the whole input of the scan; what it leaves is lost.
        const QByteArray line = m_state.terminal->readLine().toLatin1();
        ScanSource source;
        source.kind = ScanSource::Text;
        source.text = line.constData();
        setResult(host([&] { return scanFormatted(source, format, access); }));
        return;
    }
    FILE* file = m_state.fileFor(handle, TargetIOState::Read);
    if (!file) {
        badHandle();
        return;
    }
    FileScanSource fileSource{file, TargetIOState::MaxTransfer};
    ScanSource source;
    source.kind = ScanSource::Callback;
    source.getCharCallback = FileScanSource::getChar;
    source.ungetCharCallback = FileScanSource::ungetChar;
    source.context = &fileSource;
    setResult(host([&] { return scanFormatted(source, format, access); }));
}

} // namespace

TargetIOServer::TargetIOServer(TargetIOServerHelperFunctions* helper, TargetIOServerTerminalInterface* terminal)
{
    TargetIOState& state = targetIOState();
    state.helper = helper;
    state.terminal = terminal;
    state.utf8Pending = 0;
    state.utf8CodePoint = 0;
    state.startTime.start();
}

void TargetIOServer::reset(const QStringList& arguments)
{
    targetIOState().reset(arguments);
}

void TargetIOServer::serveDebugIoCall(TargetMemoryInterface* memory, TargetMemoryInterface* secondMemory, int operation,
                                      uint32_t parameter, bool alignLongLong)
{
    if (!memory)
        return;
    TargetIORequestScope scope(memory, secondMemory);
    DebugIoRequest(targetIOState(), parameter, alignLongLong).serve(operation);
}
