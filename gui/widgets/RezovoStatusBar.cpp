/*
 * Paints error, warning and find messages as a band over the ordinary message line. showKind sets
 * the shared pendingKind, calls showMessage and sets it back to Note; messageChanged runs newText
 * during that call, and newText reads the kind there. A band stays until a plain message arrives
 * after the time-out, another band replaces it or removeMessage clears it; no timer ends it.
 * paintEvent draws the band up to the leftmost visible child.
 */
#include "RezovoStatusBar.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GuiUtilities.h"
#include "gui/style/RezovoLinearGradient.h"

#include <QContextMenuEvent>
#include <QPainter>

RezovoStatusBar::MessageKind RezovoStatusBar::pendingKind = RezovoStatusBar::Note;
QDateTime RezovoStatusBar::lastOverlayTime;

namespace {

// Seconds a band stays after it was shown; 0 without a settings store.
int statusBandTimeout()
{
    const EnvironmentSettings* settings = environmentSettings();
    return settings && settings->environmentErrorDisplayTimeout ? settings->environmentErrorDisplayTimeout->intValue()
                                                                : 0;
}

} // namespace

RezovoStatusBar::RezovoStatusBar(QWidget* parent, const char* name) : QStatusBar(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(this, &QStatusBar::messageChanged, this, &RezovoStatusBar::newText);
}

RezovoStatusBar::~RezovoStatusBar() = default;

void RezovoStatusBar::showKind(MessageKind kind, const QString& text)
{
    pendingKind = kind;
    showMessage(text, 0);
    pendingKind = Note;
}

void RezovoStatusBar::error(const QString& text)
{
    showKind(Error, text);
}

void RezovoStatusBar::warning(const QString& text)
{
    showKind(Warning, text);
}

void RezovoStatusBar::find(const QString& text)
{
    showKind(Find, text);
}

void RezovoStatusBar::note(const QString& text)
{
    pendingKind = Note;
    showMessage(text, 0);
}

void RezovoStatusBar::removeMessage()
{
    m_overlayText.clear();
    update();
}

void RezovoStatusBar::newText(const QString& text)
{
    // secsTo gives 0 for a null time, so the clock starts with the first message seen.
    if (lastOverlayTime.isNull())
        lastOverlayTime = QDateTime::currentDateTimeUtc();
    // Messages that change while the menu is open leave the band alone.
    if (m_inContextMenu)
        return;
    if (pendingKind != Note) {
        lastOverlayTime = QDateTime::currentDateTimeUtc();
        m_overlayKind = pendingKind;
        m_overlayText = text;
        update();
        return;
    }
    // With a time-out of 5, a plain message 3 seconds after a band leaves it up and one after 5
    // seconds takes it down. The time is shared, so a band in one status bar also holds back plain
    // messages in the others.
    if (lastOverlayTime.secsTo(QDateTime::currentDateTimeUtc()) < statusBandTimeout())
        return;
    m_overlayKind = Note;
    m_overlayText = text;
    update();
}

void RezovoStatusBar::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    m_inContextMenu = true;
    // The flag covers the emit alone: a slot has to run its menu before it returns for newText to
    // see the flag.
    emit contextMenuRequested(event->globalPos());
    m_inContextMenu = false;
}

void RezovoStatusBar::paintEvent(QPaintEvent* event)
{
    QStatusBar::paintEvent(event);
    if (m_overlayKind == Note || m_overlayText.isEmpty())
        return;
    // For a bar 600 wide whose leftmost visible child is at x 580, limit is 580: the text gets 567
    // pixels from x 8 and so ends before 575, the Find band covers x 1 to 575 and the other bands
    // x 1 to 578.
    int limit = width() - 1;
    for (QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        if (widget && widget->isVisible() && widget->x() < limit)
            limit = widget->x();
    }
    QPainter painter(this);
    const QString text = elideText(m_overlayText, painter.fontMetrics(), limit - 13);
    painter.fillRect(QRect(limit - 5, 0, 4, height()), palette().color(QPalette::Button));
    if (limit < 5)
        return;
    QColor textColor;
    if (m_overlayKind == Find) {
        RezovoLinearGradient band;
        band.setColorAt(0.0f, QColor(183, 201, 238));
        band.setColorAt(1.0f, QColor(118, 157, 218));
        band.setEdgeColor(RezovoLinearGradient::AllEdges, QColor(77, 49, 141));
        band.paint(&painter, QRect(1, 1, limit - 5, height() - 2), true, 0);
        textColor = palette().color(QPalette::Text);
    } else {
        const RezovoLinearGradient band(m_overlayKind == Warning ? 0xF2B : 0xF2C);
        band.paint(&painter, QRect(1, 1, limit - 2, height() - 2), false, 0);
        textColor = band.textColor();
    }
    painter.setPen(textColor);
    painter.drawText(QRect(8, 0, limit + 2 - 8, height()), Qt::AlignVCenter | Qt::TextSingleLine, text);
}

RezovoUpdateIcon::RezovoUpdateIcon(QWidget* parent) : QLabel(parent) {}

RezovoUpdateIcon::~RezovoUpdateIcon() = default;

void RezovoUpdateIcon::mousePressEvent(QMouseEvent*)
{
    activate();
}
