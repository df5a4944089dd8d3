// The build-configurations dialog and the batch-build and inherited
// configuration editors on real solutions: every change is written by the
// project model, checked with xmllint and read back.

#include "GuiTestSupport.h"
#include "PropertyTestSolution.h"
#include "QtTestSupport.h"

#include "gui/commands/RezovoToolButton.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/ListViewItems.h"
#include "gui/lists/RezovoListView.h"
#include "gui/properties/ConfigurationEditor.h"
#include "gui/properties/ConfigurationEditors.h"
#include "gui/properties/ConfigurationListViewItem.h"
#include "gui/widgets/MessageBoxTitleLabel.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// A solution file written here, opened by the project model and, after each
// change, written, checked and opened again.
class ConfigurationSolution {
public:
    // Wraps the body in the document type and the solution element, so a test passes just the
    // configurations and projects it needs. The file has to be written before the project model
    // opens it.
    explicit ConfigurationSolution(const QString& body)
    {
        path = dir.path() + QStringLiteral("/Demo.qvProject");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write((QStringLiteral("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Demo\" version=\"2\">\n") +
                        body + QStringLiteral("</solution>\n"))
                           .toUtf8());
        // Closing flushes the text, which must be on disk before openSolution() reads it.
        file.close();
        system.openSolution(path, nullptr, nullptr, nullptr);
    }

    ::testing::AssertionResult saveAndReopen()
    {
        // Goes on to the check and the reopening just when writing worked, so the message names
        // the step that failed.
        if (!system.writeSolutionFile(system.solution()))
            return ::testing::AssertionFailure() << "the solution was not written";
        QProcess lint;
        lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
        // A missing xmllint, a run longer than 10 seconds and malformed XML all end here as a
        // failure.
        if (!lint.waitForFinished(10000) || lint.exitCode() != 0)
            return ::testing::AssertionFailure() << "xmllint: " << lint.readAllStandardError().toStdString();
        // After this the elements are those read from the file. Tests therefore fetch them anew
        // and call setSolution() again before they go on with an editor.
        system.openSolution(path, nullptr, nullptr, nullptr);
        if (!system.solution())
            return ::testing::AssertionFailure() << "the solution did not open again";
        return ::testing::AssertionSuccess();
    }

    // Asks the project system on each call instead of keeping a pointer, so the result is right
    // after a reopening too.
    ProjectElement* solution() { return system.solution(); }
    ProjectElement* project() { return system.findProject(solution(), QStringLiteral("App")); }
    QStringList configurations() { return solution()->configurationMap().keys(); }
    ProjectElement* configuration(const QString& name) { return solution()->configurationChild(name); }
    QString projectValue(const QString& configuration, const QString& key)
    {
        ProjectElement* child = project() ? project()->configurationChild(configuration) : nullptr;
        return child && child->hasProperty(key) ? child->property(key) : QStringLiteral("<none>");
    }

    // Members are destroyed in reverse order, so the project system goes before the directory that
    // holds its file.
    QTemporaryDir dir;
    QString path;
    ToolTestProjectSystem system;
};

// The configurations most tests start from: two public ones, a private one
// hidden with "Yes" and one hidden with "No" (private to the dialogs only).
const QString kSolutionBody = QStringLiteral("  <configuration Name=\"Common\"/>\n"
                                             "  <configuration Name=\"Debug\"/>\n"
                                             "  <configuration Name=\"Release\" "
                                             "inherited_configurations=\"Small;Fast;Small\"/>\n"
                                             "  <configuration Name=\"Fast\" hidden=\"Yes\"/>\n"
                                             "  <configuration Name=\"Small\" hidden=\"No\"/>\n"
                                             "  <project Name=\"App\">\n"
                                             "    <configuration Name=\"Common\" project_directory=\"app\"/>\n"
                                             "    <configuration Name=\"Fast\" c_preprocessor_definitions=\"F\"/>\n"
                                             "  </project>\n");

// Registers itself for as long as it lives, so a test just declares it before the action that asks
// the main window.
struct FakeMainWindow : MainWindowInterface {
    FakeMainWindow() { setMainWindowInterface(this); }
    ~FakeMainWindow() override { setMainWindowInterface(nullptr); }
    // The deleting test sets 2 and 3, for which deletion is refused as debugging, and 1, for which
    // it is allowed.
    int environmentState() const override { return state; }
    QString buildConfiguration() const override { return QStringLiteral("Release"); }
    // Records the names instead of switching, so a test can see both which configuration was
    // applied and how often.
    void setBuildConfiguration(const QString& name) override { applied << name; }
    int state = 0;
    QStringList applied;
};

