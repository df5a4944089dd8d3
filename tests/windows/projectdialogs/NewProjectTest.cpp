// The new project wizard over template files of our own: the template list's
// groups, order, search and proposed names, and the creation of a solution
// and project with their files, folders and configurations.

#include "tests/windows/explorer/ExplorerFixture.h"

#include "ZqPaths.h"
#include "app/services/HistoryManager.h"
#include "build/KelmarqBuilder.h"
#include "gui/lists/ListViewItems.h"
#include "gui/lists/RezovoListView.h"
#include "gui/output/BuildLog.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/SearchBox.h"
#include "gui/widgets/TargetSelectionWidget.h"
#include "project/builder/Bookmark.h"
#include "project/builder/Idler.h"
#include "project/macros/MacroTable.h"
#include "project/macros/RezovoMacros.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/standard/ProjectTemplates.h"
#include "windows/explorer/ProjectItem.h"
#include "windows/projectdialogs/NewProjectDialog.h"

#include <QApplication>
#include <QDirIterator>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <functional>

namespace {

// Turns a bare file name into a path below the wizard's test data. With "list.xml" the result ends
// in "/templates/wizard/list.xml". The directory comes from a macro set by the build, so the tests
// do not depend on the working directory.
QString templatesPath(const char* name)
{
    return QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/templates/wizard/") + name;
}

// Typed as keys, so the line edit tells the text was edited.
void type(QWidget* widget, const QString& text)
{
    // Each character becomes one key press with key code 0, so the edit takes the character from
    // the event's text. sendEvent delivers at once, and the text is complete when the function
    // returns. An empty string sends nothing.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// A file that cannot be opened yields the marker "<missing>" instead of an empty array, so a
// failed comparison tells an absent file from an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Gives each test a temporary installation and points the global macro table and the project
// system's template file at test data. The static helpers read the dialog's template list as text
// and choose rows by their description.
class NewProjectTest : public ExplorerTest {
protected:
    NewProjectTest()
    {
        // A macro table that already exists is borrowed and its two macros are put back later.
        // Otherwise the fixture makes its own, and a non-null ownTable tells the destructor to
        // clear the global pointer.
        if (!systemMacroTable) {
            ownTable = std::make_unique<MacroTable>();
            systemMacroTable = ownTable.get();
        }
        // An installation of our own, whose one file a template copies.
        savedRezovoDir = systemMacroTable->systemMacros.value("RezovoDir");
        savedPackagesDir = systemMacroTable->systemMacros.value("PackagesDir");
        // The packages directory lies inside the installation directory, so one temporary
        // directory serves both macros and removes everything at the end.
        systemMacroTable->systemMacros.insert("RezovoDir", installation.path());
        systemMacroTable->systemMacros.insert("PackagesDir", installation.path() + "/packages");
        // The content matters: the "Everything." template copies this file, and its test expects
        // the same bytes in copied.xml.
        write(installation.path() + "/targets/project_templates.xml", "<projects/>\n");
        // This is the default for tests on this fixture. A derived constructor runs later, so its
        // own call to useTemplates or its own assignment replaces the choice.
        useTemplates("list.xml");
    }

    // Closing a solution goes back to the default file: both change.
    void useTemplates(const char* name)
    {
        system->templatesFile = templatesPath(name);
        system->defaultTemplatesFile = system->templatesFile;
    }
    // The old values go back while the table is still alive. An own table is destroyed with the
    // members, after this body, so the global pointer is cleared here and does not outlive it. A
    // derived fixture that swapped the table must swap it back first, or these inserts reach the
    // wrong one.
    ~NewProjectTest() override
    {
        systemMacroTable->systemMacros.insert("RezovoDir", savedRezovoDir);
        systemMacroTable->systemMacros.insert("PackagesDir", savedPackagesDir);
        if (ownTable)
            systemMacroTable = nullptr;
    }

    // "group: row | row" for each visible group row in list order.
    static QStringList shown(NewProjectDialog& dialog)
    {
        QStringList lines;
        // Groups and rows are filtered separately by visibility. A visible group whose rows are
        // all hidden would still give a line, "Generic: ", so a group that a search should have
        // hidden shows up in the comparison.
        for (Q3ListViewItem* group = dialog.templateList->firstChild(); group; group = group->nextSibling()) {
            if (!group->isVisible())
                continue;
            QStringList rows;
            for (Q3ListViewItem* row = group->firstChild(); row; row = row->nextSibling()) {
                if (row->isVisible())
                    rows << row->text(0);
            }
            lines << group->text(0) + ": " + rows.join(" | ");
        }
        return lines;
    }

    // Returns the first row in list order with exactly this description, hidden or not, and null
    // when there is none. Descriptions can repeat: "A board executable." finds the row under
    // Dravon Associates, not the one under ST.
    static Q3ListViewItem* rowOf(NewProjectDialog& dialog, const QString& description)
    {
        for (Q3ListViewItem* group = dialog.templateList->firstChild(); group; group = group->nextSibling()) {
            for (Q3ListViewItem* row = group->firstChild(); row; row = row->nextSibling()) {
                if (row->text(0) == description)
                    return row;
            }
        }
        return nullptr;
    }

    static void choose(NewProjectDialog& dialog, const QString& description)
    {
        Q3ListViewItem* row = rowOf(dialog, description);
        // A failed ASSERT returns from this helper and not from the calling test, which then goes
        // on with the former current row. The description in the message tells which choice
        // failed.
        ASSERT_TRUE(row) << description.toStdString();
        // Making the row current is what the tests rely on to update the proposed name and the
        // buttons.
        dialog.templateList->setCurrentItem(row);
    }

    // Stays null when a macro table existed before the fixture.
    std::unique_ptr<MacroTable> ownTable;
    QTemporaryDir installation;
    QString savedRezovoDir;
    QString savedPackagesDir;
};

// Reads the whole list as text after each change, so one comparison covers the order of groups,
// the order of rows and what is hidden.
TEST_F(NewProjectTest, TemplateListGroupsOrdersAndSearches)
{
    // The last argument selects how the dialog starts. In these tests 0 opens the template page
    // for a new solution, 1 adds to the given solution, and 2 opens the page that asks which of
    // the two is wanted.
    NewProjectDialog dialog(nullptr, nullptr, 0);
    // The groups are not in alphabetical order, and Generic comes first. Two templates may share a
    // description: both "Combined." rows stay.
    EXPECT_EQ(shown(dialog), (QStringList{
                                 "Generic: A generic executable. | An empty solution. | A generic library. | "
                                 "Combined. | Combined.",
                                 "Dravon Associates: A board executable.",
                                 "Acme: An Acme library.",
                                 "ST: A board executable.",
                             }));
    EXPECT_EQ(rowOf(dialog, "A board executable.")->text(2), "Nucleo-EK");
    // The first group's row carries a flag of its own. It is checked here and again after the last
    // search, when no visible group may hold it.
    auto* first = dynamic_cast<CompanyLogoListViewItem*>(dialog.templateList->firstChild());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->first());

    // Under this header the Dravon Associates group goes, while ST keeps its row with the same
    // description.
    dialog.projectHeaderClicked(1);
    EXPECT_EQ(shown(dialog), (QStringList{
                                 "Generic: A generic executable. | An empty solution. | A generic library. | "
                                 "Combined. | Combined.",
                                 "Acme: An Acme library.",
                                 "ST: A board executable.",
                             }));
    // The searches below expect the Dravon Associates group again, so the list goes back to the
    // first header before them.
    dialog.projectHeaderClicked(0);

    // The cases show that case and surrounding spaces do not matter and that more than the
    // description is searched: "DRAVON" also finds the row under ST, and "nucleo-ek" finds the
    // text of column 2. A group without a match disappears with its rows.
    const struct {
        const char* search;
        QStringList groups;
    } searches[] = {
        {"  DRAVON ", {"Dravon Associates: A board executable.", "ST: A board executable."}},
        {"nucleo-ek", {"Dravon Associates: A board executable.", "ST: A board executable."}},
        {"library", {"Generic: A generic library.", "Acme: An Acme library."}},
        {"never there", {}},
    };
    for (const auto& c : searches) {
        // The filter takes effect within setText, so the list can be read straight away without
        // running the event loop.
        dialog.searchBox->lineEdit()->setText(c.search);
        EXPECT_EQ(shown(dialog), c.groups) << c.search;
    }
    // Depends on the search that matches nothing being the last in the table. The text differs
    // from the one shown when there are no templates at all.
    EXPECT_EQ(dialog.templateList->emptyText(), "No matches");
    // Hidden groups are still children of the list, so the loop visits them. A group that is not a
    // logo item passes, as it has no flag to hold.
    for (Q3ListViewItem* group = dialog.templateList->firstChild(); group; group = group->nextSibling()) {
        auto* logo = dynamic_cast<CompanyLogoListViewItem*>(group);
        EXPECT_FALSE(logo && logo->first());
    }
}

TEST_F(NewProjectTest, NoTemplatesLeaveOnlyTheEmptySolution)
{
    // No such file is written, so the list has to cope with a missing template file.
    system->templatesFile = dir.path() + "/none.xml";
    system->defaultTemplatesFile = system->templatesFile;
    // When adding to a solution an empty solution makes no sense, so nothing is left to list. A
    // new solution, below, still offers that one row under Generic.
    NewProjectDialog added(nullptr, nullptr, 1);
    EXPECT_EQ(shown(added), QStringList());
    EXPECT_EQ(added.templateList->emptyText(), "No packages installed");
    NewProjectDialog fresh(nullptr, nullptr, 0);
    EXPECT_EQ(shown(fresh), QStringList{"Generic: An empty solution."});

    choose(fresh, "An empty solution.");
    // An empty solution has no project to set up, so there is no later page: the dialog can finish
    // from here but not go on.
    EXPECT_TRUE(fresh.finishButton()->isEnabled());
    EXPECT_FALSE(fresh.nextButton()->isEnabled());
}

TEST_F(NewProjectTest, ProposedNamesSkipTakenOnesUntilTheUserTypes)
{
    const QString path = dir.path() + "/S.qvProject";
    // The solution already holds Executable_1 and Executable_2, so the next free number for an
    // executable is 3. No name starts with Library, so that count begins at 1.
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <project Name=\"Executable_1\"/>\n  <project Name=\"Executable_2\"/>\n</solution>\n");
    ASSERT_TRUE(load(path));
    NewProjectDialog dialog(nullptr, system->solution(), 1);
    choose(dialog, "A generic executable.");
    EXPECT_EQ(dialog.nameEdit->text(), "Executable_3");
    EXPECT_EQ(dialog.locationEdit->fileName(), "");
    // The proposal follows the template as long as the user has not typed, so changing the choice
    // replaces Executable_3.
    choose(dialog, "A generic library.");
    EXPECT_EQ(dialog.nameEdit->text(), "Library_1");
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    // With the old text selected, the first typed character replaces it. Without this, "Mine"
    // would be added to "Library_1".
    dialog.nameEdit->selectAll();
    type(dialog.nameEdit, "Mine");
    // From the first key press on the name belongs to the user, and neither of the next two
    // choices may overwrite it.
    choose(dialog, "A generic executable.");
    EXPECT_EQ(dialog.nameEdit->text(), "Mine");
    choose(dialog, "Combined.");
    EXPECT_EQ(dialog.nameEdit->text(), "Mine");
}

