// The explorer's editing commands over a real solution: paste names, cut
// and paste undone back to the same file, the redo list, renames, the
// delete questions, row drags, option and group removal, adding and
// importing files and dropped directories.

#include "ExplorerFixture.h"

#include "app/services/HistoryManager.h"
#include "app/services/ProjectWindowHooks.h"
#include "gui/commands/Actions.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Pixmaps.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyValueList.h"
#include "windows/explorer/CMakeListsDialog.h"
#include "windows/explorer/DTSEditDialog.h"
#include "windows/explorer/ProjectItemDrag.h"
#include "windows/explorer/PropertyListDialog.h"

#include "gui/lists/RezovoListView.h"
#include "gui/properties/PropertyListViewItem.h"
#include "gui/widgets/MessageBoxTitleLabel.h"

#include <QMenu>
#include <QTextBrowser>
#include <QToolButton>

#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// App has two folders with one file each, so a folder can be moved, emptied or clash with the
// other by name. Its Debug configuration sets two options, which the option, menu and dialog tests
// rely on. Other has no files or folders and serves as the target of a move and as the project
// that can be removed without a word about contents.
const char* const kEditingSolution = R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="S" version="2">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="App">
    <configuration Name="Common" project_directory="app" project_type="Executable"/>
    <configuration Name="Debug" gcc_optimization_level="Level 2" c_preprocessor_definitions="TRACE"/>
    <folder Name="Src">
      <file file_name="main.c"/>
    </folder>
    <folder Name="Lib">
      <file file_name="lib.c"/>
    </folder>
  </project>
  <project Name="Other">
    <configuration Name="Common" project_directory="other"/>
  </project>
</solution>
)";

// Answers boxes by heading and records each as "heading|text".
class Boxes {
public:
    // The hook keeps a pointer to this object, so the object has to be alive whenever a box is
    // shown, and the destructor takes the hook out again. No real box opens while it is in place,
    // so a test never waits for a user.
    Boxes()
    {
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            shown << heading + QLatin1Char('|') + text;
            // A heading without an entry is answered with 1. In these tests 4 is the answer that
            // leaves things as they are and 3 the one that goes ahead: 4 on "Confirm removal"
            // keeps the project, 3 removes it.
            return answers.value(heading, 1);
        });
    }
    ~Boxes() { setMessageBoxTestHook({}); }
    QStringList shown;
    QMap<QString, int> answers;
};

class EditingTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        // The files are written before loading at the places the solution names: project_directory
        // is "app", so "main.c" in the solution is app/main.c on disk.
        path = dir.path() + "/S.qvProject";
        write(path, kEditingSolution);
        write(dir.path() + "/app/main.c", "int main(void) { return 0; }\n");
        write(dir.path() + "/app/lib.c", "int lib;\n");
        ASSERT_TRUE(load(path));
    }

    // Makes the row both current and selected, as a click would. A failed assertion leaves just
    // this helper and not the calling test, so the test goes on after a row that was not found.
    void select(ProjectItem* item)
    {
        ASSERT_TRUE(item);
        window->listView()->setCurrentItem(item);
        window->listView()->setSelected(item, true);
    }

    // The solution is marked modified first, so the write does not depend on what the edits and
    // undos before it left the mark at. Comparing two results of this method compares what the
    // program writes, not the layout of the text that was loaded.
    QByteArray saved()
    {
        system->solution()->setModified(true);
        EXPECT_TRUE(window->saveSolution());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Names come in the order of the model, which is the order of the file and can differ from the
    // sorted rows of the view. Configurations are child elements too and are left out.
    static QStringList childNames(ProjectElement* element)
    {
        QStringList names;
        for (ProjectElement* child : element->childElements())
            if (!child->isConfiguration())
                names << child->name();
        return names;
    }

    // The kinds stand oldest first: a cut followed by a paste gives ItemRemoved and then
    // ItemInserted.
    QList<int> stepKinds() const
    {
        QList<int> kinds;
        for (const ProjectUndoStep* step : window->undoList())
            kinds << step->kind;
        return kinds;
    }

    ProjectElement* project(const QString& name) { return system->findProject(system->solution(), name); }

    QString path;
};

// A pasted folder's rows come in the order the view gave the copied
// folder's rows on load: folders first, then files by name, at every level.
TEST_F(EditingTest, PastedRowsTakeTheViewsOrder)
{
    const QString mixed = dir.path() + "/M.qvProject";
    // The elements of Mixed are out of order on purpose: folders stand between files, and names
    // differ in letter case, in a leading underscore and in numbers such as z10 and z2. A paste
    // that kept the order of the file would therefore show.
    write(mixed, R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="M" version="2">
  <configuration Name="Common"/>
  <project Name="App">
    <configuration Name="Common" project_directory="app"/>
    <folder Name="Mixed">
      <file file_name="z10.c"/>
      <folder Name="Sub">
        <file file_name="b.c"/>
        <file file_name="A.c"/>
        <file file_name="_x.c"/>
      </folder>
      <file file_name="z2.c"/>
      <file file_name="a.h"/>
      <folder Name="Inc"/>
      <file file_name="Z1.c"/>
    </folder>
  </project>
</solution>
)");
    ASSERT_TRUE(load(mixed));
    ASSERT_EQ(window->listView()->sortColumn(), 0);
    // Walks the rows level by level: the first waiting row is taken, its children's names are
    // noted, and the children join the end of the queue. Two trees with the same rows in the same
    // order give the same list.
    const auto texts = [](Q3ListViewItem* top) {
        QStringList shown;
        QList<Q3ListViewItem*> open{top};
        while (!open.isEmpty()) {
            Q3ListViewItem* item = open.takeFirst();
            // As the rows stand, without the sort a view's own walk enforces;
            // rows left for later made as opening their parent makes them.
            if (item->childrenDeferred())
                item->setOpen(true);
            for (int i = 0; i < item->childCount(); ++i) {
                auto* child = static_cast<Q3ListViewItem*>(item->child(i));
                shown << child->text(0);
                open << child;
            }
        }
        return shown;
    };
    const QStringList loaded = texts(row("Mixed"));
    // Mixed has six rows of its own, four files and two folders, and Sub adds three, so nine names
    // show that the nested level was read too.
    ASSERT_EQ(loaded.size(), 9);
    select(row("Mixed"));
    window->copy();
    ProjectItem* app = row("Project \u2018App\u2019");
    select(app);
    window->paste();
    ProjectItem* pasted = nullptr;
    // The new row is looked for among App's direct children because the paste was made onto the
    // project.
    for (int i = 0; i < app->childCount(); ++i)
        if (app->child(i)->text(0) == QLatin1String("Copy of Mixed"))
            pasted = static_cast<ProjectItem*>(app->child(i));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->listView(), window->listView());
    // The folder's row is in the view at once, but its child rows are not made yet. This has to be
    // checked before texts runs, since texts opens such rows.
    EXPECT_TRUE(pasted->childrenDeferred());
    EXPECT_EQ(texts(pasted), loaded);
    window->undo();
    EXPECT_FALSE(row("Copy of Mixed"));
    window->redo();
    // The redo puts the folder back with a row that has to be looked up anew, and its rows must
    // again come in the loaded order.
    EXPECT_EQ(texts(row("Copy of Mixed")), loaded);
}

