// The explorer's properties dialog of the real qvRezovo and the special
// editors its grid opens, driven by keys alone: the row chosen by typing its
// name, Properties from the row's menu, the option found by typing its title
// into the grid, Return to its editor, then keys into the editor's value
// field. Escape leaves the project file's bytes as they were; Return, OK and
// Save All write the value. The debugger's floating-point format, which the
// same window makes the editor of, is reached through the options dialog and
// lands in the user's settings file.

#include "QvRezovoX11.h"
#include "Tools.h"

#include "base/BuildIdentity.h"

#include <QElapsedTimer>

namespace propertyeditorsx11 {
namespace {

using namespace qvx11;

// Alpha, the active project, opens with the solution: its rows are shown.
const char kSolution[] = "<!DOCTYPE Quandrel_Project_File>\n"
                         "<solution Name=\"Keys\" version=\"2\">\n"
                         "  <configuration Name=\"Common\"/>\n"
                         "  <configuration Name=\"Debug\"/>\n"
                         "  <configuration Name=\"Release\"/>\n"
                         "  <project Name=\"Alpha\">\n"
                         "    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                         "    <file file_name=\"a.c\"/>\n"
                         "    <folder Name=\"Sources\" filter=\"*.c\">\n"
                         "      <file file_name=\"b.c\"/>\n"
                         "    </folder>\n"
                         "    <folder Name=\"Drivers\" path=\"drv\" filter=\"*.c\" recurse=\"No\" exclude=\"\"/>\n"
                         "  </project>\n"
                         "  <project Name=\"Beta\">\n"
                         "    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                         "  </project>\n"
                         "</solution>\n";

const QString kFloatingPointKey = QStringLiteral("Environment/Debugger/Floating Point Format Display");

struct EditorKind {
    const char* name;
    // The explorer row typed to, empty for the options dialog; with parent,
    // Left goes on to the row's parent (the project's name starts with a
    // quote mark that xdotool types slowly, past the tree's type-ahead).
    const char* row;
    bool parent;
    // Typed into the grid (or the options dialog's search) to reach it.
    const char* option;
    // The editor's window title.
    const char* caption;
    // Keys pressed in the editor, as xdotool names them, then text typed.
    const char* keys;
    const char* typed;
    // What the file holds after Return, or the setting's value.
    const char* stored;
};

const EditorKind kEditorKinds[] = {
    {"ProjectDependencies", "a.c", true, "Project Dependencies", "Property Editor", "space", "",
     "project_dependencies=\"Beta\""},
    {"BatchBuildConfigurations", "a.c", true, "Batch Build", "Batch Build Configurations", "space", "",
     "batch_build_configurations=\"Debug\""},
    {"Filter", "Sources", false, "Filter", "Filter", "", "*.h;*.hpp", "filter=\"*.h;*.hpp\""},
    {"DynamicFolder", "Drivers", false, "Dynamic Folder Filter", "Dynamic Folder", "", "src", "path=\"src\""},
    {"FloatingPointFormat", "", false, "floating point format", "Floating Point Format", "f", "", "%.9f"},
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The pattern of a dialog's title: the program's name, then the caption.
QString titlePattern(const QString& caption)
{
    return QStringLiteral(" - ") + QRegularExpression::escape(caption) + QLatin1Char('$');
}

// The shown window whose title ends in the caption, empty when none shows.
QString shownWindow(const QString& caption)
{
    return runTool(QStringLiteral("timeout"),
                   {QStringLiteral("10"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titlePattern(caption)})
        .section(QLatin1Char('\n'), 0, 0);
}

bool closed(const QString& caption)
{
    return windowClosed(titlePattern(caption), QString(), 10000);
}

void key(const QString& name)
{
    xdotool({QStringLiteral("key"), name});
}

void type(const QString& text)
{
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

class PropertyEditorsX11 : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram({"xdotool", "import"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        const QString root = QDir(dir.path()).canonicalPath();
        solution = root + QStringLiteral("/keys.qvProject");
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/drv")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/src")));
        ASSERT_TRUE(writeAll(root + QStringLiteral("/a.c"), "int a;\n"));
        ASSERT_TRUE(writeAll(root + QStringLiteral("/b.c"), "int b;\n"));
        ASSERT_TRUE(writeAll(root + QStringLiteral("/drv/d.c"), "int d;\n"));
        ASSERT_TRUE(writeAll(solution, kSolution));
        start();
    }
    void TearDown() override { stop(); }

    void start()
    {
        const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) +
                              QStringLiteral(" V") + QString::fromUtf8(versionString());
        window = environment.start(program, title, {solution});
        ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
        xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
        xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
        QThread::msleep(1500);
    }
    // Closing writes the user's settings.
    void stop()
    {
        if (program.state() == QProcess::NotRunning)
            return;
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        key(QStringLiteral("alt+F4"));
        if (!waitForExit(program, 15000)) {
            program.kill();
            program.waitForFinished();
        }
    }
    void saveAll()
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        key(QStringLiteral("ctrl+shift+s"));
        QThread::msleep(1500);
    }
    QString floatingPointSetting() const { return environment.savedSettings().value(kFloatingPointKey); }

