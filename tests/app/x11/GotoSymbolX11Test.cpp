// Find Symbol in the real qvRezovo, driven only with xdotool: with the
// source navigator's index of a small solution, Search > Go To > Find Symbol
// opens the popup, the typed name narrows it and Return puts the caret on
// the function's definition in another file.

#include "QvRezovoX11.h"

#include "base/BuildIdentity.h"

namespace gotosymbolx11 {
namespace {

using namespace qvx11;

const std::string kFixtures = std::string(ZQ_SOURCE_DIR) + "/tests/app/x11/fixtures/navigation";

class GotoSymbolX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram({"xdotool", "xclip", "import"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"main.c", "calc.c", "calc.h"})
            ASSERT_TRUE(QFile::copy(QString::fromStdString(kFixtures + "/" + name), dir.filePath(name)));
    }
    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(10000);
    }

    QString writeSolution()
    {
        const QString solution = dir.filePath(QStringLiteral("sym.qvProject"));
        QFile project(solution);
        if (!project.open(QIODevice::WriteOnly))
            return QString();
        project.write("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Sym\" version=\"2\">\n"
                      "  <configuration Name=\"Common\"/>\n  <configuration Name=\"Debug\"/>\n"
                      "  <project Name=\"Sym\">\n    <configuration Name=\"Common\" project_type=\"Executable\"/>\n"
                      "    <file file_name=\"main.c\"/>\n    <file file_name=\"calc.c\"/>\n"
                      "    <file file_name=\"calc.h\"/>\n  </project>\n</solution>\n");
        return solution;
    }

    // Whether the focus is in a window of the program's own other than the
    // main window and its menus: a popup, whose X name is the program's.
    bool focusedPopup() const
    {
        const QString focus = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        return !focus.isEmpty() && focus != window &&
               runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), focus}) ==
                   QLatin1String("qvRezovo");
    }

    void key(const char* keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    }

    QTemporaryDir dir;
    Environment environment;
    QProcess program;
    QString window;
};

TEST_F(GotoSymbolX11Test, TypedNameAndReturnGoToTheDefinition)
{
    const QString solution = writeSolution();
    ASSERT_FALSE(solution.isEmpty());
    const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    window = environment.start(program, title, {solution, dir.filePath(QStringLiteral("main.c"))});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(2000);

    // View > Source Navigator indexes the project on its first showing.
    key("alt+v");
    xdotool({QStringLiteral("key"), QStringLiteral("n")});
    // The pass, and the code index of the loaded solution that keeps Find
    // Symbol off while it runs, end within seconds for three files.
    QThread::msleep(6000);
    screenshot(window, QStringLiteral("goto-symbol-navigator"));

    // Search > Go To > the first "&F" entry, Find Symbol, again until its
    // popup has the focus: on a loaded machine the index may still run.
    bool popupShown = false;
    for (int attempt = 0; attempt < 15 && !popupShown; ++attempt) {
        key("alt+s");
        xdotool({QStringLiteral("key"), QStringLiteral("g")});
        xdotool({QStringLiteral("key"), QStringLiteral("f")});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        for (int poll = 0; poll < 10 && !popupShown; ++poll) {
            QThread::msleep(200);
            popupShown = focusedPopup();
        }
        if (!popupShown) {
            // A menu left open by a command that was off.
            for (int i = 0; i < 3; ++i)
                xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            QThread::msleep(2000);
        }
    }
    ASSERT_TRUE(popupShown) << "Find Symbol opened no popup";
    screenshot(QStringLiteral("root"), QStringLiteral("goto-symbol-popup"));
    xdotool({QStringLiteral("type"), QStringLiteral("SCAL")});
    QThread::msleep(1500);
    screenshot(QStringLiteral("root"), QStringLiteral("goto-symbol-typed"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("goto-symbol-definition"));

    key("Home");
    xdotool({QStringLiteral("key"), QStringLiteral("shift+End")});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    const QString line =
        runTool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    EXPECT_EQ(line.toStdString(), "int scale(int value)") << "the caret is on the definition's first line";

    key("alt+F4");
    if (!waitForExit(program, 20000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the window did not close";
    }
}

} // namespace
} // namespace gotosymbolx11