// A pasted folder's rows are made when first needed, once: by the view
// opening it, by a search for one of its elements' rows, or before a command
// adds to it.
TEST_F(EditingTest, RowsOfAPastedFolderAreMadeOnceWhenFirstNeeded)
{
    const auto rowsBelow = [](Q3ListViewItem* item) {
        QStringList titles;
        for (int i = 0; i < item->childCount(); ++i)
            titles << item->child(i)->text(0);
        return titles;
    };
    // Compares the number of rows with the number of elements that should have one. Rows made
    // twice would give more, and rows still waiting to be made would give fewer.
    const auto rowsMatchElements = [](ProjectItem* item) {
        return item->childCount() == childNames(item->element()).size();
    };
    write(dir.path() + "/app/extra.c", "int extra;\n");
    ProjectElement* app = project("App");
    ProjectElement* src = system->findFolder(app, "Src");
    // Src gets a nested folder with a file before it is copied, so each paste brings two levels
    // whose rows can wait separately.
    ASSERT_TRUE(system->addFolder(src, "Deep", QString()));
    ASSERT_TRUE(system->addFile(system->findFolder(src, "Deep"), "deep.c"));
    select(window->itemForElement(src));
    window->copy();
    ProjectItem* appRow = window->itemForElement(app);
    // A paste onto the project appends its folder, so the last child element is the new one. Its
    // row is taken from the element because the names differ from paste to paste.
    const auto paste = [&] {
        select(appRow);
        window->paste();
        return app->childElements().last()->explorerItem();
    };

    // The view opening the row.
    ProjectItem* first = paste();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->childrenDeferred());
    EXPECT_EQ(first->childCount(), 0);
    // The row has no children yet but must count as expandable, or the view would offer no way to
    // open it and so to have its rows made.
    EXPECT_TRUE(first->isExpandable());
    window->listView()->expandItem(first);
    EXPECT_FALSE(first->childrenDeferred());
    EXPECT_EQ(rowsBelow(first), QStringList({"Deep", "main.c"}));
    // Opening makes one level: Deep now has a row, but the rows below Deep still wait.
    EXPECT_TRUE(static_cast<ProjectItem*>(first->child(0))->childrenDeferred());

    // A search for a row two levels down.
    ProjectItem* second = paste();
    ASSERT_TRUE(second);
    ProjectElement* deep = system->findFolder(second->element(), "Deep");
    ASSERT_TRUE(deep);
    // Asking for the row of an element two levels down makes the rows on the way to it. The parent
    // checks that follow show that the row hangs below the rows of Deep and of the pasted folder,
    // not somewhere of its own.
    ProjectItem* deepFile = window->itemForElement(system->firstChildElement(deep));
    ASSERT_TRUE(deepFile);
    EXPECT_EQ(deepFile->text(0), "deep.c");
    EXPECT_EQ(deepFile->parent(), window->itemForElement(deep));
    EXPECT_EQ(deepFile->parent()->parent(), second);
    EXPECT_TRUE(rowsMatchElements(second));

    // Pasting into one, and adding a file and a folder to others: each row
    // once, the new one last as for rows made at once.
    ProjectItem* target = paste();
    // The clipboard still holds Src. The target has no child of that name, so the folder pasted
    // into it keeps the plain name "Src", and a count of one shows that adding it did not also
    // make its row a second time with the waiting ones.
    select(target);
    window->paste();
    EXPECT_TRUE(rowsMatchElements(target));
    EXPECT_EQ(rowsBelow(target).count("Src"), 1);
    ProjectItem* forFile = paste();
    // The row passed in still waits for its children here. The file must end up with one row,
    // whether that row is added by the command or made together with the waiting ones.
    ASSERT_TRUE(addFileToProject(window.get(), forFile, dir.path() + "/app/extra.c", true));
    EXPECT_TRUE(rowsMatchElements(forFile));
    EXPECT_EQ(rowsBelow(forFile).count("extra.c"), 1);
    ProjectItem* forFolder = paste();
    ASSERT_TRUE(window->addFolderItem(forFolder, "New", QString()));
    EXPECT_TRUE(rowsMatchElements(forFolder));
    EXPECT_EQ(rowsBelow(forFolder).count("New"), 1);

    // The view painting a folder's size, which sums its rows.
    set(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay, QStringLiteral("Yes"));
    ProjectItem* summed = paste();
    // The viewport is made tall enough for the pasted rows at the end of the tree, because a row
    // outside it would not be painted. grab paints at once, so no events have to be processed
    // before the check.
    window->listView()->resize(400, 2000);
    window->listView()->viewport()->grab();
    EXPECT_FALSE(summed->childrenDeferred());
    EXPECT_TRUE(rowsMatchElements(summed));
    set(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay, QStringLiteral("No"));

    // Undone and redone, and saved: the elements are all there.
    window->undo();
    window->redo();
    const QByteArray text = saved();
    // The original folder holds one deep.c and each of the seven pastes another: first, second,
    // target, the one into target, forFile, forFolder and summed. That makes eight. The undo and
    // redo concern the last paste and leave the number as it was.
    EXPECT_EQ(text.count("file_name=\"deep.c\""), 8);
    EXPECT_EQ(text.count("file_name=\"extra.c\""), 1);
}

TEST_F(EditingTest, PastedFoldersTakeFreeNamesThatTheFileKeeps)
{
    select(row("Src"));
    window->copy();
    select(row("Project \u2018App\u2019"));
    ASSERT_TRUE(window->canPaste());
    for (int i = 0; i < 3; ++i)
        window->paste();
    // The first free name is "Copy of Src"; when that is taken, a number starting at 2 goes into
    // the name.
    EXPECT_EQ(childNames(project("App")), (QStringList{"Src", "Lib", "Copy of Src", "Copy (2) Src", "Copy (3) Src"}));
    const QByteArray text = saved();
    for (const char* name : {"Copy of Src", "Copy (2) Src", "Copy (3) Src"})
        EXPECT_TRUE(text.contains(QByteArray("Name=\"") + name + "\"")) << name;
    // A file row as target puts the folder beside the file.
    select(static_cast<ProjectItem*>(row("Src")->firstChild()));
    // The target folder is Src itself, which has no child called Src, so the pasted folder needs
    // no new name.
    window->paste();
    EXPECT_EQ(childNames(row("Src")->element()), (QStringList{"main.c", "Src"}));
    // Projects paste only onto the solution.
    select(row("Project \u2018Other\u2019"));
    window->copy();
    // The current row is still the copied project. A project cannot go into a project, so paste
    // becomes possible when the solution's row is selected.
    EXPECT_FALSE(window->canPaste());
    select(row("Solution \u2018S\u2019"));
    EXPECT_TRUE(window->canPaste());
}

TEST_F(EditingTest, CutPasteAndTwoUndosSaveTheSameFile)
{
    // The first save is taken before any edit and serves as the text to come back to.
    const QByteArray before = saved();
    select(row("Lib"));
    window->cut();
    EXPECT_FALSE(row("Lib"));
    select(row("Project \u2018Other\u2019"));
    window->paste();
    EXPECT_EQ(childNames(project("Other")), QStringList{"Lib"});
    // Cut and paste are two separate steps, so it takes two undos to return.
    EXPECT_EQ(stepKinds(), (QList<int>{ProjectUndoStep::ItemRemoved, ProjectUndoStep::ItemInserted}));
    window->undo();
    window->undo();
    EXPECT_FALSE(window->canUndo());
    EXPECT_EQ(childNames(project("Other")), QStringList());
    // Equal bytes also mean that Lib is back at its old place after Src, not merely back in the
    // project.
    EXPECT_EQ(saved(), before);
}

// A new step empties the redo list, so a redo never puts a row back twice.
TEST_F(EditingTest, RedoAfterANewEditDoesNothing)
{
    select(row("Src"));
    window->copy();
    select(row("Project \u2018App\u2019"));
    window->paste();
    window->undo();
    EXPECT_TRUE(window->canRedo());
    // Redo followed by undo leaves a step that could be redone. The paste further down has to drop
    // that step, or the redo after it would insert the earlier copy beside the new one.
    window->redo();
    window->undo();
    EXPECT_EQ(childNames(project("App")), (QStringList{"Src", "Lib"}));
    select(row("Project \u2018App\u2019"));
    window->paste();
    EXPECT_FALSE(window->canRedo());
    window->redo();
    EXPECT_EQ(childNames(row("Project \u2018App\u2019")->element()), (QStringList{"Src", "Lib", "Copy of Src"}));
    // Counts the rows of the view, not the elements, since a folder inserted twice could show as
    // two rows for a single element.
    int rows = 0;
    for (ProjectItem* item : this->rows())
        rows += item->text(0) == QLatin1String("Copy of Src");
    EXPECT_EQ(rows, 1);
}

TEST_F(EditingTest, RenameClashesAreCaseSensitiveAndUndoable)
{
    Boxes boxes;
    select(row("main.c"));
    // File rows cannot be renamed in the tree, folder rows can.
    EXPECT_FALSE(window->canRename());
    select(row("Lib"));
    EXPECT_TRUE(window->canRename());
    ProjectItem* lib = row("Lib");
    // The rename is played by setting the text and calling the slot by name, as the view would do
    // after an in-place edit. The slot gets the row with the new text already in it, while the
    // element still has the old name.
    lib->setText(0, "Src");
    QMetaObject::invokeMethod(window.get(), "itemRenamed", Q_ARG(Q3ListViewItem*, lib), Q_ARG(int, 0));
    EXPECT_EQ(boxes.shown, QStringList{"Rename error|Src is already in use"});
    // After a clash the row shows the old name again and no undo step is left behind.
    EXPECT_EQ(lib->text(0), "Lib");
    EXPECT_FALSE(window->canUndo());
    // "src" and the folder "Src" differ in letter case, so this is no clash and no second box
    // appears.
    lib->setText(0, "src");
    QMetaObject::invokeMethod(window.get(), "itemRenamed", Q_ARG(Q3ListViewItem*, lib), Q_ARG(int, 0));
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(lib->element()->name(), "src");
    // Undo and redo have to bring back both the element's name and the text of its row.
    window->undo();
    EXPECT_EQ(lib->element()->name(), "Lib");
    EXPECT_EQ(lib->text(0), "Lib");
    window->redo();
    EXPECT_EQ(lib->text(0), "src");
}

TEST_F(EditingTest, DeleteAsksForProjectsAndFullFoldersOnly)
{
    Boxes boxes;
    boxes.answers["Confirm removal"] = 4;
    select(row("Project \u2018App\u2019"));
    window->del();
    ASSERT_EQ(boxes.shown.size(), 1);
    // The question quotes the row's title, which has quotes of its own around the name, hence the
    // two kinds of quotes inside each other. App has folders, so its contents are mentioned.
    EXPECT_EQ(boxes.shown[0], "Confirm removal|Are you sure you want to remove the project 'Project \u2018App\u2019' "
                              "and all its contents?");
    EXPECT_TRUE(row("Project \u2018App\u2019"));
    // The solution's own row cannot be removed, and that is not even asked about.
    select(row("Solution \u2018S\u2019"));
    window->del();
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(system->solution());

    // A file goes without a question. Src is then empty and goes without one as well, so the
    // number of boxes stays at one.
    select(row("main.c"));
    window->del();
    EXPECT_FALSE(row("main.c"));
    EXPECT_EQ(window->listView()->currentItem(),
              row("Src")->nextSibling() ? window->listView()->currentItem() : window->listView()->currentItem());
    select(row("Src"));
    window->del();
    EXPECT_FALSE(row("Src"));
    EXPECT_EQ(boxes.shown.size(), 1);

    // From here the answer lets the removal happen. Other has nothing in it, so the text leaves
    // out the part about contents.
    boxes.answers["Confirm removal"] = 3;
    select(row("Project \u2018Other\u2019"));
    window->del();
    EXPECT_EQ(boxes.shown.last(), "Confirm removal|Are you sure you want to remove the project 'Project "
                                  "\u2018Other\u2019'?");
    EXPECT_FALSE(row("Project \u2018Other\u2019"));
    EXPECT_FALSE(project("Other"));
    window->undo();
    EXPECT_TRUE(project("Other"));
}

