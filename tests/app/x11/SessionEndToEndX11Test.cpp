// A whole debug session of the real qvRezovo on qemu through the GDB Server
// interface, driven with keys, each stop beside gdb-multiarch on a second
// qemu: the build key builds the program with the GNU tool chain; Verify
// Active on qemu's empty memory finds errors (answered No); after Target >
// Download File, Start Debugging with a user breakpoint set (so no initial
// breakpoint) runs the program, whose "hello" reaches the debug terminal
// once; Break stops it and Stop ends the session in the Standard
// perspective; without that breakpoint Run To Main stops on gdb's line of
// main, a breakpoint in level3 on gdb's line there, where the frame combo's
// entries are the frames of gdb's bt, then three steps over and a step out
// on gdb's lines of next and finish.

#include "QemuMonitor.h"
#include "QvRezovoX11.h"

#include "base/BuildIdentity.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace sessionendtoendx11 {
namespace {

using namespace qvx11;

const std::string kStartUp = std::string(ZQ_SOURCE_DIR) + "/tests/target/io/fixtures";

// main calls a chain three deep, says hello through semihosting, then calls
// the chain for ever; level3 has lines to step over.
const char kFirmware[] = R"(#include <stdio.h>

extern void initialise_monitor_handles(void);

volatile int total;

void fixture_start(void)
{
    initialise_monitor_handles();
}

int level3(int n)
{
    int a = n + 1;
    int b = a * 2;
    int c = b - 3;
    total += c;
    return c;
}

int level2(int n)
{
    int r = level3(n + 1);
    return r + 1;
}

int level1(int n)
{
    int r = level2(n * 2);
    return r;
}

void never_called(void)
{
    total = -1;
}

int main(void)
{
    int i = 0;
    total = level1(i++);
    printf("hello\n");
    for (;;)
        total += level1(i++ & 3);
    return 0;
}
)";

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