// Every file below the directory, relative to it, sorted.
QStringList filesBelow(const QString& directory)
{
    QStringList files;
    // Directories themselves are not listed, so an empty folder on disk does not show, and neither
    // do hidden files. A directory that does not exist gives an empty list.
    QDirIterator it(directory, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(directory).relativeFilePath(it.next());
    // The iterator promises no order, so the sort lets tests compare with a fixed list.
    files.sort();
    return files;
}

void erase(QWidget* edit)
{
    // Select all and Backspace are sent as keys for the same reason as in type: the edit must see
    // them as the user's work. On an empty edit they change nothing.
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(edit, &all);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &backspace);
}

Q3CheckListItem* checkRow(const std::list<Q3CheckListItem*>& items, const QString& text)
{
    // The text must match exactly. File and folder rows start with a space, as in " a.c", while
    // configuration rows such as "Release" do not. The first match counts, and null means there is
    // none.
    for (Q3CheckListItem* item : items) {
        if (item->text(0) == text)
            return item;
    }
    return nullptr;
}

// Fixture for tests that run the wizard through to files on disk. It uses the template file with
// files, folders and configurations, and gathers the dialog's error messages so that a test can
// compare them.
class CreationTest : public NewProjectTest {
protected:
    CreationTest() { useTemplates("create.xml"); }

