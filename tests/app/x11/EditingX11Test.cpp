// Editing and searching in the real qvRezovo, driven only with xdotool, over
// a copy of a small corpus project: a source opened from the project
// explorer, typed into and saved (the bytes on disk, line endings kept);
// Find In Files against rg; Go To Line and bookmarks, read back through the
// saved file.

#include "QvRezovoX11.h"
#include "Tools.h"

#include "base/BuildIdentity.h"

#include <QElapsedTimer>

namespace editingx11 {
namespace {

using namespace qvx11;

const QString kExample = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) +
                         QStringLiteral("/cdt-projects/STM32CubeF0/Projects/STM32F0308-Discovery/Examples/GPIO/"
                                        "GPIO_IOToggle");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class EditingX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram({"xdotool", "import", "xclip", "rg"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        if (!QFileInfo::exists(kExample))
            GTEST_SKIP() << "no corpus project";
        ASSERT_TRUE(dir.isValid());
        // The example's sources and headers, main.c with CRLF line ends.
        QString files;
        for (const QString& folder : {QStringLiteral("Src"), QStringLiteral("Inc")}) {
            QDir().mkpath(dir.filePath(folder));
            for (const QString& name : QDir(kExample + QLatin1Char('/') + folder).entryList(QDir::Files, QDir::Name)) {
                const QString relative = folder + QLatin1Char('/') + name;
                QByteArray bytes = readAll(kExample + QLatin1Char('/') + relative);
                if (name == QLatin1String("main.c"))
                    bytes.replace("\r\n", "\n").replace("\n", "\r\n");
                ASSERT_TRUE(writeAll(dir.filePath(relative), bytes));
                files += QStringLiteral("    <file file_name=\"%1\"/>\n").arg(relative);
            }
        }
        ASSERT_TRUE(writeAll(
            solution(), QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Editing\" version=\"2\">\n"
                                       "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                                       "  <project Name=\"Toggle\">\n    <configuration Name=\"Common\" "
                                       "project_type=\"Executable\"/>\n%1  </project>\n</solution>\n")
                            .arg(files)
                            .toUtf8()));
    }

    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(10000);
    }

    QString solution() const { return dir.filePath(QStringLiteral("Editing.qvProject")); }
    QString mainSource() const { return dir.filePath(QStringLiteral("Src/main.c")); }

    // Starts the program with the solution, its window sized for the
    // measured positions.
    void start()
    {
        const QString title = solution() + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) +
                              QStringLiteral(" V") + QString::fromUtf8(versionString());
        window = environment.start(program, title, {solution()});
        ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
        xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
        xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
        QThread::msleep(1000);
    }

    void moveTo(int x, int y)
    {
        xdotool(
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)});
    }
    // main.c by a double click on its row in the project explorer.
    void openMainFromExplorer()
    {
        moveTo(108, 390);
        xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        QThread::msleep(1500);
    }

    void key(const QStringList& keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool(QStringList{QStringLiteral("key")} + keys);
    }
    void type(const QString& text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    QString clipboard()
    {
        return runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    }

    // Waits until the file's bytes differ from the ones given; its bytes then.
    QByteArray changed(const QString& path, const QByteArray& before)
    {
        QElapsedTimer clock;
        clock.start();
        QByteArray now = readAll(path);
        while (now == before && clock.elapsed() < 10000) {
            QThread::msleep(200);
            now = readAll(path);
        }
        return now;
    }

    QTemporaryDir dir;
    Environment environment;
    QProcess program;
    QString window;
};

TEST_F(EditingX11Test, OpenFromExplorerTypeAndSaveKeepsCrlf)
{
    const QByteArray before = readAll(mainSource());
    ASSERT_TRUE(before.contains("\r\n"));
    start();
    screenshot(window, QStringLiteral("editing-start"));

    // main.c's row in the explorer, under the project's Common folder.
    openMainFromExplorer();
    screenshot(window, QStringLiteral("editing-opened"));

    key({QStringLiteral("ctrl+Home")});
    type(QStringLiteral("int typed_here = 1;"));
    key({QStringLiteral("Return")});
    screenshot(window, QStringLiteral("editing-typed"));
    key({QStringLiteral("ctrl+s")});
    const QByteArray after = changed(mainSource(), before);
    screenshot(window, QStringLiteral("editing-saved"));
    EXPECT_EQ(after, "int typed_here = 1;\r\n" + before);
}

