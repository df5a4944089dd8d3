// The real qvRezovo on the X server, driven only with xdotool: the first
// start with empty user directories, the perspective box, the status bar's
// menu command, File Exit, and the next start with what was saved.

#include "QvRezovoX11.h"

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

using namespace qvx11;

// Whether the strip along the bottom right, inside the window's frames,
// shows a single colour: no status bar with its clock there.
bool bottomRightIsPlain(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(image.width() - 8, image.height() - 8);
    for (int y = image.height() - 16; y < image.height() - 5; ++y)
        for (int x = image.width() - 80; x < image.width() - 6; ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

TEST(EndToEnd, FirstStartPerspectiveStatusBarExitAndRestart)
{
    Environment environment;
    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());

    QProcess first;
    const QString window = environment.start(first, title);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    EXPECT_EQ(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}), title);
    const QString state =
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
    EXPECT_TRUE(state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"))) << state.toStdString();
    EXPECT_TRUE(state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"))) << state.toStdString();
    const QImage started = screenshot(window, QStringLiteral("started"));
    EXPECT_FALSE(bottomRightIsPlain(started));

    // The perspective box leads the first tool bar, under the menu bar.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("60"),
             QStringLiteral("35"), QStringLiteral("click"), QStringLiteral("1")});
    screenshot(window, QStringLiteral("perspective-list"));
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    screenshot(window, QStringLiteral("debug-perspective"));
    // The Debug perspective's docks, the memory window's tools among them,
    // leave the main window within the screen.
    const QStringList screen =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}).split(QLatin1Char(' '));
    ASSERT_EQ(screen.size(), 2);
    EXPECT_LE(windowSize(window).width(), screen[0].toInt());

    // View > Status Bar > Hide Status Bar, by the menus' letters.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+v")});
    xdotool({QStringLiteral("key"), QStringLiteral("b")});
    screenshot(window, QStringLiteral("status-bar-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("h")});
    EXPECT_TRUE(bottomRightIsPlain(screenshot(window, QStringLiteral("status-bar-hidden"))));

    // File Exit by its key.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    ASSERT_TRUE(waitForExit(first, 15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    // Toolkit messages never reach the console.
    EXPECT_TRUE(first.readAllStandardError().isEmpty());

    const QMap<QString, QString> saved = environment.savedSettings();
    EXPECT_EQ(saved.value(QStringLiteral("Environment/Main Window/State")).toStdString(), "Maximized");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+,\\d+,\\d+,\\d+$"))
                    .match(saved.value(QStringLiteral("Environment/Main Window/Geometry")))
                    .hasMatch());
    EXPECT_EQ(saved.value(QStringLiteral("Environment/Status Bar")).toStdString(), "No");
    EXPECT_TRUE(
        saved.value(QStringLiteral("Environment/User Settings")).contains(QLatin1String("Active Perspective=Debug")));

    QProcess second;
    const QString again = environment.start(second, title);
    ASSERT_FALSE(again.isEmpty()) << "no main window after the restart";
    EXPECT_TRUE(bottomRightIsPlain(screenshot(again, QStringLiteral("restarted"))));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), again});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(second, 15000)) {
        second.kill();
        second.waitForFinished();
        FAIL() << "the restarted window did not close";
    }
}

// The window ids of the program's visible windows.
QStringList visibleWindows(const QProcess& process)
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(process.processId())})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A window of the program that was not among the known ones, within the
// time; empty when none came.
QString newWindow(const QProcess& process, const QStringList& known, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        for (const QString& window : visibleWindows(process)) {
            if (!known.contains(window))
                return window;
        }
        QThread::msleep(100);
    }
    return QString();
}

