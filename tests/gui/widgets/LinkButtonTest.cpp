// Link buttons and the text icon label: elided texts, the trailing icon,
// underlining under the mouse, size hints, the bookmark drag data, and the
// label's slots.

#include "gui/widgets/LinkButton.h"
#include "gui/widgets/TextIconLabel.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QDataStream>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks link buttons and icon labels mostly by arithmetic: expected widths and positions are
// worked out from the widget's own font metrics, so they hold for whatever font is installed.
// Pixmaps of one solid colour, made here, let a single pixel of a grabbed image prove where an
// icon was drawn. Hovering is imitated with a widget attribute instead of a real pointer.
// Bookmarks are tested by writing them to drag data and reading them back.
QPixmap solidPixmap(int width, int height, const QColor& color)
{
    QPixmap pixmap(width, height);
    // A new pixmap has undefined contents until it is filled.
    pixmap.fill(color);
    return pixmap;
}

} // namespace

TEST(LinkButton, ElidedTextWithTheTrailingIconAfterIt)
{
    const QString text = QStringLiteral("A rather long link text that cannot fit in the button");
    LinkButton button(nullptr, text, QString(), solidPixmap(16, 16, Qt::green));
    button.setTrailingPixmap(solidPixmap(8, 8, Qt::red));
    button.resize(160, 24);
    const QString shown = button.shownText();
    EXPECT_TRUE(shown.endsWith(QLatin1String("..."))) << shown.toStdString();
    // 160 - 16 - 10 - 6 - 13 leaves 115 pixels for the text, the first 16 being the leading icon.
    EXPECT_LE(button.fontMetrics().horizontalAdvance(shown), 160 - 16 - 10 - 6 - 13);
    const QRect trailing = button.trailingPixmapRect();
    // The text starts at 26, which is the 16 pixel icon plus 10, and 20 pixels follow it. A text
    // 100 wide puts the icon at 146, and its 8 pixels still fit into 160.
    EXPECT_EQ(trailing.left(), 26 + button.fontMetrics().horizontalAdvance(shown) + 20);
    // (24 + 1 - 8) / 2 is 8 in integer division.
    EXPECT_EQ(trailing.top(), (24 + 1 - 8) / 2);

    const QImage image = button.grab().toImage();
    gui::saveScreenshot(image);
    EXPECT_EQ(image.pixelColor(trailing.center()), QColor(Qt::red));
    // The leading icon starts at x = 5, so its middle is at 13.
    EXPECT_EQ(image.pixelColor(5 + 8, 12), QColor(Qt::green));
    // Ten pixels left of the trailing icon is inside the 20 pixel gap, where only the background
    // may show.
    EXPECT_EQ(image.pixelColor(trailing.left() - 10, trailing.center().y()), button.palette().color(QPalette::Base));

    // Short texts are not shortened.
    LinkButton small(nullptr, QStringLiteral("Home"), QString());
    small.resize(200, 24);
    EXPECT_EQ(small.shownText(), QStringLiteral("Home"));
    EXPECT_TRUE(small.trailingPixmapRect().isNull());
}

// Compares two images of the same button, with and without the mouse. They may be equal only if
// underlining is switched off.
TEST(LinkButton, UnderlinedOnlyUnderTheMouseUnlessSwitchedOff)
{
    for (bool noUnderline : {false, true}) {
        LinkButton button(nullptr, QStringLiteral("Underlined link"), QString());
        button.setNoUnderline(noUnderline);
        button.resize(150, 24);
        const QImage away = button.grab().toImage();
        // Sets what Qt would set on an enter event, so no pointer has to be moved.
        button.setAttribute(Qt::WA_UnderMouse, true);
        const QImage under = button.grab().toImage();
        EXPECT_EQ(away == under, noUnderline);
    }
    PlainLinkButton plain(nullptr, QStringLiteral("Plain link"), QString());
    plain.resize(120, 24);
    const QImage away = plain.grab().toImage();
    plain.setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_NE(plain.grab().toImage(), away);
}

