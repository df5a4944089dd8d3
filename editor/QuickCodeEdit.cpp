/*
 * Steps in ahead of CodeEdit for two events: Space rejects the owner dialog, if there is one, and
 * a context menu request is swallowed, while other keys go on to CodeEdit.
 */
#include "QuickCodeEdit.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>

QuickCodeEdit::QuickCodeEdit(QDialog* owner, QWidget* parent) : CodeEdit(parent, nullptr, 0, 0), ownerDialog(owner) {}

void QuickCodeEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        event->accept();
        if (ownerDialog)
            ownerDialog->reject();
        return;
    }
    CodeEdit::keyPressEvent(event);
}

void QuickCodeEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event keeps it from going on to the parent widget.
    event->accept();
}
