// The semihosting requests on a RAM target with a recording helper and a
// terminal with typed input; host files in a temporary folder.
#include "HostPeers.h"
#include "TargetIODoubles.h"
#include "TargetIOExercise.h"

#include "project/environment/DebugTerminalSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "target/io/TargetIOState.h"
#include "tests/target/RamMemory.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <initializer_list>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr uint32_t kBase = 0x20000000;
// The block, the result buffer and the strings lie far enough apart in the 64 KB of RAM that a
// transfer of 1024 bytes into the buffer reaches neither of the others. kNowhere is outside that
// RAM.
constexpr uint32_t kBlock = kBase;
constexpr uint32_t kBuffer = kBase + 0x1000;
constexpr uint32_t kStrings = kBase + 0x4000;
constexpr uint32_t kNowhere = 0x70000000;

enum {
    SysOpen = 0x01,
    SysClose = 0x02,
    SysWriteC = 0x03,
    SysWrite0 = 0x04,
    SysWrite = 0x05,
    SysRead = 0x06,
    SysReadC = 0x07,
    SysIsError = 0x08,
    SysIsTty = 0x09,
    SysSeek = 0x0A,
    SysFlen = 0x0C,
    SysTmpnam = 0x0D,
    SysRemove = 0x0E,
    SysRename = 0x0F,
    SysClock = 0x10,
    SysTime = 0x11,
    SysSystem = 0x12,
    SysErrno = 0x13,
    SysGetCmdline = 0x15,
    SysExit = 0x18,
    SysElapsed = 0x30,
    SysTickFreq = 0x31,
    Print = 0x40,
};

// Allows host commands for one scope, also when a failed assertion leaves it early. The setting
// goes back to No, not to its former value, so it has to be off beforehand.
class AllowHostCommands {
public:
    AllowHostCommands() { allowHostCommandsSetting().setValue(QStringLiteral("Yes")); }
    ~AllowHostCommands() { allowHostCommandsSetting().setValue(QStringLiteral("No")); }
};

class SemihostingTest : public ::testing::Test {
protected:
    // The open files and error numbers sit in the state behind targetIOState(), which outlives a
    // fixture, so it is reset both before and after a test.
    SemihostingTest() { server.reset(QStringList()); }
    ~SemihostingTest() override { server.reset(QStringList()); }

    RamMemory memory{kBase, 0x10000};
    RecordingIOHelper helper;
    ScriptedTerminal terminal;
    // The server is given the addresses of the helper and the terminal, so both are declared
    // before it and destroyed after it.
    TargetIOServer server{&helper, &terminal};
    uint32_t nextString = kStrings;
    QTemporaryDir folder;

