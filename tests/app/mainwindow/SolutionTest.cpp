// Loading a solution with its session, saving the session and closing, over
// the real project system behind an explorer double.

#include "SolutionTestSupport.h"
#include "app/services/HistoryManager.h"
#include "app/session/SessionDocument.h"
#include "base/BuildIdentity.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/output/RezovoBuilder.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "qtx/q3/Q3ListView.h"
#include "script/host/ScriptSystem.h"

#include <QDir>
#include <QDomDocument>

namespace doctest {
namespace {

TEST(SessionFileName, FollowsTheSolutionFileName)
{
    const struct {
        const char* solution;
        const char* session;
    } cases[] = {
        {"/work/demo/Blinky.qvProject", "/work/demo/Blinky.qvSession"},
        {"/x/a.b.qvProject", "/x/a.b.qvSession"},
        {"/x/noext", "/x/noext.qvSession"},
    };
    for (const auto& one : cases)
        EXPECT_EQ(sessionFileNameFor(QString::fromLatin1(one.solution)).toStdString(), one.session);
}

TEST_F(SolutionTest, LoadingOpensTheSolutionRecordsItAndReportsInTheBuildLog)
{
    const QString path = writeSolution(QStringLiteral("Demo.qvProject"));
    QSignalSpy loaded(window.get(), SIGNAL(solutionLoaded(Path)));
    window->openSolution(path);

    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(window->currentSolutionPath(), path);
    EXPECT_EQ(window->state(), RezovoWindow::Idle);
    EXPECT_TRUE(window->displayEnabled());
    EXPECT_EQ(window->activePerspective(), QStringLiteral("Standard"));
    ASSERT_EQ(loaded.size(), 1);
    ASSERT_NE(solutions.active, nullptr);
    EXPECT_EQ(solutions.active->name(), QStringLiteral("First"));
    EXPECT_EQ(solutions.sourceControlConnections, 1);

    bool recorded = false;
    for (const Bookmark& entry : g_projectHistory->items())
        recorded = recorded || (entry.path == path && entry.title == QStringLiteral("Demo & Co"));
    EXPECT_TRUE(recorded);
    Q3Action* reload = action("ProjectReload");
    ASSERT_NE(reload, nullptr);
    window->projectHistoryChanged();
    EXPECT_TRUE(reload->isEnabled());
    EXPECT_EQ(reload->menuText(), QStringLiteral("Demo && Co"));

    BuildLog* log = mainBuildLogWidget();
    ASSERT_NE(log, nullptr);
    QStringList tops;
    QStringList nested;
    for (Q3ListViewItem* item = log->listView()->firstChild(); item; item = item->nextSibling()) {
        tops.append(item->text(0));
        if (item->text(0) == QStringLiteral("Restoring state from previous session")) {
            for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
                nested.append(child->text(0));
        }
    }
    EXPECT_TRUE(tops.contains(QStringLiteral("Restoring state from previous session"))) << tops.join('|').toStdString();
    EXPECT_EQ(nested, (QStringList{QStringLiteral("Preparing to load data"),
                                   QStringLiteral("Loading session data from file")}));
    EXPECT_EQ(tops.last(), QString::fromLatin1(ideName()) + QStringLiteral(" is ready to use"));
}

TEST_F(SolutionTest, AMissingSolutionFileIsReportedAndTheOpenSolutionStays)
{
    const QString path = writeSolution(QStringLiteral("Demo.qvProject"));
    window->openSolution(path);
    const QString missing = folder.path() + QStringLiteral("/Gone.qvProject");
    Bookmark stale;
    stale.path = missing;
    g_projectHistory->addItem(stale);

    window->openSolution(missing);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].heading, QStringLiteral("Can't load project file"));
    EXPECT_TRUE(boxes[0].text.contains(missing));
    EXPECT_EQ(window->currentSolutionPath(), path);
    EXPECT_TRUE(g_projectSystem->hasSolution());
    for (const Bookmark& entry : g_projectHistory->items())
        EXPECT_NE(entry.path, missing);
}

