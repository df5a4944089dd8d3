#include "RezovoLineEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const int kDefaultBadgeFill = 33;
const int kProgressFill = 35;

int lineEditFillByte(const RezovoLinearGradient& gradient)
{
    return gradient.code() & 0xFF;
}

} // namespace

RezovoLineEdit::RezovoLineEdit(QWidget* parent, const char* name) : QLineEdit(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setDragEnabled(false);
    setMouseTracking(true);
}

RezovoLineEdit::RezovoLineEdit(const QString& text, QWidget* parent, const char* name)
    : QLineEdit(text, parent), m_alwaysShowDescription(false)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setDragEnabled(false);
    setMouseTracking(true);
}

RezovoLineEdit::~RezovoLineEdit() = default;

void RezovoLineEdit::setDescription(const QString& text)
{
    if (text == m_description)
        return;
    m_description = text;
    update();
}

void RezovoLineEdit::setBadgeText(const QString& text)
{
    const int fill = lineEditFillByte(m_badgeFill);
    if (text == m_badgeText && (fill == 0 || fill == kDefaultBadgeFill))
        return;
    m_badgeText = text;
    m_badgeFill = RezovoLinearGradient(kDefaultBadgeFill);
    m_badgeHoverFill = m_badgeFill;
    update();
}

void RezovoLineEdit::setBadge(const QString& text, const RezovoLinearGradient& fill,
                              const RezovoLinearGradient& hoverFill)
{
    if (text == m_badgeText && lineEditFillByte(fill) == lineEditFillByte(m_badgeFill) &&
        lineEditFillByte(hoverFill) == lineEditFillByte(m_badgeHoverFill))
        return;
    m_badgeText = text;
    m_badgeFill = fill;
    m_badgeHoverFill = hoverFill;
    update();
}

void RezovoLineEdit::setProgress(double fraction)
{
    m_progress = fraction;
    update();
}

void RezovoLineEdit::setAlwaysShowDescription(bool on)
{
    if (on == m_alwaysShowDescription)
        return;
    m_alwaysShowDescription = on;
    update();
}

void RezovoLineEdit::setAlwaysShowBadge(bool on)
{
    if (on == m_alwaysShowBadge)
        return;
    m_alwaysShowBadge = on;
    update();
}

bool RezovoLineEdit::badgeClickable() const
{
    return !m_badgeHoverFill.colorStops().isEmpty();
}

void RezovoLineEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);

    const bool focused = hasFocus();
    const bool showHint = text().isEmpty() && !m_description.isEmpty() && (m_alwaysShowDescription || !focused);
    const bool showBadge = !m_badgeText.isEmpty() && (m_alwaysShowBadge || !focused);
    if (!showHint && !showBadge) {
        m_badgeRect = QRect();
        return;
    }

    QPainter painter(this);
    const QRect contents = contentsRect();
    if (showHint) {
        QFont hintFont = font();
        hintFont.setItalic(true);
        painter.setFont(hintFont);
        const int lineHeight = QFontMetrics(hintFont).height();
        const QRect hintRect(contents.left() + 3, contents.top() + (contents.height() - lineHeight) / 2,
                             contents.width() - 6, lineHeight);
        QColor hintColor = palette().color(QPalette::Text);
        hintColor.setAlpha(128);
        painter.setPen(hintColor);
        painter.drawText(hintRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_description);
        if (m_progress != 0) {
            const RezovoLinearGradient progressFill(kProgressFill);
            const QRect filled(0, 0, qRound(m_progress * hintRect.width()), height());
            painter.fillRect(filled, progressFill.brush(QPointF(0, 0), QPointF(0, height())));
            painter.save();
            painter.setClipRect(filled);
            painter.setPen(progressFill.textColor());
            painter.drawText(hintRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_description);
            painter.restore();
        }
    }

    m_badgeRect = QRect();
    if (showBadge) {
        const QFontMetrics metrics(font());
        const int needed =
            metrics.horizontalAdvance(displayText()) + metrics.horizontalAdvance(m_badgeText + QLatin1Char(' ')) + 20;
        if (needed < width()) {
            const RezovoLinearGradient& style = m_pointerOverBadge ? m_badgeHoverFill : m_badgeFill;
            m_badgeRect = paintRoundedBadge(style, &painter, m_badgeText, font(), contents,
                                            Qt::AlignRight | Qt::AlignVCenter, -1, 5, 0, 7, 0);
        }
    }
}

void RezovoLineEdit::focusOutEvent(QFocusEvent* event)
{
    update();
    QLineEdit::focusOutEvent(event);
}

void RezovoLineEdit::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::MouseFocusReason)
        selectAll();
    QLineEdit::focusInEvent(event);
    m_swallowNextPress = true;
}

void RezovoLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void RezovoLineEdit::mousePressEvent(QMouseEvent* event)
{
    if (!m_badgeRect.isNull() && m_badgeRect.contains(event->pos()) && badgeClickable()) {
        event->accept();
        emit badgeClicked();
        return;
    }
    if (m_swallowNextPress) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void RezovoLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_swallowNextPress)
        QLineEdit::mouseReleaseEvent(event);
    m_swallowNextPress = false;
}

void RezovoLineEdit::mouseMoveEvent(QMouseEvent* event)
{
    QLineEdit::mouseMoveEvent(event);
    if (m_badgeRect.isNull())
        return;
    if (m_badgeRect.contains(event->pos()) && badgeClickable()) {
        setCursor(Qt::ArrowCursor);
        if (!m_pointerOverBadge) {
            m_pointerOverBadge = true;
            update(m_badgeRect);
        }
    } else {
        setCursor(Qt::IBeamCursor);
        if (m_pointerOverBadge) {
            m_pointerOverBadge = false;
            update(m_badgeRect);
        }
    }
}

void RezovoLineEdit::leaveEvent(QEvent* event)
{
    if (m_pointerOverBadge && !m_badgeRect.isNull()) {
        m_pointerOverBadge = false;
        update(m_badgeRect);
    }
    QLineEdit::leaveEvent(event);
}
