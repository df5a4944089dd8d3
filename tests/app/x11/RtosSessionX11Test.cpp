// A FreeRTOS program debugged in the real qvRezovo on qemu, driven with keys
// and clicks found on the window's pictures, beside gdb-multiarch on a
// second qemu of the program: stopped in the working task, the Threads
// window, run by the project's threads script, lists the kernel's tasks by
// name in gdb's order with the state squares of their states; a double click on the
// blocked task puts its queue receive into the call stack, whose frame moves
// the editor to gdb's line of it, and one on the executing task brings back
// the stop in stop_here. In the same session Registers 1 sets SCB's
// SLEEPONEXIT from its choice list: qemu's stub log shows the write, and the
// rows show what qemu then holds. The project's SVD file, opened, has its
// data sheet in the outline's preview, with access badges where xmllint
// reads them.

#include "QemuMonitor.h"
#include "QvRezovoX11.h"

#include "base/BuildIdentity.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QElapsedTimer>

namespace rtossessionx11 {
namespace {

using namespace qvx11;

const std::string kData = std::string(ZQ_SOURCE_DIR) + "/tests/data/threads";
const std::string kKernel =
    std::string(ZQ_CORPUS_DIR) +
    "/cdt-projects/STM32F103C8-STM32CubeMX-GnuARMEclipse/Middlewares/Third_Party/FreeRTOS/Source";
const std::string kLinkerScript = std::string(ZQ_SOURCE_DIR) + "/tests/windows/debug/memory/fixtures/memory.ld";

int lineHolding(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i + 1;
    return -1;
}

QString lineText(const QString& path, int line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).value(line - 1).simplified();
}

// The threads window's state squares by the script's state texts.
enum class Square { None, Yellow, Green, Red, Grey };

Square squareOf(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 180 && g > 140 && b < 70 && r - g >= 20 && r - g <= 70)
        return Square::Yellow;
    if (g > 120 && r < 100 && b < 100)
        return Square::Green;
    if (r > 150 && g < 80 && b < 80)
        return Square::Red;
    if (r >= 100 && r <= 180 && r == g && g == b)
        return Square::Grey;
    return Square::None;
}

Square squareOfState(const QString& state)
{
    if (state.contains(QLatin1String("runnable")))
        return Square::Yellow;
    if (state.contains(QLatin1String("executing")))
        return Square::Green;
    if (state.contains(QLatin1String("wait")))
        return Square::Red;
    return Square::Grey;
}

const char* squareName(Square square)
{
    static const char* const names[] = {"none", "yellow", "green", "red", "grey"};
    return names[int(square)];
}

// A square found in a picture: its colour and centre.
struct FoundSquare {
    Square colour;
    QPoint centre;
};

// The column of state squares inside the rectangle, top to bottom: in each
// pixel column, the runs of one exact square colour as tall as a square's
// inside; the column with the most squares of the four colours wins, and
// a grey run counts only as tall as the coloured ones there.
QList<FoundSquare> stateSquares(const QImage& image, const QRect& area)
{
    QList<FoundSquare> best;
    for (int x = area.left(); x <= area.right(); ++x) {
        QList<QPair<FoundSquare, int>> runs;
        int start = area.top();
        for (int y = area.top() + 1; y <= area.bottom() + 1; ++y) {
            if (y <= area.bottom() && image.pixel(x, y) == image.pixel(x, start))
                continue;
            const Square colour = squareOf(image.pixel(x, start));
            if (colour != Square::None && y - start >= 6 && y - start <= 14)
                runs.append({{colour, QPoint(x, (start + y - 1) / 2)}, y - start});
            start = y;
        }
        int height = 0;
        for (const auto& run : runs)
            if (run.first.colour != Square::Grey)
                height = run.second;
        QList<FoundSquare> found;
        for (const auto& run : runs)
            if (height > 0 && std::abs(run.second - height) <= 1)
                found.append(run.first);
        if (found.size() > best.size())
            best = found;
    }
    return best;
}

