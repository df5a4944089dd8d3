#pragma once

// DeferredFocusEvent: posted to the application object to give a widget the
// focus once the event loop is free again; the widget may die meanwhile.

#include <QEvent>
#include <QPointer>
#include <QWidget>

class DeferredFocusEvent : public QEvent {
public:
    // The first user event type, shared with the other deferred events.
    static const QEvent::Type eventType = QEvent::User;

    explicit DeferredFocusEvent(QWidget* widget) : QEvent(eventType), m_widget(widget) {}

    // Null once the widget was destroyed.
    QWidget* widget() const { return m_widget; }
    // Gives the widget the focus when it still exists.
    void deliver() const
    {
        if (m_widget)
            m_widget->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> m_widget;
};
