// The calculator pad's console and display: failures shown in the console,
// the stack drawn right-aligned with its top on the lowest line.

#include "ToolsFixture.h"

#include "windows/tools/calculator/RadozurWindow.h"

#include "GuiTestSupport.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/lists/ConsoleWidget.h"

#include <QImage>

namespace {

class RadozurWindowTest : public ToolsTest {
protected:
    RadozurWindowTest()
        : window(QStringLiteral("Calculator"), QIcon(), QStringLiteral("CalculatorWindow"), nullptr, "calculator")
    {
        window.resize(300, 260);
        window.show();
    }

    RadozurWindow window;
};

TEST_F(RadozurWindowTest, FailedLinesAreReportedAndUndone)
{
    window.inputReady(QStringLiteral(":dec 1"));
    window.inputReady(QStringLiteral("2 +  +"));
    EXPECT_TRUE(window.console()->text(false).contains(QLatin1String("Not enough inputs\n")));
    ASSERT_EQ(window.state().stack.size(), 1u);
    EXPECT_EQ(window.state().stack.front(), 1u);
    EXPECT_EQ(window.display()->state().stack, window.state().stack);
    EXPECT_EQ(window.console()->inputText(), QString());

    window.inputReady(QStringLiteral(":nodisp"));
    EXPECT_FALSE(window.display()->isVisible());
    window.inputReady(QStringLiteral(":disp new"));
    EXPECT_TRUE(window.display()->isVisible());
    EXPECT_TRUE(window.state().stack.empty());
    EXPECT_EQ(window.defaultDockSite(QStringLiteral("Debug")), QStringLiteral("DockRightTop"));
}

// Columns of ink in the stack's pen colour per line of the display.
TEST_F(RadozurWindowTest, DisplayDrawsTheTopOfTheStackOnTheLowestLine)
{
    window.inputReady(QStringLiteral(":dec 1 22 333"));
    RadozurDisplay* display = window.display();
    const QImage image = display->grab().toImage();
    gui::saveScreenshot(display);
    const int h = QFontMetrics(monospaceFont(15)).lineSpacing();
    const int n = display->height() / h;
    const int y0 = display->height() - h - (display->height() - n * h) / 2;
    const auto isInk = [](QRgb pixel) {
        return std::abs(qRed(pixel) - 26) < 40 && std::abs(qGreen(pixel) - 75) < 40 &&
               std::abs(qBlue(pixel) - 104) < 40 && qRed(pixel) < 120;
    };
    // The leftmost and rightmost ink of line i (0 the lowest); -1 without ink.
    const auto inkSpan = [&](int line, int& left, int& right) {
        left = -1;
        right = -1;
        const int top = y0 - line * h;
        for (int y = std::max(top, 0); y < top + h && y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isInk(image.pixel(x, y))) {
                    if (left < 0 || x < left)
                        left = x;
                    right = std::max(right, x);
                }
    };
    int lefts[3];
    int rights[3];
    for (int line = 0; line < 3; ++line) {
        inkSpan(line, lefts[line], rights[line]);
        ASSERT_GE(lefts[line], 0) << "line " << line;
        EXPECT_LE(rights[line], display->width() - 10);
        EXPECT_GE(rights[line], display->width() - 10 - h);
    }
    // "333" on the lowest line is the widest, "1" on the highest the narrowest.
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
}

} // namespace
