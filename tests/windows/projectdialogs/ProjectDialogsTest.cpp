// The simple properties dialog's pages by groups, and the new-folder
// dialog as the explorer runs it.

#include "tests/windows/explorer/ExplorerFixture.h"

#include "app/services/Services.h"
#include "gui/options/PageDialog.h"
#include "gui/style/RezovoFrame.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"
#include "project/options/PropertyValueList.h"
#include "windows/projectdialogs/NewFolderDialog.h"
#include "windows/projectdialogs/ProjectDialogsInstaller.h"
#include "windows/projectdialogs/SimplePropertiesDialog.h"

#include <QApplication>
#include <QTimer>

namespace {

TEST(SimplePropertiesDialog, PagesFollowTheGroups)
{
    PropertyClass plain("plain", PropertyClass::String, 0);
    PropertyClass speedA("speed", PropertyClass::String, 0);
    speedA.setGroup("Serial");
    PropertyClass parity("parity", PropertyClass::String, 0);
    parity.setGroup("Serial");
    PropertyClass width("width", PropertyClass::String, 0);
    width.setGroup("Display");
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
        EXPECT_EQ(dialog.pageButtonFrame()->isHidden(), c.pages.size() == 1);
        qDeleteAll(values);
        values.clear();
    }
}

class NewFolderTest : public ExplorerTest {};

TEST_F(NewFolderTest, AcceptedUntouchedGivesAPlainNewFolder)
{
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
    EXPECT_EQ(window->undoList().size(), 1);
    window->undo();
    EXPECT_FALSE(system->findFolder(app->element(), "New Folder"));
    services().setDialogs(nullptr);
}

} // namespace