    // Chooses the template, types name and location and goes on.
    void start(NewProjectDialog& dialog, const QString& description, const QString& name)
    {
        // Critical messages go into the list through this hook. The lambda refers to the fixture,
        // which outlives each dialog made in a test.
        dialog.criticalMessage = [this](const QString& text) { messages << text; };
        choose(dialog, description);
        // Choosing a template may fill in a proposed name, so the field is cleared before typing.
        // With an empty name the field stays empty, which the first test uses to provoke the
        // refusal.
        erase(dialog.nameEdit);
        type(dialog.nameEdit, name);
        erase(dialog.locationEdit->lineEdit());
        // The location is the project's own directory, for example ".../App" for the name App. The
        // template page is still showing on return: each test calls next() or accept() itself.
        type(dialog.locationEdit->lineEdit(), dir.path() + "/" + name);
    }

    // Collects over all dialogs of a test, so one check at the end covers them all.
    QStringList messages;
};

// Runs the full template from a refused empty name to the saved project. The same dialog is used
// after the refusal, which shows that it stays usable.
TEST_F(CreationTest, TemplateMakesTheSolutionProjectAndFiles)
{
    NewProjectDialog dialog(nullptr, nullptr, 0);
    start(dialog, "Everything.", "");
    dialog.next();
    EXPECT_EQ(messages, QStringList{"Please enter a name for the project"});
    EXPECT_EQ(dialog.visibleWidget(), dialog.templatePage);
    // The name is checked before anything is made, so a refusal leaves no solution behind.
    EXPECT_FALSE(system->solution());

    start(dialog, "Everything.", "App");
    dialog.next();
    // The project exists as soon as the template page is left, because the later pages work on its
    // files and configurations. Finish completes it, and Back or Cancel has to take it away.
    ASSERT_TRUE(dialog.project);
    // The first two titles come before the template's own pages and are skipped.
    EXPECT_EQ(dialog.pageTitles().mid(2),
              (QStringList{"Choose common project settings", "Select files to add to project",
                           "Select configurations to add to project"}));
    // A row with a parent is written as "folder > file", so the list shows the tree as well as the
    // order. Rows without a parent stand alone.
    QStringList fileRows;
    for (Q3CheckListItem* item : dialog.fileItems)
        fileRows << (item->parent() ? item->parent()->text(0) + " >" : QString()) + item->text(0);
    EXPECT_EQ(fileRows, (QStringList{" Source Files > main.c", " Source Files > copied.xml",
                                     " Extras / Deep > unchecked.txt", " Chosen", " App.ld"}));
    // One file and one configuration are switched off. The file must be missing from the disk
    // afterwards, and the saved project must match the expected one, which covers the
    // configuration.
    checkRow(dialog.fileItems, " unchecked.txt")->setOn(false);
    checkRow(dialog.configurationItems, "Release")->setOn(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const QString projectDirectory = dir.path() + "/App";
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"App/App.ld", "App/App.qvProject", "App/copied.xml", "App/main.c"}));
    EXPECT_EQ(readAll(projectDirectory + "/main.c"), "int main(void) { return 0; }\n");
    EXPECT_EQ(readAll(projectDirectory + "/copied.xml"), "<projects/>\n");
    EXPECT_EQ(readAll(projectDirectory + "/App.ld"), "/* linker */");
    // Of the files made, the template asks for main.c alone to be opened in the editor.
    EXPECT_EQ(dialog.currentEntry()->openFiles, QStringList{projectDirectory + "/main.c"});
    // Compared byte for byte, so a change in how projects are written needs a new expected file.
    EXPECT_EQ(readAll(projectDirectory + "/App.qvProject"), readAll(templatesPath("create-expected.qvProject")));
    ProjectItem* active = window->activeProjectItem();
    ASSERT_TRUE(active);
    // The explorer must show the very element the dialog made, not another one of the same name.
    EXPECT_EQ(active->element(), dialog.project);
}

TEST_F(CreationTest, EmptySolutionIsSavedWithoutProjects)
{
    // A local history takes the place of the global one, so the test can count its entries and
    // leaves the real one untouched.
    HistoryManager history(QString(), HistoryManager::SamePath);
    HistoryManager* savedHistory = g_projectHistory;
    g_projectHistory = &history;
    NewProjectDialog dialog(nullptr, nullptr, 0);
    start(dialog, "An empty solution.", "Blank");
    EXPECT_TRUE(dialog.finishButton()->isEnabled());
    // The dialog finishes straight from the template page, so accept has to make and save the
    // solution itself.
    dialog.accept();
    EXPECT_EQ(messages, QStringList());
    ASSERT_TRUE(system->solution());
    EXPECT_EQ(system->solution()->projects().size(), 0);
    const QByteArray saved = readAll(dir.path() + "/Blank/Blank.qvProject");
    EXPECT_TRUE(saved.contains("<solution Name=\"Blank\"")) << saved.constData();
    // The lower-case "<project" matches a project element but not the document type line, which
    // has "Project" after an underscore.
    EXPECT_FALSE(saved.contains("<project")) << saved.constData();
    // The global must stop pointing at the local history before the test returns. The checks below
    // read the local object directly.
    g_projectHistory = savedHistory;
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.items().front().filePath(), dir.path() + "/Blank/Blank.qvProject");
    EXPECT_EQ(system->solutionPath, dir.path() + "/Blank/Blank.qvProject");
}