// Answers the next message box with the button and records what it said;
// it watches while it lives.
struct MessageBoxAnswer {
    // The box blocks its caller in an event loop of its own, so this object must exist before the
    // action that opens it. The timer keeps firing inside that loop and finds the box there.
    explicit MessageBoxAnswer(const char* buttonName) : name(QString::fromLatin1(buttonName))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<RezovoMessageBox*>(QApplication::activeModalWidget());
            // Not open or not yet visible: the next tick, 5 ms later, looks again.
            if (!box || !box->isVisible())
                return;
            // Stopped before the click, so one object answers one box and shown is 0 or 1.
            poll.stop();
            heading = box->headingLabel()->text();
            // The box's text is markup. Passing it through a document gives the plain words that
            // tests compare.
            QTextDocument plain;
            plain.setHtml(box->text());
            text = plain.toPlainText();
            ++shown;
            if (auto* button = box->findChild<QPushButton*>(name))
                button->click();
        });
        poll.start(5);
    }
    QString name;
    QTimer poll;
    int shown = 0;
    QString heading;
    QString text;
};

// A null parent gives an empty list, so a row that is missing fails the comparison instead of
// crashing the test.
QStringList childTexts(Q3ListViewItem* parent)
{
    QStringList texts;
    for (Q3ListViewItem* at = parent ? parent->firstChild() : nullptr; at; at = at->nextSibling())
        texts << at->text(0);
    return texts;
}

// Searches direct children alone, because the same name can stand below several configurations,
// such as "Fast" under both Debug and Release. No match or a null parent gives null.
Q3ListViewItem* childNamed(Q3ListViewItem* parent, const QString& text)
{
    for (Q3ListViewItem* at = parent ? parent->firstChild() : nullptr; at; at = at->nextSibling()) {
        if (at->text(0) == text)
            return at;
    }
    return nullptr;
}

// Null comes back both for a missing row and for a row of another type.
RezovoListViewItem* checkRow(Q3ListViewItem* parent, const QString& text)
{
    return dynamic_cast<RezovoListViewItem*>(childNamed(parent, text));
}

// Types the text into the in-place editor and ends it with the key.
void typeName(ConfigurationEditor& editor, const QString& text, Qt::Key key = Qt::Key_Return)
{
    // The line edit is a child of the viewport while a row is being renamed, so a rename must have
    // been started first.
    auto* line = editor.listView()->viewport()->findChild<QLineEdit*>();
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(line->isVisible());
    // Replaces the whole text, so the name that was there before does not matter.
    line->setText(text);
    QTest::keyClick(line, key);
    // Lets work that was queued by the key run before the caller looks at the result.
    QApplication::processEvents();
}

// Sets the row both current and selected, since being current does not by itself mean being
// selected, and renaming does nothing without a selection.
void select(ConfigurationEditor& editor, Q3ListViewItem* item)
{
    ASSERT_NE(item, nullptr);
    editor.listView()->setCurrentItem(item);
    editor.listView()->setSelected(item, true);
}

} // namespace

TEST(ConfigurationEditor, TreeListsPublicAndPrivateConfigurations)
{
    ConfigurationSolution fixture(kSolutionBody);
    ConfigurationEditor editor(nullptr);
    editor.setSolution(fixture.solution());
    EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral("Build Configurations")));
    EXPECT_EQ(editor.solutionLabel()->text(), QStringLiteral("Solution: Demo"));
    ASSERT_NE(editor.geometrySetting(), nullptr);
    EXPECT_EQ(editor.geometrySetting()->propertyClass()->name(),
              QStringLiteral("Environment/_property_editor_dialog/Geometry"));
    // This dialog edits the solution directly and has no single value to hand back, so the
    // inherited storeValue() returns a marker text.
    EXPECT_EQ(editor.storeValue(), QStringLiteral("THIS_SHOULD_NOT_HAPPEN"));

    TitleItemWithButtons* publicTitle = editor.publicTitle();
    TitleItemWithButtons* privateTitle = editor.privateTitle();
    EXPECT_EQ(editor.listView()->firstChild(), publicTitle);
    EXPECT_EQ(publicTitle->text(0), QStringLiteral("Public Configurations"));
    EXPECT_EQ(privateTitle->text(0), QStringLiteral("Private Configurations"));
    EXPECT_EQ(publicTitle->button(TitleItemWithButtons::PlusButton)->toolTip(),
              QStringLiteral("Add Public Configuration"));
    EXPECT_EQ(privateTitle->button(TitleItemWithButtons::MinusButton)->toolTip(),
              QStringLiteral("Remove Private Configuration"));
    EXPECT_EQ(childTexts(publicTitle), (QStringList{"Debug", "Release"}));
    // "Small" is listed as private although its hidden property says "No": here it is the presence
    // of the property that counts. "Common" follows last, out of the alphabetical order.
    EXPECT_EQ(childTexts(privateTitle), (QStringList{"Fast", "Small", "Common"}));
    EXPECT_FALSE(childNamed(privateTitle, QStringLiteral("Common"))->isEnabled());

    Q3ListViewItem* release = childNamed(publicTitle, QStringLiteral("Release"));
    // The rows follow the order of the private list, not the stored "Small;Fast;Small", and the
    // double entry gives one row.
    EXPECT_EQ(childTexts(release), (QStringList{"Fast", "Small", "Common"}));
    EXPECT_TRUE(checkRow(release, QStringLiteral("Fast"))->isChecked());
    EXPECT_TRUE(checkRow(release, QStringLiteral("Small"))->isChecked());
    EXPECT_FALSE(checkRow(childNamed(publicTitle, QStringLiteral("Debug")), QStringLiteral("Fast"))->isChecked());
    RezovoListViewItem* common = checkRow(release, QStringLiteral("Common"));
    // "Common" is shown as inherited everywhere and is disabled, so it cannot be unchecked.
    EXPECT_TRUE(common->isChecked());
    EXPECT_FALSE(common->isEnabled());

    // The remove buttons follow the selected row.
    RezovoToolButton* removePublic = publicTitle->button(TitleItemWithButtons::MinusButton);
    RezovoToolButton* removePrivate = privateTitle->button(TitleItemWithButtons::MinusButton);
    // The slot is called directly, so the buttons are tested without depending on the list's own
    // selection signals.
    editor.currentChanged(childNamed(privateTitle, QStringLiteral("Fast")));
    EXPECT_TRUE(removePrivate->isEnabled());
    EXPECT_FALSE(removePublic->isEnabled());
    // A check row lies below the public title, so the public button is the one enabled, although
    // the row names a private configuration.
    editor.currentChanged(checkRow(release, QStringLiteral("Fast")));
    EXPECT_FALSE(removePrivate->isEnabled());
    EXPECT_TRUE(removePublic->isEnabled());
    editor.currentChanged(publicTitle);
    EXPECT_FALSE(removePrivate->isEnabled());
    EXPECT_FALSE(removePublic->isEnabled());

    // Only "Common": nothing public, only the disabled "Common" private.
    ConfigurationSolution bare(QStringLiteral("  <configuration Name=\"Common\"/>\n"));
    // The same editor is filled again, which must clear the rows of the first solution.
    editor.setSolution(bare.solution());
    EXPECT_EQ(childTexts(editor.publicTitle()), QStringList{"(None)"});
    // The placeholder is disabled, so it cannot be taken for a configuration.
    EXPECT_FALSE(editor.publicTitle()->firstChild()->isEnabled());
    EXPECT_EQ(childTexts(editor.privateTitle()), QStringList{"Common"});
}

