// Navigation and debugging in the real qvRezovo, driven only with xdotool:
// a right click on a call in main.c and Go To Definition from the text menu
// land on the function's body in another file; a margin click there sets a
// breakpoint, the session under qemu stops on it (the program counter's line
// as addr2line reads it), and Add To Watch from the text menu on a variable
// puts a watch row in Watch 1, which the session file keeps.

#include "QemuMonitor.h"
#include "QvRezovoX11.h"

#include "base/BuildIdentity.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QElapsedTimer>

#include <algorithm>

namespace navigationx11 {
namespace {

using namespace qvx11;

const std::string kFixtures = std::string(ZQ_SOURCE_DIR) + "/tests/app/x11/fixtures/navigation";
const std::string kStartUp = std::string(ZQ_SOURCE_DIR) + "/tests/target/io/fixtures";

// Places in the 1280 x 900 window: the editor's first text line, its line
// height and character width.
const int kFirstLineY = 287;
const int kLineHeight = 17;
const double kCharacterWidth = 8.4;

int lineY(int line)
{
    return kFirstLineY + kLineHeight * (line - 1);
}

int columnX(int textX, double column)
{
    return textX + int(column * kCharacterWidth);
}

// Where the editor's text starts, measured on the picture (the docks left
// of the editor are as wide as their contents make them): the left end of
// the light colour of the line at y, the caret's pale yellow or the
// stopped line's green, ten pixels of it; -1 when none shows.
int textStartX(const QImage& image, int y)
{
    return editorLineRun(image, y, 10);
}

class NavigationX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram(
            {"qemu-system-arm", "arm-none-eabi-gcc", "arm-none-eabi-addr2line", "xdotool", "xclip", "import"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"main.c", "calc.c", "calc.h"})
            ASSERT_TRUE(QFile::copy(QString::fromStdString(kFixtures + "/" + name), dir.filePath(name)));
        int status = 0;
        const std::string output = commandOutput(
            "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -gdwarf-4 -O0 -nostartfiles -T " +
                shellQuote(kStartUp + "/mps2.ld") + " --specs=rdimon.specs " + shellQuote(kStartUp + "/vectors.c") +
                " " + shellQuote(dir.filePath("main.c").toStdString()) + " " +
                shellQuote(dir.filePath("calc.c").toStdString()) + " -o " + shellQuote(elf()) + " 2>&1",
            &status);
        ASSERT_EQ(status, 0) << output;
        ASSERT_TRUE(qemu.start(qemuWithMonitor("mps2-an385", monitorPath(), {"-kernel", elf()}))) << qemu.lastError();
        ASSERT_TRUE(monitor.connect(monitorPath()));
    }
    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(10000);
    }

    std::string elf() const { return dir.filePath(QStringLiteral("nav.elf")).toStdString(); }
    QString monitorPath() const { return dir.filePath(QStringLiteral("monitor")); }

    // The solution with the three files, debugged on the qemu.
    QString writeSolution()
    {
        const QString solution = dir.filePath(QStringLiteral("nav.qvProject"));
        QFile project(solution);
        if (!project.open(QIODevice::WriteOnly))
            return QString();
        project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Nav\" version=\"2\">\n"
                                     "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                     "  <project Name=\"Nav\">\n    <configuration Name=\"Common\" "
                                     "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\" "
                                     "debug_target_connection=\"GDB Server\" gdb_server_type=\"Custom\" "
                                     "gdb_server_autostart_server=\"No\" gdb_server_hostname=\"127.0.0.1\" "
                                     "gdb_server_port=\"%2\" gdb_server_reset_command=\"system_reset\"/>\n"
                                     "    <file file_name=\"main.c\"/>\n    <file file_name=\"calc.c\"/>\n"
                                     "    <file file_name=\"calc.h\"/>\n  </project>\n</solution>\n")
                          .arg(QString::fromStdString(elf()))
                          .arg(qemu.port())
                          .toUtf8());
        return solution;
    }

    // The source line of an address, as addr2line reads the debug information.
    QString placeOf(quint32 address)
    {
        const std::string text = commandOutput("arm-none-eabi-addr2line -e " + shellQuote(elf()) + " 0x" +
                                               QString::number(address, 16).toStdString());
        return QFileInfo(QString::fromStdString(text).trimmed()).fileName();
    }

    // Waits for the title to say the session stopped with the program
    // counter moved from the last one; the new counter, 0 when none came.
    quint32 stoppedAt(const QString& step) { return waitForStop(monitor, window, step, &lastPc); }

    void key(const char* keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    }
    void click(int x, int y, int button)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                 QString::number(y), QStringLiteral("click"), QString::number(button)});
    }
    QString clipboard()
    {
        return runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    }

    QTemporaryDir dir;
    qemutarget::ServerProcess qemu;
    QemuMonitor monitor;
    Environment environment;
    QProcess program;
    QString window;
    quint32 lastPc = 0;
};

