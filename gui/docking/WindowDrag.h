#pragma once

// WindowDrag: takes a window out of its group with the mouse. A left press
// inside a group and a move beyond the start-drag distance lift the group's
// current window into a translucent "Floating" group that follows the
// pointer; the release drops it into the group under the pointer, or into a
// new HUD with Control held or over no group. Moves along the heading after a
// press on a document's tab button reorder the document buttons.

#include "WindowGroup.h"

#include <QList>
#include <QPoint>
#include <QPointer>

class QMouseEvent;
class QRubberBand;

class WindowDrag : public WindowGroupDragHandler {
public:
    WindowDrag();
    ~WindowDrag() override;

    // Installs the process's handler on the window groups (once).
    static WindowDrag* install();
    static WindowDrag* instance();

    bool groupEvent(WindowGroup* group, QEvent* event) override;
    bool isDragging() const override { return dragging; }
    void deleteAfterDrag(WindowGroupButton* button) override;
    void forgetButton(WindowGroupButton* button) override;

    WindowGroup* floatingGroup() const { return floating; }
    WindowGroup* dropTarget() const { return target; }
    QRubberBand* dropIndicator() const { return indicator; }
    WindowGroup* pressedGroup() const { return pressed; }

    // The first visible group (not the floating one) containing the global
    // point, groups in other top-level windows before the main window's.
    WindowGroup* groupAt(const QPoint& globalPoint) const;

private:
    bool pressOnGroup(WindowGroup* group, QMouseEvent* event);
    bool dragMove(WindowGroup* group, QMouseEvent* event);
    bool finishDrag(QMouseEvent* event);
    QWidget* buttonAt(WindowGroup* group, const QPoint& globalPoint, QWidget** window) const;
    void showDropIndicator();
    void hideDropIndicator();
    void showAllGroups();

    QPointer<WindowGroup> pressed;
    QPointer<QWidget> pressedButton;
    QPointer<QWidget> lastSwapButton;
    QPoint pressPosition;
    QPoint pressGroupOrigin;
    bool dragging = false;
    QPointer<WindowGroup> floating;
    // The group the window was lifted from.
    QPointer<WindowGroup> origin;
    QPointer<WindowGroup> target;
    QPointer<QRubberBand> indicator;
    QPoint lastPointerPosition;
    Qt::KeyboardModifiers lastModifiers;
    QList<WindowGroupButton*> buttonsToDelete;
};