TEST(LinkButton, ConstructionFormsAndSizeHints)
{
    QWidget receiver;
    // This form takes a receiver and a slot for the click, then the icon and a factor for the font
    // size.
    LinkButton connected(nullptr, QStringLiteral("Go"), &receiver, SLOT(close()), solidPixmap(16, 16, Qt::blue), 1.5);
    connected.setToolTip(QStringLiteral("kept"));
    EXPECT_EQ(connected.toolTip(), QStringLiteral("kept"));
    EXPECT_EQ(connected.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(connected.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(connected.autoRaise());
    // The product is cut to a whole number: 9 points times 1.5 gives 13.
    EXPECT_EQ(connected.font().pointSize(), int(QApplication::font().pointSize() * 1.5));
    const QFontMetrics metrics = connected.fontMetrics();
    // Text plus 16 for the icon plus 15. The height is at least 18, and more once the line spacing
    // exceeds 16.
    EXPECT_EQ(connected.sizeHint(), QSize(metrics.horizontalAdvance(QStringLiteral("Go")) + 16 + 15,
                                          std::max(metrics.lineSpacing() + 2, 18)));
    // Shown first, so that the slot's close() has a visible effect.
    receiver.show();
    connected.click();
    EXPECT_FALSE(receiver.isVisible());

    // The bookmark form takes its tool tip from the path and, unlike the slot form, does not
    // expand horizontally.
    Bookmark bookmark(QStringLiteral("/tmp/project/main.c"), 12, 0, QStringLiteral("main"), 5, 0, 0, QString(), 0);
    LinkButton marked(nullptr, QStringLiteral("main.c"), bookmark);
    EXPECT_EQ(marked.toolTip(), bookmark.path);
    EXPECT_EQ(marked.bookmark().line, 12);
    EXPECT_NE(marked.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(marked.extraText(), QString());

    PlainLinkButton plain(nullptr, QStringLiteral("News & more"), QStringLiteral("extra"));
    EXPECT_EQ(plain.extraText(), QStringLiteral("extra"));
    // The width covers the full text including the ampersand, with no margin added.
    EXPECT_EQ(plain.sizeHint().width(), plain.fontMetrics().horizontalAdvance(QStringLiteral("News & more")));
    EXPECT_EQ(plain.sizeHint(), plain.minimumSizeHint());
    // The text is not a mnemonic.
    EXPECT_TRUE(plain.text().isEmpty());
}

TEST(LinkButton, BookmarkDragData)
{
    Bookmark bookmark(QStringLiteral("/tmp/project/main.c"), 12, 3, QStringLiteral("main"), 5, 2, 1,
                      QStringLiteral("Blinky"), 4);
    // No drag takes over the data here, so the test has to delete it.
    std::unique_ptr<QMimeData> mime(bookmarkMimeData(bookmark));
    ASSERT_TRUE(mime->hasFormat(QStringLiteral("x-dravon/dravon-bookmark-item")));
    EXPECT_EQ(mime->urls(), QList<QUrl>({QUrl::fromLocalFile(bookmark.path)}));
    // The stream reads through a pointer to this array, so the array has to outlive it.
    QByteArray record = mime->data(QStringLiteral("x-dravon/dravon-bookmark-item"));
    QDataStream stream(&record, QIODevice::ReadOnly);
    Bookmark read;
    read.readFrom(stream, 9);
    EXPECT_EQ(read.path, bookmark.path);
    EXPECT_EQ(read.line, 12);
    EXPECT_EQ(read.title, QStringLiteral("main"));
    EXPECT_EQ(read.project, QStringLiteral("Blinky"));

    // A path that is already a web address must stay one and not be turned into a file URL.
    Bookmark web(QStringLiteral("https://example.com/news"), -1, -1, QString(), 19, 0, 0, QString(), 0);
    std::unique_ptr<QMimeData> webMime(bookmarkMimeData(web));
    EXPECT_EQ(webMime->urls(), QList<QUrl>({QUrl(QStringLiteral("https://example.com/news"))}));
}

TEST(TextIconLabel, SlotsSizeHintAndPlacement)
{
    TextIconLabel label(nullptr, "Tip");
    label.setText(0, QStringLiteral("Ctrl+K"));
    label.setBold(0, true);
    label.setPixmap(1, solidPixmap(10, 14, Qt::red));
    label.setText(1, QStringLiteral("run"));
    label.setSpacing(3);
    // Indexes outside the slots are ignored on writing, and reading them gives an empty text or a
    // null pixmap.
    label.setText(20, QStringLiteral("ignored"));
    label.setText(-1, QStringLiteral("ignored"));
    label.setPixmap(25, solidPixmap(4, 4, Qt::red));
    EXPECT_EQ(label.text(20), QString());
    EXPECT_TRUE(label.pixmap(-3).isNull());
    EXPECT_TRUE(label.isBold(0));
    // Slot 0 is bold and so wider, and has to be measured with the bold font.
    QFont bold = label.font();
    bold.setWeight(QFont::Bold);
    // With texts 50 and 20 pixels wide this is 2 + 4 + 50 + 2 + 10 + 3 + 20 + 2 = 93. The 3 is the
    // spacing set above, between the icon and the text of slot 1.
    const int expectedWidth = 2 + 4 + QFontMetrics(bold).horizontalAdvance(QStringLiteral("Ctrl+K")) + 2 + 10 + 3 +
                              label.fontMetrics().horizontalAdvance(QStringLiteral("run")) + 2;
    EXPECT_EQ(label.sizeHint(), QSize(expectedWidth, std::max(14, label.fontMetrics().height())));
    label.setVerticalMargin(4);
    // The margin counts at the top and at the bottom, hence 8.
    EXPECT_EQ(label.sizeHint().height(), std::max(14, label.fontMetrics().height()) + 8);
    EXPECT_EQ(label.minimumSizeHint(), label.sizeHint());

    TextIconLabel empty;
    // With no slot filled, just 6 fixed pixels of width remain and no height is given.
    EXPECT_EQ(empty.sizeHint(), QSize(6, -1));

    // Placement 2 puts every icon at the right edge.
    label.setIconPlacement(2);
    label.resize(200, 30);
    const QImage image = label.grab().toImage();
    // The icon is 10 wide and ends 5 pixels before the edge at 200, so its middle is at 190.
    EXPECT_EQ(image.pixelColor(200 - 5 - 5, 15), QColor(Qt::red));
    label.setIconPlacement(1);
    const QImage before = label.grab().toImage();
    // In placement 1 the icon follows the text of slot 0. With a text of 50 it starts at 57, and
    // the sample is taken at 62.
    const int iconX = 2 + 3 + QFontMetrics(bold).horizontalAdvance(QStringLiteral("Ctrl+K")) + 2;
    EXPECT_EQ(before.pixelColor(iconX + 5, 15), QColor(Qt::red));
}