TEST_F(CreationTest, TemplateWithoutLaterPagesFinishesFromItsPage)
{
    // Replaces the fixture's create.xml and has to come before the dialog, whose list is filled
    // when it is constructed.
    useTemplates("list.xml");
    NewProjectDialog dialog(nullptr, nullptr, 0);
    start(dialog, "A generic library.", "Lib");
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    // The template adds no page of its own, so Next itself accepts the dialog and the test never
    // calls accept().
    dialog.next();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.project);
    EXPECT_EQ(window->activeProjectItem()->element(), dialog.project);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Lib/Lib.qvProject"));
}

TEST_F(CreationTest, BackAndCancelRemoveWhatWasMade)
{
    NewProjectDialog dialog(nullptr, nullptr, 0);
    start(dialog, "Everything.", "App");
    dialog.next();
    ASSERT_TRUE(system->solution());
    // Back undoes what Next made: both the project and the solution go. The name and location stay
    // in their fields, so the next call can go on without typing.
    dialog.back();
    EXPECT_EQ(dialog.visibleWidget(), dialog.templatePage);
    EXPECT_FALSE(dialog.project);
    EXPECT_FALSE(system->solution());
    dialog.next();
    ASSERT_TRUE(system->solution());
    // A single key shows that nothing from the first attempt remained to clash with the second.
    EXPECT_EQ(system->solution()->projects().keys(), QStringList{"App"});
    dialog.reject();
    EXPECT_FALSE(system->solution());
    // Cancel must also leave the disk as it was, so not even a project file may remain.
    EXPECT_EQ(filesBelow(dir.path()), QStringList());
}

TEST_F(CreationTest, DuplicateNameIsRefused)
{
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <project Name=\"App\"/>\n</solution>\n");
    ASSERT_TRUE(load(path));
    NewProjectDialog dialog(nullptr, system->solution(), 1);
    start(dialog, "Everything.", "App");
    dialog.next();
    EXPECT_EQ(messages, QStringList{"PLease select another project name as 'App' already exists in the solution"});
    EXPECT_EQ(dialog.visibleWidget(), dialog.templatePage);
    // The count shows that no second project was added before the name was refused.
    EXPECT_EQ(system->solution()->projects().size(), 1);
}

// Asked with a solution open, the dialog first asks where the project goes.
TEST_F(CreationTest, ChoicePageClosesTheOpenSolutionOrAddsToIt)
{
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <project Name=\"App\"/>\n</solution>\n");
    ASSERT_TRUE(load(path));
    // Kept to compare by identity: after a refusal the same solution object must still be open,
    // not one loaded again.
    ProjectElement* open = system->solution();
    {
        // A refused close ends the dialog and leaves the open solution alone.
        NewProjectDialog dialog(nullptr, open, 2);
        EXPECT_EQ(dialog.visibleWidget(), dialog.choicePage);
        int asked = 0, rejected = 0;
        // The comma operator counts the question and then returns false, which stands for a user
        // who refuses to close.
        dialog.unloadSolution = [&asked] { return ++asked, false; };
        QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
        dialog.newSolutionButton->click();
        // Exactly one question and one rejection: the dialog must not ask again while it closes.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(rejected, 1);
    }
    ASSERT_EQ(system->solution(), open);
    EXPECT_EQ(open->projects().keys(), QStringList{"App"});
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_EQ(rows().front()->element(), open);

    {
        // Added to the open solution: Back leads to the choice again.
        NewProjectDialog dialog(nullptr, open, 2);
        int asked = 0;
        // The hook would allow closing, but adding to the open solution must not ask at all. The
        // count is checked at the end of this block.
        dialog.unloadSolution = [&asked] { return ++asked, true; };
        dialog.addToSolutionButton->click();
        EXPECT_EQ(dialog.visibleWidget(), dialog.templatePage);
        EXPECT_TRUE(dialog.backButton()->isEnabled());
        EXPECT_FALSE(rowOf(dialog, "An empty solution."));
        // Back from the template page leads to the choice here because the dialog began there, and
        // the same choice can be made again.
        dialog.back();
        EXPECT_EQ(dialog.visibleWidget(), dialog.choicePage);
        dialog.addToSolutionButton->click();
        start(dialog, "Package files.", "Second");
        dialog.next();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(asked, 0);
    }
    ASSERT_EQ(system->solution(), open);
    EXPECT_EQ(open->projects().keys(), (QStringList{"App", "Second"}));
    // The new project is saved into the file of the solution that was open, and the solution's
    // path does not change.
    EXPECT_TRUE(readAll(path).contains("<project Name=\"Second\"")) << readAll(path).constData();
    EXPECT_EQ(system->solutionPath, path);

    {
        // A new solution: the open one is closed first, and there is no way back.
        NewProjectDialog dialog(nullptr, open, 2);
        // Here the hook really closes the solution and then returns true. After the click the
        // checks go through system->solution() and no longer use the old pointer.
        dialog.unloadSolution = [this] { return window->closeSolution(), true; };
        dialog.newSolutionButton->click();
        EXPECT_FALSE(system->solution());
        EXPECT_EQ(dialog.visibleWidget(), dialog.templatePage);
        EXPECT_FALSE(dialog.backButton()->isEnabled());
        EXPECT_TRUE(rowOf(dialog, "An empty solution."));
        start(dialog, "Package files.", "Fresh");
        dialog.next();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(system->solution());
    EXPECT_EQ(system->solution()->name(), "Fresh");
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Fresh/Fresh.qvProject"));
    EXPECT_EQ(messages, QStringList());
}