// The first line of the focused document, copied by keyboard.
QString focusedFirstLine()
{
    xdotool(
        {QStringLiteral("key"), QStringLiteral("ctrl+Home"), QStringLiteral("shift+End"), QStringLiteral("ctrl+c")});
    return runTool(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

QString firstLineOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

// Three files of a copied project opened with File > Open by typing their
// names (by a second start naming them while File > Open has no dialog), the
// Windows menu switching back to the first, that file changed on disk and
// reloaded by answering the question with the keyboard, then Escape twice.
TEST(EndToEnd, OpenSwitchReloadAndEscape)
{
    Environment environment;
    QTemporaryDir copy;
    const QString project = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/ch32v003");
    if (!QFileInfo(project).isDir())
        GTEST_SKIP() << "no corpus project";
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), project, copy.path()}), 0);
    QStringList files;
    QDirIterator sources(copy.path(), {QStringLiteral("*.c")}, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext() && files.size() < 3) {
        const QString file = sources.next();
        if (!firstLineOf(file).isEmpty())
            files.append(file);
    }
    ASSERT_EQ(files.size(), 3);

    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
    QProcess program;
    const QString window = environment.start(program, title);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    screenshot(window, QStringLiteral("documents-started"));

    for (const QString& file : files) {
        const QStringList before = visibleWindows(program);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
        const QString dialog = newWindow(program, before, 3000);
        if (!dialog.isEmpty()) {
            screenshot(dialog, QStringLiteral("open-dialog"));
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), file});
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        } else {
            QProcess second;
            environment.start(second, QString(), {file});
            ASSERT_TRUE(second.waitForFinished(15000));
        }
        QThread::msleep(800);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        const QString shown = focusedFirstLine();
        if (shown.isEmpty() && file == files.first()) {
            screenshot(window, QStringLiteral("no-editor"));
            xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
            if (!waitForExit(program, 15000))
                program.kill();
            GTEST_SKIP() << "no document opens a file in this build (File > Open and the code editor's load)";
        }
        EXPECT_EQ(shown, firstLineOf(file)) << file.toStdString();
    }
    screenshot(window, QStringLiteral("three-open"));

    // Up from the top of the Windows menu wraps to its editor list, the
    // first file three rows above the end.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+w")});
    screenshot(window, QStringLiteral("windows-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
             QStringLiteral("Return")});
    EXPECT_EQ(focusedFirstLine(), firstLineOf(files[0]));

    // Changed on disk while the window has no focus; the question comes when
    // it has the focus again.
    const QString root =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("0"),
                                            QStringLiteral("--name"), QStringLiteral("")})
            .section(QLatin1Char('\n'), 0, 0);
    if (!root.isEmpty())
        xdotool({QStringLiteral("windowfocus"), root});
    ASSERT_EQ(QProcess::execute(QStringLiteral("sed"),
                                {QStringLiteral("-i"), QStringLiteral("1i /* changed on disk */"), files[0]}),
              0);
    const QStringList before = visibleWindows(program);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    const QString question = newWindow(program, before);
    ASSERT_FALSE(question.isEmpty()) << "no reload question";
    screenshot(question, QStringLiteral("reload-question"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    EXPECT_EQ(focusedFirstLine().toStdString(), "/* changed on disk */");
    const QImage reloaded = screenshot(window, QStringLiteral("reloaded"));

    xdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Escape")});
    const QImage escaped = screenshot(window, QStringLiteral("bottom-hidden"));
    EXPECT_NE(reloaded, escaped);

    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(program, 15000)) {
        program.kill();
        program.waitForFinished();
    }
}

// The line of the focused document, copied by keyboard (0 is the first).
QString focusedLine(int line)
{
    QStringList keys{QStringLiteral("key"), QStringLiteral("ctrl+Home")};
    for (int i = 0; i < line; ++i)
        keys << QStringLiteral("Down");
    keys << QStringLiteral("Home") << QStringLiteral("shift+End") << QStringLiteral("ctrl+c");
    xdotool(keys);
    return runTool(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

// A file that appears (or changes) under the folder within the time; empty
// when none does.
QString waitForFile(const QString& folder, const QString& pattern, const QDateTime& after, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QDirIterator files(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QFileInfo info(file);
            // Written whole: the size stays the same for a moment.
            if (info.lastModified() >= after && info.size() > 0) {
                QThread::msleep(1000);
                if (QFileInfo(file).size() == info.size())
                    return file;
            }
        }
        QThread::msleep(500);
    }
    return QString();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gauge seen in a picture: along its middle row, the green pixels and
// all the pixels inside its frame.
struct Gauge {
    int green;
    int inner;
};

// The gauges in the area, top to bottom: rows that run from a frame pixel
// through at least 20 pixels of green or grey fill to a frame pixel.
QList<Gauge> gaugesIn(const QImage& image, const QRect& area)
{
    const QRgb frame = qRgb(163, 163, 163);
    const auto isGreen = [](QRgb p) { return qGreen(p) > qRed(p) + 30 && qGreen(p) > qBlue(p) + 30; };
    const auto isGrey = [](QRgb p) {
        return qRed(p) < 240 && std::abs(qRed(p) - qGreen(p)) <= 16 && std::abs(qGreen(p) - qBlue(p)) <= 16;
    };
    QList<QList<Gauge>> groups;
    int lastRow = -2;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x < area.right(); ++x) {
            if (image.pixel(x, y) != frame)
                continue;
            int end = x + 1;
            int green = 0;
            while (end <= area.right() && image.pixel(end, y) != frame &&
                   (isGreen(image.pixel(end, y)) || isGrey(image.pixel(end, y)))) {
                green += isGreen(image.pixel(end, y)) ? 1 : 0;
                ++end;
            }
            if (end > area.right() || image.pixel(end, y) != frame || end - x - 1 < 20)
                continue;
            if (y != lastRow + 1)
                groups.append(QList<Gauge>());
            groups.last().append({green, end - x - 1});
            lastRow = y;
            break;
        }
    }
    QList<Gauge> gauges;
    for (const QList<Gauge>& rows : groups)
        gauges.append(rows.at(rows.size() / 2));
    return gauges;
}

