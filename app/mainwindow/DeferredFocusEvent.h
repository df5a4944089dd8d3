#pragma once

// DeferredFocusEvent: gives a widget the focus once the event loop is free.

#include <QEvent>
#include <QPointer>
#include <QWidget>

class DeferredFocusEvent : public QEvent {
public:
    explicit DeferredFocusEvent(QWidget* widget) : QEvent(QEvent::User), m_widget(widget) {}
    QWidget* widget() const { return m_widget; }

private:
    QPointer<QWidget> m_widget;
};