// Asked for a new solution while one is open (no explorer row was current),
// the dialog closes the open one before making its own; a refusal ends it.
TEST_F(CreationTest, NewSolutionClosesAnOpenOneFirst)
{
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <project Name=\"App\"/>\n</solution>\n");
    ASSERT_TRUE(load(path));
    ProjectElement* open = system->solution();
    {
        // Neither the mode nor the solution argument tells the dialog about the open solution, so
        // it has to find that out by itself.
        NewProjectDialog dialog(nullptr, nullptr, 0);
        int asked = 0, rejected = 0;
        dialog.unloadSolution = [&asked] { return ++asked, false; };
        QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
        start(dialog, "Package files.", "Fresh");
        // The question comes on Next, when the new solution is about to be made, and not when the
        // dialog opens.
        dialog.next();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(rejected, 1);
    }
    ASSERT_EQ(system->solution(), open);
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_EQ(rows().front()->element(), open);
    // After a refusal no Fresh directory may exist: the dialog asks before it writes.
    EXPECT_EQ(filesBelow(dir.path()), QStringList{"S.qvProject"});
    {
        NewProjectDialog dialog(nullptr, nullptr, 0);
        dialog.unloadSolution = [this] { return window->closeSolution(), true; };
        start(dialog, "Package files.", "Fresh");
        dialog.next();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_TRUE(system->solution());
    EXPECT_EQ(system->solution()->name(), "Fresh");
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_EQ(rows().front()->element(), system->solution());
    EXPECT_EQ(messages, QStringList());
}

TEST_F(CreationTest, PackageManagerLinkEndsTheDialogFirst)
{
    NewProjectDialog dialog(nullptr, nullptr, 0);
    // Both callbacks write into one list, so the comparison checks their order as well as that
    // each ran once.
    QStringList steps;
    QObject::connect(&dialog, &QDialog::rejected, [&steps] { steps << "rejected"; });
    dialog.installPackages = [&steps] { steps << "packages"; };
    QLabel* link = nullptr;
    // The label is found by its link target, since the test has no member of the dialog for it.
    for (QLabel* label : dialog.templatePage->findChildren<QLabel*>()) {
        if (label->text().contains("href='open-package-manager'"))
            link = label;
    }
    ASSERT_TRUE(link);
    // Emitting the signal stands in for a click on the link. The dialog must have been rejected by
    // the time the packages hook runs.
    emit link->linkActivated(QStringLiteral("open-package-manager"));
    EXPECT_EQ(steps, (QStringList{"rejected", "packages"}));
}

// The user sees why a template's file is missing: each refusal is an error
// row of the main build log.
TEST_F(CreationTest, RefusedTemplateNamesAreErrorsInTheMainBuildLog)
{
    BuildLog log;
    // The dialog reports refusals to the main window's log, so the local one is put in place
    // before Next and Finish and taken out before it goes out of scope.
    mainWindow.buildLog = &log;
    NewProjectDialog dialog(nullptr, nullptr, 0);
    start(dialog, "Names that leave the project.", "P");
    dialog.next();
    dialog.accept();
    mainWindow.buildLog = nullptr;
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QStringList errors;
    for (Q3ListViewItem* row = log.listView()->firstChild(); row; row = row->nextSibling()) {
        auto* item = dynamic_cast<BuildLogItem*>(row);
        ASSERT_TRUE(item);
        // The low eight bits of the flags are written before the text, so one string checks both.
        // Each expected line therefore starts with 4.
        errors << QString::number(item->flags() & 0xff) + " " + item->text(0);
    }
    EXPECT_EQ(errors, (QStringList{
                          "4 Template file \"../outside.c\" refused: it leaves the project directory",
                          "4 Template file \"/tmp/absolute-escape.c\" refused: it leaves the project directory",
                          "4 Template source \"/etc/hostname\" refused: it lies outside the project, installation "
                          "and packages directories",
                          "4 Template path \"/etc\" refused: it lies outside the project, installation and packages "
                          "directories",
                          "4 Template file \"/etc/passwd\" refused: it lies outside the project, installation and "
                          "packages directories",
                      }));
    // A refusal skips the one entry and not the template: the project is still saved, together
    // with its acceptable file.
    EXPECT_EQ(filesBelow(dir.path()), (QStringList{"P/P.qvProject", "P/kept.c"}));
}

