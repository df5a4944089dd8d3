// A debug session of the real qvRezovo against qemu's GDB stub, driven only
// with keys: Target Connect, Run To Main, three steps over and Run To
// Cursor, then Frame Up and Frame Down from the Debug menu. After each stop
// the line of the program counter (read from qemu's monitor) equals the line
// gdb-multiarch reports for the same steps on a second qemu, and the line
// the editor marks (its caret line, read through the clipboard) holds the
// text of that line; Frame Up shows the caller's line of gdb's backtrace.
// The Target menu's Download File and Verify File, on a qemu that starts
// empty, leave qemu's memory equal to objcopy's image of the program.

#include "QemuMonitor.h"
#include "QvRezovoX11.h"

#include "base/BuildIdentity.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace debugsessionx11 {
namespace {

using namespace qvx11;

const std::string kFixtures = std::string(ZQ_SOURCE_DIR) + "/tests/app/x11/fixtures";
const std::string kStartUp = std::string(ZQ_SOURCE_DIR) + "/tests/target/io/fixtures";

class DebugSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram(
            {"qemu-system-arm", "gdb-multiarch", "arm-none-eabi-gcc", "arm-none-eabi-addr2line", "xdotool", "import"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QString::fromStdString(kFixtures + "/steps.c"), source()));
        int status = 0;
        const std::string output = commandOutput(
            "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -gdwarf-4 -O0 -nostartfiles -T " +
                shellQuote(kStartUp + "/mps2.ld") + " --specs=rdimon.specs " + shellQuote(kStartUp + "/vectors.c") +
                " " + shellQuote(source().toStdString()) + " -o " + shellQuote(elf()) + " 2>&1",
            &status);
        ASSERT_EQ(status, 0) << output;
    }

    QString source() const { return dir.filePath(QStringLiteral("steps.c")); }
    std::string elf() const { return dir.filePath(QStringLiteral("steps.elf")).toStdString(); }
    QString monitorPath() const { return dir.filePath(QStringLiteral("monitor")); }

    // The source line of an address, as addr2line reads the debug information.
    int lineOf(quint32 address)
    {
        const std::string text = commandOutput("arm-none-eabi-addr2line -e " + shellQuote(elf()) + " 0x" +
                                               QString::number(address, 16).toStdString());
        const size_t colon = text.rfind(':');
        return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
    }

    // The lines gdb stops on for the same steps, on a qemu of its own; the
    // files and lines of the whole backtrace (past main) at the last stop
    // go to frames, innermost first.
    QList<int> gdbLines(int cursorLine, QList<QPair<QString, int>>* frames)
    {
        qemutarget::ServerProcess second;
        if (!second.start(qemutarget::qemuArguments(elf())))
            return {};
        const std::string where = " -ex 'info line *$pc'";
        const std::string text =
            commandOutput("timeout 60 gdb-multiarch -batch -nx -ex 'set remotetimeout 30' -ex 'set backtrace "
                          "past-main on' -ex " +
                          shellQuote("target remote 127.0.0.1:" + std::to_string(second.port())) +
                          " -ex 'break main' -ex continue" + where + " -ex next" + where + " -ex next" + where +
                          " -ex next" + where + " -ex " + shellQuote("tbreak steps.c:" + std::to_string(cursorLine)) +
                          " -ex continue" + where + " -ex bt " + shellQuote(elf()) + " 2>&1");
        QList<int> lines;
        QRegularExpressionMatchIterator found =
            QRegularExpression(QStringLiteral("Line (\\d+) of")).globalMatch(QString::fromStdString(text));
        while (found.hasNext())
            lines.append(found.next().captured(1).toInt());
        QRegularExpressionMatchIterator called =
            QRegularExpression(QStringLiteral("^#\\d+ .* at (\\S+):(\\d+)$"), QRegularExpression::MultilineOption)
                .globalMatch(QString::fromStdString(text));
        while (called.hasNext()) {
            const QRegularExpressionMatch frame = called.next();
            QString file = frame.captured(1);
            if (QFileInfo(file).isRelative())
                file = QString::fromStdString(kStartUp) + QLatin1Char('/') + file;
            if (QFileInfo(file).fileName() == QLatin1String("steps.c"))
                file = source();
            frames->append({file, frame.captured(2).toInt()});
        }
        return lines;
    }

    // The solution of the program, debugged through the GDB Server
    // interface on qemu's port.
    QString writeSolution(int port)
    {
        const QString solution = dir.filePath(QStringLiteral("steps.qvProject"));
        QFile project(solution);
        EXPECT_TRUE(project.open(QIODevice::WriteOnly));
        project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Steps\" version=\"2\">\n"
                                     "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                     "  <project Name=\"Steps\">\n    <configuration Name=\"Common\" "
                                     "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\" "
                                     "debug_target_connection=\"GDB Server\" gdb_server_type=\"Custom\" "
                                     "gdb_server_autostart_server=\"No\" gdb_server_hostname=\"127.0.0.1\" "
                                     "gdb_server_port=\"%2\" gdb_server_reset_command=\"system_reset\"/>\n"
                                     "    <file file_name=\"steps.c\"/>\n  </project>\n</solution>\n")
                          .arg(QString::fromStdString(elf()))
                          .arg(port)
                          .toUtf8());
        return solution;
    }

    QTemporaryDir dir;
};

