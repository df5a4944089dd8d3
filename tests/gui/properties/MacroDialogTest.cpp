/*
 * Runs the macro dialog against a real settings store, the global system macro table and, in the
 * last test, a solution read from disk. The fixture builds and publishes the store before each
 * test, and the dialogs find it through that global rather than through an argument. Tests fill
 * the global macros setting, open a dialog, edit its text box and close it by button, key or
 * direct call. They then compare the setting, its raw stored text and the boxes with what was
 * typed.
 */
#include "GuiTestSupport.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/properties/MacroDialog.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/options/EscapedList.h"
#include "qtx/Settings.h"
#include "tests/project/TestProjectSystem.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// A published settings store in a fresh user directory, and the system
// macro table the program creates at start.
class MacroDialogTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // The base comes first so that the settings created below find the fresh user directory in
        // place.
        SettingsTest::SetUp();
        // Created only while the global is null and not deleted in TearDown, so one table serves
        // the tests that run in the same process.
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        // The store is constructed, initialized and only then published, so code reading the
        // global never meets a half-built one.
        settings.reset(new EnvironmentSettings(false));
        settings->initialize();
        setEnvironmentSettings(settings.get());
    }
    void TearDown() override
    {
        // The store is destroyed last, so the published raw pointer stays valid while the base
        // tears down.
        SettingsTest::TearDown();
        settings.reset();
    }

    // Points into the store, so it must not be used after TearDown has reset it.
    EnvironmentPropertyValue* globals() const { return settings->environmentMacrosGlobalMacros; }

    // Collects the label texts in the order findChildren returns them. Labels without text are
    // skipped, so tests can compare the list, or pick entries by index, without counting empty
    // labels.
    static QStringList labelTexts(const QWidget& dialog)
    {
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                texts.append(label->text());
        }
        return texts;
    }

    // The fixture is the sole owner; the global gets only the raw pointer.
    std::unique_ptr<EnvironmentSettings> settings;
};

} // namespace

TEST_F(MacroDialogTest, WithoutElementShowsGlobalAndSystemMacros)
{
    // The second item holds a semicolon, which must not split it: the box has to show Path=a;b on
    // one line.
    globals()->setValueFromList({QStringLiteral("Board=disco"), QStringLiteral("Path=a;b")});
    MacroDialog dialog(nullptr, nullptr, QStringLiteral("Debug"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("MacrosDialog"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral(" - Macros")));
    EXPECT_EQ(dialog.size(), QSize(400, 200));
    EXPECT_EQ(labelTexts(dialog), (QStringList{QStringLiteral("Global and System macros"),
                                               QStringLiteral("Global macros:"), QStringLiteral("System macros:")}));
    EXPECT_EQ(dialog.buildMacroBox(), nullptr);

    EXPECT_FALSE(dialog.globalMacroBox()->isReadOnly());
    EXPECT_EQ(dialog.globalMacroBox()->toPlainText(), QStringLiteral("Board=disco\nPath=a;b"));

    // Every system macro in name order; the date and time macros are empty.
    QPlainTextEdit* system = dialog.systemMacroBox();
    EXPECT_TRUE(system->isReadOnly());
    const QStringList lines = system->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines, macroAssignmentLines(systemMacroTable->systemMacros));
    // The list compares whole lines, so "Date=" is not satisfied by a DateDay line, nor by a Date
    // that has a value.
    for (const char* name : {"Date", "DateDay", "DateYear", "Time", "UnixTime"})
        EXPECT_TRUE(lines.contains(QLatin1String(name) + QLatin1Char('='))) << name;
}

TEST_F(MacroDialogTest, OkStoresTheNonBlankLinesAsItems)
{
    MacroDialog dialog(nullptr, nullptr, QString());
    // Nine lines go in: two empty ones, one of spaces only, and six with text. These cover a name
    // without an equals sign, an inner semicolon, outer spaces and trailing backslashes.
    dialog.globalMacroBox()->setPlainText(QStringLiteral("\nA=1\n\n   \nNoValue\nList=x;y\nDir=C:\\tools\\\n"
                                                         "  Spaced = v \nTrailing=\\"));
    // The answer is arranged before exec(), which returns only once the dialog is closed.
    gui::answerModal(QStringLiteral("button1"));
    EXPECT_EQ(dialog.exec(), int(QDialog::Accepted));

    // Only the three blank lines are dropped. Kept lines are not trimmed, so the spaces around
    // "Spaced = v" survive.
    const QStringList expected{QStringLiteral("A=1"),           QStringLiteral("NoValue"),
                               QStringLiteral("List=x;y"),      QStringLiteral("Dir=C:\\tools\\"),
                               QStringLiteral("  Spaced = v "), QStringLiteral("Trailing=\\")};
    EXPECT_EQ(globals()->valueOrDefault(false), expected);
    // The store keeps the list as one joined string, so semicolons and backslashes inside items
    // must go through the escaping of joinEscapedList to stay part of their item.
    EXPECT_EQ(settings->store(1)->value(QStringLiteral("Environment/Macros/Global Macros"), QString()),
              joinEscapedList(expected));
    const MacroMap parsed = parseMacroAssignments(globals()->valueOrDefault(false));
    // value() also gives an empty string for a missing key, so contains() is needed to show that
    // the name was kept.
    EXPECT_TRUE(parsed.contains(QStringLiteral("NoValue")));
    EXPECT_EQ(parsed.value(QStringLiteral("NoValue")), QString());
    EXPECT_EQ(parsed.value(QStringLiteral("List")), QStringLiteral("x;y"));

    // The geometry is remembered as by every dialog.
    EXPECT_FALSE(settings->store(1)->value(QStringLiteral("Environment/Macros Dialog/Geometry"), QString()).isEmpty());

    // Opened again, the box shows the stored items one per line.
    MacroDialog again(nullptr, nullptr, QString());
    EXPECT_EQ(again.globalMacroBox()->toPlainText(), expected.join(QLatin1Char('\n')));
}

