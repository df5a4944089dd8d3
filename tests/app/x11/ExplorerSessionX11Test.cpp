// The project explorer of the real qvRezovo, driven only with xdotool, over
// a corpus project imported with duvurov_import: the name filter typed into
// opens the folder of main.c, the filter passes the arrow keys and Return to
// the tree, which opens main.c; the caret moved, the solution closed and
// opened again, the same folders are open and main.c is back at its caret.
// The session file written at each close is the oracle of the open rows.

#include "QvRezovoX11.h"
#include "Tools.h"

#include "base/BuildIdentity.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

namespace explorerx11 {
namespace {

using namespace qvx11;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The explorer's open rows and the caret line of main.c in a session file.
struct SessionState {
    QSet<QString> openRows;
    int mainLine = -1;
    bool read = false;
};

SessionState readSession(const QString& path)
{
    SessionState state;
    QDomDocument document;
    if (!document.setContent(fileBytes(path)))
        return state;
    state.read = true;
    const QDomElement explorer = document.documentElement().firstChildElement(QStringLiteral("ProjectExplorer"));
    const QDomNodeList rows = explorer.elementsByTagName(QStringLiteral("ProjectSessionItem"));
    for (int i = 0; i < rows.count(); ++i)
        state.openRows.insert(rows.at(i).toElement().attribute(QStringLiteral("path")));
    const QDomNodeList files = document.elementsByTagName(QStringLiteral("SessionOpenFile"));
    for (int i = 0; i < files.count(); ++i) {
        const QDomElement file = files.at(i).toElement();
        if (file.attribute(QStringLiteral("path")).endsWith(QLatin1String("Src/main.c")))
            state.mainLine = file.attribute(QStringLiteral("y")).toInt();
    }
    return state;
}

// The text of the caret's line in the focused editor.
QString caretLine()
{
    xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("shift+Home"), QStringLiteral("ctrl+c"),
             QStringLiteral("End")});
    return runTool(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

// Closes the solution with File > Close Solution: true once the window's
// title no longer names the solution. The session file is rewritten only
// when its contents change.
bool closeSolution(const QString& window, const QString& solution)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("t")});
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000) {
        const QString title = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
        if (!title.isEmpty() && !title.startsWith(solution))
            return true;
        QThread::msleep(200);
    }
    return false;
}

TEST(ExplorerEndToEnd, FilteredOpenFoldersAndTheCaretComeBackWithTheSolution)
{
    const std::string missing = missingProgram({"xdotool", "import", "xclip"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const QString cube = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0");
    const QString example = QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
    if (!QFileInfo(cube + example).isDir())
        GTEST_SKIP() << "no corpus project";
    QTemporaryDir copy;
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
    const QString importer = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/duvurov_import");
    ASSERT_EQ(QProcess::execute(importer, {projectDir}), 0);
    const QString solution = projectDir + QStringLiteral("/project.qvProject");
    const QString session = projectDir + QStringLiteral("/project.qvSession");
    ASSERT_TRUE(QFileInfo::exists(solution));
    QStringList mainLines;
    for (const QByteArray& line : fileBytes(root + example + QStringLiteral("/Src/main.c")).split('\n'))
        mainLines << QString::fromUtf8(line).remove(QLatin1Char('\r'));

    Environment environment;
    QProcess program;
    const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    const QString window = environment.start(program, title, {solution});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("explorer-e2e-start"));

    // The project row, then the name filter from the explorer's strip.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("120"),
             QStringLiteral("350")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("167"),
             QStringLiteral("276")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("main")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("explorer-e2e-filtered"));
    // To the last row left, main.c, through the filter box.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("explorer-e2e-opened"));
    // The filter closes with the strip's button; the rows it opened stay open.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("167"),
             QStringLiteral("276")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);

    // The caret to main.c's include line, in the editor beside the explorer.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("800"),
             QStringLiteral("450")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    const int includeLine = mainLines.indexOf(QStringLiteral("#include \"main.h\""));
    ASSERT_GT(includeLine, 0);
    QStringList keys{QStringLiteral("key"), QStringLiteral("ctrl+Home")};
    for (int i = 0; i < includeLine; ++i)
        keys << QStringLiteral("Down");
    xdotool(keys);
    const QString before = caretLine();
    EXPECT_EQ(before, mainLines.at(includeLine)) << "the editor does not show main.c";
    screenshot(window, QStringLiteral("explorer-e2e-caret"));

    ASSERT_TRUE(closeSolution(window, solution)) << "the solution did not close";
    const SessionState closed = readSession(session);
    ASSERT_TRUE(closed.read);
    // The filter opened the folder that holds main.c.
    EXPECT_TRUE(closed.openRows.contains(QStringLiteral("project;STM32F0308-Discovery;Source Files")))
        << QStringList(closed.openRows.values()).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(closed.mainLine, includeLine);

    // Opened again through a second start.
    {
        QProcess forward;
        environment.start(forward, QString(), {solution});
        ASSERT_TRUE(forward.waitForFinished(15000));
    }
    QThread::msleep(3000);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    screenshot(window, QStringLiteral("explorer-e2e-reopened"));
    EXPECT_EQ(caretLine(), before) << "main.c is not back at its caret";

    // Closing again writes the same open rows and caret.
    ASSERT_TRUE(closeSolution(window, solution)) << "the solution did not close again";
    const SessionState again = readSession(session);
    EXPECT_EQ(again.openRows, closed.openRows);
    EXPECT_EQ(again.mainLine, closed.mainLine);

    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(program, 15000)) {
        program.kill();
        program.waitForFinished();
    }
}

