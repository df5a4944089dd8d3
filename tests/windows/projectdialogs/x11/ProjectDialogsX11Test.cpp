// The new project wizard, the dependency editor and the project open dialog
// under real keys through the X server: the search typed, a template chosen
// by arrows, a name typed, a device chosen and Finish; Alt+Up and Alt+Down in
// the dependency editor; a folder and then a file chosen by typed names in
// the open dialog; screenshots of every wizard page, the editor and the open
// dialog for scripts/screens.sh.

#include "tests/windows/explorer/ExplorerFixture.h"

#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/RezovoListBox.h"
#include "gui/widgets/SearchBox.h"
#include "gui/widgets/TargetSelectionWidget.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "windows/explorer/ProjectItem.h"
#include "windows/projectdialogs/NewProjectDialog.h"
#include "windows/projectdialogs/ProjectDependencyEditor.h"
#include "windows/projectdialogs/ProjectOpenDialog.h"

#include "GuiTestSupport.h"
#include "ZqPaths.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Sends real pointer and key input to dialogs shown on an X display and checks the widgets, the
// project model and the files that result. A test shows and activates its dialog, waits until it
// is exposed, clicks a field for the focus and then runs a batch of keys. Steps are gathered in a
// gui::Xdotool object and sent by run(), with pauses between them for the dialog to react. The
// fixture gives the wizard a temporary installation and a temporary solution directory to work in.
class ProjectDialogsX11Test : public ExplorerTest {
protected:
    ProjectDialogsX11Test()
    {
        // A macro table that already exists is used as it is. Otherwise the fixture makes one, and
        // ownTable records that it has to take it down again.
        if (!systemMacroTable) {
            ownTable = std::make_unique<MacroTable>();
            systemMacroTable = ownTable.get();
        }
        // The old value is read before it is overwritten, so that the destructor can put it back.
        savedRezovoDir = systemMacroTable->systemMacros.value("RezovoDir");
        systemMacroTable->systemMacros.insert("RezovoDir", installation.path());
        QDir().mkpath(installation.path() + "/bin");
        // The link makes the built library reachable under the temporary installation, because
        // RezovoDir no longer points at the real one.
        QFile::link(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/libtwyrearm.so"),
                    installation.path() + "/bin/libtwyrearm.so");
        write(installation.path() + "/targets/project_templates.xml", "<projects/>\n");
        system->templatesFile = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/templates/wizard/create.xml");
        // Both template paths name the same test data, so the wizard's choices do not depend on an
        // installed template list.
        system->defaultTemplatesFile = system->templatesFile;
        set(&EnvironmentSettings::environmentGeneralSolutionDirectory, dir.path());
    }
    // The value goes back while the table still exists. If the fixture owns the table, the global
    // pointer is cleared here, before the ownTable member releases it.
    ~ProjectDialogsX11Test() override
    {
        systemMacroTable->systemMacros.insert("RezovoDir", savedRezovoDir);
        if (ownTable)
            systemMacroTable = nullptr;
    }

    // Clicks the middle of a widget in screen coordinates, as the X server expects. The widget
    // must already be shown, or the mapped position means nothing. A failed run is recorded, but
    // the calling test goes on.
    static void clickOn(QWidget* widget)
    {
        gui::Xdotool input;
        input.moveTo(widget->mapToGlobal(widget->rect().center())).sleep(100).click(1).sleep(200);
        EXPECT_TRUE(input.run());
    }

    // Stays null when a macro table existed before the fixture, and the destructor relies on that
    // to leave such a table in place.
    std::unique_ptr<MacroTable> ownTable;
    QTemporaryDir installation;
    QString savedRezovoDir;
};

