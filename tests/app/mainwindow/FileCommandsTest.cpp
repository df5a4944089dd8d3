// File, solution, help and new-file commands of the main window.

#include "SolutionTestSupport.h"
#include "app/mainwindow/NewFileTemplates.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/Directories.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QVBoxLayout>

namespace doctest {
namespace {

// Drives the main window's commands by slot name and checks what they ask of the services around
// it. Chooser, QuickOpenSearch and ProjectDialogs take the place of the file dialog, the search
// service and the dialog service, and they record each request instead of showing anything.
// FileCommandsTest installs them after the base setup, and a test then compares the recorded
// captions, folders, locations or modes. Many tests depend on the keyboard focus, so they set it,
// let events run and assert where it landed before they send the command.
struct Chooser {
    // Notes the caption and starting folder, then returns the prepared answer. While the answer is
    // empty it acts like a dialog the user has cancelled, so a test can look at the request
    // without opening a file.
    static QStringList choose(QWidget*, const QString& caption, const QString& directory, const QString&, bool)
    {
        asked.append({caption, directory});
        return answer;
    }
    // Static because the window is given a plain function, which has no object to store things in.
    // The contents would outlive a test, so SetUp clears them.
    static QList<QPair<QString, QString>> asked;
    static QStringList answer;
};
QList<QPair<QString, QString>> Chooser::asked;
QStringList Chooser::answer;

class QuickOpenSearch : public SearchService {
public:
    // Only the location is kept, so tests can tell which set of files was to be searched.
    void quickOpen(int location, QWidget*) override { locations.append(location); }
    QList<int> locations;
};

class ProjectDialogs : public DialogService {
public:
    // Records the mode and the target and returns false, so no project comes out of the call.
    bool newProject(QWidget*, ProjectElement* target, int mode) override
    {
        modes.append(mode);
        targets.append(target);
        return false;
    }
    void openFromLocation(QWidget*, int location) override { locations.append(location); }
    // The parent is what the popup would be anchored on, and that is the part the tests compare.
    void goToSymbol(QWidget* parent, const QString&) override { symbolAnchors.append(parent); }
    QList<int> modes;
    QList<ProjectElement*> targets;
    QList<int> locations;
    QList<QWidget*> symbolAnchors;
};

class FileCommandsTest : public SolutionTest {
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        Chooser::asked.clear();
        Chooser::answer.clear();
        RezovoWindow::setFileChooser(&Chooser::choose);
        services().setSearch(&quickOpen);
        services().setDialogs(&dialogs);
    }
    // The chooser and the dialogs are taken out before the base class tears down, since the
    // dialogs object is a member of this fixture and ends with it.
    void TearDown() override
    {
        RezovoWindow::setFileChooser(nullptr);
        services().setDialogs(nullptr);
        SolutionTest::TearDown();
    }
    // Calls the slot through Qt's meta-object system, which needs only its name and so also
    // reaches slots that are not public. Window and test share a thread, so the slot has finished
    // when this returns.
    void run(const char* slot) { QMetaObject::invokeMethod(window.get(), slot); }

