// Explorer commands on a small solution: the option list with the
// source-control status, drops by row kind, the tools menu and compile
// action of the current row, linking another solution, and the
// pending-changes filter's restart.

#include "ExplorerFixture.h"

#include "app/services/ProjectExplorerService.h"
#include "app/services/SearchService.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/DropdownAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/NamedObjects.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/SearchBox.h"
#include "images/Pixmaps.h"
#include "project/environment/PunctuationProvider.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "windows/explorer/ProjectExplorerInstaller.h"
#include "windows/explorer/SourceControlStatusOptions.h"

#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace {

// Solution and project rows carry their kind and a quoted name, while folder and file rows are
// looked up by bare name. Taking the quotes from the punctuation provider keeps the lookup right
// whichever quote characters it supplies.
QString rowTitle(const char* kind, const char* name)
{
    return QString::fromLatin1(kind) + " " + g_punctuationProvider.openSingleQuote() + QString::fromLatin1(name) +
           g_punctuationProvider.closeSingleQuote();
}

const char* const kCommandsSolution = R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="S" version="2">
  <configuration Name="Common"/>
  <configuration Name="Debug"/>
  <project Name="App">
    <configuration Name="Common" project_directory="app"/>
    <folder Name="Src">
      <file file_name="main.c"/>
      <file file_name="main.h"/>
      <file file_name="old.c">
        <configuration Name="Debug" build_exclude_from_build="Yes"/>
      </file>
    </folder>
  </project>
</solution>
)";

// Each test starts from a freshly written and loaded solution. Rows are found by their text
// through row(), so the names in the solution text and in the tests have to stay in step.
class ExplorerCommandsTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        // The files are written before the load. Only main.c gets content on disk; main.h and
        // old.c exist as elements of the solution without a file behind them. A failed load is
        // fatal here, so the test body does not run on an empty window.
        path = dir.path() + "/S.qvProject";
        write(path, kCommandsSolution);
        write(dir.path() + "/app/main.c", "int main(void) { return 0; }\n");
        ASSERT_TRUE(load(path));
    }

    // An option row below the row, showing a copy of a status value.
    ProjectItem* addOptionRow(ProjectItem* parent, const QString& text)
    {
        // The new row shares its parent's element, so any difference in behaviour between the two
        // comes from the kind of row. As a child item it goes away with its parent unless it is
        // deleted earlier.
        return new ProjectItem(parent, nullptr, parent->element(), new SimplePropertyValue(sccs_status, text));
    }

    // Kept as a member so that a test which replaces the window can load the same solution again.
    QString path;
};

// The option list is taken twice from the same row, before and after a status is known, so the
// first list serves as the baseline for the second.
TEST_F(ExplorerCommandsTest, KnownSourceControlStatusJoinsTheOptionList)
{
    ProjectItem* file = row(QStringLiteral("main.c"));
    ASSERT_TRUE(file);
    // The caller owns the returned list, hence the unique_ptr. With no status set yet, the status
    // option must be absent rather than present with an empty value.
    std::unique_ptr<PropertyValueList> plain(file->propertyValues(QStringLiteral("Debug")));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->find(sccs_status));

    file->sourceControl.state = SourceControlItemStatus::Controlled;
    // Modified has to turn up as "different" and Conflict as "in conflict", both "Yes". Flags left
    // out, such as those for a lock or an available update, must read "No" instead of dropping
    // their option.
    file->sourceControl.flags = SourceControlControlled | SourceControlModified | SourceControlConflict;
    file->sourceControl.statusText = QStringLiteral("Modified");
    file->sourceControl.relativePath = QStringLiteral("app/main.c");
    file->sourceControl.lastAuthor = QStringLiteral("ann");
    std::unique_ptr<PropertyValueList> list(file->propertyValues(QStringLiteral("Debug")));
    ASSERT_TRUE(list);
    const struct {
        PropertyClass* option;
        QString value;
    } expected[] = {
        {sccs_provider_name, "None"},
        {sccs_locked, "No"},
        {sccs_different, "Yes"},
        {sccs_update_available, "No"},
        {sccs_in_conflict, "Yes"},
        {sccs_status, "Modified"},
        {sccs_last_author, "ann"},
        {sccs_relative_file_path, "app/main.c"},
        {sccs_working_file_path, file->filePathText()},
    };
    // The option name is streamed into each check because a failure inside the loop would
    // otherwise not tell which entry was wrong.
    for (const auto& e : expected) {
        PropertyValue* value = list->find(e.option);
        ASSERT_TRUE(value) << e.option->name().toStdString();
        EXPECT_EQ(value->value(), e.value) << e.option->name().toStdString();
        EXPECT_TRUE(e.option->isLocked());
        EXPECT_EQ(e.option->group(), QStringLiteral("(Source Control Status)"));
    }
    // Thirteen options join the list, of which the table above checks nine by value. Adding or
    // removing a status option means changing this number too.
    EXPECT_EQ(list->size(), plain->size() + 13);

    // A path row has a list of its own, whereas a group row answers with a null pointer and not
    // with an empty list, so callers must test the pointer before using it.
    auto* pathRow = new ProjectItem(file, nullptr, dir.path() + "/app/main.c", ProjectItem::PathRow);
    std::unique_ptr<PropertyValueList> pathValues(pathRow->propertyValues(QStringLiteral("Debug")));
    ASSERT_TRUE(pathValues);
    EXPECT_FALSE(pathValues->isEmpty());
    auto* group = new ProjectItem(file, nullptr, QStringLiteral("Output Files"), ProjectItem::OutputFilesGroup);
    EXPECT_EQ(group->propertyValues(QStringLiteral("Debug")), nullptr);
}

