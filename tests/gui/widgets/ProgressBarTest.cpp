// The flat progress bar through pixel probes, its dialog, and the gauge
// painter's colours.

#include "GuiTestSupport.h"

#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/RezovoProgressBar.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The bar 200 x 20 (inner width 198) painted on white.
QImage progressBarImage(RezovoProgressBar& bar)
{
    // A frame line of one pixel on each side leaves 198 of the 200 columns for the inside.
    bar.resize(200, 20);
    QImage image(bar.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Empty render flags leave out the widget's background and children, so a pixel the bar does
    // not paint keeps the white of the fill.
    bar.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool isBlue(QRgb pixel)
{
    // The margin of 25 keeps neutral tones out while letting the lighter shades of the blue
    // gradient count.
    return qBlue(pixel) - qRed(pixel) > 25;
}

bool isGrey(QRgb pixel)
{
    // White and the frame colour 163 have equal channels and would pass as grey, so both are ruled
    // out by value.
    return qAbs(qBlue(pixel) - qRed(pixel)) < 10 && pixel != qRgb(255, 255, 255) && pixel != qRgb(163, 163, 163);
}

// The count of blue pixels along the middle row.
int bluePixels(const QImage& image)
{
    int count = 0;
    // Runs over the full width, frame included. The frame pixels are neutral and add nothing, so
    // the count is the width of the blue part.
    for (int x = 0; x < image.width(); ++x)
        count += isBlue(image.pixel(x, image.height() / 2)) ? 1 : 0;
    return count;
}

} // namespace

TEST(ProgressBarTest, NewBarIsFrameAndGreyOnly)
{
    RezovoProgressBar bar;
    EXPECT_EQ(bar.totalSteps(), 100);
    // -1 means that no progress has been set; it paints like an empty bar.
    EXPECT_EQ(bar.progress(), -1);
    EXPECT_EQ(bar.frameStyle(), int(QFrame::NoFrame));
    EXPECT_EQ(bar.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(bar.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(bar.minimumSizeHint(), bar.sizeHint());
    EXPECT_EQ(bar.sizeHint().height(), QFontMetrics(bar.font()).height() + 8);

    const QImage image = progressBarImage(bar);
    const QRgb frame = qRgb(163, 163, 163);
    // Each frame line is probed next to a corner or halfway along, because the four corner pixels
    // themselves are not part of the frame.
    EXPECT_EQ(image.pixel(1, 0), frame);
    EXPECT_EQ(image.pixel(198, 19), frame);
    EXPECT_EQ(image.pixel(0, 10), frame);
    EXPECT_EQ(image.pixel(199, 10), frame);
    EXPECT_NE(image.pixel(0, 0), frame) << "corners stay open";
    EXPECT_NE(image.pixel(199, 19), frame);
    EXPECT_EQ(bluePixels(image), 0);
    // Columns 1 and 198 are the first and last of the inside, so the grey reaches the frame on
    // both sides.
    EXPECT_TRUE(isGrey(image.pixel(1, 10)));
    EXPECT_TRUE(isGrey(image.pixel(198, 10)));
}

TEST(ProgressBarTest, BlueWidthRoundsUpAndStopsAtTheFrame)
{
    struct Case {
        int total;
        int progress;
        int blue;
    };
    // The width is 198 * progress / total, rounded up: 1 of 100 gives 1.98 and so 2, 50 of 100
    // gives 99, 1 of 3 gives 66. 150 of 100 would give 297 and is cut to 198. A total of 0 paints
    // no blue.
    const Case cases[] = {{100, 1, 2},
                          {100, 50, 99},
                          {100, 100, 198},
                          {3, 1, 66},
                          {100, 0, 0},
                          {0, 5, 0},
                          // Beyond the total the inside is full and the right frame line stays.
                          {100, 150, 198}};
    for (const Case& c : cases) {
        RezovoProgressBar bar;
        // The total goes first, because a total set below the current progress is replaced by -1.
        bar.setTotalSteps(c.total);
        bar.setProgress(c.progress);
        const QImage image = progressBarImage(bar);
        EXPECT_EQ(bluePixels(image), c.blue) << c.total << " " << c.progress;
        EXPECT_EQ(image.pixel(199, 10), qRgb(163, 163, 163)) << c.total << " " << c.progress;
        if (c.blue > 0) {
            // Blue starts in column 1, so its last column equals its width: with 99 blue pixels,
            // column 99 is blue and column 100 is grey.
            EXPECT_TRUE(isBlue(image.pixel(c.blue, 10)));
        }
        if (c.blue < 198) {
            EXPECT_TRUE(isGrey(image.pixel(c.blue + 1, 10)));
        }
    }
}

TEST(ProgressBarTest, TotalBelowProgressBecomesMinusOne)
{
    RezovoProgressBar bar;
    bar.setProgress(20);
    // The progress is already 20, so a total of 10 is refused and becomes -1, with which nothing
    // blue is drawn.
    bar.setTotalSteps(10);
    EXPECT_EQ(bar.totalSteps(), -1);
    EXPECT_EQ(bluePixels(progressBarImage(bar)), 0);
    // Sets progress and total together, which also brings the bar back from the -1 state: 20 of 40
    // is half of 198, so 99.
    bar.setProgress(20, 40);
    EXPECT_EQ(bar.totalSteps(), 40);
    const QImage half = progressBarImage(bar);
    EXPECT_EQ(bluePixels(half), 99);
    gui::saveScreenshot(half);
    bar.reset();
    EXPECT_EQ(bar.progress(), -1);
    EXPECT_EQ(bluePixels(progressBarImage(bar)), 0);
}

TEST(ProgressBarTest, DialogCancelButtonOnlyWithText)
{
    // A null cancel text gives a dialog without a button. The range 0 to 10 becomes a total of 10
    // steps.
    RezovoProgressDialog silent(QStringLiteral("Working"), QString(), 0, 10);
    EXPECT_TRUE(silent.findChildren<QPushButton*>().isEmpty());
    EXPECT_EQ(silent.label()->text(), QStringLiteral("Working"));
    EXPECT_EQ(silent.bar()->totalSteps(), 10);
    silent.setValue(4);
    EXPECT_EQ(silent.bar()->progress(), 4);
    EXPECT_FALSE(silent.wasCancelled());

    RezovoProgressDialog cancellable(QStringLiteral("Generating Report"), QStringLiteral("Cancel"), 0, 3);
    const QList<QPushButton*> buttons = cancellable.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), QStringLiteral("Cancel"));
    buttons.first()->click();
    EXPECT_TRUE(cancellable.wasCancelled());
    // Both spellings must report the same click.
    EXPECT_TRUE(cancellable.wasCanceled());
}

TEST(ProgressBarTest, GaugeColoursPickTheirStyles)
{
    struct Case {
        QColor color;
        int code;
    };
    // A colour without a style of its own, such as QColor(1, 2, 3), falls back to 57, the style of
    // gray.
    const Case cases[] = {{Qt::green, 54}, {Qt::red, 55}, {Qt::blue, 56}, {Qt::gray, 57}, {QColor(1, 2, 3), 57}};
    const QRect rect(0, 0, 30, 12);
    for (const Case& c : cases) {
        QImage drawn(rect.size(), QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        // Copied before any painting, so both images start from the same white; painting on one
        // detaches it from the other.
        QImage expected = drawn;
        {
            // The inner scope ends the painter before the image is read or compared.
            QPainter painter(&drawn);
            paintGaugeBar(&painter, rect, c.color);
        }
        {
            QPainter painter(&expected);
            RezovoLinearGradient(c.code).paint(&painter, rect, true, 0);
        }
        EXPECT_TRUE(gui::imagesMatch(drawn, expected, QStringLiteral("gauge-%1").arg(c.code))) << c.code;
    }
    QImage untouched(rect.size(), QImage::Format_ARGB32);
    untouched.fill(Qt::white);
    QImage drawn = untouched;
    {
        QPainter painter(&drawn);
        // A rectangle without width must leave every pixel as it was.
        paintGaugeBar(&painter, QRect(0, 0, 0, 12), Qt::red);
    }
    EXPECT_EQ(drawn, untouched);
}
