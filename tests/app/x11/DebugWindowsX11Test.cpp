// The debugging windows of the real qvRezovo in a debug session against
// qemu's GDB stub, driven with keys and measured clicks: the disassembly
// window reached by Switch Debug Mode shows the instruction at qemu's program counter and an
// instruction step with it focused moves that counter by one instruction of
// arm-none-eabi-objdump's listing; Locate Memory on "total" fills the memory
// window, which copies the bytes that qemu's monitor reads at nm's address of total;
// Ctrl+Alt+D makes the debug terminal the active window of its dock; Watch 1,
// opened from Debug > Debug Windows, takes "total" by Add To Watch and the
// session file keeps it; the same menu shows Registers 1, Threads, Trace and
// Execution Counts. On the Netduino Plus 2 (an STM32F405) with the
// STM32F407's CMSIS-SVD file as the project's register definition file,
// Registers 1 shows the CPU group with the values qemu's monitor reads at
// the stop, and GPIOA switched on in its groups popup with the words
// gdb-multiarch reads on a second qemu. A structure's member edited in
// Watch 1 is what the program reads on its next line: the member it
// computes shows red at the next stop with its value tip under the
// resting pointer, and gdb reads both afterwards.

#include "QemuMonitor.h"
#include "QvRezovoX11.h"

#include "base/BuildIdentity.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRect>
#include <QTemporaryDir>

namespace debugwindowsx11 {
namespace {

using namespace qvx11;

const std::string kFixtures = std::string(ZQ_SOURCE_DIR) + "/tests/app/x11/fixtures";
const std::string kStartUp = std::string(ZQ_SOURCE_DIR) + "/tests/target/io/fixtures";

class DebugWindowsX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram(
            {"qemu-system-arm", "arm-none-eabi-gcc", "arm-none-eabi-objdump", "xdotool", "xclip", "import"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QString::fromStdString(kFixtures + "/" + fixture), source()));
        int status = 0;
        const std::string output = commandOutput(
            "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -gdwarf-4 -O0 -nostartfiles -T " +
                shellQuote(kStartUp + "/mps2.ld") + " --specs=rdimon.specs " + shellQuote(kStartUp + "/vectors.c") +
                " " + shellQuote(source().toStdString()) + " -o " + shellQuote(elf()) + " 2>&1",
            &status);
        ASSERT_EQ(status, 0) << output;
        ASSERT_TRUE(qemu.start(qemuWithMonitor("mps2-an385", monitorPath(), {"-kernel", elf()}))) << qemu.lastError();
        ASSERT_TRUE(monitor.connect(monitorPath()));
    }

    QString source() const { return dir.filePath(QStringLiteral("steps.c")); }
    std::string elf() const { return dir.filePath(QStringLiteral("steps.elf")).toStdString(); }
    QString monitorPath() const { return dir.filePath(QStringLiteral("monitor")); }

    // objdump's listing: each instruction's address and its text (mnemonic
    // and operands, blanks simplified), in order.
    QList<QPair<quint32, QString>> instructions()
    {
        const QString text = QString::fromStdString(commandOutput("arm-none-eabi-objdump -d " + shellQuote(elf())));
        QList<QPair<quint32, QString>> found;
        QRegularExpressionMatchIterator lines =
            QRegularExpression(QStringLiteral("^\\s*([0-9a-f]+):\\t[0-9a-f]{4}(?: [0-9a-f]{4})?\\s*\\t([^;<\\n]*)"),
                               QRegularExpression::MultilineOption)
                .globalMatch(text);
        while (lines.hasNext()) {
            const QRegularExpressionMatch line = lines.next();
            found.append({line.captured(1).toUInt(nullptr, 16), line.captured(2).simplified()});
        }
        return found;
    }

    // Starts qvRezovo on a solution whose project debugs the firmware on qemu.
    QString startApplication(QProcess& program)
    {
        const QString solution = dir.filePath(QStringLiteral("steps.qvProject"));
        QFile project(solution);
        if (!project.open(QIODevice::WriteOnly))
            return QString();
        project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Steps\" version=\"2\">\n"
                                     "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                     "  <project Name=\"Steps\">\n    <configuration Name=\"Common\" "
                                     "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\" "
                                     "debug_target_connection=\"GDB Server\" gdb_server_type=\"Custom\" "
                                     "gdb_server_autostart_server=\"No\" gdb_server_hostname=\"127.0.0.1\" "
                                     "gdb_server_port=\"%2\" gdb_server_reset_command=\"system_reset\"/>\n"
                                     "    <file file_name=\"steps.c\"/>\n  </project>\n</solution>\n")
                          .arg(QString::fromStdString(elf()))
                          .arg(qemu.port())
                          .toUtf8());
        project.close();
        const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) +
                              QStringLiteral(" V") + QString::fromUtf8(versionString());
        return environment.start(program, title, {solution});
    }

    // Waits for the title to say the session stopped with the program
    // counter moved from the last one; the new counter, 0 when none came.
    quint32 stoppedAt(const QString& window, const QString& step)
    {
        return waitForStop(monitor, window, step, &lastPc);
    }

    void key(const QString& window, const char* keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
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

    // The program's source, copied as the project's steps.c.
    std::string fixture = "steps.c";
    QTemporaryDir dir;
    qemutarget::ServerProcess qemu;
    QemuMonitor monitor;
    Environment environment;
    quint32 lastPc = 0;
};

