// The simple properties dialog's pages by groups, and the new-folder
// dialog as the explorer runs it.

#include "tests/windows/explorer/ExplorerFixture.h"

#include "app/services/Services.h"
#include "gui/lists/RezovoListView.h"
#include "gui/options/PageDialog.h"
#include "gui/properties/FileSelectorComboBox.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ProjectPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "windows/projectdialogs/DynamicFolderEditor.h"
#include "windows/projectdialogs/FilterEditor.h"

#include "gui/core/FileType.h"
#include "gui/widgets/RezovoComboBoxQt4.h"

#include "windows/projectdialogs/NewFileDialog.h"
#include "windows/projectdialogs/NewFolderDialog.h"
#include "windows/projectdialogs/ProjectDialogsInstaller.h"
#include "windows/projectdialogs/SimplePropertiesDialog.h"
#include <QLabel>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs the property, new-file, new-folder, dynamic-folder and filter dialogs and compares what
// they show and store with the project model, the explorer rows and the disk. The fixture tests
// write a small .qvProject, load it and look rows up by their shown text. Dialogs are built
// directly here, except the new-folder dialog, which the window starts and a timer answers inside
// its modal loop. The folder editors load their fields from a property value tied to an element
// and write back through it.
TEST(SimplePropertiesDialog, PagesFollowTheGroups)
{
    PropertyClass plain("plain", PropertyClass::String, 0);
    PropertyClass speedA("speed", PropertyClass::String, 0);
    speedA.setGroup("Serial");
    PropertyClass parity("parity", PropertyClass::String, 0);
    parity.setGroup("Serial");
    PropertyClass width("width", PropertyClass::String, 0);
    width.setGroup("Display");
    // A group gets its own page only when the classes do not all share one group. Two Serial
    // classes give just All, while one ungrouped class beside a Serial one gives All and Serial.
    // An ungrouped class adds no page of its own.
    const struct {
        QList<PropertyClass*> classes;
        QStringList pages;
    } cases[] = {
        {{&plain}, {"All"}},
        {{&speedA, &parity}, {"All"}},
        {{&plain, &speedA}, {"All", "Serial"}},
        {{&width, &speedA, &parity}, {"All", "Display", "Serial"}},
    };
    for (const auto& c : cases) {
        PropertyValueList values(true);
        for (PropertyClass* option : c.classes) {
            auto* value = new SimplePropertyValue(option, QStringLiteral("x"));
            values.append(value);
        }
        SimplePropertiesDialog dialog("Set properties", nullptr, &values);
        EXPECT_EQ(dialog.pageNames(), c.pages);
        EXPECT_EQ(dialog.currentPageName(), "All");
        // The dialog is not shown here, so isVisible() would be false in all cases. isHidden()
        // still tells whether the button frame was explicitly hidden, which is expected when All
        // is the sole page.
        EXPECT_EQ(dialog.pageButtonFrame()->isHidden(), c.pages.size() == 1);
        // The dialog was given the list's address and still exists here, so the list is emptied as
        // soon as its values are deleted and keeps no dangling pointers.
        qDeleteAll(values);
        values.clear();
    }
}

TEST(NewFileDialog, NamesAndTheOkButton)
{
    // The extension is added only to a name without a dot. So main becomes main.c, but "main." and
    // startup.old stay as typed, and with an empty extension notes does not turn into "notes.".
    const struct {
        const char* typed;
        const char* extension;
        const char* name;
    } names[] = {
        {"main", "c", "main.c"}, {"main.cpp", "c", "main.cpp"},
        {"main.", "c", "main."}, {"startup.old", "c", "startup.old"},
        {"notes", "", "notes"},
    };
    for (const auto& c : names)
        EXPECT_EQ(NewFileDialog::fileNameWithExtension(c.typed, c.extension), QString(c.name)) << c.typed;

    NewFileDialog dialog(nullptr, nullptr);
    QObject owner;
    dialog.addTemplate(new projectdialogs::NewFileTemplate(&owner, "C", "C++ File", "C++.", "cpp", QPixmap()));
    dialog.addTemplate(new projectdialogs::NewFileTemplate(&owner, QString(), "Hidden", "", "h", QPixmap()));
    dialog.addTemplate(new projectdialogs::NewFileTemplate(&owner, "", "Text", "Plain text.", "", QPixmap()));
    dialog.addTemplate(
        new projectdialogs::NewFileTemplate(&owner, "C", "C File", "Creates a C source file.", "c", QPixmap()));
    dialog.fillTemplateList();
    QStringList listed;
    for (Q3ListViewItem* item = dialog.templateList->firstChild(); item; item = item->nextSibling())
        listed << item->text(0);
    // Three of the four templates are listed, in the order they were added. One with an extension
    // shows it in brackets after its title, one without shows the bare title.
    EXPECT_EQ(listed, (QStringList{"C++ File (.cpp)", "Text", "C File (.c)"}));
    // The initial choice is the third row rather than the first, and the description label already
    // follows it.
    EXPECT_EQ(dialog.templateList->currentItem()->text(0), "C File (.c)");
    EXPECT_EQ(dialog.descriptionLabel->text(), "Creates a C source file.");
    // Blank text, a path separator, a wildcard or a colon keeps the OK button off. The name
    // accepted below shows that a space inside the name, a dash and a digit are fine.
    for (const char* bad : {"", "   ", "a/b", "a*b", "c:d"}) {
        dialog.nameEdit->setText(bad);
        EXPECT_FALSE(dialog.button(1)->isEnabled()) << bad;
    }
    dialog.nameEdit->setText("main file-1.c");
    EXPECT_TRUE(dialog.button(1)->isEnabled());
}

