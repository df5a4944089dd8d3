// The widget-test helpers themselves.
#include "GuiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(GuiSupportTest, TheApplicationIsSetUpAlike)
{
    // A fixed font, style and pixel ratio keep rendered widgets comparable between machines.
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    EXPECT_EQ(QApplication::style()->objectName().toLower(), QStringLiteral("fusion"));
    // A home directory below the temporary path keeps the tests away from the user's own settings.
    EXPECT_TRUE(qEnvironmentVariable("HOME").startsWith(QDir::tempPath()));
    EXPECT_FALSE(qEnvironmentVariable("HALVENSTOK_ROOT_USER_DIR").isEmpty());
    EXPECT_EQ(qApp->devicePixelRatio(), 1.0);
}

TEST(GuiSupportTest, AnswerModalClicksTheNamedButton)
{
    QDialog dialog;
    auto* layout = new QHBoxLayout(&dialog);
    for (int i = 1; i <= 2; ++i) {
        auto* button = new QPushButton(QStringLiteral("Button %1").arg(i), &dialog);
        button->setObjectName(QStringLiteral("button%1").arg(i));
        // The results 11 and 12 cannot be mistaken for QDialog's own Rejected (0) and Accepted
        // (1). The number is captured by value because the loop variable is gone when the click
        // comes.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, i] { dialog.done(10 + i); });
        layout->addWidget(button);
    }
    // The answer has to be arranged first, since exec() does not return until the dialog is
    // closed.
    gui::answerModal(QStringLiteral("button2"));
    EXPECT_EQ(dialog.exec(), 12);
    gui::answerModal(QStringLiteral("button1"));
    EXPECT_EQ(dialog.exec(), 11);
}

TEST(GuiSupportTest, ImageComparisonHasATolerance)
{
    QImage expected(8, 8, QImage::Format_ARGB32);
    expected.fill(QColor(100, 100, 100));
    QImage close = expected;
    // The channels are off by 2, 1 and 0, which the default tolerance accepts.
    close.setPixelColor(1, 1, QColor(102, 99, 100));
    EXPECT_TRUE(gui::imagesMatch(close, expected, QStringLiteral("GuiSupportTest-close")));

    QImage off = expected;
    off.setPixelColor(3, 3, QColor(200, 100, 100));
    // This pixel differs in its alpha value alone, which must count as a difference too.
    off.setPixelColor(4, 4, QColor(100, 100, 100, 0));
    // The diff image goes to the screenshot directory.
    QTemporaryDir screens;
    const QByteArray oldDir = qgetenv("ZQ_SCREENSHOT_DIR");
    qputenv("ZQ_SCREENSHOT_DIR", screens.path().toLocal8Bit());
    const QString diffPath = screens.path() + QStringLiteral("/GuiSupportTest-off.diff.png");
    EXPECT_FALSE(gui::imagesMatch(off, expected, QStringLiteral("GuiSupportTest-off")));
    EXPECT_TRUE(gui::imagesMatch(off, expected, QStringLiteral("GuiSupportTest-off"), 2, 2));
    // The last argument is the number of differing pixels let through. Two are off, so 2 matches
    // and 1 does not.
    EXPECT_FALSE(gui::imagesMatch(off, expected, QStringLiteral("GuiSupportTest-off"), 2, 1));
    QImage diff(diffPath);
    ASSERT_FALSE(diff.isNull());
    EXPECT_EQ(diff.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(diff.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_NE(diff.pixelColor(1, 1), QColor(Qt::red));
    // The cropped image has the same colour throughout, so only its size can make it fail.
    EXPECT_FALSE(gui::imagesMatch(expected.copy(0, 0, 4, 4), expected, QStringLiteral("GuiSupportTest-size")));
    // A null array means the variable was not set before, which differs from being set to an empty
    // text.
    if (oldDir.isNull())
        qunsetenv("ZQ_SCREENSHOT_DIR");
    else
        qputenv("ZQ_SCREENSHOT_DIR", oldDir);
}

} // namespace