TEST_F(MacroDialogTest, CancelAndEscapeLeaveTheSettingAlone)
{
    globals()->setValueFromList({QStringLiteral("Keep=1")});
    int changes = 0;
    // Connected after the setting was filled, so that first write is not counted and a count of
    // zero covers just the two dialogs.
    QObject::connect(globals(), &EnvironmentPropertyValue::changed, [&changes] { ++changes; });
    {
        MacroDialog dialog(nullptr, nullptr, QString());
        dialog.globalMacroBox()->setPlainText(QStringLiteral("Other=2"));
        gui::answerModal(QStringLiteral("button2"));
        EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    }
    {
        MacroDialog dialog(nullptr, nullptr, QString());
        // show() does not block, so the key can be sent directly. It goes to the text box, and the
        // dialog must still close as rejected.
        dialog.show();
        dialog.globalMacroBox()->setPlainText(QStringLiteral("Other=3"));
        QTest::keyClick(dialog.globalMacroBox(), Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        EXPECT_FALSE(dialog.isVisible());
    }
    // Checked before the accepting dialog below, which does change the setting.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(globals()->valueOrDefault(false), QStringList{QStringLiteral("Keep=1")});

    // An emptied box clears the setting, whose default then removes the key.
    MacroDialog dialog(nullptr, nullptr, QString());
    // All three lines are blank, so the accepted list is empty. Reading the key with the fallback
    // "absent" then tells a removed key from one stored as an empty string.
    dialog.globalMacroBox()->setPlainText(QStringLiteral("\n \n"));
    dialog.accept();
    EXPECT_TRUE(globals()->valueOrDefault(false).isEmpty());
    EXPECT_EQ(settings->store(1)->value(QStringLiteral("Environment/Macros/Global Macros"), QStringLiteral("absent")),
              QStringLiteral("absent"));
}

TEST_F(MacroDialogTest, ElementShowsItsBuildMacrosInNameOrder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Demo.qvProject");
    {
        // The block closes the file, and so flushes it, before openSolution reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Debug overrides the Board of Common, while Zeta exists only in Common and must be
        // inherited. The escaped project name reads back as <i>App, which would turn italic if a
        // label took it for rich text.
        file.write("<!DOCTYPE Quandrel_Project_File>\n"
                   "<solution Name=\"Demo\" version=\"2\">\n"
                   "  <configuration Name=\"Common\"/>\n"
                   "  <configuration Name=\"Debug\"/>\n"
                   "  <project Name=\"&lt;i&gt;App\">\n"
                   "    <configuration Name=\"Common\" macros=\"Zeta=last;Board=disco\"/>\n"
                   "    <configuration Name=\"Debug\" macros=\"Board=nucleo\"/>\n"
                   "  </project>\n"
                   "</solution>\n");
    }
    TestProjectSystem system;
    system.openSolution(path, nullptr, nullptr, nullptr);
    ASSERT_NE(system.solution(), nullptr);
    ProjectElement* project = system.findProject(system.solution(), QStringLiteral("<i>App"));
    ASSERT_NE(project, nullptr);

    MacroDialog dialog(nullptr, project, QStringLiteral("Debug"));
    dialog.resize(500, 600);
    dialog.show();
    gui::saveScreenshot(&dialog);
    const QStringList labels = labelTexts(dialog);
    EXPECT_EQ(labels.value(0), QStringLiteral("Build, Global and System macros"));
    // A name from the solution file is shown as it is, never as rich text.
    EXPECT_EQ(labels.value(1), QStringLiteral("Build macros for <i>App:"));
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    QPlainTextEdit* build = dialog.buildMacroBox();
    ASSERT_NE(build, nullptr);
    EXPECT_TRUE(build->isReadOnly());

    const MacroMap macros = system.projectMacros(project, QStringLiteral("Debug"));
    EXPECT_EQ(macros.value(QStringLiteral("Board")), QStringLiteral("nucleo"));
    EXPECT_EQ(macros.value(QStringLiteral("ProjectName")), QStringLiteral("<i>App"));
    // Each line ends with a newline, the last one too, unlike the global macros box, whose text
    // has none at the end.
    QString expected;
    for (auto it = macros.cbegin(); it != macros.cend(); ++it)
        expected += it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n');
    EXPECT_EQ(build->toPlainText(), expected);
    // The leading newline in the pattern makes this a whole line that is not the first.
    EXPECT_TRUE(expected.contains(QStringLiteral("\nZeta=last\n")));
    // Both entries were found in the map above, so real positions are compared and not the -1 of a
    // missing text.
    EXPECT_LT(expected.indexOf(QStringLiteral("Board=nucleo\n")),
              expected.indexOf(QStringLiteral("ProjectName=<i>App\n")));
}