// Adds nothing to ExplorerTest and only gives these tests a suite name. The members used below,
// such as dir, load(), row(), system and window, come from the base.
class NewFolderTest : public ExplorerTest {};

TEST_F(NewFolderTest, NewFileInAProjectIsAddedAndCreated)
{
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\"/>\n  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    ProjectItem* app = row("Project \u2018App\u2019");
    NewFileDialog dialog(nullptr, app);
    EXPECT_EQ(dialog.headerLabel()->text(), "New File in App");
    // The location offered is the project_directory of the Common configuration, resolved against
    // the folder of the solution file.
    EXPECT_EQ(dialog.locationEdit->fileName(), dir.path() + "/app");
    QObject owner;
    dialog.addTemplate(new projectdialogs::NewFileTemplate(&owner, "C", "C File", "C.", "c", QPixmap()));
    dialog.fillTemplateList();
    dialog.nameEdit->setText("main");
    // The typed name has no dot, so the template's extension completes it to main.c. Accepting
    // both creates the file on disk and adds its row to the explorer.
    dialog.accept();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/app/main.c"));
    ASSERT_TRUE(row("main.c"));
    // The element holds the bare name, not the full path, because the file lies directly in the
    // project's directory.
    EXPECT_EQ(row("main.c")->element()->fileName(), "main.c")
        << row("main.c")->element()->fileName().toStdString() << " in " << dir.path().toStdString();
}

TEST_F(NewFolderTest, AcceptedUntouchedGivesAPlainNewFolder)
{
    // The window reaches the real dialog through the dialog service, so the project dialogs are
    // installed before the command runs and taken out again at the end.
    installProjectDialogs(nullptr);
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\"/>\n  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    ProjectItem* app = row("Project \u2018App\u2019");
    ASSERT_TRUE(app);
    window->listView()->setCurrentItem(app);
    QString shownName;
    // newFolderClicked blocks in a modal loop, so the answer has to be queued before the call. The
    // timer fires inside that loop, where the dialog is the active modal widget, and accept() lets
    // the command return.
    QTimer::singleShot(0, [&shownName] {
        auto* dialog = qobject_cast<RezovoDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* folder = dynamic_cast<NewFolderDialog*>(dialog);
        ASSERT_TRUE(folder);
        shownName = folder->nameEdit->text();
        dialog->accept();
    });
    QMetaObject::invokeMethod(window.get(), "newFolderClicked");
    EXPECT_EQ(shownName, "New Folder");
    ProjectElement* folder = system->findFolder(app->element(), "New Folder");
    ASSERT_TRUE(folder);
    EXPECT_FALSE(ProjectSystem::isDynamicFolder(folder));
    // Creating the folder makes a single undo entry, so one undo() is enough to remove it.
    EXPECT_EQ(window->undoList().size(), 1);
    window->undo();
    EXPECT_FALSE(system->findFolder(app->element(), "New Folder"));
    services().setDialogs(nullptr);
}