TEST_F(SolutionTest, ClosingIsRefusedWhileDebuggingBuildingOrRunningAScript)
{
    const QString path = writeSolution(QStringLiteral("Demo.qvProject"));
    window->openSolution(path);
    const struct {
        int state;
        const char* text;
    } cases[] = {
        {RezovoWindow::Running, "You cannot exit or close a solution while debugging."},
        {RezovoWindow::Stopped, "You cannot exit or close a solution while debugging."},
        {RezovoWindow::Building, "You cannot exit or close a solution while building."},
    };
    for (const auto& one : cases) {
        boxes.clear();
        window->setState(one.state == RezovoWindow::Stopped ? RezovoWindow::Running : one.state);
        window->setState(one.state);
        EXPECT_FALSE(window->unloadSolution(QStringLiteral("Close")));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].heading, QStringLiteral("Close"));
        EXPECT_EQ(boxes[0].text.toStdString(), one.text);
        EXPECT_EQ(window->currentSolutionPath(), path);
        EXPECT_TRUE(window->displayEnabled());
        window->setState(RezovoWindow::Idle);
    }

    // A script that is running.
    struct RunningScript : ScriptSystem {
        bool runScript(const QString&, bool, const QString&, const QString&) override { return true; }
        bool isRunning() override { return true; }
        bool stopRequested() override { return false; }
        void requestStop() override {}
    } running;
    ScriptSystem* const before = scriptSystem;
    scriptSystem = &running;
    boxes.clear();
    EXPECT_FALSE(window->unloadSolution(QStringLiteral("Close")));
    scriptSystem = before;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text.toStdString(), "You cannot exit or close a solution while a script is running.");
    EXPECT_EQ(window->currentSolutionPath(), path);
}

TEST_F(SolutionTest, TheUnsavedEditsQuestionListsUpToTwentyNamesElseCounts)
{
    for (int count : {20, 25}) {
        boxes.clear();
        QList<QPointer<TextDocument>> opened;
        for (int i = 0; i < count; ++i) {
            TextDocument* text = open(writeFile(QStringLiteral("f%1.c").arg(i), "x\n"));
            ASSERT_NE(text, nullptr);
            text->modified = true;
            opened.append(text);
        }
        answers = {2};
        EXPECT_FALSE(window->closeAllEditors(true));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].heading, QStringLiteral("Unsaved edits"));
        if (count == 25) {
            EXPECT_EQ(boxes[0].text, QStringLiteral("Their are 25 files that have been edited but not saved"));
        } else {
            EXPECT_TRUE(
                boxes[0].text.startsWith(QStringLiteral("The following files have been edited but not saved:")));
            EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("   f0.c")));
            EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("   f19.c")));
        }
        EXPECT_EQ(editors().size(), count);

        answers = {11};
        EXPECT_TRUE(window->closeAllEditors(true));
        QCoreApplication::processEvents();
        for (const QPointer<TextDocument>& text : opened) {
            if (text) {
                EXPECT_EQ(text->saves, 0);
                EXPECT_TRUE(text->closing);
            }
        }
    }
}

TEST_F(SolutionTest, ASecondLoadDuringAQuestionIsIgnored)
{
    const QString first = writeSolution(QStringLiteral("Demo.qvProject"));
    const QString second = writeSolution(QStringLiteral("Other.qvProject"));
    TextDocument* text = open(folder.path() + QStringLiteral("/one.c"));
    ASSERT_NE(text, nullptr);
    text->modified = true;
    onBox = [&] { window->openSolution(second); };
    answers = {11};
    window->openSolution(first);
    EXPECT_EQ(solutions.loads, QStringList{first});
    EXPECT_EQ(window->currentSolutionPath(), first);
}

