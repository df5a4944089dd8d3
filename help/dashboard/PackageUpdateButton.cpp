/*
 * Paints a flat link button by itself, from the background up to the text, which is shortened to
 * fit and underlined under the mouse when that is switched on. The size hints and the painting use
 * the same two text margins, so a change to one of them moves both.
 */
#include "PackageUpdateButton.h"

#include "gui/core/GuiUtilities.h"

#include <QPainter>

namespace {

// The text starts after the image and ends this far before the right edge.
const int kTextLeft = 26;
const int kRightMargin = 5;

} // namespace

PackageUpdateButton::PackageUpdateButton(const QPixmap& pixmap, QWidget* parent, const QString& text,
                                         const QString& linkText)
    : QToolButton(parent), m_linkText(linkText), m_text(text), m_pixmap(pixmap)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(true);
}

PackageUpdateButton::~PackageUpdateButton() = default;

QSize PackageUpdateButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // A text 100 pixels wide gives 100 + 26 + 5 = 131. The height is the line spacing plus 2 but
    // at least 18, so a spacing of 14 still gives 18.
    return {metrics.horizontalAdvance(m_text) + kTextLeft + kRightMargin, std::max(metrics.lineSpacing() + 2, 18)};
}

QSize PackageUpdateButton::sizeHint() const
{
    return minimumSizeHint();
}

void PackageUpdateButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor textColour(0, 51, 128);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.drawPixmap(5, (height() - m_pixmap.height()) / 2, m_pixmap);
    if (m_underlineOnHover && underMouse()) {
        QFont underlined = painter.font();
        underlined.setUnderline(true);
        painter.setFont(underlined);
    }
    const QString shown = elideText(m_text, painter.fontMetrics(), width() - kTextLeft - kRightMargin);
    painter.setPen(textColour);
    painter.drawText(QRect(kTextLeft, 0, width() - kTextLeft - kRightMargin, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, shown);
}