    QuickOpenSearch quickOpen;
    ProjectDialogs dialogs;
};

TEST(NewFileTemplates, TheListFollowsCppSupport)
{
    // Turns the templates into the texts a user would see, so one comparison covers names,
    // extensions and order.
    const auto texts = [](bool cpp) {
        QStringList list;
        for (const NewFileTemplate& entry : newFileTemplates(cpp, QString()))
            list.append(newFileTemplateText(entry));
        return list;
    };
    // These entries follow in both lists; C++ support only adds one entry at the front.
    const QStringList common{"Assembly File (.asm)",  "Assembly File (.s)", "Include File (.inc)",
                             "JavaScript File (.js)", "XML File (.xml)",    "Text File (.txt)"};
    EXPECT_EQ(texts(true), QStringList({"C++ File (.cpp)", "C File (.c)", "Header File (.h)"}) + common);
    EXPECT_EQ(texts(false), QStringList({"C File (.c)", "Header File (.h)"}) + common);
    EXPECT_EQ(newFileTemplates(false, QString())[1].description, QStringLiteral("Creates a C header file."));
    // The C file is the one preselected in both cases. Its index is 1 when the C++ entry stands
    // before it and 0 when it does not.
    EXPECT_EQ(preselectedNewFileTemplate(newFileTemplates(true, QString())), 1);
    EXPECT_EQ(preselectedNewFileTemplate(newFileTemplates(false, QString())), 0);
    // Index 2 without C++ is the first assembly entry, normally ".asm". It takes the extension
    // passed in, with its upper case kept.
    EXPECT_EQ(newFileTemplates(false, QStringLiteral("S"))[2].extension, QStringLiteral("S"));
}

TEST_F(FileCommandsTest, NewProjectModesFollowTheTarget)
{
    // No solution is open at this point, which gives mode 0, the first of the modes compared
    // below.
    run("newProject");
    window->openSolution(writeSolution(QStringLiteral("Demo.qvProject")));
    // Starting in another perspective makes the return to Standard visible as an effect of the
    // command.
    window->setPerspective(QStringLiteral("Debug"));
    run("newProject");
    EXPECT_EQ(window->activePerspective(), QStringLiteral("Standard"));
    solutions.selection = solutions.project(QString());
    run("addNewProjectToSolution");
    // The modes in order of the calls: 0 without a solution, 2 for a new project while one is
    // open, and 1 for adding to the open solution.
    EXPECT_EQ(dialogs.modes, (QList<int>{0, 2, 1}));
    EXPECT_EQ(dialogs.targets.last(), g_projectSystem->solution());

    // Without a selection there is nothing to add a file to, so the dialog must not even appear.
    solutions.selection = nullptr;
    run("addExistingFileToSelection");
    EXPECT_TRUE(Chooser::asked.isEmpty());
}

TEST_F(FileCommandsTest, OpenCommandsStartWhereTheUserWorks)
{
    EnvironmentPropertyValue* solutionDirectory = setting("Environment/General/Solution Directory");
    ASSERT_NE(solutionDirectory, nullptr);
    solutionDirectory->setPropertyValue(QStringLiteral("/srv/solutions"));
    // With no solution open, the dialog starts in the folder from the settings. The answer is
    // still empty, so nothing gets opened.
    run("fileOpenSolutionClicked");
    const QString path = writeSolution(QStringLiteral("Demo.qvProject"));
    window->openSolution(path);
    run("fileOpenSolutionClicked");
    ASSERT_EQ(Chooser::asked.size(), 2);
    EXPECT_EQ(Chooser::asked[0], qMakePair(QStringLiteral("Open Solution"), QStringLiteral("/srv/solutions")));
    // Once a solution is open, its own folder takes precedence over the one from the settings.
    EXPECT_EQ(Chooser::asked[1].second, QFileInfo(path).absolutePath());

    // "Open File" opens the chosen file in the text editor.
    Chooser::answer = QStringList{folder.path() + QStringLiteral("/one.c")};
    run("fileOpenFileClicked");
    QList<Edit*> open;
    window->collectEditors(open);
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0]->path().toString(), Chooser::answer[0]);

    // With Control held it is quick open over the solution's files.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QApplication::sendEvent(open[0]->editWidget(), &press);
    ASSERT_TRUE(window->controlKeyDown());
    run("fileOpenFileClicked");
    EXPECT_EQ(quickOpen.locations, QList<int>{7});
    // Still three: two requests for a solution and one for a file. Quick open did not add a
    // fourth.
    EXPECT_EQ(Chooser::asked.size(), 3);
    // Releases the key again so that the window is not left believing Control is held.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(open[0]->editWidget(), &release);
}