class RtosSessionX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram(
            {"qemu-system-arm", "gdb-multiarch", "arm-none-eabi-gcc", "xdotool", "xclip", "import", "xmllint"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        if (!QFile::exists(QString::fromStdString(kKernel + "/portable/GCC/ARM_CM3/port.c")))
            GTEST_SKIP() << "no FreeRTOS kernel in the corpus";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QString::fromStdString(kData + "/rtos.c"), source()));
        ASSERT_TRUE(QFile::copy(
            QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/svd/cmsis-svd-data/data/ARM_SAMPLE/CMSDK_CM3.svd"),
            svd()));
        int status = 0;
        const std::string output = commandOutput(
            "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -gdwarf-4 -O0 -nostdlib -fno-builtin -I" + shellQuote(kData) +
                " -I" + shellQuote(kKernel + "/include") + " -I" + shellQuote(kKernel + "/portable/GCC/ARM_CM3") +
                " -T " + shellQuote(kLinkerScript) + " " + shellQuote(source().toStdString()) + " " +
                shellQuote(kKernel + "/list.c") + " " + shellQuote(kKernel + "/tasks.c") + " " +
                shellQuote(kKernel + "/queue.c") + " " + shellQuote(kKernel + "/portable/MemMang/heap_4.c") + " " +
                shellQuote(kKernel + "/portable/GCC/ARM_CM3/port.c") + " -lgcc -o " + shellQuote(elf()) + " 2>&1",
            &status);
        ASSERT_EQ(status, 0) << output;
        stopLine = lineHolding(source(), QStringLiteral("stop: here"));
        ASSERT_GT(stopLine, 0);
        // The stub's log of the packets it receives tells which writes came.
        ASSERT_TRUE(qemu.start(
            qemuWithMonitor("mps2-an385", monitorPath(),
                            {"-trace", "gdbstub_io_command", "-D", packetLog().toStdString(), "-kernel", elf()})))
            << qemu.lastError();
        ASSERT_TRUE(monitor.connect(monitorPath()));
    }

    QString source() const { return dir.filePath(QStringLiteral("rtos.c")); }
    std::string elf() const { return dir.filePath(QStringLiteral("rtos.elf")).toStdString(); }
    QString monitorPath() const { return dir.filePath(QStringLiteral("monitor")); }
    QString packetLog() const { return dir.filePath(QStringLiteral("packets.log")); }
    QString svd() const { return dir.filePath(QStringLiteral("CMSDK_CM3.svd")); }

    // gdb-multiarch's output of the commands at the stop in stop_here, on a
    // second qemu of the program.
    std::string gdbAtTheStop(std::vector<std::string> commands)
    {
        qemutarget::ServerProcess second;
        if (!second.start(qemutarget::qemuArguments(elf())))
            return std::string();
        commands.insert(commands.begin(), {"break stop_here", "continue"});
        return qemutarget::gdbBatch(second.port(), commands, nullptr, elf());
    }

    QString startApplication(QProcess& program)
    {
        const QString solution = dir.filePath(QStringLiteral("rtos.qvProject"));
        QFile project(solution);
        if (!project.open(QIODevice::WriteOnly))
            return QString();
        project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Rtos\" version=\"2\">\n"
                                     "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                     "  <project Name=\"Rtos\">\n    <configuration Name=\"Common\" "
                                     "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\" "
                                     "arm_core_type=\"Cortex-M3\" arm_fpu_type=\"None\" "
                                     "debug_register_definition_file=\"%3\" debug_threads_script=\"%4\" "
                                     "debug_target_connection=\"GDB Server\" gdb_server_type=\"Custom\" "
                                     "gdb_server_autostart_server=\"No\" gdb_server_hostname=\"127.0.0.1\" "
                                     "gdb_server_port=\"%2\" gdb_server_reset_command=\"system_reset\"/>\n"
                                     "    <file file_name=\"rtos.c\"/>\n    <file file_name=\"CMSDK_CM3.svd\"/>\n"
                                     "  </project>\n</solution>\n")
                          .arg(QString::fromStdString(elf()))
                          .arg(qemu.port())
                          .arg(svd())
                          .arg(QString::fromStdString(kData + "/freertos.js"))
                          .toUtf8());
        project.close();
        const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) +
                              QStringLiteral(" V") + QString::fromUtf8(versionString());
        const QString window = environment.start(program, title, {solution});
        if (!window.isEmpty()) {
            xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
            xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("1024")});
            QThread::msleep(1000);
        }
        return window;
    }

    quint32 stoppedAt(const QString& window, const QString& step)
    {
        return waitForStop(monitor, window, step, &lastPc, 90000, 800);
    }
    void key(const QString& window, const char* keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    }
    void click(const QString& window, const QPoint& at, bool twice = false)
    {
        QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                              QString::number(at.x()),     QString::number(at.y()),    QStringLiteral("click")};
        if (twice)
            arguments << QStringLiteral("--repeat") << QStringLiteral("2");
        xdotool(arguments << QStringLiteral("1"));
        QThread::msleep(800);
    }
    void clickAt(const QPoint& at)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QStringLiteral("1")});
        QThread::msleep(800);
    }
    QString clipboard()
    {
        return runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    }
    QString caretLine(const QString& window)
    {
        key(window, "Home");
        key(window, "shift+End");
        key(window, "ctrl+c");
        return clipboard().simplified();
    }
    // Debug > Debug Windows, then the entry that many rows down from the
    // submenu's first (Up from its last when negative).
    void debugWindow(const QString& window, int rows, const QString& step)
    {
        key(window, "alt+d");
        xdotool({QStringLiteral("key"), QStringLiteral("Up")});
        xdotool({QStringLiteral("key"), QStringLiteral("Right")});
        for (int i = 0; i < std::abs(rows); ++i)
            xdotool({QStringLiteral("key"), rows > 0 ? QStringLiteral("Down") : QStringLiteral("Up")});
        screenshot(QStringLiteral("root"), step + QStringLiteral("-menu"));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QThread::msleep(1500);
    }
    void finish(QProcess& program, const QString& window)
    {
        key(window, "shift+F5");
        key(window, "alt+F4");
        if (!waitForExit(program, 20000)) {
            program.kill();
            program.waitForFinished();
            ADD_FAILURE() << "the window did not close";
        }
    }

    QTemporaryDir dir;
    qemutarget::ServerProcess qemu;
    QemuMonitor monitor;
    Environment environment;
    quint32 lastPc = 0;
    int stopLine = 0;
};