TEST(ConfigurationEditor, NewNamesAreCheckedSimplifiedAndStored)
{
    ConfigurationSolution fixture(kSolutionBody);
    ConfigurationEditor editor(nullptr);
    editor.resize(400, 500);
    // Shown because typeName() requires a visible line edit.
    editor.show();
    editor.setSolution(fixture.solution());

    struct Case {
        bool isPrivate;
        const char* typed;
        const char* heading; // empty: accepted
        const char* text;
    };
    // Of several forbidden characters the first is reported: '<' for "x<y>z". Public and private
    // names share one space, so "Debug" is refused for a private configuration too. Inner runs of
    // blanks shrink to one here, and "  Lead   Time " is stored as "Lead Time".
    const Case cases[] = {
        {false, "a/b", "Invalid Configuration", "The character '/' is not allowed in configuration names"},
        {false, "x<y>z", "Invalid Configuration", "The character '<' is not allowed in configuration names"},
        {true, "Debug", "Configuration exists", "The configuration 'Debug' already exists in solution Demo"},
        {false, "Common", "Configuration exists", "The configuration 'Common' already exists in solution Demo"},
        {false, "  Lead   Time ", "", ""},
        {true, "Opt", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.isPrivate)
            editor.createPrivateConfiguration();
        else
            editor.createPublicConfiguration();
        // Made after the new row is open and before the key that ends the edit, since that key may
        // open the box.
        MessageBoxAnswer answer("button1");
        typeName(editor, QString::fromLatin1(c.typed));
        if (*c.heading) {
            EXPECT_EQ(answer.shown, 1);
            EXPECT_EQ(answer.heading, QString::fromLatin1(c.heading));
            EXPECT_EQ(answer.text, QString::fromLatin1(c.text));
        } else {
            EXPECT_EQ(answer.shown, 0);
        }
    }
    ASSERT_TRUE(fixture.saveAndReopen());
    // The five configurations of the start and the two accepted ones; the four refused names left
    // nothing in the file.
    EXPECT_EQ(fixture.configurations(),
              (QStringList{"Common", "Debug", "Fast", "Lead Time", "Opt", "Release", "Small"}));
    // A new private configuration is marked with hidden "Yes". A public one gets no such property
    // at all, as even a "No" would list it as private.
    EXPECT_EQ(fixture.configuration(QStringLiteral("Opt"))->property(QStringLiteral("hidden")), QStringLiteral("Yes"));
    EXPECT_FALSE(fixture.configuration(QStringLiteral("Lead Time"))->hasProperty(QStringLiteral("hidden")));

    // The title's plus button starts a new row; an in-place edit that loses
    // the focus creates nothing.
    editor.setSolution(fixture.solution());
    editor.publicTitle()->button(TitleItemWithButtons::PlusButton)->click();
    QApplication::processEvents();
    // The edit must be running now, or the focus event below would prove nothing.
    EXPECT_TRUE(editor.listView()->isRenaming());
    auto* line = editor.listView()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("Lost"));
    // Sent straight to the line edit, so the test does not depend on the window system moving the
    // focus.
    QFocusEvent focusOut(QEvent::FocusOut);
    QApplication::sendEvent(line, &focusOut);
    QApplication::processEvents();
    EXPECT_FALSE(fixture.solution()->configurationMap().contains(QStringLiteral("Lost")));
    // Exactly one row shows that the new filling and the abandoned edit left no duplicate.
    EXPECT_EQ(childTexts(editor.publicTitle()).count(QStringLiteral("Lead Time")), 1);
}

