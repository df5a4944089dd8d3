// The real qvRezovo's tool windows driven with xdotool: the script console
// reached from the View menu, whose values (written to files by the typed
// script) equal duk's and whose endless loop ends with Stop from its context
// menu; source control of a solution inside a git repository made by the
// test, whose revert and commit through the Project menu git's own status and
// log confirm.

#include "QvRezovoX11.h"

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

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

// The explorer's row of a file: rows 20 pixels apart, the first file at 390.
void selectRow(const QString& window, int row)
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("107"),
             QString::number(390 + 20 * row)});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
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
    selectRow(window, 0);
    sourceControlCommand(window, 4, QStringLiteral("vcs-revert"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    EXPECT_EQ(git(repository, {QStringLiteral("status"), QStringLiteral("--porcelain")}).toStdString(), "M two.c");

    // Commit of two.c with a comment typed into the dialog.
    selectRow(window, 1);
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
    return shot.isNull() ? QImage() : shot.copy(399, y - 7, 14, 14);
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

} // namespace
} // namespace toolsx11