TEST_F(FileCommandsTest, HelpFindsThePageAndTheInnermostAnchor)
{
    auto* outer = new QWidget(window.get());
    // The object names steer the help: "$" gives the page and "#" the anchor. There is an anchor
    // on the outer widget too, to show that the one nearest to the focus wins.
    outer->setObjectName(QStringLiteral("#outer"));
    auto* panel = new QWidget(outer);
    panel->setObjectName(QStringLiteral("$Debugging"));
    auto* list = new QLineEdit(panel);
    list->setObjectName(QStringLiteral("#breakpoints"));
    // The layouts give the nested widgets a size, and the line edit has to be visible to take the
    // focus.
    auto* layout = new QVBoxLayout(outer);
    layout->addWidget(panel);
    new QVBoxLayout(panel);
    panel->layout()->addWidget(list);
    outer->setGeometry(0, 0, 200, 100);
    outer->show();
    list->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), list);
    run("helpHelpClicked");
    ASSERT_FALSE(help.urls.isEmpty());
    // The page comes from "$Debugging" on the panel and the anchor from "#breakpoints" on the line
    // edit, although the two names sit on different widgets.
    EXPECT_EQ(help.urls.last(), rezovoDir() + QStringLiteral("/html/Debugging.htm#breakpoints"));

    // A widget on the way up with a help() slot of its own takes the command.
    auto* own = new HelpPanel(panel);
    panel->layout()->addWidget(own);
    auto* field = new QLineEdit(own);
    // A child added to a parent that is already visible stays hidden until it is shown, and a
    // hidden field could not get the focus.
    own->show();
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    const int pages = help.urls.size();
    run("helpHelpClicked");
    EXPECT_EQ(own->helps, 1);
    // The panel's own slot replaces the lookup, so the count of opened pages must not move.
    EXPECT_EQ(help.urls.size(), pages);
}

TEST_F(FileCommandsTest, ClosingTheFocusedToolWindowHidesItAndFocusesTheEditor)
{
    TextDocument* text = open(writeFile(QStringLiteral("one.c"), "x\n"));
    ASSERT_NE(text, nullptr);
    auto* tool = new windowtest::TestToolWindow(QStringLiteral("Tool"), QStringLiteral("^DockLeftTop"), window.get());
    window->showWindow(tool);
    auto* inside = new QLineEdit(tool);
    // The focus has to be inside the tool window and not on it, so the command must find the
    // window by going up from the focused child.
    tool->boxLayout()->addWidget(inside);
    inside->show();
    inside->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(tool->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), inside);

    run("windowCloseFocused");
    QCoreApplication::processEvents();
    EXPECT_FALSE(tool->isVisible());
    // The focus must move to the document and not be lost along with the hidden field.
    EXPECT_EQ(QApplication::focusWidget(), text);
}

TEST_F(FileCommandsTest, FocusChainHelpersCountOnlyOwnPropertiesAndSkipTheSlotCode)
{
    auto* edit = new QLineEdit(window.get());
    edit->show();
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(RezovoWindow::findFocusWidgetWithProperty("text"), edit);
    // QLineEdit does have objectName, but inherits it from QObject. Counting it would make every
    // widget match.
    EXPECT_EQ(RezovoWindow::findFocusWidgetWithProperty("objectName"), nullptr);
    // The leading "1" is the code Qt's SLOT macro puts before a signature, and it has to be
    // skipped before the name is looked up.
    EXPECT_EQ(RezovoWindow::findFocusWidgetWithSlot("1clear()"), edit);

    Q3Action* action = this->action("FileClose");
    ASSERT_NE(action, nullptr);
    // With no target, slot or property there is nothing the action could work on, so it is
    // disabled.
    window->enableActionByTarget(action, nullptr, nullptr, nullptr);
    EXPECT_FALSE(action->isEnabled());
    // The focused line edit does have the slot, but its readOnly property is false, and that
    // decides. The "modified" case below works the same way, as nothing has been typed.
    window->enableActionByTarget(action, nullptr, "1clear()", "readOnly");
    EXPECT_FALSE(action->isEnabled());
    window->enableActionByTarget(action, nullptr, "1clear()", "modified");
    EXPECT_FALSE(action->isEnabled());
    // Here the target is named directly, so no search along the focus chain is needed.
    window->enableActionByTarget(action, edit, nullptr, "isEnabled");
    EXPECT_TRUE(action->isEnabled());
}

