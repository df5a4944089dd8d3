// The active project and build configuration of the main window, and the
// menus it fills each time they are shown.

#include "SolutionTestSupport.h"
#include "app/services/LanguageService.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/RezovoListView.h"
#include "gui/properties/ConfigurationEditor.h"
#include "gui/properties/ConfigurationEditors.h"
#include "gui/properties/MacroDialog.h"
#include "gui/widgets/RezovoComboBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionLookup.h"
#include "project/options/ProjectPropertyValue.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace doctest {
namespace {

// Hands every modal dialog that opens while it lives to the handler once,
// from a timer that also runs inside the dialog's own loop; the handler
// must close it.
class ModalWatch {
public:
    // Polls every 5 ms for the active modal dialog instead of waiting for a signal, because exec()
    // blocks the test's own code while timers still fire inside the dialog's loop.
    explicit ModalWatch(std::function<void(QDialog*)> handler) : m_handler(std::move(handler))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The last dialog is remembered, so one that stays open over several ticks is handed
            // on only once.
            if (!dialog || !dialog->isVisible() || dialog == m_last)
                return;
            // Remembered before the handler is called, so a tick that arrives while the handler
            // processes events does not start it again for the same dialog.
            m_last = dialog;
            seen.append(QString::fromLatin1(dialog->metaObject()->className()));
            m_handler(dialog);
        });
        m_timer.start(5);
    }

    // Class names of the dialogs in the order they appeared, as the meta-object gives them. A
    // class without its own Q_OBJECT shows up under its base class.
    QStringList seen;

private:
    std::function<void(QDialog*)> m_handler;
    // A guarded pointer goes back to null when the dialog is deleted, so a later dialog at the
    // same address is still taken as new.
    QPointer<QDialog> m_last;
    QTimer m_timer;
};

// A dependency editor that offers one fixed text, registered while it
// lives (the real one comes from a library above the window's).
class FixedTextEditor : public PropertyEditor {
public:
    explicit FixedTextEditor(QWidget* parent) : PropertyEditor(nullptr, parent) {}
    // The text names the second project of the test solution, which makes it a plausible
    // dependency.
    QString storeValue() override { return QStringLiteral("Zed"); }

    // Registers the editor on construction and removes it on destruction, so the registration ends
    // with the test even when an ASSERT leaves early.
    struct Registration {
        Registration()
        {
            RezovoWindow::registerPropertyEditor(QStringLiteral("ProjectDependencyEditor"), [](QWidget* parent) {
                return static_cast<PropertyEditor*>(new FixedTextEditor(parent));
            });
        }
        ~Registration() { RezovoWindow::registerPropertyEditor(QStringLiteral("ProjectDependencyEditor"), nullptr); }
    };
};