TEST(ConfigurationEditor, RenamesTrimButKeepInnerBlanksAndFollowInheritance)
{
    // The second project has a batch list with a name in other letter case, a pattern and an
    // unrelated name, so one rename shows what happens to each kind.
    ConfigurationSolution fixture(kSolutionBody + QStringLiteral("  <project Name=\"Lib\">\n"
                                                                 "    <configuration Name=\"Debug\" "
                                                                 "batch_build_configurations=\"fast;F*;Debug\"/>\n"
                                                                 "  </project>\n"));
    ConfigurationEditor editor(nullptr);
    editor.resize(400, 500);
    editor.show();
    editor.setSolution(fixture.solution());

    select(editor, childNamed(editor.privateTitle(), QStringLiteral("Fast")));
    editor.renameConfiguration();
    // Blanks at the ends go but the two inner ones stay, unlike for a new configuration, where
    // they are reduced to one.
    typeName(editor, QStringLiteral("  Very  Fast "));
    ASSERT_TRUE(fixture.saveAndReopen());
    EXPECT_EQ(fixture.configurations(), (QStringList{"Common", "Debug", "Release", "Small", "Very  Fast"}));
    // The new name takes the place of the old one within the list; order and the double "Small"
    // are kept.
    EXPECT_EQ(fixture.solution()->inheritedConfigurations(QStringLiteral("Release")),
              (QStringList{"Small", "Very  Fast", "Small"}));
    // The project's own settings for the configuration move along with the rename.
    EXPECT_EQ(fixture.projectValue(QStringLiteral("Very  Fast"), QStringLiteral("c_preprocessor_definitions")),
              QStringLiteral("F"));
    // Plain batch entries follow the new name; patterns stay as written.
    ProjectElement* lib = fixture.system.findProject(fixture.solution(), QStringLiteral("Lib"));
    ASSERT_NE(lib, nullptr);
    // "fast" is replaced despite its letter case. "F*" is left as it is, though it does not match
    // the new name.
    EXPECT_EQ(lib->configurationChild(QStringLiteral("Debug"))->property(QStringLiteral("batch_build_configurations")),
              QStringLiteral("Very  Fast;F*;Debug"));

    // A rename onto a taken name is reported; so is a rename to "Common".
    editor.setSolution(fixture.solution());
    for (const QString& taken : {QStringLiteral("Debug"), QStringLiteral("Common")}) {
        // Selected anew in each round, because the refused rename before it may have changed the
        // selection.
        select(editor, childNamed(editor.publicTitle(), QStringLiteral("Release")));
        editor.renameConfiguration();
        MessageBoxAnswer answer("button1");
        typeName(editor, taken);
        EXPECT_EQ(answer.heading, QStringLiteral("Configuration exists"));
    }
    // Both refusals left the names as they were.
    EXPECT_EQ(fixture.configurations(), (QStringList{"Common", "Debug", "Release", "Small", "Very  Fast"}));

    // Confirming the name as it was (blanks around it aside) reports nothing.
    {
        select(editor, childNamed(editor.publicTitle(), QStringLiteral("Release")));
        editor.renameConfiguration();
        // No box is expected, but should one open, this answers it, so the test fails instead of
        // hanging.
        MessageBoxAnswer answer("button1");
        typeName(editor, QStringLiteral(" Release "));
        QApplication::processEvents();
        EXPECT_EQ(answer.shown, 0);
    }

    // Escape keeps the name; nothing selected renames nothing.
    select(editor, childNamed(editor.publicTitle(), QStringLiteral("Debug")));
    editor.renameConfiguration();
    // Escape ends the edit, and the typed "Other" is dropped.
    typeName(editor, QStringLiteral("Other"), Qt::Key_Escape);
    EXPECT_EQ(childNamed(editor.publicTitle(), QStringLiteral("Debug"))->text(0), QStringLiteral("Debug"));
    editor.listView()->clearSelection();
    editor.renameConfiguration();
    EXPECT_FALSE(editor.listView()->isRenaming());
}