// Find In Files over the solution: the rows of the find window, copied to
// the clipboard, against rg over the same files.
TEST_F(EditingX11Test, FindInFilesListsWhatRgFinds)
{
    start();
    key({QStringLiteral("ctrl+shift+f")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("find-dialog"));
    type(QStringLiteral("gpio"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("find-results"));
    moveTo(500, 846);
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    screenshot(window, QStringLiteral("find-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    const QStringList rows = clipboard().split(QLatin1Char('\n'));

    // Each file's group row, "name - folder", then its matching lines.
    QMap<QString, QStringList> listed;
    QString group;
    for (const QString& row : rows) {
        if (row.startsWith(QLatin1String("  "))) {
            listed[group].append(row.trimmed());
        } else if (row.contains(QLatin1String(" - "))) {
            group = row.section(QLatin1String(" - "), 1) + QLatin1Char('/') + row.section(QLatin1String(" - "), 0, 0);
            listed[group];
        }
    }
    QMap<QString, QStringList> expected;
    const QString found =
        runTool(QStringLiteral("rg"),
                {QStringLiteral("-i"), QStringLiteral("-F"), QStringLiteral("--no-heading"), QStringLiteral("gpio"),
                 dir.filePath(QStringLiteral("Src")), dir.filePath(QStringLiteral("Inc"))});
    for (const QString& line : found.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        expected[line.left(colon)].append(line.mid(colon + 1).trimmed());
    }
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(listed.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QStringList mine = listed.value(it.key());
        QStringList theirs = it.value();
        mine.sort();
        theirs.sort();
        EXPECT_EQ(mine, theirs) << it.key().toStdString();
    }
}

// Go To Line and Toggle Bookmark on two lines, then Next Bookmark from the
// top twice, typing a mark at each stop: the saved file has the marks on
// those lines, at the bookmarked columns.
TEST_F(EditingX11Test, GoToLineBookmarksAndNextBookmark)
{
    const QByteArray before = readAll(mainSource());
    start();
    openMainFromExplorer();
    for (int line : {12, 40}) {
        key({QStringLiteral("ctrl+g")});
        type(QString::number(line));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        key({QStringLiteral("ctrl+F2")});
    }
    screenshot(window, QStringLiteral("bookmarks-set"));
    key({QStringLiteral("ctrl+Home"), QStringLiteral("F2")});
    type(QStringLiteral("@"));
    key({QStringLiteral("F2")});
    // Not '#': at a line's start it brings up the directive suggestions.
    type(QStringLiteral("$"));
    screenshot(window, QStringLiteral("bookmarks-visited"));
    key({QStringLiteral("ctrl+s")});
    const QByteArray after = changed(mainSource(), before);

    // Go To Line leaves the caret on the line's first non-blank, where the
    // bookmark keeps it.
    QList<QByteArray> lines = before.split('\n');
    const auto mark = [&](int line, char c) {
        QByteArray& text = lines[line - 1];
        int column = 0;
        while (column < text.size() && (text[column] == ' ' || text[column] == '\t'))
            ++column;
        text.insert(column, c);
    };
    mark(12, '@');
    mark(40, '$');
    EXPECT_EQ(after.toStdString(), lines.join('\n').toStdString());
}

// With an editor open, Open File with Control held pops up quick open over
// the solution's files, by its key and by a Control-click on its tool bar
// button; part of a name and Return open that file, whose text the new
// editor holds.
TEST_F(EditingX11Test, QuickOpenOpensASolutionFileByPartOfItsName)
{
    const QList<QByteArray> header = readAll(dir.filePath(QStringLiteral("Inc/stm32f0xx_it.h"))).split('\n');
    ASSERT_GT(header.size(), 3);
    ASSERT_TRUE(header[2].contains("stm32f0xx_it.h"));
    start();
    for (const QString& way : {QStringLiteral("key"), QStringLiteral("click")}) {
        openMainFromExplorer();
        if (way == QLatin1String("key")) {
            key({QStringLiteral("ctrl+o")});
        } else {
            // The tool bar's Open File button.
            moveTo(268, 35);
            xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")});
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
            xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")});
        }
        QThread::msleep(1000);
        screenshot(window, QStringLiteral("quick-open-by-") + way);
        type(QStringLiteral("xx_it.h"));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QThread::msleep(1500);
        screenshot(window, QStringLiteral("quick-opened-by-") + way);

        // The third line names the file.
        key({QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Home"),
             QStringLiteral("shift+End"), QStringLiteral("ctrl+c")});
        EXPECT_EQ(clipboard().toStdString(), header[2].trimmed().toStdString()) << way.toStdString();
        // Closed again, with nothing typed into main.c.
        key({QStringLiteral("ctrl+F4")});
    }
    EXPECT_FALSE(readAll(mainSource()).contains("xx_it"));
}

} // namespace
} // namespace editingx11