class SessionEndToEndX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram({"qemu-system-arm", "gdb-multiarch", "arm-none-eabi-gcc",
                                                    "arm-none-eabi-addr2line", "xdotool", "xclip", "import"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        QFile file(source());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kFirmware);
        file.close();
        for (const char* name : {"vectors.c", "mps2.ld"})
            ASSERT_TRUE(QFile::copy(QString::fromStdString(kStartUp + "/" + name), dir.filePath(QLatin1String(name))));
        // qemu's memory starts empty, for the verify.
        ASSERT_TRUE(qemu.start(qemuWithMonitor("mps2-an385", monitorPath(), {}))) << qemu.lastError();
        ASSERT_TRUE(monitor.connect(monitorPath()));
    }

    QString source() const { return dir.filePath(QStringLiteral("firmware.c")); }
    // The program the environment's build writes.
    std::string elf() const { return dir.filePath(QStringLiteral("Output/Debug/Exe/Firmware.elf")).toStdString(); }
    QString monitorPath() const { return dir.filePath(QStringLiteral("monitor")); }

    int lineOf(quint32 address)
    {
        const std::string text = commandOutput("arm-none-eabi-addr2line -e " + shellQuote(elf()) + " 0x" +
                                               QString::number(address, 16).toStdString());
        const size_t colon = text.rfind(':');
        return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
    }
    // gdb's lines of the same stops on a second qemu: main, level3, three
    // nexts and the finish; and its backtrace at level3.
    struct GdbStops {
        QList<int> lines;
        // Function, file and line of each frame, outermost first.
        QStringList functions;
        QStringList frameFiles;
        QList<int> frameLines;
    };
    GdbStops gdbStops()
    {
        GdbStops stops;
        qemutarget::ServerProcess second;
        if (!second.start(qemutarget::qemuArguments(elf())))
            return stops;
        const std::string where = " -ex 'info line *$pc'";
        // The semihosting start-up is the environment's to serve; gdb skips it.
        const std::string text = commandOutput(
            "timeout 60 gdb-multiarch -batch -nx -ex 'set remotetimeout 30' -ex " +
            shellQuote("target remote 127.0.0.1:" + std::to_string(second.port())) +
            " -ex 'break fixture_start' -ex continue -ex return -ex 'break main' -ex continue" + where +
            " -ex 'break level3' -ex continue" + where +
            " -ex 'set backtrace past-main on' -ex 'echo @@bt\\n' -ex bt -ex 'echo @@end\\n' -ex next" + where +
            " -ex next" + where + " -ex next" + where + " -ex finish" + where + " " + shellQuote(elf()) + " 2>&1");
        const QString output = QString::fromStdString(text);
        QRegularExpressionMatchIterator found =
            QRegularExpression(QStringLiteral("Line (\\d+) of")).globalMatch(output);
        while (found.hasNext())
            stops.lines.append(found.next().captured(1).toInt());
        const int from = output.indexOf(QLatin1String("@@bt\n"));
        const QString backtrace = output.mid(from, output.indexOf(QLatin1String("@@end"), from) - from);
        QRegularExpressionMatchIterator frames =
            QRegularExpression(QStringLiteral("^#\\d+\\s+(?:0x[0-9a-f]+ in )?(\\w+) \\(.*\\) at (\\S+):(\\d+)$"),
                               QRegularExpression::MultilineOption)
                .globalMatch(from < 0 ? QString() : backtrace);
        while (frames.hasNext()) {
            const QRegularExpressionMatch frame = frames.next();
            stops.functions.prepend(frame.captured(1));
            stops.frameFiles.prepend(QFileInfo(frame.captured(2)).fileName());
            stops.frameLines.prepend(frame.captured(3).toInt());
        }
        return stops;
    }

    QString startApplication(QProcess& program)
    {
        const QString solution = dir.filePath(QStringLiteral("firmware.qvProject"));
        QFile project(solution);
        if (!project.open(QIODevice::WriteOnly))
            return QString();
        project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Firmware\" version=\"2\">\n"
                                     "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                     "  <project Name=\"Firmware\">\n    <configuration Name=\"Common\" "
                                     "project_type=\"Executable\" arm_core_type=\"Cortex-M3\" "
                                     "arm_architecture=\"v7M\" arm_instruction_set=\"Thumb\" "
                                     "use_external_gcc=\"Yes\" gcc_prefix=\"arm-none-eabi-\" "
                                     "build_toolchain_directory=\"$(GNU_TOOLCHAIN_DIR)\" "
                                     "gcc_optimization_level=\"None\" build_remove_unused_symbols=\"No\" "
                                     "c_additional_options=\"-gdwarf-4\" "
                                     "linker_additional_options=\"--specs=rdimon.specs;-nostartfiles\" "
                                     "link_use_linker_script_file=\"Yes\" link_linker_script_file=\"mps2.ld\" "
                                     "debug_target_connection=\"GDB Server\" gdb_server_type=\"Custom\" "
                                     "gdb_server_autostart_server=\"No\" gdb_server_hostname=\"127.0.0.1\" "
                                     "gdb_server_port=\"%1\" gdb_server_reset_command=\"system_reset\" "
                                     "debug_initial_breakpoint_set_option=\"Only With No Breakpoints Set\"/>\n"
                                     "    <file file_name=\"firmware.c\"/>\n    <file file_name=\"vectors.c\"/>\n"
                                     "  </project>\n</solution>\n")
                          .arg(qemu.port())
                          .toUtf8());
        project.close();
        title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                QString::fromUtf8(versionString());
        const QString window = environment.start(program, title, {solution});
        if (!window.isEmpty()) {
            xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("1000")});
            QThread::msleep(1000);
        }
        return window;
    }
    // The window's title once it ends with the text, within the time; the
    // last title otherwise.
    QString titleEndingWith(const QString& window, const QString& end, int timeoutMs = 30000)
    {
        QElapsedTimer clock;
        clock.start();
        QString name;
        while (clock.elapsed() < timeoutMs) {
            name = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
            if (name.endsWith(end))
                return name;
            QThread::msleep(250);
        }
        return name;
    }
    // Waits for a stop with the program counter moved; that counter's line.
    int stoppedLine(const QString& window, const QString& step)
    {
        const quint32 pc = waitForStop(monitor, window, step, &lastPc, 60000, 500);
        return pc ? lineOf(pc) : -1;
    }
    void key(const QString& window, const char* keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    }
    QString clipboard()
    {
        return runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    }
    // Opens the source by Quick Open and toggles the breakpoint of the line.
    void toggleBreakpoint(const QString& window, int line)
    {
        key(window, "ctrl+o");
        QThread::msleep(800);
        xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("firmware.c")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QThread::msleep(1500);
        key(window, "ctrl+g");
        xdotool({QStringLiteral("type"), QString::number(line)});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        key(window, "F9");
    }
    // The text of the focused view's caret line.
    QString caretLine(const QString& window)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("Home"), QStringLiteral("shift+End"), QStringLiteral("ctrl+c")});
        return clipboard().simplified();
    }
    QString lineText(const QString& name, int line)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).value(line - 1).simplified();
    }
    // Where to click the frame combo in the picture of the screen: its
    // function icon, the rightmost magenta in the tool bar row.
    static QPoint frameCombo(const QImage& image)
    {
        QPoint icon;
        for (int y = 20; y < 50 && y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) > 140 && x > icon.x())
                    icon = QPoint(x, y);
            }
        return icon.isNull() ? QPoint() : icon + QPoint(60, 0);
    }
    // Whether the window shows more than one colour within the time: a
    // window not yet drawn is black.
    static bool drawn(const QString& window)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            QTemporaryDir directory;
            const QString file = directory.filePath(QStringLiteral("shot.png"));
            runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
            const QImage image(file);
            for (int y = 0; y < image.height(); y += 7)
                for (int x = 0; x < image.width(); x += 7)
                    if (image.pixel(x, y) != image.pixel(0, 0)) {
                        QThread::msleep(500);
                        return true;
                    }
            QThread::msleep(250);
        }
        return false;
    }
    // The debug terminal's text, through its context menu.
    QString terminalText(const QString& window)
    {
        const QPoint inside(460, 920);
        auto menuKey = [&](const char* letter) {
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(inside.x()),
                     QString::number(inside.y()), QStringLiteral("click"), QStringLiteral("3")});
            xdotool({QStringLiteral("key"), QString::fromLatin1(letter)});
        };
        menuKey("a");
        menuKey("c");
        return clipboard();
    }
    // A window whose name ends with the text, or matches the pattern.
    QString boxNamed(const QString& end, const QString& pattern = QString())
    {
        return runTool(QStringLiteral("timeout"),
                       {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"),
                        QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        pattern.isEmpty() ? QRegularExpression::escape(end) + QLatin1Char('$') : pattern})
            .section(QLatin1Char('\n'), 0, 0);
    }

    QTemporaryDir dir;
    qemutarget::ServerProcess qemu;
    QemuMonitor monitor;
    Environment environment;
    QString title;
    quint32 lastPc = 0;
};