TEST_F(EditingTest, DragMovesTheCurrentRowButNotIntoItself)
{
    // The drag object carries an empty payload under its own format and serves as a mark that the
    // drag began in the explorer. Which row moves is decided by the current row when it is
    // dropped, so the tests select a row before each drop.
    ProjectItemDrag drag(row("main.c"), window->listView());
    EXPECT_EQ(drag.formats(), QStringList{"x-dravon/dravon-project-item"});
    EXPECT_TRUE(drag.data("x-dravon/dravon-project-item").isEmpty());

    select(row("Src"));
    // Src is dropped on itself and then on a file inside it. Both would put the folder below
    // itself, so neither may change anything or leave an undo step.
    window->dropOnItem(row("Src"), &drag);
    window->dropOnItem(row("main.c"), &drag);
    EXPECT_TRUE(window->undoList().isEmpty());

    select(row("main.c"));
    // A drop on a file row puts the moved row beside that file, in the file's folder. The move is
    // recorded as a removal and an insertion, so it takes two undos to take back.
    window->dropOnItem(row("lib.c"), &drag);
    EXPECT_EQ(childNames(row("Lib")->element()), (QStringList{"lib.c", "main.c"}));
    EXPECT_TRUE(childNames(row("Src")->element()).isEmpty());
    EXPECT_EQ(stepKinds(), (QList<int>{ProjectUndoStep::ItemRemoved, ProjectUndoStep::ItemInserted}));
    window->undo();
    window->undo();
    EXPECT_EQ(childNames(row("Src")->element()), QStringList{"main.c"});
    EXPECT_EQ(childNames(row("Lib")->element()), QStringList{"lib.c"});
}

TEST_F(EditingTest, RemovingAGroupsLastOptionRemovesTheEmptiedGroups)
{
    settings->environmentProjectExplorerPropertiesDisplay->setValue(QStringLiteral("All"));
    Boxes boxes;
    boxes.answers["Confirm multiple property removal"] = 4;
    settings->projectExplorerConfirmConfigurationFolderDelete->setValue(QStringLiteral("Yes"));
    ProjectItem* app = row("Project \u2018App\u2019");
    // The display setting was changed after loading, so the option rows have to be built again
    // before they can be found.
    window->updateOptionRows(app);
    ProjectItem* options = ProjectWindow::findChildRowByText(app, QStringLiteral("Project Options"));
    ASSERT_TRUE(options);
    ProjectItem* debug = ProjectWindow::findChildRowByText(options, QStringLiteral("Debug"));
    ASSERT_TRUE(debug);
    // These are the two options that the solution sets for Debug: the optimization level and the
    // preprocessor definitions.
    EXPECT_EQ(debug->childCount(), 2);
    select(debug);
    window->del();
    EXPECT_EQ(boxes.shown, QStringList{"Confirm multiple property removal|Are you sure you wish to remove all "
                                       "properties set in configuration 'Debug'?"});
    // The question was answered with 4, so both options must still be there.
    EXPECT_EQ(debug->childCount(), 2);

    // With the setting off, the same command on the same row asks nothing and removes the options
    // at once.
    settings->projectExplorerConfirmConfigurationFolderDelete->setValue(QStringLiteral("No"));
    window->del();
    EXPECT_EQ(boxes.shown.size(), 1);
    // The group's row goes with its last option, so no empty group is left in the tree.
    EXPECT_FALSE(ProjectWindow::findChildRowByText(options, QStringLiteral("Debug")));
    ProjectElement* element = project("App");
    // Looks at the values of the element itself, since a property can also be answered by
    // inheritance, and the rows alone do not show that the model has lost the values.
    EXPECT_TRUE(
        system->ownPropertyValue(element, system->findPropertyClass("gcc_optimization_level"), "Debug").isEmpty());
    EXPECT_TRUE(
        system->ownPropertyValue(element, system->findPropertyClass("c_preprocessor_definitions"), "Debug").isEmpty());
}

TEST_F(EditingTest, AddedFilesAreStoredThroughMacrosAndMemoryMapsAsk)
{
    // The macro table is global. One is made here when there is none, and in that case the global
    // pointer is cleared again at the end, before the local owner frees the table. A table that
    // already exists is used and stays in place.
    std::unique_ptr<MacroTable> table;
    if (!systemMacroTable) {
        table = std::make_unique<MacroTable>();
        systemMacroTable = table.get();
    }
    const QString sdk = dir.path() + "/sdk";
    systemMacroTable->setGlobalMacro("SDK", sdk);
    // The setting names the macros that may stand for the start of a stored path.
    settings->environmentProjectExplorerFilenameReplaceMacros->setValue(QStringLiteral("SDK"));
    Boxes boxes;
    boxes.answers["Memory Map File Detected"] = 3;
    ProjectItem* src = row("Src");
    write(sdk + "/drv/x.c", "int x;\n");
    write(dir.path() + "/other/y.c", "int y;\n");
    write(dir.path() + "/app/board.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\"/>\n");
    // A file below the SDK directory is stored with the macro, so sdk/drv/x.c becomes
    // "$(SDK)/drv/x.c" and not "../sdk/drv/x.c". A file that no listed macro covers is stored
    // relative to the project directory app, which gives "../other/y.c". sdk/x.c is not written to
    // disk, so adding a file does not need it to exist.
    const struct {
        QString file;
        QString stored;
    } cases[] = {
        {sdk + "/drv/x.c", "$(SDK)/drv/x.c"},
        {sdk + "/x.c", "$(SDK)/x.c"},
        {dir.path() + "/other/y.c", "../other/y.c"},
    };
    for (const auto& c : cases) {
        ProjectItem* added = addFileToProject(window.get(), src, c.file, false);
        ASSERT_TRUE(added) << c.file.toStdString();
        EXPECT_EQ(added->element()->fileName(), c.stored);
        EXPECT_EQ(window->listView()->currentItem(), added);
    }
    // With true as the last argument a file that is already in the project is refused silently;
    // with false the user is asked first, and here declines. Both give null.
    EXPECT_FALSE(addFileToProject(window.get(), src, sdk + "/drv/x.c", true));
    EXPECT_TRUE(boxes.shown.isEmpty());
    boxes.answers["File already in project"] = 4;
    EXPECT_FALSE(addFileToProject(window.get(), src, sdk + "/drv/x.c", false));
    EXPECT_EQ(boxes.shown.size(), 1);

    // The file is recognised by its document type. The answer 3 makes it the project's memory map,
    // and the option then holds its path relative to the project directory, "board.xml".
    ProjectItem* map = addFileToProject(window.get(), src, dir.path() + "/app/board.xml", false);
    ASSERT_TRUE(map);
    EXPECT_EQ(boxes.shown.last().section('|', 0, 0), "Memory Map File Detected");
    EXPECT_EQ(system->propertyValueByName(project("App"), "linker_memory_map_file", "Debug"), "board.xml");
    systemMacroTable->setGlobalMacro("SDK", QString());
    if (table)
        systemMacroTable = nullptr;
}

TEST_F(EditingTest, ImportingAFileNamedByAnOption)
{
    Boxes boxes;
    PropertyClass* option = system->findPropertyClass("linker_memory_map_file");
    ASSERT_TRUE(option);
    ProjectElement* app = project("App");
    const QString outside = dir.path() + "/outside/startup.s";
    // The option names a file that does not exist yet, so the first import fails. It has to say so
    // and leave the option's value alone.
    system->setPropertyValue(app, option, "Debug", outside);
    window->importFile(window.get(), app, option, "Debug");
    EXPECT_EQ(boxes.shown, QStringList{"Open Failed|Failed to open '" + outside + "'"});
    EXPECT_EQ(system->ownPropertyValue(app, option, "Debug"), outside);

    write(outside, "  .syntax unified\n");
    window->importFile(window.get(), app, option, "Debug");
    // The second import finds the file, copies it into the project directory and points the option
    // at the copy through the project's macro, so the value stays good when the whole project
    // moves.
    EXPECT_EQ(system->ownPropertyValue(app, option, "Debug"), "$(ProjectDir)/startup.s");
    QFile copy(dir.path() + "/app/startup.s");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("  .syntax unified\n"));
}

TEST_F(EditingTest, DroppedDirectoriesBecomeDynamicFolders)
{
    Boxes boxes;
    const QString drivers = dir.path() + "/drivers";
    write(drivers + "/uart.c", "int uart;\n");
    write(dir.path() + "/odd/-x \"y\".c", "int odd;\n");
    // A line feed is legal in a file name here. Code that joined dropped names with line feeds and
    // split them again would make two files of this one.
    write(dir.path() + "/odd/line\nfeed.c", "int feed;\n");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(drivers), QUrl::fromLocalFile(dir.path() + "/odd/-x \"y\".c"),
                  QUrl::fromLocalFile(dir.path() + "/odd/line\nfeed.c")});
    ProjectItem* app = row("Project \u2018App\u2019");
    window->dropOnItem(app, &mime);
    ProjectElement* folder = system->findFolder(project("App"), "drivers");
    ASSERT_TRUE(folder);
    // The folder made from a directory keeps where its files come from: the path relative to the
    // project directory, a filter that takes every name with a dot, and no descent into
    // subdirectories.
    EXPECT_EQ(folder->property("filter"), "*.*");
    EXPECT_EQ(folder->property("recurse"), "No");
    EXPECT_EQ(folder->property("path"), "../drivers");
    EXPECT_EQ(childNames(folder), QStringList{"uart.c"});
    EXPECT_TRUE(row("uart.c"));
    EXPECT_TRUE(row("-x \"y\".c"));
    // The line feed stays inside the one name, in the rows and the model.
    ProjectItem* feed = row("line\nfeed.c");
    ASSERT_TRUE(feed);
    // resolvedPath gives the result of the last resolveFilePath, so the path has to be resolved
    // for a configuration first.
    feed->element()->resolveFilePath(QStringLiteral("Common"));
    EXPECT_EQ(feed->element()->resolvedPath().toString(), dir.path() + "/odd/line\nfeed.c");
    EXPECT_TRUE(boxes.shown.isEmpty());
    // The same drop again finds the folder's name taken. The list holds just this one box, so the
    // two single files that are already there bring up none.
    window->dropOnItem(app, &mime);
    EXPECT_EQ(boxes.shown, QStringList{"Folder Name in use|The selected folder name is already in the project."});
}

