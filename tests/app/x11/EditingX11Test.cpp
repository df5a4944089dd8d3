// Editing and searching in the real qvRezovo, driven only with xdotool, over
// a copy of a small corpus project: a source opened from the project
// explorer, typed into and saved (the bytes on disk, line endings kept);
// Find In Files against rg; Go To Line and bookmarks, read back through the
// saved file; an ELF object opened as binary through File > Open, edited in
// hex and text, scrolled with Go To and saved, checked with xxd and cmp.

#include "QvRezovoX11.h"
#include "Tools.h"

#include "base/BuildIdentity.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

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
    // main.c from its row in the project explorer.
    void openMainFromExplorer() { openExplorerRow(window, QStringLiteral("main.c")); }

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

    // main.c's row in the explorer, after the project's Common folder.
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

// From the incremental bar Ctrl+Shift+F reaches find in files; Return in
// the refine box opens the current result; two lines typed above it move
// the listed line with them; refining narrows the rows; a second, larger
// search is stopped.
TEST_F(EditingX11Test, FindInFilesFromTheBarFollowsEditsRefinesAndStops)
{
    start();
    openMainFromExplorer();
    key({QStringLiteral("ctrl+f")});
    QThread::msleep(500);
    screenshot(window, QStringLiteral("incremental-bar"));
    key({QStringLiteral("ctrl+shift+f")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("find-in-files-dialog"));
    type(QStringLiteral("GPIO_InitStruct"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("find-in-files-grouped"));

    // The refine box passes Down and Return to the results: the group row,
    // then the first match, which opens with the caret on the match; a mark
    // typed there, two lines above it, then the same result again: it
    // follows the line.
    const QByteArray before = readAll(mainSource());
    const auto openCurrentResult = [&](const QStringList& keys) {
        moveTo(800, 777);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        xdotool(QStringList{QStringLiteral("key")} + keys + QStringList{QStringLiteral("Return")});
        QThread::msleep(1000);
    };
    openCurrentResult({QStringLiteral("Down"), QStringLiteral("Down")});
    screenshot(window, QStringLiteral("find-result-opened"));
    type(QStringLiteral("@"));
    key({QStringLiteral("Home"), QStringLiteral("Return"), QStringLiteral("Return")});
    openCurrentResult({});
    screenshot(window, QStringLiteral("find-result-followed"));
    type(QStringLiteral("$"));

    // Refining hides the other rows: the first row left is line 76's.
    moveTo(800, 777);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    type(QStringLiteral("Pin"));
    QThread::msleep(500);
    screenshot(window, QStringLiteral("find-in-files-refined"));
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    QThread::msleep(1000);
    type(QStringLiteral("%"));
    key({QStringLiteral("ctrl+s")});
    const QList<QByteArray> lines = changed(mainSource(), before).split('\n');
    ASSERT_GT(lines.size(), 80);
    EXPECT_EQ(lines[34].trimmed().toStdString(), "");
    EXPECT_EQ(lines[36].trimmed().toStdString(), "static GPIO_InitTypeDef  $@GPIO_InitStruct;");
    EXPECT_EQ(lines[77].trimmed().toStdString(), "%GPIO_InitStruct.Pin = LED3_PIN;");

    // A search of a large folder through the dialog (Folder and Sub-folders,
    // two entries below the first choice), stopped at once: the rows end
    // with the interrupted line.
    key({QStringLiteral("ctrl+shift+f")});
    QThread::msleep(1000);
    type(QStringLiteral("GPIO_InitStruct"));
    xdotool({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("Down")});
    // The folder entry of the dialog, centred over the main window.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("747"), QStringLiteral("635")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    type(QStringLiteral("/usr/share"));
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), dir.filePath("d.png")});
    gui::saveScreenshot(QImage(dir.filePath("d.png")), QStringLiteral("find-in-files-folder"));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+f")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("find-in-files-searching"));
    moveTo(1240, 720);
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("find-in-files-stopped"));
    moveTo(500, 846);
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    const QStringList rows = clipboard().split(QLatin1Char('\n'));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.last().trimmed().toStdString(), "Find interrupted") << clipboard().toStdString();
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