TEST_F(ProjectDialogsX11Test, WizardByKeysCreatesTheProject)
{
    // The synthetic input travels through the X server, so the test makes no sense on another Qt
    // platform such as offscreen.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    NewProjectDialog dialog(nullptr, nullptr, 0);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(200);
    dialog.searchBox->lineEdit()->setFocus();
    gui::saveScreenshot(&dialog, QStringLiteral("new-project-templates"));
    {
        gui::Xdotool input;
        // Typing narrows the templates, and the two Down keys then lead from the search field to
        // the template that asks for a device. The pauses let the list follow.
        input.type(QStringLiteral("device")).sleep(300).key(QStringLiteral("Down")).sleep(150);
        input.key(QStringLiteral("Down")).sleep(200);
        ASSERT_TRUE(input.run());
    }
    ASSERT_TRUE(dialog.currentEntry());
    EXPECT_EQ(dialog.currentEntry()->description, "Asks for a device.");
    // Choosing the template also fills in a suggested name, which Ctrl+A and the typing below
    // replace with Blinky.
    EXPECT_EQ(dialog.nameEdit->text(), "Executable_1");
    gui::saveScreenshot(&dialog, QStringLiteral("new-project-template-searched"));

    clickOn(dialog.nameEdit);
    {
        gui::Xdotool input;
        input.key(QStringLiteral("ctrl+a")).type(QStringLiteral("Blinky")).sleep(200);
        // The location entry keeps Return for its own completion list.
        input.key(QStringLiteral("Return")).sleep(600);
        ASSERT_TRUE(input.run());
    }
    ASSERT_TRUE(dialog.targetChooser);
    // Return in the name field has moved the wizard on to the device page, so no click on the next
    // button was needed.
    ASSERT_EQ(dialog.visibleWidget(), dialog.targetChooser);
    gui::saveScreenshot(&dialog, QStringLiteral("new-project-device"));

    clickOn(dialog.targetChooser->widget()->searchBox()->lineEdit());
    {
        gui::Xdotool input;
        // The device is searched by its full name, and Down then selects the row that was found.
        // selectedText() below confirms it before the wizard is finished.
        input.type(QStringLiteral("STM32F103C8")).sleep(400).key(QStringLiteral("Down")).sleep(300);
        ASSERT_TRUE(input.run());
    }
    EXPECT_EQ(dialog.targetChooser->widget()->selectedText(), "STM32F103C8");
    gui::saveScreenshot(&dialog, QStringLiteral("new-project-device-chosen"));
    clickOn(dialog.finishButton());
    QTest::qWait(300);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(dialog.project);
    // The chosen device is stored in the project's Common configuration.
    EXPECT_EQ(dialog.project->configurationChild("Common")->property("arm_target_device_name"), "STM32F103C8");
    ASSERT_TRUE(window->activeProjectItem());
    EXPECT_EQ(window->activeProjectItem()->element(), dialog.project);
    // The fixture set the solution directory to dir, and the wizard adds a folder with the
    // project's name, which gives Blinky/Blinky.qvProject.
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/Blinky/Blinky.qvProject"));
}

// The settings, files and configurations pages of a template that has all
// three; on the files page Space on a folder row switches its files off and
// on again, the current row staying where it is.
TEST_F(ProjectDialogsX11Test, TemplatePagesAndSpaceOnAFolderRow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    NewProjectDialog dialog(nullptr, nullptr, 0);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Q3ListViewItem* everything = nullptr;
    // The templates are a tree of two levels, groups with their templates below, so the row is
    // looked for among the children of each group.
    for (Q3ListViewItem* group = dialog.templateList->firstChild(); group; group = group->nextSibling()) {
        for (Q3ListViewItem* row = group->firstChild(); row; row = row->nextSibling()) {
            if (row->text(0) == "Everything.")
                everything = row;
        }
    }
    ASSERT_TRUE(everything);
    dialog.templateList->setCurrentItem(everything);
    clickOn(dialog.nameEdit);
    {
        gui::Xdotool input;
        input.key(QStringLiteral("ctrl+a")).type(QStringLiteral("App")).sleep(200);
        ASSERT_TRUE(input.run());
    }
    clickOn(dialog.nextButton());
    QTest::qWait(300);
    // The first two titles are skipped, so the three names here belong to page(2), page(3) and
    // page(4), which are visited in that order below.
    ASSERT_EQ(dialog.pageTitles().mid(2),
              (QStringList{"Choose common project settings", "Select files to add to project",
                           "Select configurations to add to project"}));
    ASSERT_EQ(dialog.visibleWidget(), dialog.page(2));
    gui::saveScreenshot(&dialog, QStringLiteral("new-project-settings"));

    clickOn(dialog.nextButton());
    QTest::qWait(300);
    ASSERT_EQ(dialog.visibleWidget(), dialog.page(3));
    Q3CheckListItem* main = nullptr;
    for (Q3CheckListItem* item : dialog.fileItems) {
        // The row text starts with a space, so the comparison must include it.
        if (item->text(0) == " main.c")
            main = item;
    }
    // The folder row is reached through its file, so main.c must have a parent before the lines
    // below use it.
    ASSERT_TRUE(main && main->parent());
    Q3ListViewItem* folder = main->parent();
    Q3ListView* list = main->listView();
    const QRect row = list->itemRect(folder);
    {
        gui::Xdotool input;
        // The click lands 120 pixels into the folder's row and is there to make it current; Space
        // does the switching. If the click switched the files as well, the two would cancel out.
        input.moveTo(list->viewport()->mapToGlobal(QPoint(row.left() + 120, row.center().y()))).sleep(100);
        input.click(1).sleep(300).key(QStringLiteral("space")).sleep(300);
        ASSERT_TRUE(input.run());
    }
    EXPECT_EQ(list->currentItem(), folder);
    QStringList off;
    // The cast relies on the rows below this folder being check items. Both of them must have
    // followed the folder row.
    for (Q3ListViewItem* child = folder->firstChild(); child; child = child->nextSibling())
        off << child->text(0) + (static_cast<Q3CheckListItem*>(child)->isOn() ? " on" : " off");
    EXPECT_EQ(off, (QStringList{" copied.xml off", " main.c off"}));
    gui::saveScreenshot(&dialog, QStringLiteral("new-project-files-folder-off"));
    {
        gui::Xdotool input;
        input.key(QStringLiteral("space")).sleep(300);
        ASSERT_TRUE(input.run());
    }
    // The second Space brings the files back, and the folder row must still be current, or the key
    // would have gone to another row.
    EXPECT_EQ(list->currentItem(), folder);
    EXPECT_TRUE(main->isOn());
    gui::saveScreenshot(&dialog, QStringLiteral("new-project-files"));

    clickOn(dialog.nextButton());
    QTest::qWait(300);
    ASSERT_EQ(dialog.visibleWidget(), dialog.page(4));
    gui::saveScreenshot(&dialog, QStringLiteral("new-project-configurations"));
    clickOn(dialog.finishButton());
    QTest::qWait(300);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // main.c was switched on again before finishing, so the wizard must have written it into the
    // new project's folder.
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/App/main.c"));
}

