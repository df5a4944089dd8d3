// The outline, the method popup, the configuration chooser, the references
// and the symbol browser in the real qvRezovo over the imported GPIO example
// of the corpus, driven only with xdotool: where they go, against ctags,
// read back through marks typed there and saved, and through the session.

#include "QvRezovoX11.h"
#include "Tools.h"

#include "base/BuildIdentity.h"

#include <QDateTime>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>

namespace searchwindowsx11 {
namespace {

using namespace qvx11;

const QString kCube = QString::fromStdString(std::string(ZQ_CORPUS_DIR)) + QStringLiteral("/cdt-projects/STM32CubeF0");
const QString kExample = QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SearchWindowsX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram({"xdotool", "import", "xclip", "ctags"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        if (!QFileInfo(kCube + kExample).isDir())
            GTEST_SKIP() << "no corpus project";
        const QString root = copy.path();
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO")));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                    {QStringLiteral("-r"), kCube + kExample,
                                     root + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/")}),
                  0);
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), kCube + QStringLiteral("/Drivers"), root}),
            0);
        ASSERT_EQ(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+w"), root}), 0);
        projectDir = root + kExample + QStringLiteral("/SW4STM32/STM32F0308-Discovery");
        const QString importer = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/duvurov_import");
        ASSERT_EQ(QProcess::execute(importer, {projectDir}), 0);
        solution = projectDir + QStringLiteral("/project.qvProject");
        ASSERT_TRUE(QFileInfo::exists(solution));
        gpioSource = root + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c");
    }
    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(10000);
    }

    void start()
    {
        const QString title = solution + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) +
                              QStringLiteral(" V") + QString::fromUtf8(versionString());
        window = environment.start(program, title, {solution});
        ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
        xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
        xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
        QThread::msleep(1000);
    }
    void moveTo(int x, int y)
    {
        xdotool(
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)});
    }
    void click(int x, int y, int button = 1)
    {
        moveTo(x, y);
        xdotool({QStringLiteral("click"), QString::number(button)});
    }
    void key(const QStringList& keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool(QStringList{QStringLiteral("key")} + keys);
    }
    void type(const QString& text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    // Go To Line's dialog takes the focus; without a window manager it goes
    // back to the main window by hand.
    void goToLine(int line)
    {
        key({QStringLiteral("ctrl+g")});
        type(QString::number(line));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QThread::msleep(300);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }
    void openFile(const QString& name)
    {
        key({QStringLiteral("ctrl+o")});
        QThread::msleep(1000);
        type(name);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QThread::msleep(2000);
    }
    QString clipboard()
    {
        return runTool(QStringLiteral("xclip"),
                       {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    }
    // The whole screen, popups included.
    void screen(const QString& step)
    {
        const QString file = copy.filePath(QStringLiteral("screen.png"));
        runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
        gui::saveScreenshot(QImage(file), step);
    }

    QTemporaryDir copy;
    Environment environment;
    QProcess program;
    QString window;
    QString projectDir;
    QString solution;
    QString gpioSource;
};

// ctags's functions of the file: name to one-based line.
QMap<QString, int> ctagsFunctions(const QString& file)
{
    QMap<QString, int> functions;
    const QString listing =
        runTool(QStringLiteral("ctags"), {QStringLiteral("-x"), QStringLiteral("--c-kinds=f"), file});
    for (const QString& row : listing.split(QLatin1Char('\n'))) {
        const QStringList fields = row.simplified().split(QLatin1Char(' '));
        if (fields.size() > 2)
            functions.insert(fields.at(0), fields.at(2).toInt());
    }
    return functions;
}

TEST_F(SearchWindowsX11Test, OutlineRowsAndTheMethodPopupGoWhereCtagsSays)
{
    const QMap<QString, int> functions = ctagsFunctions(gpioSource);
    ASSERT_EQ(functions.size(), 8);
    const QByteArray before = readAll(gpioSource);
    start();
    // The HAL GPIO source through quick open, then Search > Outline.
    key({QStringLiteral("ctrl+o")});
    QThread::msleep(1000);
    type(QStringLiteral("hal_gpio.c"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(2000);
    key({QStringLiteral("alt+s")});
    click(178, 190);
    QThread::msleep(3000);
    const QImage outline = screenshot(window, QStringLiteral("hal-outline"));

    // The outline lists ctags's functions in file order after the include
    // and macro rows; a click on HAL_GPIO_TogglePin's row, the seventh,
    // goes to its line. The outline shows under the explorer: the lower of
    // the plates at the window's left edge heads it, its rows 17 pixels
    // apart below its strip.
    QRect plate;
    for (const QRect& each : headingPlates(outline))
        if (each.left() < 40 && (plate.isNull() || each.top() > plate.top()))
            plate = each;
    ASSERT_FALSE(plate.isNull()) << "no heading of the outline";
    click(157, plate.top() + 78 + 17 * 6);
    QThread::msleep(1000);
    type(QStringLiteral("@"));
    screenshot(window, QStringLiteral("outline-clicked"));

    // Search > Go To > Find Method: part of a name and Return.
    key({QStringLiteral("alt+s")});
    QThread::msleep(300);
    key({QStringLiteral("g")});
    click(421, 211);
    QThread::msleep(1000);
    type(QStringLiteral("LockP"));
    QThread::msleep(500);
    screen(QStringLiteral("method-popup"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    type(QStringLiteral("$"));
    key({QStringLiteral("ctrl+s")});
    QElapsedTimer clock;
    clock.start();
    QByteArray after = readAll(gpioSource);
    while (after == before && clock.elapsed() < 10000) {
        QThread::msleep(200);
        after = readAll(gpioSource);
    }
    const QList<QByteArray> lines = after.split('\n');
    const int toggle = functions.value(QStringLiteral("HAL_GPIO_TogglePin"));
    const int lock = functions.value(QStringLiteral("HAL_GPIO_LockPin"));
    ASSERT_GT(lines.size(), std::max(toggle, lock));
    EXPECT_TRUE(lines[toggle - 1].contains('@')) << lines[toggle - 1].toStdString();
    EXPECT_TRUE(lines[lock - 1].contains('$')) << lines[lock - 1].toStdString();
    // Nothing else changed.
    EXPECT_EQ(after.count('@'), before.count('@') + 1);
    EXPECT_EQ(after.count('$'), before.count('$') + 1);
    EXPECT_EQ(after.size(), before.size() + 2);

    // Build > Find Configuration: "Int" narrows the chooser to the other
    // configuration, Return makes it current; the closed solution's session
    // keeps it.
    key({QStringLiteral("alt+b")});
    xdotool({QStringLiteral("key"), QStringLiteral("f")});
    QThread::msleep(1000);
    screen(QStringLiteral("configuration-chooser"));
    type(QStringLiteral("Int"));
    QThread::msleep(500);
    screen(QStringLiteral("configuration-narrowed"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(1000);
    const QString session = projectDir + QStringLiteral("/project.qvSession");
    QFile::remove(session);
    key({QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("t")});
    clock.restart();
    while (!QFileInfo::exists(session) && clock.elapsed() < 10000)
        QThread::msleep(200);
    QThread::msleep(500);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(readAll(session))) << "no session file";
    QStringList configurations;
    QList<QDomElement> pending{document.documentElement()};
    while (!pending.isEmpty()) {
        const QDomElement element = pending.takeFirst();
        if (element.hasAttribute(QStringLiteral("buildConfiguration")))
            configurations << element.attribute(QStringLiteral("buildConfiguration"));
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            pending << child;
    }
    EXPECT_EQ(configurations.join(QLatin1Char(' ')).toStdString(), "Debug Internal");
}

// Find References on HAL_GPIO_TogglePin, refined to main.c's LED4 call and
// that one place replaced, then saved; the project built and the symbol
// browser opened on the new ELF, grouped by source file; from the
// function's row an expression breakpoint and a watch, both kept by the
// session, and Go To Definition.
TEST_F(SearchWindowsX11Test, ReferencesRefinedAndReplacedThenTheSymbolBrowserAfterABuild)
{
    const QMap<QString, int> functions = ctagsFunctions(gpioSource);
    const int toggle = functions.value(QStringLiteral("HAL_GPIO_TogglePin"));
    ASSERT_GT(toggle, 0);
    const QString mainSource = copy.path() + kExample + QStringLiteral("/Src/main.c");
    const QByteArray before = readAll(mainSource);
    const QList<QByteArray> beforeLines = before.split('\n');
    QList<int> calls;
    for (int i = 0; i < beforeLines.size(); ++i)
        if (beforeLines.at(i).contains("HAL_GPIO_TogglePin("))
            calls << i;
    ASSERT_EQ(calls.size(), 2);
    ASSERT_TRUE(beforeLines.at(calls.at(1)).contains("LED4"));
    // A session of an earlier debugging run that left Watch 1 the active
    // watch window, which add-to-watch commands use.
    const QString session = projectDir + QStringLiteral("/project.qvSession");
    {
        QFile file(session);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE Quandrel_Session_File>\n<session>\n <Watch1>\n  <Watches active=\"1\" "
                   "update=\"Never\"/>\n </Watch1>\n</session>\n");
    }
    start();
    openFile(QStringLiteral("hal_gpio.c"));
    goToLine(toggle);
    key({QStringLiteral("Home")});
    for (int i = 0; i < 8; ++i)
        key({QStringLiteral("Right")});
    key({QStringLiteral("shift+F12")});
    QThread::msleep(10000);
    const QImage found = screenshot(window, QStringLiteral("references-window"));

    // The references window docks at the left under the explorer: the
    // lower plate at the left edge heads it; the refine field, the replace
    // field and the buttons follow below it.
    QRect plate;
    for (const QRect& each : headingPlates(found))
        if (each.left() < 40 && (plate.isNull() || each.top() > plate.top()))
            plate = each;
    ASSERT_FALSE(plate.isNull()) << "no heading of the references window";
    click(plate.left() + 200, plate.top() + 42);
    type(QStringLiteral("LED4"));
    QThread::msleep(500);
    click(plate.left() + 200, plate.top() + 71);
    type(QStringLiteral("(HAL_GPIO_TogglePin)"));
    // Next selects the one row left, Replace replaces there: the third and
    // the fourth of the buttons under the fields (Replace All, Prev, Next,
    // Replace), which share the window's width.
    const QList<int> buttons = framedRuns(screenshot(window, QStringLiteral("references-refined")), plate.top() + 89,
                                          plate.left() - 4, found.width(), 40, 300);
    ASSERT_GE(buttons.size(), 4) << "buttons under the references window's fields: " << buttons.size();
    click(buttons[2], plate.top() + 98);
    QThread::msleep(1000);
    click(buttons[3], plate.top() + 98);
    QThread::msleep(1000);
    screenshot(window, QStringLiteral("references-replaced"));
    key({QStringLiteral("ctrl+shift+s")});
    QElapsedTimer clock;
    clock.start();
    QByteArray after = readAll(mainSource);
    while (after == before && clock.elapsed() < 10000) {
        QThread::msleep(200);
        after = readAll(mainSource);
    }
    const QList<QByteArray> afterLines = after.split('\n');
    ASSERT_EQ(afterLines.size(), beforeLines.size());
    for (int i = 0; i < beforeLines.size(); ++i) {
        if (i == calls.at(1))
            EXPECT_EQ(
                afterLines.at(i).toStdString(),
                QByteArray(beforeLines.at(i)).replace("HAL_GPIO_TogglePin", "(HAL_GPIO_TogglePin)").toStdString());
        else
            EXPECT_EQ(afterLines.at(i).toStdString(), beforeLines.at(i).toStdString()) << "line " << i + 1;
    }

    // The build key builds the changed source; the symbol browser from the
    // Search menu, its last entry but one.
    QThread::msleep(1000);
    const QDateTime beforeBuild = QDateTime::currentDateTime().addSecs(-1);
    key({QStringLiteral("F7")});
    QString elf;
    clock.restart();
    while (elf.isEmpty() && clock.elapsed() < 240000) {
        QDirIterator files(projectDir, {QStringLiteral("*.elf")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            if (QFileInfo(file).lastModified() >= beforeBuild && QFileInfo(file).size() > 0)
                elf = file;
        }
        QThread::msleep(500);
    }
    QThread::msleep(3000);
    screenshot(window, QStringLiteral("references-built"));
    ASSERT_FALSE(elf.isEmpty()) << "no ELF after the build key";
    key({QStringLiteral("alt+s")});
    xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    QThread::msleep(3000);
    const QImage browser = screenshot(window, QStringLiteral("symbol-browser"));

    // The symbol browser docks at the right: its plate is the rightmost.
    // Its grouping menu, first entry: by source file; then the filter.
    QRect symbols;
    for (const QRect& each : headingPlates(browser))
        if (symbols.isNull() || each.left() > symbols.left())
            symbols = each;
    ASSERT_GT(symbols.left(), 700) << "no heading of the symbol browser";
    click(symbols.left() + 44, symbols.top() + 44);
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("symbols-by-source-file"));
    click(symbols.left() + 214, symbols.top() + 44);
    type(QStringLiteral("HAL_GPIO_TogglePin"));
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("symbols-filtered"));

    // The one row left: Set Expression Breakpoint and Add To Watch from its
    // context menu, then Go To Definition from it.
    const QPoint row(symbols.left() + 100, symbols.top() + 99);
    click(row.x(), row.y());
    click(row.x(), row.y(), 3);
    QThread::msleep(500);
    screen(QStringLiteral("symbol-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("x")});
    QThread::msleep(1000);
    click(row.x(), row.y(), 3);
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("a")});
    QThread::msleep(1000);
    screen(QStringLiteral("symbol-watch"));
    click(row.x(), row.y(), 3);
    QThread::msleep(500);
    xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")});
    QThread::msleep(1500);
    screen(QStringLiteral("symbol-definition"));

    // The editor is in the function's body: a mark typed there and saved.
    const QByteArray gpioBefore = readAll(gpioSource);
    type(QStringLiteral("@"));
    key({QStringLiteral("ctrl+s")});
    clock.restart();
    QByteArray gpioAfter = readAll(gpioSource);
    while (gpioAfter == gpioBefore && clock.elapsed() < 10000) {
        QThread::msleep(200);
        gpioAfter = readAll(gpioSource);
    }
    int next = 1 << 30;
    for (int line : functions)
        if (line > toggle)
            next = std::min(next, line);
    const QList<QByteArray> gpioLines = gpioAfter.split('\n');
    int marked = -1;
    for (int i = 0; i < gpioLines.size(); ++i)
        if (gpioLines.at(i).count('@') > gpioBefore.split('\n').value(i).count('@'))
            marked = i + 1;
    EXPECT_GE(marked, toggle);
    EXPECT_LT(marked, next);
    EXPECT_EQ(gpioAfter.size(), gpioBefore.size() + 1);

    // File > Close Solution: the session keeps the breakpoint and the watch.
    QFile::remove(session);
    key({QStringLiteral("alt+f")});
    xdotool({QStringLiteral("key"), QStringLiteral("t")});
    clock.restart();
    while (!QFileInfo::exists(session) && clock.elapsed() < 10000)
        QThread::msleep(200);
    QThread::msleep(500);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(readAll(session))) << "no session file";
    QStringList expressions;
    const QDomNodeList breakpoints = document.elementsByTagName(QStringLiteral("BreakpointListItem"));
    for (int i = 0; i < breakpoints.count(); ++i)
        expressions << breakpoints.at(i).toElement().attribute(QStringLiteral("expression"));
    EXPECT_EQ(expressions.join(QLatin1Char(' ')).toStdString(), "HAL_GPIO_TogglePin");
    QStringList watches;
    const QDomNodeList watchpoints = document.elementsByTagName(QStringLiteral("Watchpoint"));
    for (int i = 0; i < watchpoints.count(); ++i)
        watches << watchpoints.at(i).toElement().attribute(QStringLiteral("name")) + QLatin1Char('=') +
                       watchpoints.at(i).toElement().attribute(QStringLiteral("expression"));
    EXPECT_EQ(watches.join(QLatin1Char(' ')).toStdString(), "HAL_GPIO_TogglePin=HAL_GPIO_TogglePin");
}

} // namespace
} // namespace searchwindowsx11