class ConfigurationTest : public SolutionTest {
protected:
    // Opens a solution with two projects and the configurations Common, Debug and Release. The
    // first project's name contains an ampersand, written as an entity in the XML, to bring out
    // places where a menu would take it as a shortcut mark.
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
    // Returns every row of the box, including the separator and the edit entry after the
    // configurations.
    QStringList boxItems() const
    {
        QStringList items;
        for (int i = 0; i < window->buildConfigurationBox()->count(); ++i)
            items.append(window->buildConfigurationBox()->text(i));
        return items;
    }
    // Describes a menu as plain texts: a star marks a checked entry and a minus a disabled one, so
    // a checked project reads A&B* and a disabled notice ends in a minus.
    QStringList menuItems(const char* name)
    {
        RezovoPopupMenu* menu = window->popupMenu(QString::fromLatin1(name));
        // The menus are filled when they are about to show. Emitting the signal fills them without
        // opening a popup on the screen.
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

// Follows one change of the active project through the window's name, the build action, the
// project menu and the configuration box, then tries the box's special rows.
TEST_F(ConfigurationTest, AProjectChangeRefillsTheBoxesAndNamesTheBuildActionsLiterally)
{
    openSolution();
    ProjectElement* amp = solutions.project(QStringLiteral("A&B"));
    // The explorer double is updated first, so the window and the explorer agree when the change
    // is announced.
    solutions.active = amp;
    window->activeProjectChanged(amp);
    EXPECT_EQ(window->activeProject(), QStringLiteral("A&B"));
    auto* build = qobject_cast<RezovoAction*>(action("BuildBuildProject"));
    ASSERT_NE(build, nullptr);
    // In an action's text a single ampersand marks the shortcut letter, so it is doubled to appear
    // literally.
    EXPECT_EQ(build->menuArgument(), QStringLiteral("A&&B"));
    EXPECT_EQ(menuItems("ActiveProjectMenu"), (QStringList{QStringLiteral("A&B*"), QStringLiteral("Zed")}));

    // The configurations, a separator and the edit entry.
    const QStringList items = boxItems();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.last(), QStringLiteral("<Edit Build Configurations...>"));
    // The separator and the edit entry take the last two rows. With two configurations the box has
    // four rows, the separator at 2 and the edit entry at 3.
    const int configurations = items.size() - 2;
    EXPECT_TRUE(items.contains(QStringLiteral("Release")));

    window->setBuildConfiguration(QStringLiteral("Release"));
    EXPECT_EQ(window->buildConfiguration(), QStringLiteral("Release"));
    window->setBuildConfiguration(QStringLiteral("No Such"));
    // An unknown name falls back to the first configuration and does not keep Release.
    EXPECT_EQ(window->buildConfiguration(), items.first());

    window->setBuildConfiguration(QStringLiteral("Release"));
    const int before = solutions.configurations.size();
    // The edit entry opens the configuration editor on the solution and
    // leaves the chosen configuration as it was.
    QString header;
    {
        // The handler notes the editor's heading and rejects the dialog, so nothing in the
        // solution is changed by the editor.
        ModalWatch watch([&header](QDialog* dialog) {
            if (auto* editor = qobject_cast<ConfigurationEditor*>(dialog))
                header = editor->solutionLabel()->text();
            dialog->reject();
        });
        // The row is made current first, as a choice by mouse would do, and then announced.
        // Afterwards the box must have gone back to Release.
        window->buildConfigurationBox()->setCurrentItem(configurations + 1);
        window->setBuildConfiguration(configurations + 1);
        EXPECT_EQ(watch.seen, QStringList{QStringLiteral("ConfigurationEditor")});
    }
    EXPECT_EQ(header, QStringLiteral("Solution: Amp"));
    EXPECT_EQ(window->buildConfiguration(), QStringLiteral("Release"));
    EXPECT_EQ(window->buildConfigurationBox()->currentItem(), boxItems().indexOf(QStringLiteral("Release")));
    // Opening the editor must not be reported to the explorer as a change of configuration.
    EXPECT_EQ(solutions.configurations.size(), before);

    // The separator's position is taken as a configuration.
    window->setBuildConfiguration(configurations);
    EXPECT_EQ(solutions.configurations.size(), before + 1);
    EXPECT_EQ(solutions.configurations.last(), boxItems().value(configurations));
}

// A code-index call in progress belongs to the old project: a change of the
// active project and closing the solution cancel it.
TEST_F(ConfigurationTest, AProjectChangeOrCloseCancelsABusyIndexCallAndTheStateIsApplied)
{
    // A language service whose busy mark the test sets by hand. Cancelling clears the mark, so a
    // second cancel for the same call would show in the count.
    struct Index : LanguageService {
        bool codeIndexBusy() const override { return busy; }
        void cancelCodeIndex() override
        {
            ++cancels;
            busy = false;
        }
        bool busy = false;
        int cancels = 0;
    } index;
    // The earlier service is kept and restored at the end, because the double is a local variable.
    LanguageService* const before = services().language();
    services().setLanguage(&index);
    openSolution();
    ProjectElement* zed = solutions.project(QStringLiteral("Zed"));
    solutions.active = zed;
    window->activeProjectChanged(zed);
    // With no call in progress a project change must not cancel anything.
    EXPECT_EQ(index.cancels, 0);
    index.busy = true;
    // The state is set to NotSet, so finding Idle afterwards shows that the project change applied
    // it.
    window->setState(RezovoWindow::NotSet);
    window->activeProjectChanged(zed);
    EXPECT_EQ(index.cancels, 1);
    EXPECT_EQ(window->state(), RezovoWindow::Idle);
    index.busy = true;
    // Closing is a separate path to the cancel, so the index is made busy again and the count goes
    // from one to two.
    EXPECT_TRUE(window->unloadSolution(QStringLiteral("Close")));
    EXPECT_EQ(index.cancels, 2);
    services().setLanguage(before);
}

// An empty menu shows one disabled notice; the minus at the end is the helper's mark for a
// disabled entry.
TEST_F(ConfigurationTest, WithoutASolutionTheMenusSayThereIsNothing)
{
    EXPECT_EQ(menuItems("ActiveProjectMenu"), QStringList{QStringLiteral("(No Projects)-")});
    EXPECT_EQ(menuItems("BuildConfigurationMenu"), QStringList{QStringLiteral("(No Configurations)-")});
}

TEST_F(ConfigurationTest, WithoutASolutionTheProjectEditorsOpenNothing)
{
    // Rejects whatever opens, so an unexpected dialog makes the test fail on its name instead of
    // blocking it.
    ModalWatch watch([](QDialog* dialog) { dialog->reject(); });
    window->editProjectDependencies();
    window->editBatchBuildConfigurations();
    window->editProjectConfigurations();
    EXPECT_TRUE(watch.seen.isEmpty());
    // The macros dialog needs no element: it shows the global ones.
    window->viewProjectMacrosClicked();
    EXPECT_EQ(watch.seen, QStringList{QStringLiteral("MacroDialog")});
}

// Runs each option editor twice, rejected and then accepted, and compares the stored value, the
// reported changes and the other project after that.
TEST_F(ConfigurationTest, ProjectOptionEditorsStoreInCommonOnlyWhenAccepted)
{
    // Must exist before the dependency command runs, and stays registered for the whole test.
    const FixedTextEditor::Registration registration;
    openSolution();
    ProjectElement* amp = solutions.project(QStringLiteral("A&B"));
    ProjectElement* zed = solutions.project(QStringLiteral("Zed"));
    ASSERT_NE(amp, nullptr);
    ASSERT_FALSE(amp->childElements().isEmpty());
    // The explorer's file selects its project over the active one.
    solutions.selection = amp->childElements().first();
    solutions.active = zed;

    struct Case {
        const char* command;
        PropertyClass* option;
        const char* editor;
        const char* accepted;
    };
    const BuiltinOptions& options = g_projectSystem->builtin;
    const Case cases[] = {
        {"editProjectDependencies", options.project_dependencies, "PropertyEditor", "Zed"},
        {"editBatchBuildConfigurations", options.batch_build_configurations, "BatchBuildConfigurationsEditor",
         "Release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_NE(c.option, nullptr);
        solutions.propertyChanges.clear();
        // Reads the value anew at each call, for the selected project in the common configuration.
        const auto stored = [&] { return ProjectPropertyValue(c.option, commonConfigurationName(), amp).value(); };
        const QString before = stored();
        // Rejecting comes first, while the value is still untouched, so any change seen then was
        // made by a rejected dialog.
        for (const bool accept : {false, true}) {
            QString scope;
            ModalWatch watch([&](QDialog* dialog) {
                if (auto* list = qobject_cast<BatchBuildConfigurationsEditor*>(dialog)) {
                    scope = list->elementLabel()->text() + QLatin1Char('/') + list->configurationLabel()->text();
                    // Double-clicking the row chooses Release. It happens in the rejected round as
                    // well, so that there is an edit to throw away.
                    list->doubleClicked(list->listView()->findItem(QStringLiteral("Release"), 0));
                }
                accept ? dialog->accept() : dialog->reject();
            });
            ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), c.command));
            // The fixed editor declares no Q_OBJECT, so it is reported under the name of its base
            // class, PropertyEditor.
            EXPECT_EQ(watch.seen, QStringList{QString::fromLatin1(c.editor)});
            if (c.option == options.batch_build_configurations) {
                EXPECT_EQ(scope, QStringLiteral("A&B/Common"));
            }
            if (!accept) {
                EXPECT_EQ(stored(), before);
                EXPECT_TRUE(solutions.propertyChanges.isEmpty());
            }
        }
        EXPECT_EQ(stored(), QString::fromLatin1(c.accepted));
        // Exactly one change may be reported over both rounds, and it must name the selected
        // project.
        EXPECT_EQ(solutions.propertyChanges, QList<ProjectElement*>{amp});
        // The active project must not have received the value, even when read through the Debug
        // configuration.
        EXPECT_TRUE(ProjectPropertyValue(c.option, QStringLiteral("Debug"), zed).value().isEmpty());
    }
}

TEST_F(ConfigurationTest, AUserPerspectiveNamedLikeABuiltInOneIsListedTwice)
{
    EnvironmentPropertyValue* user = setting("Environment/Perspectives");
    ASSERT_NE(user, nullptr);
    // The setting holds one name per line, so this gives two user perspectives, one of them named
    // like a built-in one.
    user->setPropertyValue(QStringLiteral("Debug\nMine"));
    window->setPerspective(QStringLiteral("Standard"));
    // The built-in names come first and the user's follow, so Debug appears twice. Only the
    // perspective in use carries the star.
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
    // Shown explicitly, so that finding it visible later means it was left alone and not that it
    // had never been hidden.
    untitled->show();
    window->hideAllToolbars();
    EXPECT_FALSE(titled->isVisible());
    EXPECT_TRUE(untitled->isVisible());
    const QStringList items = menuItems("ToolbarMenu");
    EXPECT_TRUE(items.contains(QStringLiteral("Titled")));
    // Exactly one row with an empty text is allowed. A listed tool bar without a title would add a
    // second one.
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const QString& item) { return item.isEmpty(); }), 1);
}

} // namespace
} // namespace doctest