TEST_F(DebugWindowsX11Test, DisassemblyShowsThePcAndStepsOneInstruction)
{
    const QList<QPair<quint32, QString>> listing = instructions();
    ASSERT_GT(listing.size(), 10) << "objdump listed no instructions";
    QList<quint32> addresses;
    for (const auto& instruction : listing)
        addresses.append(instruction.first);

    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    lastPc = monitor.pc();

    // Target > Connect, then Step Over while idle runs to main.
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key(window, "F10");
    const quint32 atMain = stoppedAt(window, QStringLiteral("disassembly-run-to-main"));
    ASSERT_NE(atMain, 0u) << "no stop in main";

    // Debug > Switch Debug Mode focuses the disassembly window; its caret line
    // is the instruction at the program counter.
    key(window, "alt+d");
    screenshot(QStringLiteral("root"), QStringLiteral("debug-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("w")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("disassembly-window"));
    xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    xdotool({QStringLiteral("key"), QStringLiteral("shift+End")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    const QString line = runTool(QStringLiteral("xclip"),
                                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    const int index = addresses.indexOf(atMain);
    ASSERT_GE(index, 0) << "the program counter is no instruction of objdump's listing";
    EXPECT_EQ(line.simplified().toStdString(), listing[index].second.toStdString())
        << "the caret line is not the instruction at 0x" << std::hex << atMain;

    // Step Into with the disassembly focused is one instruction.
    xdotool({QStringLiteral("key"), QStringLiteral("F11")});
    EXPECT_EQ(stoppedAt(window, QStringLiteral("disassembly-step-instruction")), addresses.value(index + 1));

    finish(program, window);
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

TEST_F(DebugWindowsX11Test, MemoryWindowShowsTheBytesQemuHolds)
{
    const QString symbols = QString::fromStdString(commandOutput("arm-none-eabi-nm " + shellQuote(elf())));
    const QRegularExpressionMatch symbol =
        QRegularExpression(QStringLiteral("^([0-9a-f]{8}) [bBdD] total$"), QRegularExpression::MultilineOption)
            .match(symbols);
    ASSERT_TRUE(symbol.hasMatch()) << "nm lists no total";
    const quint32 address = symbol.captured(1).toUInt(nullptr, 16);
    const int line = lineHolding(source(), QStringLiteral("total = a + b;"));
    ASSERT_GT(line, 0);

    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    lastPc = monitor.pc();
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key(window, "F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("memory-run-to-main")), 0u);
    // Past "total = a + b;": total holds 7.
    for (int i = 1; i <= 4; ++i) {
        key(window, "F10");
        ASSERT_NE(stoppedAt(window, QStringLiteral("memory-step-%1").arg(i)), 0u) << "step " << i;
    }

    key(window, "ctrl+g");
    xdotool({QStringLiteral("type"), QString::number(line)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    for (int i = 0; i < 4; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    for (int i = 0; i < 5; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Right")});
    // Select "total" on its line; Debug > Data (third from the bottom) > Locate Memory.
    key(window, "alt+d");
    for (int i = 0; i < 3; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    screenshot(QStringLiteral("root"), QStringLiteral("memory-data-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("m")});
    QThread::msleep(1500);
    const QImage shown = screenshot(window, QStringLiteral("memory-window"));
    auto click = [&](int x, int y, int button) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                 QString::number(y), QStringLiteral("click"), QString::number(button)});
    };
    // "Memory 1" is the bottom dock's current window: the leftmost of the
    // lowest heading plates; its view starts under the plate and its fields.
    QRect plate;
    for (const QRect& found : headingPlates(shown))
        if (plate.isNull() || found.top() > plate.top() + 8 ||
            (std::abs(found.top() - plate.top()) <= 8 && found.left() < plate.left()))
            plate = found;
    ASSERT_FALSE(plate.isNull()) << "no heading plates";
    const QPoint inView(plate.left() + 200, plate.bottom() + 47);
    // The view's context menu copies its rows.
    click(inView.x(), inView.y(), 3);
    screenshot(QStringLiteral("root"), QStringLiteral("memory-context-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    const QString rows = runTool(QStringLiteral("xclip"),
                                 {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});

    const QByteArray xp = monitor.answer("xp /4xb 0x" + QByteArray::number(address, 16));
    const QRegularExpressionMatch bytes =
        QRegularExpression(
            QStringLiteral(":\\s*0x([0-9a-f]{2})\\s+0x([0-9a-f]{2})\\s+0x([0-9a-f]{2})\\s+0x([0-9a-f]{2})"))
            .match(QString::fromLatin1(xp));
    ASSERT_TRUE(bytes.hasMatch()) << xp.toStdString();
    EXPECT_EQ(bytes.captured(1), QStringLiteral("07")) << "total is not 7 in qemu";
    const QString expected = QStringLiteral("%1  %2 %3 %4 %5")
                                 .arg(address, 8, 16, QLatin1Char('0'))
                                 .arg(bytes.captured(1), bytes.captured(2), bytes.captured(3), bytes.captured(4));
    EXPECT_TRUE(rows.startsWith(expected, Qt::CaseInsensitive))
        << "memory window rows '" << rows.toStdString() << "', qemu's bytes " << expected.toStdString();

    // Select All from the context menu (the last entry but one), then Save
    // Selection As > Intel Hex File and the file dialog, all by keys.
    const QImage unselected = screenshot(window, QStringLiteral("memory-copied"));
    click(inView.x(), inView.y(), 3);
    for (const char* k : {"Up", "Up", "Return"})
        xdotool({QStringLiteral("key"), QLatin1String(k)});
    QThread::msleep(300);
    const QImage selected = screenshot(window, QStringLiteral("memory-all-selected"));
    QTemporaryDir saved;
    // The saved selection as srec_cat reads it from the address, and the
    // bytes qemu's monitor holds there.
    const auto saveSelection = [&](const QString& name, quint32 from, std::string& held) {
        const QString file = saved.filePath(name);
        click(inView.x(), inView.y(), 3);
        xdotool({QStringLiteral("key"), QStringLiteral("l")});
        QThread::msleep(600);
        screenshot(QStringLiteral("root"), QStringLiteral("memory-save-selection-menu"));
        xdotool({QStringLiteral("key"), QStringLiteral("i")});
        QThread::msleep(1500);
        xdotool({QStringLiteral("type"), file});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo(file).size() && waited.elapsed() < 10000)
            QThread::msleep(100);
        const std::string image = commandOutput("srec_cat " + shellQuote(file.toStdString()) + " -intel -offset -0x" +
                                                QByteArray::number(from, 16).toStdString() + " -o - -binary");
        held.clear();
        if (image.empty() || image.size() > 4096)
            return image;
        const QByteArray dump =
            monitor.answer("xp /" + QByteArray::number(int(image.size())) + "xb 0x" + QByteArray::number(from, 16));
        for (const QString& row : QString::fromLatin1(dump).split(QLatin1Char('\n'))) {
            const int colon = row.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            QRegularExpressionMatchIterator it =
                QRegularExpression(QStringLiteral("0x([0-9a-f]{2})\\b")).globalMatch(row.mid(colon + 1));
            while (it.hasNext())
                held.push_back(char(it.next().captured(1).toUInt(nullptr, 16)));
        }
        return image;
    };
    std::string held;
    const std::string all = saveSelection(QStringLiteral("all.hex"), address, held);
    ASSERT_GE(all.size(), 4u) << "no selection saved through the menu";
    EXPECT_EQ(all[0], 7) << "the selection starts at total";
    EXPECT_TRUE(all == held) << all.size() << " bytes saved, " << held.size() << " read by qemu";

    // The four cells of total are where Select All turned pixels to the
    // highlight; a click on the second and a Shift-click on the fourth
    // select total's last three bytes.
    QRect cells;
    for (int y = 0; y < qMin(selected.height(), unselected.height()); ++y)
        for (int x = 0; x < qMin(selected.width(), unselected.width()); ++x) {
            const QColor now = selected.pixelColor(x, y);
            if (now != unselected.pixelColor(x, y) && now.blue() > now.red() + 60)
                cells |= QRect(x, y, 1, 1);
        }
    ASSERT_TRUE(cells.width() > 20 && cells.height() > 4) << "no highlighted cells";
    const int row = cells.center().y();
    const auto cellX = [&](int cell) { return cells.left() + cells.width() * (2 * cell + 1) / 8; };
    click(cellX(1), row, 1);
    xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
    click(cellX(3), row, 1);
    xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
    QThread::msleep(300);
    screenshot(window, QStringLiteral("memory-shift-click"));
    const std::string part = saveSelection(QStringLiteral("part.hex"), address + 1, held);
    EXPECT_EQ(part.size(), 3u) << "Shift-click from the second cell to the fourth";
    EXPECT_TRUE(part == held) << part.size() << " bytes saved, " << held.size() << " read by qemu";

    finish(program, window);
}

// Ctrl+Alt+D shows the debug terminal during a session.
TEST_F(DebugWindowsX11Test, CtrlAltDShowsTheDebugTerminal)
{
    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    lastPc = monitor.pc();
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key(window, "F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("terminal-run-to-main")), 0u);
    key(window, "ctrl+alt+d");
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("debug-terminal"));
    finish(program, window);

    // The window's state in the Debug perspective, as settings.xml keeps it
    // after the exit; without the key the editor took the keys as text.
    EXPECT_EQ(environment.savedSettings().value(QStringLiteral("Environment/&Debug Terminal/Perspectives/Debug/State")),
              QStringLiteral("Active"));
}

// Add To Watch from the Debug menu's Data submenu on the selected "total"
// puts a watch row in the watch window; the session file written at the
// exit keeps its expression.
TEST_F(DebugWindowsX11Test, AddToWatchKeepsTheWatchInTheSession)
{
    const int line = lineHolding(source(), QStringLiteral("total = a + b;"));
    ASSERT_GT(line, 0);
    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    lastPc = monitor.pc();
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key(window, "F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("watch-run-to-main")), 0u);
    // Debug > Debug Windows (last) > Watch 1: past the two breakpoint
    // commands and the four target-state windows.
    key(window, "alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    screenshot(QStringLiteral("root"), QStringLiteral("watch-debug-windows-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    key(window, "ctrl+g");
    xdotool({QStringLiteral("type"), QString::number(line)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    for (int i = 0; i < 4; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    for (int i = 0; i < 5; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Right")});
    key(window, "alt+d");
    for (int i = 0; i < 3; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("watch-window"));
    finish(program, window);

    QFile session(dir.filePath(QStringLiteral("steps.qvSession")));
    ASSERT_TRUE(session.open(QIODevice::ReadOnly)) << "no session file";
    const QString text = QString::fromUtf8(session.readAll());
    const QRegularExpressionMatch watch =
        QRegularExpression(QStringLiteral("<Watch[^>]*expression=\"total\"")).match(text);
    EXPECT_TRUE(watch.hasMatch()) << text.toStdString();
}

// The program with a structure whose member main reads on its second line.
class WatchEditX11Test : public DebugWindowsX11Test {
protected:
    WatchEditX11Test() { fixture = "couple.c"; }
};

TEST_F(WatchEditX11Test, MemberEditedInTheWatchWindowReachesTheProgram)
{
    const int line = lineHolding(source(), QStringLiteral("couple.second = couple.first * 10;"));
    ASSERT_GT(line, 0);
    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    // The whole screen, so that the right column shows the watch values.
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("1024")});
    lastPc = monitor.pc();
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key(window, "F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("watch-edit-run-to-main")), 0u);
    // Past "int i = 1;": the next line reads couple.first.
    key(window, "F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("watch-edit-step")), 0u);
    // Debug > Debug Windows > Watch 1, then "couple" selected on its line
    // and Debug > Data > Add To Watch.
    key(window, "alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    key(window, "ctrl+g");
    xdotool({QStringLiteral("type"), QString::number(line)});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    for (int i = 0; i < 4; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Right")});
    key(window, "alt+d");
    for (int i = 0; i < 3; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    QThread::msleep(1500);
    const QImage added = screenshot(window, QStringLiteral("watch-edit-added"));
    // Watch 1 heads the right column.
    const auto watchPlate = [](const QImage& image) {
        QRect plate;
        for (const QRect& found : headingPlates(image))
            if (plate.isNull() || found.left() > plate.left() + 20 ||
                (std::abs(found.left() - plate.left()) <= 20 && found.top() < plate.top()))
                plate = found;
        return plate;
    };
    QRect plate = watchPlate(added);
    ASSERT_FALSE(plate.isNull()) << "no heading of Watch 1";
    // The separator left of the right column, dragged to the left, and the
    // header's divider after Expression dragged near the plate: the values
    // show on the screen.
    const auto drag = [&](const QPoint& from, const QPoint& to) {
        const auto move = [&](int x, int y) {
            return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                               QString::number(x),          QString::number(y),         QStringLiteral("sleep"),
                               QStringLiteral("0.3")};
        };
        xdotool(move(from.x(), from.y()) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")} +
                move(from.x() - 40, to.y()) + move(to.x(), to.y()) +
                QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
        QThread::msleep(800);
    };
    drag(QPoint(plate.left() - 7, plate.top() + 150), QPoint(700, plate.top() + 150));
    QImage shown = screenshot(window, QStringLiteral("watch-edit-wide"));
    plate = watchPlate(shown);
    ASSERT_FALSE(plate.isNull()) << "no heading of Watch 1";
    // The header row, the rows of couple and its two members below it.
    const int header = plate.top() + 79, coupleRow = plate.top() + 100, firstRow = coupleRow + 19,
              secondRow = firstRow + 19;
    const auto grey = [&](int x) { return qGray(shown.pixel(x, header)); };
    int divider = -1;
    for (int x = plate.left() + 150; x + 1 < shown.width() && divider < 0; ++x)
        if (grey(x) < 0xE0 && grey(x - 1) > 0xE8 && grey(x + 1) > 0xE8)
            divider = x;
    ASSERT_GT(divider, 0) << "no divider after the Expression heading";
    drag(QPoint(divider, header), QPoint(plate.left() + 120, header));
    const int value = plate.left() + 160;

    // couple opened at its arrow (a click on its expression would edit
    // it); a click on first's value starts the edit.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(plate.left() + 7),
             QString::number(coupleRow), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(800);
    shown = screenshot(window, QStringLiteral("watch-edit-opened"));
    // Red text in a row's value cell.
    const auto redIn = [](const QImage& image, int x, int y) {
        int red = 0;
        for (int row = y - 6; row <= y + 6; ++row)
            for (int column = x - 35; column < image.width(); ++column) {
                const QRgb pixel = image.pixel(column, row);
                red += qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
            }
        return red;
    };
    EXPECT_EQ(redIn(shown, value, secondRow), 0) << "second is red before the edit";
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(value),
             QString::number(firstRow), QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("12")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(800);
    screenshot(window, QStringLiteral("watch-edit-member-edited"));

    // Step Over runs "couple.second = couple.first * 10;" with the edited
    // first: second changes and shows red.
    key(window, "F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("watch-edit-next-stop")), 0u);
    QThread::msleep(1000);
    shown = screenshot(window, QStringLiteral("watch-edit-changed-red"));
    EXPECT_GT(redIn(shown, value, secondRow), 10) << "second is not red after the stop";
    EXPECT_EQ(redIn(shown, value, firstRow), 0) << "first, the same at both stops, is red";
    // The pointer resting on second's row shows the value tip below it.
    const QImage beforeTip = screenshot(QStringLiteral("root"), QStringLiteral("watch-edit-before-tip"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(plate.left() + 60),
             QString::number(secondRow)});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(plate.left() + 62),
             QString::number(secondRow)});
    QThread::msleep(1500);
    const QImage tip = screenshot(QStringLiteral("root"), QStringLiteral("watch-edit-value-tip"));
    ASSERT_EQ(tip.size(), beforeTip.size());
    const QPoint pointer = windowOrigin(window) + QPoint(plate.left() + 62, secondRow);
    // Only the right column: the editor's caret blinks.
    QRect below;
    for (int y = pointer.y() + 10; y < tip.height(); ++y)
        for (int x = pointer.x() - 70; x < tip.width(); ++x)
            if (tip.pixel(x, y) != beforeTip.pixel(x, y))
                below |= QRect(x, y, 1, 1);
    EXPECT_TRUE(below.width() > 80 && below.height() > 30) << "no value tip below the pointer";
    finish(program, window);

    // gdb on the same qemu, once our link has let go, reads the edit and
    // what the program made of it.
    const std::string read = qemutarget::gdbBatch(qemu.port(), {"output couple", "echo \\n"}, nullptr, elf());
    EXPECT_NE(read.find("{first = 12, second = 120}"), std::string::npos) << read;
}

// Each target-state window and the registers window opens from Debug >
// Debug Windows during a session; the settings written at the exit keep
// each shown in the Debug perspective.
TEST_F(DebugWindowsX11Test, DebugWindowsMenuOpensRegistersThreadsTraceAndCounts)
{
    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    lastPc = monitor.pc();
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key(window, "F10");
    ASSERT_NE(stoppedAt(window, QStringLiteral("state-windows-run-to-main")), 0u);
    // Debug > Debug Windows (last); the submenu opens on its first entry,
    // the two breakpoint commands come before these four.
    const struct {
        const char* caption;
        int downs;
        const char* step;
    } windows[] = {{"Registers 1", 2, "registers-window-menu"},
                   {"Threads", 3, "threads-window-menu"},
                   {"Trace", 4, "trace-window-menu"},
                   {"Execution Counts", 5, "execution-counts-window-menu"}};
    for (const auto& shown : windows) {
        key(window, "alt+d");
        xdotool({QStringLiteral("key"), QStringLiteral("Up")});
        xdotool({QStringLiteral("key"), QStringLiteral("Right")});
        for (int i = 0; i < shown.downs; ++i)
            xdotool({QStringLiteral("key"), QStringLiteral("Down")});
        screenshot(QStringLiteral("root"), QString::fromLatin1(shown.step));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QThread::msleep(1000);
        screenshot(window, QString::fromLatin1(shown.step).replace(QLatin1String("-menu"), QString()));
    }
    finish(program, window);

    // Registers 1 belongs to the Debug perspective's own layout, so its
    // state is written only when it differs from that; the others are not
    // in it and are written as shown.
    const QMap<QString, QString> settings = environment.savedSettings();
    for (const auto& shown : windows) {
        const QString key = QStringLiteral("Environment/%1/Perspectives/Debug/State").arg(QLatin1String(shown.caption));
        const QString state = settings.value(key);
        const bool layoutDefault = qstrcmp(shown.caption, "Registers 1") == 0 && !settings.contains(key);
        EXPECT_TRUE(layoutDefault || state == QLatin1String("Active") || state == QLatin1String("Show"))
            << shown.caption << ": " << state.toStdString();
    }
}

// The registers window of a project whose register definition file is the
// STM32F407's SVD, on qemu's Netduino Plus 2.
class RegistersX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing =
            missingProgram({"qemu-system-arm", "arm-none-eabi-gcc", "gdb-multiarch", "xdotool", "xclip", "import"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        const std::string data = std::string(ZQ_SOURCE_DIR) + "/tests/data/registers";
        int status = 0;
        const std::string output =
            commandOutput("arm-none-eabi-gcc -mcpu=cortex-m4 -mthumb -gdwarf-4 -O0 -nostdlib -T " +
                              shellQuote(data + "/registers.ld") + " " + shellQuote(data + "/registers.c") + " " +
                              shellQuote(std::string(ZQ_SOURCE_DIR) + "/tests/dwarf/fixtures/vectors.c") + " -o " +
                              shellQuote(elf()) + " 2>&1",
                          &status);
        ASSERT_EQ(status, 0) << output;
        ASSERT_TRUE(qemu.start(qemuWithMonitor("netduinoplus2", monitorPath(), {"-kernel", elf()})))
            << qemu.lastError();
        ASSERT_TRUE(monitor.connect(monitorPath()));
    }

    std::string elf() const { return dir.filePath(QStringLiteral("registers.elf")).toStdString(); }
    QString monitorPath() const { return dir.filePath(QStringLiteral("monitor")); }

    QString startApplication(QProcess& program)
    {
        const QString solution = dir.filePath(QStringLiteral("registers.qvProject"));
        QFile project(solution);
        if (!project.open(QIODevice::WriteOnly))
            return QString();
        project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Registers\" version=\"2\">\n"
                                     "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                     "  <project Name=\"Registers\">\n    <configuration Name=\"Common\" "
                                     "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\" "
                                     "arm_core_type=\"Cortex-M4\" arm_fpu_type=\"None\" "
                                     "debug_register_definition_file=\"%3\" "
                                     "debug_target_connection=\"GDB Server\" gdb_server_type=\"Custom\" "
                                     "gdb_server_autostart_server=\"No\" gdb_server_hostname=\"127.0.0.1\" "
                                     "gdb_server_port=\"%2\" gdb_server_reset_command=\"system_reset\"/>\n"
                                     "    <file file_name=\"%4\"/>\n  </project>\n</solution>\n")
                          .arg(QString::fromStdString(elf()))
                          .arg(qemu.port())
                          .arg(QString::fromStdString(std::string(ZQ_CORPUS_DIR) +
                                                      "/svd/cmsis-svd-data/data/STMicro/STM32F407.svd"))
                          .arg(QString::fromStdString(std::string(ZQ_SOURCE_DIR) + "/tests/data/registers/registers.c"))
                          .toUtf8());
        project.close();
        const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) +
                              QStringLiteral(" V") + QString::fromUtf8(versionString());
        return environment.start(program, title, {solution});
    }

    void key(const QString& window, const char* keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    }

    bool stopped(const QString& window)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            QThread::msleep(250);
            if (runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window})
                    .endsWith(QLatin1String("(Stopped)")) &&
                monitor.pc() != 0)
                return true;
        }
        screenshot(window, QStringLiteral("svd-registers-no-stop"));
        return false;
    }

    void click(const QString& window, const QPoint& at)
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    QTemporaryDir dir;
    qemutarget::ServerProcess qemu;
    QemuMonitor monitor;
    Environment environment;
};

// The rows of the registers window's copy: name to value text, the rows of
// each group after its title row keyed "GROUP/name".
QMap<QString, QString> registerRows(const QString& text, const QStringList& groups)
{
    QMap<QString, QString> rows;
    QString group;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() == 1 && groups.contains(words[0]))
            group = words[0];
        else if (words.size() >= 2 && !group.isEmpty() && !rows.contains(group + QLatin1Char('/') + words[0]))
            rows.insert(group + QLatin1Char('/') + words[0], words[1]);
    }
    return rows;
}

// The value of a copied row as a number; -1 when it is none.
qint64 rowValue(const QMap<QString, QString>& rows, const QString& path)
{
    bool ok = false;
    const qint64 value = rows.value(path).toLongLong(&ok, 16);
    return ok ? value : -1;
}

// The window's copy to the clipboard: from the register tree, back across
// the search box and Export as Text to Copy To Clipboard.
QString copiedRegisters(const QString& window, const QPoint& tree)
{
    runTool(QStringLiteral("xclip"),
            {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("/dev/null")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(tree.x()),
             QString::number(tree.y()), QStringLiteral("click"), QStringLiteral("1")});
    for (int i = 0; i < 3; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    return runTool(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

// Stopped in main: the CPU group as the monitor reads it, GPIOA switched on
// in the groups popup and SCB's CPUID pinned from a search as gdb reads them.
// The values come from the window's Copy To Clipboard.
TEST_F(RegistersX11Test, SvdGroupsShowQemusValues)
{
    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    // The whole screen, so that the registers dock shows GPIOA's rows too.
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("1024")});
    key(window, "alt+a");
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    key(window, "F10");
    ASSERT_TRUE(stopped(window)) << "no stop in main";
    QThread::msleep(1000);

    // Debug > Debug Windows > Registers 1.
    key(window, "alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Right")});
    for (int i = 0; i < 2; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    const QImage shown = screenshot(window, QStringLiteral("svd-registers-cpu"));
    // Registers 1 heads the lower dock of the right column.
    QRect plate;
    for (const QRect& found : headingPlates(shown)) {
        if (plate.isNull() || found.left() > plate.left() + 20 ||
            (std::abs(found.left() - plate.left()) <= 20 && found.top() > plate.top()))
            plate = found;
    }
    ASSERT_FALSE(plate.isNull()) << "no heading of Registers 1";
    const QPoint groups(plate.left() + 35, plate.bottom() + 25);
    const QPoint tree(plate.left() + 60, plate.bottom() + 100);

    // The monitor's registers at this stop.
    const QString info = QString::fromLatin1(monitor.answer("info registers"));
    QMap<QString, quint64> qemuRegisters;
    QRegularExpressionMatchIterator pairs =
        QRegularExpression(QStringLiteral("\\b(R\\d\\d|XPSR)=([0-9a-fA-F]{8})")).globalMatch(info);
    while (pairs.hasNext()) {
        const QRegularExpressionMatch pair = pairs.next();
        qemuRegisters.insert(pair.captured(1), pair.captured(2).toULongLong(nullptr, 16));
    }
    ASSERT_EQ(qemuRegisters.size(), 17) << info.toStdString();

    QString copied = copiedRegisters(window, tree);
    QMap<QString, QString> rows = registerRows(copied, {QStringLiteral("CPU"), QStringLiteral("GPIOA")});
    const char* const names[] = {"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r12"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(rowValue(rows, QStringLiteral("CPU/") + names[i]),
                  qint64(qemuRegisters.value(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')))))
            << names[i] << "\n"
            << copied.toStdString();
    EXPECT_EQ(rowValue(rows, QStringLiteral("CPU/sp")), qint64(qemuRegisters.value(QStringLiteral("R13"))));
    EXPECT_EQ(rowValue(rows, QStringLiteral("CPU/lr")), qint64(qemuRegisters.value(QStringLiteral("R14"))));
    EXPECT_EQ(rowValue(rows, QStringLiteral("CPU/pc")), qint64(qemuRegisters.value(QStringLiteral("R15"))));
    EXPECT_EQ(rowValue(rows, QStringLiteral("CPU/xpsr")), qint64(qemuRegisters.value(QStringLiteral("XPSR"))));
    EXPECT_FALSE(rows.contains(QStringLiteral("GPIOA/MODER")));

    // The groups popup: CPU heads the first column switched on, GPIOA heads
    // the second.
    const QImage before = screenshot(QStringLiteral("root"), QStringLiteral("svd-registers-before-popup"));
    click(window, groups);
    QThread::msleep(1000);
    const QImage popup = screenshot(QStringLiteral("root"), QStringLiteral("svd-registers-groups-popup"));
    ASSERT_EQ(popup.size(), before.size());
    QRect changed;
    for (int y = 0; y < popup.height(); ++y)
        for (int x = 0; x < popup.width(); ++x)
            if (popup.pixel(x, y) != before.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    ASSERT_TRUE(changed.width() > 300 && changed.height() > 200) << "no groups popup";
    // The green of a switched-on slider: the topmost is CPU's.
    QPoint on(-1, -1);
    for (int y = changed.top(); y <= changed.bottom() && on.y() < 0; ++y)
        for (int x = changed.left(); x <= changed.right(); ++x) {
            const QRgb pixel = popup.pixel(x, y);
            if (qGreen(pixel) > 140 && qRed(pixel) < 120 && qBlue(pixel) < 120) {
                on = QPoint(x, y);
                break;
            }
        }
    ASSERT_GE(on.y(), 0) << "no slider is on";
    // The columns are split by full-height grey lines.
    int line = -1;
    for (int x = on.x() + 20; x <= changed.right() && line < 0; ++x) {
        int grey = 0;
        for (int y = changed.top(); y <= changed.bottom(); ++y) {
            const QRgb pixel = popup.pixel(x, y);
            grey += qRed(pixel) < 240 && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
        }
        if (grey > changed.height() * 8 / 10)
            line = x;
    }
    ASSERT_GT(line, 0) << "one column only";
    xdotool({QStringLiteral("mousemove"), QString::number(line + 60), QString::number(on.y()), QStringLiteral("click"),
             QStringLiteral("1")});
    screenshot(QStringLiteral("root"), QStringLiteral("svd-registers-gpioa-on"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("svd-registers-gpioa"));

    copied = copiedRegisters(window, tree);
    rows = registerRows(copied, {QStringLiteral("CPU"), QStringLiteral("GPIOA")});
    // gdb-multiarch on a second qemu of the program; the program leaves
    // GPIOA as reset made it.
    qemutarget::ServerProcess second;
    ASSERT_TRUE(second.start(qemutarget::qemuMachineArguments("netduinoplus2", "none", {"-kernel", elf()})))
        << second.lastError();
    const QString words = QString::fromStdString(qemutarget::gdbBatch(
        second.port(), {"break main", "continue", "x/4wx 0x40020000", "x/wx 0xE000ED00"}, nullptr, elf()));
    const QRegularExpressionMatch read =
        QRegularExpression(
            QStringLiteral("0x40020000:\\s+0x([0-9a-f]{8})\\s+0x([0-9a-f]{8})\\s+0x([0-9a-f]{8})\\s+0x([0-9a-f]{8})"))
            .match(words);
    ASSERT_TRUE(read.hasMatch()) << words.toStdString();
    const char* const gpio[] = {"MODER", "OTYPER", "OSPEEDR", "PUPDR"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rowValue(rows, QStringLiteral("GPIOA/") + gpio[i]),
                  qint64(read.captured(i + 1).toULongLong(nullptr, 16)))
            << gpio[i] << "\n"
            << copied.toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("CPU/pc")));

    // A search for CPUID lists SCB's register; pressing its row pins it.
    click(window, tree);
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    xdotool({QStringLiteral("type"), QStringLiteral("cpuid")});
    QThread::msleep(800);
    screenshot(window, QStringLiteral("svd-registers-search"));
    click(window, QPoint(plate.left() + 60, plate.bottom() + 78));
    QThread::msleep(500);
    screenshot(window, QStringLiteral("svd-registers-search-pinned"));
    // Back across the register tree behind the results to the search box,
    // which is cleared: the tree shows again.
    for (int i = 0; i < 2; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("key"), QStringLiteral("BackSpace")});
    QThread::msleep(800);
    copied = copiedRegisters(window, tree);
    rows = registerRows(copied, {QStringLiteral("CPU"), QStringLiteral("GPIOA"), QStringLiteral("SCB")});
    const QRegularExpressionMatch cpuid =
        QRegularExpression(QStringLiteral("0xe000ed00:\\s+0x([0-9a-f]{8})")).match(words);
    ASSERT_TRUE(cpuid.hasMatch()) << words.toStdString();
    EXPECT_EQ(rowValue(rows, QStringLiteral("SCB/CPUID")), qint64(cpuid.captured(1).toULongLong(nullptr, 16)))
        << copied.toStdString();
    EXPECT_NE(cpuid.captured(1), QStringLiteral("00000000"));
    screenshot(window, QStringLiteral("svd-registers-scb"));

    key(window, "shift+F5");
    key(window, "alt+F4");
    if (!waitForExit(program, 20000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the window did not close";
    }
}

} // namespace
} // namespace debugwindowsx11
