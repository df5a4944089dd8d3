// The key edit of the keyboard page under real key presses through the X
// server: the window's own shortcut must not take the combination.
#include "GuiTestSupport.h"
#include "gui/options/KeyboardShortcutsWidget.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// The edit and a window action compete for the same keys. A real press goes through Qt's shortcut
// handling first, which an event sent straight to the edit would skip.
TEST(KeySequenceEditX11, RealCtrlKIsCapturedNotTriggered)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget window;
    window.setGeometry(100, 100, 300, 80);
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new KeySequenceEdit(&window);
    layout->addWidget(edit);
    auto* windowShortcut = new QAction(&window);
    windowShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    window.addAction(windowShortcut);
    int triggered = 0;
    // Counts how often the window's action wins; it has to stay at zero.
    QObject::connect(windowShortcut, &QAction::triggered, [&] { ++triggered; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    edit->setFocus();
    QElapsedTimer clock;
    clock.start();
    // Focus comes from the window system some time after it is asked for, so events are handled
    // for up to three seconds.
    while (!edit->hasFocus() && clock.elapsed() < 3000)
        QTest::qWait(20);
    ASSERT_TRUE(edit->hasFocus());

    gui::Xdotool input;
    // The plain "a" afterwards must neither be added nor replace the captured keys.
    input.sleep(100).key(QStringLiteral("ctrl+k")).sleep(150).key(QStringLiteral("a")).sleep(150);
    ASSERT_TRUE(input.run());
    clock.restart();
    while (edit->text().isEmpty() && clock.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_EQ(edit->text(), QStringLiteral("Ctrl+K"));
    EXPECT_EQ(triggered, 0);
    gui::saveScreenshot(&window);

    gui::Xdotool erase;
    // F5 can be captured only if BackSpace has emptied the field, so the final text proves both
    // keys.
    erase.key(QStringLiteral("BackSpace")).sleep(150).key(QStringLiteral("F5")).sleep(150);
    ASSERT_TRUE(erase.run());
    clock.restart();
    while (edit->text() != QLatin1String("F5") && clock.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_EQ(edit->text(), QStringLiteral("F5"));
}
