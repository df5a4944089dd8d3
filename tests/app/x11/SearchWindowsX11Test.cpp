// The outline and the method popup in the real qvRezovo over the imported
// GPIO example of the corpus, driven only with xdotool: where they go,
// against ctags, read back through marks typed there and saved.

#include "QvRezovoX11.h"
#include "Tools.h"

#include "base/BuildIdentity.h"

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
}

} // namespace
} // namespace searchwindowsx11