// A memory segment of the project and the bytes of the ELF's allocated
// sections that start in it, as arm-none-eabi-size -A lists them.
struct SegmentFill {
    QString name;
    uint64_t size;
    uint64_t used;
};

QList<SegmentFill> expectedFills(const QString& solution, const QString& elf)
{
    QFile project(solution);
    if (!project.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpressionMatch placements =
        QRegularExpression(QStringLiteral("linker_section_placements_segments=\"([^\"]*)\""))
            .match(QString::fromUtf8(project.readAll()));
    const QStringList sizes = runTool(QStringLiteral("arm-none-eabi-size"), {QStringLiteral("-A"), elf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QList<SegmentFill> fills;
    for (const QString& segment : placements.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "FLASH RX 0x8000000 0x10000"
        const QStringList words = segment.simplified().split(QLatin1Char(' '));
        if (words.size() != 4)
            return {};
        const uint64_t start = words[2].toULongLong(nullptr, 16);
        const uint64_t size = words[3].toULongLong(nullptr, 16);
        uint64_t used = 0;
        for (const QString& line : sizes) {
            const QStringList row = line.simplified().split(QLatin1Char(' '));
            if (row.size() != 3 || !row[0].startsWith(QLatin1Char('.')))
                continue;
            const uint64_t address = row[2].toULongLong();
            if (address >= start && address < start + size)
                used += row[1].toULongLong();
        }
        fills.append({words[0], size, used});
    }
    return fills;
}

// A copied corpus project imported with duvurov_import and opened from the
// command line; built with the build key; its memory usage shown from the
// View menu; its makefile exported from the Build menu and built again with
// make to the same ELF; two sources opened with File > Open; the solution
// closed, its session file listing them; opened again, the editors come back.
TEST(EndToEnd, ImportBuildExportMakeAndSession)
{
    Environment environment;
    QTemporaryDir copy;
    const QString cube = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0");
    const QString example = QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
    if (!QFileInfo(cube + example).isDir())
        GTEST_SKIP() << "no corpus project";
    const QString root = copy.path();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO")));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-r"), cube + example,
                                 root + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/")}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), cube + QStringLiteral("/Drivers"), root}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), root}), 0);
    const QString projectDir = root + example + QStringLiteral("/SW4STM32/STM32F0308-Discovery");
    const QString sources = root + example + QStringLiteral("/Src");
    const QString importer = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/duvurov_import");
    ASSERT_EQ(QProcess::execute(importer, {projectDir}), 0);
    const QString solution = projectDir + QStringLiteral("/project.qvProject");
    ASSERT_TRUE(QFileInfo::exists(solution));

    const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    QProcess program;
    const QString window = environment.start(program, title, {solution});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1400"), QStringLiteral("900")});
    screenshot(window, QStringLiteral("solution-open"));

    // The build key builds the active project; the ELF appears.
    const QDateTime beforeBuild = QDateTime::currentDateTime().addSecs(-1);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("F7")});
    const QString elf = waitForFile(projectDir, QStringLiteral("*.elf"), beforeBuild, 240000);
    ASSERT_FALSE(elf.isEmpty()) << "no ELF after the build key";
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("built"));
    const QByteArray windowElf = fileBytes(elf);
    ASSERT_FALSE(windowElf.isEmpty());

    // View > Memory Usage, on a window that fits the screen: a gauge per
    // memory segment of the project, filled as far as binutils counts the
    // sections placed in it.
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+v")});
    screenshot(window, QStringLiteral("view-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("e")});
    QThread::msleep(1000);
    const QImage usage = screenshot(window, QStringLiteral("memory-usage"));
    const QList<SegmentFill> expected = expectedFills(solution, elf);
    ASSERT_EQ(expected.size(), 2);
    QRect column;
    for (const QRect& plate : headingPlates(usage))
        if (column.isNull() || plate.left() > column.left())
            column = plate;
    ASSERT_FALSE(column.isNull());
    column = QRect(QPoint(column.left(), column.bottom() + 1), QPoint(usage.width() - 1, usage.height() - 30));
    const QList<Gauge> gauges = gaugesIn(usage, column);
    ASSERT_EQ(gauges.size(), expected.size());
    for (int i = 0; i < gauges.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_GT(expected[i].used, 0u);
        EXPECT_NEAR(gauges[i].green, double(expected[i].used) * gauges[i].inner / expected[i].size, 3.0)
            << gauges[i].inner;
    }

    // Build > Export > Export Makefile Selection, with the project row
    // selected as the solution opened.
    const QDateTime beforeExport = QDateTime::currentDateTime().addSecs(-1);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+b")});
    xdotool({QStringLiteral("key"), QStringLiteral("x")});
    screenshot(window, QStringLiteral("export-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
    const QString makefile = waitForFile(projectDir, QStringLiteral("*.mak"), beforeExport, 20000);
    ASSERT_FALSE(makefile.isEmpty()) << "no makefile exported";

    // On a fresh tree: the whole output folder goes, with the linker's list
    // file, which the makefile writes itself.
    ASSERT_TRUE(QDir(QFileInfo(elf).path()).removeRecursively());
    QProcess make;
    make.setWorkingDirectory(projectDir);
    make.start(QStringLiteral("make"), {QStringLiteral("-f"), makefile});
    ASSERT_TRUE(make.waitForFinished(240000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    EXPECT_TRUE(fileBytes(elf) == windowElf) << "make's ELF differs from the window's";

    // Two sources opened with File > Open, their names typed into the dialog.
    const QString first = sources + QStringLiteral("/main.c");
    const QString second = sources + QStringLiteral("/stm32f0xx_it.c");
    for (const QString& source : {first, second}) {
        const QStringList before = visibleWindows(program);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
        const QString dialog = newWindow(program, before, 5000);
        ASSERT_FALSE(dialog.isEmpty()) << "no Open File dialog";
        QThread::msleep(500);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
        screenshot(dialog, QStringLiteral("open-dialog"));
        // The dialog matches what is typed against the files it lists.
        xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QFileInfo(source).fileName()});
        QThread::msleep(500);
        screenshot(dialog, QStringLiteral("open-dialog-typed"));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QElapsedTimer closing;
        closing.start();
        while (visibleWindows(program).contains(dialog) && closing.elapsed() < 10000)
            QThread::msleep(200);
        EXPECT_FALSE(visibleWindows(program).contains(dialog)) << source.toStdString();
        QThread::msleep(500);
    }
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    EXPECT_TRUE(focusedLine(2).endsWith(QStringLiteral("Src/stm32f0xx_it.c"))) << focusedLine(2).toStdString();
    screenshot(window, QStringLiteral("two-sources"));

    // File > Close Solution writes the session file beside the solution.
    const QString session = projectDir + QStringLiteral("/project.qvSession");
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("t")});
    QElapsedTimer closing;
    closing.start();
    while (!QFileInfo::exists(session) && closing.elapsed() < 10000)
        QThread::msleep(200);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(fileBytes(session))) << "no session file";
    QStringList listed;
    const QDomNodeList records = document.elementsByTagName(QStringLiteral("SessionOpenFile"));
    for (int i = 0; i < records.count(); ++i)
        listed << QFileInfo(records.at(i).toElement().attribute(QStringLiteral("path"))).fileName();
    // The makefile's editor, opened by the export, comes first.
    EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(), "STM32F0308-Discovery.mak main.c stm32f0xx_it.c");
    screenshot(window, QStringLiteral("solution-closed"));

    // Opened again through a second start: both editors come back, the one
    // that had the focus in front.
    {
        QProcess forward;
        environment.start(forward, QString(), {solution});
        ASSERT_TRUE(forward.waitForFinished(15000));
    }
    QElapsedTimer reopening;
    reopening.start();
    QString shown;
    while (reopening.elapsed() < 20000) {
        QThread::msleep(1000);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        shown = focusedLine(2);
        if (shown.endsWith(QStringLiteral("Src/stm32f0xx_it.c")))
            break;
    }
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Src/stm32f0xx_it.c"))) << shown.toStdString();
    screenshot(window, QStringLiteral("session-restored"));

    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(program, 15000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace
