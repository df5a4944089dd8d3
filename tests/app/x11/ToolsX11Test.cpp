// The real qvRezovo's tool windows driven with xdotool: the script console
// reached from the View menu, whose values (written to files by the typed
// script) equal duk's and whose endless loop ends with Stop from its context
// menu; source control of a solution inside a git repository made by the
// test, whose revert and commit through the Project menu git's own status and
// log confirm; the pending-changes window opened from the View menu over
// two files edited and saved in the editor, one committed through its
// dialog and the other with a shift-click; the terminal emulator on a socat
// pseudo-terminal set up in its properties dialog, typed into, sending ESC
// from its control panel and showing the far end's answer, and the
// calculator pad.

#include "QvRezovoX11.h"
#include "Tools.h"

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace toolsx11 {
namespace {

using namespace qvx11;

QString plainTitle()
{
    return QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
}

// The file's text once it exists, empty after the timeout.
QString waitForFile(const QString& path, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
        QThread::msleep(100);
    }
    return QString();
}

void typeLine(const QString& line)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), line});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// View > Script Console, then a click into the console at the window's bottom.
void openScriptConsole(const QString& window)
{
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+v")});
    screenshot(window, QStringLiteral("script-view-menu"));
    // The entry's own text has no letter: the fifth row of the menu.
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Return")});
}

TEST(ToolsEndToEnd, ScriptConsoleValuesEqualDukAndStopEndsAnEndlessLoop)
{
    Environment environment;
    QTemporaryDir results;
    ASSERT_TRUE(results.isValid());
    QProcess program;
    const QString window = environment.start(program, plainTitle());
    ASSERT_FALSE(window.isEmpty()) << "no main window";

    openScriptConsole(window);
    // The View menu's Focus action gives the prompt the keys: no click.
    // Values inside the languages' common subset: the engine keeps six
    // significant digits for fractions and splits at '' with empty ends.
    const QStringList definitions = {
        QStringLiteral("var a = 3"),
        QStringLiteral("var s = 'rezovo'"),
        QStringLiteral("function f(n) { return n < 2 ? n : f(n - 1) + f(n - 2); }"),
    };
    for (const QString& line : definitions)
        typeLine(line);
    const QStringList expressions = {
        QStringLiteral("a + 1"),
        QStringLiteral("f(15)"),
        QStringLiteral("s.toUpperCase().charAt(2) + s.indexOf('v') + s.substring(1, 4) + s.split('o').join('-')"),
        QStringLiteral("7 / 2 + ',' + 1 / 4 + ',' + (1 / 3).toFixed(4)"),
        QStringLiteral("typeof null + typeof undefined + typeof f"),
        QStringLiteral("parseInt('0x1F') + parseInt('077', 8) + (-7 % 3)"),
        QStringLiteral("[3, 1, 2].sort().concat([a]).length + ':' + [1, [2, [3]]].join()"),
        QStringLiteral("Math.max(a, 9, -1) + Math.floor(-2.5) + String(1e6)"),
    };
    const QString output = results.filePath(QStringLiteral("values.txt"));
    typeLine(QStringLiteral("HSSys.writeStringToFile('%1', [%2].join('\\n'))")
                 .arg(output, expressions.join(QStringLiteral(", "))));
    const QString values = waitForFile(output, 10000);
    screenshot(window, QStringLiteral("script-console-values"));

    const QString script = definitions.join(QStringLiteral(";\n")) + QStringLiteral(";\nprint([") +
                           expressions.join(QStringLiteral(", ")) + QStringLiteral("].join('\\n'));");
    const QString expected = runTool(QStringLiteral("duk"), {QStringLiteral("-e"), script});
    ASSERT_FALSE(expected.isEmpty()) << "duk gave nothing";
    EXPECT_EQ(values.toStdString(), expected.toStdString());

    // An endless loop: the context menu offers Stop while it runs (its last
    // row), and afterwards the prompt answers again.
    typeLine(QStringLiteral("while (true) { a = a + 1; }"));
    QThread::msleep(1000);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("600"),
             QStringLiteral("820")});
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    screenshot(window, QStringLiteral("script-console-stop-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
    QThread::msleep(500);
    const QString after = results.filePath(QStringLiteral("after.txt"));
    typeLine(QStringLiteral("HSSys.writeStringToFile('%1', String(a > 3) + ' ' + s)").arg(after));
    EXPECT_EQ(waitForFile(after, 10000).toStdString(), "true rezovo");
    screenshot(window, QStringLiteral("script-console-after-stop"));

    program.kill();
    program.waitForFinished(10000);
}

QString git(const QString& repository, const QStringList& arguments)
{
    return runTool(QStringLiteral("git"), QStringList{QStringLiteral("-C"), repository} + arguments);
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Project > Source Control, then the enabled row `downs` below Configure.
void sourceControlCommand(const QString& window, int downs, const QString& step)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+p")});
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Right")});
    screenshot(window, step + QStringLiteral("-menu"));
    for (int i = 0; i < downs; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(2500);
    // The dialog is a window of its own: the whole screen.
    screenshot(QStringLiteral("root"), step + QStringLiteral("-dialog"));
}

TEST(ToolsEndToEnd, RevertAndCommitThroughTheProjectMenuReachGit)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString repository = directory.filePath(QStringLiteral("repo"));
    ASSERT_TRUE(QDir().mkpath(repository));
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repository}), 0);
    git(repository, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Tester")});
    git(repository, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("tester@example.org")});
    writeFile(repository + QStringLiteral("/main.c"), "int main(void) { return 0; }\n");
    writeFile(repository + QStringLiteral("/two.c"), "int two(void) { return 2; }\n");
    const QString solution = repository + QStringLiteral("/demo.qvProject");
    writeFile(solution, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Demo\" version=\"2\">\n"
                        "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                        "  <project Name=\"Demo\">\n    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                        "    <file file_name=\"main.c\"/>\n    <file file_name=\"two.c\"/>\n  </project>\n"
                        "</solution>\n");
    git(repository, {QStringLiteral("add"), QStringLiteral("-A")});
    git(repository, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("initial")});
    writeFile(repository + QStringLiteral("/main.c"), "int main(void) { return 1; }\n");
    writeFile(repository + QStringLiteral("/two.c"), "int two(void) { return 22; }\n");
    ASSERT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}).toStdString(),
              "M main.c\n M two.c");

    Environment environment;
    QProcess program;
    const QString window = environment.start(program, solution + QStringLiteral(" - ") + plainTitle(), {solution});
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("vcs-explorer-status"));

    // Revert of main.c: the dialog lists it, its default button reverts.
    selectExplorerRow(window, QStringLiteral("main.c"));
    sourceControlCommand(window, 4, QStringLiteral("vcs-revert"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    EXPECT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}).toStdString(), "M two.c");

    // Commit of two.c with a comment typed into the dialog.
    selectExplorerRow(window, QStringLiteral("two.c"));
    sourceControlCommand(window, 3, QStringLiteral("vcs-commit"));
    xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), QStringLiteral("Two answers more")});
    screenshot(QStringLiteral("root"), QStringLiteral("vcs-commit-comment"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("vcs-after-commit"));
    EXPECT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}).toStdString(), "");
    EXPECT_EQ(git(repository, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"),
                               QStringLiteral("--name-only")})
                  .toStdString(),
              "Two answers more\n\ntwo.c");

    program.kill();
    program.waitForFinished(10000);
}

// The source-control cell of an explorer row as a picture: 14 by 14 pixels
// at the row's centre in the fourth column.
QImage statusCell(const QString& window, int y)
{
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("cell.png"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), window, file});
    const QImage shot(file);
    if (shot.isNull())
        return QImage();
    // The explorer's status column, wherever the explorer's width puts it:
    // the first place in the row, from the left, with the clean status's
    // green or the modified status's orange.
    for (int x = 0; x < shot.width() / 2; ++x)
        for (int dy = -7; dy <= 7; ++dy) {
            const QColor colour = shot.pixelColor(x, qBound(0, y + dy, shot.height() - 1));
            const bool green = colour.green() > 150 && colour.red() < 120 && colour.green() - colour.blue() > 40;
            const bool orange = colour.red() > 230 && colour.red() - colour.blue() > 80;
            if (green || orange)
                return shot.copy(qMax(0, x - 3), y - 7, 14, 14);
        }
    return shot.copy(0, y - 7, 14, 14);
}

// Whether the cell has the modified look (orange, as rows with changes).
bool looksModified(const QImage& cell)
{
    int orange = 0;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x) {
            const QColor colour = cell.pixelColor(x, y);
            orange += colour.red() > 230 && colour.red() - colour.blue() > 80;
        }
    return orange > 10;
}

// A file edited in the editor and saved turns its explorer row modified;
// Commit from the row's own context menu, with a comment typed into the
// dialog, commits it (git log) and the row turns clean again.
TEST(ToolsEndToEnd, SavedEditCommittedFromTheRowsContextMenu)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString repository = directory.filePath(QStringLiteral("repo"));
    ASSERT_TRUE(QDir().mkpath(repository));
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repository}), 0);
    git(repository, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Tester")});
    git(repository, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("tester@example.org")});
    writeFile(repository + QStringLiteral("/main.c"), "int main(void) { return 0; }\n");
    writeFile(repository + QStringLiteral("/two.c"), "int two(void) { return 2; }\n");
    const QString solution = repository + QStringLiteral("/demo.qvProject");
    writeFile(solution, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Demo\" version=\"2\">\n"
                        "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                        "  <project Name=\"Demo\">\n    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                        "    <file file_name=\"main.c\"/>\n    <file file_name=\"two.c\"/>\n  </project>\n"
                        "</solution>\n");
    git(repository, {QStringLiteral("add"), QStringLiteral("-A")});
    git(repository, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("initial")});

    Environment environment;
    QProcess program;
    const QString window = environment.start(program, solution + QStringLiteral(" - ") + plainTitle(), {solution});
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(2000);
    const QImage clean = statusCell(window, 390);
    EXPECT_FALSE(looksModified(clean));

    // main.c opened by a double click on its row, a line typed, saved.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("107"),
             QStringLiteral("390")});
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    QThread::msleep(1500);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("int saved;")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return"), QStringLiteral("ctrl+s")});
    QElapsedTimer clock;
    clock.start();
    while (git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}).isEmpty() &&
           clock.elapsed() < 10000)
        QThread::msleep(200);
    // The save also leaves its numbered backup beside the file.
    ASSERT_TRUE(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")})
                    .contains(QStringLiteral("M main.c")));
    QImage cell;
    clock.restart();
    do {
        QThread::msleep(500);
        cell = statusCell(window, 390);
    } while (!looksModified(cell) && clock.elapsed() < 10000);
    screenshot(window, QStringLiteral("vcs-saved-row-modified"));
    EXPECT_TRUE(looksModified(cell)) << "the row did not turn modified";

    // The row's context menu: Commit, then the comment and the dialog's
    // default button.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("107"),
             QStringLiteral("390")});
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    screenshot(QStringLiteral("root"), QStringLiteral("vcs-row-context-menu"));
    // From the bottom: Remove, Copy, Cut, the Source Control submenu, then
    // Commit (Update, disabled, is passed over).
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Up"),
             QStringLiteral("Up"), QStringLiteral("Up")});
    screenshot(QStringLiteral("root"), QStringLiteral("vcs-row-commit-chosen"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(2000);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
             QStringLiteral("Saved from the editor")});
    screenshot(QStringLiteral("root"), QStringLiteral("vcs-row-commit-comment"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    clock.restart();
    while (git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")})
               .contains(QStringLiteral("M main.c")) &&
           clock.elapsed() < 10000)
        QThread::msleep(200);
    EXPECT_EQ(git(repository, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"),
                               QStringLiteral("--name-only")})
                  .toStdString(),
              "Saved from the editor\n\nmain.c");
    EXPECT_EQ(git(repository, {QStringLiteral("show"), QStringLiteral("HEAD:main.c")}).toStdString(),
              "int saved;\nint main(void) { return 0; }");
    clock.restart();
    do {
        QThread::msleep(500);
        cell = statusCell(window, 390);
    } while (looksModified(cell) && clock.elapsed() < 10000);
    screenshot(window, QStringLiteral("vcs-row-clean-after-commit"));
    EXPECT_FALSE(looksModified(cell)) << "the row did not turn clean";

    program.kill();
    program.waitForFinished(10000);
}

// The pending-changes window's places, taken from its heading plate, the
// lowest of the main window (it shows in the bottom dock): the Commit
// button at the left end of its strip and its list's rows, 18 pixels apart.
struct PendingPlaces {
    explicit PendingPlaces(const QImage& image) : plate(lowestHeadingPlate(image)) {}
    bool isValid() const { return !plate.isNull(); }
    QPoint commit() const { return QPoint(plate.left() + 60, plate.top() + 48); }
    QPoint row(int index) const { return QPoint(plate.left() + 40, plate.top() + 102 + 18 * index); }
    // Dark pixels (text) in the row's band over its name, status, author
    // and path columns.
    int darkPixels(const QImage& image, int index) const
    {
        const int top = row(index).y() - 7;
        int count = 0;
        for (int y = top; y < top + 15 && y < image.height(); ++y)
            for (int x = plate.left() + 20; x < plate.left() + 250 && x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ++count;
        return count;
    }
    QRect plate;
};

void clickAt(const QString& window, const QPoint& place)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(place.x()),
             QString::number(place.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// The dialog window whose title ends with the text, empty when none shows.
QString dialogWindow(const QString& titleEnd)
{
    return runTool(QStringLiteral("timeout"),
                   {QStringLiteral("10"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titleEnd + QLatin1Char('$')})
        .section(QLatin1Char('\n'), 0, 0);
}

// Open the explorer's row, type at the start of the file, save.
void editAndSave(const QString& window, const QString& name, const QString& text)
{
    openExplorerRow(window, name);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QThread::msleep(1000);
}

TEST(ToolsEndToEnd, PendingChangesCommitsOneOfTwoEditedFiles)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString repository = directory.filePath(QStringLiteral("repo"));
    ASSERT_TRUE(QDir().mkpath(repository));
    ASSERT_EQ(QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), repository}), 0);
    git(repository, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Tester")});
    git(repository, {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("tester@example.org")});
    writeFile(repository + QStringLiteral("/main.c"), "int main(void) { return 0; }\n");
    writeFile(repository + QStringLiteral("/two.c"), "int two(void) { return 2; }\n");
    // The editor's numbered backups stay out of the working copy's status.
    writeFile(repository + QStringLiteral("/.gitignore"), "*.bak\n*.bak.*\n");
    const QString solution = repository + QStringLiteral("/demo.qvProject");
    writeFile(solution, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Demo\" version=\"2\">\n"
                        "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                        "  <project Name=\"Demo\">\n    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                        "    <file file_name=\"main.c\"/>\n    <file file_name=\"two.c\"/>\n  </project>\n"
                        "</solution>\n");
    git(repository, {QStringLiteral("add"), QStringLiteral("-A")});
    git(repository, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("initial")});

    Environment environment;
    QProcess program;
    const QString window = environment.start(program, solution + QStringLiteral(" - ") + plainTitle(), {solution});
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    QThread::msleep(1500);

    // View > Pending Changes, the first row after the separator.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+v")});
    screenshot(window, QStringLiteral("pending-view-menu"));
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("pending-empty"));

    editAndSave(window, QStringLiteral("main.c"), QStringLiteral("/* edited */ "));
    editAndSave(window, QStringLiteral("two.c"), QStringLiteral("/* two */ "));
    ASSERT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}).toStdString(),
              "M main.c\n M two.c");
    QThread::msleep(1500);
    const QImage two = screenshot(window, QStringLiteral("pending-two-modified"));
    const PendingPlaces pending(two);
    ASSERT_TRUE(pending.isValid()) << "no heading of the pending-changes window";
    EXPECT_GT(pending.darkPixels(two, 0), 50);
    EXPECT_GT(pending.darkPixels(two, 1), 50);

    // Select main.c, Commit from the strip, a comment, the dialog's button.
    clickAt(window, pending.row(0));
    clickAt(window, pending.commit());
    const QString dialog = dialogWindow(QStringLiteral(" - Source Control"));
    ASSERT_FALSE(dialog.isEmpty()) << "no commit dialog";
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
             QStringLiteral("One edit committed")});
    screenshot(QStringLiteral("root"), QStringLiteral("pending-commit-dialog"));
    // The Commit button, left of Cancel at the dialog's bottom right.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), dialog, QStringLiteral("261"),
             QStringLiteral("366"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(2000);
    EXPECT_EQ(git(repository, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"),
                               QStringLiteral("--name-only")})
                  .toStdString(),
              "One edit committed\n\nmain.c");
    EXPECT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}).toStdString(), "M two.c");
    const QImage one = screenshot(window, QStringLiteral("pending-one-left"));
    EXPECT_GT(pending.darkPixels(one, 0), 50);
    EXPECT_EQ(pending.darkPixels(one, 1), 0);

    // Shift-click on Commit commits the selected row at once, no dialog.
    clickAt(window, pending.row(0));
    xdotool({QStringLiteral("keydown"), QStringLiteral("shift")});
    clickAt(window, pending.commit());
    xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
    QThread::msleep(2000);
    EXPECT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}).toStdString(), "");
    EXPECT_EQ(git(repository, {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--name-only"),
                               QStringLiteral("--format=")})
                  .toStdString(),
              "two.c");
    const QImage none = screenshot(window, QStringLiteral("pending-none-left"));
    EXPECT_EQ(pending.darkPixels(none, 0), 0);

    program.kill();
    program.waitForFinished(10000);
}

