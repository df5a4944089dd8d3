#pragma once

// Helpers of the widget tests: answering modal dialogs, screenshots, image
// comparison with a tolerance, and real pointer and key input through the X
// server with xdotool (x11 tests only).

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class QWidget;

namespace gui {

// Clicks the button of that object name ("button1", ...) in the next modal
// dialog, from a zero-delay timer started now; call it right before the
// exec() that shows the dialog. Gives up after about five seconds.
void answerModal(const QString& buttonName);

// Writes the widget's picture to <dir>/<Suite>.<Case>[-name].png, where dir is
// $ZQ_SCREENSHOT_DIR or the build tree's screens/; returns the file's path,
// empty when it could not be written.
QString saveScreenshot(QWidget* widget, const QString& name = QString());
QString saveScreenshot(const QImage& image, const QString& name = QString());

// The images match when they have one size and at most maxPixels pixels differ
// by more than tolerance in any channel (alpha included). On a mismatch
// <screenshot dir>/<name>.diff.png shows the differing pixels in red over a
// faded copy of the expected image.
::testing::AssertionResult imagesMatch(const QImage& actual, const QImage& expected, const QString& name,
                                       int tolerance = 2, int maxPixels = 0);
// The same against a reference PNG under tests/data/screens/.
::testing::AssertionResult matchesReference(const QImage& actual, const QString& referenceName, int tolerance = 2,
                                            int maxPixels = 0);

// Real input through the X server: a script of xdotool commands run as one
// child process, so that the test's event loop keeps running (a drag's own
// loop among them) while the input arrives.
class Xdotool {
public:
    Xdotool& moveTo(const QPoint& global);
    Xdotool& press(int button = 1);
    Xdotool& release(int button = 1);
    Xdotool& click(int button = 1);
    Xdotool& key(const QString& keysym);
    // Holds a key (a modifier for the clicks that follow) until keyUp.
    Xdotool& keyDown(const QString& keysym);
    Xdotool& keyUp(const QString& keysym);
    Xdotool& type(const QString& text);
    Xdotool& sleep(int milliseconds);
    // Moves in steps from one point to another, pausing between steps.
    Xdotool& glide(const QPoint& from, const QPoint& to, int steps = 10, int pauseMs = 30);

    // Runs the script while processing events; true when xdotool ran to its
    // end within the timeout and exited with 0.
    bool run(int timeoutMs = 20000);
    QStringList arguments() const { return args; }

private:
    QStringList args;
};

} // namespace gui