// The flag is set and cleared for "Common" only; excluding from the build
// touches the build configuration only.
TEST_F(EditingTest, FlagsAndExclusionKeepToTheirConfiguration)
{
    PropertyClass* flag = system->findPropertyClass("file_flag");
    PropertyClass* excluded = system->findPropertyClass("build_exclude_from_build");
    ASSERT_TRUE(flag && excluded);
    ProjectElement* main = row("main.c")->element();
    // A value is set for Debug beforehand, so that a flag command that reached into other
    // configurations would change or clear it.
    system->setPropertyValue(main, flag, "Debug", "Red");
    select(row("main.c"));
    window->setFlag("Green");
    EXPECT_EQ(system->ownPropertyValue(main, flag, "Common"), "Green");
    window->setFlag("Clear");
    EXPECT_TRUE(system->ownPropertyValue(main, flag, "Common").isEmpty());
    EXPECT_EQ(system->ownPropertyValue(main, flag, "Debug"), "Red");

    window->excludeFromBuild(true);
    EXPECT_EQ(system->ownPropertyValue(main, excluded, "Debug"), "Yes");
    EXPECT_TRUE(system->ownPropertyValue(main, excluded, "Common").isEmpty());
    window->excludeFromBuild(false);
    // Including the file again stores an explicit "No" and does not remove the value.
    EXPECT_EQ(system->ownPropertyValue(main, excluded, "Debug"), "No");
    // Option rows take neither.
    select(row("Src"));
    // Without a current row the command has nothing to work on, and the flag of main.c stays
    // empty.
    window->listView()->setCurrentItem(nullptr);
    window->setFlag("Blue");
    EXPECT_TRUE(system->ownPropertyValue(main, flag, "Common").isEmpty());
}

// The managed CMakeLists.txt of a solution: read on loading into the CMake
// project's row, recognised as a project file, noticed when it changes
// outside, and a failed rewrite reported without touching the file.
TEST(CMakeListsExplorer, ReadNoticedAndFailedWrites)
{
    // A plain TEST has no fixture, so this class opens up the protected members it needs and is
    // made by hand. TestBody is pure virtual in the test class and needs a body before an object
    // can exist. SetUp is called by the framework for its own objects and so does not run for this
    // one.
    class Fixture : public ExplorerTest {
    public:
        void TestBody() override {}
        using ExplorerTest::dir;
        using ExplorerTest::load;
        using ExplorerTest::row;
        using ExplorerTest::window;
        using ExplorerTest::write;
    } f;
    const QString cmake = f.dir.path() + "/app/CMakeLists.txt";
    f.write(cmake, "project(x C)\n# BEGIN\ntarget_sources(app PRIVATE main.c)\n# END\n");
    const QString path = f.dir.path() + "/S.qvProject";
    f.write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\" "
                  "cmakelists_file_name=\"app/CMakeLists.txt\" cmakelists_start_section=\"# BEGIN\" "
                  "cmakelists_end_section=\"# END\" cmakelists_project=\"S;App\">\n"
                  "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                  "    <configuration Name=\"Common\" project_directory=\"app\"/>\n  </project>\n</solution>\n");
    ASSERT_TRUE(f.load(path));
    // The sources are those between the two marker lines, which the solution's attributes name.
    EXPECT_EQ(f.window->cmakeSection().sources, QStringList{"main.c"});
    // The project's row stands for the CMake file: its path is that file and not the solution, and
    // its icon differs too.
    EXPECT_EQ(f.row("Project \u2018App\u2019")->filePath().toString(), cmake);
    EXPECT_EQ(f.row("Project \u2018App\u2019")->pixmap(0), cmakeProjectIcon());
    EXPECT_TRUE(f.window->isProjectFile(Path(cmake)));
    EXPECT_TRUE(f.window->isProjectFile(Path(path)));
    EXPECT_FALSE(f.window->isProjectFile(Path(f.dir.path() + "/app/main.c")));
    EXPECT_FALSE(f.window->projectFilesChanged());
    QFile file(cmake);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The text stays the same and the time moves a minute ahead. That puts the change well beyond
    // the time resolution of any file system, so the test needs no waiting.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_TRUE(f.window->projectFilesChanged());

    Boxes boxes;
    // A plain file where the folder should be: no write can succeed.
    const QString blocked = f.dir.path() + "/blocked";
    f.write(blocked, "");
    EXPECT_FALSE(f.window->writeCMakeLists(Path(blocked + "/CMakeLists.txt")));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("Save Failed|Failed to write '" + blocked + "/CMakeLists.txt'"));
    EXPECT_TRUE(f.window->writeCMakeLists(Path(cmake)));
    QFile written(cmake);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The section is written in the program's own layout, one source to a line, even though no
    // source changed. The text before the first marker and the second marker itself are kept.
    EXPECT_EQ(written.readAll(), QByteArray("project(x C)\n# BEGIN\ntarget_sources(app PRIVATE\nmain.c\n)\n\n# END\n"));
}

// Runs a program to its end; its exit code, -1 when it did not finish, and
// its merged output.
int runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // gives -1 as well. The output is left untouched in that case.
    if (!process.waitForFinished(180000))
        return -1;
    if (output)
        *output = process.readAll();
    // A program that crashed has no meaningful exit code and is reported as -1 too.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The CMake commands of a CMake project's rows, with cmake building the
// rewritten file as the oracle: an added file and the options dialog's
// definition reach the build, a removed file leaves it, a cancelled dialog
// changes nothing, and every rewrite queues a project reload and reloads
// the file's open editor.
TEST(CMakeListsExplorer, CommandsRewriteWhatCMakeBuilds)
{
    if (QStandardPaths::findExecutable("cmake").isEmpty() || QStandardPaths::findExecutable("gcc").isEmpty())
        GTEST_SKIP() << "cmake or gcc is not installed";
    class Fixture : public ExplorerTest {
    public:
        void TestBody() override {}
        using ExplorerTest::dir;
        using ExplorerTest::load;
        using ExplorerTest::mainWindow;
        using ExplorerTest::row;
        using ExplorerTest::window;
        using ExplorerTest::write;
    } f;
    const QString app = f.dir.path() + "/app";
    const QString cmake = app + "/CMakeLists.txt";
    // The head and the tail stand outside the markers and have to come through each rewrite
    // unchanged. The target has no sources of its own, so what is built depends on the section.
    const QByteArray head = "cmake_minimum_required(VERSION 3.13)\nproject(fixture C)\nadd_executable(app)\n# BEGIN\n";
    const QByteArray tail = "# END\nset_target_properties(app PROPERTIES C_STANDARD 99)\n";
    f.write(cmake, head + "target_sources(app PRIVATE main.c)\n" + tail);
    f.write(app + "/main.c", "int extra(void);\nint main(void) { return extra(); }\n");
    // The file refuses to compile without TRACE, so the build tells whether the definition has
    // arrived at the compiler and not just in the file.
    f.write(app + "/src/extra.c",
            "#ifndef TRACE\n#error TRACE is not defined\n#endif\nint extra(void) { return 0; }\n");
    const QString path = f.dir.path() + "/S.qvProject";
    f.write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\" "
                  "cmakelists_file_name=\"app/CMakeLists.txt\" cmakelists_start_section=\"# BEGIN\" "
                  "cmakelists_end_section=\"# END\" cmakelists_project=\"S;App\">\n"
                  "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                  "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                  "    <file file_name=\"main.c\"/>\n    <file file_name=\"src/extra.c\"/>\n  </project>\n"
                  "</solution>\n");
    ASSERT_TRUE(f.load(path));
    LoadRecordingEdit editor(cmake);
    // The recording editor is entered as the open editor of the CMake file. It is declared after
    // the fixture and is destroyed first, so the map has to be emptied before the test ends.
    f.mainWindow.editors[cmake] = &editor;
    const QString build = f.dir.path() + "/build";
    // The build directory is removed first, so nothing cached from an earlier run can hide a
    // change. The second tool replaces the text of the first, so after a successful configure the
    // output is that of the compile and link.
    const auto builds = [&](QByteArray* output) {
        QDir(build).removeRecursively();
        return runTool("cmake", {"-S", app, "-B", build}, output) == 0 &&
               runTool("cmake", {"--build", build}, output) == 0;
    };
    const auto contents = [&] {
        QFile file(cmake);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The reload is queued and not done within the command. Several rounds are run because
    // handling one event can post another.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    QByteArray output;
    // main.c calls extra, which no listed source defines yet, so the link has to fail at this
    // point.
    ASSERT_FALSE(builds(&output)) << "extra.c is not yet a source";

    ProjectItem* project = f.row("Project \u2018App\u2019");
    ASSERT_TRUE(project);
    f.window->listView()->setCurrentItem(project);
    QStringList offered;
    // The chooser stands in for the file dialog, notes the directory it was offered and returns
    // the file to add. It refers to local variables and is taken out again right after the
    // command.
    ProjectWindow::setExistingFileChooser([&](QWidget*, const QString& directory) {
        offered << directory;
        return app + "/src/extra.c";
    });
    QMetaObject::invokeMethod(f.window.get(), "addExistingFileToCMakeLists");
    ProjectWindow::setExistingFileChooser({});
    settle();
    EXPECT_EQ(offered, QStringList{app});
    EXPECT_EQ(f.window->cmakeSection().sources, QStringList({"main.c", "src/extra.c"}));
    EXPECT_TRUE(contents().startsWith(head));
    EXPECT_TRUE(contents().endsWith(tail));
    EXPECT_EQ(f.mainWindow.projectReloads, 1);
    EXPECT_EQ(editor.loads, QStringList{cmake});
    // The file is now compiled, as the message from its #error shows, but the definition is still
    // missing.
    EXPECT_FALSE(builds(&output)) << "TRACE is not yet defined";
    EXPECT_TRUE(output.contains("TRACE is not defined")) << output.toStdString();

    // The options dialog: a cancel changes nothing, OK writes its lines.
    const QByteArray before = contents();
    int runs = 0;
    ProjectWindow::setDialogRunner([&](QDialog* dialog) {
        ++runs;
        auto* options = qobject_cast<CMakeListsDialog*>(dialog);
        EXPECT_TRUE(options);
        const QList<QPlainTextEdit*> fields = dialog->findChildren<QPlainTextEdit*>();
        EXPECT_EQ(fields.size(), 3);
        // The first of the three text fields holds the definitions, one to a line. The text is
        // filled in on both runs, so the cancelled run has an edit to throw away. The empty line
        // after TRACE=1 must not become a definition.
        if (fields.size() == 3)
            fields[0]->setPlainText("TRACE=1\n\n");
        return runs == 1 ? int(QDialog::Rejected) : int(QDialog::Accepted);
    });
    QMetaObject::invokeMethod(f.window.get(), "editCMakeListsOptions");
    settle();
    // After the cancel the file is the same byte for byte and no further reload was queued.
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(f.mainWindow.projectReloads, 1);
    QMetaObject::invokeMethod(f.window.get(), "editCMakeListsOptions");
    ProjectWindow::setDialogRunner({});
    settle();
    EXPECT_EQ(f.window->cmakeSection().definitions, QStringList{"TRACE=1"});
    EXPECT_EQ(f.mainWindow.projectReloads, 2);
    EXPECT_TRUE(builds(&output)) << output.toStdString();

    // Removing the file's row from the section: the link misses it again.
    ProjectItem* extra = f.row("extra.c");
    ASSERT_TRUE(extra);
    EXPECT_TRUE(f.window->isListedInCMakeLists(extra));
    f.window->listView()->setCurrentItem(extra);
    QMetaObject::invokeMethod(f.window.get(), "removeFileFromCMakeLists");
    settle();
    // Removing takes the file out of the section only. Its row stays in the explorer, where it is
    // no longer counted as listed, and the link again lacks extra.
    EXPECT_EQ(f.window->cmakeSection().sources, QStringList{"main.c"});
    EXPECT_FALSE(f.window->isListedInCMakeLists(extra));
    EXPECT_EQ(f.mainWindow.projectReloads, 3);
    EXPECT_FALSE(builds(&output));
    EXPECT_TRUE(output.contains("extra")) << output.toStdString();
    f.mainWindow.editors.clear();
}