// A socat pseudo-terminal pair: the near end for the window, the far end
// read and written by the test without blocking.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        near = directory.filePath(QStringLiteral("near"));
        const QString far = directory.filePath(QStringLiteral("far"));
        socat.start(QStringLiteral("socat"), {QStringLiteral("PTY,link=%1,raw,echo=0").arg(near),
                                              QStringLiteral("PTY,link=%1,raw,echo=0").arg(far)});
        QElapsedTimer clock;
        clock.start();
        while (!(QFileInfo::exists(near) && QFileInfo::exists(far)) && clock.elapsed() < 5000)
            QThread::msleep(10);
        farFd = ::open(QFile::encodeName(far).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        if (farFd >= 0)
            ::close(farFd);
        socat.kill();
        socat.waitForFinished(5000);
    }
    bool isValid() const { return farFd >= 0; }
    // What arrived at the far end within the time.
    QByteArray read(int timeoutMs = 2000)
    {
        QByteArray data;
        QElapsedTimer clock;
        clock.start();
        char buffer[4096];
        while (clock.elapsed() < timeoutMs) {
            const ssize_t n = ::read(farFd, buffer, sizeof buffer);
            if (n > 0)
                data.append(buffer, int(n));
            else if (!data.isEmpty())
                break;
            else
                QThread::msleep(20);
        }
        return data;
    }
    bool write(const QByteArray& data) { return ::write(farFd, data.constData(), size_t(data.size())) == data.size(); }

    // A path of fixed length: the context menu's width, and so where its
    // control panel opens, follows the port's name.
    QTemporaryDir directory{QStringLiteral("/tmp/zqpty-XXXXXX")};
    QString near;
    QProcess socat;
    int farFd = -1;
};

// The window's pixels inside the rectangle, for comparing two pictures.
QImage region(const QImage& image, const QRect& rectangle)
{
    return image.copy(rectangle).convertToFormat(QImage::Format_RGB32);
}

