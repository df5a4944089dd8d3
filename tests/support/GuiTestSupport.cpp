/*
 * Drives widgets and checks their pictures from inside a running test. answerModal polls through
 * timers, so it works while a dialog's own event loop is running. Screenshots and difference
 * images go to one directory, and the comparisons report through gtest results. Xdotool calls only
 * append words to args; nothing reaches the X server until run starts the child process. run
 * leaves args in place, so a second run on the same object repeats the whole script.
 */
#include "GuiTestSupport.h"

#include "ZqPaths.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace gui {

namespace {

// Each miss schedules another look with one try fewer. Starting from 500, the first 50 misses
// retry without delay, which catches a dialog that opens at once, and the other 450 wait 10 ms
// each, about 4.5 seconds in all.
void tryAnswer(const QString& buttonName, int triesLeft)
{
    QWidget* modal = QApplication::activeModalWidget();
    QAbstractButton* button = modal ? modal->findChild<QAbstractButton*>(buttonName) : nullptr;
    // A dialog that is not shown yet counts as a miss and is looked at again.
    if (button && modal->isVisible()) {
        button->click();
        return;
    }
    if (triesLeft > 0)
        QTimer::singleShot(triesLeft > 450 ? 0 : 10, [buttonName, triesLeft] { tryAnswer(buttonName, triesLeft - 1); });
    else
        ADD_FAILURE() << "no modal dialog with a button " << buttonName.toStdString() << " appeared";
}

QString screenshotDir()
{
    // The environment variable takes precedence over the build tree. mkpath also makes missing
    // parents and accepts a directory that already exists.
    QString dir = qEnvironmentVariable("ZQ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/screens");
    QDir().mkpath(dir);
    return dir;
}

QString testFileName(const QString& name)
{
    // gtest returns null when no test is running, hence the fixed name as a fallback.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString base =
        info ? QString::fromLatin1(info->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(info->name())
             : QStringLiteral("screenshot");
    // Added before the replacement below, so it is cleaned too: suite "A/Dialog", case "Opens/0"
    // and name "after click" give "A_Dialog.Opens_0-after_click".
    if (!name.isEmpty())
        base += QLatin1Char('-') + name;
    // Safe in a file name and in the index page of scripts/screens.sh.
    for (QChar& c : base)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return base;
}

} // namespace

void answerModal(const QString& buttonName)
{
    // The name is captured by value because the timer fires after this function has returned,
    // normally inside the dialog's exec().
    QTimer::singleShot(0, [buttonName] { tryAnswer(buttonName, 500); });
}

QString saveScreenshot(const QImage& image, const QString& name)
{
    const QString path = screenshotDir() + QLatin1Char('/') + testFileName(name) + QStringLiteral(".png");
    return image.save(path, "PNG") ? path : QString();
}

QString saveScreenshot(QWidget* widget, const QString& name)
{
    // A null widget gives an empty path, the same result as a failed save.
    return widget ? saveScreenshot(widget->grab().toImage(), name) : QString();
}

::testing::AssertionResult imagesMatch(const QImage& actualImage, const QImage& expectedImage, const QString& name,
                                       int tolerance, int maxPixels)
{
    // Checked first because the loops below use the actual image's bounds to read both images.
    if (actualImage.size() != expectedImage.size())
        return ::testing::AssertionFailure()
               << name.toStdString() << ": size " << actualImage.width() << "x" << actualImage.height() << ", expected "
               << expectedImage.width() << "x" << expectedImage.height();
    // One 32-bit format for both, so that scan lines can be read as QRgb and differences of
    // storage format alone do not count.
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32);
    QImage diff = expected.convertToFormat(QImage::Format_ARGB32);
    {
        QPainter fade(&diff);
        // White at alpha 200 of 255 leaves about a fifth of the original colour, so the red marks
        // stand out; black turns into a grey of 200.
        fade.fillRect(diff.rect(), QColor(255, 255, 255, 200));
    }
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // The pixel's difference is its largest channel difference, not a sum. With tolerance
            // 2, red 10 against 12 passes, and 10 against 13 is counted.
            const int d = qMax(qMax(qAbs(qRed(a[x]) - qRed(e[x])), qAbs(qGreen(a[x]) - qGreen(e[x]))),
                               qMax(qAbs(qBlue(a[x]) - qBlue(e[x])), qAbs(qAlpha(a[x]) - qAlpha(e[x]))));
            if (d > tolerance) {
                ++differing;
                worst = qMax(worst, d);
                diff.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    }
    if (differing <= maxPixels)
        return ::testing::AssertionSuccess();
    // The name goes into the path as it is, without the replacement testFileName does, so it must
    // already be fit for a file name.
    const QString path = screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".diff.png");
    diff.save(path, "PNG");
    return ::testing::AssertionFailure() << name.toStdString() << ": " << differing
                                         << " pixels differ (largest channel difference " << worst << "), see "
                                         << path.toStdString();
}