// Save All and Exit saves the solution and every document and closes the
// window only when every save worked.
TEST_F(FileCommandsTest, SaveAllAndExitClosesOnlyWhenEverySaveWorked)
{
    window->openSolution(writeSolution(QStringLiteral("Demo.qvProject")));
    TextDocument* text = open(writeFile(QStringLiteral("one.c"), "x\n"));
    ASSERT_NE(text, nullptr);
    text->modified = true;
    // Makes the document's save fail while the solution's save goes through, so a single failure
    // has to be enough to keep the window open.
    text->saveResult = false;
    const bool quits = QGuiApplication::quitOnLastWindowClosed();
    // Closing the last window would otherwise tell the application to quit in the middle of the
    // test run. The old value is put back at the end.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    run("fileSaveAllAndExit");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(solutions.saves, 1);
    EXPECT_EQ(text->saves, 1);
    text->saveResult = true;
    // The document no longer has changes to save, so only the solution's count is checked after
    // the second attempt.
    text->modified = false;
    run("fileSaveAllAndExit");
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(solutions.saves, 2);
    QGuiApplication::setQuitOnLastWindowClosed(quits);
}

// Close acts on the editor shown in the group that has the focus; with the
// focus outside every group nothing closes.
TEST_F(FileCommandsTest, CloseClosesTheEditorOfTheFocusedGroupOnly)
{
    // Closing may delete the document. The guarded pointer then turns null, where a plain one
    // would dangle in the checks below.
    QPointer<TextDocument> text = open(writeFile(QStringLiteral("one.c"), "x\n"));
    ASSERT_FALSE(text.isNull());
    auto* outside = new QLineEdit(window.get());
    outside->show();
    outside->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), outside);
    // The focus is in a field outside the editor groups, so the command has to leave the document
    // open and visible.
    run("fileCloseClicked");
    QCoreApplication::processEvents();
    ASSERT_FALSE(text.isNull());
    EXPECT_TRUE(text->isVisible());
    text->setFocus();
    QCoreApplication::processEvents();
    run("fileCloseClicked");
    QCoreApplication::processEvents();
    // Either outcome counts as closed: the document has been deleted, or it still exists but is
    // hidden.
    EXPECT_TRUE(text.isNull() || !text->isVisible());
}

// The open-in-editor commands open the file their text names, macros
// expanded.
TEST_F(FileCommandsTest, OpenInEditorOpensTheFileItsTextNamesWithMacrosExpanded)
{
    // The user folder lies outside what this test creates, so it may not exist yet; the file put
    // there is removed again at the end.
    QDir().mkpath(EnvironmentSettings::rezovoUserDir());
    const QString mine = EnvironmentSettings::rezovoUserDir() + QStringLiteral("/mine.txt");
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine\n");
    file.close();
    // The slot takes no argument, so the name has to come from the text of the action that sent
    // the signal.
    RezovoAction action(QStringLiteral("$(RezovoUserDir)/mine.txt"), QStringLiteral("$(RezovoUserDir)/mine.txt"),
                        QKeySequence(), window.get(), "TestOpenInEditor");
    QObject::connect(&action, SIGNAL(activated()), window.get(), SLOT(openInFileEditor()));
    emit action.activated();
    QList<QString> paths;
    // Compared by canonical path, so a symbolic link or a different spelling in the expanded macro
    // does not matter.
    for (Edit* editor : editors())
        paths << QFileInfo(editor->path().toString()).canonicalFilePath();
    EXPECT_TRUE(paths.contains(QFileInfo(mine).canonicalFilePath())) << paths.join(QLatin1Char(' ')).toStdString();
    QFile::remove(mine);
}

