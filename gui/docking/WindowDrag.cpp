/*
 * Runs a mouse drag as a small state machine fed by groupEvent, which window groups call from
 * their event filter. A press stores the group, button and positions; moves either reorder
 * document buttons or, past the threshold, lift the current window into a floating group that then
 * grabs the input. A release or Escape ends in finishDrag, which places the window and resets the
 * state. Groups and the pressed button are held in QPointers because they can be deleted between
 * two events. The groups reach the handler once install() has registered it.
 */
#include "WindowDrag.h"

#include "HUD.h"
#include "WindowGroupButtons.h"
#include "gui/commands/RezovoToolButton.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/style/FlowLayout.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>

namespace {

constexpr unsigned kFloatingGroupFlags = 0x100803; // frameless dialog, deleted when closed
const char kFloatingGroupName[] = "Floating";

WindowDrag* windowDragInstance = nullptr;

QWidget* windowDragMainWidget()
{
    MainWindowInterface* main = mainWindowInterface();
    return main ? main->mainWidget() : nullptr;
}

bool windowDragContains(const QWidget* widget, const QPoint& globalPoint)
{
    return widget->rect().contains(widget->mapFromGlobal(globalPoint));
}

} // namespace

WindowDrag::WindowDrag() = default;

WindowDrag::~WindowDrag()
{
    if (WindowGroup::dragHandler() == this)
        WindowGroup::setDragHandler(nullptr);
    if (windowDragInstance == this)
        windowDragInstance = nullptr;
}

// One instance serves the process. A second call makes no new one but registers the existing one
// again.
WindowDrag* WindowDrag::install()
{
    if (!windowDragInstance)
        windowDragInstance = new WindowDrag;
    WindowGroup::setDragHandler(windowDragInstance);
    return windowDragInstance;
}

WindowDrag* WindowDrag::instance()
{
    return windowDragInstance;
}

void WindowDrag::deleteAfterDrag(WindowGroupButton* button)
{
    button->hide();
    if (!buttonsToDelete.contains(button))
        buttonsToDelete.append(button);
}

// The list holds plain pointers, so a button destroyed before the release has to be taken out
// here; finishDrag would otherwise call deleteLater on a dead object.
void WindowDrag::forgetButton(WindowGroupButton* button)
{
    buttonsToDelete.removeAll(button);
}

bool WindowDrag::groupEvent(WindowGroup* group, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A press soon after a click comes as a double click.
    case QEvent::MouseButtonDblClick:
        return pressOnGroup(group, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return pressed ? dragMove(group, static_cast<QMouseEvent*>(event)) : false;
    case QEvent::MouseButtonRelease:
        return finishDrag(static_cast<QMouseEvent*>(event));
    case QEvent::KeyPress:
        if (!floating)
            return false;
        // Control means a drop into a new HUD, so the target and its indicator go at once, without
        // waiting for a mouse move.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
            hideDropIndicator();
            target = nullptr;
        } else if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            finishDrag(nullptr);
        }
        return true;
    case QEvent::KeyRelease:
        if (floating && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Control) {
            hideDropIndicator();
            target = groupAt(QCursor::pos());
            showDropIndicator();
        }
        return true;
    case QEvent::ContextMenu:
        return dragging;
    default:
        return false;
    }
}

bool WindowDrag::pressOnGroup(WindowGroup* group, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return dragging;
    // Leaves out the one-pixel border: in a group 100 wide, x from 1 to 98 counts as inside. A
    // press on the border clears pressed and is passed on.
    const QRect inner(QPoint(1, 1), QPoint(group->width() - 2, group->height() - 2));
    if (!inner.contains(event->pos())) {
        pressed = nullptr;
        return false;
    }
    pressed = group;
    pressPosition = event->globalPos();
    pressGroupOrigin = group->mapToGlobal(QPoint(0, 0));
    QWidget* window = nullptr;
    pressedButton = buttonAt(group, pressPosition, &window);
    lastSwapButton = nullptr;
    return true;
}

bool WindowDrag::dragMove(WindowGroup* group, QMouseEvent* event)
{
    (void)group;
    lastPointerPosition = event->globalPos();
    lastModifiers = event->modifiers();
    if (floating) {
        // Keeps the pointer at the same spot of the window: group origin 200, press at 250 and
        // pointer now at 400 put the left edge at 350.
        floating->move(event->globalPos() - pressPosition + pressGroupOrigin);
        if (!(event->modifiers() & Qt::ControlModifier)) {
            if (WindowGroup* under = groupAt(event->globalPos())) {
                if (under != target) {
                    hideDropIndicator();
                    target = under;
                    showDropIndicator();
                }
                return false;
            }
        }
        hideDropIndicator();
        target = nullptr;
        return false;
    }
    if (pressedButton && pressed->heading() && windowDragContains(pressed->heading(), event->globalPos())) {
        QWidget* window = nullptr;
        QWidget* under = buttonAt(pressed, event->globalPos(), &window);
        // After a swap the other button may still lie under the pointer, and a further move would
        // swap the two back. Nothing happens until the pointer has reached a different button or a
        // gap.
        if (under == lastSwapButton)
            return false;
        lastSwapButton = nullptr;
        if (under && under != pressedButton) {
            if (FlowLayout* flow = pressed->documentButtonLayout()) {
                QLayoutItem* from = nullptr;
                QLayoutItem* to = nullptr;
                for (int i = 0; QLayoutItem* item = flow->itemAt(i); ++i) {
                    if (item->widget() == pressedButton)
                        from = item;
                    else if (item->widget() == under)
                        to = item;
                }
                if (from && to)
                    flow->moveItem(from, to);
            }
        }
        lastSwapButton = under;
        return true;
    }
    // The distance is the sum of both axes and must exceed the limit: with a limit of 10, a move
    // of 6 across and 4 down lifts nothing, 7 and 4 lift the window.
    QWidget* current = pressed->currentWindow();
    if ((pressPosition - event->globalPos()).manhattanLength() <= QApplication::startDragDistance() || !current)
        return false;

    // Must be set before addWindow below: taking the window out of its group removes its button,
    // and deleteButton hands that button to deleteAfterDrag only while isDragging() is true.
    dragging = true;
    origin = pressed;
    auto* lifted =
        new WindowGroup(windowDragMainWidget(), kFloatingGroupName, current->windowTitle(), kFloatingGroupFlags);
    floating = lifted;
    lifted->setGeometry(QRect(event->globalPos() - pressPosition + pressGroupOrigin, pressed->size()));
    lifted->addWindow(current, WindowGroup::ShowCurrent);
    lifted->setWindowOpacity(0.8);
    pressed = lifted;
    // Empty groups that hide themselves become visible drop targets for the drag; the
    // updateVisibility calls in finishDrag hide them again.
    showAllGroups();
    lifted->show();
    lifted->raise();
    lifted->grabKeyboard();
    lifted->grabMouse(Qt::SizeAllCursor);
    pressedButton = nullptr;
    return true;
}

