#include "TextIconLabel.h"

#include <QPainter>

#include <algorithm>

TextIconLabel::TextIconLabel(QWidget* parent, const char* name, unsigned flags) : RezovoLabel(parent, name, flags)
{
    boldFont = font();
    boldFont.setWeight(QFont::Bold);
}

TextIconLabel::~TextIconLabel() = default;

void TextIconLabel::setPixmap(int index, const QPixmap& pixmap)
{
    if (!validIndex(index))
        return;
    slotsTable[index].pixmap = pixmap;
    updateGeometry();
    update();
}

void TextIconLabel::setText(int index, const QString& text)
{
    if (!validIndex(index) || slotsTable[index].text == text)
        return;
    slotsTable[index].text = text;
    // A label of fixed width keeps its geometry.
    if (minimumWidth() != maximumWidth())
        updateGeometry();
    update();
}

void TextIconLabel::setBold(int index, bool bold)
{
    if (!validIndex(index) || slotsTable[index].bold == bold)
        return;
    slotsTable[index].bold = bold;
    updateGeometry();
    update();
}

QPixmap TextIconLabel::pixmap(int index) const
{
    return validIndex(index) ? slotsTable[index].pixmap : QPixmap();
}

QString TextIconLabel::text(int index) const
{
    return validIndex(index) ? slotsTable[index].text : QString();
}

bool TextIconLabel::isBold(int index) const
{
    return validIndex(index) && slotsTable[index].bold;
}

void TextIconLabel::setSpacing(int value)
{
    spacing = value;
    update();
}

void TextIconLabel::setIconPlacement(int value)
{
    placement = value;
    update();
}

void TextIconLabel::setLeftMargin(int margin)
{
    if (margin == leftMargin)
        return;
    leftMargin = margin;
    update();
}

void TextIconLabel::setVerticalMargin(int margin)
{
    if (margin == verticalMargin)
        return;
    verticalMargin = margin;
    updateGeometry();
    update();
}

QSize TextIconLabel::sizeHint() const
{
    const QFontMetrics plain = fontMetrics();
    const QFontMetrics bold(boldFont);
    int width = leftMargin + 4;
    int height = -1;
    bool counted = false;
    for (const Slot& slot : slotsTable) {
        if (!slot.pixmap.isNull()) {
            width += slot.pixmap.width() + (counted ? spacing : 0);
            height = std::max(height, slot.pixmap.height());
            counted = true;
        }
        if (!slot.text.isEmpty()) {
            width += (slot.bold ? bold : plain).horizontalAdvance(slot.text) + 2;
            height = std::max(height, plain.height());
            counted = true;
        }
    }
    return QSize(width, height + 2 * verticalMargin);
}

QSize TextIconLabel::minimumSizeHint() const
{
    return sizeHint();
}

void TextIconLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics plain = fontMetrics();
    const QFontMetrics bold(boldFont);
    int x = leftMargin;
    for (const Slot& slot : slotsTable) {
        if (placement == 1) {
            if (!slot.pixmap.isNull()) {
                painter.drawPixmap(x, (height() - slot.pixmap.height()) / 2, slot.pixmap);
                x += slot.pixmap.width();
            }
            x += spacing;
        }
        if (!slot.text.isEmpty()) {
            painter.setFont(slot.bold ? boldFont : font());
            painter.drawText(QRect(x, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, slot.text);
            x += (slot.bold ? bold : plain).horizontalAdvance(slot.text) + 2;
        }
        if (placement == 2 && !slot.pixmap.isNull())
            painter.drawPixmap(width() - slot.pixmap.width() - 5, (height() - slot.pixmap.height()) / 2, slot.pixmap);
    }
}
