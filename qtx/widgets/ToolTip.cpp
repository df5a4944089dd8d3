/*
 * Filters the events of its parent widget: a help event is passed to maybeTip, with the event held
 * for the length of that call so that showText can place the tip.
 */
#include "ToolTip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace QTx {

ToolTip::ToolTip(QWidget* widget) : QObject(widget)
{
    if (widget)
        widget->installEventFilter(this);
}

ToolTip::~ToolTip() = default;

QWidget* ToolTip::widget() const
{
    return qobject_cast<QWidget*>(parent());
}

void ToolTip::showText(const QRect& rect, const QString& text)
{
    if (answering)
        QToolTip::showText(answering->globalPos(), text, widget(), rect);
}

bool ToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        // An empty text hides the tip; the key still reaches the widget.
        QToolTip::showText(QPoint(), QString(), nullptr);
        return false;
    case QEvent::ToolTip: {
        // A help event that arrives while maybeTip runs is swallowed, so it cannot replace or
        // clear the one being answered.
        if (answering)
            return true;
        answering = static_cast<QHelpEvent*>(event);
        maybeTip(answering->pos());
        answering = nullptr;
        // Taken even when maybeTip showed nothing, so the widget's own tool tip does not appear.
        return true;
    }
    default:
        return false;
    }
}

} // namespace QTx
