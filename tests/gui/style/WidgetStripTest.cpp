// Widget strips: rows, separators and row clearing; the palette strip's
// colour buttons and its signals; the flag colour swatches.

#include "gui/style/IndexedColourPixmap.h"
#include "gui/style/PaletteStrip.h"
#include "gui/style/WidgetStrip.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Gives the number of items in each row, top to bottom. It relies on each item of the outer layout
// being a layout itself.
QList<int> rowCounts(WidgetStrip& strip)
{
    QList<int> counts;
    for (int i = 0; i < strip.outerLayout()->count(); ++i)
        counts.append(strip.outerLayout()->itemAt(i)->layout()->count());
    return counts;
}

// Finds a button by its text, which is set even though the button draws only its icon. Returns
// null when there is no such button, and some tests rely on that.
QToolButton* stripButton(PaletteStrip& strip, const QString& text)
{
    for (QToolButton* button : strip.findChildren<QToolButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

TEST(WidgetStrip, RowsSeparatorsAndClearing)
{
    WidgetStrip strip(nullptr, "Strip");
    EXPECT_STREQ(strip.metaObject()->className(), "WidgetStrip");
    EXPECT_EQ(strip.frameStyle(), int(QFrame::NoFrame));
    // The guarded pointer turns null if the label is deleted, which the last check of this test
    // uses.
    QPointer<QLabel> label = new QLabel(QStringLiteral("a"), &strip);
    strip.addWidget(label);
    strip.addSeparator();
    strip.addLayout(new QHBoxLayout);
    // A widget, a separator and a nested layout count as one item each, so the single row holds
    // three.
    EXPECT_EQ(rowCounts(strip), QList<int>({3}));
    auto* separator = qobject_cast<WidgetStripSeparator*>(strip.currentRow()->itemAt(1)->widget());
    ASSERT_NE(separator, nullptr);
    EXPECT_FALSE(separator->isEnabled());
    QStyleOption option;
    option.initFrom(separator);
    // The style may give another extent for each direction, so the option must carry the same
    // horizontal state for the two numbers to agree.
    option.state |= QStyle::State_Horizontal;
    const int extent = strip.style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &option, &strip);
    EXPECT_EQ(separator->sizeHint(), QSize(extent, extent));

    // Starts a second row and makes it the current one, so the next widget lands there.
    strip.createLayout();
    strip.addWidget(new QLabel(QStringLiteral("b"), &strip));
    EXPECT_EQ(rowCounts(strip), QList<int>({3, 1}));
    // Empties the current row only and keeps the row itself, hence 3 and 0. The label in the first
    // row survives.
    strip.clearRow();
    EXPECT_EQ(rowCounts(strip), QList<int>({3, 0}));
    EXPECT_FALSE(label.isNull());
}

TEST(PaletteStrip, KindsRowsAndClear)
{
    // Palette kind 1 fills two rows of ten and leaves one item in a third row.
    PaletteStrip bookmarks(nullptr, "Bookmarks", 1, true);
    EXPECT_EQ(rowCounts(bookmarks), QList<int>({10, 10, 1}));
    EXPECT_EQ(bookmarks.outerLayout()->contentsMargins(), QMargins(2, 2, 2, 2));
    EXPECT_EQ(stripButton(bookmarks, QStringLiteral("Steel")), nullptr);
    QToolButton* red = stripButton(bookmarks, QStringLiteral("Red"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->toolTip(), QStringLiteral("Red"));
    EXPECT_EQ(red->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(red->autoRaise());

    // Palette kind 0 has 25 colours in five rows of five. The last argument is false, so there is
    // no Clear button.
    PaletteStrip flags(nullptr, "Flags", 0, false);
    EXPECT_EQ(rowCounts(flags), QList<int>({5, 5, 5, 5, 5}));
    EXPECT_NE(stripButton(flags, QStringLiteral("Charcoal")), nullptr);
    EXPECT_EQ(stripButton(flags, QStringLiteral("Clear")), nullptr);
}

// One click gives two signals in a fixed order, first the fill number and then the text, and after
// that the window holding the strip is hidden.
TEST(PaletteStrip, ClickEmitsFillAndTextThenClosesThePopup)
{
    const struct {
        const char* text;
        int fill;
    } cases[] = {{"Clear", 0}, {"Green", 5}, {"Dark Maroon", 25}};
    for (const auto& c : cases) {
        QWidget popup;
        auto* strip = new PaletteStrip(&popup, "Palette", 0, true);
        popup.show();
        // Variants let one list hold both numbers and strings, so the order between the two
        // signals is checked as well as their values.
        QList<QVariant> order;
        // Both signals are named selected, so the overload has to be picked by its argument type.
        QObject::connect(strip, qOverload<RezovoLinearGradient::Fill>(&PaletteStrip::selected),
                         [&order](RezovoLinearGradient::Fill fill) { order.append(int(fill)); });
        QObject::connect(strip, qOverload<const QString&>(&PaletteStrip::selected),
                         [&order](const QString& text) { order.append(text); });
        QToolButton* button = stripButton(*strip, QString::fromLatin1(c.text));
        ASSERT_NE(button, nullptr) << c.text;
        button->click();
        EXPECT_EQ(order, QList<QVariant>({c.fill, QString::fromLatin1(c.text)})) << c.text;
        EXPECT_FALSE(popup.isVisible()) << c.text;
    }
}

TEST(IndexedColourPixmap, CachedSwatchesAndNumbersOutsideTheTable)
{
    const QPixmap* red = indexedColourPixmap(1);
    ASSERT_NE(red, nullptr);
    // The same pointer comes back for the same number, so the pixmap is shared and a caller must
    // not delete it.
    EXPECT_EQ(red, indexedColourPixmap(1));
    EXPECT_EQ(red->size(), QSize(16, 16));
    const QImage image = red->toImage();
    // The corner is transparent and the centre opaque, so the swatch does not fill its whole
    // square.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(8, 8).alpha(), 255);
    EXPECT_GT(image.pixelColor(8, 8).red(), image.pixelColor(8, 8).blue());
    EXPECT_NE(indexedColourPixmap(5)->toImage().pixelColor(8, 8), image.pixelColor(8, 8));
    // A number outside the table still gives a valid pointer, but to a null pixmap, so callers can
    // dereference the result without a check.
    for (int n : {-1, 64, 1000}) {
        ASSERT_NE(indexedColourPixmap(n), nullptr);
        EXPECT_TRUE(indexedColourPixmap(n)->isNull());
    }
}