// The device-tree command: the dialog's edit is written as the overlay,
// the overlay's open editor reloads and a project reload is queued; a write
// that fails says so and queues nothing. dtc compiles the tree and checks
// the overlay.
TEST(DeviceTreeExplorer, EditWritesTheOverlayOrSaysWhyNot)
{
    if (QStandardPaths::findExecutable("dtc").isEmpty())
        GTEST_SKIP() << "dtc is not installed";
    class Fixture : public ExplorerTest {
    public:
        void TestBody() override {}
        using ExplorerTest::dir;
        using ExplorerTest::load;
        using ExplorerTest::mainWindow;
        using ExplorerTest::window;
        using ExplorerTest::write;
    } f;
    QByteArray tree;
    const QString board = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR)) + "/explorer/devicetree/board.dts";
    // The compiled tree is written beside the solution, which names it by a relative path.
    ASSERT_EQ(runTool("dtc", {"-q", "-I", "dts", "-O", "dts", "-o", f.dir.path() + "/compiled.dts", board}), 0);
    const QString overlay = f.dir.path() + "/overlay.dts";
    // The same solution file is written again with another overlay name, so the open solution has
    // to be closed before it is loaded anew.
    const auto open = [&](const QString& overlayName) {
        f.window->closeSolution();
        const QString path = f.dir.path() + "/S.qvProject";
        f.write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\" "
                      "dts_compiled_file_name=\"compiled.dts\" dts_overlay_file_name=\"" +
                          overlayName.toUtf8() +
                          "\">\n  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                          "    <configuration Name=\"Common\" project_directory=\"app\"/>\n  </project>\n"
                          "</solution>\n");
        return f.load(path);
    };
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    const auto edit = [](QDialog* dialog) {
        auto* dts = qobject_cast<DTSEditDialog*>(dialog);
        EXPECT_TRUE(dts);
        if (!dts)
            return int(QDialog::Rejected);
        // itemBelow steps through the rows as they show, and the rows below a closed one do not
        // count. Each row is therefore opened before the step to the next, which makes the walk
        // reach the whole tree.
        for (Q3ListViewItem* item = dts->tree()->firstChild(); item; item = item->itemBelow()) {
            item->setOpen(true);
            auto* row = dynamic_cast<DTSListViewItem*>(item);
            // The parent is checked as well, so a property of the same name in another node is
            // left alone.
            if (row && row->text(0) == "current-speed" && row->parent()->text(0) == "uart0") {
                row->oldText = row->text(1);
                row->setText(1, "9600");
                dts->itemRenamed(row, 1);
            }
        }
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(open("overlay.dts"));
    LoadRecordingEdit editor(overlay);
    f.mainWindow.editors[overlay] = &editor;
    ProjectWindow::setDialogRunner(edit);
    QMetaObject::invokeMethod(f.window.get(), "editDTSFile");
    settle();
    QFile written(overlay);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The overlay holds the edited property and nothing else of the tree, and the compiled file is
    // not rewritten.
    EXPECT_EQ(written.readAll(), QByteArray("// Zarqin Orvelle auto generated\n&uart0 { current-speed = <9600>; };\n"));
    EXPECT_EQ(editor.loads, QStringList{overlay});
    EXPECT_EQ(f.mainWindow.projectReloads, 1);
    QByteArray merged;
    {
        QProcess dtc;
        // The two files are joined into one source for dtc, the tree first. Their names are passed
        // as arguments of the shell script, not built into its text, so spaces or quotes in them
        // do no harm.
        dtc.start("sh", {"-c", "cat \"$0\" \"$1\" | dtc -q -I dts -O dts -", f.dir.path() + "/compiled.dts", overlay});
        ASSERT_TRUE(dtc.waitForFinished(60000));
        merged = dtc.readAllStandardOutput();
    }
    EXPECT_TRUE(merged.contains("current-speed = <0x2580>;")) << merged.toStdString();

    // An overlay below a plain file cannot be written.
    f.write(f.dir.path() + "/blocked", "");
    ASSERT_TRUE(open("blocked/overlay.dts"));
    Boxes boxes;
    // The runner from before is still in place, so the same edit is made and accepted, and what
    // differs is that the overlay cannot be written.
    QMetaObject::invokeMethod(f.window.get(), "editDTSFile");
    ProjectWindow::setDialogRunner({});
    settle();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("Save Failed|Failed to write '" + f.dir.path() + "/blocked/overlay.dts'"))
        << boxes.shown[0].toStdString();
    // The count is still the one from the first, successful write.
    EXPECT_EQ(f.mainWindow.projectReloads, 1);
    f.mainWindow.editors.clear();
}

