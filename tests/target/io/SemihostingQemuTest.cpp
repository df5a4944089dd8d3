// Semihosting end to end: newlib's semihosting semihostingFirmware on qemu, once with
// qemu serving its requests and once stopped at each request with ours
// serving them; the console text and the host file must be the same.
#include "QemuRequestHarness.h"
#include "TargetIODoubles.h"

#include "target/io/TargetIOServer.h"

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

constexpr uint32_t kSemihostingExit = 0x18;

// Empty when the build names no firmware folder; missingTools() reports that as a firmware that
// was not built, and the test is skipped.
std::string semihostingFirmware()
{
#ifdef ZQ_IO_FIRMWARE_DIR
    return std::string(ZQ_IO_FIRMWARE_DIR) + "/semihost.elf";
#else
    return std::string();
#endif
}

// The marker text keeps a missing file apart from an empty one. Two missing files would still
// compare equal, so the test also checks how our file begins.
QByteArray fileIn(const QTemporaryDir& dir, const char* name)
{
    QFile file(dir.filePath(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TEST(SemihostingQemu, ConsoleAndFileAsQemuServesThem)
{
    const std::string missing = qemurequests::missingTools(semihostingFirmware());
    if (!missing.empty())
        GTEST_SKIP() << missing;

    QTemporaryDir reference, ours;
    ASSERT_TRUE(reference.isValid() && ours.isValid());
    // The reference run works in its own folder, so its host file cannot mix with ours. A hanging
    // qemu is ended after 60 seconds, and killed 5 seconds later if it is still there.
    const std::string expected =
        commandOutput("cd " + shellQuote(reference.path().toStdString()) +
                      " && timeout -k 5 60 qemu-system-arm -M mps2-an385 -nographic -monitor none -serial none"
                      " -semihosting-config enable=on,target=native -kernel " +
                      shellQuote(semihostingFirmware()) + " 2>/dev/null");
    // A run that broke off early must not become the text that ours is measured against.
    ASSERT_NE(expected.find("Goodbye"), std::string::npos) << expected;

    RecordingIOHelper helper;
    ScriptedTerminal terminal;
    TargetIOServer server(&helper, &terminal);
    server.reset(QStringList());
    qemurequests::QemuRequestSession session;
    const std::string started = session.start(semihostingFirmware());
    ASSERT_EQ(started, "");
    const std::set<uint32_t> requests = qemurequests::breakpointInstructions(semihostingFirmware(), 0xab);
    // With too few addresses found, requests would go by without a stop and the run would end in a
    // timeout that hides the cause.
    ASSERT_GT(requests.size(), 5u);
    QStringList operations;
    std::string failure;
    {
        // Relative file names resolve against the process's working folder, so this has to cover
        // the whole run; the old folder is back before the checks below.
        qemurequests::WorkingFolder folder(ours.path());
        failure = session.run(requests, [&](uint32_t& r0, uint32_t r1) {
            operations << QString::number(r0, 16);
            // r0 carries the operation in and the result out, so the number is saved before the
            // result replaces it. The exit request is still served before the run ends, which is
            // what records the exit event.
            const uint32_t operation = r0;
            r0 = server.serveSemihostingCall(session.memory(), nullptr, int(operation), r1, false);
            return operation != kSemihostingExit;
        });
    }
    ASSERT_EQ(failure, "") << operations.join(QLatin1Char(' ')).toStdString();

    EXPECT_EQ(terminal.output.toStdString(), expected);
    EXPECT_EQ(fileIn(ours, "semihost-out.txt"), fileIn(reference, "semihost-out.txt"));
    EXPECT_TRUE(fileIn(ours, "semihost-out.txt").startsWith("line  0: even\n"));
    EXPECT_FALSE(QFile::exists(ours.filePath(QStringLiteral("semihost-gone.txt"))));
    EXPECT_EQ(helper.events, QStringList(QStringLiteral("exit 0")));
    // Console, files, length, error number and exit all took part.
    for (const char* operation : {"1", "2", "5", "6", "a", "c", "e", "13", "18"})
        EXPECT_TRUE(operations.contains(QLatin1String(operation))) << operation;
}

} // namespace
