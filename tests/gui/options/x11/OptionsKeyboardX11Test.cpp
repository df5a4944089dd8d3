// The options dialog and every kind of editor of its property grid driven by
// keys alone through the X server, as a keyboard user works: type a setting's
// name into the search box, Return to its row, Return to its editor, type a
// value, then Return (the user's settings file holds the value) or Escape
// (the file's bytes stay as they were).
#include "GuiTestSupport.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/core/GUIBuilder.h"
#include "gui/options/EnvironmentOptionsDialog.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/options/PropertyClass.h"
#include "tests/support/ZqPaths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// One way of editing a value and all that the shared test needs to drive it. Either makeClass or
// builtinKey is given, the other is null.
struct EditorKind {
    const char* name;
    // The setting, made for the test unless a built-in one is named.
    std::function<PropertyClass*()> makeClass;
    const char* builtinKey;
    // The words typed into the search box.
    const char* search;
    // The keys typed into the editor before Return or Escape.
    std::function<void(gui::Xdotool&, const QString& directory)> typeValue;
    // The text the settings file holds after Return.
    std::function<QString(const QString& directory)> stored;
    // Ctrl+Return accepts where Return makes a new line.
    bool multiLine = false;
};

const QString kProbePage = QStringLiteral("Keyboard Probe");

// The name becomes "Probe/" plus the title, and that name is later looked up in the settings file.
// The search words of each table entry have to match the title.
PropertyClass* probeClass(unsigned type, const char* title, const QStringList& choices = {})
{
    const QString name = QStringLiteral("Probe/") + QLatin1String(title);
    // The first choice is the default, without its group: "Alpha~~First group" gives "Alpha".
    if (!choices.isEmpty())
        return new PropertyClass(name, type, choices, kProbePage, QStringLiteral("Probes"), QLatin1String(title),
                                 QStringLiteral("A setting of the keyboard test."), choices.first().section("~~", 0, 0),
                                 0);
    return new PropertyClass(name, type, kProbePage, QStringLiteral("Probes"), QLatin1String(title),
                             QStringLiteral("A setting of the keyboard test."), QString(), 0);
}

void typeText(gui::Xdotool& input, const QString& text)
{
    // The pause lets the widget handle the text before the next key arrives.
    input.type(text).sleep(200);
}

// The test parameter is an index into this table, so an added entry becomes a test by itself. Each
// value typed has to differ from the setting's starting value, or the test could not tell a stored
// value from an untouched one.
const EditorKind kEditorKinds[] = {
    {"Integer", nullptr, "Environment/Build/Building Threads", "building threads",
     [](gui::Xdotool& in, const QString&) { typeText(in, QStringLiteral("4")); },
     [](const QString&) { return QStringLiteral("4"); }},
    {"Boolean", [] { return probeClass(PropertyClass::Boolean, "Quokka switch"); }, nullptr, "quokka switch",
     [](gui::Xdotool& in, const QString&) { in.key(QStringLiteral("Down")).sleep(200); },
     [](const QString&) { return QStringLiteral("Yes"); }},
    {"Enumeration",
     [] {
         // Typing "g" is enough to pick Gamma, the one choice that starts with it.
         return probeClass(PropertyClass::Enumeration, "Quokka choice", {"Alpha", "Beta", "Gamma"});
     },
     nullptr, "quokka choice", [](gui::Xdotool& in, const QString&) { typeText(in, QStringLiteral("g")); },
     [](const QString&) { return QStringLiteral("Gamma"); }},
    {"GroupedEnumeration",
     [] {
         // The part after "~~" names the group; typing and storing use the part before it.
         return probeClass(PropertyClass::Enumeration, "Quokka grouped", {"Alpha~~First group", "Beta~~Second group"});
     },
     nullptr, "quokka grouped", [](gui::Xdotool& in, const QString&) { typeText(in, QStringLiteral("beta")); },
     [](const QString&) { return QStringLiteral("Beta"); }},
    {"String", [] { return probeClass(PropertyClass::String, "Quokka text"); }, nullptr, "quokka text",
     [](gui::Xdotool& in, const QString&) { typeText(in, QStringLiteral("typed words")); },
     [](const QString&) { return QStringLiteral("typed words"); }},
    {"SerialPort", [] { return probeClass(PropertyClass::SerialPort, "Quokka port"); }, nullptr, "quokka port",
     [](gui::Xdotool& in, const QString&) { typeText(in, QStringLiteral("/dev/ttyUSB7")); },
     [](const QString&) { return QStringLiteral("/dev/ttyUSB7"); }},
    {"StringList", [] { return probeClass(PropertyClass::StringList, "Quokka list"); }, nullptr, "quokka list",
     [](gui::Xdotool& in, const QString&) {
         typeText(in, QStringLiteral("first"));
         // Starts a new line within the editor instead of accepting it, which is why this kind
         // finishes with Ctrl+Return. The two lines are stored joined by a semicolon.
         in.key(QStringLiteral("Return")).sleep(150);
         typeText(in, QStringLiteral("second"));
     },
     [](const QString&) { return QStringLiteral("first;second"); }, true},
    {"JavaScript", [] { return probeClass(PropertyClass::JavaScript, "Quokka script"); }, nullptr, "quokka script",
     [](gui::Xdotool& in, const QString&) { typeText(in, QStringLiteral("run(1);")); },
     [](const QString&) { return QStringLiteral("run(1);"); }, true},
    {"FileName", [] { return probeClass(PropertyClass::FileName, "Quokka file"); }, nullptr, "quokka file",
     [](gui::Xdotool& in, const QString& directory) { typeText(in, directory + QStringLiteral("/new.c")); },
     [](const QString& directory) { return directory + QStringLiteral("/new.c"); }},
    {"DirPath", [] { return probeClass(PropertyClass::DirPath, "Quokka folder"); }, nullptr, "quokka folder",
     [](gui::Xdotool& in, const QString& directory) { typeText(in, directory + QStringLiteral("/out")); },
     [](const QString& directory) { return directory + QStringLiteral("/out"); }},
    {"Color",
     [] {
         // Colours have a constructor of their own that takes the default as a QColor, so
         // probeClass cannot make them.
         return new PropertyClass(QStringLiteral("Probe/Quokka colour"), kProbePage, QStringLiteral("Probes"),
                                  QStringLiteral("Quokka colour"), QString(), QColor(Qt::white), 0);
     },
     nullptr, "quokka colour", [](gui::Xdotool& in, const QString&) { typeText(in, QStringLiteral("#123456")); },
     [](const QString&) { return QStringLiteral("#123456"); }},
    {"Font", nullptr, "Environment/Application Main Font", "application main font",
     [](gui::Xdotool& in, const QString&) { typeText(in, QStringLiteral("DejaVu Serif")); },
     [](const QString&) { return QStringLiteral("DejaVu Serif,"); }},
};

