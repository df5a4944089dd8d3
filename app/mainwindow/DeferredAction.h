#pragma once

// DeferredAction: an event of type 1000 that, delivered by the application
// object, makes its target emit activated(), so that a command runs after the
// event being handled now. A target destroyed before delivery emits nothing.

#include <QEvent>
#include <QObject>

// The one-signal object the event owns, connected to the target's activated().
class DeferredSignal : public QObject {
    Q_OBJECT
public:
    void fire() { emit activated(); }

signals:
    void activated();
};

class DeferredAction : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::User;

    explicit DeferredAction(QObject* target);
    ~DeferredAction() override;
    DeferredAction(const DeferredAction&) = delete;
    DeferredAction& operator=(const DeferredAction&) = delete;

    void activate();

private:
    DeferredSignal* m_signal;
};