WindowGroup* WindowDrag::groupAt(const QPoint& globalPoint) const
{
    QWidget* main = windowDragMainWidget();
    const QList<WindowGroup*>& groups = WindowGroup::groups();
    auto usable = [&](WindowGroup* group) {
        return group != floating && group->objectName() != QLatin1String(kFloatingGroupName) && group->isVisible() &&
               windowDragContains(group, globalPoint);
    };
    // Other top-level windows such as HUDs can lie over the main window, so their groups are
    // searched first.
    for (WindowGroup* group : groups)
        if (usable(group) && group->window() != main)
            return group;
    if (main)
        for (WindowGroup* group : groups)
            if (usable(group) && group->window() == main)
                return group;
    return nullptr;
}

QWidget* WindowDrag::buttonAt(WindowGroup* group, const QPoint& globalPoint, QWidget** window) const
{
    const QMap<QWidget*, RezovoToolButton*>& buttons = group->buttons();
    for (auto it = buttons.begin(); it != buttons.end(); ++it) {
        RezovoToolButton* button = it.value();
        if (button && button->isVisible() && windowDragContains(button, globalPoint)) {
            *window = it.key();
            return button;
        }
    }
    *window = nullptr;
    return nullptr;
}

void WindowDrag::showDropIndicator()
{
    if (!target)
        return;
    indicator = new QRubberBand(QRubberBand::Rectangle, target);
    indicator->setGeometry(QRect(QPoint(0, 0), target->size()));
    indicator->show();
}

void WindowDrag::hideDropIndicator()
{
    if (!indicator)
        return;
    indicator->hide();
    indicator->deleteLater();
    indicator = nullptr;
}

void WindowDrag::showAllGroups()
{
    for (WindowGroup* group : WindowGroup::groups()) {
        group->show();
        for (QWidget* ancestor = group->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            // Stops below a HUD, so a hidden HUD window is not opened by a drag.
            if (ancestor->windowTitle().startsWith(QLatin1String("HUD")))
                break;
            ancestor->show();
        }
    }
}

bool WindowDrag::finishDrag(QMouseEvent* event)
{
    // A null event comes from Escape. It ends the drag like a release, at the last pointer
    // position and with the modifiers that dragMove recorded.
    if ((!event || event->button() == Qt::LeftButton) && dragging) {
        dragging = false;
        if (WindowGroup* group = floating) {
            for (WindowGroupButton* button : buttonsToDelete)
                button->deleteLater();
            buttonsToDelete.clear();
            hideDropIndicator();
            const QPoint drop = event ? event->globalPos() : lastPointerPosition;
            const Qt::KeyboardModifiers modifiers = event ? event->modifiers() : lastModifiers;
            // The grabs end here, not when the deferred deletion comes.
            group->releaseMouse();
            group->releaseKeyboard();
            group->move(drop - pressPosition + pressGroupOrigin);
            WindowGroup* under = groupAt(drop);
            group->setWindowOpacity(1.0);
            QWidget* window = group->currentWindow();
            if (!(modifiers & Qt::ControlModifier) && under) {
                if (window)
                    under->addWindow(window, WindowGroup::ShowCurrent);
                HUD::removeUnusedHUDs();
            } else {
                MainWindowInterface* main = mainWindowInterface();
                HUD* hud = main ? main->createHUD() : nullptr;
                if (hud) {
                    if (window)
                        hud->middleGroup()->addWindow(window, WindowGroup::ShowCurrent);
                    // The new HUD takes over the floating group's geometry, so the window stays
                    // where it was let go.
                    hud->setGeometry(group->geometry());
                    hud->show();
                } else if (window && origin) {
                    // Without a main window to make a HUD the window goes home.
                    origin->addWindow(window, WindowGroup::ShowCurrent);
                }
                HUD::removeUnusedHUDs();
            }
            group->hide();
            group->deleteLater();
            floating = nullptr;
            origin = nullptr;
            for (WindowGroup* each : WindowGroup::groups())
                each->updateVisibility();
            target = nullptr;
        }
    }
    pressed = nullptr;
    return true;
}