    // Bytes in target memory (a NUL follows them).
    uint32_t put(const QByteArray& bytes)
    {
        const uint32_t address = nextString;
        memory.writeBytes(address, uint32_t(bytes.size()) + 1, reinterpret_cast<const uint8_t*>(bytes.constData()));
        // The address moves forward and is not reused within a test, so the two names of a rename
        // can lie in memory together.
        nextString += uint32_t(bytes.size()) + 1;
        return address;
    }
    QByteArray pathOf(const char* name) { return QFile::encodeName(folder.filePath(QLatin1String(name))); }
    // The request with its parameter block; the result register as a signed number.
    int32_t call(int operation, std::initializer_list<uint32_t> words)
    {
        const std::vector<uint32_t> block(words);
        // Words beyond the given ones keep what an earlier request left in the block.
        memory.writeUint32s(kBlock, uint32_t(block.size()), block.data());
        return int32_t(server.serveSemihostingCall(&memory, nullptr, operation, kBlock, false));
    }
    int32_t callWith(int operation, uint32_t parameter, bool align = false)
    {
        // Passes the parameter as it is, for requests that take a plain value or the address of
        // their data instead of a block, and for blocks placed elsewhere.
        return int32_t(server.serveSemihostingCall(&memory, nullptr, operation, parameter, align));
    }
    int32_t errorNumber() { return callWith(SysErrno, 0); }
    int32_t open(const QByteArray& name, uint32_t mode)
    {
        return call(SysOpen, {put(name), mode, uint32_t(name.size())});
    }
    int32_t write(uint32_t handle, const QByteArray& bytes)
    {
        return call(SysWrite, {handle, put(bytes), uint32_t(bytes.size())});
    }
    QByteArray bytesAt(uint32_t address, int length)
    {
        QByteArray bytes(length, '\0');
        memory.readBytes(address, uint32_t(length), reinterpret_cast<uint8_t*>(bytes.data()));
        return bytes;
    }
    QByteArray textAt(uint32_t address) { return memory.readString(address, 4096).toLatin1(); }
    QByteArray fileText(const char* name)
    {
        QFile file(folder.filePath(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    int openFiles()
    {
        int count = 0;
        // Counts the slots that hold a host file. The console's streams have none, so a refused
        // open that left a file behind shows up here.
        for (FILE* file : targetIOState().handles)
            count += file != nullptr;
        return count;
    }
};

TEST_F(SemihostingTest, OpenOfTheConsoleGivesItsStreamsWithoutAFile)
{
    // Modes 0 to 3 give handle 0, 4 to 7 give 1 and 8 to 11 give 2, which is the mode divided by
    // 4; the rows take both ends of each group. Mode 12 is the first one refused.
    const struct {
        uint32_t mode;
        int32_t handle;
    } rows[] = {{0, 0}, {3, 0}, {4, 1}, {7, 1}, {8, 2}, {11, 2}, {12, -1}, {0xFFFFFFFF, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(open(":tt", row.mode), row.handle);
    }
    EXPECT_EQ(openFiles(), 0);
}

TEST_F(SemihostingTest, WriteToTheConsoleAFileAndABadHandle)
{
    // Kept to show below that failing semihosting requests leave this other error number alone.
    const int debugIoError = targetIOState().errorNumber;
    EXPECT_EQ(write(1, "0123456789"), 0);
    // All five bytes count as written, yet the console text stops at the NUL: just "ab" arrives.
    EXPECT_EQ(write(2, QByteArray("ab\0cd", 5)), 0);
    EXPECT_EQ(terminal.output, QStringLiteral("0123456789ab"));
    EXPECT_EQ(helper.outputs, 2);

    // The result is the number of bytes not written, so 0 is success and 10 means that nothing
    // went out. Handle 0 is the console's input, hence the bad-handle error 9.
    EXPECT_EQ(write(0, "0123456789"), 10);
    EXPECT_EQ(errorNumber(), 9);

    const int32_t handle = open(pathOf("out.bin"), 5);
    ASSERT_GE(handle, 3);
    EXPECT_EQ(write(uint32_t(handle), QByteArray("x\0y\xff", 4)), 0);
    // One byte over the limit of 1024 for a transfer is refused as a whole: the file holds just
    // the four earlier bytes afterwards.
    EXPECT_EQ(write(uint32_t(handle), QByteArray(1025, 'z')), -1);
    EXPECT_EQ(call(SysClose, {uint32_t(handle)}), 0);
    EXPECT_EQ(fileText("out.bin"), QByteArray("x\0y\xff", 4));
    EXPECT_EQ(call(SysClose, {uint32_t(handle)}), -1);
    EXPECT_EQ(errorNumber(), 9);
    EXPECT_EQ(targetIOState().errorNumber, debugIoError);
    server.reset(QStringList());
    EXPECT_EQ(errorNumber(), 0);

    // This request takes the address of the character, not the character itself.
    EXPECT_EQ(callWith(SysWriteC, put("Q")), 0);
    // The byte 0xE9 followed by "t" is not valid UTF-8; it is expected as the Latin-1 character of
    // the same number.
    EXPECT_EQ(callWith(SysWrite0, put("\xe9t\xe9\n")), 0);
    EXPECT_EQ(terminal.output, QStringLiteral("0123456789abQ\u00e9t\u00e9\n"));
}

TEST_F(SemihostingTest, ConsoleReadsTakeCompleteLinesAndLoseNothing)
{
    // Like a write, a read answers with the bytes left over: 100 of 100 means that nothing was
    // waiting, and the request does not wait for input.
    EXPECT_EQ(call(SysRead, {0, kBuffer, 100}), 100);
    EXPECT_EQ(call(SysFlen, {0}), 0);
    EXPECT_EQ(callWith(SysReadC, 0), -1);

    terminal.type(QStringLiteral("hello\n"));
    // For the console the length only tells whether a line is ready, 1 or 0, not how long it is.
    EXPECT_EQ(call(SysFlen, {0}), 1);
    // 100 - 95 leaves 5 bytes, so the line arrives without its newline.
    EXPECT_EQ(call(SysRead, {0, kBuffer, 100}), 95);
    EXPECT_EQ(bytesAt(kBuffer, 5), QByteArray("hello"));

    // A line longer than the buffer: the rest is the next read's.
    terminal.type(QStringLiteral("abcdefgh\n"));
    EXPECT_EQ(call(SysRead, {0, kBuffer, 3}), 0);
    EXPECT_EQ(bytesAt(kBuffer, 3), QByteArray("abc"));
    EXPECT_EQ(call(SysRead, {0, kBuffer, 100}), 95);
    EXPECT_EQ(bytesAt(kBuffer, 5), QByteArray("defgh"));
    EXPECT_EQ(call(SysRead, {0, kBuffer, 1025}), -1);
    // A new session starts with no rest of an old line.
    terminal.type(QStringLiteral("abcdefgh\n"));
    // This leaves "defgh" waiting. If the reset kept it, the next read would answer 95 instead of
    // 100.
    EXPECT_EQ(call(SysRead, {0, kBuffer, 3}), 0);
    server.reset(QStringList());
    EXPECT_EQ(call(SysRead, {0, kBuffer, 100}), 100);

    // SYS_READC takes a character even from an unfinished line.
    terminal.type(QStringLiteral("z"));
    EXPECT_EQ(callWith(SysReadC, 0), 'z');
    EXPECT_EQ(call(SysRead, {0, kBuffer, 100}), 100);
}

TEST_F(SemihostingTest, FileRequestsAndLengthKeepsThePosition)
{
    const int32_t handle = open(pathOf("data.txt"), 6);
    ASSERT_GE(handle, 3);
    const uint32_t h = uint32_t(handle);
    EXPECT_EQ(write(h, "0123456789"), 0);
    // The length request must put the position back: the read after it gets the 6 bytes from
    // offset 4 on, so 94 of 100 are left over. Had it stayed at the end, nothing would be read.
    EXPECT_EQ(call(SysSeek, {h, 4}), 0);
    EXPECT_EQ(call(SysFlen, {h}), 10);
    EXPECT_EQ(call(SysRead, {h, kBuffer, 100}), 94);
    EXPECT_EQ(bytesAt(kBuffer, 6), QByteArray("456789"));
    // At the end of the file the whole count is left over and the error number stays 0, as the end
    // is not a failure.
    EXPECT_EQ(call(SysRead, {h, kBuffer, 100}), 100);
    EXPECT_EQ(errorNumber(), 0);

    const struct {
        uint32_t handle;
        int32_t result;
    } ttys[] = {{0, 1}, {1, 1}, {2, 1}, {h, 0}, {h + 1, -1}, {200, -1}, {201, -1}};
    for (const auto& row : ttys) {
        SCOPED_TRACE(row.handle);
        EXPECT_EQ(call(SysIsTty, {row.handle}), row.result);
    }
    EXPECT_EQ(call(SysFlen, {1}), 0);
    EXPECT_EQ(call(SysFlen, {h + 1}), -1);
    EXPECT_EQ(call(SysSeek, {h + 1, 0}), -1);
    EXPECT_EQ(errorNumber(), 9);
    // A read on a handle that is not open reports its full count of 7 as unread, where the length
    // and seek requests answer -1.
    EXPECT_EQ(call(SysRead, {h + 1, kBuffer, 7}), 7);

    // The failed open keeps the host's error number and uses up no slot: the next successful open
    // still gets h + 1.
    EXPECT_EQ(open(pathOf("missing/file"), 0), -1);
    EXPECT_EQ(errorNumber(), ENOENT);
    // The name is length bytes, not up to a NUL beyond them.
    EXPECT_EQ(call(SysOpen, {put(pathOf("data.txtIGNORED")), 0, uint32_t(pathOf("data.txt").size())}), h + 1);
    EXPECT_EQ(call(SysClose, {h + 1}), 0);
    EXPECT_EQ(call(SysClose, {h}), 0);
}

// A named pipe is refused without waiting for its other end; a terminal is
// served, but a read with nothing typed ends at once.
TEST_F(SemihostingTest, PipesAndTerminalsNeverKeepARequestWaiting)
{
    ASSERT_TRUE(folder.isValid());
    const QByteArray pipe = pathOf("pipe");
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    for (uint32_t mode : {0u, 2u, 4u, 8u}) {
        SCOPED_TRACE(mode);
        // Each mode has its own grace time. If the open does wait, the pipe's ends are touched
        // after three seconds and finish() answers true, so the test fails but goes on.
        Release release([&] { touchPipe(pipe); });
        EXPECT_EQ(open(pipe, mode), -1);
        EXPECT_FALSE(release.finish()) << "the open waited for the pipe's other end";
        EXPECT_EQ(errorNumber(), ENXIO);
    }
    EXPECT_EQ(openFiles(), 0);

    PseudoTerminal tty;
    ASSERT_FALSE(tty.name.isEmpty());
    const int32_t handle = open(tty.name, 2);
    ASSERT_GE(handle, 3);
    const uint32_t h = uint32_t(handle);
    {
        // The typed end-of-file characters are the way out if the read waits; they are sent only
        // after the grace time.
        Release release([&] { tty.type("\x04\x04\x04"); });
        EXPECT_EQ(call(SysRead, {h, kBuffer, 16}), 16);
        EXPECT_FALSE(release.finish()) << "the read waited for a line";
    }
    // A terminal's stream sends a whole line (the terminal adds a return).
    EXPECT_EQ(write(h, "ok\n"), 0);
    EXPECT_EQ(tty.written(), QByteArray("ok\r\n"));
    tty.type("typed\n");
    int32_t left = 16;
    // Typed text may take a moment to pass through the terminal, so the read is repeated for up to
    // 200 times 5 ms, about a second, while it still brings nothing.
    for (int attempt = 0; attempt < 200 && left == 16; ++attempt) {
        usleep(5000);
        left = call(SysRead, {h, kBuffer, 16});
    }
    // Six of 16 bytes came, newline included; a terminal opened by name keeps the newline that the
    // console's handle 0 drops.
    EXPECT_EQ(left, 10);
    EXPECT_EQ(bytesAt(kBuffer, 6), QByteArray("typed\n"));
    EXPECT_EQ(call(SysClose, {h}), 0);
}

TEST_F(SemihostingTest, TemporaryNamesAreKeptPerIdentifierAndCannotBeTaken)
{
    ASSERT_EQ(call(SysTmpnam, {kBuffer, 7, 256}), 0);
    const QByteArray first = textAt(kBuffer);
    ASSERT_FALSE(first.isEmpty());
    // The same identifier asked for again, into another place, must give the same name.
    ASSERT_EQ(call(SysTmpnam, {kBuffer + 0x200, 7, 256}), 0);
    EXPECT_EQ(textAt(kBuffer + 0x200), first);

    std::set<QByteArray> names{first};
    for (uint32_t identifier = 0; identifier < 20; ++identifier) {
        // Identifier 7 already has its name, so 100 stands in for it: 20 new names and the first
        // make 21 different ones.
        ASSERT_EQ(call(SysTmpnam, {kBuffer, identifier == 7 ? 100 : identifier, 256}), 0);
        names.insert(textAt(kBuffer));
    }
    EXPECT_EQ(names.size(), 21u);

    // The name is free, in a folder that only this user can write.
    struct stat status;
    // lstat does not follow links, so a dangling link under this name would also count as taken.
    EXPECT_NE(lstat(first.constData(), &status), 0);
    const QByteArray parent = QFile::encodeName(QFileInfo(QFile::decodeName(first)).absolutePath());
    ASSERT_EQ(lstat(parent.constData(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, getuid());

    memory.fillBytes(kBuffer, 16, 'x');
    // The length includes the NUL: with 5 the name is cut to four characters and the request still
    // succeeds. The untouched "x" in the sixth byte shows that nothing was written past the end.
    // Length 0 has no room even for the NUL and fails.
    ASSERT_EQ(call(SysTmpnam, {kBuffer, 7, 5}), 0);
    EXPECT_EQ(bytesAt(kBuffer, 6), first.left(4) + QByteArray("\0x", 2));
    EXPECT_EQ(call(SysTmpnam, {kBuffer, 7, 0}), -1);

    // A new session forgets the names.
    server.reset(QStringList());
    ASSERT_EQ(call(SysTmpnam, {kBuffer, 7, 256}), 0);
    EXPECT_NE(textAt(kBuffer), first);
}

TEST_F(SemihostingTest, RemoveRenameAndNamesBoundedAt1024)
{
    QFile created(folder.filePath(QStringLiteral("a")));
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();
    const QByteArray a = pathOf("a"), b = pathOf("b");
    EXPECT_EQ(call(SysRename, {put(a), uint32_t(a.size()), put(b), uint32_t(b.size())}), 0);
    EXPECT_TRUE(QFile::exists(QFile::decodeName(b)));
    EXPECT_EQ(call(SysRemove, {put(b), uint32_t(b.size())}), 0);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(b)));
    EXPECT_EQ(call(SysRemove, {put(b), uint32_t(b.size())}), -1);
    EXPECT_EQ(errorNumber(), ENOENT);

    // More than 1025 bytes of name are really in memory, so the reads could succeed and the given
    // length is what goes over the limit. The two rename rows put the long name first and second,
    // and 0xFFFFFFFF would be negative as a signed length.
    const QByteArray longName = folder.path().toLocal8Bit() + "/" + QByteArray(1100, 'n');
    const uint32_t at = put(longName);
    const struct {
        int operation;
        std::vector<uint32_t> words;
    } rows[] = {
        {SysOpen, {at, 4, 1025}},
        {SysRemove, {at, 1025}},
        {SysRename, {at, 1025, put(b), uint32_t(b.size())}},
        {SysRename, {put(a), uint32_t(a.size()), at, 1025}},
        {SysRemove, {at, 0xFFFFFFFF}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        memory.writeUint32s(kBlock, uint32_t(row.words.size()), row.words.data());
        EXPECT_EQ(callWith(row.operation, kBlock), -1);
        EXPECT_EQ(errorNumber(), ENAMETOOLONG);
    }
    EXPECT_EQ(openFiles(), 0);
}

TEST_F(SemihostingTest, HostCommandsRunOnlyWhenAllowed)
{
    ASSERT_FALSE(allowHostCommandsSetting().boolValue());
    const QByteArray marker = pathOf("ran");
    // The file that the command makes tells whether it ran, whatever the request answers. The
    // quotes keep a path with spaces together.
    const QByteArray command = "touch '" + marker + "'";
    EXPECT_EQ(call(SysSystem, {put(command), uint32_t(command.size())}), -1);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(marker)));
    EXPECT_TRUE(terminal.output.contains(QStringLiteral("Allow Host Commands"))) << terminal.output.toStdString();
    EXPECT_TRUE(terminal.output.endsWith(QLatin1Char('\n')));

    AllowHostCommands allow;
    EXPECT_EQ(call(SysSystem, {put(command), uint32_t(command.size())}), 0);
    EXPECT_TRUE(QFile::exists(QFile::decodeName(marker)));
    const QByteArray failing = "exit 3";
    EXPECT_NE(call(SysSystem, {put(failing), uint32_t(failing.size())}), 0);
    // Trailing spaces do no harm to this command, so its refusal can only come from the length of
    // 1025.
    const QByteArray tooLong = "true " + QByteArray(1030, ' ');
    EXPECT_EQ(call(SysSystem, {put(tooLong), 1025}), -1);
}

TEST_F(SemihostingTest, ExitReasonBecomesTheStatus)
{
    // Only the first reason, the one for a normal end of the application, becomes status 0; the
    // others become 1, plain 0 among them. The request itself answers 0 in each case.
    for (uint32_t reason : {0x20026u, 0x20023u, 0u, 0x20000000u})
        EXPECT_EQ(callWith(SysExit, reason), 0);
    EXPECT_EQ(helper.events, QStringList({QStringLiteral("exit 0"), QStringLiteral("exit 1"), QStringLiteral("exit 1"),
                                          QStringLiteral("exit 1")}));
}

TEST_F(SemihostingTest, ClocksAndTime)
{
    // Gives the clocks something to measure. The time counts in milliseconds, so it must be at
    // least 30; in microseconds it would be 30000 or more, which the upper bound rejects.
    usleep(30000);
    // The fill makes sure that a high word of 0 was written and not just found there.
    memory.fillBytes(kBuffer, 8, 0xAA);
    EXPECT_EQ(callWith(SysElapsed, kBuffer), 0);
    const int32_t clock = callWith(SysClock, 0);
    const QByteArray words = bytesAt(kBuffer, 8);
    const uint32_t low = memory.readUint32(kBuffer);
    EXPECT_GE(low, 30u);
    EXPECT_LT(low, 30000u);
    EXPECT_EQ(uint8_t(words[0]), low & 0xFF);
    EXPECT_EQ(memory.readUint32(kBuffer + 4), 0u);
    // The clock counts hundredths of a second, so 34 ms is 3. It is read after the elapsed time
    // and may be later, here by up to 100 counts, or one second.
    EXPECT_GE(clock, int32_t(low / 10));
    EXPECT_LE(clock, int32_t(low / 10) + 100);
    EXPECT_EQ(callWith(SysTickFreq, 0), 1000);

    const int32_t now = callWith(SysTime, 0);
    EXPECT_LE(std::abs(int64_t(now) - int64_t(time(nullptr))), 2);

    RamMemory bigEndian{kBase, 0x100, true};
    EXPECT_EQ(int32_t(server.serveSemihostingCall(&bigEndian, nullptr, SysElapsed, kBase, false)), 0);
    // Bytes within a word follow the target's order but the low word still comes first: 35 ms is
    // stored as 00 00 00 23, then four zero bytes.
    EXPECT_EQ(bigEndian.bytes[0], 0);
    EXPECT_EQ(bigEndian.readUint32(kBase + 4), 0u);
    EXPECT_GE(bigEndian.readUint32(kBase), 30u);
}

TEST_F(SemihostingTest, CommandLineIsTheArgumentsJoined)
{
    server.reset({QStringLiteral("prog"), QStringLiteral("-v"), QStringLiteral("in.txt")});
    EXPECT_EQ(call(SysGetCmdline, {kBuffer, 256}), 0);
    EXPECT_EQ(textAt(kBuffer), QByteArray("prog -v in.txt"));
    memory.fillBytes(kBuffer, 16, 'x');
    EXPECT_EQ(call(SysGetCmdline, {kBuffer, 5}), 0);
    // Four characters and the NUL fill the five bytes, and the sixth stays as it was.
    EXPECT_EQ(bytesAt(kBuffer, 6), QByteArray("prog\0x", 6));
    EXPECT_EQ(call(SysGetCmdline, {kBuffer, 0}), -1);
}

TEST_F(SemihostingTest, FormattedOutput)
{
    // An int and a double, packed or (with a filler word) at a multiple of 8.
    auto arguments = [&](uint32_t at, double value, bool aligned) {
        uint64_t bits;
        memcpy(&bits, &value, sizeof bits);
        memory.writeUint32(at, 42);
        // In the packed list the double overwrites this word. In the aligned list it stays as
        // filler, and a reader that did not skip it would take it for half of the double.
        memory.writeUint32(at + 4, 0xFFFFFFFF);
        memory.writeValue(at + (aligned ? 8 : 4), 8, bits);
        // The request's block points to a word that holds the list's address, not to the list
        // itself. That word lies 0x40 past the list's start, clear of the arguments.
        const uint32_t holder = at + 0x40;
        memory.writeUint32(holder, at);
        return holder;
    };
    const uint32_t format = put("%d %.2f \xc3");
    const uint32_t packed = arguments(kBase + 0x2000, 2.5, false);
    const uint32_t aligned = arguments(kBase + 0x2100, 7.25, true);
    memory.writeUint32s(kBlock, 2, std::vector<uint32_t>{format, packed}.data());
    // The result counts bytes: "42 2.50 " is eight, and the first half of the split character is
    // the ninth.
    EXPECT_EQ(callWith(Print, kBlock, false), 9);
    memory.writeUint32s(kBlock, 2, std::vector<uint32_t>{put("\xa9%d %.2f\n"), aligned}.data());
    EXPECT_EQ(callWith(Print, kBlock, true), 9);
    // The UTF-8 character split across the two outputs arrives once.
    EXPECT_EQ(terminal.output, QStringLiteral("42 2.50 \u00e942 7.25\n"));

    memory.writeUint32s(kBlock, 2, std::vector<uint32_t>{0, packed}.data());
    // The replacement text for a null format is 28 characters long and counts as output.
    EXPECT_EQ(callWith(Print, kBlock), 28);
    EXPECT_TRUE(terminal.output.endsWith(QStringLiteral("(null-format-string-pointer)")));
}

TEST_F(SemihostingTest, UnreadableBlocksAndUnknownOperations)
{
    // Parameter 0 lies outside the target's RAM, yet neither request fails: they need no readable
    // block.
    EXPECT_EQ(callWith(0x00, 0), 1);
    EXPECT_EQ(callWith(SysIsError, 0), 0);
    // These numbers fall between or beyond the served ones. The block is readable, so the refusal
    // comes from the number alone.
    for (int operation : {0x0B, 0x14, 0x16, 0x17, 0x19, 0x20, 0x32, 0x41, 0x100, -1})
        EXPECT_EQ(callWith(operation, kBlock), -1) << operation;
    for (int operation : {SysOpen, SysClose, SysWrite, SysRead, SysIsTty, SysSeek, SysFlen, SysTmpnam, SysRemove,
                          SysRename, SysSystem, SysGetCmdline, Print})
        EXPECT_EQ(callWith(operation, kNowhere), -1) << operation;
    // A buffer outside the memory.
    EXPECT_EQ(call(SysWrite, {1, kNowhere, 4}), -1);
    EXPECT_EQ(terminal.output, QString());
    // Without a memory even the clock request fails, though it needs no block.
    EXPECT_EQ(int32_t(server.serveSemihostingCall(nullptr, nullptr, SysClock, 0, false)), -1);
}

// Seeded random requests on a fake memory whose words are addresses, handles
// and lengths near the bounds; paths and commands stay off. Every request
// ends cleanly, frees its strings, fills no reserved handle and stays within
// the bounds of one transfer.
TEST(SemihostingMutation, RandomRequestsStayBounded)
{
    ASSERT_FALSE(allowHostCommandsSetting().boolValue());
    const uint32_t interesting[] = {0, 1, 2, 3, 4, 11, 12, 199, 200, 201, 1023, 1024, 1025, 0x7FFFFFFF, 0xFFFFFFFF};
    // Open, remove, rename and the host command are left out, since random names and texts would
    // then act on the host.
    const int operations[] = {0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
                              0x0D, 0x10, 0x11, 0x13, 0x15, 0x18, 0x30, 0x31, 0x40, 0x41, 0xFF};
    // The fixed seed gives the same requests on every run, so the run number in a failure's trace
    // is enough to find it again.
    std::mt19937 random(20261217);
    RecordingIOHelper helper;
    ScriptedTerminal terminal;
    TargetIOServer server(&helper, &terminal);
    TargetIOState& state = targetIOState();
    for (int run = 0; run < 300; ++run) {
        targetio::FakeMemory memory(random() % 2 == 0, 4);
        for (size_t i = 0; i + 4 <= memory.bytes.size(); i += 4) {
            // A quarter of the words are boundary values, a quarter are addresses inside the
            // memory and the other half are random bits.
            const uint32_t choice = random() % 4;
            const uint32_t value = choice == 0   ? interesting[random() % (sizeof interesting / 4)]
                                   : choice == 1 ? uint32_t(random() % targetio::kMemorySize)
                                                 : uint32_t(random());
            memcpy(memory.bytes.data() + i, &value, 4);
        }
        server.reset(QStringList({QStringLiteral("fuzz")}));
        // One complete line and one without its end, so that reads meet both.
        terminal.type(QStringLiteral("typed line\npartial"));
        for (int request = 0; request < 32; ++request) {
            const int operation = operations[random() % (sizeof operations / sizeof operations[0])];
            const uint32_t parameter = random() % 8 == 0 ? uint32_t(random()) : uint32_t(random() % 0x10000);
            SCOPED_TRACE(testing::Message() << "run " << run << " operation " << operation);
            // Cleared before each request, like the output, because the bounds below are for a
            // single one.
            memory.traffic = 0;
            terminal.output.clear();
            try {
                server.serveSemihostingCall(&memory, nullptr, operation, parameter, random() % 2 == 0);
            } catch (const HException&) {
            }
            ASSERT_TRUE(state.requestStrings.empty());
            ASSERT_FALSE(state.handles[0] || state.handles[1] || state.handles[2] || state.handles[200]);
            // Only formatted output reads more than a block and one transfer: its arguments.
            ASSERT_LE(memory.traffic, operation == 0x40 ? targetio::kTrafficBound : 2 * 1024u + 64);
            ASSERT_LE(terminal.output.size(), 1024);
        }
    }
    // Leaves no open files or names behind in the shared state for the tests that follow.
    server.reset(QStringList());
}

} // namespace
