// Debug I/O end to end: a firmware on the project's debug I/O library runs on
// qemu, stopped at its request breakpoint with our server serving each
// request: printf through the library's system calls, a host file, scripted
// console input and a table of formats printed by the host formatter, which
// must print as the host C library does.
#include "QemuRequestHarness.h"
#include "TargetIODoubles.h"
#include "tests/target/io/fixtures/format-table.h"

#include "target/io/TargetIOServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cstdio>

namespace {

constexpr uint32_t kExit = 46;

std::string firmware()
{
#ifdef ZQ_IO_FIRMWARE_DIR
    return std::string(ZQ_IO_FIRMWARE_DIR) + "/debugio.elf";
#else
    return std::string();
#endif
}

// The format table as the host C library prints it, a line per row.
std::string hostFormatTable()
{
    std::string text;
    char line[512];
#define HOST_ROW(format, ...)                                                                                          \
    std::snprintf(line, sizeof line, format, __VA_ARGS__);                                                             \
    text += line;                                                                                                      \
    text += '\n';
// The rows pass int values to %hd and %hhu as the target program does (a
// variadic argument is an int either way); clang's format check objects.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    FORMAT_ROWS(HOST_ROW)
#pragma GCC diagnostic pop
#undef HOST_ROW
    return text;
}

TEST(DebugIoQemu, ProgramOnTheDebugIoLibrary)
{
    const std::string missing = qemurequests::missingTools(firmware());
    if (!missing.empty())
        GTEST_SKIP() << missing;

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RecordingIOHelper helper;
    ScriptedTerminal terminal;
    TargetIOServer server(&helper, &terminal);
    server.reset(QStringList());
    terminal.type(QStringLiteral("first line\nxy\n"));
    qemurequests::QemuRequestSession session;
    ASSERT_EQ(session.start(firmware()), "");
    const std::set<uint32_t> requests = qemurequests::breakpointInstructions(firmware(), 0xdb);
    ASSERT_EQ(requests.size(), 1u);
    std::string failure;
    {
        qemurequests::WorkingFolder working(folder.path());
        failure = session.run(requests, [&](uint32_t& r0, uint32_t r1) {
            server.serveDebugIoCall(session.memory(), session.memory(), int(r0), r1, true);
            return r0 != kExit;
        });
    }
    ASSERT_EQ(failure, "");

    std::string records;
    for (int i = 0; i < 30; ++i) {
        char line[32];
        std::snprintf(line, sizeof line, "record %02d\n", i);
        records += line;
    }
    QFile file(folder.filePath(QStringLiteral("debugio-out.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), records);

    const std::string expected = "Debug I/O from the target\n"
                                 "7 seven 7.000\n"
                                 "read back 300 bytes, last \"record 29\"\n"
                                 "missing file: -1\n"
                                 "typed: first line\n"
                                 "chars: xy\n"
                                 "count has 5 characters\n"
                                 "count 23\n" +
                                 hostFormatTable();
    EXPECT_EQ(terminal.output.toStdString(), expected);
    EXPECT_EQ(helper.events, QStringList(QStringLiteral("exit 3")));
}

} // namespace
