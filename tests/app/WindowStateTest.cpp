// The window's saved state: geometry, maximised and full screen, the tool-bar
// layout, a refused close, the clock and its date, garbage in the stored
// texts, and a source-control result that no explorer takes.

#include "MainWindowTestSupport.h"
#include "app/services/SourceControl.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace windowtest {
namespace {

// Refuses or allows the close as the test says.
class ClosingWindow : public PlainRezovoWindow {
public:
    // The window asks this before it closes. Returning false must stop the close, and the caption
    // is kept so that a test can check which question was asked.
    bool unloadSolution(const QString& caption) override
    {
        askedWith = caption;
        return agree;
    }
    bool agree = true;
    QString askedWith;
};

// The time lives in a global because testClock takes no argument. A test moves the clock by
// assigning here, with no need to set the clock again.
QDateTime testNow;

QDateTime testClock()
{
    return testNow;
}

class WindowStateTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The clock belongs to the class and not to one window, so without this reset a later test
        // would still read testNow.
        RezovoWindow::setClock(nullptr);
        MainWindowTest::TearDown();
    }
    QString stored(const char* key) { return setting(key)->propertyValue(); }
    // The rectangle as the screen clips it.
    static QRect onScreen(const QRect& rect)
    {
        // A small test screen may cut the stored rectangle, so the expected value is cut the same
        // way.
        return rect.intersected(QGuiApplication::primaryScreen()->availableGeometry());
    }
};

TEST_F(WindowStateTest, StoredGeometryIsTopLeftHeightWidth)
{
    // The text holds top, left, height, width, while QRect takes x, y, width, height. So
    // "100,200,600,800" becomes QRect(200, 100, 800, 600).
    setting("Environment/Main Window/Geometry")->setValue(QStringLiteral("100,200,600,800"));
    setting("Environment/Main Window/State")->setValue(QStringLiteral("Normal"));
    RezovoWindow* main = makeWindow(true);
    main->restoreSettings();
    EXPECT_EQ(main->normalGeometry(), onScreen(QRect(200, 100, 800, 600)));
    EXPECT_EQ(main->geometry(), main->normalGeometry());
    EXPECT_FALSE(main->isMaximized());

    setting("Environment/Main Window/Geometry")->setValue(QStringLiteral("10,20,300,400"));
    main = makeWindow(true);
    main->restoreSettings();
    EXPECT_EQ(main->geometry(), QRect(20, 10, 400, 300));
    // Saving must write the same order back: x 20, y 10, 400 wide and 300 high give
    // "10,20,300,400" again.
    main->saveSettings();
    EXPECT_EQ(stored("Environment/Main Window/Geometry").toStdString(), "10,20,300,400");
    EXPECT_EQ(stored("Environment/Main Window/State").toStdString(), "Normal");
}

TEST_F(WindowStateTest, MissingOrGarbageGeometryGivesTheDefaultRectangle)
{
    // Too few fields, too many, letters, empty fields and a single bad number among good ones.
    // "0,0,0,0" does parse as four numbers, but its size is empty, so it counts as garbage too.
    const char* const texts[] = {"", "1,2,3", "a,b,c,d", "1,2,3,4,5", "0,0,0,0", "10, 20 ,x30,40", ",,,"};
    for (const char* text : texts) {
        setting("Environment/Main Window/Geometry")->setValue(QString::fromLatin1(text));
        setting("Environment/Main Window/State")->setValue(QStringLiteral("Normal"));
        RezovoWindow* main = makeWindow(true);
        main->restoreSettings();
        EXPECT_EQ(main->normalGeometry(), onScreen(QRect(50, 50, 440, 650))) << text;
    }
}

TEST_F(WindowStateTest, GarbageStateAndToolBarTextsRestoreTheDefaults)
{
    // Near misses of the real words: wrong case, a trailing blank, a trailing line feed. "Fulled "
    // with its blank must not pass for the "Fulled" that a full screen window stores.
    const char* const states[] = {"", "maximized", "Fulled ", "\x01\x02", "Normal\n"};
    for (const char* state : states) {
        setting("Environment/Main Window/State")->setValue(QString::fromLatin1(state));
        setting("Environment/Main Window/Toolbar State")->setValue(QStringLiteral("not base64 at all!"));
        RezovoWindow* main = makeWindow(true);
        main->restoreSettings();
        EXPECT_FALSE(main->isFullScreen()) << state;
        EXPECT_FALSE(action("ViewFullScreen")->isOn()) << state;
    }
    // A stored layout of another form is replaced at the next save.
    window->saveSettings();
    const QByteArray layout = QByteArray::fromBase64(stored("Environment/Main Window/Toolbar State").toLatin1());
    EXPECT_FALSE(layout.isEmpty());
    // restoreState returns false for data it does not recognise, so this shows that the garbage
    // text was replaced by a real layout.
    EXPECT_TRUE(window->restoreState(layout));
}