TEST_F(SessionEndToEndX11Test, VerifyStartBreakStopRunToMainBreakpointStepsAsGdb)
{
    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    // The build key builds the program with the GNU tool chain.
    key(window, "F7");
    QElapsedTimer building;
    building.start();
    const QString built = QString::fromStdString(elf());
    qint64 size = -1;
    // Written whole: the size stays the same for a moment.
    while ((!QFileInfo(built).isFile() || QFileInfo(built).size() != size) && building.elapsed() < 120000) {
        size = QFileInfo(built).size();
        QThread::msleep(1000);
    }
    ASSERT_TRUE(QFileInfo(built).isFile()) << "no program after the build key";
    screenshot(window, QStringLiteral("session-built"));

    const GdbStops gdb = gdbStops();
    const QList<int>& expected = gdb.lines;
    ASSERT_EQ(expected.size(), 6) << "gdb did not take the six stops";
    ASSERT_EQ(gdb.functions, QStringList({"Reset_Handler", "main", "level1", "level2", "level3"}));
    // A breakpoint the program never reaches: the start then sets no
    // initial breakpoint.
    const int never = lineHolding(source(), QStringLiteral("total = -1;"));
    toggleBreakpoint(window, never);

    // Target > Connect, then Debug > Start > Verify Active on empty memory.
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    QThread::msleep(1500);
    key(window, "alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("Right"), QStringLiteral("v")});
    screenshot(QStringLiteral("root"), QStringLiteral("session-debug-start-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString box = boxNamed(QStringLiteral(" - Target System"));
    ASSERT_FALSE(box.isEmpty()) << "no verify result";
    screenshot(box, QStringLiteral("session-verify-found-errors"));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+n")});
    ASSERT_TRUE(
        windowClosed(QRegularExpression::escape(QStringLiteral(" - Target System")) + QLatin1Char('$'), box, 20000))
        << "the verify result stayed open";

    // Target > Download File of the program, which resets nothing: the
    // start's reset then takes the stack pointer from its vector table.
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    QThread::msleep(1500);
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("w"), QStringLiteral("Return")});
    const QString dialog = boxNamed(QStringLiteral(""), QStringLiteral("^Select "));
    ASSERT_FALSE(dialog.isEmpty()) << "no file dialog for the download";
    // It lists the build's output folder first; typing waits for it.
    EXPECT_TRUE(drawn(dialog)) << "the file dialog was not drawn";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QString::fromStdString(elf())});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // A completion the name field offers may take the first Return.
    if (!windowClosed(QStringLiteral("^Select "), dialog, 5000))
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(windowClosed(QStringLiteral("^Select "), dialog, 20000)) << "the file dialog stayed open";
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("session-downloaded"));

    // Debug > Start > Start Debugging (its first entry): no initial
    // breakpoint, so it runs.
    lastPc = monitor.pc();
    key(window, "alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("Right"), QStringLiteral("Return")});
    EXPECT_TRUE(titleEndingWith(window, QStringLiteral("(Running)")).endsWith(QLatin1String("(Running)")));
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("session-running"));
    // The debug terminal, shown by the program's output, holds its hello:
    // its context menu's Select All and Copy.
    const QString terminal = terminalText(window);
    EXPECT_EQ(terminal.count(QStringLiteral("hello")), 1) << terminal.toStdString();
    screenshot(window, QStringLiteral("session-debug-terminal-hello"));

    // Break, then Stop.
    key(window, "ctrl+shift+b");
    EXPECT_TRUE(titleEndingWith(window, QStringLiteral("(Stopped)")).endsWith(QLatin1String("(Stopped)")));
    screenshot(window, QStringLiteral("session-break"));
    key(window, "shift+F5");
    EXPECT_EQ(titleEndingWith(window, title, 10000), title);
    screenshot(window, QStringLiteral("session-stopped"));

    // Without the breakpoint, Run To Main stops at the initial breakpoint.
    toggleBreakpoint(window, never);
    lastPc = 0;
    key(window, "alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("m")});
    EXPECT_EQ(stoppedLine(window, QStringLiteral("session-run-to-main")), expected[0]);

    // A breakpoint on level3's first line, then Go.
    const int level3 = lineHolding(source(), QStringLiteral("int a = n + 1;"));
    key(window, "ctrl+g");
    xdotool({QStringLiteral("type"), QString::number(level3)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    key(window, "F9");
    key(window, "F5");
    EXPECT_EQ(stoppedLine(window, QStringLiteral("session-breakpoint-in-level3")), expected[1]);
    // The Debug tool bar's frame combo, on a window wide enough for all its
    // tool bars: each entry chosen moves the editor to its frame's line,
    // which is gdb's line of that frame of bt, outermost first (gdb going on
    // past main to the reset handler, as the environment's stack does); the
    // innermost is the one chosen at the stop, and there is no sixth.
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("3600"), QStringLiteral("1000")});
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("-2000"), QStringLiteral("0")});
    QThread::msleep(1500);
    const QPoint combo = frameCombo(screenshot(QStringLiteral("root"), QStringLiteral("session-frame-combo")));
    ASSERT_FALSE(combo.isNull()) << "no frame combo in the tool bars";
    const QList<int> choices{-1, 0, 1, 2, 3, 4, 5};
    for (int choice : choices) {
        xdotool({QStringLiteral("mousemove"), QString::number(combo.x()), QString::number(combo.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(600);
        if (choice == -1)
            screenshot(QStringLiteral("root"), QStringLiteral("session-frame-combo-open"));
        QStringList keys{QStringLiteral("key")};
        if (choice >= 0)
            keys << QStringLiteral("Home");
        for (int i = 0; i < choice; ++i)
            keys << QStringLiteral("Down");
        xdotool(keys << QStringLiteral("Return"));
        QThread::msleep(600);
        const int frame = choice == -1 ? 4 : std::min(choice, 4);
        EXPECT_EQ(caretLine(window), lineText(gdb.frameFiles.value(frame), gdb.frameLines.value(frame)))
            << "entry " << choice << ", gdb's frame of " << gdb.functions.value(frame).toStdString();
    }
    EXPECT_EQ(monitor.pc(), lastPc) << "the frame switches ran the program";
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("1000")});
    QThread::msleep(1000);
    for (int i = 1; i <= 3; ++i) {
        key(window, "F10");
        EXPECT_EQ(stoppedLine(window, QStringLiteral("session-step-over-%1").arg(i)), expected[1 + i]) << "step " << i;
    }
    key(window, "shift+F11");
    EXPECT_EQ(stoppedLine(window, QStringLiteral("session-step-out")), expected[5]);

    key(window, "shift+F5");
    EXPECT_EQ(titleEndingWith(window, title, 10000), title);
    screenshot(window, QStringLiteral("session-ended"));
    key(window, "alt+F4");
    if (!waitForExit(program, 20000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the window did not close";
    }
    EXPECT_TRUE(environment.savedSettings()
                    .value(QStringLiteral("Environment/User Settings"))
                    .contains(QLatin1String("Active Perspective=Standard")));
}

} // namespace
} // namespace sessionendtoendx11
