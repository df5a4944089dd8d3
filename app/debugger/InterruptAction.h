#pragma once

// InterruptAction: one interrupt source of the target in the Raise Interrupt
// drop-down, a toggle action that carries the interrupt's number.

#include "gui/commands/RezovoAction.h"

class InterruptAction : public RezovoAction {
    Q_OBJECT
public:
    InterruptAction(int number, QObject* parent, const char* name)
        : RezovoAction(QString(), QString(), QKeySequence(), parent, name, true), m_number(number)
    {
    }
    InterruptAction(int number, const QString& text, const QIcon& icon, const QString& menuText, QObject* parent,
                    const char* name)
        : RezovoAction(text, icon, menuText, QKeySequence(), parent, name, true), m_number(number)
    {
    }

    int number() const { return m_number; }

private:
    int m_number;
};