TEST_F(SolutionTest, TheSessionRoundTripRestoresEditorsCaretAndSelections)
{
    const QString path = writeSolution(QStringLiteral("Demo.qvProject"));
    window->openSolution(path);
    TextDocument* one = open(folder.path() + QStringLiteral("/one.c"));
    TextDocument* two = open(folder.path() + QStringLiteral("/two.c"));
    ASSERT_TRUE(one && two);
    one->moveCaretTo(3, 2);
    window->buildConfigurationBox()->insertItem(QStringLiteral("Release"));
    window->buildConfigurationBox()->setCurrentItem(window->buildConfigurationBox()->count() - 1);
    window->activeProjectBox()->insertItem(QStringLiteral("Second"));
    window->setDebugSearchPath({QStringLiteral("/src"), QString(), QStringLiteral("/lib")});

    window->closeSolution();
    EXPECT_TRUE(window->currentSolutionPath().isEmpty());
    EXPECT_TRUE(editors().isEmpty());
    EXPECT_EQ(window->activePerspective(), QStringLiteral("Welcome"));
    EXPECT_FALSE(g_projectSystem->hasSolution());

    const QString session = folder.path() + QStringLiteral("/Demo.qvSession");
    QDomDocument document;
    ASSERT_TRUE(document.setContent(sessionText(session)));
    EXPECT_EQ(document.doctype().name(), QStringLiteral("Quandrel_Session_File"));
    const QDomElement root = document.documentElement();
    const QDomNodeList records =
        root.firstChildElement(QStringLiteral("Files")).elementsByTagName(QStringLiteral("SessionOpenFile"));
    ASSERT_EQ(records.size(), 2);
    const QDomElement first = records.at(0).toElement();
    EXPECT_EQ(first.attribute(QStringLiteral("path")), QStringLiteral("one.c"));
    EXPECT_EQ(first.attribute(QStringLiteral("y")), QStringLiteral("2"));
    EXPECT_EQ(first.attribute(QStringLiteral("x")), QStringLiteral("2"));
    EXPECT_EQ(first.attribute(QStringLiteral("useTextEdit")), QStringLiteral("1"));
    EXPECT_EQ(records.at(1).toElement().attribute(QStringLiteral("selected")), QStringLiteral("1"));
    const QDomElement main = root.firstChildElement(QStringLiteral("PlainRezovoWindow"));
    EXPECT_EQ(main.attribute(QStringLiteral("buildConfiguration")), QStringLiteral("Release"));
    EXPECT_EQ(main.attribute(QStringLiteral("debugSearchPath")), QStringLiteral("/src\n\n/lib"));

    window->setDebugSearchPath({});
    window->openSolution(path);
    const QList<Edit*> reopenedEditors = editors();
    ASSERT_EQ(reopenedEditors.size(), 2);
    auto* reopened = textOf(reopenedEditors[0]->editWidget());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->filePath, folder.path() + QStringLiteral("/one.c"));
    EXPECT_EQ(reopened->caretLine(), 3);
    EXPECT_EQ(reopened->caretColumn(), 2);
    EXPECT_EQ(window->buildConfiguration(), QStringLiteral("Release"));
    EXPECT_EQ(solutions.active->name(), QStringLiteral("Second"));
    EXPECT_EQ(window->debugSearchPath(), (QStringList{QStringLiteral("/src"), QString(), QStringLiteral("/lib")}));

    // A file deleted since is skipped; the others open.
    window->closeSolution();
    ASSERT_TRUE(QFile::remove(folder.path() + QStringLiteral("/one.c")));
    window->openSolution(path);
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors()[0]->path().toString(), folder.path() + QStringLiteral("/two.c"));
}

TEST_F(SolutionTest, AnUnwritableSessionFileAsksAndCancelKeepsTheWindowOpen)
{
    const QString path = writeSolution(QStringLiteral("Demo.qvProject"));
    window->openSolution(path);
    // A folder where the session file belongs cannot be replaced by a file.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Demo.qvSession")));

    answers = {6, 7};
    EXPECT_FALSE(window->saveSession());
    EXPECT_EQ(headings(),
              (QStringList{QStringLiteral("Cannot save session file"), QStringLiteral("Cannot save session file")}));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Cannot open ")));
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(" for writing.")));

    boxes.clear();
    answers = {2};
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentSolutionPath(), path);
    EXPECT_TRUE(window->displayEnabled());
}

TEST_F(SolutionTest, TheChangedSolutionQuestionSavesOrStops)
{
    const QString path = writeSolution(QStringLiteral("Demo.qvProject"));
    window->openSolution(path);
    g_projectSystem->solution()->setModified(true);
    answers = {2};
    EXPECT_FALSE(window->unloadSolution(QStringLiteral("Close")));
    EXPECT_EQ(headings(), QStringList{QStringLiteral("Solution has changed")});
    EXPECT_EQ(window->currentSolutionPath(), path);

    solutions.failSaves = true;
    answers = {3};
    EXPECT_FALSE(window->unloadSolution(QStringLiteral("Close")));
    solutions.failSaves = false;
    answers = {3};
    EXPECT_TRUE(window->unloadSolution(QStringLiteral("Close")));
    EXPECT_GE(solutions.saves, 2);
}

} // namespace
} // namespace doctest
