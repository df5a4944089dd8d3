// The status bar's coloured band: kinds, the time-out, removal, the context
// menu, permanent widgets; text elision; the update icon's press.

#include "GuiTestSupport.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "gui/core/GuiUtilities.h"
#include "gui/widgets/RezovoStatusBar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

#include <memory>

namespace {

// Most of these tests send messages to a status bar and check the coloured band twice: through
// overlayKind() and overlayText(), and by sampling pixels of the bar rendered into an image. The
// fixture adds a settings store to the base fixture, and the tests use it to set the band's
// time-out before they send a message. The ordinary message of the bar and the band are separate,
// so a test can find different texts in currentMessage() and overlayText(). Text elision and the
// update icon need no settings and use plain tests.
class StatusBarTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        settings = publishedSettingsStore();
    }
    // The setting holds text, so the number of seconds is converted first.
    void setTimeout(int seconds) { settings->environmentErrorDisplayTimeout->setValue(QString::number(seconds)); }

    static QImage picture(RezovoStatusBar& bar)
    {
        // The image has the size of the bar, so a widget position is also a pixel position.
        QImage image(bar.size(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels. Filling it gives places the bar does not paint a
        // known colour.
        image.fill(Qt::white);
        bar.render(&image);
        return image;
    }
    // Grey has equal red and blue and gives 0, whatever its brightness, so a neutral background
    // never passes. A pixel with red 200 and blue 100 gives 100 and does.
    static bool reddish(QRgb pixel) { return qRed(pixel) - qBlue(pixel) > 60; }

    std::unique_ptr<EnvironmentSettings> settings;
};

} // namespace

TEST_F(StatusBarTest, ErrorBandOutlastsNotesWithinTheTimeout)
{
    // Ten seconds is far longer than the test runs, so the band cannot expire between two
    // messages.
    setTimeout(10);
    RezovoStatusBar bar(nullptr, "RezovoStatusBar");
    bar.resize(400, 24);
    // Taken before the first message, from the middle of the 400 by 24 bar, to compare with after
    // the band is removed.
    const QRgb plain = picture(bar).pixel(200, 12);

    bar.error(QStringLiteral("A"));
    // The note becomes the current message at once, but the band keeps the error while its
    // time-out runs.
    bar.note(QStringLiteral("B"));
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("B"));
    EXPECT_EQ(bar.overlayText(), QStringLiteral("A"));
    EXPECT_EQ(bar.overlayKind(), RezovoStatusBar::Error);
    EXPECT_TRUE(reddish(picture(bar).pixel(200, 12)));

    // Coloured kinds replace each other at once.
    bar.warning(QStringLiteral("C"));
    EXPECT_EQ(bar.overlayKind(), RezovoStatusBar::Warning);
    EXPECT_EQ(bar.overlayText(), QStringLiteral("C"));
    bar.find(QStringLiteral("D"));
    EXPECT_EQ(bar.overlayKind(), RezovoStatusBar::Find);

    bar.removeMessage();
    EXPECT_TRUE(bar.overlayText().isEmpty());
    // removeMessage() takes away the band only. The last message sent stays as the bar's ordinary
    // text.
    EXPECT_EQ(bar.currentMessage(), QStringLiteral("D"));
    EXPECT_EQ(picture(bar).pixel(200, 12), plain);
}

TEST_F(StatusBarTest, NoteAfterTheTimeoutReplacesTheBand)
{
    // With zero seconds the error's time is already up when the note arrives, so the note may take
    // over the band.
    setTimeout(0);
    RezovoStatusBar bar;
    bar.error(QStringLiteral("A"));
    bar.note(QStringLiteral("B"));
    EXPECT_EQ(bar.overlayKind(), RezovoStatusBar::Note);
    EXPECT_EQ(bar.overlayText(), QStringLiteral("B"));
    bar.error(QStringLiteral("C"));
    bar.clearMessage();
    EXPECT_TRUE(bar.overlayText().isEmpty());
}