TEST(ConfigurationEditor, CheckRowsEditTheInheritedList)
{
    ConfigurationSolution fixture(kSolutionBody);
    ConfigurationEditor editor(nullptr);
    editor.resize(400, 500);
    editor.show();
    editor.setSolution(fixture.solution());
    // The rows need their layout before itemRect() can give the place for the click below.
    QApplication::processEvents();

    Q3ListViewItem* release = childNamed(editor.publicTitle(), QStringLiteral("Release"));
    // Unchecking removes every occurrence, checking appends at the end.
    editor.doubleClicked(checkRow(release, QStringLiteral("Small")));
    // From "Small;Fast;Small" both entries of "Small" go, and just "Fast" is left.
    EXPECT_EQ(fixture.solution()->inheritedConfigurations(QStringLiteral("Release")), QStringList{"Fast"});
    editor.doubleClicked(checkRow(release, QStringLiteral("Small")));
    // Checked again, "Small" comes after "Fast"; its earlier places are not restored.
    EXPECT_EQ(fixture.solution()->inheritedConfigurations(QStringLiteral("Release")), (QStringList{"Fast", "Small"}));

    // A click on the box itself toggles once.
    Q3ListViewItem* debug = childNamed(editor.publicTitle(), QStringLiteral("Debug"));
    RezovoListViewItem* fast = checkRow(debug, QStringLiteral("Fast"));
    const QRect cell = editor.listView()->itemRect(fast);
    ASSERT_TRUE(cell.isValid());
    // The visual rectangle starts where the row's indented content starts, so 6 pixels further
    // right lies within the check box.
    const int indent = editor.listView()->visualItemRect(fast).left();
    QTest::mouseClick(editor.listView()->viewport(), Qt::LeftButton, {}, QPoint(indent + 6, cell.center().y()));
    QApplication::processEvents();
    // Box and stored list are both checked: had the click toggled twice, both would be back at the
    // start.
    EXPECT_TRUE(fast->isChecked());
    EXPECT_EQ(fixture.solution()->inheritedConfigurations(QStringLiteral("Debug")), QStringList{"Fast"});

    // Configuration rows and the disabled "Common" change nothing.
    editor.doubleClicked(release);
    editor.doubleClicked(checkRow(release, QStringLiteral("Common")));
    editor.doubleClicked(nullptr);
    EXPECT_EQ(fixture.solution()->inheritedConfigurations(QStringLiteral("Release")), (QStringList{"Fast", "Small"}));

    ASSERT_TRUE(fixture.saveAndReopen());
    // Reads the stored text itself, which shows the separator and the absence of "Common",
    // although that row is shown checked.
    EXPECT_EQ(fixture.configuration(QStringLiteral("Release"))->property(QStringLiteral("inherited_configurations")),
              QStringLiteral("Fast;Small"));
    EXPECT_EQ(fixture.configuration(QStringLiteral("Debug"))->property(QStringLiteral("inherited_configurations")),
              QStringLiteral("Fast"));
}