// Puts a complete settings environment around one table entry, and replaces the process-wide
// builder, string provider and settings for the length of a test.
class OptionsKeyboardX11 : public SettingsTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Kept before anything is replaced, so that TearDown can put back the very same pointers.
        savedBuilder = currentGUIBuilder;
        savedProvider = stringProvider;
        builder = std::make_unique<GUIBuilder>();
        ASSERT_TRUE(
            builder->loadMessageScheme(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/gui.xml")));
        currentGUIBuilder = builder.get();
        settings = std::make_unique<EnvironmentSettings>(false);
        // Made current before the probe is created, as the probe's value has to turn up among
        // these settings.
        setEnvironmentSettings(settings.get());
        settings->initialize();
        const EditorKind& kind = kEditorKinds[GetParam()];
        if (kind.makeClass) {
            probe.reset(kind.makeClass());
            probeValue = std::make_unique<EnvironmentPropertyValue>(probe.get(), 1);
            key = probe->name();
        } else {
            key = QLatin1String(kind.builtinKey);
        }
        // Checks that the setting can be found by its key, whether it is built in or was just
        // added by the probe.
        ASSERT_NE(settings->setting(key), nullptr) << key.toStdString();
        ASSERT_TRUE(workDir.isValid());
        // With symbolic links resolved, the path typed into the file and folder editors can be
        // compared literally with the one stored.
        directory = QDir(workDir.path()).canonicalPath();
        // Writes the file once, so the test has a starting state to compare with after the
        // cancelled edit.
        settings->saveSettings();
    }
    void TearDown() override
    {
        // The remembered page would otherwise carry over to the dialog of the next test.
        lastEnvironmentOptionsPage.clear();
        // Global pointers are cleared or put back before the objects behind them are freed, and
        // the settings go before the probe value and its class.
        setEnvironmentSettings(nullptr);
        settings.reset();
        probeValue.reset();
        currentGUIBuilder = savedBuilder;
        stringProvider = savedProvider;
        builder.reset();
        SettingsTest::TearDown();
    }

    // Opens the options dialog and drives it: search, Return to the row,
    // Return to the editor, the value, then finish ("Return", "ctrl+Return"
    // or "Escape"), then Escape closes the options dialog. The editor that
    // showed is photographed as shot.
    void editByKeyboard(const QString& finish, const QString& shot, QString& editorClass)
    {
        const EditorKind& kind = kEditorKinds[GetParam()];
        EnvironmentOptionsDialog dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        QElapsedTimer clock;
        clock.start();
        // The search box gets the focus only once the window is active, and keys sent earlier
        // would go elsewhere.
        while (QApplication::focusWidget() != dialog.searchBox()->lineEdit() && clock.elapsed() < 3000)
            QTest::qWait(20);
        ASSERT_EQ(QApplication::focusWidget(), dialog.searchBox()->lineEdit());

        // The editor is looked at and photographed while the script waits in
        // it; a dialog still open long after the script is closed.
        QTimer watch;
        // Set as soon as an open editor has the focus, even when no picture is wanted, so it also
        // serves as the check that an editor appeared.
        bool shotTaken = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // The options dialog is modal itself, so it has to be told apart from an editor opened
            // on top of it.
            if (!modal || modal == &dialog || !modal->isVisible())
                return;
            editorClass = QString::fromLatin1(modal->metaObject()->className());
            // Being visible is not enough: the focus must be inside the editor's window, or the
            // typed keys would not reach it.
            if (!shotTaken && QApplication::focusWidget() && QApplication::focusWidget()->window() == modal) {
                shotTaken = true;
                if (!shot.isEmpty()) {
                    gui::saveScreenshot(&dialog, shot + QStringLiteral("-options"));
                    gui::saveScreenshot(modal, shot);
                }
            }
        });
        watch.start(100);
        QPointer<QWidget> stuck;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            // Editors can be stacked, so they are closed from the top down until the options
            // dialog is in front. Without this a stuck editor would keep the test waiting.
            while (QWidget* modal = QApplication::activeModalWidget()) {
                if (modal == &dialog)
                    break;
                stuck = modal;
                modal->close();
            }
        });
        watchdog.start(40000);

        gui::Xdotool input;
        input.sleep(200);
        typeText(input, QLatin1String(kind.search));
        input.key(QStringLiteral("Return")).sleep(300);
        // The first Return went from the search box to the row and this one opens the editor,
        // which gets a longer pause to appear and take the focus.
        input.key(QStringLiteral("Return")).sleep(1200);
        kind.typeValue(input, directory);
        input.sleep(300).key(finish).sleep(500);
        // By now the editor should be gone, so this Escape reaches the options dialog and closes
        // it.
        input.key(QStringLiteral("Escape")).sleep(300);
        EXPECT_TRUE(input.run(40000));
        clock.restart();
        // The script can end before the dialog has handled the last key.
        while (dialog.isVisible() && clock.elapsed() < 3000)
            QTest::qWait(20);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(shotTaken) << "no editor had the focus";
        EXPECT_TRUE(stuck.isNull()) << "an editor stayed open";
    }

    std::unique_ptr<GUIBuilder> builder;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<PropertyClass> probe;
    std::unique_ptr<EnvironmentPropertyValue> probeValue;
    GUIBuilder* savedBuilder = nullptr;
    StringProvider* savedProvider = nullptr;
    QString key;
    // The folder and anything in it are deleted with the fixture.
    QTemporaryDir workDir;
    QString directory;
};

} // namespace