// Quick open: part of a name, Tab to the second row, Return opens that file.
// Bookmarks in two colours, lines typed above them, the solution closed and
// opened again: they come back on the moved lines with their colours.
TEST_F(EditingX11Test, QuickOpenSecondRowAndBookmarksKeptAcrossReopening)
{
    start();
    openMainFromExplorer();
    key({QStringLiteral("ctrl+o")});
    QThread::msleep(1000);
    type(QStringLiteral("stm32f0xx_"));
    QThread::msleep(500);
    screenshot(window, QStringLiteral("quick-open-typed"));
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    screenshot(window, QStringLiteral("quick-open-second-row"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("quick-open-second-opened"));
    // The rows are in name order: the second is stm32f0xx_it.c, whose third
    // line names it.
    key({QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Home"),
         QStringLiteral("shift+End"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(clipboard().contains(QLatin1String("stm32f0xx_it.c"))) << clipboard().toStdString();
    // A bookmark on line 12 in the default colour; the program ends.
    openMainFromExplorer();
    const auto bookmarkLine = [&](int line) {
        key({QStringLiteral("ctrl+g")});
        type(QString::number(line));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        key({QStringLiteral("ctrl+F2")});
    };
    const auto quit = [&] {
        key({QStringLiteral("alt+F4")});
        ASSERT_TRUE(waitForExit(program, 20000));
    };
    bookmarkLine(12);
    quit();
    // The colour that new bookmarks take, changed between the runs (nothing
    // in the program's menus offers it).
    {
        QFile file(environment.settingsFile());
        QDomDocument document;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly) && document.setContent(&file));
        file.close();
        QDomElement setting = document.createElement(QStringLiteral("setting"));
        setting.setAttribute(QStringLiteral("name"), QStringLiteral("Environment/Bookmark Default Fill"));
        setting.appendChild(document.createTextNode(QStringLiteral("Red")));
        document.documentElement().appendChild(setting);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document.toByteArray());
    }
    // A second one on line 40, now red; three lines typed at the top.
    start();
    openMainFromExplorer();
    bookmarkLine(40);
    key({QStringLiteral("ctrl+Home"), QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return"),
         QStringLiteral("ctrl+s")});
    screenshot(window, QStringLiteral("bookmarks-two-colours"));
    quit();
    QMap<int, int> colours;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
        QDomDocument session;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || !session.setContent(&file))
            continue;
        const QDomNodeList items = session.elementsByTagName(QStringLiteral("BookmarkItem"));
        for (int i = 0; i < items.size(); ++i) {
            const QDomElement item = items.at(i).toElement();
            colours.insert(item.attribute(QStringLiteral("line")).toInt(),
                           item.attribute(QStringLiteral("color")).toInt());
        }
    }
    ASSERT_EQ(colours.keys(), QList<int>({14, 42})) << "zero-based, three lines down";
    EXPECT_NE(colours.value(14), colours.value(42));

    // Opened again: Next Bookmark stops on the moved lines, in the list's
    // order, which puts the red one before the green one.
    const QByteArray before = readAll(mainSource());
    start();
    openMainFromExplorer();
    screenshot(window, QStringLiteral("bookmarks-reopened"));
    key({QStringLiteral("ctrl+Home"), QStringLiteral("F2")});
    type(QStringLiteral("@"));
    key({QStringLiteral("F2")});
    type(QStringLiteral("$"));
    key({QStringLiteral("ctrl+s")});
    const QList<QByteArray> lines = changed(mainSource(), before).split('\n');
    ASSERT_GT(lines.size(), 43);
    EXPECT_TRUE(lines[42].trimmed().startsWith("@")) << lines[42].toStdString();
    EXPECT_TRUE(lines[14].trimmed().startsWith("$")) << lines[14].toStdString();
}

// The X window of a visible top-level whose title matches, empty when none
// shows within ten seconds.
QString windowNamed(const QString& pattern)
{
    return runTool(QStringLiteral("timeout"),
                   {QStringLiteral("10"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
        .section(QLatin1Char('\n'), 0, 0);
}

TEST(BinaryEditorX11, ElfObjectEditedInHexAndTextAndSavedWithABackup)
{
    const std::string missing = missingProgram({"xdotool", "import", "xxd", "cmp"});
    if (!missing.empty())
        GTEST_SKIP() << missing;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An ELF object under the binary editor's file type.
    const QString original = QStringLiteral("/usr/lib/x86_64-linux-gnu/crt1.o");
    if (!QFileInfo::exists(original))
        GTEST_SKIP() << "no crt1.o";
    const QString file = dir.filePath(QStringLiteral("crt1.bin"));
    ASSERT_TRUE(QFile::copy(original, file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    Environment environment;
    QProcess program;
    const QString window = environment.start(program, QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                                                          QString::fromUtf8(versionString()));
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

    // File > Open File by its key; the path typed into the dialog.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    QThread::msleep(1000);
    screenshot(QStringLiteral("root"), QStringLiteral("binary-open-dialog"));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), file});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("binary-opened"));

    // Hex digits over the first two bytes, then text mode and "ok".
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("DEAD")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+t")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("ok")});
    screenshot(window, QStringLiteral("binary-typed"));

    // Go To line 3: row 0x20 on top; Go leaves the dialog open, Escape closes.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+g")});
    const QString goTo = windowNamed(QStringLiteral("^Go to$"));
    ASSERT_FALSE(goTo.isEmpty()) << "no go-to dialog";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), goTo});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+l"), QStringLiteral("alt+g"), QStringLiteral("ctrl+a"),
             QStringLiteral("3")});
    screenshot(QStringLiteral("root"), QStringLiteral("binary-go-to-line"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    screenshot(window, QStringLiteral("binary-line-3-on-top"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("binary-saved"));

    // xxd sees the typed bytes; everything else and the backup are the
    // original's.
    EXPECT_EQ(runTool(QStringLiteral("xxd"), {QStringLiteral("-p"), QStringLiteral("-l"), QStringLiteral("4"), file})
                  .toStdString(),
              "dead6f6b");
    const QByteArray saved = readAll(file);
    QByteArray expected = readAll(original);
    ASSERT_GE(expected.size(), 4);
    expected.replace(0, 4,
                     QByteArray("\xDE\xAD"
                                "ok",
                                4));
    EXPECT_TRUE(saved == expected) << "the rest of the file changed";
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {original, file + QStringLiteral(".bak")});
    ASSERT_TRUE(cmp.waitForFinished(10000));
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();

    program.kill();
    program.waitForFinished(10000);
}

} // namespace
} // namespace editingx11
