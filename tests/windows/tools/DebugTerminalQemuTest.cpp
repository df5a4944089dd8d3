// The debug terminal serving a real program: the debug I/O firmware of the
// target I/O tests runs on qemu's MPS2 AN385 board through the GDB link, the
// target I/O server answers its requests with this terminal. Its printed
// lines appear in order, and the lines typed into the terminal are what it
// reads back.
#include "tests/target/io/QemuRequestHarness.h"
#include "tests/target/io/TargetIODoubles.h"

#include "windows/tools/debugterminal/TargetIOServerTerminal.h"

#include "target/io/TargetIOServer.h"

#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

void typeKeys(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        const bool enter = c == QLatin1Char('\n');
        QKeyEvent press(QEvent::KeyPress, enter ? Qt::Key_Return : Qt::Key_A, Qt::NoModifier,
                        enter ? QString() : QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

TEST(DebugTerminalQemu, FirmwarePrintsAndReadsTypedLines)
{
    const std::string missing = qemurequests::missingTools(firmware());
    if (!missing.empty())
        GTEST_SKIP() << missing;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TargetIOServerTerminal terminal(nullptr);
    RecordingIOHelper helper;
    TargetIOServer server(&helper, &terminal);
    server.reset(QStringList());
    typeKeys(&terminal, QStringLiteral("first line\nxy\n"));
    EXPECT_EQ(terminal.completeLineCount(), 2);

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
    EXPECT_EQ(helper.events, QStringList(QStringLiteral("exit 3")));

    // The firmware's lines in order, the typed ones among them where the
    // firmware read them.
    const QString shown = terminal.text(false);
    int at = 0;
    for (const char* line :
         {"Debug I/O from the target", "7 seven 7.000", "read back 300 bytes, last \"record 29\"", "missing file: -1",
          "typed: first line", "chars: xy", "count has 5 characters", "count 23"}) {
        const int found = shown.indexOf(QLatin1String(line), at);
        ASSERT_GE(found, 0) << line << "\n" << shown.toStdString();
        at = found + int(qstrlen(line));
    }
}

} // namespace
