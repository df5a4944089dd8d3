/*
 * Looks for the receiving widget at the moment of the call, so one action can serve whichever
 * widget has the focus. The constructor fixes the signature, receiver() tries the candidates in
 * order through hasSlot(), and activated() calls the slot on the first match or does nothing. The
 * proxy target is one guarded pointer shared by all instances.
 */
#include "ProxyAction.h"

#include "gui/core/MainWindowInterface.h"

#include <QApplication>
#include <QMetaMethod>
#include <QWidget>

namespace {

QPointer<QWidget>& proxyActionTarget()
{
    static QPointer<QWidget> target;
    return target;
}

} // namespace

ProxyAction::ProxyAction(QObject* parent, const char* slotSignature) : QObject(parent)
{
    QByteArray signature(slotSignature ? slotSignature : "");
    // SLOT() puts a code digit in front.
    if (!signature.isEmpty() && signature[0] >= '0' && signature[0] <= '9')
        signature.remove(0, 1);
    // indexOfMethod() needs the normalized form: SLOT(copy()) arrives as "1copy()", loses the
    // digit and is stored as "copy()".
    m_signature = QMetaObject::normalizedSignature(signature.constData());
}

ProxyAction::~ProxyAction() = default;

void ProxyAction::setProxyTarget(QWidget* target)
{
    proxyActionTarget() = target;
}

QWidget* ProxyAction::proxyTarget()
{
    if (QWidget* target = proxyActionTarget())
        return target;
    return QApplication::focusWidget();
}

bool ProxyAction::hasSlot(const QObject* object) const
{
    if (!object || m_signature.isEmpty())
        return false;
    const int index = object->metaObject()->indexOfMethod(m_signature.constData());
    // A signal or other invokable method of the same signature does not count.
    return index >= 0 && object->metaObject()->method(index).methodType() == QMetaMethod::Slot;
}

QWidget* ProxyAction::receiver() const
{
    QWidget* target = proxyActionTarget();
    // A target without the slot is passed over, and the search goes on from the focus widget.
    if (hasSlot(target))
        return target;
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (hasSlot(widget))
            return widget;
    if (MainWindowInterface* window = mainWindowInterface()) {
        QWidget* editor = window->activeEditWidget();
        if (hasSlot(editor))
            return editor;
    }
    return nullptr;
}

void ProxyAction::activated()
{
    QWidget* widget = receiver();
    if (!widget)
        return;
    const QMetaObject* meta = widget->metaObject();
    meta->method(meta->indexOfMethod(m_signature.constData())).invoke(widget, Qt::DirectConnection);
}
