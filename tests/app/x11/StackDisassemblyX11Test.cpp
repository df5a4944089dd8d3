// The stack and disassembly windows of the real qvRezovo in a debug session
// of the stack windows' program on qemu, driven with keys and measured
// clicks, each stop beside gdb-multiarch on a second qemu: a double click
// on outer's call-stack row moves the editor to gdb's line of that frame
// and the immediate window then evaluates in it as gdb prints; "inner"
// typed into the disassembly window's locate field puts the caret on
// objdump's instruction there, a click in that line's margin sets a
// breakpoint that Go stops at where gdb stops, and the program's ELF view
// shows the same breakpoint: toggled off there, it leaves the disassembly
// window too. The locals, globals and autos windows, read through their
// Copy To Clipboard buttons, hold gdb's values at the stop line and, after
// the frame switch, in outer. Without a session the call graph's expanded
// tree shows the cut recursion in red.

#include "QemuMonitor.h"
#include "QvRezovoX11.h"

#include "base/BuildIdentity.h"
#include "tests/target/gdb/QemuTarget.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>

namespace stackdisassemblyx11 {
namespace {

using namespace qvx11;

const std::string kStack = std::string(ZQ_SOURCE_DIR) + "/tests/windows/debug/stack/fixtures";
const std::string kLinkerScript = std::string(ZQ_SOURCE_DIR) + "/tests/windows/debug/memory/fixtures/memory.ld";
const std::string kVectors = std::string(ZQ_SOURCE_DIR) + "/tests/dwarf/fixtures/vectors.c";

// The line of the file that holds the text, counted from 1.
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

QString lineText(const QString& path, int line)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')).value(line - 1).trimmed();
}

// The rows of the column's pixels that have the colour, as the middle of
// each run of them.
QList<int> rowsOfColour(const QImage& image, int x, int top, int bottom, const std::function<bool(QRgb)>& colour)
{
    QList<int> rows;
    int start = -1;
    for (int y = top; y <= bottom && y < image.height(); ++y) {
        const bool hit = colour(image.pixel(x, y));
        if (hit && start < 0)
            start = y;
        if (!hit && start >= 0) {
            rows.append((start + y - 1) / 2);
            start = -1;
        }
    }
    if (start >= 0)
        rows.append((start + bottom) / 2);
    return rows;
}

bool breakpointRed(QRgb pixel)
{
    return qRed(pixel) > 170 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// The heading plates of the window's three columns of docks, found in its
// picture: the left column's and the right column's (the top row of plates)
// and the bottom dock's under the editors (the lowest plate between them);
// bottomRight is the lowest plate right of that one there, if any. The docks'
// widths follow the window's width and their contents: places inside a dock
// are taken from its plate.
struct DockPlates {
    QRect left, right, bottom, bottomRight;
    bool valid() const { return !left.isNull() && !right.isNull() && left != right; }
};

DockPlates dockPlates(const QImage& image)
{
    const QList<QRect> plates = headingPlates(image);
    DockPlates found;
    int top = image.height();
    for (const QRect& plate : plates)
        top = qMin(top, plate.top());
    for (const QRect& plate : plates) {
        if (plate.top() > top + 8)
            continue;
        if (found.left.isNull() || plate.left() < found.left.left())
            found.left = plate;
        if (found.right.isNull() || plate.left() > found.right.left())
            found.right = plate;
    }
    for (const QRect& plate : plates) {
        if (plate.left() > found.left.right() && plate.left() < found.right.left() && plate.top() > top + 8 &&
            (found.bottom.isNull() || plate.left() < found.bottom.left()))
            found.bottom = plate;
    }
    for (const QRect& plate : plates) {
        if (!found.bottom.isNull() && plate.left() > found.bottom.right() && plate.left() < found.right.left() &&
            std::abs(plate.top() - found.bottom.top()) <= 8)
            found.bottomRight = plate;
    }
    return found;
}

// The middles of a tool strip's framed buttons after its first wide gap
// (where its text button stands lower than the framed buttons' tops), left
// to right, read along row y between left and right: the buttons' insides
// are the light runs 30 to 50 pixels long between their frames.
QList<int> buttonsAfterTheTextButton(const QImage& image, int y, int left, int right)
{
    QList<int> middles;
    bool afterText = false;
    int start = -1;
    for (int x = left; x < qMin(right, image.width()) && y < image.height(); ++x) {
        const bool frame = qGray(image.pixel(x, y)) < 215;
        if (!frame && start < 0)
            start = x;
        if (frame && start >= 0) {
            const int length = x - start;
            if (length >= 80)
                afterText = true;
            else if (afterText && length >= 30 && length <= 50)
                middles.append(start + length / 2);
            start = -1;
        }
    }
    return middles;
}

QString describe(const DockPlates& plates)
{
    auto text = [](const QRect& r) {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    return text(plates.left) + text(plates.right) + text(plates.bottom) + text(plates.bottomRight);
}

class StackDisassemblyX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing =
            missingProgram({"qemu-system-arm", "gdb-multiarch", "arm-none-eabi-gcc", "arm-none-eabi-objdump",
                            "arm-none-eabi-nm", "arm-none-eabi-addr2line", "xdotool", "xclip", "import"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::copy(QString::fromStdString(kStack + "/stack.c"), source()));
        int status = 0;
        const std::string output =
            commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O0 -gdwarf-4 -nostdlib -Wl,-q -T " +
                              shellQuote(kLinkerScript) + " " + shellQuote(source().toStdString()) + " " +
                              shellQuote(kVectors) + " -lgcc -o " + shellQuote(elf()) + " 2>&1",
                          &status);
        ASSERT_EQ(status, 0) << output;
        stopLine = lineHolding(source(), QStringLiteral("stop: here"));
        ASSERT_GT(stopLine, 0);
        ASSERT_TRUE(qemu.start(qemuWithMonitor("mps2-an385", monitorPath(), {"-kernel", elf()}))) << qemu.lastError();
        ASSERT_TRUE(monitor.connect(monitorPath()));
    }

    QString source() const { return dir.filePath(QStringLiteral("stack.c")); }
    std::string elf() const { return dir.filePath(QStringLiteral("stack.elf")).toStdString(); }
    QString monitorPath() const { return dir.filePath(QStringLiteral("monitor")); }

    int lineOf(quint32 address)
    {
        const std::string text = commandOutput("arm-none-eabi-addr2line -e " + shellQuote(elf()) + " 0x" +
                                               QString::number(address, 16).toStdString());
        const size_t colon = text.rfind(':');
        return colon == std::string::npos ? -1 : std::atoi(text.c_str() + colon + 1);
    }
    quint32 symbol(const char* name)
    {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^([0-9a-f]{8}) T ") + QLatin1String(name) + QLatin1Char('$'),
                               QRegularExpression::MultilineOption)
                .match(QString::fromStdString(commandOutput("arm-none-eabi-nm " + shellQuote(elf()))));
        return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
    }
    // objdump's instruction text at the address, blanks simplified.
    QString objdumpInstruction(quint32 address)
    {
        const QString text = QString::fromStdString(commandOutput("arm-none-eabi-objdump -d " + shellQuote(elf())));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^\\s*") + QString::number(address, 16) +
                                   QStringLiteral(":\\t[0-9a-f]{4}(?: [0-9a-f]{4})?\\s*\\t([^;<\\n]*)"),
                               QRegularExpression::MultilineOption)
                .match(text);
        return match.hasMatch() ? match.captured(1).simplified() : QString();
    }
    // gdb-multiarch's output of the commands after the stop at the stop line,
    // on a second qemu of the program.
    QString gdbAtTheStop(const std::string& commands)
    {
        qemutarget::ServerProcess second;
        if (!second.start(qemutarget::qemuArguments(elf())))
            return QString();
        return QString::fromStdString(
            commandOutput("timeout 60 gdb-multiarch -batch -nx -ex 'set remotetimeout 30' -ex 'set width 0' -ex " +
                          shellQuote("target remote 127.0.0.1:" + std::to_string(second.port())) + " -ex " +
                          shellQuote("break stack.c:" + std::to_string(stopLine)) + " -ex continue " + commands + " " +
                          shellQuote(elf()) + " 2>&1"));
    }

    // Starts qvRezovo on a solution whose project debugs the program on qemu
    // and lists the program file.
    QString startApplication(QProcess& program)
    {
        const QString solution = dir.filePath(QStringLiteral("stack.qvProject"));
        QFile project(solution);
        if (!project.open(QIODevice::WriteOnly))
            return QString();
        project.write(QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Stack\" version=\"2\">\n"
                                     "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                     "  <project Name=\"Stack\">\n    <configuration Name=\"Common\" "
                                     "project_type=\"Externally Built Executable\" external_build_file_name=\"%1\" "
                                     "debug_target_connection=\"GDB Server\" gdb_server_type=\"Custom\" "
                                     "gdb_server_autostart_server=\"No\" gdb_server_hostname=\"127.0.0.1\" "
                                     "gdb_server_port=\"%2\" gdb_server_reset_command=\"system_reset\"/>\n"
                                     "    <file file_name=\"stack.c\"/>\n    <file file_name=\"stack.elf\"/>\n"
                                     "  </project>\n</solution>\n")
                          .arg(QString::fromStdString(elf()))
                          .arg(qemu.port())
                          .toUtf8());
        project.close();
        const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) +
                              QStringLiteral(" V") + QString::fromUtf8(versionString());
        const QString window = environment.start(program, title, {solution});
        if (!window.isEmpty()) {
            xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("1000")});
            QThread::msleep(1000);
        }
        return window;
    }

    // Waits for the title to say the session stopped with the program
    // counter moved from the last one; the new counter, 0 when none came.
    quint32 stoppedAt(const QString& window, const QString& step)
    {
        return waitForStop(monitor, window, step, &lastPc, 60000, 500);
    }
    void key(const QString& window, const char* keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    }
    void click(const QString& window, int x, int y, bool twice = false)
    {
        QStringList arguments{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                              QString::number(x),          QString::number(y),         QStringLiteral("click")};
        if (twice)
            arguments << QStringLiteral("--repeat") << QStringLiteral("2");
        xdotool(arguments << QStringLiteral("1"));
        QThread::msleep(800);
    }
    // Drags the splitter handle just left of a right-column dock's plate by
    // that many pixels to the left.
    void dragSplitterLeftOf(const QString& window, const QRect& plate, int distance)
    {
        const QPoint origin = windowOrigin(window);
        const int x = origin.x() + plate.left() - 7;
        const QString y = QString::number(origin.y() + plate.bottom() + 200);
        xdotool({QStringLiteral("mousemove"), QString::number(x), y});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 100; step <= distance; step += 100)
            xdotool({QStringLiteral("mousemove"), QString::number(qMax(1, x - step)), y});
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QThread::msleep(800);
    }
    QString clipboard()
    {
        return runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    }
    // The text of the focused view's caret line.
    QString caretLine(const QString& window)
    {
        key(window, "Home");
        key(window, "shift+End");
        key(window, "ctrl+c");
        return clipboard().simplified();
    }
    // Target > Connect, Step Over while idle (runs to main), then Run To
    // Cursor on the stop line; the program counter there.
    quint32 runToTheStopLine(const QString& window)
    {
        lastPc = monitor.pc();
        key(window, "alt+a");
        xdotool({QStringLiteral("key"), QStringLiteral("c")});
        key(window, "F10");
        if (stoppedAt(window, QStringLiteral("run-to-main")) == 0)
            return 0;
        key(window, "ctrl+g");
        xdotool({QStringLiteral("type"), QString::number(stopLine)});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        key(window, "ctrl+F10");
        return stoppedAt(window, QStringLiteral("stop-here"));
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

TEST_F(StackDisassemblyX11Test, OutersFrameMovesTheEditorAndTheImmediateWindowEvaluatesInIt)
{
    const QString gdb =
        gdbAtTheStop("-ex 'frame 2' -ex 'echo @@local\\n' -ex 'print local' -ex 'echo @@sf\\n' -ex 'print s.f * 2'");
    const QRegularExpressionMatch frame = QRegularExpression(QStringLiteral("^#2\\s+.*outer \\(.*\\) at \\S+:(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(gdb);
    ASSERT_TRUE(frame.hasMatch()) << gdb.toStdString();
    const QRegularExpressionMatch local = QRegularExpression(QStringLiteral("@@local\\n\\$\\d+ = (-?\\d+)")).match(gdb);
    const QRegularExpressionMatch doubled = QRegularExpression(QStringLiteral("@@sf\\n\\$\\d+ = (-?\\d+)")).match(gdb);
    ASSERT_TRUE(local.hasMatch() && doubled.hasMatch()) << gdb.toStdString();

    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    const quint32 pc = runToTheStopLine(window);
    ASSERT_NE(pc, 0u) << "no stop at the stop line";
    EXPECT_EQ(lineOf(pc), stopLine);
    EXPECT_EQ(caretLine(window), lineText(source(), stopLine).simplified());
    screenshot(window, QStringLiteral("locals-and-call-stack-at-stop-here"));

    // The call stack lists main, outer, inner and stop_here (most recent at
    // the bottom): a double click on outer's row.
    click(window, 850, 910, true);
    screenshot(window, QStringLiteral("locals-of-outer"));
    EXPECT_EQ(caretLine(window), lineText(source(), frame.captured(1).toInt()).simplified())
        << "the editor is not on gdb's line of outer";

    // Debug > Debug Windows > Immediate (the submenu's last entry), then
    // expressions typed into its console evaluate in outer's frame.
    key(window, "alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Right"), QStringLiteral("Up")});
    screenshot(QStringLiteral("root"), QStringLiteral("debug-windows-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    click(window, 470, 910);
    for (const char* typed : {"s.f * 2", "local"}) {
        xdotool({QStringLiteral("type"), QString::fromLatin1(typed)});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    const QString console = clipboard();
    screenshot(window, QStringLiteral("immediate-in-outer"));
    const QStringList lines = console.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const int first = lines.indexOf(QRegularExpression(QStringLiteral(".*s\\.f \\* 2$")));
    const int second = lines.indexOf(QRegularExpression(QStringLiteral(".*local$")));
    ASSERT_TRUE(first >= 0 && second > first + 1) << console.toStdString();
    EXPECT_TRUE(lines[first + 1].contains(doubled.captured(1))) << console.toStdString();
    ASSERT_GT(lines.size(), second + 1) << console.toStdString();
    EXPECT_TRUE(lines[second + 1].contains(local.captured(1))) << console.toStdString();
    EXPECT_EQ(monitor.pc(), pc) << "the frame switch ran the program";

    finish(program, window);
}

TEST_F(StackDisassemblyX11Test, LocateInnerBreakInItsMarginAndTheElfViewShowsTheBreakpoint)
{
    const quint32 inner = symbol("inner") & ~1u;
    ASSERT_NE(inner, 0u);
    const QString gdb = gdbAtTheStop("-ex " + shellQuote("break *0x" + QString::number(inner, 16).toStdString()) +
                                     " -ex continue -ex 'echo @@pc\\n' -ex 'print/x $pc'");
    const QRegularExpressionMatch gdbPc =
        QRegularExpression(QStringLiteral("@@pc\\n\\$\\d+ = 0x([0-9a-f]+)")).match(gdb);
    ASSERT_TRUE(gdbPc.hasMatch()) << gdb.toStdString();

    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    ASSERT_NE(runToTheStopLine(window), 0u) << "no stop at the stop line";
    const QImage atStop = screenshot(window, QStringLiteral("disassembly-at-stop-here"));
    // The disassembly window is the left column's dock, the editors lie
    // between the left column and the bottom dock's plate below them.
    const DockPlates plates = dockPlates(atStop);
    ASSERT_TRUE(plates.valid() && !plates.bottom.isNull()) << describe(plates).toStdString();
    const QRect disassembly = plates.left;
    const int margin = disassembly.left() + 10;
    const int bottom = atStop.height() - 14;

    // "inner" in the locate field under the heading: the view's caret on
    // inner's first instruction, the line marked.
    click(window, disassembly.left() + 96, disassembly.bottom() + 22);
    xdotool({QStringLiteral("type"), QStringLiteral("inner")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(800);
    const QImage located = screenshot(window, QStringLiteral("disassembly-located-inner"));
    EXPECT_EQ(caretLine(window), objdumpInstruction(inner));
    // The marked line's band in the listing column, pale yellow.
    const QList<int> marked =
        rowsOfColour(located, disassembly.left() + 177, disassembly.bottom() + 41, bottom, [](QRgb pixel) {
            return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 200 && qBlue(pixel) < 245;
        });
    ASSERT_EQ(marked.size(), 1) << "marked rows: " << marked.size() << " " << describe(plates).toStdString();

    // A click in that line's margin sets the breakpoint; Go stops there.
    click(window, margin, marked.first());
    const QImage withBreakpoint = screenshot(window, QStringLiteral("disassembly-breakpoint-on-inner"));
    EXPECT_EQ(rowsOfColour(withBreakpoint, margin, marked.first() - 8, marked.first() + 8, breakpointRed).size(), 1);
    key(window, "F5");
    EXPECT_EQ(stoppedAt(window, QStringLiteral("disassembly-stopped-at-inner")), gdbPc.captured(1).toUInt(nullptr, 16));

    // The program's ELF view, by Quick Open; its line of the address has the
    // breakpoint's mark.
    key(window, "ctrl+o");
    QThread::msleep(1000);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("stack.elf")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(3000);
    key(window, "ctrl+f");
    xdotool({QStringLiteral("type"), QString::number(inner, 16) + QLatin1Char(':')});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    const QString elfLine = caretLine(window);
    EXPECT_TRUE(elfLine.startsWith(QString::number(inner, 16) + QLatin1Char(':'))) << elfLine.toStdString();
    EXPECT_TRUE(elfLine.endsWith(objdumpInstruction(inner))) << elfLine.toStdString();
    // The marks in the editor's margin: the editor's left edge is the bottom
    // dock's, the rows are those between the editor's tools and that dock.
    auto editorMarks = [&](const QImage& image) {
        QList<int> rows;
        for (int x = plates.bottom.left() - 4; x < plates.bottom.left() + 40; ++x)
            for (int row : rowsOfColour(image, x, disassembly.bottom() + 36, plates.bottom.top() - 12, breakpointRed))
                if (!rows.contains(row / 8) && !rows.contains(row / 8 - 1) && !rows.contains(row / 8 + 1))
                    rows.append(row / 8);
        return rows;
    };
    const QImage elfView = screenshot(window, QStringLiteral("elf-view-breakpoint-on-inner"));
    const QList<int> elfMarks = editorMarks(elfView);
    EXPECT_EQ(elfMarks.size(), 1) << "breakpoint marks in the ELF view: " << elfMarks.size();

    // Toggled off in the ELF view, the breakpoint leaves the disassembly
    // window as well: it is one breakpoint.
    key(window, "F9");
    QThread::msleep(800);
    const QImage cleared = screenshot(window, QStringLiteral("elf-view-breakpoint-cleared"));
    EXPECT_TRUE(editorMarks(cleared).isEmpty());
    EXPECT_TRUE(rowsOfColour(cleared, margin, marked.first() - 8, marked.first() + 8, breakpointRed).isEmpty());

    finish(program, window);
}

// The top-level rows of a variable window's copy: name to value.
QMap<QString, QString> copiedRows(const QString& text)
{
    QMap<QString, QString> rows;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char(' ')))
            continue;
        const QStringList cells = line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
        if (cells.size() >= 2)
            rows.insert(cells[0], cells[1]);
    }
    return rows;
}

// gdb's "name = value" lines of the section after "@@mark".
QMap<QString, QString> gdbValues(const QString& output, const QString& mark)
{
    QMap<QString, QString> values;
    const int start = output.indexOf(QStringLiteral("@@") + mark + QLatin1Char('\n'));
    if (start < 0)
        return values;
    const int end = output.indexOf(QStringLiteral("@@"), start + 3 + mark.size());
    const QString section = output.mid(start, end < 0 ? -1 : end - start);
    const QRegularExpression line(QStringLiteral("^(\\w+) = (.*)$"), QRegularExpression::MultilineOption);
    for (auto found = line.globalMatch(section); found.hasNext();) {
        const auto match = found.next();
        values.insert(match.captured(1), match.captured(2).trimmed());
    }
    return values;
}

// The shown value against gdb's: numbers and pointers by value, strings by
// their text; false when gdb's is neither.
bool compareValue(const QString& shown, const QString& gdb, QString* why)
{
    const auto string = QRegularExpression(QStringLiteral("^(?:0x[0-9a-f]+ )?\"(.*)\"$")).match(gdb);
    if (string.hasMatch()) {
        if (!shown.contains(string.captured(1)))
            *why = shown + QStringLiteral(" against ") + gdb;
        return true;
    }
    const auto number =
        QRegularExpression(QStringLiteral("^(?:\\([^)]*\\) )?(-?\\d+(?:\\.\\d+)?|0x[0-9a-f]+)(?: '.*')?$")).match(gdb);
    if (!number.hasMatch())
        return false;
    const QString first = shown.section(QLatin1Char(' '), 0, 0);
    const bool same = number.captured(1).startsWith(QLatin1String("0x"))
                          ? first.toULongLong(nullptr, 0) == number.captured(1).toULongLong(nullptr, 16)
                          : qFuzzyCompare(first.toDouble() + 1.0, number.captured(1).toDouble() + 1.0);
    if (!same)
        *why = shown + QStringLiteral(" against ") + gdb;
    return true;
}

// The locals, globals and autos windows of qvRezovo at the stop line show
// what gdb prints there, and after a double click on outer's call-stack row
// the locals window shows outer's as gdb's frame 2 does; each window read
// through its Copy To Clipboard button.
TEST_F(StackDisassemblyX11Test, LocalsGlobalsAndAutosShowWhatGdbPrints)
{
    const QString gdb = gdbAtTheStop("-ex 'echo @@args\\n' -ex 'info args' -ex 'echo @@globals\\n' "
                                     "-ex 'output global_counter' -ex 'echo \\n' "
                                     "-ex 'frame 2' -ex 'echo @@outer\\n' -ex 'info args' -ex 'info locals' "
                                     "-ex 'echo @@end\\n'");
    const QMap<QString, QString> args = gdbValues(gdb, QStringLiteral("args"));
    const QMap<QString, QString> outer = gdbValues(gdb, QStringLiteral("outer"));
    ASSERT_EQ(args.keys(), (QStringList{"name", "ratio", "s", "values"})) << gdb.toStdString();
    ASSERT_TRUE(outer.contains(QStringLiteral("local")) && outer.contains(QStringLiteral("a"))) << gdb.toStdString();

    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    ASSERT_NE(runToTheStopLine(window), 0u) << "no stop at the stop line";
    // The whole window on the screen; the variable windows are the right
    // column's top dock, widened by the splitter at its left as far as the
    // middle column lets it. Their tabs lie at the right end of its heading,
    // from the window's right edge, which the dock's is; the Copy To
    // Clipboard button is found among the buttons of the tool strip under
    // them (a dock narrower than the strip clips it at the right).
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(1000);
    const DockPlates narrow = dockPlates(screenshot(window, QStringLiteral("variables-shown")));
    ASSERT_TRUE(narrow.valid()) << describe(narrow).toStdString();
    dragSplitterLeftOf(window, narrow.right, 600);
    const DockPlates plates = dockPlates(screenshot(window, QStringLiteral("variables-widened")));
    ASSERT_TRUE(plates.valid() && !plates.bottomRight.isNull()) << describe(plates).toStdString();
    const int width = windowGeometry(window, QStringLiteral("WIDTH"));
    ASSERT_GT(width, 0);
    // toolsBefore: the window's own buttons between the strip's Locate
    // Memory button and Copy To Clipboard.
    auto copyOf = [&](int tabFromRight, int toolsBefore, const QString& step) -> QString {
        runTool(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("printf '' | xclip -selection clipboard")});
        click(window, width - tabFromRight, plates.right.center().y());
        const QList<int> buttons = buttonsAfterTheTextButton(screenshot(window, step + QStringLiteral("-tab")),
                                                             plates.right.bottom() + 9, plates.right.left(), width);
        EXPECT_GT(buttons.size(), toolsBefore)
            << step.toStdString() << ": no Copy To Clipboard button " << describe(plates).toStdString();
        if (buttons.size() <= toolsBefore)
            return QString();
        click(window, buttons[toolsBefore], plates.right.bottom() + 24);
        screenshot(QStringLiteral("root"), step);
        return clipboard();
    };
    // Outer's row in the call stack: main, outer, inner, stop_here.
    const QPoint outerRow(plates.bottomRight.left() + 60, plates.bottomRight.bottom() + 58);
    auto expectRows = [&](const QMap<QString, QString>& shown, const QMap<QString, QString>& reference,
                          const QString& what) {
        int compared = 0;
        for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
            EXPECT_TRUE(shown.contains(it.key())) << what.toStdString() << ": " << it.key().toStdString();
            QString why;
            if (shown.contains(it.key()) && compareValue(shown.value(it.key()), it.value(), &why)) {
                ++compared;
                EXPECT_TRUE(why.isEmpty())
                    << what.toStdString() << ": " << it.key().toStdString() << ": " << why.toStdString();
            }
        }
        return compared;
    };

    // Locals: stop_here's arguments.
    const QMap<QString, QString> locals = copiedRows(copyOf(255, 0, QStringLiteral("locals-copied")));
    EXPECT_EQ(locals.keys(), args.keys());
    EXPECT_EQ(expectRows(locals, args, QStringLiteral("locals")), 4);

    // Globals: global_counter among them.
    const QMap<QString, QString> globals = copiedRows(copyOf(194, 0, QStringLiteral("globals-copied")));
    const auto counter = QRegularExpression(QStringLiteral("@@globals\\n(-?\\d+)")).match(gdb);
    ASSERT_TRUE(counter.hasMatch()) << gdb.toStdString();
    EXPECT_EQ(globals.value(QStringLiteral("global_counter")).section(QLatin1Char(' '), 0, 0), counter.captured(1))
        << copiedRows(clipboard()).keys().join(',').toStdString();

    // Autos of the stop line, each printed by gdb at the same stop.
    const QMap<QString, QString> autos = copiedRows(copyOf(135, 1, QStringLiteral("autos-copied")));
    ASSERT_GE(autos.size(), 4) << clipboard().toStdString();
    const QStringList texts = autos.keys();
    std::string prints;
    for (int i = 0; i < texts.size(); ++i)
        prints += " -ex " + shellQuote("echo @@auto" + std::to_string(i) + "\\n") + " -ex " +
                  shellQuote("output " + texts[i].toStdString()) + " -ex 'echo \\n'";
    const QString printed = gdbAtTheStop(prints);
    QMap<QString, QString> autoValues;
    for (int i = 0; i < texts.size(); ++i) {
        const auto match = QRegularExpression(QStringLiteral("@@auto%1\\n([^\\n]*)\\n").arg(i)).match(printed);
        if (match.hasMatch())
            autoValues.insert(texts[i], match.captured(1).trimmed());
    }
    EXPECT_GE(expectRows(autos, autoValues, QStringLiteral("autos")), 4) << printed.toStdString();

    // outer's frame from its call-stack row.
    click(window, outerRow.x(), outerRow.y(), true);
    const QMap<QString, QString> outerShown = copiedRows(copyOf(255, 0, QStringLiteral("locals-of-outer-copied")));
    EXPECT_GE(expectRows(outerShown, outer, QStringLiteral("outer")), 3);

    finish(program, window);
}

// Without a session the call graph window lists the program of the
// project: Reset_Handler's subtree expanded shows the recursion of depth
// cut with its red "(cycle detected)" suffix, which no row has before.
TEST_F(StackDisassemblyX11Test, CallGraphWithoutASessionCutsTheRecursion)
{
    QProcess program;
    const QString window = startApplication(program);
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    // Debug > Debug Windows > Call Graph, the submenu's last but one entry.
    key(window, "alt+d");
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Right"), QStringLiteral("Up"),
             QStringLiteral("Up"), QStringLiteral("Return")});
    QThread::msleep(1500);
    // Its dock, the right column's, widened by the splitter at its left.
    const DockPlates shown = dockPlates(screenshot(QStringLiteral("root"), QStringLiteral("call-graph-shown")));
    ASSERT_TRUE(shown.valid()) << describe(shown).toStdString();
    dragSplitterLeftOf(window, shown.right, 600);
    const QImage before = screenshot(QStringLiteral("root"), QStringLiteral("call-graph-without-session"));
    const QRect graph = dockPlates(before).right;
    ASSERT_FALSE(graph.isNull());
    auto redRows = [&](const QImage& image) {
        QList<int> rows;
        for (int x = graph.left() - 4; x < image.width() - 10; x += 2)
            for (int row : rowsOfColour(image, x, graph.bottom() + 69, image.height() - 54, breakpointRed))
                if (!rows.contains(row / 4))
                    rows.append(row / 4);
        return rows;
    };
    EXPECT_TRUE(redRows(before).isEmpty());

    // Reset_Handler's row, the first, then the strip's Expand button.
    click(window, graph.left() + 86, graph.bottom() + 78);
    click(window, graph.left() + 96, graph.bottom() + 24);
    const QImage expanded = screenshot(QStringLiteral("root"), QStringLiteral("call-graph-reset-handler-expanded"));
    EXPECT_FALSE(redRows(expanded).isEmpty()) << "no red cycle suffix in the expanded call graph";

    finish(program, window);
}

} // namespace
} // namespace stackdisassemblyx11