// Synchronising shows new files on disk, the editor reads a stored "yes"
// as unticked and stores "No", converting keeps the rows.
TEST_F(NewFolderTest, DynamicFolderCommands)
{
    // a.c exists before the load, so the folder shows it from the start. b.c is written after the
    // load, so its row depends on the reload command.
    write(dir.path() + "/app/drv/a.c", "int a;\n");
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                "    <folder Name=\"Drv\" path=\"drv\" filter=\"*.c\" recurse=\"yes\" exclude=\"\"/>\n"
                "  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    ProjectItem* drv = row("Drv");
    ASSERT_TRUE(drv);
    EXPECT_TRUE(row("a.c"));
    write(dir.path() + "/app/drv/b.c", "int b;\n");
    // Both commands in this test are sent by slot name without arguments, so the folder they act
    // on is chosen by making its row current first.
    window->listView()->setCurrentItem(drv);
    QMetaObject::invokeMethod(window.get(), "reloadDynamicFolder");
    EXPECT_TRUE(row("b.c"));

    PropertyClass* option = system->findPropertyClass("path");
    ASSERT_TRUE(option);
    {
        DynamicFolderPropertyValue value(option, drv->element());
        DynamicFolderEditor editor(&value, nullptr);
        EXPECT_EQ(editor.sourceFolder->fileName(), "drv");
        EXPECT_FALSE(editor.recurseBox->isChecked());
        // The source folder's field takes the keyboard, not a button.
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_TRUE(editor.sourceFolder->isAncestorOf(QApplication::focusWidget()));
        editor.accept();
        // accept() leaves the result at Rejected although the values were stored, as the
        // properties read below show. The result therefore does not tell whether anything was
        // written.
        EXPECT_EQ(editor.result(), int(QDialog::Rejected));
    }
    EXPECT_EQ(drv->element()->property("recurse"), "No");
    EXPECT_EQ(drv->element()->property("path"), "drv");

    // A folder without a row stores nothing.
    ProjectElement* loose = system->createElement("folder");
    loose->setProperty("path", "x");
    {
        DynamicFolderPropertyValue value(option, loose);
        DynamicFolderEditor editor(&value, nullptr);
        editor.filterEdit->setText("*.h");
        editor.accept();
    }
    EXPECT_TRUE(loose->property("filter").isEmpty());
    delete loose;

    QMetaObject::invokeMethod(window.get(), "removeDynamicFolder");
    EXPECT_FALSE(ProjectSystem::isDynamicFolder(drv->element()));
    // Converting must remove the four properties altogether. Checking for an empty value would not
    // do, since exclude was stored empty in the solution file from the beginning.
    for (const char* name : {"path", "filter", "recurse", "exclude"})
        EXPECT_FALSE(drv->element()->hasProperty(name)) << name;
    EXPECT_TRUE(row("a.c"));
    EXPECT_TRUE(row("b.c"));
}

} // namespace

// The filter editor names the folder, offers the file types' extension
// lists and stores the text exactly as typed; another kind of value leaves
// it empty.
TEST_F(NewFolderTest, FilterEditorNamesTheFolderAndOffersExtensions)
{
    const QString path = dir.path() + "/S.qvProject";
    write(path, "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"S\" version=\"2\">\n"
                "  <configuration Name=\"Common\"/>\n  <project Name=\"App\">\n"
                "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                "    <folder Name=\"Source\"/>\n"
                "  </project>\n</solution>\n");
    ASSERT_TRUE(load(path));
    ProjectElement* source = row("Source")->element();
    PropertyClass* option = system->findPropertyClass("filter");
    ASSERT_TRUE(option);
    // The filter is stored for the Common configuration, and the value below is made for the same
    // one, so the editor starts with "c;h".
    system->setPropertyValue(source, option, "Common", "c;h");
    ProjectPropertyValue value(option, "Common", source);
    FilterEditor editor(&value, nullptr);
    EXPECT_EQ(editor.folderLabel->text(), "Folder:  Source");
    EXPECT_EQ(editor.storeValue(), "c;h");
    QStringList offered;
    for (int i = 0; i < editor.filterBox->count(); ++i)
        offered << editor.filterBox->itemText(i);
    EXPECT_TRUE(offered.contains("c")) << offered.join(" ").toStdString();
    EXPECT_TRUE(offered.contains("asm;s")) << offered.join(" ").toStdString();
    // An entry of the file type list holds a description, a bar and the extensions. The box offers
    // just the part after the bar, here "asm;s".
    EXPECT_TRUE(fileTypeFilterList().contains("Assembly source file|asm;s"))
        << fileTypeFilterList().join(" ").toStdString();
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.filterBox);
    // The stored text is selected when the editor opens, so typing replaces it at once.
    EXPECT_EQ(editor.filterBox->lineEdit()->selectedText(), "c;h");
    // The odd spaces and the capital S must come back unchanged, because storeValue() neither
    // trims nor normalises the text.
    editor.filterBox->setEditText(" *.c ;*.S");
    EXPECT_EQ(editor.storeValue(), " *.c ;*.S");
    ASSERT_TRUE(editor.descriptionLabel());
    EXPECT_EQ(editor.descriptionLabel()->text(), option->description());

    // A second load into the same editor must clear what the first one left: the folder's name,
    // the offered extensions and the text.
    DynamicFolderPropertyValue other(system->findPropertyClass("path"), source);
    editor.loadValue(&other);
    EXPECT_EQ(editor.folderLabel->text(), "Folder:");
    EXPECT_EQ(editor.filterBox->count(), 0);
    EXPECT_TRUE(editor.storeValue().isEmpty());
}