TEST_F(WindowStateTest, MaximisedIsTheDefaultAndFullScreenKeepsTheGeometryBefore)
{
    RezovoWindow* main = makeWindow(true);
    main->restoreSettings();
    EXPECT_TRUE(main->windowState() & Qt::WindowMaximized);

    setting("Environment/Main Window/Geometry")->setValue(QStringLiteral("10,5,500,790"));
    setting("Environment/Main Window/State")->setValue(QStringLiteral("Normal"));
    main = makeWindow(true);
    main->restoreSettings();
    main->show();
    main->viewFullScreenToggled(true);
    // A size taken on in full screen must not reach the settings: the save below still writes
    // 10,5,500,790, the rectangle from before the switch.
    main->resize(1000, 900);
    main->saveSettings();
    EXPECT_EQ(stored("Environment/Main Window/State").toStdString(), "Fulled");
    EXPECT_EQ(stored("Environment/Main Window/Geometry").toStdString(), "10,5,500,790");

    main = makeWindow(true);
    main->restoreSettings();
    EXPECT_TRUE(action("ViewFullScreen")->isOn());
    EXPECT_TRUE(main->windowState() & Qt::WindowFullScreen);
}

TEST_F(WindowStateTest, RefusedCloseKeepsTheWindowAndTheSettingsFile)
{
    // The test compares the settings file's modification time, so the file must really be written.
    // Saving is switched off again at the end.
    settings->setSavingEnabled(true);
    auto* main = new ClosingWindow;
    window.reset(main);
    StartUp::connectWindow(main);
    main->show();
    main->saveSettings();
    const QString file = EnvironmentSettings::rezovoUserDir() + QStringLiteral("/settings.xml");
    ASSERT_TRUE(QFileInfo::exists(file));
    const QDateTime written = QFileInfo(file).lastModified();
    // Leaves a gap, so that a later write gets a modification time that differs from the one just
    // read.
    QThread::msleep(20);

    main->agree = false;
    // Gives the window something new to save; a refused close that saved anyway would show in the
    // file's time.
    main->resize(321, 234);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->askedWith.toStdString(), "Exit");
    EXPECT_EQ(QFileInfo(file).lastModified(), written);

    main->agree = true;
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(main->isClosing());
    EXPECT_GT(QFileInfo(file).lastModified(), written);
    settings->setSavingEnabled(false);
}

TEST_F(WindowStateTest, ClockAndTheDateRenewedAtMidnight)
{
    RezovoWindow::setClock(testClock);
    RezovoWindow* main = makeWindow(true);
    testNow = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 30));
    // testNow already says 23:59, but the label keeps its first text until the event loop has run.
    EXPECT_EQ(main->clockLabel()->text().toStdString(), "00:00");
    const QLocale locale = QLocale::system();
    // Long day name, day, long month name and year in the system's language; in English the first
    // date reads "Tuesday 5 March 2024".
    auto expectedTip = [&locale](const QDate& date) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(locale.dayName(date.dayOfWeek(), QLocale::LongFormat))
            .arg(date.day())
            .arg(locale.monthName(date.month(), QLocale::LongFormat))
            .arg(date.year());
    };
    QEventLoop loop;
    // The loop runs for 450 ms, which gives the window time to refresh its clock.
    QTimer::singleShot(450, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(main->clockLabel()->text().toStdString(), "23:59");
    EXPECT_EQ(main->clockLabel()->toolTip(), expectedTip(QDate(2024, 3, 5)));

    // Past midnight both texts must change: the label to "00:07" with its leading zeros, and the
    // tool tip to the next day.
    testNow = QDateTime(QDate(2024, 3, 6), QTime(0, 7, 1));
    QTimer::singleShot(450, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(main->clockLabel()->text().toStdString(), "00:07");
    EXPECT_EQ(main->clockLabel()->toolTip(), expectedTip(QDate(2024, 3, 6)));
}

TEST_F(WindowStateTest, AStatusResultNobodyTakesEndsTheQuery)
{
    RezovoWindow* main = makeWindow(true);
    setSourceControlQueryRunning(true);
    // The event queue takes ownership of the event, hence the plain new. sendPostedEvents then
    // delivers it at once, without an event loop.
    QCoreApplication::postEvent(
        main, new SourceControlStatusUpdateEvent(SourceControlFileStatus(), QStringLiteral("a.c"), QString()));
    QCoreApplication::sendPostedEvents(main);
    EXPECT_FALSE(sourceControlQueryRunning());
}

} // namespace
} // namespace windowtest