TEST(ConfigurationEditor, DeletingAsksIsRefusedWhileDebuggingAndDropsReferences)
{
    // The two batch lists differ in what is left without "Fast": the first keeps other entries,
    // the second keeps "Common" alone.
    ConfigurationSolution fixture(kSolutionBody + QStringLiteral("  <project Name=\"Lib\">\n"
                                                                 "    <configuration Name=\"Debug\" "
                                                                 "batch_build_configurations=\"Debug;fast;Rel*\"/>\n"
                                                                 "    <configuration Name=\"Release\" "
                                                                 "batch_build_configurations=\"Common;Fast\"/>\n"
                                                                 "  </project>\n"));
    // Must be registered before the removal, which asks it whether debugging is under way.
    FakeMainWindow window;
    ConfigurationEditor editor(nullptr);
    editor.setSolution(fixture.solution());

    // Through a check row: the private configuration itself is meant.
    for (int state : {2, 3}) {
        window.state = state;
        // Selects the "Fast" row below Release, not the one under the private title. Removing it
        // deletes the configuration itself and does not just drop it from Release's list.
        select(editor, checkRow(childNamed(editor.publicTitle(), QStringLiteral("Release")), QStringLiteral("Fast")));
        MessageBoxAnswer answer("button1");
        editor.removeConfiguration();
        EXPECT_EQ(answer.heading, QStringLiteral("Can't delete configuration"));
        EXPECT_EQ(answer.text, QStringLiteral("You cannot delete a configuration when debugging"));
    }
    // No longer debugging, so from here on the question whether to delete is what comes up.
    window.state = 1;
    {
        select(editor, checkRow(childNamed(editor.publicTitle(), QStringLiteral("Release")), QStringLiteral("Fast")));
        // "button2" declines; the configuration must still be there afterwards.
        MessageBoxAnswer answer("button2");
        editor.removeConfiguration();
        EXPECT_EQ(answer.heading, QStringLiteral("Delete private configuration"));
        EXPECT_EQ(answer.text, QStringLiteral("Are you sure you wish to delete the private configuration 'Fast'?"));
    }
    EXPECT_TRUE(fixture.configurations().contains(QStringLiteral("Fast")));
    {
        select(editor, checkRow(childNamed(editor.publicTitle(), QStringLiteral("Release")), QStringLiteral("Fast")));
        MessageBoxAnswer answer("button1");
        editor.removeConfiguration();
        EXPECT_EQ(answer.shown, 1);
    }
    // The check rows below the public configurations lose the deleted one at once, without a new
    // setSolution().
    EXPECT_EQ(childTexts(childNamed(editor.publicTitle(), QStringLiteral("Release"))),
              (QStringList{"Small", "Common"}));

    ASSERT_TRUE(fixture.saveAndReopen());
    EXPECT_EQ(fixture.configurations(), (QStringList{"Common", "Debug", "Release", "Small"}));
    // The definitions that the project held for "Fast" are gone as well, not left behind in the
    // file.
    EXPECT_EQ(fixture.projectValue(QStringLiteral("Fast"), QStringLiteral("c_preprocessor_definitions")),
              QStringLiteral("<none>"));
    // Just the deleted name is taken out; the double "Small" is not tidied up on the way.
    EXPECT_EQ(fixture.solution()->inheritedConfigurations(QStringLiteral("Release")), (QStringList{"Small", "Small"}));
    ProjectElement* lib = fixture.system.findProject(fixture.solution(), QStringLiteral("Lib"));
    ASSERT_NE(lib, nullptr);
    // "fast" is removed in spite of its letter case, and "Rel*" stays because it is a pattern and
    // not the name.
    EXPECT_EQ(lib->configurationChild(QStringLiteral("Debug"))->property(QStringLiteral("batch_build_configurations")),
              QStringLiteral("Debug;Rel*"));
    // "Common" left alone would now select "Common": the list goes.
    EXPECT_FALSE(
        lib->configurationChild(QStringLiteral("Release"))->hasProperty(QStringLiteral("batch_build_configurations")));

    // A public configuration, by its own row.
    editor.setSolution(fixture.solution());
    // Debug is itself named in a batch list of the second project, and the file must still be
    // written and opened afterwards.
    select(editor, childNamed(editor.publicTitle(), QStringLiteral("Debug")));
    MessageBoxAnswer answer("button1");
    editor.removeConfiguration();
    EXPECT_EQ(answer.heading, QStringLiteral("Delete public configuration"));
    ASSERT_TRUE(fixture.saveAndReopen());
    EXPECT_EQ(fixture.configurations(), (QStringList{"Common", "Release", "Small"}));
}

TEST(ConfigurationEditor, ContextMenuOffersRemoveAndRenameOnConfigurationRows)
{
    ConfigurationSolution fixture(kSolutionBody);
    ConfigurationEditor editor(nullptr);
    editor.resize(400, 500);
    editor.show();
    editor.setSolution(fixture.solution());

    QStringList offered;
    int menus = 0;
    // Queues a callback before the menu exists. The menu runs its own event loop, in which the
    // callback finds it, notes the entries and picks the second one.
    const auto pickRename = [&] {
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // No menu came up, so the count stays 0. The callback is spent then and has to be
            // queued again.
            if (!menu)
                return;
            ++menus;
            offered.clear();
            // The texts are taken while the menu is surely alive, before it is closed.
            for (QAction* action : menu->actions())
                offered << action->text();
            // As a click does: the menu closes before the item acts.
            menu->close();
            // Index 1 is "&Rename", as the list of offered texts below confirms.
            menu->actions().at(1)->trigger();
        });
    };
    // Title rows and disabled rows have no menu.
    pickRename();
    editor.contextMenuRequested(editor.publicTitle(), QPoint(10, 10), 0);
    editor.contextMenuRequested(childNamed(editor.privateTitle(), QStringLiteral("Common")), QPoint(10, 10), 0);
    // Runs the queued callback, which finds no popup. Without this it would still be waiting and
    // could act on the next menu.
    QApplication::processEvents();
    EXPECT_EQ(menus, 0);

    pickRename();
    editor.contextMenuRequested(childNamed(editor.publicTitle(), QStringLiteral("Debug")), QPoint(10, 10), 0);
    // Already 1 without processing events, because the request returns after its menu was closed.
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(offered, (QStringList{"Remo&ve", "&Rename"}));
    // The rename goes on after the menu is gone, which the typed name below relies on.
    EXPECT_TRUE(editor.listView()->isRenaming());
    typeName(editor, QStringLiteral("Checked"));
    EXPECT_TRUE(fixture.configurations().contains(QStringLiteral("Checked")));
}

TEST(ConfigurationEditor, OkAppliesTheBuildConfigurationAgain)
{
    ConfigurationSolution fixture(kSolutionBody);
    FakeMainWindow window;
    ConfigurationEditor editor(nullptr);
    editor.setSolution(fixture.solution());
    // Arranged before exec(), which blocks until the dialog is closed.
    gui::answerModal(QStringLiteral("button1"));
    EXPECT_EQ(editor.exec(), QDialog::Accepted);
    // The current configuration is applied once even though nothing was edited, since its
    // inherited settings may have changed in the dialog.
    EXPECT_EQ(window.applied, QStringList{"Release"});
}