TEST_F(StatusBarTest, ContextMenuSignalLeavesTheBand)
{
    setTimeout(0);
    RezovoStatusBar bar;
    bar.error(QStringLiteral("A"));
    QPoint asked;
    // The slot runs inside sendEvent below, so the warning reaches the bar while it is still
    // handling the menu event. Outside a menu, a warning would replace the error at once.
    QObject::connect(&bar, &RezovoStatusBar::contextMenuRequested, [&](const QPoint& at) {
        asked = at;
        bar.warning(QStringLiteral("while the menu is open"));
    });
    // The local and global positions differ on purpose, which shows that the signal carries the
    // global one.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(105, 205));
    QApplication::sendEvent(&bar, &event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(asked, QPoint(105, 205));
    EXPECT_EQ(bar.overlayKind(), RezovoStatusBar::Error);
    EXPECT_EQ(bar.overlayText(), QStringLiteral("A"));
}

TEST_F(StatusBarTest, BandEndsLeftOfPermanentWidgets)
{
    setTimeout(10);
    RezovoStatusBar bar;
    // A size grip would take room at the right edge, beside the field.
    bar.setSizeGripEnabled(false);
    auto* field = new QLabel(QStringLiteral("Ln 1, Col 1"));
    bar.addPermanentWidget(field);
    bar.resize(400, 24);
    bar.show();
    // The layout has to place the field before its x() can serve as the limit.
    QCoreApplication::processEvents();
    const int limit = field->x();
    ASSERT_GT(limit, 100);
    bar.error(QStringLiteral("error: a message far too long for the room that the status bar leaves ") +
              QString(40, QLatin1Char('x')));
    const QImage image = picture(bar);
    gui::saveScreenshot(image);
    // Eight pixels left of the field lies in the band, two pixels inside the field does not, even
    // though the message is too long for the room.
    EXPECT_TRUE(reddish(image.pixel(limit - 8, 2)));
    EXPECT_FALSE(reddish(image.pixel(limit + 2, 2)));

    // A find band stops short of the button-coloured strip before the field.
    bar.find(QStringLiteral("found"));
    const QImage found = picture(bar);
    EXPECT_EQ(found.pixel(limit - 3, 12), bar.palette().color(QPalette::Button).rgb());
    // The find band is bluish, so blue must exceed red. It therefore ends somewhere between 8 and
    // 3 pixels before the field.
    EXPECT_GT(qBlue(found.pixel(limit - 8, 12)) - qRed(found.pixel(limit - 8, 12)), 40);
}

TEST(ElideTextTest, ShortensWithDots)
{
    const QFontMetrics metrics(QApplication::font());
    // No room at all gives an empty string, without dots.
    EXPECT_EQ(elideText(QStringLiteral("anything"), metrics, 0), QString());
    EXPECT_EQ(elideText(QStringLiteral("fits"), metrics, 1000), QStringLiteral("fits"));
    const QString longText = QString(500, QLatin1Char('w'));
    const QString shortened = elideText(longText, metrics, 100);
    EXPECT_TRUE(shortened.endsWith(QLatin1String("..."))) << shortened.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shortened), 100);
    // Without its three dots the result must be an unchanged beginning of the long text.
    EXPECT_TRUE(longText.startsWith(shortened.chopped(3)));
    // Narrower than the dots: two characters at least.
    EXPECT_EQ(elideText(longText, metrics, 2).size(), 2);
}

namespace {

// Both overrides replace the real work: refresh() does nothing and activate() only counts, so the
// test sees the press and no side effects.
class CountingUpdateIcon : public RezovoUpdateIcon {
public:
    void refresh() override {}
    void activate() override { ++activations; }
    int activations = 0;
};

} // namespace

TEST(UpdateIconTest, PressActivates)
{
    CountingUpdateIcon icon;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Only a press is sent, without a release, so the icon has to react to the press itself.
    QApplication::sendEvent(&icon, &press);
    EXPECT_EQ(icon.activations, 1);
}