// Acceptance is decided by the kind of row: solution, project, folder and file rows take a drop,
// group and option rows refuse it.
TEST_F(ExplorerCommandsTest, ElementRowsTakeDropsAndGeneratedRowsDoNot)
{
    // The data stays empty on purpose of the check: whatever answer comes back depends on the row
    // and not on what is being dragged.
    QMimeData data;
    for (const QString& text :
         {rowTitle("Solution", "S"), rowTitle("Project", "App"), QStringLiteral("Src"), QStringLiteral("main.c")}) {
        ASSERT_TRUE(row(text)) << text.toStdString();
        EXPECT_TRUE(row(text)->acceptDrop(&data)) << text.toStdString();
    }
    auto* group = new ProjectItem(row(QStringLiteral("main.c")), nullptr, QStringLiteral("Dependencies"),
                                  ProjectItem::DependenciesGroup);
    EXPECT_FALSE(group->acceptDrop(&data));
    // The option row shares the element of "Src", which accepted the same data in the loop above,
    // so the refusal cannot stem from the element.
    EXPECT_FALSE(addOptionRow(row(QStringLiteral("Src")), QStringLiteral("x"))->acceptDrop(&data));
}

// The tools menu follows the current row; the compile action names a file
// built on its own and is otherwise enabled only on folders.
TEST_F(ExplorerCommandsTest, CurrentRowSetsToolsMenuAndCompileAction)
{
    QObject host;
    Actions actions(&host);
    auto* compile = dynamic_cast<RezovoAction*>(actions.findAction(QStringLiteral("BuildCompile")));
    ASSERT_TRUE(compile);
    // main.c can be compiled alone, so the action is enabled and carries its name. The header is
    // not compiled and old.c is excluded from the Debug build, so both disable it. The folder
    // enables it but leaves the argument empty.
    const struct {
        QString row;
        QString tools;
        bool enabled;
        QString argument;
    } cases[] = {
        {"main.c", "main.c", true, "main.c"},
        {"main.h", "main.h", false, ""},
        {"old.c", "old.c", false, ""},
        {"Src", "Src", true, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(row(c.row)) << c.row.toStdString();
        window->listView()->setCurrentItem(row(c.row));
        // The current item is set first and the refresh follows, since the checks read what the
        // refresh leaves behind. Taking the last tools entry keeps the check independent of how
        // many updates one change of row causes.
        window->refresh(false);
        EXPECT_EQ(mainWindow.toolsFor.last(), c.tools);
        EXPECT_EQ(compile->isEnabled(), c.enabled) << c.row.toStdString();
        EXPECT_EQ(compile->menuArgument(), c.argument) << c.row.toStdString();
    }
    // A path row hands the tools menu "file:" and its full path, where element rows hand over
    // their name. The file x.o is not created, so the path alone is enough.
    auto* pathRow = new ProjectItem(row(QStringLiteral("main.c")), nullptr, dir.path() + "/x.o", ProjectItem::PathRow);
    window->listView()->setCurrentItem(pathRow);
    window->refresh(false);
    EXPECT_EQ(mainWindow.toolsFor.last(), "file:" + dir.path() + "/x.o");
}

// Paths are compared by the place they mean and not by their spelling, and only file elements
// match here.
TEST_F(ExplorerCommandsTest, ElementsReferToTheirOwnFiles)
{
    ProjectElement* file = row(QStringLiteral("main.c"))->element();
    ProjectElement* folder = row(QStringLiteral("Src"))->element();
    EXPECT_TRUE(file->refersToPath(Path(dir.path() + "/app/main.c"), QStringLiteral("Debug")));
    // "app/../app/main.c" resolves to app/main.c, so it has to match just as the direct spelling
    // does.
    EXPECT_TRUE(file->refersToPath(Path(dir.path() + "/app/../app/main.c"), QStringLiteral("Debug")));
    EXPECT_FALSE(file->refersToPath(Path(dir.path() + "/app/main.h"), QStringLiteral("Debug")));
    // The folder "Src" is a grouping in the solution, so it does not answer for the directory that
    // holds its files. The empty path below must not match either, although a file element is
    // asked.
    EXPECT_FALSE(folder->refersToPath(Path(dir.path() + "/app"), QStringLiteral("Debug")));
    EXPECT_FALSE(file->refersToPath(Path(), QStringLiteral("Debug")));
}

// A successful link returns the linked element and adds its rows to the tree; a failed one returns
// null, shows one message and reports the place of the error.
TEST_F(ExplorerCommandsTest, LinkingASolutionAddsItsRowsOrReportsItsError)
{
    write(dir.path() + "/lib/L.qvProject", R"(<!DOCTYPE Quandrel_Project_File>
<solution Name="L" version="2">
  <configuration Name="Common"/>
  <project Name="Lib"><file file_name="lib.c"/></project>
</solution>
)");
    ProjectElement* linked = window->linkSolution(dir.path() + "/lib/L.qvProject");
    ASSERT_TRUE(linked);
    EXPECT_TRUE(row(rowTitle("Project", "Lib")));
    EXPECT_TRUE(row(QStringLiteral("lib.c")));
    // itemForElement leads from the returned element to its row. The linked solution has to be the
    // current row before canDelete() is asked, as that call takes no argument and answers for the
    // window's selection.
    window->listView()->setCurrentItem(window->itemForElement(linked));
    EXPECT_TRUE(window->canDelete());
    EXPECT_EQ(window->itemForElement(linked)->pixmap(0), addLinkIcon());

    // The project tag is left open, so the parser meets the closing solution tag too early and the
    // load fails with a position in the file.
    write(dir.path() + "/bad.qvProject", "<solution Name=\"B\">\n<project>\n</solution>\n");
    QStringList boxes;
    // The hook stands in for the dialog, so nothing waits for a click. It holds a reference to the
    // local list and is therefore removed again right after the call, before the list can go out
    // of scope.
    setMessageBoxTestHook([&boxes](const QString& heading, const QString& text) {
        boxes << heading + "|" + text;
        return 0;
    });
    EXPECT_EQ(window->linkSolution(dir.path() + "/bad.qvProject"), nullptr);
    setMessageBoxTestHook({});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("Can't load project file|The project file '")) << boxes.first().toStdString();
    ASSERT_EQ(mainWindow.placed.size(), 1);
    // The comparison ends at the colon after the file name, so the test requires that a position
    // follows without fixing its exact form.
    EXPECT_TRUE(mainWindow.placed.first().startsWith(dir.path() + "/bad.qvProject:"))
        << mainWindow.placed.first().toStdString();
}