// gdb's walk of the lists the threads script reads, in the script's order:
// "name priority state" per task.
const char* const kWalk = "define walk\n"
                          "  set $n = ($arg0).uxNumberOfItems\n"
                          "  set $item = ($arg0).xListEnd.pxNext\n"
                          "  while $n > 0\n"
                          "    set $tcb = (TCB_t*)$item->pvOwner\n"
                          "    printf \"@@task %s %d \", $tcb->pcTaskName, $tcb->uxPriority\n"
                          "    if $tcb == pxCurrentTCB\n"
                          "      echo executing\\n\n"
                          "    else\n"
                          "      echo $arg1\\n\n"
                          "    end\n"
                          "    set $item = $item->pxNext\n"
                          "    set $n = $n - 1\n"
                          "  end\n"
                          "end\n";

TEST_F(RtosSessionX11Test, ThreadsBlockedTaskFrameScbFieldAndSvdDataSheet)
{
    // The oracle: the task list, then the blocked task's frames with its
    // saved registers loaded as the threads script's getregs lays them out.
    const QString walkFile = dir.filePath(QStringLiteral("walk.gdb"));
    {
        QFile file(walkFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kWalk);
    }
    std::vector<std::string> commands = {"source " + walkFile.toStdString()};
    for (const char* list :
         {"pxReadyTasksLists[4] runnable", "pxReadyTasksLists[3] runnable", "pxReadyTasksLists[2] runnable",
          "pxReadyTasksLists[1] runnable", "pxReadyTasksLists[0] runnable", "*pxDelayedTaskList wait",
          "*pxOverflowDelayedTaskList wait", "xPendingReadyList runnable", "xSuspendedTaskList suspended"})
        commands.push_back(std::string("walk ") + list);
    commands.push_back("set $top = (unsigned)((TCB_t*)recvTask)->pxTopOfStack");
    const char* const saved[] = {"r4", "r5", "r6", "r7", "r8",  "r9", "r10", "r11",
                                 "r0", "r1", "r2", "r3", "r12", "lr", "pc",  "xpsr"};
    for (int i = 0; i < 16; ++i)
        commands.push_back(std::string("set $") + saved[i] + " = *(unsigned*)($top + " + std::to_string(i * 4) + ")");
    commands.push_back("set $sp = $top + 64");
    commands.push_back("bt");
    const QString gdb = QString::fromStdString(gdbAtTheStop(commands));
    QStringList tasks;
    QList<Square> states;
    for (auto found =
             QRegularExpression(QStringLiteral("^@@task (\\S+) (\\d+) (\\w+)$"), QRegularExpression::MultilineOption)
                 .globalMatch(gdb);
         found.hasNext();) {
        const QRegularExpressionMatch task = found.next();
        tasks << task.captured(1);
        states << squareOfState(task.captured(3));
    }
    ASSERT_EQ(tasks.size(), 5) << gdb.toStdString();
    EXPECT_TRUE(tasks.contains(QStringLiteral("IDLE")) && tasks.contains(QStringLiteral("Recv")));
    const QRegularExpressionMatch receive =
        QRegularExpression(QStringLiteral("^#1\\s+(?:0x[0-9a-f]+ in )?xQueueGenericReceive \\(.*\\) at (\\S+):(\\d+)$"),
                           QRegularExpression::MultilineOption)
            .match(gdb);
    ASSERT_TRUE(receive.hasMatch()) << gdb.toStdString();
    const QString queueFile = QString::fromStdString(kKernel + "/queue.c");
    const int receiveLine = receive.captured(2).toInt();

    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    lastPc = monitor.pc();
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key(window, "F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("rtos-run-to-main")), 0u) << "no stop in main";
    key(window, "ctrl+g");
    xdotool({QStringLiteral("type"), QString::number(stopLine)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    key(window, "ctrl+F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("rtos-stop-here")), 0u) << "no stop in stop_here";

    // Debug > Debug Windows > Threads: one row per task, its square the
    // colour of gdb's state, in gdb's order.
    const QImage before = screenshot(window, QStringLiteral("rtos-before-threads"));
    debugWindow(window, 3, QStringLiteral("rtos-threads"));
    // The script runs when the window shows; on a loaded machine the rows
    // may come a little later.
    QList<FoundSquare> squares;
    for (int attempt = 0; attempt < 20 && squares.size() < states.size(); ++attempt) {
        if (attempt > 0)
            QThread::msleep(1000);
        const QImage shown = screenshot(window, QStringLiteral("rtos-threads-window"));
        ASSERT_EQ(shown.size(), before.size());
        QRect changed;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != before.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        // The threads window is the right column's top dock: its squares lie
        // between its plate and the plate of the dock below it (opening it
        // may move the columns, and the registers' squares with them).
        QRect top, below;
        for (const QRect& plate : headingPlates(shown))
            if (top.isNull() || plate.left() > top.left() + 8 ||
                (std::abs(plate.left() - top.left()) <= 8 && plate.top() < top.top()))
                top = plate;
        for (const QRect& plate : headingPlates(shown))
            if (std::abs(plate.left() - top.left()) <= 8 && plate.top() > top.bottom() &&
                (below.isNull() || plate.top() < below.top()))
                below = plate;
        if (!top.isNull())
            changed &= QRect(top.left() - 8, top.top(), shown.width(),
                             (below.isNull() ? shown.height() : below.top()) - top.top());
        if (!changed.isNull())
            squares = stateSquares(shown, changed);
    }
    QStringList colours, expected;
    for (const FoundSquare& square : squares)
        colours << QLatin1String(squareName(square.colour));
    for (Square state : states)
        expected << QLatin1String(squareName(state));
    ASSERT_EQ(colours, expected) << "tasks " << tasks.join(QLatin1Char(' ')).toStdString();

    // A double click on the blocked task's row; the call stack's queue
    // receive frame moves the editor to gdb's line of it (the call, or the
    // line the return address is on).
    // The rows' names, copied one by one from the top: gdb's tasks.
    click(window, squares[0].centre + QPoint(30, 0));
    QStringList names;
    for (int i = 0; i < squares.size(); ++i) {
        if (i > 0)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        runTool(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("/dev/null")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
        names << clipboard().simplified().section(QLatin1Char(' '), 0, 0);
    }
    EXPECT_EQ(names, tasks);
    const int blocked = int(tasks.indexOf(QStringLiteral("Recv")));
    click(window, squares[blocked].centre + QPoint(30, 0), true);
    screenshot(window, QStringLiteral("rtos-blocked-task"));
    // The call stack heads the bottom dock's right part; a click on its
    // first row gives it the keys, its type-ahead finds the frame.
    const QImage switched = screenshot(window, QStringLiteral("rtos-call-stack-window"));
    QRect calls;
    const QRect lowest = lowestHeadingPlate(switched);
    for (const QRect& plate : headingPlates(switched))
        if (std::abs(plate.top() - lowest.top()) <= 4 && (calls.isNull() || plate.left() > calls.left()))
            calls = plate;
    ASSERT_FALSE(calls.isNull()) << "no heading of the call stack";
    click(window, QPoint(calls.left() + 60, calls.bottom() + 40));
    xdotool({QStringLiteral("type"), QStringLiteral("xQueueG")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("rtos-queue-receive-frame"));
    const QString line = caretLine(window);
    EXPECT_TRUE(line == lineText(queueFile, receiveLine) || line == lineText(queueFile, receiveLine + 1))
        << "the editor's line '" << line.toStdString() << "', gdb's " << receiveLine << ": "
        << lineText(queueFile, receiveLine).toStdString();
    EXPECT_EQ(monitor.pc(), lastPc) << "the switch ran the program";

    // A double click on the executing task's row returns to the target's
    // registers: the call stack has stop_here again, at the stop line.
    click(window, squares[tasks.indexOf(QStringLiteral("Work"))].centre + QPoint(30, 0), true);
    click(window, QPoint(calls.left() + 60, calls.bottom() + 40));
    xdotool({QStringLiteral("type"), QStringLiteral("stop_h")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("rtos-executing-task-frame"));
    EXPECT_EQ(caretLine(window), lineText(source(), stopLine));

    // The window is wider than the screen: its right edge is brought onto
    // it, where the value cells keep their buttons; places are the screen's
    // from here on.
    const int width = windowGeometry(window, QStringLiteral("WIDTH"));
    if (width > 1280) {
        xdotool({QStringLiteral("windowmove"), window, QString::number(1280 - width), QStringLiteral("0")});
        QThread::msleep(1000);
    }
    // Registers 1 heads the lower dock of the right column.
    const QImage registersShot = screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers"));
    QRect plate;
    for (const QRect& found : headingPlates(registersShot)) {
        if (plate.isNull() || found.left() > plate.left() + 20 ||
            (std::abs(found.left() - plate.left()) <= 20 && found.top() > plate.top()))
            plate = found;
    }
    ASSERT_FALSE(plate.isNull()) << "no heading of Registers 1";
    const QPoint tree(plate.left() + 40, plate.bottom() + 100);
    clickAt(tree);
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("SCR")});
    QThread::msleep(800);
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-search"));
    clickAt(QPoint(plate.left() + 60, plate.bottom() + 78));
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-pinned"));
    for (int i = 0; i < 2; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("key"), QStringLiteral("BackSpace")});
    QThread::msleep(800);
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-scb"));
    clickAt(tree);
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-clicked"));
    xdotool({QStringLiteral("key"), QStringLiteral("Left")});
    xdotool({QStringLiteral("key"), QStringLiteral("End")});
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-end"));
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    xdotool({QStringLiteral("key"), QStringLiteral("End")});
    QThread::msleep(500);
    const QImage field = screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-field"));
    // The current row carries the selection's blue at its left, and the
    // button of its choices at the right end of its pale yellow.
    const auto near = [](QRgb pixel, int r, int g, int b) {
        return std::abs(qRed(pixel) - r) <= 12 && std::abs(qGreen(pixel) - g) <= 12 && std::abs(qBlue(pixel) - b) <= 12;
    };
    QPoint choices(-1, -1);
    for (int y = plate.bottom(); y < field.height() && choices.y() < 0; ++y) {
        int marker = 0;
        for (int x = plate.left(); x < field.width(); ++x)
            marker += near(field.pixel(x, y), 48, 141, 199);
        if (marker < 30)
            continue;
        for (int x = field.width() - 1; x > plate.left() && choices.x() < 0; --x)
            if (qRed(field.pixel(x, y + 4)) > 215 && qGreen(field.pixel(x, y + 4)) > 205 &&
                qBlue(field.pixel(x, y + 4)) + 30 < qRed(field.pixel(x, y + 4)))
                choices = QPoint(x - 6, y + 4);
        break;
    }
    ASSERT_GE(choices.y(), 0) << "no choice button on the current row";
    // SLEEPONEXIT, read False: its list, then True.
    clickAt(choices);
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-choices"));
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-chosen"));
    // The write went out with SLEEPONEXIT set over the register's value;
    // qemu keeps its system registers from a debugger's writes, and the
    // rows show what the target then holds, not the choice.
    QFile packets(packetLog());
    ASSERT_TRUE(packets.open(QIODevice::ReadOnly));
    const QByteArray log = packets.readAll();
    EXPECT_TRUE(log.contains("Me000ed10,4:02000000")) << "no write of SCR with SLEEPONEXIT set";
    const qint64 target = monitor.word(0xE000ED10);
    ASSERT_GE(target, 0);
    // Copy To Clipboard: from the tree, back across the search box and
    // Export as Text.
    runTool(QStringLiteral("xclip"),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("/dev/null")});
    clickAt(tree);
    for (int i = 0; i < 3; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    const QString copied = clipboard();
    QMap<QString, QString> rows;
    for (const QString& row : copied.split(QLatin1Char('\n'))) {
        const QStringList words = row.simplified().split(QLatin1Char(' '));
        if (words.size() >= 2)
            rows.insert(words[0], words[1]);
    }
    bool ok = false;
    EXPECT_EQ(rows.value(QStringLiteral("SCR")).toLongLong(&ok, 16), target) << copied.toStdString();
    EXPECT_TRUE(ok) << copied.toStdString();
    EXPECT_EQ(rows.value(QStringLiteral("SLEEPONEXIT")), QString::number((target >> 1) & 1)) << copied.toStdString();
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-registers-after-write"));

    // The project's SVD file by quick open, then Search > Outline, with the
    // window's left edge back on the screen.
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    key(window, "ctrl+o");
    QThread::msleep(1000);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("CMSDK_CM3.svd")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(3000);
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-svd-open"));
    key(window, "alt+s");
    for (int i = 0; i < 4; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    screenshot(QStringLiteral("root"), QStringLiteral("rtos-outline-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(2000);
    const QImage structure = screenshot(window, QStringLiteral("rtos-outline"));
    // The outline heads the lower dock of the left column; its strip's
    // second button is Preview.
    QRect outlinePlate;
    for (const QRect& found : headingPlates(structure))
        if (found.left() < 40 && (outlinePlate.isNull() || found.top() > outlinePlate.top()))
            outlinePlate = found;
    ASSERT_FALSE(outlinePlate.isNull()) << "no heading of the outline";
    click(window, QPoint(outlinePlate.left() + 59, outlinePlate.bottom() + 27));
    // The data sheet opens on the file's first peripheral: one title box
    // per register (a blue top edge over pale blue), with an access badge
    // (pale red) beside it only for the registers xmllint reads an access
    // other than read-write for.
    const auto titleEdge = [](QRgb pixel) {
        return std::abs(qRed(pixel) - 125) <= 10 && std::abs(qGreen(pixel) - 162) <= 10 &&
               std::abs(qBlue(pixel) - 206) <= 10;
    };
    const auto paleBlue = [](QRgb pixel) { return qBlue(pixel) >= 245 && qRed(pixel) >= 185 && qRed(pixel) <= 225; };
    const auto badgeRed = [](QRgb pixel) {
        return qRed(pixel) > 220 && qGreen(pixel) >= 120 && qGreen(pixel) <= 190 && qRed(pixel) - qGreen(pixel) > 40 &&
               std::abs(qGreen(pixel) - qBlue(pixel)) <= 10;
    };
    const int titleX = outlinePlate.left() + 33;
    QList<bool> badges;
    for (int attempt = 0; attempt < 20 && badges.size() < 5; ++attempt) {
        QThread::msleep(attempt == 0 ? 1500 : 1000);
        const QImage sheet = screenshot(window, QStringLiteral("rtos-outline-preview"));
        badges.clear();
        for (int y = outlinePlate.bottom() + 45; y + 22 < sheet.height(); ++y) {
            if (!titleEdge(sheet.pixel(titleX, y)) || !paleBlue(sheet.pixel(titleX, y + 2)))
                continue;
            bool badge = false;
            for (int by = y; by < y + 20; ++by)
                for (int bx = outlinePlate.left(); bx < outlinePlate.left() + 500 && bx < sheet.width(); ++bx)
                    badge = badge || badgeRed(sheet.pixel(bx, by));
            badges << badge;
            y += 20;
        }
    }
    ASSERT_GE(badges.size(), 5) << "title boxes shown: " << badges.size();
    for (int i = 0; i < 5; ++i) {
        const QString access =
            runTool(QStringLiteral("xmllint"),
                    {QStringLiteral("--xpath"),
                     QStringLiteral("string(//peripheral[1]/registers/register[%1]/access)").arg(i + 1), svd()});
        EXPECT_EQ(badges[i], !access.isEmpty() && access != QLatin1String("read-write"))
            << "register " << i + 1 << " of the first peripheral, access '" << access.toStdString() << "'";
    }

    finish(program, window);
}

} // namespace
} // namespace rtossessionx11
