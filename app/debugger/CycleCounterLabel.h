#pragma once

// CycleCounterLabel: the status-bar field of the target's cycle or
// instruction count; a right click asks for its menu and a double click for
// a reset.

#include "gui/widgets/TextIconLabel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

class CycleCounterLabel : public TextIconLabel {
    Q_OBJECT
public:
    explicit CycleCounterLabel(QWidget* parent = nullptr, const char* name = nullptr) : TextIconLabel(parent, name) {}

signals:
    void contextMenuRequested(const QPoint& globalPosition);
    void doubleClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        event->accept();
        emit contextMenuRequested(event->globalPos());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return TextIconLabel::mouseDoubleClickEvent(event);
        event->accept();
        emit doubleClicked();
    }
};
