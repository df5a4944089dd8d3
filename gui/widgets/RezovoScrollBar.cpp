/*
 * Turns presses that cannot scroll any further into repeating signals. A press chooses a move from
 * the part hit and the value, emits it once and starts the timer; repeatMove emits it again on
 * each tick. m_move and the timer hold the whole repeat, and stopRepeat ends both on release,
 * leave and hide and at the start of the next press. Presses still go on to QScrollBar, so
 * ordinary scrolling stays as it is.
 */
#include "RezovoScrollBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

RezovoScrollBar::RezovoScrollBar(Qt::Orientation orientation, QWidget* parent, const char* name)
    : QScrollBar(orientation, parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_repeatTimer = new QTimer(this);
    connect(m_repeatTimer, &QTimer::timeout, this, &RezovoScrollBar::repeatMove);
}

RezovoScrollBar::~RezovoScrollBar() = default;

void RezovoScrollBar::mousePressEvent(QMouseEvent* event)
{
    stopRepeat();
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QStyle::SubControl control =
            style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->pos(), this);
        const bool emptyRange = minimum() == maximum();
        if (control == QStyle::SC_ScrollBarAddLine && value() == maximum()) {
            m_move = LineForward;
        } else if (control == QStyle::SC_ScrollBarSubLine && value() == minimum()) {
            m_move = LineBack;
        } else if (emptyRange && (control == QStyle::SC_ScrollBarSlider || control == QStyle::SC_ScrollBarAddPage ||
                                  control == QStyle::SC_ScrollBarSubPage)) {
            // The bar is split at the integer middle: in a vertical bar 101 high, y 49 pages back
            // and y 50 pages forward.
            const bool forward =
                orientation() == Qt::Vertical ? event->pos().y() >= height() / 2 : event->pos().x() >= width() / 2;
            m_move = forward ? PageForward : PageBack;
        }
        if (m_move != NoMove) {
            emitMove();
            m_repeatTimer->start(firstRepeatDelay);
        }
    }
    QScrollBar::mousePressEvent(event);
}

void RezovoScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    stopRepeat();
    QScrollBar::mouseReleaseEvent(event);
}

void RezovoScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    // The bar holds the pointer while pressed, so leaving shows here.
    if (m_move != NoMove && !rect().contains(event->pos()))
        stopRepeat();
    QScrollBar::mouseMoveEvent(event);
}

void RezovoScrollBar::leaveEvent(QEvent* event)
{
    stopRepeat();
    QScrollBar::leaveEvent(event);
}

void RezovoScrollBar::hideEvent(QHideEvent* event)
{
    stopRepeat();
    QScrollBar::hideEvent(event);
}

void RezovoScrollBar::wheelEvent(QWheelEvent* event)
{
    if (!m_wheelEnabled) {
        event->ignore();
        return;
    }
    QScrollBar::wheelEvent(event);
}

void RezovoScrollBar::repeatMove()
{
    // A slot called by the press's own emitMove may stop the repeat, say by hiding the bar, and
    // the press then still starts the timer. The first tick finds NoMove here and ends it.
    if (m_move == NoMove) {
        m_repeatTimer->stop();
        return;
    }
    // Restarted before the signal, so that a slot which stops the repeat has the last word; the
    // first tick also shortens the delay from 500 to 50 ms.
    m_repeatTimer->start(repeatInterval);
    emitMove();
}

void RezovoScrollBar::stopRepeat()
{
    m_move = NoMove;
    m_repeatTimer->stop();
}

void RezovoScrollBar::emitMove()
{
    const bool vertical = orientation() == Qt::Vertical;
    switch (m_move) {
    case LineBack:
        if (vertical)
            emit moveUp();
        else
            emit moveLeft();
        break;
    case LineForward:
        if (vertical)
            emit moveDown();
        else
            emit moveRight();
        break;
    case PageBack:
        if (vertical)
            emit moveUpPage();
        else
            emit moveLeftPage();
        break;
    case PageForward:
        if (vertical)
            emit moveDownPage();
        else
            emit moveRightPage();
        break;
    case NoMove:
        break;
    }
}
