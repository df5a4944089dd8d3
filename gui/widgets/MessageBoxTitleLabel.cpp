/*
 * Sets up a heading's font and height, then paints band, picture and text in that order. The text
 * itself is drawn by the base label, whose indent keeps it clear of the picture.
 */
#include "MessageBoxTitleLabel.h"

#include <QFontInfo>
#include <QPainter>

MessageBoxTitleLabel::MessageBoxTitleLabel(const QString& title, QWidget* parent, bool bold)
    : RezovoLabel(title, parent)
{
    setIndent(20);
    QFont titleFont = font();
    // The result is cut to a whole number, so 9 points become 13. A font set in pixels has no
    // point size and takes the second branch.
    if (titleFont.pointSize() > 0)
        titleFont.setPointSize(static_cast<int>(titleFont.pointSize() * 1.5));
    else if (titleFont.pixelSize() > 0)
        titleFont.setPixelSize(static_cast<int>(titleFont.pixelSize() * 1.5));
    titleFont.setWeight(bold ? QFont::Bold : QFont::Normal);
    setFont(titleFont);
    setMinimumHeight(static_cast<int>(QFontInfo(titleFont).pixelSize() * 2.5));
}

MessageBoxTitleLabel::~MessageBoxTitleLabel() = default;

void MessageBoxTitleLabel::setTitlePixmap(const QPixmap& pixmap)
{
    picture = pixmap;
    update();
}

void MessageBoxTitleLabel::setPixmap(const QPixmap& pixmap)
{
    // A picture 32 pixels wide gives an indent of 52: drawn at x = 10 it ends at 42, leaving 10
    // before the text. setTitlePixmap() alone leaves the indent unchanged.
    setIndent(pixmap.width() + 20);
    setTitlePixmap(pixmap);
}

QSize MessageBoxTitleLabel::minimumSizeHint() const
{
    QSize size = RezovoLabel::minimumSizeHint();
    if (size.width() >= 0)
        size.rwidth() += indent();
    return size;
}

QSize MessageBoxTitleLabel::sizeHint() const
{
    return minimumSizeHint();
}

void MessageBoxTitleLabel::paintEvent(QPaintEvent* event)
{
    {
        // This painter must end before the base class paints, because a widget allows one active
        // painter at a time.
        QPainter painter(this);
        if (gradient().code() != 0)
            gradient().paint(&painter, contentsRect(), false, 0);
        // The height is divided by the pixel ratio: 64 pixels at ratio 2 take up 32 on screen.
        if (!picture.isNull())
            painter.drawPixmap(10, (height() - picture.height() / picture.devicePixelRatio()) / 2, picture);
    }
    RezovoLabel::paintEvent(event);
}
