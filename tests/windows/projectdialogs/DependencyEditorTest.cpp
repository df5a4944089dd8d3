// The project dependency editor over solutions made in the test: the rows a
// stored value gives, cycles, moves by keys and the stored text.

#include "tests/windows/explorer/ExplorerFixture.h"

#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "windows/projectdialogs/DependencyList.h"
#include "windows/projectdialogs/ProjectDependencyEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

namespace {

// Checks how the dependency editor turns a stored dependency text into rows and back again. The
// tests build a solution from short strings, wrap the first project's property in a value, load it
// into the editor and compare the rows and the stored text, before or after keys and double
// clicks. The last test skips the editor and calls the parser directly with a very long text. One
// solution is open at a time, and it is closed again before the next one is made.
class DependencyEditorTest : public ExplorerTest {
protected:
    // Runs before the base class is torn down, while the project system is still there to close
    // the solution.
    ~DependencyEditorTest() override { system->closeSolution(); }

    // Projects "name" or "name=dependencies" in a new solution; the first
    // is the edited one.
    ProjectElement* solutionOf(const QStringList& projects)
    {
        ProjectElement* solution = system->createSolution("S", dir.path());
        ProjectElement* first = nullptr;
        for (const QString& text : projects) {
            const QString name = text.section('=', 0, 0);
            ProjectElement* project = system->createProject(solution, name, dir.path() + "/" + name, "Executable");
            // The text after the first "=" is stored as it stands. It holds names, not pointers,
            // so "B=C" may come before C has been created.
            if (text.contains('='))
                system->setProperty(project, "project_dependencies", "Common", text.section('=', 1));
            // The first project is the one whose dependencies are edited. An empty list gives
            // null.
            if (!first)
                first = project;
        }
        return first;
    }

    // "text" for each row, "[x] " when ticked, "-" when disabled.
    static QStringList rowsOf(ProjectDependencyEditor& editor)
    {
        QStringList rows;
        for (Q3ListViewItem* at = editor.list->firstChild(); at; at = at->nextSibling()) {
            auto* item = static_cast<RezovoListViewItem*>(at);
            // The marks are put together in a fixed order: a disabled row without a tick reads
            // "-(None)", an enabled ticked one "[x] A".
            rows << QString(item->isEnabled() ? "" : "-") + (item->isChecked() ? "[x] " : "") + item->text(0);
        }
        return rows;
    }

    // sendEvent delivers the press before it returns, so the caller can check the result on the
    // next line.
    static void key(QWidget* widget, int code, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(widget, &press);
    }
};

TEST_F(DependencyEditorTest, RowsAndStoredTextFollowTheSolution)
{
    // Loading and storing without an edit tidies the text: empty parts, the line end and the
    // unknown Ghost go, while a repeated A stays. In the second case A is edited, and B leads over
    // C back to A, so neither may be ticked, but D may. In the last case the cycle is already
    // stored: B keeps its ticked row and also shows up as a disabled one.
    const struct {
        QStringList projects;
        QStringList rows;
        const char* stored;
    } cases[] = {
        {{"X=A;;B\r\n", "A", "B"}, {"[x] A", "[x] B"}, "A;B"},
        {{"A", "B=C", "C=A", "D"}, {"-B (would cause cycle)", "-C (would cause cycle)", "D"}, ""},
        {{"X"}, {"-(None)"}, ""},
        {{"X=Ghost;A", "A"}, {"[x] A"}, "A"},
        {{"X=A;A", "A"}, {"[x] A", "[x] A"}, "A;A"},
        {{"A=B", "B=A"}, {"[x] B", "-B (would cause cycle)"}, "B"},
    };
    for (const auto& c : cases) {
        ProjectElement* edited = solutionOf(c.projects);
        ProjectPropertyValue value(system->builtin.project_dependencies, "Common", edited);
        ProjectDependencyEditor editor(nullptr);
        editor.loadValue(&value);
        EXPECT_EQ(rowsOf(editor), c.rows) << c.projects.join(" ").toStdString();
        EXPECT_EQ(editor.storeValue(), c.stored) << c.projects.join(" ").toStdString();
        // The next round creates a solution of the same name, so this one has to be closed first.
        system->closeSolution();
    }
}

TEST_F(DependencyEditorTest, TicksAndAltArrowsReorder)
{
    ProjectElement* edited = solutionOf({"X=A;B;C", "A", "B", "C", "D"});
    ProjectPropertyValue value(system->builtin.project_dependencies, "Common", edited);
    ProjectDependencyEditor editor(nullptr);
    editor.loadValue(&value);
    editor.show();
    // focusWidget gives null unless one of the application's windows is active, so the focus check
    // has to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.list);
    Q3ListViewItem* first = editor.list->firstChild();
    editor.list->setCurrentItem(first);
    editor.list->setSelected(first, true);
    EXPECT_FALSE(editor.upButton->isEnabled());
    EXPECT_TRUE(editor.downButton->isEnabled());
    // The first row has nowhere to go, so the order stays as it is even when the move is called
    // directly.
    editor.buildEarlier();
    EXPECT_EQ(editor.storeValue(), "A;B;C");
    // With Shift held as well, the key does not count as a move. It goes to the list as an
    // ordinary cursor key, which is why the current row is set again below.
    key(editor.list, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor.storeValue(), "A;B;C");
    // The list itself moved the cursor.
    editor.list->setCurrentItem(first);
    // A changes places with B. D has no tick, so it shows as a row but is missing from the stored
    // text.
    key(editor.list, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(rowsOf(editor), (QStringList{"[x] B", "[x] A", "[x] C", "D"}));
    EXPECT_EQ(editor.storeValue(), "B;A;C");
    // The row is not chosen again: A stays current after its move, so Alt+Up brings it back to the
    // top.
    key(editor.list, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(editor.storeValue(), "A;B;C");

    // Double clicks flip ticks: D, the last row, goes on and A, the first, goes off, which turns
    // "A;B;C" into "B;C;D".
    editor.doubleClicked(editor.list->lastItem());
    editor.doubleClicked(editor.list->firstChild());
    EXPECT_EQ(editor.storeValue(), "B;C;D");
    // Space ticks and unticks the current row, which stays current.
    Q3ListViewItem* last = editor.list->lastItem();
    editor.list->setCurrentItem(last);
    // The first Space takes the tick off D and the second puts it back.
    for (const char* stored : {"B;C", "B;C;D"}) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(editor.list, &space);
        EXPECT_EQ(editor.storeValue(), stored);
        EXPECT_EQ(editor.list->currentItem(), last);
    }
}

TEST_F(DependencyEditorTest, HostileValuesLoadInBoundedTime)
{
    QStringList projects{"X"};
    QString value;
    // A round adds the same project name twice, between a control character, a line end and empty
    // parts. The names run from P0 to P49 and then repeat.
    for (int i = 0; i < 10000; ++i)
        value += QString("P%1;\x01;P%1\r\n;;").arg(i % 50);
    ProjectElement* edited = solutionOf({"X"});
    for (int i = 0; i < 50; ++i)
        system->createProject(system->solution(), QString("P%1").arg(i), dir.path(), "Executable");
    QElapsedTimer timer;
    // Started after the projects exist, so only the parsing is timed.
    timer.start();
    const std::vector<DependencyEntry> entries = dependencyEntries(edited, value, "Common");
    // 10000 rounds with two names each make 20000 entries. Repeats are kept, the control character
    // and empty parts add nothing, and no unticked rows follow, since the text already names the
    // 50 other projects.
    EXPECT_EQ(entries.size(), 20000u);
    EXPECT_LT(timer.elapsed(), 10000);
}

} // namespace
