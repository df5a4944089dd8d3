// The language services in the real qvRezovo on the imported corpus GPIO
// example, driven only with xdotool: typing "GPIOA->" in main.c lists the
// port's registers, Down and Return insert one; resting the mouse on a call
// shows its declaration; Check Syntax runs the compiler; Format follows the
// .clang-format beside the file, as clang-format-14 does on the saved file.

#include "GpioExample.h"
#include "QvRezovoX11.h"
#include "Tools.h"

#include "base/BuildIdentity.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace languagex11 {
namespace {

using namespace qvx11;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The number of pixels that differ between two pictures of one size inside
// a rectangle.
int differingPixels(const QImage& a, const QImage& b, const QRect& area)
{
    if (a.size() != b.size())
        return -1;
    const QRect inside = area.intersected(a.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The caret line's band in the editor, found by its pale colour (the docks
// left of the editor are as wide as their contents make them): its middle
// and its left end, half a character before the text, or -1 for both when
// none shows.
struct CaretLine {
    int y = -1;
    int textX = -1;
};

CaretLine caretLine(const QImage& shot, int top, int bottom)
{
    CaretLine found;
    int first = -1;
    int last = -1;
    for (int y = top; y < bottom && y < shot.height(); ++y) {
        // A row of the band holds 200 pixels of its colour past the text.
        if (editorLineRun(shot, y, 200) < 0)
            continue;
        if (first < 0) {
            first = y;
            found.textX = editorLineRun(shot, y, 10);
        }
        last = y;
    }
    if (first < 0 || last - first > 30)
        return CaretLine();
    found.y = (first + last) / 2;
    return found;
}

class LanguageServicesX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = missingProgram({"xdotool", "import", "clang-format-14", "arm-none-eabi-gcc"});
        if (!missing.empty())
            GTEST_SKIP() << missing;
        ASSERT_TRUE(dir.isValid());
        gpioexample::copy(dir.path());
        ASSERT_EQ(gpioexample::import(dir.path()), 0);
        ASSERT_TRUE(QFileInfo::exists(solution()));
    }
    void TearDown() override
    {
        if (program.state() == QProcess::NotRunning)
            return;
        program.kill();
        program.waitForFinished(10000);
    }

    QString solution() const { return gpioexample::projectDir(dir.path()) + QStringLiteral("/project.qvProject"); }
    QString mainSource() const
    {
        return dir.path() + QLatin1String(gpioexample::folder) + QStringLiteral("/Src/main.c");
    }

    void key(const QStringList& keys)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool(QStringList{QStringLiteral("key")} + keys);
    }
    void type(const QString& text)
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }
    // Go To Line: the dialog has the focus, not the main window. Without a
    // window manager nobody gives the focus back when it closes, and Qt
    // shows tips only in the active window: the focus goes back as a window
    // manager would give it.
    void goToLine(int line)
    {
        key({QStringLiteral("ctrl+g")});
        type(QString::number(line));
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        QThread::msleep(300);
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    }
    void moveTo(int x, int y)
    {
        xdotool(
            {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)});
    }
    // Waits until the file's bytes differ from the ones given; its bytes then.
    QByteArray changed(const QString& path, const QByteArray& before)
    {
        QElapsedTimer clock;
        clock.start();
        QByteArray now = readAll(path);
        while (now == before && clock.elapsed() < 15000) {
            QThread::msleep(200);
            now = readAll(path);
        }
        return now;
    }

    QTemporaryDir dir;
    Environment environment;
    QProcess program;
    QString window;
};

