// The active project and build configuration of the main window, and the
// menus it fills each time they are shown.

#include "SolutionTestSupport.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/widgets/RezovoComboBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectSystem.h"

#include <QToolBar>

namespace doctest {
namespace {

class ConfigurationTest : public SolutionTest {
protected:
    void openSolution()
    {
        writeFile(QStringLiteral("one.c"), "int one;\n");
        window->openSolution(writeFile(QStringLiteral("Amp.qvProject"),
                                       "<!DOCTYPE Quandrel_Project_File>\n"
                                       "<solution Name=\"Amp\" version=\"2\">\n"
                                       "  <configuration Name=\"Common\"/>\n"
                                       "  <configuration Name=\"Debug\"/>\n"
                                       "  <configuration Name=\"Release\"/>\n"
                                       "  <project Name=\"A&amp;B\"><file file_name=\"one.c\"/></project>\n"
                                       "  <project Name=\"Zed\"/>\n"
                                       "</solution>\n"));
        ASSERT_TRUE(g_projectSystem->hasSolution());
    }
    QStringList boxItems() const
    {
        QStringList items;
        for (int i = 0; i < window->buildConfigurationBox()->count(); ++i)
            items.append(window->buildConfigurationBox()->text(i));
        return items;
    }
    QStringList menuItems(const char* name)
    {
        RezovoPopupMenu* menu = window->popupMenu(QString::fromLatin1(name));
        emit menu->aboutToShow();
        QStringList items;
        for (int i = 0; i < menu->count(); ++i) {
            const int id = menu->idAt(i);
            items.append(menu->text(id) + (menu->isItemChecked(id) ? QStringLiteral("*") : QString()) +
                         (menu->isItemEnabled(id) ? QString() : QStringLiteral("-")));
        }
        return items;
    }
};

TEST_F(ConfigurationTest, AProjectChangeRefillsTheBoxesAndNamesTheBuildActionsLiterally)
{
    openSolution();
    ProjectElement* amp = solutions.project(QStringLiteral("A&B"));
    solutions.active = amp;
    window->activeProjectChanged(amp);
    EXPECT_EQ(window->activeProject(), QStringLiteral("A&B"));
    auto* build = qobject_cast<RezovoAction*>(action("BuildBuildProject"));
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->menuArgument(), QStringLiteral("A&&B"));
    EXPECT_EQ(menuItems("ActiveProjectMenu"), (QStringList{QStringLiteral("A&B*"), QStringLiteral("Zed")}));

    // The configurations, a separator and the edit entry.
    const QStringList items = boxItems();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.last(), QStringLiteral("<Edit Build Configurations...>"));
    const int configurations = items.size() - 2;
    EXPECT_TRUE(items.contains(QStringLiteral("Release")));

    window->setBuildConfiguration(QStringLiteral("Release"));
    EXPECT_EQ(window->buildConfiguration(), QStringLiteral("Release"));
    window->setBuildConfiguration(QStringLiteral("No Such"));
    EXPECT_EQ(window->buildConfiguration(), items.first());

    window->setBuildConfiguration(QStringLiteral("Release"));
    const int before = solutions.configurations.size();
    window->buildConfigurationBox()->setCurrentItem(configurations + 1);
    window->setBuildConfiguration(configurations + 1);
    EXPECT_EQ(window->buildConfiguration(), QStringLiteral("Release"));
    EXPECT_EQ(solutions.configurations.size(), before);

    // The separator's position is taken as a configuration.
    window->setBuildConfiguration(configurations);
    EXPECT_EQ(solutions.configurations.size(), before + 1);
    EXPECT_EQ(solutions.configurations.last(), boxItems().value(configurations));
}

TEST_F(ConfigurationTest, WithoutASolutionTheMenusSayThereIsNothing)
{
    EXPECT_EQ(menuItems("ActiveProjectMenu"), QStringList{QStringLiteral("(No Projects)-")});
    EXPECT_EQ(menuItems("BuildConfigurationMenu"), QStringList{QStringLiteral("(No Configurations)-")});
}

TEST_F(ConfigurationTest, AUserPerspectiveNamedLikeABuiltInOneIsListedTwice)
{
    EnvironmentPropertyValue* user = setting("Environment/Perspectives");
    ASSERT_NE(user, nullptr);
    user->setPropertyValue(QStringLiteral("Debug\nMine"));
    window->setPerspective(QStringLiteral("Standard"));
    EXPECT_EQ(menuItems("ActivePerspectiveMenu"),
              (QStringList{QStringLiteral("Welcome"), QStringLiteral("Standard*"), QStringLiteral("Debug"),
                           QStringLiteral("Debug"), QStringLiteral("Mine")}));
}

TEST_F(ConfigurationTest, ToolBarsWithoutATitleAreNeitherListedNorTouched)
{
    auto* titled = new QToolBar(QStringLiteral("Titled"), window.get());
    auto* untitled = new QToolBar(window.get());
    window->addToolBar(titled);
    window->addToolBar(untitled);
    untitled->show();
    window->hideAllToolbars();
    EXPECT_FALSE(titled->isVisible());
    EXPECT_TRUE(untitled->isVisible());
    const QStringList items = menuItems("ToolbarMenu");
    EXPECT_TRUE(items.contains(QStringLiteral("Titled")));
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const QString& item) { return item.isEmpty(); }), 1);
}

} // namespace
} // namespace doctest