// A folder of an imported corpus solution renamed in the real qvRezovo by
// keys alone: the row chosen by typing its name, the context menu by the
// menu key, the new name typed, Save All; then Ctrl+Z in the explorer and
// Save All again. The saved files differ by the folder's name only.
TEST(ExplorerEndToEnd, FolderRenamedByKeysSavedThenUndone)
{
    const std::string missing = missingProgram({"xdotool", "import"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const QString cube = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0");
    const QString example = QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
    if (!QFileInfo(cube + example).isDir())
        GTEST_SKIP() << "no corpus project";
    QTemporaryDir copy;
    const QString root = copy.path();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO")));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-r"), cube + example,
                                 root + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/")}),
              0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), root}), 0);
    const QString projectDir = root + example + QStringLiteral("/SW4STM32/STM32F0308-Discovery");
    const QString importer = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/duvurov_import");
    ASSERT_EQ(QProcess::execute(importer, {projectDir}), 0);
    const QString solution = projectDir + QStringLiteral("/project.qvProject");
    const QByteArray imported = fileBytes(solution);
    ASSERT_TRUE(imported.contains("Name=\"Source Files\"")) << imported.left(400).toStdString();

    Environment environment;
    QProcess program;
    const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    const QString window = environment.start(program, title, {solution});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(1500);

    selectExplorerRow(window, QStringLiteral("Source Files"));
    QThread::msleep(300);
    xdotool({QStringLiteral("key"), QStringLiteral("Menu")});
    QThread::msleep(800);
    screenshot(QStringLiteral("root"), QStringLiteral("explorer-e2e-folder-menu"));
    // Rename is the menu's last entry; End, then Up, land on it (the
    // folder-menu screenshot shows the entries).
    xdotool({QStringLiteral("key"), QStringLiteral("End"), QStringLiteral("Up"), QStringLiteral("Return")});
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Sources")});
    screenshot(window, QStringLiteral("explorer-e2e-rename"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+s")});
    QElapsedTimer clock;
    clock.start();
    while (!fileBytes(solution).contains("Name=\"Sources\"") && clock.elapsed() < 10000)
        QThread::msleep(200);
    const QByteArray renamed = fileBytes(solution);
    EXPECT_TRUE(renamed.contains("Name=\"Sources\"")) << "the rename was not saved";
    EXPECT_FALSE(renamed.contains("Name=\"Source Files\""));
    screenshot(window, QStringLiteral("explorer-e2e-renamed"));

    // Undo in the explorer, which still has the keys.
    selectExplorerRow(window, QStringLiteral("Sources"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+s")});
    clock.restart();
    while (!fileBytes(solution).contains("Name=\"Source Files\"") && clock.elapsed() < 10000)
        QThread::msleep(200);
    const QByteArray undone = fileBytes(solution);
    screenshot(window, QStringLiteral("explorer-e2e-undone"));
    QByteArray expected = renamed;
    expected.replace("Name=\"Sources\"", "Name=\"Source Files\"");
    EXPECT_EQ(undone.toStdString(), expected.toStdString());

    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(program, 15000)) {
        program.kill();
        program.waitForFinished();
    }
}

// A solution file that does not parse, given to the real qvRezovo: after
// the box, its text editor shows the file with the caret on the line the
// reader blames (the error mark beside it in the screenshot).
TEST(ExplorerEndToEnd, BrokenSolutionOpensAtTheBlamedLine)
{
    const std::string missing = missingProgram({"xdotool", "import", "xclip"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString solution = dir.filePath(QStringLiteral("broken.qvProject"));
    {
        QFile file(solution);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\">\n  <project Name=\"A\">\n"
                   "  </project>\n  <project Name=\"B\">\n  <file file_name=\"a.c\" = />\n</solution>\n");
    }
    Environment environment;
    QProcess program;
    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
    // The box comes before the main window shows.
    environment.start(program, QString(), {solution});
    const QString box =
        runTool(QStringLiteral("timeout"),
                {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(".")})
            .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(box.isEmpty()) << "no window";
    QThread::msleep(2000);
    screenshot(QStringLiteral("root"), QStringLiteral("explorer-e2e-load-error-box"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString pattern = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    const QString window =
        runTool(QStringLiteral("timeout"),
                {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
            .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(window.isEmpty()) << "no main window; windows: "
                                   << runTool(QStringLiteral("xdotool"),
                                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral(".")})
                                          .toStdString();
    QThread::msleep(1500);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    screenshot(window, QStringLiteral("explorer-e2e-load-error-line"));
    // The reader reports line 5 of the file.
    EXPECT_EQ(caretLine().trimmed(), QStringLiteral("<project Name=\"B\">"));

    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(program, 15000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace
} // namespace explorerx11
