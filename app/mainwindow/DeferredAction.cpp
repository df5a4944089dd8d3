#include "DeferredAction.h"

DeferredAction::DeferredAction(QObject* target) : QEvent(EventType), m_signal(new DeferredSignal)
{
    // A signal-to-signal connection: dropped by the toolkit with the target.
    if (target && target->metaObject()->indexOfSignal("activated()") >= 0)
        QObject::connect(m_signal, SIGNAL(activated()), target, SIGNAL(activated()));
}

DeferredAction::~DeferredAction()
{
    delete m_signal;
}

void DeferredAction::activate()
{
    m_signal->fire();
}