// Open in File Explorer shows the folder of the file its text names, with the
// system's macros and, once a solution is open, the active project's.
TEST_F(FileCommandsTest, OpenInFileExplorerShowsTheFolderOfTheExpandedName)
{
    // A stand-in for the desktop's opener that records what it was given.
    const QString bin = folder.path() + QStringLiteral("/bin");
    // The script writes its arguments here. The existence of this file is also the sign that the
    // opener has run.
    const QString args = folder.path() + QStringLiteral("/args");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The output goes to a temporary name and is then renamed, so the waiting test cannot see the
    // file before it is complete.
    opener.write(
        ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args + ".tmp' && mv '" + args + ".tmp' '" + args + "'\n").toUtf8());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The folder goes in front of the existing search path, so this script is found before a real
    // opener while other programs can still be found.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    // Fires the command for one text and returns what the opener was given, or an empty string if
    // it never ran. The old record is removed first, so a result from an earlier call cannot be
    // taken for a new one.
    const auto reveal = [&](const QString& text) {
        QFile::remove(args);
        RezovoAction action(text, text, QKeySequence(), window.get(), "TestOpenInFileExplorer");
        QObject::connect(&action, SIGNAL(activated()), window.get(), SLOT(openInFileExplorer()));
        emit action.activated();
        // The opener is a separate process, so the test polls for its record, 500 times 10 ms or
        // about five seconds at most.
        for (int i = 0; i < 500 && !QFile::exists(args); ++i)
            QThread::msleep(10);
        QFile given(args);
        return given.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(given.readAll()).trimmed() : QString();
    };

    QDir().mkpath(EnvironmentSettings::rezovoUserDir());
    const QString mine = EnvironmentSettings::rezovoUserDir() + QStringLiteral("/mine.txt");
    QFile(mine).open(QIODevice::WriteOnly);
    // The text names a file, but the opener must be given the folder that holds it.
    EXPECT_EQ(QFileInfo(reveal(QStringLiteral("$(RezovoUserDir)/mine.txt"))).canonicalFilePath(),
              QFileInfo(EnvironmentSettings::rezovoUserDir()).canonicalFilePath());
    QFile::remove(mine);

    window->openSolution(writeSolution(QStringLiteral("Demo.qvProject")));
    ASSERT_TRUE(g_projectSystem->hasSolution());
    EXPECT_EQ(QFileInfo(reveal(QStringLiteral("$(ProjectDir)/one.c"))).canonicalFilePath(),
              QFileInfo(folder.path()).canonicalFilePath());
    // The environment belongs to the whole test process, so the old search path has to be
    // restored.
    qputenv("PATH", path);
}

// Open from Solution falls back to Open File without a solution; Find Symbol
// needs a document to anchor its popup on.
TEST_F(FileCommandsTest, OpenFromSolutionAndFindSymbolNeedWhatTheyWorkOn)
{
    // Without a solution the request goes to the file chooser and not to the dialog service.
    run("openFromSolutionClicked");
    EXPECT_EQ(Chooser::asked.size(), 1);
    EXPECT_TRUE(dialogs.locations.isEmpty());
    window->openSolution(writeSolution(QStringLiteral("Demo.qvProject")));
    run("openFromSolutionClicked");
    EXPECT_EQ(dialogs.locations, QList<int>{7}); // the solution's files
    EXPECT_EQ(Chooser::asked.size(), 1);

    // A solution is open but no document, and that is not enough: no popup may be requested.
    run("findSymbolClicked");
    EXPECT_TRUE(dialogs.symbolAnchors.isEmpty());
    TextDocument* text = open(writeFile(QStringLiteral("one.c"), "x\n"));
    ASSERT_NE(text, nullptr);
    run("findSymbolClicked");
    // The anchor is the document itself, and the earlier call has left no entry before it.
    EXPECT_EQ(dialogs.symbolAnchors, QList<QWidget*>{text});
}

// Quick open needs a solution and a document to anchor on; without either
// it is the Open File dialog.
TEST_F(FileCommandsTest, QuickOpenFallsBackToTheDialogWithoutASolutionOrADocument)
{
    run("openQuickClicked");
    EXPECT_EQ(Chooser::asked.size(), 1);
    window->openSolution(writeSolution(QStringLiteral("Demo.qvProject")));
    run("openQuickClicked");
    // A solution alone still leads to the file dialog, because there is no document to anchor on.
    EXPECT_EQ(Chooser::asked.size(), 2);
    EXPECT_TRUE(quickOpen.locations.isEmpty());
    ASSERT_NE(open(writeFile(QStringLiteral("one.c"), "x\n")), nullptr);
    run("openQuickClicked");
    EXPECT_EQ(Chooser::asked.size(), 2);
    // With both present the search service gets location 7, the same one Open File uses while
    // Control is held.
    EXPECT_EQ(quickOpen.locations, QList<int>{7});
}

} // namespace
} // namespace doctest