// The filter's restart is seen from outside by looking for a running timer with an interval of 100
// ms among the window's children.
TEST_F(ExplorerCommandsTest, FilteringRestartsOnlyWithThePendingChangesFilter)
{
    const QList<QTimer*> timers = window->findChildren<QTimer*>();
    // Asking also resets: every timer is stopped while it is inspected, so each call reports only
    // what was started since the one before.
    const auto restarted = [&timers] {
        bool active = false;
        for (QTimer* timer : timers) {
            active = active || (timer->isActive() && timer->interval() == 100);
            timer->stop();
        }
        return active;
    };
    // The result is dropped here. The call just stops timers still running from the load, which
    // would otherwise count as a restart.
    restarted();
    window->filteringChanged();
    EXPECT_FALSE(restarted());
    auto* filter = window->findChild<RezovoAction*>(QStringLiteral("ToggleProjectSourceControlFilter"));
    ASSERT_TRUE(filter);
    filter->setEnabled(true);
    filter->setOn(true);
    // Switching the filter on may itself start a timer. Clearing once more makes the last check
    // depend on filteringChanged() alone.
    restarted();
    window->filteringChanged();
    EXPECT_TRUE(restarted());
}

// An option row paints its label in the text colour and its value in the
// mid colour; an empty value reads "None".
TEST_F(ExplorerCommandsTest, OptionRowsPaintLabelAndValueApart)
{
    ProjectItem* parent = row(QStringLiteral("main.c"));
    ASSERT_TRUE(parent);
    parent->setOpen(true);
    // Black for the label and red for the value, on white, let the two texts be told apart by
    // pixel colour without knowing the font or the exact layout.
    const auto paint = [&](const QString& value) {
        ProjectItem* option = addOptionRow(parent, value);
        QPalette palette = window->listView()->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Mid, QColor(255, 0, 0));
        QImage image(400, option->height(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&image);
            option->paintCell(&painter, palette, 0, image.width(), Qt::AlignLeft);
        }
        // Deleting the row takes it out of its parent, so the second value is painted with the
        // same tree as the first.
        delete option;
        // The leftmost x of black and of red pixels.
        int black = -1;
        // Both start at -1 for "not found". The scan runs column by column from the left, so the
        // first hit is the leftmost one and later hits are ignored.
        int red = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor pixel = image.pixelColor(x, y);
                // The limits skip the blended pixels at the edges of letters: a half-covered black
                // pixel is about 128 in each channel, and a half-covered red one has about 128 in
                // green and blue, so neither counts.
                if (black < 0 && pixel.red() < 60 && pixel.green() < 60 && pixel.blue() < 60)
                    black = x;
                if (red < 0 && pixel.red() > 200 && pixel.green() < 90 && pixel.blue() < 90)
                    red = x;
            }
        return std::make_pair(black, red);
    };
    // The null string must still produce red pixels, those of "None". If no value were painted,
    // shown would stay at -1 and fail against label, which has to be above 0.
    for (const QString& value : {QStringLiteral("Modified"), QString()}) {
        const auto [label, shown] = paint(value);
        EXPECT_GT(label, 0) << value.toStdString();
        EXPECT_GT(shown, label) << value.toStdString();
    }
}