TEST_F(LanguageServicesX11Test, CompleteHoverCheckAndFormatMainC)
{
    const QByteArray original = readAll(mainSource());
    QList<QByteArray> lines = original.split('\n');
    int mainLine = -1;
    int initLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (mainLine < 0 && lines.at(i).startsWith("int main(void)"))
            mainLine = i + 1;
        if (initLine < 0 && lines.at(i).contains("HAL_GPIO_Init("))
            initLine = i + 1;
    }
    ASSERT_GT(mainLine, 0);
    ASSERT_GT(initLine, 0);
    // A style of its own beside main.c, far from the file's own layout.
    const QString styleFile = QFileInfo(mainSource()).path() + QStringLiteral("/.clang-format");
    ASSERT_TRUE(writeAll(styleFile, "BasedOnStyle: LLVM\nIndentWidth: 8\nColumnLimit: 60\n"));

    const QString title = solution() + QStringLiteral(" - ") + QString::fromUtf8(ideBranding()) + QStringLiteral(" V") +
                          QString::fromUtf8(versionString());
    // A first run writes the settings; "Use .clang-format File" is then
    // turned on in them.
    window = environment.start(program, title, {solution()});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    QThread::msleep(1000);
    key({QStringLiteral("alt+F4")});
    ASSERT_TRUE(waitForExit(program, 20000));
    {
        QFile file(environment.settingsFile());
        QDomDocument document;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly) && document.setContent(&file));
        file.close();
        QDomElement setting = document.createElement(QStringLiteral("setting"));
        setting.setAttribute(QStringLiteral("name"), QStringLiteral("Text Editor/Use .clang-format File"));
        setting.appendChild(document.createTextNode(QStringLiteral("Yes")));
        document.documentElement().appendChild(setting);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document.toByteArray());
    }
    window = environment.start(program, title, {solution(), mainSource()});
    ASSERT_FALSE(window.isEmpty()) << "no main window with the solution";
    xdotool({QStringLiteral("windowsize"), window, QStringLiteral("1280"), QStringLiteral("900")});
    xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("language-e2e-opened"));

    // A new line after main's brace: "GPIOA->" opens the register list.
    goToLine(mainLine + 1);
    key({QStringLiteral("End"), QStringLiteral("Return")});
    type(QStringLiteral("GPIOA->"));
    QThread::msleep(3000);
    screenshot(window, QStringLiteral("language-e2e-registers"));
    screenshot(QStringLiteral("root"), QStringLiteral("language-e2e-registers-root"));
    key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
         QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")});
    screenshot(QStringLiteral("root"), QStringLiteral("language-e2e-register-row"));
    key({QStringLiteral("Return")});
    type(QStringLiteral(" = 0;"));
    key({QStringLiteral("ctrl+s")});
    const QByteArray typed = changed(mainSource(), original);
    EXPECT_TRUE(typed.contains("GPIOA->ODR = 0;")) << typed.mid(typed.indexOf("int main"), 300).toStdString();

    // Go to the call from the end of the file: the view scrolls up to it.
    key({QStringLiteral("ctrl+End")});
    goToLine(initLine + 1);
    QThread::msleep(500);
    // The window stands at the screen's origin; the tip is a window of its own.
    const QImage before = screenshot(QStringLiteral("root"), QStringLiteral("language-e2e-call"));

    // Resting on HAL_GPIO_Init (column 6 of the caret line) shows a tip.
    const CaretLine call = caretLine(before, 280, 620);
    const int callY = call.y;
    ASSERT_GT(callY, 0) << "no caret line found";
    const int textX = call.textX;
    moveTo(textX + 55, callY);
    QThread::msleep(200);
    moveTo(textX + 56, callY);
    // The tip waits for the translation unit, which the first hover parses.
    QImage tip;
    QElapsedTimer waited;
    waited.start();
    do {
        QThread::msleep(500);
        tip = screenshot(QStringLiteral("root"), QStringLiteral("language-e2e-declaration-tip"));
    } while (differingPixels(before, tip, QRect(textX, callY + 12, 850, 160)) <= 300 && waited.elapsed() < 15000);
    EXPECT_GT(differingPixels(before, tip, QRect(textX, callY + 12, 850, 160)), 300) << "no tip below the pointer";
    moveTo(1000, 800);
    QThread::msleep(500);

    // Tools > Check Syntax: its task enters the transcript of the output
    // window below the editor.
    const QImage unchecked = screenshot(QStringLiteral("root"), QStringLiteral("language-e2e-unchecked"));
    const QRect transcript(textX, callY + 240, 600, 140);
    key({QStringLiteral("alt+t")});
    screenshot(QStringLiteral("root"), QStringLiteral("language-e2e-tools-menu"));
    xdotool({QStringLiteral("key"), QStringLiteral("c")});
    QImage checked;
    waited.restart();
    do {
        QThread::msleep(500);
        checked = screenshot(QStringLiteral("root"), QStringLiteral("language-e2e-check-syntax"));
    } while (differingPixels(unchecked, checked, transcript) <= 300 && waited.elapsed() < 15000);
    EXPECT_GT(differingPixels(unchecked, checked, transcript), 300) << "no Check Syntax task in the transcript";
    QThread::msleep(1000);

    // The editor's Format button, then save: clang-format-14 with the file's
    // style gives the same text from the file saved before.
    const QString unformatted = dir.filePath(QStringLiteral("unformatted.c"));
    ASSERT_TRUE(writeAll(unformatted, typed));
    // The button stands in the editor's strip, a fixed way right of its text.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(textX + 262),
             QStringLiteral("267"), QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("language-e2e-formatted"));
    key({QStringLiteral("ctrl+s")});
    const QByteArray formatted = changed(mainSource(), typed);
    QProcess tool;
    tool.setStandardInputFile(unformatted);
    tool.start(QStringLiteral("clang-format-14"),
               {QStringLiteral("-style=file"), QStringLiteral("--assume-filename=") + mainSource()});
    ASSERT_TRUE(tool.waitForFinished(60000));
    QByteArray expected = tool.readAllStandardOutput();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_NE(formatted, typed) << "the style changes the file";
    QByteArray saved = formatted;
    while (expected.endsWith('\n') && !saved.endsWith('\n'))
        expected.chop(1);
    EXPECT_EQ(saved.toStdString(), expected.toStdString());
}

} // namespace
} // namespace languagex11