TEST_F(NavigationX11Test, DefinitionBreakpointStopAndWatchFromTheEditorsMenus)
{
    const QString solution = writeSolution();
    ASSERT_FALSE(solution.isEmpty());
    const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    window = environment.start(program, title, {solution, dir.filePath(QStringLiteral("main.c"))});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(2000);
    lastPc = monitor.pc();
    // The caret starts on the first line.
    const int textX = textStartX(screenshot(window, QStringLiteral("navigation-start")), lineY(1));
    ASSERT_GT(textX, 0) << "no current line in the editor";

    // A right click on "scale" in "result = scale(start);" (line 12), then
    // the menu's first "&G" entry, Go To Definition.
    click(columnX(textX, 15.5), lineY(12), 3);
    screenshot(QStringLiteral("root"), QStringLiteral("navigation-text-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("g")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("navigation-definition"));
    key("Home");
    xdotool({QStringLiteral("key"), QStringLiteral("shift+End")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_EQ(clipboard().toStdString(), "int scale(int value)") << "the caret is on the body's first line";

    // A margin click on calc.c's line 5 (on its number) sets a breakpoint
    // there.
    click(textX - 30, lineY(5), 1);
    screenshot(window, QStringLiteral("navigation-breakpoint"));

    // Target > Connect, Go runs to main, Go again to the breakpoint.
    key("alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key("F5");
    ASSERT_NE(stoppedAt(QStringLiteral("navigation-run-to-main")), 0u) << "no stop in main";
    key("F5");
    const quint32 stop = stoppedAt(QStringLiteral("navigation-breakpoint-stop"));
    ASSERT_NE(stop, 0u) << "no stop on the breakpoint";
    EXPECT_EQ(placeOf(stop).toStdString(), "calc.c:5");

    // Debug > Debug Windows (last) > Watch 1, past the two breakpoint
    // commands and the four target-state windows, then a right click on
    // "value" (line 5, column 18) and the first "&A" entry, Add To Watch.
    key("alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    const int debugTextX = textStartX(screenshot(window, QStringLiteral("navigation-watch-window")), lineY(5));
    ASSERT_GT(debugTextX, 0) << "no stopped line in the editor";
    click(columnX(debugTextX, 20.5), lineY(5), 3);
    screenshot(QStringLiteral("root"), QStringLiteral("navigation-stopped-text-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("navigation-watch-row"));

    key("shift+F5");
    key("alt+F4");
    if (!waitForExit(program, 20000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the window did not close";
    }
    QFile session(dir.filePath(QStringLiteral("nav.qvSession")));
    ASSERT_TRUE(session.open(QIODevice::ReadOnly)) << "no session file";
    const QString text = QString::fromUtf8(session.readAll());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<Watch[^>]*expression=\"value\"")).match(text).hasMatch())
        << text.toStdString();
}

// A file dropped on the editor by another X client opens in the window:
// the client, a program of its own, offers the file as text/uri-list
// through the X server's drag-and-drop protocol; the drop is taken as a copy
// and the file becomes the current document.
TEST_F(NavigationX11Test, AFileDroppedByAnotherClientOpens)
{
    const QString dropped = dir.filePath(QStringLiteral("dropped.c"));
    {
        QFile file(dropped);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("int dropped_marker = 1;\n");
    }
    const QString solution = writeSolution();
    ASSERT_FALSE(solution.isEmpty());
    const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    window = environment.start(program, title, {solution, dir.filePath(QStringLiteral("main.c"))});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(2000);
    const int textX = textStartX(screenshot(window, QStringLiteral("drop-start")), lineY(1));
    ASSERT_GT(textX, 0) << "no current line in the editor";
    const QPoint at = windowOrigin(window) + QPoint(columnX(textX, 6), lineY(3));

    // The client's answer: the action the target finished with.
    auto drop = [&](const QString& file) {
        QProcess client;
        client.start(QString::fromStdString(ZQ_DROP_SOURCE), {QString::number(at.x()), QString::number(at.y()), file});
        if (!client.waitForFinished(30000))
            return QStringLiteral("no end");
        return QString::fromLatin1(client.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(drop(dropped).toStdString(), "copy");
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("navigation-file-dropped"));
    key("ctrl+Home");
    xdotool({QStringLiteral("key"), QStringLiteral("shift+End")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_EQ(clipboard().toStdString(), "int dropped_marker = 1;") << "the dropped file is not the current document";

    key("alt+F4");
    if (!waitForExit(program, 20000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the window did not close";
    }
}

} // namespace
} // namespace navigationx11