TEST_F(ProjectDialogsX11Test, DependencyEditorReordersWithAltArrows)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ProjectElement* solution = system->createSolution("S", dir.path());
    ProjectElement* edited = system->createProject(solution, "App", dir.path() + "/App", "Executable");
    for (const char* name : {"Boot", "Drivers", "Library", "Tests"})
        system->createProject(solution, name, dir.path() + "/" + name, "Executable");
    // Tests is a project too but not a dependency. The order of the names in the stored text is
    // what this test changes.
    system->setProperty(edited, "project_dependencies", "Common", "Library;Drivers;Boot");
    ProjectPropertyValue value(system->builtin.project_dependencies, "Common", edited);
    ProjectDependencyEditor editor(nullptr);
    editor.loadValue(&value);
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    clickOn(editor.list);
    // The click gives the list the focus but may pick a row of its own, so the first row, Library,
    // is made current and selected afterwards.
    editor.list->setCurrentItem(editor.list->firstChild());
    editor.list->setSelected(editor.list->firstChild(), true);
    {
        gui::Xdotool input;
        // From Library;Drivers;Boot the first Alt+Down gives Drivers;Library;Boot and the second
        // Drivers;Boot;Library. Alt+Shift+Up must not count as Alt+Up, or Library would move back
        // before Boot.
        input.key(QStringLiteral("alt+Down")).sleep(200).key(QStringLiteral("alt+Down")).sleep(200);
        input.key(QStringLiteral("alt+shift+Up")).sleep(200);
        ASSERT_TRUE(input.run());
    }
    gui::saveScreenshot(&editor, QStringLiteral("project-dependency-editor"));
    EXPECT_EQ(editor.storeValue(), "Drivers;Boot;Library");
    system->closeSolution();
}

// Stands in for the main window and notes the paths it is asked to open. It reports success, so
// the dialog goes on as after a real opening.
class OpeningWindow : public RecordingMainWindow {
public:
    bool openFile(const QString& path, int line) override
    {
        (void)line;
        opened << path;
        return true;
    }
    QStringList opened;
};

TEST_F(ProjectDialogsX11Test, OpenDialogByTypedNames)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    OpeningWindow opening;
    // The recorder is local to this test, so the interface is set back to mainWindow at the end,
    // before the recorder goes out of scope.
    setMainWindowInterface(&opening);
    const QString root = dir.path() + "/tree";
    for (const char* name : {"main.c", "Main.h", "domain.c", "drivers/uart.c", "drivers/Makefile"})
        write(root + "/" + name, "x");
    ProjectOpenDialog dialog(nullptr, QDir(root));
    // A new dialog starts with the remembered search text, so it is cleared to begin with the full
    // list.
    dialog.searchBox->lineEdit()->clear();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    clickOn(dialog.searchBox->lineEdit());
    {
        gui::Xdotool input;
        input.type(QStringLiteral("src/MA")).sleep(300);
        ASSERT_TRUE(input.run());
    }
    gui::saveScreenshot(&dialog, QStringLiteral("project-open-dialog"));
    ASSERT_TRUE(dialog.fileList->selectedItem());
    // The folder part is ignored and the case does not matter. Main.h is selected although
    // domain.c also contains "ma", because it starts with the typed name.
    EXPECT_EQ(dialog.fileList->selectedItem()->text(0).toLower(), "main.h");
    {
        gui::Xdotool input;
        // Ctrl+A replaces the earlier text. Return on the drivers row enters the folder, so the
        // dialog stays open and the back button becomes usable.
        input.key(QStringLiteral("ctrl+a")).type(QStringLiteral("driv")).sleep(200);
        input.key(QStringLiteral("Return")).sleep(400);
        ASSERT_TRUE(input.run());
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.backButton->isEnabled());
    {
        gui::Xdotool input;
        // The search now works on the entries of drivers, where "make" finds Makefile. Return on a
        // file row opens it and closes the dialog.
        input.key(QStringLiteral("ctrl+a")).type(QStringLiteral("make")).sleep(200);
        input.key(QStringLiteral("Return")).sleep(400);
        ASSERT_TRUE(input.run());
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(opening.opened, QStringList{root + "/drivers/Makefile"});
    setMainWindowInterface(&mainWindow);
}

} // namespace