TEST(BatchBuildConfigurationsEditor, ChecksTheExpandedListAndKeepsWhatItCannotShow)
{
    // "Release Small" makes "Rel*" match two rows, so one of them can be unchecked while the other
    // stays.
    ConfigurationSolution fixture(kSolutionBody + QStringLiteral("  <configuration Name=\"Release Small\"/>\n"));
    PropertyClass* option = fixture.system.builtin.batch_build_configurations;
    ASSERT_NE(option, nullptr);

    struct Case {
        const char* stored;
        QStringList checked;
        const char* unchanged; // storeValue with the checks as loaded
        const char* toggle;    // a row to flip, or null
        const char* afterFlip; // storeValue after the flip
    };
    // Names come back in row order: "Release;Debug" gives "Debug;Release". "debug" matches in any
    // letter case, and the unknown "Gone" is dropped. A lone "Common" is kept until something is
    // checked. "Rel*" stays while its rows are checked; unchecking "Release Small" replaces it
    // with the names left, "Debug;Release". "Z*" matches no row, so it is kept, and a newly
    // checked "Release" goes to the end.
    const Case cases[] = {
        {"Release;Debug", {"Debug", "Release"}, "Debug;Release", "Debug", "Release"},
        {"debug;Gone", {"Debug"}, "Debug", "Release", "Debug;Release"},
        {"Common", {}, "Common", "Debug", "Debug"},
        {"Rel*;Debug", {"Debug", "Release", "Release Small"}, "Rel*;Debug", "Release Small", "Debug;Release"},
        {"Debug;Z*", {"Debug"}, "Debug;Z*", "Release", "Debug;Z*;Release"},
        {"", {}, "", "Release", "Release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Stored for "Debug" at the project, the same place from which the value below is read.
        fixture.system.setProperty(fixture.project(), option->name(), QStringLiteral("Debug"),
                                   QString::fromLatin1(c.stored));
        KeptProjectValue value(option, QStringLiteral("Debug"), fixture.project());
        // A new editor for each case, so no checks are carried over from the one before.
        BatchBuildConfigurationsEditor editor(nullptr);
        editor.loadValue(&value);
        EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral("Batch Build Configurations")));
        EXPECT_EQ(editor.headerTitleLabel()->text(), QStringLiteral("Set Property"));
        EXPECT_EQ(editor.elementLabel()->text(), QStringLiteral("App"));
        EXPECT_EQ(editor.configurationLabel()->text(), QStringLiteral("Debug"));
        QStringList shown;
        QStringList checked;
        for (Q3ListViewItem* at = editor.listView()->firstChild(); at; at = at->nextSibling()) {
            shown << at->text(0);
            if (static_cast<RezovoListViewItem*>(at)->isChecked())
                checked << at->text(0);
        }
        // "Small" is hidden with "No": the listing counts it as visible.
        EXPECT_EQ(shown, (QStringList{"Debug", "Release", "Release Small", "Small"}));
        EXPECT_EQ(checked, c.checked);
        // Read before the flip: loading and storing without a change has to give this text.
        EXPECT_EQ(editor.storeValue(), QString::fromLatin1(c.unchanged));
        Q3ListViewItem* row = editor.listView()->findItem(QString::fromLatin1(c.toggle), 0);
        ASSERT_NE(row, nullptr);
        editor.doubleClicked(row);
        EXPECT_EQ(editor.storeValue(), QString::fromLatin1(c.afterFlip));
    }

    // A wildcard kept through the editor still selects after a reopen.
    fixture.system.setProperty(fixture.project(), option->name(), QStringLiteral("Debug"), QStringLiteral("Rel*"));
    {
        // The inner block ends editor and value before the solution is written and opened again,
        // which replaces the elements they refer to.
        KeptProjectValue value(option, QStringLiteral("Debug"), fixture.project());
        BatchBuildConfigurationsEditor editor(nullptr);
        editor.loadValue(&value);
        // Stores what the untouched editor returns, so a pattern spelled out as names would show
        // in the file.
        value.setValue(editor.storeValue());
    }
    ASSERT_TRUE(fixture.saveAndReopen());
    EXPECT_EQ(fixture.projectValue(QStringLiteral("Debug"), option->name()), QStringLiteral("Rel*"));
    // Expanded from the reopened file, the pattern selects the two configurations that begin with
    // "Rel".
    EXPECT_EQ(expandBatchBuildConfigurations(&fixture.system, fixture.project(), QStringLiteral("Debug")),
              (QStringList{"Release", "Release Small"}));

    // Not a project value: everything empty.
    BatchBuildConfigurationsEditor editor(nullptr);
    // Loading null must leave an editor that can still be shown and asked for its value.
    editor.loadValue(nullptr);
    // The list takes the keyboard, as every editor's value field does.
    editor.show();
    // focusWidget() is meaningful just once the window is active, so the test waits for that
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.listView());
    EXPECT_EQ(editor.listView()->firstChild(), nullptr);
    EXPECT_TRUE(editor.elementLabel()->text().isEmpty());
    EXPECT_EQ(editor.storeValue(), QString());
}