// The files page: a folder row switches every file below it, and the
// template's files in the packages directory are copied into the project
// unless the user unchecks the import or the template's no-copy filter
// keeps them where they are.
TEST_F(CreationTest, FilesPageFoldersAndPackageImport)
{
    write(installation.path() + "/packages/lib/startup.s", "@ start\n");
    write(installation.path() + "/packages/keep/shared.h", "#pragma once\n");
    // With the import, startup.s is copied and the project names it relative to itself. Without
    // it, the file stays in the packages directory and the project names it through the macro.
    // shared.h stays there in both cases, so it is checked for both below.
    const struct {
        bool import;
        const char* name;
        QStringList files;
        const char* startup;
    } cases[] = {
        {true, "Copied", {"Copied.qvProject", "lib/startup.s", "top.c"}, "lib/startup.s"},
        {false, "Linked", {"Linked.qvProject", "top.c"}, "$(PackagesDir)/lib/startup.s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewProjectDialog dialog(nullptr, nullptr, 0);
        start(dialog, "Package files.", c.name);
        dialog.next();
        ASSERT_EQ(dialog.pageTitles().mid(2), QStringList{"Select files to add to project"});
        // Both files must have the same folder row as parent, because the keys below go to that
        // row.
        Q3CheckListItem* a = checkRow(dialog.fileItems, " a.c");
        Q3CheckListItem* b = checkRow(dialog.fileItems, " b.c");
        ASSERT_TRUE(a && b && a->parent() == b->parent());
        Q3ListView* list = a->listView();
        list->setCurrentItem(a->parent());
        // The rows start checked, so the first press switches both off, the second on and the
        // third off. They end unchecked, which the checks on the saved project need.
        for (bool on : {false, true, false}) {
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(list, &space);
            EXPECT_EQ(a->isOn(), on);
            EXPECT_EQ(b->isOn(), on);
        }
        // This file lies outside the folder, so the folder's switch must not reach it.
        EXPECT_TRUE(checkRow(dialog.fileItems, " top.c")->isOn());
        ASSERT_TRUE(dialog.importCheckBox);
        EXPECT_EQ(dialog.importCheckBox->text(), "&Import all files and package files");
        EXPECT_TRUE(dialog.importCheckBox->isChecked());
        dialog.importCheckBox->setChecked(c.import);
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        const QString directory = dir.path() + "/" + c.name;
        EXPECT_EQ(filesBelow(directory), c.files);
        const QByteArray saved = readAll(directory + "/" + c.name + ".qvProject");
        EXPECT_TRUE(saved.contains(QByteArray("file_name=\"") + c.startup + "\"")) << saved.constData();
        EXPECT_TRUE(saved.contains("file_name=\"$(PackagesDir)/keep/shared.h\"")) << saved.constData();
        // Neither the unchecked files nor their folder, now empty, may be written to the project.
        EXPECT_FALSE(saved.contains("a.c")) << saved.constData();
        EXPECT_FALSE(saved.contains("Source Files")) << saved.constData();
        // The next case asks for a new solution, and with this one still open its Next would first
        // ask to close it.
        window->closeSolution();
    }
    EXPECT_EQ(messages, QStringList());
}

TEST_F(CreationTest, DevicePageAppliesKnownDevicesOnly)
{
    QDir().mkpath(installation.path() + "/bin");
    // The temporary installation has no programs or libraries of its own, so the library from the
    // build is linked into it before the dialog is made.
    QFile::link(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/libtwyrearm.so"),
                installation.path() + "/bin/libtwyrearm.so");
    NewProjectDialog dialog(nullptr, nullptr, 0);
    start(dialog, "Asks for a device.", "Dev");
    dialog.next();
    ASSERT_TRUE(dialog.targetChooser);
    EXPECT_EQ(dialog.visibleWidget(), dialog.targetChooser);
    // The device page is the last one, so it finishes.
    EXPECT_TRUE(dialog.finishButton()->isEnabled());
    // No device has been picked by the test yet, so Next must stay on this page although it is the
    // last one.
    dialog.next();
    EXPECT_EQ(dialog.visibleWidget(), dialog.targetChooser);
    RezovoListBox* devices = dialog.targetChooser->widget()->listBox();
    int found = -1;
    for (int i = 0; i < int(devices->count()); ++i) {
        // The list may pad its entries, so spaces are trimmed before the comparison. The index
        // stays -1 when the device is missing, and the test stops before using it.
        if (devices->text(i).simplified() == "STM32F103C8")
            found = i;
    }
    ASSERT_GE(found, 0);
    devices->setCurrentItem(found);
    dialog.accept();
    // The device's settings are stored in the project's Common configuration. The core type was
    // not chosen by hand: it follows from the device.
    ProjectElement* common = dialog.project->configurationChild("Common");
    ASSERT_TRUE(common);
    EXPECT_EQ(common->property("arm_target_device_name"), "STM32F103C8");
    EXPECT_EQ(common->property("arm_core_type"), "Cortex-M3");
}

// Uses the same template as the build log test but calls the entry directly, without the dialog,
// so the refusals and the remaining file records can be examined.
TEST_F(CreationTest, TemplateNamesLeavingTheProjectAreRefused)
{
    ProjectTemplates templates(templatesPath("create.xml"));
    ProjectTemplateEntryList entries = loadTemplateEntries(&templates);
    ProjectTemplateEntry* entry = nullptr;
    for (auto& candidate : entries) {
        // The pointer refers into the entries list, which owns the entry and must live as long as
        // the pointer is used.
        if (candidate->description == "Names that leave the project.")
            entry = candidate.get();
    }
    ASSERT_TRUE(entry);
    QStringList refused;
    // Set before instantiate, which is where names are checked and refusals reported.
    entry->refused = [&refused](const QString& text) { refused << text; };
    ProjectElement* solution = system->createSolution("S", dir.path() + "/work");
    ProjectElement* project = entry->createProject(solution, "P", dir.path() + "/work/P");
    entry->instantiate(solution, project);
    // The same five refusals that appear as five rows in the main build log.
    EXPECT_EQ(refused.size(), 5) << refused.join("\n").toStdString();
    QStringList kept;
    // Refused entries are gone from the records. The packages file keeps its macro path, since
    // copying it into the project is left to the dialog.
    for (const TemplateFileRecord& record : entry->files)
        kept << record.name;
    EXPECT_EQ(kept, (QStringList{"kept.c", "$(PackagesDir)/lib/startup.s"}));
    EXPECT_EQ(filesBelow(dir.path()), QStringList{"work/P/kept.c"});
    EXPECT_FALSE(QFileInfo::exists("/tmp/absolute-escape.c"));
    // This solution was made directly on the project system, so no dialog takes it away again.
    system->closeSolution();
}

// The folders a template makes go again when they stay empty: one named
// twice and an empty one inside another go once, and a folder that holds a
// file stays without its empty folder.
TEST_F(CreationTest, EmptyFoldersNamedTwiceOrNestedGoOnce)
{
    const QString path = dir.path() + "/twice.xml";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Source Files is named three times: with a file, empty, and with an empty folder inside.
    // Empty has an empty child and a second mention, and Alone is named twice with nothing in it.
    // Removing a folder twice, or a parent before its child, would show here.
    file.write(R"(<!DOCTYPE Project_Templates_File>
<projects>
  <project template_name="TWICE" type="Executable" caption="Twice" description="Folders named twice.">
    <folder name="Source Files"><file name="kept.c" source=""><![CDATA[int kept;]]></file></folder>
    <folder name="Source Files"/>
    <folder name="Empty"><folder name="Inner"/></folder>
    <folder name="Empty"/>
    <folder name="Source Files"><folder name="Nothing"/></folder>
    <folder name="Alone"/>
    <folder name="Alone"/>
  </project>
</projects>
)");
    // Closing writes the buffered text to disk before the template file is read.
    file.close();
    ProjectTemplates templates(path);
    ProjectTemplateEntryList entries = loadTemplateEntries(&templates);
    ASSERT_EQ(entries.size(), 1u);
    ProjectTemplateEntry* entry = entries.front().get();
    ProjectElement* solution = system->createSolution("S", dir.path() + "/work");
    ProjectElement* project = entry->createProject(solution, "P", dir.path() + "/work/P");
    ASSERT_TRUE(project);
    entry->instantiate(solution, project);
    QStringList rows;
    // A std::function held by name lets the lambda call itself. It writes each folder or file with
    // its path and skips other children, such as configurations.
    const std::function<void(ProjectElement*, const QString&)> list = [&](ProjectElement* element,
                                                                          const QString& prefix) {
        for (ProjectElement* child : element->childElements()) {
            if (child->isFolder() || child->isFile()) {
                rows << prefix + child->name();
                list(child, prefix + child->name() + "/");
            }
        }
    };
    list(project, QString());
    // The three mentions of Source Files end as one folder with its file. Nothing, Empty, Inner
    // and Alone are all gone.
    EXPECT_EQ(rows, (QStringList{"Source Files", "Source Files/kept.c"})) << rows.join(", ").toStdString();
    system->closeSolution();
}

TEST_F(CreationTest, DynamicFoldersRecurseWhenTheAttributeIsPresent)
{
    ProjectTemplates templates(templatesPath("create.xml"));
    ProjectTemplateEntryList entries = loadTemplateEntries(&templates);
    ProjectTemplateEntry* entry = entries.front().get();
    // The descriptions pin the positions of the two entries, so a change in the template file's
    // order fails here and not in a puzzling way further down.
    ASSERT_EQ(entry->description, "Asks for a device.");
    entry = entries.at(2).get();
    ASSERT_EQ(entry->description, "Everything.");
    ProjectElement* solution = system->createSolution("S", dir.path());
    ProjectElement* project = entry->createProject(solution, "P", dir.path() + "/P");
    entry->instantiate(solution, project);
    const struct {
        const char* folder;
        const char* recurse;
    } folders[] = {{"Linked", "Yes"}, {"Chosen", "No"}};
    // Both folders are filled from the disk, and the recurse property is the one difference
    // checked: Yes for Linked and No for Chosen.
    for (const auto& c : folders) {
        ProjectElement* folder = system->findFolder(project, c.folder);
        ASSERT_TRUE(folder) << c.folder;
        EXPECT_TRUE(ProjectSystem::isDynamicFolder(folder)) << c.folder;
        EXPECT_EQ(folder->property("recurse"), c.recurse) << c.folder;
    }
    // Extras may be missing or hold something, but it must not be left as an empty folder.
    EXPECT_FALSE(system->findFolder(project, "Extras") &&
                 system->findFolder(project, "Extras")->childElements().isEmpty());
    system->closeSolution();
}

// The installation's own templates, over the staged installation and its
// configuration as qvRezovo reads them at start.
class StagedTemplateTest : public CreationTest {
protected:
    StagedTemplateTest() : savedTable(systemMacroTable)
    {
        // The swap comes before the registration and the insert, so that the staged values go into
        // this fixture's table and the table of the base fixture stays as it was.
        systemMacroTable = &stagedTable;
        registerRezovoMacros(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo"));
        // The packages directory is a new, empty one, so no installed package can add templates to
        // the list.
        systemMacroTable->systemMacros.insert("PackagesDir", packages.path());
        system->templatesFile = QStringLiteral("$(RezovoDir)/targets/project_templates.xml");
        system->defaultTemplatesFile = system->templatesFile;
    }
    ~StagedTemplateTest() override
    {
        // The solution is closed while the staged table is still in use. Then the old pointer
        // returns, because the staged table is destroyed after this body and the base destructor
        // writes to the global one.
        window->closeSolution();
        systemMacroTable = savedTable;
    }

    // The output of a binutils program run on the file; empty when it failed.
    static QString binutils(const char* program, const QStringList& arguments)
    {
        QProcess process;
        process.start(QStringLiteral("arm-none-eabi-") + QLatin1String(program), arguments);
        // A program that cannot be started also makes the wait fail. The empty result then fails
        // the caller's checks, for example because no .vectors line is found.
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return QString();
        return QString::fromLatin1(process.readAllStandardOutput());
    }

    MacroTable* savedTable;
    MacroTable stagedTable;
    QTemporaryDir packages;
};

// The executable template made for STM32F103C8 by the wizard builds each of
// its configurations with the cross compiler: an ELF whose vector table
// starts the device's flash, whose data lies in its RAM and whose entry is
// the start-up code's reset handler.
TEST_F(StagedTemplateTest, ExecutableForTheDeviceBuildsEveryConfiguration)
{
    // Without the cross compiler there is nothing to build with, so the test is skipped and does
    // not fail.
    if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    ASSERT_TRUE(systemMacroTable->systemMacros.contains("CC1")) << "the installation's configuration was not read";
    NewProjectDialog dialog(nullptr, nullptr, 0);
    // Only the wizard's own templates are listed.
    EXPECT_EQ(shown(dialog).join('\n').toStdString(),
              "Generic: An empty solution. | A generic executable for an ARM Cortex-M device. | A generic static "
              "library for ARM Cortex-M devices.");
    start(dialog, "A generic executable for an ARM Cortex-M device.", "Blinky");
    dialog.next();
    ASSERT_TRUE(dialog.targetChooser);
    EXPECT_EQ(dialog.visibleWidget(), dialog.targetChooser);
    RezovoListBox* devices = dialog.targetChooser->widget()->listBox();
    for (int i = 0; i < int(devices->count()); ++i) {
        if (devices->text(i).simplified() == "STM32F103C8")
            devices->setCurrentItem(i);
    }
    // The device is chosen now, so Next leaves the device page, unlike in the test that calls it
    // without a choice.
    dialog.next();
    EXPECT_EQ(dialog.pageTitles().mid(2), (QStringList{"Select Target Device", "Select files to add to project",
                                                       "Select configurations to add to project"}));
    QStringList fileRows;
    for (Q3CheckListItem* item : dialog.fileItems)
        fileRows << (item->parent() ? item->parent()->text(0) + " >" : QString()) + item->text(0);
    EXPECT_EQ(fileRows, (QStringList{" Source Files > main.c", " System Files > cortex_m_startup.c"}));
    QStringList configurationRows;
    for (Q3CheckListItem* item : dialog.configurationItems)
        configurationRows << item->text(0);
    EXPECT_EQ(configurationRows, (QStringList{"Debug", "Release"}));
    // No box was changed, so both files and both configurations are kept, which the checks below
    // rely on.
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages, QStringList());

    const QString projectDirectory = dir.path() + "/Blinky";
    EXPECT_EQ(filesBelow(projectDirectory), (QStringList{"Blinky.qvProject", "cortex_m_startup.c", "main.c"}));
    // The copies are compared with the installation's originals byte for byte, so nothing in them
    // may be replaced on the way.
    for (const char* name : {"main.c", "cortex_m_startup.c"})
        EXPECT_EQ(readAll(projectDirectory + "/" + name),
                  readAll(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo") + "/targets/Cortex_M/" + name))
            << name;
    ProjectElement* project = dialog.project;
    ASSERT_TRUE(project);
    EXPECT_EQ(project->configurationChild("Common")->property("arm_core_type"), "Cortex-M3");
    const QStringList configurations = configurationNames(project, ListPlatformVisible);
    ASSERT_EQ(configurations, (QStringList{"Debug", "Release"}));

    QStringList sizes;
    for (const QString& configuration : configurations) {
        SCOPED_TRACE(configuration.toStdString());
        KelmarqBuilder builder(-1, false, false, true, nullptr, true, true, false);
        Idler idler;
        // The output of the build is held back and shown only with a failed check. The capture
        // ends right after the build, before an ASSERT could return with it still on.
        testing::internal::CaptureStdout();
        const bool built = system->generateBuildSteps(project, configuration, &builder, &idler, 0);
        const std::string console = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(built) << console;
        // The return value and the failure flag are checked separately, since both have to report
        // success.
        ASSERT_FALSE(system->buildFailed) << console;
        const QString elf = system->stepOutputFileName(BuildKind::Link, project, configuration, true);
        ASSERT_TRUE(QFileInfo::exists(elf)) << elf.toStdString() << "\n" << console;

        // The wide format keeps each section on one line, which the filters below need to see the
        // name and the address together.
        const QStringList sections = binutils("readelf", {"-S", "-W", elf}).split('\n');
        // The spaces around the name keep out sections whose names merely contain it.
        const QStringList vectors = sections.filter(" .vectors ");
        ASSERT_EQ(vectors.size(), 1) << sections.join('\n').toStdString();
        EXPECT_TRUE(vectors.first().contains(" 08000000 ")) << vectors.first().toStdString();
        const QStringList data = sections.filter(QRegularExpression(" \\.(data|bss|stack) "));
        EXPECT_EQ(data.size(), 3) << sections.join('\n').toStdString();
        for (const QString& line : data)
            EXPECT_TRUE(line.contains(QRegularExpression(" 200[0-4][0-9a-f]{4} "))) << line.toStdString();

        QString reset;
        // A line of nm has the form "address T name". The space and letter before the name make
        // sure that it is a global symbol in the code and not the end of a longer name.
        for (const QString& line : binutils("nm", {elf}).split('\n')) {
            if (line.endsWith(QLatin1String(" T reset_handler")))
                reset = line.section(' ', 0, 0);
        }
        ASSERT_FALSE(reset.isEmpty());
        // The entry is the handler, whatever its Thumb bit.
        const QRegularExpressionMatch entry =
            QRegularExpression("Entry point address:\\s+0x([0-9a-f]+)").match(binutils("readelf", {"-h", elf}));
        ASSERT_TRUE(entry.hasMatch());
        // Setting the lowest bit on both sides makes them comparable: 08000100 and 08000101 both
        // become 08000101.
        EXPECT_EQ(entry.captured(1).toUInt(nullptr, 16) | 1u, reset.toUInt(nullptr, 16) | 1u) << reset.toStdString();
        // The first line of size is a heading, so the second is taken, and its first column is the
        // size of the code. The list follows the configurations: Debug at 0, Release at 1.
        sizes << binutils("size", {elf}).section('\n', 1, 1).simplified().section(' ', 0, 0);
    }
    // Release is optimised for size.
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_LT(sizes.at(1).toInt(), sizes.at(0).toInt()) << sizes.join(' ').toStdString();
}

} // namespace