// The window's own parts: the build menu of the registry's build actions,
// the build drop-down found by name, the folder drop-down enabled with the
// new-folder action, the tree's columns and the filter box, which names the
// focus key, clears before it closes and passes navigation keys to the tree.
TEST_F(ExplorerCommandsTest, WindowBuildsItsMenusColumnsAndFilterBox)
{
    QObject host;
    Actions actions(&host);
    QAction* focusFilter = actions.findAction(QStringLiteral("FocusProjectFilter"));
    ASSERT_TRUE(focusFilter);
    focusFilter->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+F")));
    Q3Action* buildProject = actions.findAction(QStringLiteral("BuildBuildProject"));
    ASSERT_TRUE(buildProject);
    buildProject->setText(QStringLiteral("Build Project"));
    buildProject->setStatusTip(QStringLiteral("Builds the active project"));
    actions.findAction(QStringLiteral("ProjectNewFolder"))->setText(QStringLiteral("New Folder"));
    // The fixture's window was made before the actions got these texts, so it is replaced. The
    // solution is closed first, and the old window is destroyed before the new one is constructed,
    // so the two never exist side by side.
    window->closeSolution();
    window.reset();
    window = std::make_unique<ProjectWindow>(QStringLiteral("&Project Explorer"), QPixmap(), "ProjectExplorerWindow",
                                             nullptr);
    // The global pointer still refers to the destroyed window and has to be set to the new one
    // before the solution is loaded.
    g_projectWindow = window.get();
    ASSERT_TRUE(load(path));

    QStringList entries;
    // Separators become "-", so the single string compared below fixes the grouping as well as the
    // order of the actions.
    for (QAction* action : window->buildMenu()->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(entries.join(' ').toStdString(),
              "BuildCompile - BuildBuildProject BuildRebuildProject BuildCleanProject - BuildBuildSolution "
              "BuildRebuildSolution BuildCleanSolution - BuildBatchBuildProject BuildBatchRebuildProject "
              "BuildBatchCleanProject - BuildBatchBuildSolution BuildBatchRebuildSolution BuildBatchCleanSolution");
    EXPECT_EQ(findNamedObject(QStringLiteral("ProjectExplorerBuildAction")), window->buildDropdown());
    EXPECT_EQ(window->buildDropdown()->menu(), window->buildMenu());
    // The drop-down takes over the text and status tip given to the build-project action above,
    // before the window was made.
    EXPECT_EQ(window->buildDropdown()->text(), QStringLiteral("Build Project"));
    EXPECT_EQ(window->buildDropdown()->statusTip(), QStringLiteral("Builds the active project"));
    EXPECT_EQ(window->folderDropdown()->text(), QStringLiteral("New Folder"));
    window->listView()->setCurrentItem(row(QStringLiteral("Src")));
    window->refresh(false);
    EXPECT_TRUE(window->folderDropdown()->isEnabled());
    window->listView()->setCurrentItem(row(QStringLiteral("main.c")));
    window->refresh(false);
    // For a file row the drop-down is compared with the action and not with a fixed value, because
    // the rule is that the two agree.
    EXPECT_EQ(window->folderDropdown()->isEnabled(),
              actions.findAction(QStringLiteral("ProjectNewFolder"))->isEnabled());

    ProjectListView* view = window->listView();
    // The fourth column has no title and is recognised by its header icon, which is why the
    // decoration is checked separately below.
    const QStringList titles = {"Project Items", "=Code", "=Data", ""};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(view->columnText(column), titles[column]) << column;
        if (column > 0) {
            // Only the right-aligned bit is tested, so a vertical alignment in the same value does
            // not matter.
            EXPECT_TRUE(view->columnAlignment(column) & Qt::AlignRight) << column;
        }
    }
    EXPECT_FALSE(view->model()->headerData(3, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_EQ(view->columns(), 4);
    EXPECT_EQ(view->gridLines(), 0xA00);
    EXPECT_EQ(view->itemMargin(), 1);

    SearchBox* box = window->searchBox();
    // The shortcut is formatted as native text on both sides, since its spelling differs between
    // platforms.
    EXPECT_EQ(box->lineEdit()->description(),
              "Filter Project (" + QKeySequence(QStringLiteral("Ctrl+Alt+F")).toString(QKeySequence::NativeText) + ")");
    window->show();
    window->startNameFiltering();
    ASSERT_FALSE(window->filterBar()->isHidden());
    // Starting from the first row gives the Down key a known target, the row below it. The key is
    // sent to the line edit, so the move shows that it was passed on to the tree.
    view->setCurrentItem(view->firstChild());
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(view->currentItem(), view->firstChild()->itemBelow());
    box->lineEdit()->setText(QStringLiteral("main"));
    // With "main" in the box, the first Escape only empties it and the bar stays. The second finds
    // it empty and hides the bar.
    QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(window->filterBar()->isHidden());
    QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(window->filterBar()->isHidden());
}

// The download and verify actions name the active project, its "&"
// doubled, and lose the name when the solution closes; closing also empties
// the tools menu and stops a running references search.
TEST_F(ExplorerCommandsTest, ActiveProjectNamesTheDebugActionsUntilTheSolutionCloses)
{
    // Stands in for the search service and counts the stop requests, so closing the solution can
    // be checked without a real search.
    class StopRecorder : public SearchService {
    public:
        void stopReferenceSearch() override { ++stops; }
        int stops = 0;
    } search;
    services().setSearch(&search);
    QObject host;
    Actions actions(&host);
    auto* download = dynamic_cast<RezovoAction*>(actions.findAction(QStringLiteral("DebugDownloadActive")));
    auto* verify = dynamic_cast<RezovoAction*>(actions.findAction(QStringLiteral("DebugVerifyActive")));
    ASSERT_TRUE(download && verify);
    window->selectActiveProjectByName(QStringLiteral("App"));
    EXPECT_EQ(download->menuArgument(), QStringLiteral("App"));
    EXPECT_EQ(verify->menuArgument(), QStringLiteral("App"));
    ProjectItem* project = window->activeProjectItem();
    ASSERT_TRUE(project);
    // Qt reads a single "&" in an action's text as a mnemonic mark, so "R&D" has to arrive as
    // "R&&D". Renaming the element is not enough: the title is updated and the project made active
    // again before the actions are checked.
    project->element()->setName(QStringLiteral("R&D"));
    project->updateTitle();
    window->setActiveProjectItem(project);
    EXPECT_EQ(download->menuArgument(), QStringLiteral("R&&D"));
    // Entries from the steps above are dropped, so the last one below must come from the closing.
    mainWindow.toolsFor.clear();
    window->closeSolution();
    EXPECT_TRUE(download->menuArgument().isEmpty());
    EXPECT_TRUE(verify->menuArgument().isEmpty());
    ASSERT_FALSE(mainWindow.toolsFor.isEmpty());
    EXPECT_EQ(mainWindow.toolsFor.last(), "-");
    EXPECT_EQ(search.stops, 1);
    // The recorder lives on this function's stack, so the registry has to let go of it before the
    // test returns.
    services().setSearch(nullptr);
}

// Compiles the C text with the ARM cross compiler into the object file.
void compileArm(const QString& object, const QByteArray& text)
{
    // The source lies beside the object: for main.o it would be main.o.src.c, which cannot collide
    // with the project's own main.c. The directory is made first because gcc does not create it.
    const QString source = object + ".src.c";
    QDir().mkpath(QFileInfo(object).path());
    {
        // The block closes the file, and with that flushes it, before gcc opens it.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QProcess gcc;
    gcc.start(QStringLiteral("arm-none-eabi-gcc"),
              {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-mthumb"), QStringLiteral("-O1"),
               QStringLiteral("-c"), source, QStringLiteral("-o"), object});
    // The wait fails when gcc cannot be started as well as after 60 seconds. A fatal failure here
    // leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(gcc.waitForFinished(60000));
    ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();
}

// The build marks the main window sets through the service: an element
// built shows its output rows and sizes, a rebuild shows the change against
// the sizes at build start, a clean drops the rows, and a configuration
// change takes the sizes shown as the new baselines. Folders added through
// the service can be undone; file elements are found by path.
TEST_F(ExplorerCommandsTest, BuildMarksFoldersAndFilesThroughTheService)
{
    const std::unique_ptr<ProjectExplorerService> service = makeProjectExplorerService(window.get());
    set(&EnvironmentSettings::environmentProjectExplorerStatisticsDisplay, QStringLiteral("Yes"));
    set(&EnvironmentSettings::environmentProjectExplorerShowOutputFiles, QStringLiteral("Yes"));
    // Rows queue their work when they are painted.
    for (ProjectItem* item : rows())
        item->setOpen(true);
    // Grabbing the viewport paints the rows, which fills the queues, and the loop then works them
    // off. The limit of 100 rounds keeps a row that queues itself again from hanging the test.
    const auto drain = [this] {
        window->listView()->viewport()->grab();
        for (int i = 0; i < 100 && (!window->updateQueue().isEmpty() || !window->refreshQueue().isEmpty()); ++i)
            window->refreshNext();
    };
    drain();
    ProjectItem* mainRow = row(QStringLiteral("main.c"));
    ASSERT_TRUE(mainRow);
    ProjectElement* mainFile = mainRow->element();
    ProjectElement* project = row(rowTitle("Project", "App"))->element();
    const QString object = g_projectSystem->outputFileName(mainFile, QStringLiteral("Debug"), true);
    ASSERT_FALSE(object.isEmpty());
    EXPECT_FALSE(ProjectWindow::findChildRowByText(mainRow, QStringLiteral("Output Files")));

    // One initialised int gives exactly 4 bytes of data, the figure checked below. The code size
    // depends on the compiler, so it is only required to be above zero.
    const QByteArray program = "int counter = 3;\nint main(void) { return counter; }\n";
    compileArm(object, program);
    service->markElementBuilt(mainFile);
    drain();
    ProjectItem* outputs = ProjectWindow::findChildRowByText(mainRow, QStringLiteral("Output Files"));
    ASSERT_TRUE(outputs);
    ASSERT_TRUE(outputs->firstChild());
    EXPECT_EQ(outputs->firstChild()->text(0), QFileInfo(object).fileName());
    // Sizes are read when their column is shown.
    EXPECT_FALSE(mainRow->text(1).trimmed().isEmpty());
    // Copied by value, because the rebuild below changes the row's sizes and the check needs the
    // earlier ones.
    const ItemSizes first = mainRow->currentSizes();
    EXPECT_EQ(first.state, ItemSizes::Known);
    EXPECT_GT(first.code, 0u);
    EXPECT_EQ(first.data, 4u);

    // 512 Thumb no-ops in a naked function: 1,024 more bytes of code.
    service->snapshotBuildMarks();
    // The naked attribute keeps an entry and return sequence out of the count, so 512 times 2
    // bytes is the whole difference. The build marks are taken before this compile, so that the
    // old size is the baseline.
    compileArm(object, program + "__attribute__((naked)) void pad(void) { __asm__(\".rept 512\\n nop\\n .endr\"); }\n");
    // Two quick compiles may carry nearly the same time. Five seconds ahead makes the rebuilt
    // object clearly newer than the first.
    QFile(object).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    service->markElementBuilt(mainFile);
    drain();
    // The column shows the difference, 1,024, while currentSizes() still holds the full size,
    // first.code + 1024. The brush for a grown size differs from the one checked after the
    // baseline is renewed.
    EXPECT_EQ(mainRow->text(1), QStringLiteral(" +1,024 "));
    EXPECT_EQ(mainRow->currentSizes().code, first.code + 1024);
    EXPECT_EQ(mainRow->columnBrush(1), QColor(244, 151, 88));

    // A change of configuration: what shows now is the baseline.
    service->refreshConfigurationItems();
    // Nothing was rebuilt in between: the same object now equals its baseline, so the plus sign
    // and the growth colour both go.
    EXPECT_FALSE(mainRow->text(1).contains('+')) << mainRow->text(1).toStdString();
    EXPECT_EQ(mainRow->columnBrush(1), QColor(51, 153, 255));

    // A clean drops the generated rows below the element.
    service->clearBuildStatus(project);
    // The clean was asked for the project, yet its effect is checked two levels down at main.c, so
    // it has to reach the elements below.
    EXPECT_FALSE(ProjectWindow::findChildRowByText(mainRow, QStringLiteral("Output Files")));
    EXPECT_TRUE(mainRow->outputFile().isEmpty());

    // Folders.
    ProjectElement* folder = service->addFolder(project, QStringLiteral("System Files"), QString());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->parentElement(), project);
    ASSERT_TRUE(folder->explorerItem());
    EXPECT_EQ(folder->explorerItem()->parent(), project->explorerItem());
    ASSERT_TRUE(window->canUndo());
    window->undo();
    EXPECT_FALSE(row(QStringLiteral("System Files")));
    EXPECT_EQ(service->addFolder(nullptr, QStringLiteral("X"), QString()), nullptr);

    // Files by path, through the recent rows or the solution.
    EXPECT_EQ(service->findFileElement(Path(dir.path() + "/app/main.c")), mainFile);
    window->selectFileItem(Path(dir.path() + "/app/main.c"));
    EXPECT_EQ(service->findFileElement(Path(dir.path() + "/app/main.c")), mainFile);
    EXPECT_EQ(service->findFileElement(Path(dir.path() + "/app/other.c")), nullptr);
    EXPECT_EQ(service->findFileElement(Path(dir.path() + "/app")), nullptr);

    // Without an explorer every operation answers as without a solution.
    window->closeSolution();
    // The service outlives the window it was made for, so it must notice that the window is gone.
    // The solution is closed before the window is destroyed, and the fixture's member is filled
    // again before the test ends.
    window.reset();
    EXPECT_EQ(service->findFileElement(Path(dir.path() + "/app/main.c")), nullptr);
    service->markElementBuilt(nullptr);
    window = std::make_unique<ProjectWindow>(QStringLiteral("&Project Explorer"), QPixmap(), "ProjectExplorerWindow",
                                             nullptr);
}

// A folder has output rows only while it names a unity file: its unity
// object, really built, shows below it, and once the name is gone the rows
// go with it although the object is still there.
TEST_F(ExplorerCommandsTest, FolderOutputRowsNeedAUnityFile)
{
    set(&EnvironmentSettings::environmentProjectExplorerShowOutputFiles, QStringLiteral("Yes"));
    ProjectItem* folderRow = row(QStringLiteral("Src"));
    ASSERT_TRUE(folderRow);
    ProjectElement* folder = folderRow->element();
    // The folder needs a file name so that an object name can be derived from it. The unity
    // property is set separately below, which lets the object exist while the property is still
    // empty.
    folder->setFileName(QStringLiteral("unity_src.c"));
    const QString object = g_projectSystem->outputFileName(folder, QStringLiteral("Debug"), true);
    ASSERT_FALSE(object.isEmpty());
    compileArm(object, "int unity_counter = 3;\n");
    // Sets or clears the unity name in the Common configuration, updates the rows and returns the
    // "Output Files" row, or null when there is none.
    const auto unityName = [&](const QString& name) {
        g_projectSystem->setProperty(folder, QStringLiteral("unity_build_file_name"), QStringLiteral("Common"), name);
        window->updateOutputRows(folderRow);
        return ProjectWindow::findChildRowByText(folderRow, QStringLiteral("Output Files"));
    };
    // The object is already built at this point, so the missing row comes from the empty name. The
    // last check of the test shows the same for the state after the name is removed.
    EXPECT_FALSE(unityName(QString()));
    ProjectItem* outputs = unityName(QStringLiteral("unity_src.c"));
    ASSERT_TRUE(outputs);
    ASSERT_TRUE(outputs->firstChild());
    EXPECT_EQ(outputs->firstChild()->text(0), QFileInfo(object).fileName());
    EXPECT_FALSE(unityName(QString()));
    EXPECT_TRUE(QFileInfo::exists(object));
}

// The headers gcc names in main.c's dependency file become rows below it,
// by name with their paths: sorted, as plain rows for "Flat", below a "Dependencies" row for
// "Grouped", and none for "None".
TEST_F(ExplorerCommandsTest, DependencyRowsComeFromTheCompilersDependencyFile)
{
    set(&EnvironmentSettings::environmentProjectExplorerShowOutputFiles, QStringLiteral("Yes"));
    for (ProjectItem* item : rows())
        item->setOpen(true);
    const auto drain = [this] {
        window->listView()->viewport()->grab();
        for (int i = 0; i < 100 && (!window->updateQueue().isEmpty() || !window->refreshQueue().isEmpty()); ++i)
            window->refreshNext();
    };
    // The work queued by the load is finished while no dependency file has been written yet.
    drain();
    ProjectItem* mainRow = row(QStringLiteral("main.c"));
    ASSERT_TRUE(mainRow);
    ProjectElement* mainFile = mainRow->element();
    const QString app = dir.path() + "/app";
    write(app + "/inc/zeta.h", "#include \"alpha.h\"\n");
    write(app + "/inc/alpha.h", "#pragma once\nint alpha;\n");
    write(app + "/main.c", "#include \"zeta.h\"\n#include \"alpha.h\"\nint main(void) { return alpha; }\n");
    const QString object = g_projectSystem->outputFileName(mainFile, QStringLiteral("Debug"), true);
    const QString dependencies = g_projectSystem->dependencyFileName(mainFile, QStringLiteral("Debug"), object, true);
    ASSERT_FALSE(object.isEmpty());
    ASSERT_FALSE(dependencies.isEmpty());
    QDir().mkpath(QFileInfo(object).path());
    QDir().mkpath(QFileInfo(dependencies).path());
    QProcess gcc;
    gcc.setWorkingDirectory(app);
    // With -MD the dependency file is written alongside the compile, and -MF puts it where the
    // project system looks for it. The source and include directory are given as absolute paths,
    // so the headers are listed with absolute paths too.
    gcc.start(QStringLiteral("arm-none-eabi-gcc"),
              {QStringLiteral("-mcpu=cortex-m3"), QStringLiteral("-mthumb"), QStringLiteral("-MD"),
               QStringLiteral("-MF"), dependencies, QStringLiteral("-I") + app + "/inc", QStringLiteral("-c"),
               app + "/main.c", QStringLiteral("-o"), object});
    ASSERT_TRUE(gcc.waitForFinished(60000));
    ASSERT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();
    // gcc names main.c, zeta.h, then alpha.h; the source itself is no row.
    const QStringList expected{"alpha.h=" + app + "/inc/alpha.h", "zeta.h=" + app + "/inc/zeta.h"};

    // Returns one "name=path" text for each path row directly below the parent, in tree order.
    // Groups and other rows are skipped, and a null parent gives an empty list, so the result of a
    // failed lookup can be passed straight in.
    const auto pathRows = [](Q3ListViewItem* parent) {
        QStringList texts;
        for (Q3ListViewItem* child = parent ? parent->firstChild() : nullptr; child; child = child->nextSibling())
            if (auto* item = dynamic_cast<ProjectItem*>(child))
                if (item->kind() == ProjectItem::PathRow)
                    texts << item->text(0) + QLatin1Char('=') + item->filePath().toString();
        return texts;
    };
    const auto show = [&](const char* choice) {
        set(&EnvironmentSettings::environmentProjectExplorerDependenciesDisplay, QLatin1String(choice));
        // Sorting by the list view is switched off, so the order read back is the one in which the
        // rows were placed and not one the view made.
        window->listView()->setSorting(-1);
        window->updateOutputRows(mainRow);
    };
    show("Flat");
    EXPECT_EQ(pathRows(mainRow), expected) << pathRows(mainRow).join('|').toStdString();
    EXPECT_FALSE(ProjectWindow::findChildRowByText(mainRow, QStringLiteral("Dependencies")));
    // Each change of the setting also has to remove the rows of the one before: the flat rows go
    // when the group appears, and "None" leaves neither.
    show("Grouped");
    EXPECT_TRUE(pathRows(mainRow).isEmpty());
    EXPECT_EQ(pathRows(ProjectWindow::findChildRowByText(mainRow, QStringLiteral("Dependencies"))), expected);
    show("None");
    EXPECT_TRUE(pathRows(mainRow).isEmpty());
    EXPECT_FALSE(ProjectWindow::findChildRowByText(mainRow, QStringLiteral("Dependencies")));
}

} // namespace