TEST(InheritedConfigurationEditor, ListsPrivateConfigurationsOfTheSolution)
{
    ConfigurationSolution fixture(kSolutionBody);
    PropertyClass* option = fixture.system.builtin.inherited_configurations;
    ASSERT_NE(option, nullptr);
    // The value belongs to the solution, not to a project, so the element label reads "Demo"
    // below.
    KeptProjectValue value(option, QStringLiteral("Release"), fixture.solution());
    InheritedConfigurationEditor editor(nullptr);
    EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral("Inherited Configurations")));
    editor.loadValue(&value);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_EQ(QApplication::focusWidget(), editor.listView());
    EXPECT_EQ(editor.elementLabel()->text(), QStringLiteral("Demo"));
    EXPECT_EQ(editor.configurationLabel()->text(), QStringLiteral("Release"));
    QStringList shown;
    for (Q3ListViewItem* at = editor.listView()->firstChild(); at; at = at->nextSibling())
        shown << at->text(0);
    // "Small" with hidden "No" counts as private here, while the batch editor lists it among the
    // visible ones. "Common" is left out, unlike in the dialog's tree.
    EXPECT_EQ(shown, (QStringList{"Fast", "Small"}));
    // The stored "Small;Fast;Small" comes back in row order and without the double entry, even
    // when nothing was changed.
    EXPECT_EQ(editor.storeValue(), QStringLiteral("Fast;Small"));
    // Unchecks "Fast" through the same slot that a double click reaches.
    editor.doubleClicked(editor.listView()->findItem(QStringLiteral("Fast"), 0));
    EXPECT_EQ(editor.storeValue(), QStringLiteral("Small"));

    // Stored through the value: the solution is written and read back.
    value.setValue(editor.storeValue());
    ASSERT_TRUE(fixture.saveAndReopen());
    EXPECT_EQ(fixture.solution()->inheritedConfigurations(QStringLiteral("Release")), QStringList{"Small"});

    // Without private configurations: one disabled "(None)", nothing stored.
    ConfigurationSolution bare(QStringLiteral("  <configuration Name=\"Common\"/>\n"
                                              "  <configuration Name=\"Debug\"/>\n"));
    // The option is the one from the first solution's project system, so fixture has to live as
    // long as this value does.
    KeptProjectValue bareValue(option, QStringLiteral("Debug"), bare.solution());
    // Loading into the same editor must replace the rows of the first value.
    editor.loadValue(&bareValue);
    Q3ListViewItem* none = editor.listView()->firstChild();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(0), QStringLiteral("(None)"));
    EXPECT_FALSE(none->isEnabled());
    // Without a check box the placeholder cannot be checked and so cannot get into the stored
    // list.
    EXPECT_FALSE(static_cast<RezovoListViewItem*>(none)->isCheckable());
    EXPECT_EQ(none->nextSibling(), nullptr);
    EXPECT_EQ(editor.storeValue(), QString());
}

// Many configurations: every check row is made without laying out the rows
// above it (that was quadratic: minutes for this solution).
TEST(ConfigurationEditor, LargeSolutionsFillInBoundedTime)
{
    QString body = QStringLiteral("  <configuration Name=\"Common\"/>\n");
    // Makes 100 public and 100 private configurations; arg() fills both places of %1 with the same
    // number, giving P0 and H0 up to P99 and H99.
    for (int i = 0; i < 100; ++i)
        body +=
            QStringLiteral("  <configuration Name=\"P%1\"/>\n  <configuration Name=\"H%1\" hidden=\"Yes\"/>\n").arg(i);
    ConfigurationSolution fixture(body);
    ConfigurationEditor editor(nullptr);
    editor.show();
    QElapsedTimer clock;
    // Started after show(), so the time covers filling the tree, finding the row and one toggle,
    // but not opening the window.
    clock.start();
    editor.setSolution(fixture.solution());
    Q3ListViewItem* last = childNamed(editor.publicTitle(), QStringLiteral("P99"));
    ASSERT_NE(last, nullptr);
    // 100 private configurations and "Common" make 101 rows below each public one, or 10,100 check
    // rows in the whole tree.
    EXPECT_EQ(last->childCount(), 101);
    // The first row below P99 is "H0", so its toggle must store exactly that name.
    editor.doubleClicked(last->firstChild());
    EXPECT_EQ(fixture.solution()->inheritedConfigurations(QStringLiteral("P99")), QStringList{"H0"});
    // A wide bound of 10 seconds: it leaves room for slow machines and still catches a cost that
    // grows with the square of the rows.
    EXPECT_LT(clock.elapsed(), 10000);
}