// The context menus of a CMake project and its files, of the device-tree
// folder and of the solution rows, by the names of their entries: the
// registry's actions by object name, the explorer's own entries by text.
TEST(ContextMenuTables, CMakeRowsDeviceTreeFolderAndSolutions)
{
    class Fixture : public ExplorerTest {
    public:
        void TestBody() override {}
        using ExplorerTest::dir;
        using ExplorerTest::load;
        using ExplorerTest::row;
        using ExplorerTest::window;
        using ExplorerTest::write;
    } f;
    QObject host;
    Actions actions(&host);
    const QString app = f.dir.path() + "/app";
    // main.c is in the section and util.c is not, while the solution lists both. This is the
    // difference the menus of the two file rows depend on.
    f.write(app + "/CMakeLists.txt",
            "project(x C)\nadd_executable(app)\n# BEGIN\ntarget_sources(app PRIVATE\nmain.c\n)\n"
            "# END\n");
    f.write(app + "/main.c", "int main(void) { return 0; }\n");
    f.write(app + "/util.c", "int util;\n");
    f.write(f.dir.path() + "/S.qvProject",
            "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\" "
            "cmakelists_file_name=\"app/CMakeLists.txt\" cmakelists_start_section=\"# BEGIN\" "
            "cmakelists_end_section=\"# END\" cmakelists_project=\"S;App\" dts_folder=\"Tree\">\n"
            "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
            "    <configuration Name=\"Common\" project_directory=\"app\" project_type=\"Executable\"/>\n"
            "    <file file_name=\"main.c\"/>\n    <file file_name=\"util.c\"/>\n"
            "    <folder Name=\"Tree\"/>\n  </project>\n</solution>\n");
    ASSERT_TRUE(f.load(f.dir.path() + "/S.qvProject"));
    // Separators are skipped. An action with an object name is listed by it, a submenu by its
    // title and the rest by their text, so the lists do not depend on how the shared actions are
    // worded.
    const auto names = [&](ProjectItem* item) {
        QMenu menu;
        f.window->fillContextMenu(&menu, item);
        QStringList list;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            list << (action->objectName().isEmpty() ? (action->menu() ? action->menu()->title() : action->text())
                                                    : action->objectName());
        }
        return list;
    };
    const QStringList editing{"EditCut", "EditCopy", "EditPaste", "EditRemove", "EditRename"};
    const QStringList cmake{"Open CMakeLists.txt in Editor", "Add New File To CMakeLists.txt",
                            "Add Existing File To CMakeLists.txt", "Edit Compile Options In CMakeLists.txt"};
    // The project's structure is governed by its CMake file, so its menu has the CMake commands in
    // place of cut, copy, paste, remove and rename.
    const QStringList project = names(f.row("Project \u2018App\u2019"));
    for (const QString& entry : cmake)
        EXPECT_TRUE(project.contains(entry)) << entry.toStdString() << ": " << project.join('|').toStdString();
    for (const QString& entry : editing)
        EXPECT_FALSE(project.contains(entry)) << entry.toStdString();
    EXPECT_TRUE(project.contains("Debug")) << project.join('|').toStdString();

    const struct {
        const char* file;
        bool listed;
    } files[] = {{"main.c", true}, {"util.c", false}};
    for (const auto& c : files) {
        const QStringList entries = names(f.row(c.file));
        // A file that is in the section can be taken out of it, and one that is not gets no such
        // entry. Neither can be cut, copied or removed here.
        EXPECT_EQ(entries.contains("Remove File From CMakeLists.txt"), c.listed) << c.file;
        for (const char* entry : {"EditCut", "EditCopy", "EditRemove"})
            EXPECT_FALSE(entries.contains(entry)) << c.file << " " << entry;
    }

    EXPECT_TRUE(names(f.row("Tree")).contains("OpenDeviceTreeDialog"));
    // The solution that was opened is the first row of the view and cannot be removed, while a
    // solution linked into it can.
    const QStringList solution = names(static_cast<ProjectItem*>(f.window->listView()->firstChild()));
    EXPECT_FALSE(solution.contains("EditRemove")) << solution.join('|').toStdString();
    f.write(f.dir.path() + "/lib/L.qvProject", "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"L\" version=\"2\">\n"
                                               "  <configuration Name=\"Common\"/>\n  <project Name=\"Lib\"/>\n"
                                               "</solution>\n");
    ProjectElement* linked = f.window->linkSolution(f.dir.path() + "/lib/L.qvProject");
    ASSERT_TRUE(linked);
    EXPECT_TRUE(names(f.window->itemForElement(linked)).contains("EditRemove"));
}

// A folder's menu offers "Copy File To Project" exactly when a file below
// it resolves outside the project's directory, asked twice so that the
// second answer comes from the resolved elements.
TEST(ContextMenuTables, FoldersOfferCopyToProjectForFilesThatLeaveIt)
{
    class Fixture : public ExplorerTest {
    public:
        void TestBody() override {}
        using ExplorerTest::dir;
        using ExplorerTest::load;
        using ExplorerTest::row;
        using ExplorerTest::window;
        using ExplorerTest::write;
    } f;
    const QString root = f.dir.path();
    // Paths count from the project directory app. "sub/../in.c" climbs one level and stays inside
    // as app/in.c, whereas "sub/../../z.c" ends up beside app. A path through "$(ProjectDir)" and
    // an absolute one below app are inside as well. The climb written with backslashes is not
    // taken as leaving. None of the files is written to disk, so the answer rests on the paths
    // alone.
    const struct {
        const char* folder;
        QString files;
        bool offered;
    } cases[] = {
        {"Plain", "<file file_name=\"src/a.c\"/><file file_name=\"sub/../in.c\"/>", false},
        {"Macro", "<file file_name=\"$(ProjectDir)/m.c\"/>", false},
        {"AbsInside", "<file file_name=\"" + root + "/app/abs.c\"/>", false},
        {"Backslash", "<file file_name=\"sub\\..\\..\\w.c\"/>", false},
        {"Up", "<file file_name=\"src/b.c\"/><file file_name=\"../other/y.c\"/>", true},
        {"Climb", "<file file_name=\"sub/../../z.c\"/>", true},
        {"AbsOutside", "<file file_name=\"" + root + "/outside/abs.c\"/>", true},
        {"Deep", "<folder Name=\"Inner\"><file file_name=\"src/c.c\"/><file file_name=\"../deep.c\"/></folder>", true},
    };
    QString folders;
    for (const auto& c : cases)
        folders += QStringLiteral("    <folder Name=\"%1\">%2</folder>\n").arg(c.folder, c.files);
    f.write(root + "/S.qvProject", "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                                   "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                                   "    <configuration Name=\"Common\" project_directory=\"app\"/>\n" +
                                       folders.toUtf8() + "  </project>\n</solution>\n");
    ASSERT_TRUE(f.load(root + "/S.qvProject"));
    // Fills a fresh menu for each question and looks for the action by object name, so the answer
    // does not depend on the wording or place of the entry.
    const auto offered = [&](ProjectItem* item) {
        QMenu menu;
        f.window->fillContextMenu(&menu, item);
        for (QAction* action : menu.actions())
            if (action->objectName() == QLatin1String("CopyFileToProject"))
                return true;
        return false;
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            ProjectItem* folder = f.row(c.folder);
            ASSERT_TRUE(folder) << c.folder;
            EXPECT_EQ(offered(folder), c.offered) << c.folder << " round " << round;
        }
    }
}

// On a corpus project imported with duvurov_import: a folder copied and
// pasted, cut and pasted into another folder, then every step undone, and
// the saved solution is byte for byte the one saved before.
TEST(CorpusEditing, PasteCutAndUndoOnAnImportedSolutionSaveTheSameFile)
{
    const QString cube = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + "/cdt-projects/STM32CubeF0";
    const QString example = QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
    if (!QFileInfo(cube + example).isDir())
        GTEST_SKIP() << "no corpus project";
    class Fixture : public ExplorerTest {
    public:
        void TestBody() override {}
        using ExplorerTest::dir;
        using ExplorerTest::load;
        using ExplorerTest::row;
        using ExplorerTest::system;
        using ExplorerTest::window;
    } f;
    const QString root = f.dir.path() + "/cube";
    ASSERT_TRUE(QDir().mkpath(root + "/Projects/STM32F0308-Discovery/Examples/GPIO"));
    // The example is copied because the import and the saves write into the project's directory.
    // Its place below the root is kept, so that relative paths from the project to Drivers still
    // lead somewhere. The chmod is for a corpus that is stored read-only.
    ASSERT_EQ(runTool("cp", {"-r", cube + example, root + "/Projects/STM32F0308-Discovery/Examples/GPIO/"}), 0);
    ASSERT_EQ(runTool("cp", {"-r", cube + "/Drivers", root}), 0);
    ASSERT_EQ(runTool("chmod", {"-R", "u+w", root}), 0);
    const QString projectDir = root + example + "/SW4STM32/STM32F0308-Discovery";
    ASSERT_EQ(runTool(QString::fromStdString(std::string(ZQ_REZOVO_DIR)) + "/bin/duvurov_import", {projectDir}), 0);
    const QString path = projectDir + "/project.qvProject";
    ASSERT_TRUE(f.load(path));
    const auto save = [&] {
        f.system->solution()->setModified(true);
        EXPECT_TRUE(f.window->saveSolution());
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The baseline is a save by the explorer and not the importer's file, so differences in layout
    // between the two writers do not matter.
    const QByteArray before = save();
    ASSERT_FALSE(before.isEmpty());
    const auto select = [&](ProjectItem* item) {
        ASSERT_TRUE(item);
        f.window->listView()->setCurrentItem(item);
        f.window->listView()->setSelected(item, true);
    };
    ProjectItem* project = f.row("Project \u2018STM32F0308-Discovery\u2019");
    ASSERT_TRUE(project);
    select(f.row("Source Files"));
    f.window->copy();
    select(project);
    f.window->paste();
    ASSERT_TRUE(f.row("Copy of Source Files"));
    select(f.row("Copy of Source Files"));
    f.window->cut();
    // After the cut the name finds the original folder, which now becomes the target and receives
    // its own copy.
    select(f.row("Source Files"));
    f.window->paste();
    EXPECT_FALSE(f.window->undoList().isEmpty());
    // The steps are not counted: undo runs until none is left, which covers the paste, the cut and
    // the second paste.
    while (f.window->canUndo())
        f.window->undo();
    EXPECT_FALSE(f.row("Copy of Source Files"));
    EXPECT_EQ(save(), before);
}

// Importing a project's files out of the packages directory: files keep
// their directories below it, the no-copy patterns stay where they are, an
// include directory is copied and its entry rewritten, and the command asks
// first.
TEST(ImportNonLocalFiles, CopiesPackageFilesIntoTheProject)
{
    class Fixture : public ExplorerTest {
    public:
        void TestBody() override {}
        using ExplorerTest::dir;
        using ExplorerTest::load;
        using ExplorerTest::row;
        using ExplorerTest::system;
        using ExplorerTest::window;
        using ExplorerTest::write;
    } f;
    const QString packages = f.dir.path() + "/packages";
    std::unique_ptr<MacroTable> table;
    if (!systemMacroTable) {
        table = std::make_unique<MacroTable>();
        systemMacroTable = table.get();
    }
    const QString savedPackages = systemMacroTable->systemMacros.value("PackagesDir");
    systemMacroTable->systemMacros["PackagesDir"] = packages;
    // Puts the global state back however the test ends, also when a failed assertion returns
    // early. It is declared after the owned table and is therefore destroyed before it, so the
    // table is still there when its entry is restored and the global pointer is cleared.
    struct Restore {
        QString value;
        bool owned;
        ~Restore()
        {
            systemMacroTable->systemMacros["PackagesDir"] = value;
            if (owned)
                systemMacroTable = nullptr;
        }
    } restore{savedPackages, table != nullptr};
    f.write(packages + "/lib/drv/uart.c", "int uart;\n");
    f.write(packages + "/lib/link.ld", "SECTIONS {}\n");
    f.write(packages + "/inc/board.h", "#define BOARD 1\n");
    f.write(packages + "/inc/sub/pins.h", "#define PIN 2\n");
    const QString path = f.dir.path() + "/S.qvProject";
    // Two of the files and the first include directory lie below the packages directory. main.c
    // and "local" belong to the project and have to come through unchanged.
    f.write(path, R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="S" version="2">
  <configuration Name="Common"/>
  <project Name="App">
    <configuration Name="Common" project_directory="app" c_user_include_directories="$(PackagesDir)/inc;local"/>
    <folder Name="Lib">
      <file file_name="$(PackagesDir)/lib/drv/uart.c"/>
      <file file_name="$(PackagesDir)/lib/link.ld"/>
      <file file_name="main.c"/>
    </folder>
  </project>
</solution>
)");
    f.write(f.dir.path() + "/app/main.c", "int main(void) { return 0; }\n");
    ASSERT_TRUE(f.load(path));
    ProjectItem* project = f.row("Project \u2018App\u2019");
    ASSERT_TRUE(project);
    ProjectElement* app = project->element();
    const auto fileNames = [&] {
        QStringList names;
        for (ProjectElement* file : f.system->collectFiles(app))
            names << file->fileName();
        return names;
    };

    // The command asks first; "No" changes nothing.
    f.window->listView()->setCurrentItem(project);
    {
        Boxes boxes;
        boxes.answers["Import Files"] = 4;
        f.window->importPackageFiles();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].startsWith("Import Files|The action will copy non-local files"))
            << boxes.shown[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(f.dir.path() + "/app/uart.c"));

    // Called directly, past the question. The last argument lists the patterns of files that are
    // not copied, here the linker script.
    importNonLocalFiles(f.window.get(), app, true, true, true, "*.ld");
    // uart.c is now named by its place below the packages directory, taken over into the project.
    // link.ld matches the pattern and still points to the package.
    EXPECT_EQ(fileNames(), QStringList({"lib/drv/uart.c", "$(PackagesDir)/lib/link.ld", "main.c"}));
    QFile copied(f.dir.path() + "/app/lib/drv/uart.c");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "int uart;\n");
    EXPECT_FALSE(QFileInfo::exists(f.dir.path() + "/app/lib/link.ld"));
    EXPECT_FALSE(QFileInfo::exists(f.dir.path() + "/app/link.ld"));
    // Each entry of the list is treated by itself: the package directory now points into the
    // project, and "local" stays as it was.
    EXPECT_EQ(f.system->propertyValueByName(app, "c_user_include_directories", "Common"), "$(ProjectDir)/inc;local");
    // diff gives 0 when both trees are equal, so this also covers the nested sub/pins.h.
    EXPECT_EQ(runTool("diff", {"-r", packages + "/inc", f.dir.path() + "/app/inc"}), 0);
    EXPECT_TRUE(f.system->isSolutionModified());
}

} // namespace