// The cancelled edit runs first because it needs the file untouched; the accepted one then repeats
// the same keys with a different ending.
TEST_P(OptionsKeyboardX11, EscapeLeavesTheFileAndReturnStoresTheValue)
{
    const EditorKind& kind = kEditorKinds[GetParam()];
    const QByteArray before = contents(userFile());
    QString editorClass;
    editByKeyboard(QStringLiteral("Escape"), QString(), editorClass);
    // Saving on purpose after the cancel brings out a value that was changed in memory alone.
    settings->saveSettings();
    EXPECT_EQ(contents(userFile()), before) << "a cancel changed the settings file";

    // Return would only add a line in the multi-line editors, so those are accepted with
    // Ctrl+Return.
    editByKeyboard(QLatin1String(kind.multiLine ? "ctrl+Return" : "Return"), QLatin1String(kind.name), editorClass);
    settings->saveSettings();
    const QByteArray after = contents(userFile());
    const QString expected = kind.stored(directory);
    // The text is escaped as it is in the XML, and no closing tag is expected. The font entry
    // depends on this: it checks for "DejaVu Serif," while the stored text may go on after the
    // comma.
    EXPECT_TRUE(QString::fromUtf8(after).contains(QStringLiteral("<setting name=\"") + key + QStringLiteral("\">") +
                                                  expected.toHtmlEscaped()))
        << editorClass.toStdString() << " did not store " << expected.toStdString() << " in\n"
        << after.toStdString();
}

// The end of the range is exclusive, so the number of entries gives exactly the valid indexes.
INSTANTIATE_TEST_SUITE_P(EveryEditorKind, OptionsKeyboardX11,
                         ::testing::Range(0, int(sizeof kEditorKinds / sizeof kEditorKinds[0])),
                         [](const ::testing::TestParamInfo<int>& kind) {
                             // The test framework accepts only unique names made of letters,
                             // digits and underscores here, which limits what an entry may be
                             // called.
                             return std::string(kEditorKinds[kind.param].name);
                         });