// The text of the source file's line, counted from 1, without its spaces
// at either end.
QString lineText(const QString& path, int line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).value(line - 1).trimmed();
}

// The line of the source file that holds the text, counted from 1.
int lineHolding(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(text))
            return i + 1;
    }
    return -1;
}

TEST_F(DebugSessionTest, StepsAndRunToCursorStopWhereGdbStops)
{
    const int cursorLine = lineHolding(source(), QStringLiteral("int r = n * 2;"));
    QList<QPair<QString, int>> frames;
    const QList<int> expected = gdbLines(cursorLine, &frames);
    ASSERT_EQ(expected.size(), 5) << "gdb did not take the five steps";
    ASSERT_EQ(frames.size(), 3) << "gdb's backtrace in twice() is not twice(), main() and the reset handler";

    qemutarget::ServerProcess qemu;
    ASSERT_TRUE(qemu.start(qemuWithMonitor("mps2-an385", monitorPath(), {"-kernel", elf()}))) << qemu.lastError();
    QemuMonitor monitor;
    ASSERT_TRUE(monitor.connect(monitorPath()));

    const QString solution = writeSolution(qemu.port());

    Environment environment;
    QProcess program;
    const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    const QString window = environment.start(program, title, {solution});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";

    // Waits for the window's title to say it stopped with the program counter
    // moved; the line of that counter.
    quint32 last = monitor.pc();
    auto stoppedLine = [&](const QString& step) {
        const quint32 pc = waitForStop(monitor, window, step, &last);
        return pc ? lineOf(pc) : -1;
    };
    auto key = [&](const char* keys) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    };
    // The editor puts its caret on the line it marks: that line's text.
    auto markedText = [&] {
        key("Home");
        key("shift+End");
        key("ctrl+c");
        return runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000)
            .trimmed();
    };

    // Target > Connect GDB Server, then Step Over while idle runs to main.
    key("alt+a");
    screenshot(QStringLiteral("root"), QStringLiteral("target-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key("F10");
    EXPECT_EQ(stoppedLine(QStringLiteral("debug-run-to-main")), expected[0]);
    EXPECT_EQ(markedText(), lineText(source(), expected[0]));
    for (int i = 1; i <= 3; ++i) {
        key("F10");
        EXPECT_EQ(stoppedLine(QStringLiteral("debug-step-over-%1").arg(i)), expected[i]) << "step " << i;
        EXPECT_EQ(markedText(), lineText(source(), expected[i])) << "step " << i;
    }
    // Go To Line puts the caret on the line in twice(); Run To Cursor goes there.
    key("ctrl+g");
    xdotool({QStringLiteral("type"), QString::number(cursorLine)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    key("ctrl+F10");
    EXPECT_EQ(stoppedLine(QStringLiteral("debug-run-to-cursor")), expected[4]);
    EXPECT_EQ(markedText(), lineText(frames[0].first, frames[0].second));

    // Debug > Frame Up (its letter is Step Out's too: the second u) to each
    // caller of gdb's backtrace, then Frame Down (before the Data submenu's
    // d) back to the innermost frame.
    for (int up = 1; up < frames.size(); ++up) {
        key("alt+d");
        if (up == 1)
            screenshot(QStringLiteral("root"), QStringLiteral("debug-menu-in-twice"));
        xdotool({QStringLiteral("key"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("Return")});
        QThread::msleep(1000);
        screenshot(window, QStringLiteral("debug-frame-up-%1").arg(up));
        EXPECT_EQ(markedText(), lineText(frames[up].first, frames[up].second)) << "frame " << up;
    }
    for (int down = frames.size() - 2; down >= 0; --down) {
        key("alt+d");
        xdotool({QStringLiteral("key"), QStringLiteral("d"), QStringLiteral("Return")});
        QThread::msleep(1000);
        EXPECT_EQ(markedText(), lineText(frames[down].first, frames[down].second)) << "frame " << down;
    }
    EXPECT_EQ(monitor.pc(), last) << "frame moves ran the program";

    key("shift+F5");
    key("alt+F4");
    if (!waitForExit(program, 20000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the window did not close";
    }
}

// Target > Download File and Verify File in the real window on a qemu whose
// memory starts empty: the file dialog takes the program, qemu's memory
// then holds objcopy's binary image, and the verify says so.
TEST_F(DebugSessionTest, TargetMenuDownloadAndVerifyThroughTheFileDialog)
{
    if (!missingProgram({"arm-none-eabi-objcopy"}).empty())
        GTEST_SKIP() << missingProgram({"arm-none-eabi-objcopy"});
    const QString image = dir.filePath(QStringLiteral("steps.bin"));
    int status = 0;
    commandOutput("arm-none-eabi-objcopy -O binary " + shellQuote(elf()) + " " + shellQuote(image.toStdString()),
                  &status);
    ASSERT_EQ(status, 0);
    QFile imageFile(image);
    ASSERT_TRUE(imageFile.open(QIODevice::ReadOnly));
    const QByteArray expected = imageFile.readAll();
    ASSERT_GT(expected.size(), 64);

    qemutarget::ServerProcess qemu;
    ASSERT_TRUE(qemu.start(qemuWithMonitor("mps2-an385", monitorPath(), {}))) << qemu.lastError();
    QemuMonitor monitor;
    ASSERT_TRUE(monitor.connect(monitorPath()));
    // qemu's memory at the program's addresses, saved by its monitor.
    auto memory = [&] {
        const QString saved = dir.filePath(QStringLiteral("memory.bin"));
        QFile::remove(saved);
        monitor.answer(QStringLiteral("memsave 0 %1 \"%2\"").arg(expected.size()).arg(saved).toUtf8());
        QFile file(saved);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_NE(memory(), expected);

    const QString solution = writeSolution(qemu.port());
    Environment environment;
    QProcess program;
    const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    const QString window = environment.start(program, title, {solution});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    auto key = [&](const char* keys) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    };
    // The file dialog of the submenu's first entry (the ELF format): the
    // path typed into its name field.
    auto chooseFile = [&](const char* submenu, const QString& step) {
        key("alt+a");
        xdotool({QStringLiteral("key"), QString::fromLatin1(submenu)});
        // Menus are windows of their own: the whole screen shows them.
        screenshot(QStringLiteral("root"), step);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        const QString dialog = runTool(QStringLiteral("timeout"),
                                       {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"),
                                        QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Select ")})
                                   .section(QLatin1Char('\n'), 0, 0);
        EXPECT_FALSE(dialog.isEmpty()) << "no file dialog for " << step.toStdString();
        if (dialog.isEmpty())
            return;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QString::fromStdString(elf())});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    };

    key("alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    QThread::msleep(2000);
    chooseFile("w", QStringLiteral("target-download-menu"));
    QByteArray loaded;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && (loaded = memory()) != expected)
        QThread::msleep(250);
    EXPECT_TRUE(loaded == expected) << "qemu's memory differs from objcopy's image";
    screenshot(window, QStringLiteral("target-pane-after-download"));

    chooseFile("v", QStringLiteral("target-verify-menu"));
    const QString box =
        runTool(QStringLiteral("timeout"),
                {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(" - Target System$")})
            .section(QLatin1Char('\n'), 0, 0);
    EXPECT_FALSE(box.isEmpty()) << "no verify result";
    if (!box.isEmpty()) {
        screenshot(box, QStringLiteral("target-verify-complete"));
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }

    key("alt+F4");
    if (!waitForExit(program, 20000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the window did not close";
    }
}

} // namespace
} // namespace debugsessionx11