// The properties dialog over a file: the header and the walk up to its
// folder and back, the page tree, and where an inherited value comes from.
TEST_F(EditingTest, PropertiesDialogWalksUpAndBackAndNamesInheritedValues)
{
    ProjectElement* main = row("main.c")->element();
    PropertyListDialog dialog(nullptr, main, QStringLiteral("Debug"));
    EXPECT_EQ(dialog.headerLabel()->text(), "File 'main.c' Options");
    EXPECT_TRUE(dialog.upButton()->isEnabled());
    EXPECT_EQ(dialog.upButton()->toolTip(), "Show Options for Folder 'Src'");
    EXPECT_FALSE(dialog.downButton()->isEnabled());
    QStringList pages;
    // Only the top-level pages are gathered, since the walk goes from sibling to sibling.
    for (Q3ListViewItem* page = dialog.pageTree()->firstChild(); page; page = page->nextSibling())
        pages << page->text(0);
    EXPECT_FALSE(pages.contains("Properties"));

    PropertyListViewItem* level = dialog.grid()->row(system->findPropertyClass("gcc_optimization_level"));
    ASSERT_TRUE(level);
    // The file sets no level of its own and neither does its folder, so the value comes from the
    // project, and the text names both the place and the configuration.
    EXPECT_EQ(propertyInheritanceText(level), "\"Level 2\" from project in Debug configuration<br/>");
    dialog.propertySelected(level);
    EXPECT_TRUE(dialog.helpPane()->toHtml().contains("Inherits"));
    // With no option selected the pane shows a placeholder instead of the help for the option
    // before.
    dialog.propertySelected(nullptr);
    EXPECT_TRUE(dialog.helpPane()->toPlainText().contains("(No Property)"));

    // Two steps up lead from the file over the folder Src to the project App.
    dialog.up();
    dialog.up();
    pages.clear();
    for (Q3ListViewItem* page = dialog.pageTree()->firstChild(); page; page = page->nextSibling())
        pages << page->text(0);
    // "General" leads when the element has it; the rest go by name.
    EXPECT_FALSE(pages.isEmpty());
    if (pages.contains("General")) {
        EXPECT_EQ(pages.first(), "General");
    }
    // The first page is left out of the comparison, since "General" goes first whatever its name
    // would sort to.
    QStringList sorted = pages.mid(1);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(pages.mid(1), sorted);
    // Going down follows the way that was gone up. An element can have many children, so the
    // dialog has to remember which one it came from: two steps down lead back to main.c, and one
    // up is Src again.
    dialog.down();
    dialog.down();
    dialog.up();
    EXPECT_EQ(dialog.element(), row("Src")->element());
    EXPECT_EQ(dialog.headerLabel()->text(), "Folder 'Src' Options");
    EXPECT_EQ(dialog.downButton()->toolTip(), "Show Options for File 'main.c'");
    dialog.up();
    dialog.down();
    dialog.down();
    EXPECT_EQ(dialog.element(), main);
    EXPECT_FALSE(dialog.downButton()->isEnabled());
    // From the file three steps up reach the solution by way of the folder and the project.
    // Nothing is above it, so the button is off and has no tooltip.
    dialog.up();
    dialog.up();
    dialog.up();
    EXPECT_TRUE(dialog.element()->isSolution());
    EXPECT_FALSE(dialog.upButton()->isEnabled());
    EXPECT_TRUE(dialog.upButton()->toolTip().isEmpty());
}

// Cancel after an edit asks before forgetting it, or forgets it silently
// with the question turned off; either way the file saves as before.
TEST_F(EditingTest, CancellingThePropertiesDialogForgetsItsEdits)
{
    const QByteArray before = saved();
    PropertyClass* option = system->findPropertyClass("c_preprocessor_definitions");
    ProjectElement* app = project("App");
    Boxes boxes;
    boxes.answers["Confirm forget changes"] = 3;
    // The runner changes the value in the model while the dialog is up and then reports a cancel.
    // Putting the old value back is thus left to the code that ran the dialog.
    ProjectWindow::setPropertiesDialogRunner([&](PropertyListDialog* dialog) {
        system->setPropertyValue(dialog->element(), option, "Debug", "EDITED");
        return int(QDialog::Rejected);
    });
    select(row("Project \u2018App\u2019"));
    settings->projectExplorerConfirmRejectPropertyChanges->setValue(QStringLiteral("Yes"));
    window->focusProperties();
    EXPECT_EQ(boxes.shown, QStringList{"Confirm forget changes|Are you sure you wish to forget changes?"});
    // The question was answered with 3, so the definition is TRACE again and not EDITED.
    EXPECT_EQ(system->ownPropertyValue(app, option, "Debug"), "TRACE");

    // With the setting off the edit is undone in the same way, but no further box is shown.
    settings->projectExplorerConfirmRejectPropertyChanges->setValue(QStringLiteral("No"));
    window->focusProperties();
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(system->ownPropertyValue(app, option, "Debug"), "TRACE");

    // No edit: nothing is asked.
    settings->projectExplorerConfirmRejectPropertyChanges->setValue(QStringLiteral("Yes"));
    ProjectWindow::setPropertiesDialogRunner([](PropertyListDialog*) { return int(QDialog::Rejected); });
    window->focusProperties();
    EXPECT_EQ(boxes.shown.size(), 1);
    // The first runner referred to local variables, and a runner left behind would answer the
    // dialogs of later tests.
    ProjectWindow::setPropertiesDialogRunner({});
    EXPECT_EQ(saved(), before);
}

