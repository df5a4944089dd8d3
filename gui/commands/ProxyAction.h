#pragma once

// ProxyAction: delivers one slot call to whichever widget should take it: the
// proxy target that a window group sets, else the focus widget or the nearest
// of its ancestors that has the slot, else the main window's active editor.

#include <QByteArray>
#include <QObject>
#include <QPointer>

class QWidget;

class ProxyAction : public QObject {
    Q_OBJECT
public:
    // The signature as SLOT() gives it or plain ("copy()").
    ProxyAction(QObject* parent, const char* slotSignature);
    ~ProxyAction() override;

    QByteArray slotSignature() const { return m_signature; }
    // The widget that would take the call; null when none has the slot.
    QWidget* receiver() const;

    static void setProxyTarget(QWidget* target);
    // The target, else the focus widget, else null.
    static QWidget* proxyTarget();

public slots:
    void activated();

private:
    bool hasSlot(const QObject* object) const;

    QByteArray m_signature;
};
