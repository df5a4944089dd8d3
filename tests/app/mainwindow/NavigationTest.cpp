// Header and source switching, the two editor groups, waypoints, the
// environment search box, find commands and tag searches, and the tools file.

#include "DocumentTestSupport.h"
#include "app/mainwindow/RezovoGlobals.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/output/Tool.h"
#include "gui/output/ToolDefinitions.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "project/macros/MacroTable.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>

namespace doctest {
namespace {

class NavigationTest : public DocumentWindowTest {
protected:
    // Name of the file whose code editor holds the keyboard focus, or an empty string if the focus
    // is elsewhere.
    QString currentPath()
    {
        CodeDocument* code = codeDocumentOf(QApplication::focusWidget());
        return code ? code->path().fileName() : QString();
    }
};

TEST_F(NavigationTest, HeaderAndSourceCounterpartsFollowTheTable)
{
    struct Row {
        const char* from;
        QStringList present;
        // Null where there is no counterpart; the focus then has to stay on the starting file.
        const char* expected;
    };
    const Row rows[] = {
        {"A.CPP", {"A.h", "A.hpp"}, "A.h"}, {"B.CPP", {"B.hpp"}, "B.hpp"},       {"a.b.h", {"a.cpp", "a.s"}, "a.cpp"},
        {"c.h", {"c.asm"}, "c.asm"},        {"d.h", {"d.cxx", "d.cc"}, nullptr}, {"e.txt", {"e.h"}, nullptr},
        {"f.S", {"f.hpp"}, "f.hpp"},
    };
    for (const Row& row : rows) {
        for (const QString& name : row.present)
            writeFile(name, "x\n");
        TextDocument* from = open(writeFile(QString::fromLatin1(row.from), "y\n"));
        ASSERT_NE(from, nullptr);
        from->setFocus();
        window->goToHeader();
        EXPECT_EQ(currentPath().toStdString(), row.expected ? row.expected : row.from);
    }
}

// The counterpart opens in the group its source is not in. Moving it from the right brings it back
// to the left, so the commands are shown working in both directions.
TEST_F(NavigationTest, OppositeGroupsSwapLeftAndRight)
{
    WindowGroup* left = WindowGroup::group(QStringLiteral("DockEditLeft"));
    WindowGroup* right = WindowGroup::group(QStringLiteral("DockEditRight"));
    ASSERT_TRUE(left && right);
    writeFile(QStringLiteral("m.h"), "h\n");
    TextDocument* source = open(writeFile(QStringLiteral("m.c"), "c\n"));
    source->setFocus();
    ASSERT_EQ(WindowGroup::groupOf(source), left);
    // Called by name through the meta-object; on the same thread it runs before invokeMethod
    // returns, so the header can be looked up at once.
    QMetaObject::invokeMethod(window.get(), "goToHeaderOpposite");
    CodeDocument* header = dynamic_cast<CodeDocument*>(window->findCodeEditByPath(folder.path() + "/m.h"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(WindowGroup::groupOf(header->editWidget()), right);

    header->editWidget()->setFocus();
    QMetaObject::invokeMethod(window.get(), "windowMoveOpposite");
    EXPECT_EQ(WindowGroup::groupOf(header->editWidget()), left);
}

TEST_F(NavigationTest, WaypointsWalkTheTrailAndASnapPointCutsItAhead)
{
    // g_waypoints is global, so entries from earlier use would otherwise count in the trail.
    g_waypoints->clearItems();
    QString lines;
    for (int i = 1; i <= 30; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    const QString path = writeFile(QStringLiteral("w.c"), lines.toUtf8());
    TextDocument* text = open(path);
    text->setFocus();
    window->waypointBack();
    EXPECT_EQ(window->rezovoStatusBar()->currentMessage().toStdString(), "No previous waypoints");

    // The trail the focus changes leave behind.
    for (int line : {5, 10, 15}) {
        Bookmark waypoint(path, line, 1, QString(), 0, 0, 0, QString(), 0);
        g_waypoints->storeItem(waypoint);
    }
    // The first step back goes to the newest entry, 15, because the caret is not on it yet.
    for (int line : {15, 10, 5}) {
        window->waypointBack();
        EXPECT_EQ(text->caretLine(), line);
    }
    // At the oldest entry a further step back only reports, and the place in the trail is kept, so
    // the next step forward reaches 10. Walking removes nothing: three entries remain.
    window->waypointBack();
    EXPECT_EQ(window->rezovoStatusBar()->currentMessage().toStdString(), "No previous waypoints");
    EXPECT_EQ(text->caretLine(), 5);
    window->waypointForward();
    EXPECT_EQ(text->caretLine(), 10);
    EXPECT_EQ(g_waypoints->count(), 3);

    // A snap point here drops 10 and 15 and becomes the newest.
    text->moveCaretTo(20, 0);
    window->waypointSnapPoint();
    QList<int> trail;
    for (const Bookmark& waypoint : g_waypoints->items())
        trail.append(waypoint.line);
    std::sort(trail.begin(), trail.end());
    EXPECT_EQ(trail, (QList<int>{5, 20}));
    // The snap point is both the newest entry and the current one, so nothing lies ahead of it and
    // the step back goes straight to 5.
    window->waypointForward();
    EXPECT_EQ(window->rezovoStatusBar()->currentMessage().toStdString(), "No more waypoints");
    window->waypointBack();
    EXPECT_EQ(text->caretLine(), 5);
    EXPECT_EQ(help.selected.last(), 5);
}

// Three spaces count as no search text; the unchanged number of editors shows that no results were
// opened in a new one.
TEST_F(NavigationTest, ABlankSearchOnlyClearsTheBox)
{
    RezovoComboBoxQt4* box = window->searchBox();
    ASSERT_NE(box, nullptr);
    box->setEditable(true);
    box->lineEdit()->setText(QStringLiteral("   "));
    QList<Edit*> before;
    window->collectEditors(before);
    window->searchRezovo();
    QList<Edit*> after;
    window->collectEditors(after);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(box->lineEdit()->text().isEmpty());
}

TEST_F(NavigationTest, FindCommandsSearchTheWordOrOneLineSelection)
{
    // With no document open there is no text to take: the document search is not requested at all,
    // while the find-in-files dialog still runs, without a prepared text.
    window->findInDocument();
    EXPECT_TRUE(search.requests.isEmpty());
    window->findInFiles();
    EXPECT_EQ(search.dialogRuns, 1);
    EXPECT_TRUE(search.prepared.isEmpty());

    TextDocument* text = open(writeFile(QStringLiteral("f.c"), "int counter = 0;\nint other;\n"));
    text->setFocus();
    // Column 6 lies inside counter, which spans columns 4 to 10.
    text->moveCaretTo(1, 6);
    setting("Find In Files/Search Dependencies")->setBoolValue(true);
    window->findInSolution();
    ASSERT_EQ(search.requests.size(), 1);
    EXPECT_EQ(search.requests[0].searchText.toStdString(), "counter");
    // With the setting on, 0x80 is added to the solution and project searches, but not to the
    // document search below. The 2 is set when the word at the caret is used and absent when a
    // selection is.
    EXPECT_EQ(search.requests[0].flags, 4 | 2 | 0x80);
    EXPECT_EQ(search.requests[0].scope, 3);
    EXPECT_EQ(search.requests[0].fileTypes.toStdString(), "*.*");

    // A two-line selection is not used: the word at the caret is.
    QTextCursor cursor = text->textCursor();
    // The first line takes positions 0 to 16 with its line end, so a selection from 4 to 20 runs
    // into the second line.
    cursor.setPosition(4);
    cursor.setPosition(20, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    window->findInDocument();
    ASSERT_EQ(search.requests.size(), 2);
    EXPECT_EQ(search.requests[1].flags, 4 | 2);
    EXPECT_EQ(search.requests[1].scope, 0);
    EXPECT_TRUE(search.requests[1].fileTypes.isEmpty());
    EXPECT_NE(search.requests[1].searchText.toStdString(), "");

    cursor.setPosition(4);
    // Positions 4 to 11 are exactly counter, on one line, so the selection itself is searched.
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    text->setTextCursor(cursor);
    window->findInProject();
    EXPECT_EQ(search.requests[2].searchText.toStdString(), "counter");
    EXPECT_EQ(search.requests[2].flags, 4 | 0x80);
    EXPECT_EQ(search.requests[2].scope, 2);
    window->findInFiles();
    EXPECT_EQ(search.prepared, QStringList{"counter"});
}

// The default FIXME words find exactly the lines GNU grep -P finds over a
// real project, file by file.
TEST_F(NavigationTest, FixmeTagsMatchGrepOnACorpusProject)
{
    window->findFixmeTags();
    ASSERT_EQ(search.requests.size(), 1);
    const FindParameters request = search.requests[0];
    // The values 1 and 4 must both be set; other flags are left open.
    EXPECT_EQ(request.flags & 5, 5);
    EXPECT_EQ(request.scope, 3);
    const QString pattern = request.searchText;
    EXPECT_EQ(pattern.toStdString(), "(//|/\\*)\\s*\\b(FIXME|TODO)\\b");

    const QString project = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0");
    if (!QFileInfo(project).isDir())
        GTEST_SKIP() << "no corpus";
    QProcess grep;
    // -P gives grep the same Perl-style syntax as QRegularExpression, and the arguments go without
    // a shell, so the pattern arrives unchanged.
    grep.start(QStringLiteral("grep"),
               {QStringLiteral("-rnP"), QStringLiteral("--binary-files=without-match"), pattern, project});
    ASSERT_TRUE(grep.waitForFinished(60000));
    QStringList expected = QString::fromUtf8(grep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Two empty lists would compare equal, so the project must contain at least one tag.
    ASSERT_FALSE(expected.isEmpty());

    const QRegularExpression tags(pattern);
    ASSERT_TRUE(tags.isValid());
    QStringList found;
    QDirIterator files(project, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // A zero byte marks a binary file, which grep was told to leave out as well.
        if (bytes.contains('\0'))
            continue;
        const QList<QByteArray> lines = bytes.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            // Matching line by line, as grep does, keeps \s* from reaching over a line end; i + 1
            // is used because grep -n counts from 1.
            if (tags.match(QString::fromUtf8(lines[i])).hasMatch())
                found.append(path + QLatin1Char(':') + QString::number(i + 1));
        }
    }
    // Cuts path:12:text down to path:12, the form of the entries in found. Both lists are then
    // sorted, as the two walks may visit the files in different orders.
    for (QString& line : expected)
        line = line.section(QLatin1Char(':'), 0, 1);
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(NavigationTest, TheToolsFileIsWrittenFromTheTemplateOnlyWhenMissing)
{
    const QString path = userToolsFilePath();
    QFile::remove(path);
    window->openToolsDotXML();
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " "
                                         << window->rezovoStatusBar()->currentMessage().toStdString();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const std::string expected =
        "<tools>\n"
        "\n"
        "  <!-- PC-lint by Gimpel Software (a Vector company) -->\n"
        "\n"
        "  <if host_os=\"win\">\n"
        "    <item name=\"Tool.PClint\">\n"
        "      <menu>&amp;PC-lint (Unit Check)</menu>\n"
        "      <text>PC-lint (Unit Check)</text>\n"
        "      <tip>Run a PC-lint unit checkout on the selected file or folder</tip>\n"
        "      <key>Ctrl+L, Ctrl+P</key>\n"
        "      <match>*.c;*.cpp</match>\n"
        "      <message>Linting</message>\n"
        "      <commands>\n"
        "        &quot;$(LINTDIR)/lint-nt&quot; -v -incvar(__HS_ARM) -i$(LINTDIR)/lnt co-gcc.lnt $(DEFINES) "
        "$(INCLUDES) -D__GNUC__ -u -b +macros +macros -w2 -e537 +fie +ffn -width(0,4) -hF1 "
        "&quot;-format=%f:%l:%C:\\s%t:\\s%m [-e%n]&quot; &quot;$(InputPath)&quot;\n"
        "      </commands>\n"
        "    </item>\n"
        "  </if>\n"
        "\n"
        "</tools>\n";
    EXPECT_EQ(written.readAll().toStdString(), expected);
    EXPECT_NE(window->findCodeEditByPath(path), nullptr);
    written.close();

    Edit* edit = window->findCodeEditByPath(path);
    // The first editor has to go, or the last lookup would find it and prove nothing about the
    // second call.
    delete edit->editWidget();
    {
        // The block closes the file, so its text is written out before the window reads it.
        QFile mine(path);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("<tools><!-- mine --></tools>\n");
    }
    window->openToolsDotXML();
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll().toStdString(), "<tools><!-- mine --></tools>\n");
    ASSERT_NE(window->findCodeEditByPath(path), nullptr);
    QFile::remove(path);
}

} // namespace
} // namespace doctest

namespace doctest {
namespace {

// The menu lists exactly the tools enabled for the location, afresh on
// every fill.
TEST_F(NavigationTest, OpenWithListsTheEnabledToolsOnly)
{
    RezovoPopupMenu* menu = window->popupMenu(QStringLiteral("OpenWithMenu"));
    ASSERT_NE(menu, nullptr);
    // The literal is split because \x7f would take in the E as a further hex digit.
    const QString elf = writeFile(QStringLiteral("app.elf"), "\x7f"
                                                             "ELF");
    // The same file comes twice in a row: if a fill added to the one before, the count would no
    // longer match.
    for (const QString& path : {elf, elf, folder.path() + QStringLiteral("/notes.zzz"), QString()}) {
        window->fillOpenWithMenu(Bookmark(path, 0, 0, QString(), 0, 0, 0, QString(), 0));
        QList<QAction*> listed = static_cast<QMenu*>(menu)->actions();
        int enabled = 0;
        for (Tool* tool : window->builtinTools()) {
            enabled += tool->isEnabled() ? 1 : 0;
            EXPECT_EQ(listed.contains(tool), tool->isEnabled()) << tool->objectName().toStdString();
        }
        // Together with the contains checks, the equal count shows that nothing but enabled tools
        // is in the menu.
        EXPECT_EQ(listed.size(), enabled) << path.toStdString();
    }
    // Every built-in tool has its entry's words, also where only the
    // explorer's context menu lists it.
    for (Tool* tool : window->builtinTools()) {
        EXPECT_FALSE(tool->menuText().isEmpty()) << tool->objectName().toStdString();
        EXPECT_FALSE(tool->text().isEmpty()) << tool->objectName().toStdString();
    }
}

} // namespace
} // namespace doctest