::testing::AssertionResult matchesReference(const QImage& actual, const QString& referenceName, int tolerance,
                                            int maxPixels)
{
    const QString path =
        QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/screens/") + referenceName + QStringLiteral(".png");
    QImage expected;
    // A missing or unreadable reference fails the test; none is created from the actual image.
    if (!expected.load(path))
        return ::testing::AssertionFailure() << "no reference image " << path.toStdString();
    return imagesMatch(actual, expected, referenceName, tolerance, maxPixels);
}

Xdotool& Xdotool::moveTo(const QPoint& global)
{
    args << QStringLiteral("mousemove") << QString::number(global.x()) << QString::number(global.y());
    return *this;
}

Xdotool& Xdotool::press(int button)
{
    // The button stays down until a release, so a glide between the two makes a drag.
    args << QStringLiteral("mousedown") << QString::number(button);
    return *this;
}

Xdotool& Xdotool::release(int button)
{
    args << QStringLiteral("mouseup") << QString::number(button);
    return *this;
}

Xdotool& Xdotool::click(int button)
{
    args << QStringLiteral("click") << QString::number(button);
    return *this;
}

Xdotool& Xdotool::key(const QString& keysym)
{
    args << QStringLiteral("key") << keysym;
    return *this;
}

Xdotool& Xdotool::keyDown(const QString& keysym)
{
    args << QStringLiteral("keydown") << keysym;
    return *this;
}

Xdotool& Xdotool::keyUp(const QString& keysym)
{
    args << QStringLiteral("keyup") << keysym;
    return *this;
}

Xdotool& Xdotool::type(const QString& text)
{
    // xdotool's own "type" takes every argument after it as text, so the
    // script could not go on: one "key" a character instead.
    static const QHash<QChar, QString> punctuation = {
        {' ', "space"},        {'!', "exclam"},      {'"', "quotedbl"},    {'#', "numbersign"},  {'$', "dollar"},
        {'%', "percent"},      {'&', "ampersand"},   {'\'', "apostrophe"}, {'(', "parenleft"},   {')', "parenright"},
        {'*', "asterisk"},     {'+', "plus"},        {',', "comma"},       {'-', "minus"},       {'.', "period"},
        {'/', "slash"},        {':', "colon"},       {';', "semicolon"},   {'<', "less"},        {'=', "equal"},
        {'>', "greater"},      {'?', "question"},    {'@', "at"},          {'[', "bracketleft"}, {'\\', "backslash"},
        {']', "bracketright"}, {'^', "asciicircum"}, {'_', "underscore"},  {'`', "grave"},       {'{', "braceleft"},
        {'|', "bar"},          {'}', "braceright"},  {'~', "asciitilde"},  {'\n', "Return"},     {'\t', "Tab"}};
    for (const QChar c : text) {
        // Punctuation goes by its keysym name, other ASCII characters stand for themselves, and
        // the rest become "U" and at least four hex digits: 'a' gives "a", 'ü' gives "U00fc".
        QString keysym = punctuation.value(c);
        if (keysym.isEmpty())
            keysym = c.unicode() < 128 ? QString(c) : QStringLiteral("U%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        args << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("20") << keysym;
    }
    return *this;
}

Xdotool& Xdotool::sleep(int milliseconds)
{
    // xdotool's sleep takes seconds: 250 becomes "0.250", and three decimals keep whole
    // milliseconds.
    args << QStringLiteral("sleep") << QString::number(milliseconds / 1000.0, 'f', 3);
    return *this;
}

Xdotool& Xdotool::glide(const QPoint& from, const QPoint& to, int steps, int pauseMs)
{
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps rounding errors from adding up, and the last step
        // lands exactly on to. From (0,0) to (100,50) in 10 steps the first stop is (10,5); from
        // itself is not visited, so move there first if the pointer must start there.
        moveTo(from + (to - from) * i / steps);
        sleep(pauseMs);
    }
    return *this;
}

bool Xdotool::run(int timeoutMs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "xdotool is not installed (Debian package xdotool)";
        return false;
    }
    QProcess process;
    // The child's output goes straight to the test's own, where xdotool's error messages can be
    // seen.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    if (!process.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        // The windows under test live in this process, so they receive the input only if events
        // are handled while xdotool runs. The short wait below lets QProcess notice the exit
        // without a busy loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(5);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        // Gives the killed child time to end before the QProcess object is destroyed.
        process.waitForFinished(1000);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace gui
