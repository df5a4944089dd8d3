#pragma once

// DiffTextView: one text pane of the difference view, a read-only text log
// on a grey background whose context menu steps through the owner's
// differences and keeps a change for the merge.

#include "gui/lists/TextLogWidget.h"

class DiffDisplayWidget;
class RezovoPopupMenu;

class DiffTextView : public TextLogWidget {
    Q_OBJECT
public:
    // keepChangeSlot: the owner's slot (SLOT(...)) behind "&Keep Change",
    // null where the entry has nothing to keep.
    DiffTextView(DiffDisplayWidget* owner, const char* keepChangeSlot);
    ~DiffTextView() override;

    QBrush backgroundBrush() const override;

    // The pane's context menu, owned by the caller.
    RezovoPopupMenu* createContextMenu();

    // Field width of the line numbers; wider numbers widen their field.
    int lineNumberWidth = 4;

signals:
    // The user changed the selection with the pointer.
    void selectionChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    DiffDisplayWidget* owner;
    const char* keepChangeSlot;
};