TEST(ToolsEndToEnd, TerminalEmulatorOnAPseudoTerminalAndTheCalculator)
{
    const std::string missing = missingProgram({"xdotool", "import", "xclip", "socat", "stty"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    PseudoTerminal pty;
    ASSERT_TRUE(pty.isValid());
    Environment environment;
    QProcess program;
    const QString window = environment.start(program, plainTitle());
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    QThread::msleep(1000);

    // View > Terminal Emulator: without a solution Refresh is off, so the
    // seventh enabled row.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+v")});
    for (int i = 0; i < 6; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    const QImage shown = screenshot(window, QStringLiteral("terminal-shown"));
    // Its places from its heading's plate in the bottom dock: the strip's
    // Connect and Properties buttons and a point inside the pane.
    const QRect plate = lowestHeadingPlate(shown);
    ASSERT_FALSE(plate.isNull()) << "no heading of the terminal emulator";
    const QPoint connectButton(plate.left() + 16, plate.top() + 44);
    const QPoint propertiesButton(plate.left() + 102, plate.top() + 44);
    const QPoint pane(plate.left() + 350, plate.top() + 127);

    // The properties button of its strip; the port set through its editor.
    clickAt(window, propertiesButton);
    const QString properties = dialogWindow(QStringLiteral(" - Terminal Emulator Properties"));
    ASSERT_FALSE(properties.isEmpty()) << "no properties dialog with its caption";
    xdotool({QStringLiteral("windowsize"), properties, QStringLiteral("560"), QStringLiteral("560")});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), properties});
    screenshot(QStringLiteral("root"), QStringLiteral("terminal-properties"));
    // The Port row, then the edit button at its right end.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), properties, QStringLiteral("217"),
             QStringLiteral("267"), QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), properties, QStringLiteral("540"),
             QStringLiteral("268"), QStringLiteral("click"), QStringLiteral("1")});
    const QString editor = dialogWindow(QStringLiteral(" - Property Editor"));
    ASSERT_FALSE(editor.isEmpty()) << "no port editor";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), editor});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), pty.near});
    screenshot(QStringLiteral("root"), QStringLiteral("terminal-port"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    // OK at the dialog's bottom right.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), properties, QStringLiteral("508"),
             QStringLiteral("538"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);

    // Connect: the line settings are the ones the dialog left, 115200 baud.
    clickAt(window, connectButton);
    QThread::msleep(500);
    EXPECT_TRUE(runTool(QStringLiteral("stty"), {QStringLiteral("-F"), pty.near, QStringLiteral("-a")})
                    .startsWith(QStringLiteral("speed 115200 baud")));

    // Typed into the pane: the far end reads the line with its carriage
    // return.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    clickAt(window, pane);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("hello")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_EQ(pty.read(), QByteArray("hello\r"));

    // The context menu opens above the pointer (the screen ends below it),
    // the control panel left of it: their entries are taken from the
    // pointer, on the screen.
    const QPoint origin = windowOrigin(window) + pane;
    const auto clickFromPane = [&origin](int dx, int dy) {
        xdotool({QStringLiteral("mousemove"), QString::number(origin.x() + dx), QString::number(origin.y() + dy),
                 QStringLiteral("click"), QStringLiteral("1")});
    };
    const auto contextMenu = [&window, &pane] {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(pane.x()),
                 QString::number(pane.y()), QStringLiteral("click"), QStringLiteral("3")});
    };

    // ESC from the control panel: context menu > Send Control > ESC.
    contextMenu();
    clickFromPane(69, -65);
    screenshot(QStringLiteral("root"), QStringLiteral("terminal-control-panel"));
    // The panel opens left of the menu; ESC ends its fourth row.
    clickFromPane(-20, 11);
    EXPECT_EQ(pty.read(), QByteArray("\x1b"));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("500"),
             QStringLiteral("500"), QStringLiteral("click"), QStringLiteral("1")});

    // The far end answers two lines; Select All and Copy give them back.
    ASSERT_TRUE(pty.write("first answer\r\nsecond answer\r\n"));
    QThread::msleep(800);
    screenshot(window, QStringLiteral("terminal-answer"));
    contextMenu();
    clickFromPane(59, -92);
    contextMenu();
    clickFromPane(43, -169);
    EXPECT_EQ(runTool(QStringLiteral("xclip"),
                      {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
                  .toStdString(),
              "first answer\nsecond answer");

    // View > Calculator, four rows further; a line typed into its console.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+v")});
    for (int i = 0; i < 10; ++i)
        xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    const auto calculate = [&window](const QString& line, const QString& step) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("1089"),
                 QStringLiteral("400"), QStringLiteral("click"), QStringLiteral("1")});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), line});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return screenshot(window, step);
    };
    // The display above the console: the same pixels as a plain 42 there,
    // not those of 43.
    const QRect display(1000, 262, 195, 86);
    const QImage product = region(calculate(QStringLiteral(":dec 6 7 *"), QStringLiteral("calculator-42")), display);
    const QImage literal = region(calculate(QStringLiteral("ac 42"), QStringLiteral("calculator-literal-42")), display);
    const QImage other = region(calculate(QStringLiteral("ac 43"), QStringLiteral("calculator-literal-43")), display);
    EXPECT_TRUE(product == literal);
    EXPECT_FALSE(product == other);

    program.kill();
    program.waitForFinished(10000);
}

} // namespace
} // namespace toolsx11