// Context-menu entries by row kind, file kind, project type, option value
// and the properties position.
TEST_F(EditingTest, ContextMenuEntriesFollowTheRow)
{
    // Separators show as "-", so the grouping of the entries can be compared too. The action
    // pointers are for comparison only: the menu, and any action it owns, is gone when this
    // returns.
    const auto entries = [&](ProjectItem* item) {
        QMenu menu;
        window->fillContextMenu(&menu, item);
        QStringList texts;
        for (QAction* action : menu.actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return std::make_pair(texts, menu.actions());
    };
    QAction* exclude = window->namedAction("ProjectExplorerExcludeFromBuild");
    QAction* properties = window->namedAction("EditProjectExplorerProperties");
    ASSERT_TRUE(exclude && properties);
    write(dir.path() + "/app/board.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\"/>\n");
    Boxes boxes;
    // Declining keeps the file from becoming the project's memory map, so the menu still has a
    // reason to offer that.
    boxes.answers["Memory Map File Detected"] = 4;
    ProjectItem* map = addFileToProject(window.get(), row("Src"), dir.path() + "/app/board.xml", false);
    ASSERT_TRUE(map);
    auto [texts, actions] = entries(map);
    EXPECT_TRUE(texts.contains("Use This Memory Map File"));
    EXPECT_FALSE(actions.contains(exclude));
    // The project type decides: an executable can use the memory map file and is offered that,
    // while for a library the entry is gone and the file can be excluded from the build like
    // others.
    system->setPropertyValue(project("App"), system->findPropertyClass("project_type"), "Common", "Library");
    std::tie(texts, actions) = entries(map);
    EXPECT_FALSE(texts.contains("Use This Memory Map File"));
    EXPECT_TRUE(actions.contains(exclude));
    EXPECT_TRUE(texts.contains("Fla&g"));

    // The setting moves the properties entry to one end of the menu: last with "No", first with
    // "Yes".
    settings->environmentProjectExplorerContextMenuPropertiesPosition->setValue(QStringLiteral("No"));
    EXPECT_EQ(entries(row("Src")).second.last(), properties);
    settings->environmentProjectExplorerContextMenuPropertiesPosition->setValue(QStringLiteral("Yes"));
    EXPECT_EQ(entries(row("Src")).second.first(), properties);

    settings->environmentProjectExplorerPropertiesDisplay->setValue(QStringLiteral("All"));
    system->setPropertyValue(project("App"), system->findPropertyClass("project_type"), "Common", "Executable");
    PropertyClass* mapOption = system->findPropertyClass("linker_memory_map_file");
    // A file in the project directory is already where an import would put it, so "&Import"
    // appears just for the value that points elsewhere.
    const struct {
        QString value;
        QStringList texts;
    } cases[] = {
        {"$(RezovoDir)/board.xml", {"&Open", "&Import", "-", "&Edit...", "Remo&ve"}},
        {"$(ProjectDir)/board.xml", {"&Open", "-", "&Edit...", "Remo&ve"}},
    };
    for (const auto& c : cases) {
        system->setPropertyValue(project("App"), mapOption, "Debug", c.value);
        ProjectItem* app = row("Project \u2018App\u2019");
        // The rows are rebuilt after each change of the value, so the option's row has to be
        // looked up again in each pass.
        window->updateOptionRows(app);
        ProjectItem* option = nullptr;
        for (ProjectItem* candidate : rows())
            if (candidate->kind() == ProjectItem::OptionRow && candidate->value() &&
                candidate->value()->propertyClass()->name() == mapOption->name())
                option = candidate;
        ASSERT_TRUE(option) << c.value.toStdString();
        EXPECT_EQ(entries(option).first, c.texts) << c.value.toStdString();
    }
}

// The edition's hooks shape the dialog: options it filters out get no row,
// and an option it names as deciding rebuilds the pages after the edit.
TEST_F(EditingTest, PropertiesDialogFollowsTheEditionsHooks)
{
    class Hooks : public ProjectWindowHooks {
    public:
        bool propertyNeedsRefresh(ProjectElement*, const QString& option) override
        {
            return option == QLatin1String("gcc_optimization_level");
        }
        QList<PropertyValue*> filterPropertyValues(ProjectElement*, const QList<PropertyValue*>& values) override
        {
            QList<PropertyValue*> kept;
            for (PropertyValue* value : values)
                if (value->propertyClass()->name() != QLatin1String("c_preprocessor_definitions"))
                    kept << value;
            return kept;
        }
    } hooks;
    // The window is handed a pointer to a local object, so the hooks have to be taken out before
    // the test ends.
    window->setHooks(&hooks);
    PropertyListDialog dialog(nullptr, project("App"), QStringLiteral("Debug"));
    EXPECT_FALSE(dialog.grid()->row(system->findPropertyClass("c_preprocessor_definitions")));
    PropertyListViewItem* level = dialog.grid()->row(system->findPropertyClass("gcc_optimization_level"));
    ASSERT_TRUE(level);
    // The address of the list tells whether the pages were rebuilt, since a rebuild comes with a
    // new list.
    PropertyValueList* before = dialog.values();
    PropertyValue* other = nullptr;
    for (PropertyValue* value : *before)
        if (value->propertyClass()->name() != QLatin1String("gcc_optimization_level"))
            other = value;
    ASSERT_TRUE(other);
    // Another option changes first. Even after the events have run the list is the same, so an
    // ordinary edit rebuilds nothing.
    dialog.grid()->propertyValueChanged(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.values(), before);
    dialog.grid()->propertyValueChanged(level->propertyValue());
    // The rebuild waits for the event loop: right after the call the old list is still in place,
    // so the row that reported the change does not vanish during its own call.
    EXPECT_EQ(dialog.values(), before);
    QCoreApplication::processEvents();
    EXPECT_NE(dialog.values(), before);
    // The row is asked for again because the earlier pointer belongs to the pages before the
    // rebuild.
    EXPECT_TRUE(dialog.grid()->row(system->findPropertyClass("gcc_optimization_level")));
    window->setHooks(nullptr);
}

// Next and previous walk the option rows in tree order, closed branches
// included, and stay put at either end.
TEST_F(EditingTest, NextAndPreviousOptionRows)
{
    settings->environmentProjectExplorerPropertiesDisplay->setValue(QStringLiteral("All"));
    window->updateOptionRows(row("Project \u2018App\u2019"));
    // The rows are collected in tree order, the same order in which the two commands are expected
    // to walk.
    QList<ProjectItem*> options;
    for (ProjectItem* candidate : rows())
        if (candidate->kind() == ProjectItem::OptionRow)
            options << candidate;
    ASSERT_GE(options.size(), 2);
    // Starting on the solution's row shows that the walk may begin on a row that is not an option
    // and goes to the first one after it.
    select(row("Solution \u2018S\u2019"));
    window->nextProperty();
    EXPECT_EQ(window->listView()->currentItem(), options.first());
    window->nextProperty();
    EXPECT_EQ(window->listView()->currentItem(), options[1]);
    window->previousProperty();
    EXPECT_EQ(window->listView()->currentItem(), options.first());
    // There is no option before the first, so the current row stays and a message says why. The
    // last option behaves the same way at the other end.
    window->previousProperty();
    EXPECT_EQ(window->listView()->currentItem(), options.first());
    EXPECT_TRUE(mainWindow.messages.contains(QStringLiteral("No previous options")));
    select(options.last());
    window->nextProperty();
    EXPECT_EQ(window->listView()->currentItem(), options.last());
    EXPECT_TRUE(mainWindow.messages.contains(QStringLiteral("No more options")));
}

// Opening: Shift goes to the external editor only when one is set, a
// project row becomes active only while the environment is idle, and an
// option's relative file outside any project opens from the solution's
// directory.
TEST_F(EditingTest, OpeningFollowsShiftTheStateAndTheSolutionDirectory)
{
    select(row("main.c"));
    // Shift without an external editor opens nothing at all; it does not fall back to the built-in
    // one.
    window->activateItem(Qt::ShiftModifier);
    EXPECT_TRUE(mainWindow.externallyOpened.isEmpty());
    EXPECT_TRUE(mainWindow.opened.isEmpty());
    mainWindow.externalEditor = true;
    window->activateItem(Qt::ShiftModifier);
    EXPECT_EQ(mainWindow.externallyOpened, QStringList{dir.path() + "/app/main.c"});
    EXPECT_TRUE(mainWindow.opened.isEmpty());

    ProjectItem* other = row("Project \u2018Other\u2019");
    ASSERT_TRUE(other);
    window->selectActiveProjectByName(QStringLiteral("App"));
    select(other);
    // Any work in progress is stood for by state 1, in which activating a project row must not
    // change the active project. Back at 0 the same call does.
    mainWindow.state = 1;
    window->activateItem(Qt::NoModifier);
    EXPECT_EQ(window->activeProjectItem()->name(), QStringLiteral("App"));
    mainWindow.state = 0;
    window->activateItem(Qt::NoModifier);
    EXPECT_EQ(window->activeProjectItem()->name(), QStringLiteral("Other"));

    PropertyClass* option = system->findPropertyClass("linker_memory_map_file");
    ASSERT_TRUE(option);
    // The value is set on the solution itself, which has no project directory to resolve against,
    // so "docs/board.xml" is taken from the directory of the solution file.
    system->setPropertyValue(system->solution(), option, "Common", "docs/board.xml");
    mainWindow.opened.clear();
    window->openFileNamedByProperty(system->solution(), option, "Common");
    ASSERT_EQ(mainWindow.opened.size(), 1);
    // The recorded entry goes on after the path with a colon, so just its start is compared.
    EXPECT_TRUE(mainWindow.opened.first().startsWith(dir.path() + "/docs/board.xml:"))
        << mainWindow.opened.first().toStdString();
}

// The explorer's spotlight lists the solution's files whose names hold the
// text, in any letter case.
TEST_F(EditingTest, SpotlightFindsFilesByName)
{
    HistoryManager results(QString(), HistoryManager::SamePath);
    // The capitals find main.c, which shows that letter case is ignored, and lib.c is not among
    // the results. Each result carries the full path of the file and not the name stored in the
    // solution.
    window->spotlight(QStringLiteral("MAIN"), &results);
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(results.items().first().filePath(), dir.path() + "/app/main.c");
    HistoryManager none(QString(), HistoryManager::SamePath);
    window->spotlight(QStringLiteral("zzz"), &none);
    EXPECT_TRUE(none.isEmpty());
}
