/*
 * Wraps a widget in an action and watches it through an event filter, which reports close events
 * by widgetClosed; addWidgetItem puts such an action into a menu.
 */
#include "SingleWidgetAction.h"

#include "qtx/q3/Q3PopupMenu.h"

#include <QEvent>

namespace QTx {

SingleWidgetAction::SingleWidgetAction(QWidget* widget)
    : SingleWidgetAction(widget, widget ? widget->parent() : nullptr)
{
}

SingleWidgetAction::SingleWidgetAction(QWidget* widget, QObject* parent) : QWidgetAction(parent)
{
    setWidget(widget);
}

SingleWidgetAction::~SingleWidgetAction() = default;

void SingleWidgetAction::setWidget(QWidget* widget)
{
    if (!widget)
        return;
    // The action takes ownership of the widget and deletes it with itself.
    setDefaultWidget(widget);
    widget->installEventFilter(this);
}

bool SingleWidgetAction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == defaultWidget() && event->type() == QEvent::Close)
        emit widgetClosed();
    // The close event is only observed; the base's answer decides whether it goes on.
    return QWidgetAction::eventFilter(watched, event);
}

} // namespace QTx

int addWidgetItem(QWidget* menu, QWidget* widget, int id)
{
    if (!menu || !widget)
        return -1;
    auto* action = new QTx::SingleWidgetAction(widget, menu);
    if (auto* popup = qobject_cast<Q3PopupMenu*>(menu))
        return popup->insertActionItem(action, id);
    // Plain widgets keep no item ids, so the caller's id comes back unchanged, even -1.
    menu->addAction(action);
    return id;
}
