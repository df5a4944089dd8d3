// The target I/O server's debug I/O requests on a RAM target with a recording
// helper and a terminal with typed input; host files in a temporary folder.
#include "HostPeers.h"
#include "TargetIODoubles.h"

#include "project/environment/DebugTerminalSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "target/io/TargetIOState.h"
#include "tests/target/RamMemory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr uint32_t kServerBase = 0x20000000;
constexpr uint32_t kServerBlock = kServerBase;
constexpr uint32_t kList = kServerBase + 0x100;
constexpr uint32_t kServerBuffer = kServerBase + 0x1000;
constexpr uint32_t kServerStrings = kServerBase + 0x4000;

// One entry of an argument list: size 0 is one target word.
struct Arg {
    int size;
    uint64_t value;
};

Arg word(uint64_t value)
{
    return {0, value};
}

Arg four(uint64_t value)
{
    return {4, value};
}

Arg eight(uint64_t value)
{
    return {8, value};
}

uint64_t bitsOf(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t bitsOf(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Turns a setting on for one scope.
class AllowServerHostCommands {
public:
    AllowServerHostCommands() { allowHostCommandsSetting().setValue(QStringLiteral("Yes")); }
    ~AllowServerHostCommands() { allowHostCommandsSetting().setValue(QStringLiteral("No")); }
};

class TargetIOServerTest : public ::testing::Test {
protected:
    TargetIOServerTest() { server.reset(QStringList()); }

    RamMemory memory{kServerBase, 0x10000};
    TargetMemoryInterface* second = nullptr;
    RecordingIOHelper helper;
    ScriptedTerminal terminal;
    TargetIOServer server{&helper, &terminal};
    uint32_t nextString = kServerStrings;
    QTemporaryDir folder;

    // A NUL-terminated text in target memory.
    uint32_t str(const QByteArray& text)
    {
        const uint32_t address = nextString;
        memory.writeBytes(address, uint32_t(text.size()) + 1, reinterpret_cast<const uint8_t*>(text.constData()));
        nextString += uint32_t(text.size()) + 1;
        return address;
    }
    uint32_t pathIn(const char* name) { return str(QFile::encodeName(folder.filePath(QLatin1String(name)))); }

    void serve(int operation, bool align = false)
    {
        server.serveDebugIoCall(&memory, second ? second : &memory, operation, kServerBlock, align);
    }
    // The result word as a signed number.
    int64_t result()
    {
        const int bits = memory.wordSize() * 8;
        const uint64_t value = memory.readWord(kServerBlock);
        return int64_t(value << (64 - bits)) >> (64 - bits);
    }
    int64_t callAt(int operation, uint32_t list, std::initializer_list<Arg> args, bool align = false)
    {
        uint32_t at = list;
        for (const Arg& arg : args) {
            const int size = arg.size ? arg.size : memory.wordSize();
            memory.writeValue(at, size, arg.value);
            at += uint32_t(size);
        }
        memory.writeWord(kServerBlock, list);
        serve(operation, align);
        return result();
    }
    int64_t call(int operation, std::initializer_list<Arg> args) { return callAt(operation, kList, args); }
    int64_t callOne(int operation, uint64_t argument)
    {
        memory.writeWord(kServerBlock, argument);
        serve(operation);
        return result();
    }
    QByteArray bytesAt(uint32_t address, uint32_t length)
    {
        QByteArray bytes(int(length), '\0');
        memory.readBytes(address, length, reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes;
    }
    int errorNumber() const { return targetIOState().errorNumber; }
    int64_t open(const char* name, const char* mode) { return call(6, {word(pathIn(name)), word(str(mode))}); }
};

TEST_F(TargetIOServerTest, ProgramArgumentsAreAnArrayOfPointersThenTheTexts)
{
    server.reset({QStringLiteral("a"), QStringLiteral("bc")});
    struct Case {
        uint32_t size;
        int64_t result;
        // Pointers as offsets from the buffer, then the texts; '.' marks bytes left alone.
        std::vector<uint32_t> pointers;
        QByteArray texts;
    };
    const Case cases[] = {
        {64, 2, {12, 14, 0}, QByteArray("a\0bc\0.", 6)},
        {17, 2, {12, 14, 0}, QByteArray("a\0bc\0.", 6)},
        {16, 1, {8, 0}, QByteArray("a\0.", 3)},
        {4, 0, {0}, QByteArray(".")},
        {3, 0, {}, QByteArray("....")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        memory.fillBytes(kServerBuffer, 64, '.');
        EXPECT_EQ(call(84, {word(kServerBuffer), word(c.size)}), c.result);
        uint32_t at = kServerBuffer;
        for (uint32_t pointer : c.pointers) {
            EXPECT_EQ(memory.readWord(at), pointer ? kServerBuffer + pointer : 0);
            at += 4;
        }
        EXPECT_EQ(bytesAt(at, uint32_t(c.texts.size())), c.texts);
    }
}

TEST_F(TargetIOServerTest, ConsoleInputWaitsForEnterExceptForThePeek)
{
    terminal.type(QStringLiteral("abc"));
    EXPECT_EQ(callOne(21, 0), -2);
    EXPECT_EQ(callOne(22, kServerBuffer), -2);
    EXPECT_EQ(call(14, {word(str("%d")), word(kServerBuffer)}), -2);
    EXPECT_EQ(callOne(25, kServerBuffer), -2);
    EXPECT_EQ(helper.inputRequests, 4);
    EXPECT_EQ(callOne(43, 0), 1);
    EXPECT_EQ(callOne(44, 0), 'a');

    terminal.type(QStringLiteral("\n\xff\n"));
    EXPECT_EQ(callOne(22, kServerBuffer), 0);
    EXPECT_EQ(bytesAt(kServerBuffer, 3), QByteArray("bc\0", 3));
    EXPECT_EQ(callOne(21, 0), -1) << "0xFF as a signed 8-bit number";
    EXPECT_EQ(callOne(17, 0), '\n') << "handle 0 reads the console";
    EXPECT_EQ(callOne(43, 0), 0);
    EXPECT_EQ(callOne(44, 0), -2);
    EXPECT_EQ(helper.inputRequests, 5);
}

TEST_F(TargetIOServerTest, ConsoleReadsKeepTheLineEndAndLeaveTheRestOfTheLine)
{
    terminal.type(QStringLiteral("hello\nxy\n"));
    EXPECT_EQ(call(33, {word(kServerBuffer), word(1), word(3), word(0)}), 3);
    EXPECT_EQ(bytesAt(kServerBuffer, 3), QByteArray("hel"));
    EXPECT_EQ(call(33, {word(kServerBuffer), word(1), word(100), word(0)}), 3);
    EXPECT_EQ(bytesAt(kServerBuffer, 3), QByteArray("lo\n"));
    memory.fillBytes(kServerBuffer, 8, '.');
    EXPECT_EQ(call(18, {word(kServerBuffer), word(0), word(0)}), 0);
    EXPECT_EQ(bytesAt(kServerBuffer, 5), QByteArray("xy\n\0.", 5));
    EXPECT_EQ(call(18, {word(kServerBuffer), word(8), word(0)}), -2);
}

TEST_F(TargetIOServerTest, LineConversions)
{
    struct Case {
        int operation;
        const char* line;
        int size;
        uint64_t stored;
    };
    const Case cases[] = {
        {25, "0x1F", 4, 31},          {26, " -12", 4, 0xFFFFFFF4},    {27, "017", 4, 15},
        {29, "2.5", 4, bitsOf(2.5f)}, {30, "1e3", 8, bitsOf(1000.0)}, {30, "abc", 8, 0},
        {31, "0b101", 8, 5},          {32, "-1UL", 8, ~uint64_t(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        terminal.type(QLatin1String(c.line) + QLatin1Char('\n'));
        memory.fillBytes(kServerBuffer, 8, 0xEE);
        EXPECT_EQ(callOne(c.operation, kServerBuffer), 0);
        EXPECT_EQ(memory.readValue(kServerBuffer, c.size), c.stored);
    }
}

TEST_F(TargetIOServerTest, Utf8CharactersAreJoinedAcrossOutputs)
{
    EXPECT_EQ(call(10, {word(str("x\xC3"))}), 2);
    EXPECT_EQ(call(10, {word(str("\xA9y"))}), 2);
    EXPECT_EQ(terminal.output, QString::fromUtf8("x\xC3\xA9y"));

    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"\xE2\x82\xAC", QString::fromUtf8("\xE2\x82\xAC")},
        {"\xF0\x9F\x98\x80", QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"\x80"
         "a",
         QStringLiteral("a")},
        {"\xC3"
         "A"
         "b",
         QStringLiteral("b")},
        {"\xFF"
         "c",
         QStringLiteral("c")},
    };
    for (const Case& c : cases) {
        terminal.output.clear();
        for (char byte : c.bytes)
            EXPECT_EQ(callOne(23, uint8_t(byte)), 0);
        EXPECT_EQ(terminal.output, c.text) << c.bytes.toHex().constData();
    }
}

TEST_F(TargetIOServerTest, LongPrintShowsTheFirst1023CharactersAndCountsThemAll)
{
    EXPECT_EQ(call(10, {word(str("%1500d")), word(7)}), 1500);
    EXPECT_EQ(terminal.output, QString(1023, QLatin1Char(' ')));
    EXPECT_EQ(helper.outputs, 1);
}

TEST_F(TargetIOServerTest, NullStringDoesNotShiftTheArgumentsAfterIt)
{
    EXPECT_EQ(call(10, {word(str("%s|%d|%s")), word(0), word(42), word(str("z"))}), 11);
    EXPECT_EQ(terminal.output, QStringLiteral("(null)|42|z"));
    terminal.output.clear();
    EXPECT_EQ(call(10, {word(0)}), 28);
    EXPECT_EQ(terminal.output, QStringLiteral("(null-format-string-pointer)"));
}

TEST_F(TargetIOServerTest, FormattedVariants)
{
    // Floats, a list behind a pointer, 8-byte arguments aligned when asked.
    EXPECT_EQ(call(12, {word(str("%.1f %d")), four(bitsOf(1.5f)), word(3)}), 5);
    const uint32_t values = kServerBuffer;
    memory.writeValue(values, 4, 9);
    memory.writeValue(values + 4, 8, uint64_t(-5));
    EXPECT_EQ(call(58, {word(str("%d %lld")), word(values)}), 4);
    memory.writeValue(values + 8, 8, 1234);
    EXPECT_EQ(callAt(58, kList, {word(str("%d %lld")), word(values)}, true), 6);
    EXPECT_EQ(terminal.output, QStringLiteral("1.5 39 -59 1234"));

    // The format of the second-memory variants comes from the second memory.
    RamMemory other(kServerBase, 0x10000);
    const QByteArray format("<%d>");
    const uint32_t at = nextString;
    other.writeBytes(at, 5, reinterpret_cast<const uint8_t*>(format.constData()));
    str("wrong");
    second = &other;
    terminal.output.clear();
    EXPECT_EQ(call(50, {word(at), word(8)}), 3);
    EXPECT_EQ(terminal.output, QStringLiteral("<8>"));

    // Console scans take one whole line.
    terminal.type(QStringLiteral("12 abc rest\n"));
    EXPECT_EQ(call(14, {word(str("%d %s")), word(kServerBuffer), word(kServerBuffer + 8)}), 2);
    EXPECT_EQ(memory.readWord(kServerBuffer), 12u);
    EXPECT_EQ(bytesAt(kServerBuffer + 8, 4), QByteArray("abc\0", 4));
    EXPECT_EQ(terminal.completeLineCount(), 0);
}

TEST_F(TargetIOServerTest, DivisionStoresTheQuotientUnlessThereIsNone)
{
    struct Case {
        int64_t a;
        int64_t b;
        int64_t stored;
    };
    const int64_t untouched = 0x5555;
    const Case cases[] = {{7, 2, 3}, {-7, 2, -3}, {5, 0, untouched}, {INT64_MIN, -1, untouched}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(call(48, {eight(uint64_t(c.a)), eight(uint64_t(c.b)), eight(untouched)}), 0);
        EXPECT_EQ(int64_t(memory.readValue(kList + 16, 8)), c.stored);
        // A list at an address that is not a multiple of 8 starts 4 bytes higher.
        EXPECT_EQ(callAt(48, kList + 4, {four(0), eight(uint64_t(c.a)), eight(uint64_t(c.b)), eight(untouched)}, true),
                  0);
        EXPECT_EQ(int64_t(memory.readValue(kList + 24, 8)), c.stored);
    }
}

TEST_F(TargetIOServerTest, HostFileRoundTrip)
{
    ASSERT_TRUE(folder.isValid());
    const int64_t handle = open("data.txt", "w+");
    ASSERT_EQ(handle, 3);
    const QByteArray text("hi\nthere world");
    memory.writeBytes(kServerBuffer, uint32_t(text.size()), reinterpret_cast<const uint8_t*>(text.constData()));
    EXPECT_EQ(call(34, {word(kServerBuffer), word(1), word(uint64_t(text.size())), word(handle)}), text.size());
    EXPECT_EQ(call(36, {word(handle), word(kServerBuffer + 0x100)}), 0);
    EXPECT_EQ(memory.readUint32(kServerBuffer + 0x100), uint32_t(text.size()));
    EXPECT_EQ(call(35, {word(handle), four(uint32_t(-5)), word(SEEK_END)}), 0);
    EXPECT_EQ(call(33, {word(kServerBuffer + 0x200), word(1), word(3), word(handle)}), 3);
    EXPECT_EQ(bytesAt(kServerBuffer + 0x200, 3), QByteArray("wor"));

    // The length leaves the position where it was.
    EXPECT_EQ(callOne(38, uint64_t(handle)), text.size());
    EXPECT_EQ(call(33, {word(kServerBuffer + 0x200), word(2), word(5), word(handle)}), 1);
    EXPECT_EQ(bytesAt(kServerBuffer + 0x200, 2), QByteArray("ld"));
    EXPECT_EQ(callOne(17, uint64_t(handle)), EOF);
    EXPECT_NE(callOne(40, uint64_t(handle)), 0);

    // A line read writes the whole buffer: the part after the line is zeros.
    memory.writeUint32(kServerBuffer + 0x300, 3);
    EXPECT_EQ(call(75, {word(handle), word(kServerBuffer + 0x300)}), 0);
    memory.fillBytes(kServerBuffer + 0x200, 32, 0xAA);
    EXPECT_EQ(call(18, {word(kServerBuffer + 0x200), word(16), word(handle)}), 0);
    EXPECT_EQ(bytesAt(kServerBuffer + 0x200, 17), QByteArray("there world\0\0\0\0\0\xAA", 17));
    EXPECT_EQ(callOne(37, uint64_t(handle)), 0);
    EXPECT_EQ(call(18, {word(kServerBuffer + 0x200), word(16), word(handle)}), 0);
    EXPECT_EQ(bytesAt(kServerBuffer + 0x200, 16), QByteArray("hi\n\0\0\0\0\0\0\0\0\0\0\0\0\0", 16));

    EXPECT_EQ(call(73, {word(0x1FF), word(handle)}), 0xFF);
    EXPECT_EQ(callOne(17, uint64_t(handle)), 0xFF);
    EXPECT_EQ(call(35, {word(handle), four(0), word(SEEK_CUR)}), 0);
    EXPECT_EQ(call(19, {word('!'), word(handle)}), '!');
    EXPECT_GE(call(20, {word(str("?")), word(handle)}), 0);
    EXPECT_EQ(callOne(7, uint64_t(handle)), 0);
    EXPECT_EQ(callOne(8, uint64_t(handle)), 0);
    EXPECT_EQ(callOne(8, uint64_t(handle)), -1);
    EXPECT_EQ(errorNumber(), 9);

    QFile file(folder.filePath(QStringLiteral("data.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("hi\n!?ere world"));
}

TEST_F(TargetIOServerTest, FormattedFileIO)
{
    const int64_t handle = open("formatted.txt", "w+");
    EXPECT_EQ(call(9, {word(handle), word(str("%d-%s\n")), word(42), word(str("x"))}), 5);
    memory.writeWord(kServerBuffer, 'Z');
    EXPECT_EQ(call(57, {word(handle), word(str("%c")), word(kServerBuffer)}), 1) << "arguments behind a pointer";
    EXPECT_EQ(callOne(37, uint64_t(handle)), 0);
    EXPECT_EQ(call(13, {word(handle), word(str("%d-%s")), word(kServerBuffer + 8), word(kServerBuffer + 16)}), 2);
    EXPECT_EQ(memory.readWord(kServerBuffer + 8), 42u);
    EXPECT_EQ(bytesAt(kServerBuffer + 16, 2), QByteArray("x\0", 2));
    memory.writeWord(kServerBuffer + 24, kServerBuffer + 32);
    EXPECT_EQ(call(65, {word(handle), word(str(" %c")), word(kServerBuffer + 24)}), 1);
    EXPECT_EQ(bytesAt(kServerBuffer + 32, 1), QByteArray("Z"));

    // Output past a megabyte fails instead of filling the disk.
    EXPECT_EQ(call(35, {word(handle), four(0), word(SEEK_END)}), 0);
    EXPECT_EQ(call(9, {word(handle), word(str("%2000000d")), word(1)}), -1);
    EXPECT_EQ(errorNumber(), EFBIG);
    EXPECT_EQ(callOne(8, uint64_t(handle)), 0);
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("formatted.txt"))).size(), 6 + (1 << 20));
}

TEST_F(TargetIOServerTest, ClosedHandleIsGivenOutAgainAndHandlesRunOut)
{
    for (int64_t expected = 3; expected <= 12; ++expected)
        EXPECT_EQ(open("f", "w"), expected);
    EXPECT_EQ(callOne(8, 7), 0);
    EXPECT_EQ(open("f", "r"), 7);
    for (int64_t expected = 13; expected <= 199; ++expected)
        ASSERT_EQ(open("f", "r"), expected);
    EXPECT_EQ(open("f", "r"), -1);
    EXPECT_EQ(callOne(80, 0), -1);
    server.reset(QStringList());
    EXPECT_EQ(open("f", "r"), 3);
}

TEST_F(TargetIOServerTest, OpenRefusesWhatIsNotAPlainPathAndMode)
{
    struct Case {
        QByteArray path;
        const char* mode;
        int error;
    };
    const QByteArray good = QFile::encodeName(folder.filePath(QStringLiteral("g")));
    const Case cases[] = {
        {good, "r,ccs=UTF-8", EINVAL},
        {good, "rw", EINVAL},
        {good, "r++", EINVAL},
        {good, "", EINVAL},
        {good + "/" + QByteArray(1100, 'n'), "w", ENAMETOOLONG},
        {good + "/missing/x", "r", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(call(6, {word(str(c.path)), word(str(c.mode))}), -1);
        EXPECT_EQ(errorNumber(), c.error);
    }
    EXPECT_EQ(call(6, {word(0), word(str("r"))}), -1);
    EXPECT_EQ(call(6, {word(str(good)), word(0)}), -1);
    EXPECT_EQ(call(6, {word(str(good)), word(str("wbx"))}), 3);
    EXPECT_EQ(call(76, {word(str(good)), word(str("r,ccs=UTF-8")), word(3)}), -1);
    EXPECT_EQ(call(76, {word(str(good)), word(str("rb")), word(3)}), 3);
}

// Opening or reopening onto a named pipe is refused without waiting for its
// other end; a terminal is served, but a read with nothing typed ends at once.
TEST_F(TargetIOServerTest, PipesAndTerminalsNeverKeepARequestWaiting)
{
    ASSERT_TRUE(folder.isValid());
    const QByteArray pipe = QFile::encodeName(folder.filePath(QStringLiteral("pipe")));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    for (const char* mode : {"r", "rb+", "w", "a+"}) {
        SCOPED_TRACE(mode);
        Release release([&] { touchPipe(pipe); });
        EXPECT_EQ(call(6, {word(str(pipe)), word(str(mode))}), -1);
        EXPECT_FALSE(release.finish()) << "the open waited for the pipe's other end";
        EXPECT_EQ(errorNumber(), ENXIO);
    }
    ASSERT_EQ(open("plain", "w"), 3);
    {
        Release release([&] { touchPipe(pipe); });
        EXPECT_EQ(call(76, {word(str(pipe)), word(str("r")), word(3)}), -1);
        EXPECT_FALSE(release.finish()) << "the reopen waited for the pipe's other end";
    }
    EXPECT_EQ(targetIOState().fileOf(3), nullptr);

    PseudoTerminal tty;
    ASSERT_FALSE(tty.name.isEmpty());
    const int64_t handle = call(6, {word(str(tty.name)), word(str("r+"))});
    ASSERT_EQ(handle, 3);
    {
        Release release([&] { tty.type("\x04\x04\x04"); });
        EXPECT_EQ(call(33, {word(kServerBuffer), word(1), word(16), word(handle)}), 0);
        EXPECT_EQ(callOne(17, uint64_t(handle)), EOF);
        EXPECT_FALSE(release.finish()) << "the read waited for a line";
    }
    memory.writeBytes(kServerBuffer, 2, reinterpret_cast<const uint8_t*>("ok"));
    EXPECT_EQ(call(34, {word(kServerBuffer), word(1), word(2), word(handle)}), 2);
    EXPECT_EQ(callOne(7, uint64_t(handle)), 0);
    EXPECT_EQ(tty.written(), QByteArray("ok"));
    EXPECT_EQ(callOne(8, uint64_t(handle)), 0);
}

TEST_F(TargetIOServerTest, BadHandlesGiveErrorNine)
{
    const uint32_t format = str("%d");
    struct Case {
        int operation;
        // One argument in the block; otherwise a list of words.
        bool one;
        std::vector<uint64_t> words;
    };
    const std::vector<Case> cases = {
        {7, true, {5}},
        {8, true, {200}},
        {17, true, {3}},
        {37, true, {1}},
        {38, true, {2}},
        {19, false, {'A', 0}},
        {20, false, {format, 201}},
        {33, false, {kServerBuffer, 1, 1, 1}},
        {34, false, {kServerBuffer, 1, 1, 0}},
        {35, false, {3, 0, 0}},
        {36, false, {4, kServerBuffer}},
        {73, false, {'A', 0}},
        {9, false, {0, format}},
        {13, false, {1, format, kServerBuffer}},
        {57, false, {99, format, kServerBuffer}},
        {76, false, {format, format, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        targetIOState().errorNumber = 0;
        if (c.one) {
            EXPECT_EQ(callOne(c.operation, c.words[0]), -1);
        } else {
            uint32_t at = kList;
            for (uint64_t value : c.words) {
                memory.writeWord(at, value);
                at += 4;
            }
            memory.writeWord(kServerBlock, kList);
            serve(c.operation);
            EXPECT_EQ(result(), -1);
        }
        EXPECT_EQ(errorNumber(), 9);
    }
    for (int operation : {39, 40, 41}) {
        targetIOState().errorNumber = 0;
        EXPECT_EQ(callOne(operation, 3), -1);
        EXPECT_EQ(errorNumber(), 0);
    }
}

TEST_F(TargetIOServerTest, ReportsReachTheMainWindow)
{
    struct Case {
        int operation;
        uint64_t argument;
        const char* event;
    };
    const Case cases[] = {
        {1, 0, "error divide by zero"},
        {2, 0, "error stack overflow"},
        {3, 0, "error stack underflow"},
        {4, 0, "error assert() failed"},
        {5, str("boom"), "error boom"},
        {42, 0, "stop"},
        {46, 3, "exit 3"},
        {46, 0xFFFFFFFF, "exit -1"},
        {45, 0, nullptr},
        {100, 0, nullptr},
        {-3, 0, nullptr},
        {7777, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        helper.events.clear();
        memory.writeWord(kServerBlock, c.argument);
        serve(c.operation);
        EXPECT_EQ(helper.events, c.event ? QStringList(QLatin1String(c.event)) : QStringList());
        EXPECT_EQ(memory.readWord(kServerBlock), c.argument) << "no result";
    }
    helper.events.clear();
    EXPECT_EQ(call(120, {word(str("/tmp/app.elf")), word(0x8000), word(str("main"))}), 0);
    EXPECT_EQ(call(120, {word(str("/tmp/lib.elf")), word(0x100), word(0)}), 0);
    EXPECT_EQ(call(121, {word(str("/tmp/app.elf"))}), 0);
    EXPECT_EQ(helper.events,
              QStringList({"load /tmp/app.elf 8000 main", "load /tmp/lib.elf 100 (null)", "unload /tmp/app.elf"}));
}

TEST_F(TargetIOServerTest, ConsoleOutput)
{
    memory.writeBytes(kServerBuffer, 4, reinterpret_cast<const uint8_t*>("a\xE9z"));
    EXPECT_EQ(call(19, {word('A'), word(1)}), 65);
    EXPECT_EQ(call(20, {word(str("hi")), word(2)}), 1);
    EXPECT_EQ(callOne(24, str("line")), 0);
    EXPECT_EQ(call(34, {word(kServerBuffer), word(1), word(3), word(1)}), 3);
    targetIOState().errorNumber = ENOENT;
    EXPECT_EQ(call(77, {word(str("name"))}), 0);
    EXPECT_EQ(terminal.output, QString::fromUtf8("Ahiline\na\xC3\xA9zname: No such file or directory\n"));
    EXPECT_EQ(helper.outputs, 5);
}

TEST_F(TargetIOServerTest, HostCommandsRunOnlyWhenAllowed)
{
    ASSERT_FALSE(allowHostCommandsSetting().boolValue());
    const QByteArray marker = QFile::encodeName(folder.filePath(QStringLiteral("ran")));
    const uint32_t command = str("echo ran > " + marker);
    EXPECT_EQ(call(83, {word(command)}), -1);
    EXPECT_TRUE(terminal.output.contains(QLatin1String("\"Debug Terminal/Allow Host Commands\" is off")))
        << terminal.output.toStdString();
    EXPECT_EQ(helper.outputs, 1);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(marker)));

    AllowServerHostCommands allow;
    EXPECT_EQ(call(83, {word(command)}), 0);
    QFile file(QFile::decodeName(marker));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("ran\n"));
    EXPECT_EQ(call(83, {word(str("true"))}), 0);
    EXPECT_EQ(call(83, {word(str("exit 3"))}), 3 << 8);
    EXPECT_EQ(call(83, {word(str("echo " + QByteArray(1100, 'x')))}), -1) << "never a cut command";
    EXPECT_EQ(errorNumber(), E2BIG);
}

TEST_F(TargetIOServerTest, TemporaryNamesEnvironmentAndTime)
{
    EXPECT_EQ(call(81, {word(kServerBuffer), word(4)}), -1);
    EXPECT_EQ(call(81, {word(kServerBuffer), word(256)}), 0);
    const QByteArray first = bytesAt(kServerBuffer, 256).constData();
    EXPECT_EQ(call(81, {word(kServerBuffer), word(256)}), 0);
    const QByteArray next = bytesAt(kServerBuffer, 256).constData();
    EXPECT_NE(first, next);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(first)));
    EXPECT_TRUE(QFileInfo(QFileInfo(QFile::decodeName(first)).path()).isDir());

    setenv("ZQ_TARGET_IO_TEST", "value", 1);
    EXPECT_EQ(call(82, {word(str("ZQ_TARGET_IO_TEST")), word(kServerBuffer), word(6)}), 0);
    EXPECT_EQ(bytesAt(kServerBuffer, 6), QByteArray("value\0", 6));
    EXPECT_EQ(call(82, {word(str("ZQ_TARGET_IO_TEST")), word(kServerBuffer), word(5)}), -1);
    EXPECT_EQ(call(82, {word(str("ZQ_TARGET_IO_MISSING")), word(kServerBuffer), word(64)}), -1);
    EXPECT_EQ(call(82, {word(0), word(kServerBuffer), word(64)}), -1);
    unsetenv("ZQ_TARGET_IO_TEST");

    const uint32_t before = uint32_t(time(nullptr));
    EXPECT_EQ(callOne(47, kServerBuffer), 0);
    EXPECT_GE(memory.readUint32(kServerBuffer), before);
    EXPECT_LE(memory.readUint32(kServerBuffer), before + 5);
}

TEST(TargetIOServer, SixteenBitBigEndianTarget)
{
    RamMemory memory(0, 0x1000, true, 2);
    RecordingIOHelper helper;
    ScriptedTerminal terminal;
    TargetIOServer server(&helper, &terminal);
    server.reset({QStringLiteral("a"), QStringLiteral("bc")});

    memory.writeBytes(0x200, 11, reinterpret_cast<const uint8_t*>("%d %hd %ld"));
    memory.writeWord(0x100, 0x200);
    memory.writeWord(0x102, 0xFFFF);
    memory.writeWord(0x104, 0xFFFF);
    memory.writeValue(0x106, 4, 0xFFFFFFFF);
    memory.writeWord(0, 0x100);
    server.serveDebugIoCall(&memory, &memory, 10, 0, false);
    EXPECT_EQ(memory.readWord(0), 11u);
    EXPECT_EQ(terminal.output, QStringLiteral("65535 -1 -1"));

    memory.writeWord(0x100, 0x300);
    memory.writeWord(0x102, 64);
    memory.writeWord(0, 0x100);
    server.serveDebugIoCall(&memory, &memory, 84, 0, false);
    EXPECT_EQ(memory.readWord(0), 2u);
    QByteArray bytes(11, '\0');
    memory.readBytes(0x300, 11, reinterpret_cast<uint8_t*>(bytes.data()));
    EXPECT_EQ(bytes, QByteArray("\x03\x06\x03\x08\0\0a\0bc\0", 11));

    memory.writeWord(0, 3);
    server.serveDebugIoCall(&memory, &memory, 8, 0, false);
    EXPECT_EQ(memory.readWord(0), 0xFFFFu);
}

} // namespace