    // Opens the kind's editor by keys, types into it and leaves it with
    // finish ("Return" or "Escape"), then leaves the dialog behind it: OK
    // after Return, Escape otherwise. With a shot named, the dialog and the
    // editor are photographed.
    void editByKeys(const QString& finish, const QString& shot)
    {
        const EditorKind& kind = kEditorKinds[GetParam()];
        const bool project = *kind.row;
        if (project) {
            // The row's menu opens with nothing active: Up, Down lands on
            // its first entry, Properties.
            selectExplorerRow(window, QLatin1String(kind.row));
            if (kind.parent)
                key(QStringLiteral("Left"));
            key(QStringLiteral("Menu"));
            key(QStringLiteral("Up"));
            key(QStringLiteral("Down"));
            key(QStringLiteral("Return"));
        } else {
            xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
            key(QStringLiteral("ctrl+comma"));
        }
        const QString dialog = shownWindow(QStringLiteral("Options"));
        ASSERT_FALSE(dialog.isEmpty()) << "no dialog with the options";
        QThread::msleep(800);
        // The properties grid has the keys and finds the row by its title;
        // the options dialog searches and Return goes to the first match.
        type(QLatin1String(kind.option));
        if (!project)
            key(QStringLiteral("Return"));
        if (!shot.isEmpty())
            screenshot(dialog, shot + QStringLiteral("-dialog"));
        key(QStringLiteral("Return"));
        const QString editor = shownWindow(QLatin1String(kind.caption));
        ASSERT_FALSE(editor.isEmpty()) << "no " << kind.caption << " editor";
        QThread::msleep(300);
        if (*kind.keys)
            key(QLatin1String(kind.keys));
        if (*kind.typed)
            type(QLatin1String(kind.typed));
        if (!shot.isEmpty())
            screenshot(editor, shot);
        key(finish);
        EXPECT_TRUE(closed(QLatin1String(kind.caption)))
            << kind.caption << " stayed open after " << finish.toStdString();
        // The grid has the keys back: Tab, Tab go to OK past the help
        // text. The options dialog keeps its settings as they are edited.
        if (project && finish == QLatin1String("Return")) {
            key(QStringLiteral("Tab"));
            key(QStringLiteral("Tab"));
            key(QStringLiteral("Return"));
        } else {
            key(QStringLiteral("Escape"));
        }
        EXPECT_TRUE(closed(QStringLiteral("Options"))) << "the dialog with the options stayed open";
    }

    QTemporaryDir dir;
    QString solution;
    Environment environment;
    QProcess program;
    QString window;
};

} // namespace

TEST_P(PropertyEditorsX11, EscapeLeavesTheFileAndReturnStoresTheValue)
{
    const EditorKind& kind = kEditorKinds[GetParam()];
    const QString name = QStringLiteral("property-editor-keys-") + QLatin1String(kind.name);
    if (*kind.row) {
        // Unchanged, Save All writes nothing.
        saveAll();
        const QByteArray before = fileBytes(solution);
        editByKeys(QStringLiteral("Escape"), name + QStringLiteral("-escape"));
        saveAll();
        EXPECT_EQ(fileBytes(solution).toStdString(), before.toStdString()) << "Escape changed the project file";

        editByKeys(QStringLiteral("Return"), name);
        saveAll();
        const QByteArray after = fileBytes(solution);
        EXPECT_TRUE(after.contains(kind.stored)) << kind.name << " did not store " << kind.stored << " in\n"
                                                 << after.toStdString();
        screenshot(window, name + QStringLiteral("-stored"));
        return;
    }
    // The settings are written as the program closes.
    stop();
    const QString before = floatingPointSetting();
    start();
    editByKeys(QStringLiteral("Escape"), name + QStringLiteral("-escape"));
    stop();
    EXPECT_EQ(floatingPointSetting(), before) << "Escape changed the setting";
    start();
    editByKeys(QStringLiteral("Return"), name);
    stop();
    EXPECT_EQ(floatingPointSetting(), QLatin1String(kind.stored));
}

INSTANTIATE_TEST_SUITE_P(EveryEditorKind, PropertyEditorsX11,
                         ::testing::Range(0, int(sizeof kEditorKinds / sizeof kEditorKinds[0])),
                         [](const ::testing::TestParamInfo<int>& kind) {
                             return std::string(kEditorKinds[kind.param].name);
                         });

} // namespace propertyeditorsx11
