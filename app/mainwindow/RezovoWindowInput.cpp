// The application-wide input filter: locate target, focus tracking, the
// GUI-update timer, the editor's transient popups, modifier keys, the numeric
// keypad and the minimise state; and the refresh when the window becomes
// active again.

#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/TextIconLabel.h"
#include "qtx/q3/Q3Action.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>

namespace {

// Counts the calls of windowActivationChange() now running, so that a nested one can tell it is
// not the outermost.
int activationNesting = 0;

} // namespace

// Null if no target has been recorded or the object does not offer the interface.
LocateInterface* RezovoWindow::locateTarget() const
{
    return dynamic_cast<LocateInterface*>(m_locateTarget.data());
}

// Watches events before their receivers get them. It swallows only an Escape that closes a tip or
// the suggestion popup, and a keypad key bound to an editing command; everything else goes on to
// the base class.
bool RezovoWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_destroying)
        return QMainWindow::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    // Only presses and focus need the widget; other events also reach a
    // widget being built or destroyed, which is no QWidget yet or any more.
    const bool pressOrFocus = type == QEvent::MouseButtonPress || type == QEvent::FocusIn;
    QWidget* widget = pressOrFocus && watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
    const bool popupActive = QApplication::activePopupWidget() != nullptr;
    if (type == QEvent::MouseButtonDblClick && watched == m_buildStatusLabel)
        showTranscript();
    CodeEditorService* editorService = services().codeEditor();

    if ((type == QEvent::MouseButtonPress || type == QEvent::FocusIn) && widget && !popupActive) {
        // Nothing is activated while the application has no active window, or when the widget
        // already lies in the active one.
        QWidget* active = QApplication::activeWindow();
        // A window that takes no focus (the suggestion popup) is never activated.
        if (!(widget->windowFlags() & Qt::Popup) && !(widget->window()->windowFlags() & Qt::WindowDoesNotAcceptFocus) &&
            active && active->window() != widget->window())
            widget->window()->activateWindow();
        // The nearest object up the parent chain that offers the interface becomes the target. If
        // there is none, the earlier target stays, so a click on some unrelated control does not
        // lose it.
        for (QObject* object = watched; object; object = object->parent()) {
            if (dynamic_cast<LocateInterface*>(object)) {
                m_locateTarget = object;
                break;
            }
        }
    }

    if (type == QEvent::FocusIn && widget && !popupActive) {
        if (CodeDocument* code = codeDocumentOf(widget))
            services().help()->trackLocation(code->caretBookmark());
    }

    if ((type == QEvent::Move || type == QEvent::Resize) && watched == this)
        editorService->hideTipLabel();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        editorService->hideTipLabel();
        if (type == QEvent::MouseButtonPress && widget) {
            const Qt::WindowType windowType = widget->window()->windowType();
            // A press inside a popup or tool window leaves the suggestions open; a press in any
            // other window closes them.
            if (windowType != Qt::Popup && windowType != Qt::Tool)
                editorService->hideSuggestionPopup();
        }
    }

    if (type == QEvent::KeyPress || type == QEvent::Shortcut) {
        if (m_statusBar) {
            m_statusBar->clearMessage();
            m_statusBar->removeMessage();
        }
        // An ordinary key press does not hide the tip here, because the Escape test below must
        // still find it visible.
        if (type == QEvent::Shortcut)
            editorService->hideTipLabel();
        // One Escape closes one thing, the tip before the suggestions. Returning true keeps the
        // key from keyPressEvent(), which would otherwise go on to clear a highlight or hide the
        // bottom pane.
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            if (editorService->tipLabelVisible()) {
                event->accept();
                editorService->hideTipLabel();
                return true;
            }
            if (editorService->suggestionPopupVisible()) {
                event->accept();
                editorService->hideSuggestionPopup();
                return true;
            }
        }
    }

    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool press = type == QEvent::KeyPress;
        // fileOpenFileClicked() reads this flag to choose quick open.
        if (key->key() == Qt::Key_Control)
            m_controlKeyDown = press;
        Q3Action* next = g_actions ? g_actions->findAction(QStringLiteral("EditorNext")) : nullptr;
        // An empty accelerator has no first key to read, so the flag is then left as it was.
        if (next && !next->accel().isEmpty()) {
            // The flag follows whichever modifier belongs to the shortcut's first key. With
            // Ctrl+Tab, pressing Control sets it and releasing Control clears it, while Alt has no
            // effect.
            const int first = next->accel()[0];
            if ((first & Qt::ALT) && key->key() == Qt::Key_Alt)
                m_switchModifierDown = press;
            else if ((first & Qt::CTRL) && key->key() == Qt::Key_Control)
                m_switchModifierDown = press;
            else if ((first & Qt::META) && key->key() == Qt::Key_Meta)
                m_switchModifierDown = press;
        }
        if (press && handleKeypad(key))
            return true;
    }

    // Focus in the menu bar or a dialog is not tracked, so the last editor remains the current one
    // while they are used.
    if (type == QEvent::FocusIn && widget && !popupActive && widget != menuWidget() &&
        !widget->window()->inherits("QDialog"))
        trackFocusIn(widget);

    if (type == QEvent::WindowStateChange && watched == this && g_actions) {
        const bool minimized = isMinimized();
        if (Q3Action* minimize = g_actions->findAction(QStringLiteral("MinimizeRezovo")))
            minimize->setEnabled(!minimized);
        if (Q3Action* zoom = g_actions->findAction(QStringLiteral("ZoomRezovo")))
            zoom->setEnabled(!minimized);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns true if the key was used up. The modifiers must match exactly: keypad Plus alone copies
// lines, with Shift it appends, and with Control it is left to others. The Plus of the main
// keyboard lacks the keypad flag and never matches.
bool RezovoWindow::handleKeypad(QKeyEvent* event)
{
    if (!g_actions || !windowBoolSetting(QStringLiteral("Text Editor/Numeric Keypad Enabled"), false))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const char* name = nullptr;
    if (event->key() == Qt::Key_Plus && modifiers == Qt::KeypadModifier)
        name = "EditCopyLines";
    else if (event->key() == Qt::Key_Plus && modifiers == (Qt::KeypadModifier | Qt::ShiftModifier))
        name = "EditCopyLinesAppend";
    else if (event->key() == Qt::Key_Minus && modifiers == Qt::KeypadModifier)
        name = "EditCutLines";
    else if (event->key() == Qt::Key_Minus && modifiers == (Qt::KeypadModifier | Qt::ShiftModifier))
        name = "EditCutLinesAppend";
    if (!name)
        return false;
    event->accept();
    // The key counts as used even when no such action exists, so it does not reach the editor as
    // text.
    if (Q3Action* action = g_actions->findAction(QString::fromLatin1(name)))
        emit action->activated();
    return true;
}

void RezovoWindow::trackFocusIn(QWidget* widget)
{
    // While the counter is above zero, focus changes leave the current editor, the activation
    // order and the timer alone.
    if (m_focusTrackingHeld > 0)
        return;
    CodeDocument* code = codeDocumentOf(widget);
    if (code && widget != m_lastCodeEdit) {
        // The new editor is stored before the signal goes out, so receivers that look it up find
        // it. Focus returning to the same widget emits nothing.
        m_lastCodeEdit = widget;
        emit currentCodeEditChanged(code);
    }
    // Disassembly editors become the current code editor above but stay out of the activation
    // order.
    if (editOf(widget) && !(code && code->editorKind() == CodeDocument::DisassemblyEditor)) {
        // Runs backwards because removeAt() shifts the later entries down. Empty entries go too.
        // With A, B, C in the list, focus on C leaves A, B and then gives C, A, B: newest first,
        // each editor once.
        for (int i = m_activation.size() - 1; i >= 0; --i) {
            if (m_activation[i] == widget || !m_activation[i])
                m_activation.removeAt(i);
        }
        m_activation.prepend(widget);
    }
    // Each focus change starts the 200 ms anew, so a quick series of changes leads to one update
    // after the last.
    m_guiUpdateTimer->stop();
    m_guiUpdateTimer->start(200);
}

void RezovoWindow::changeEvent(QEvent* event)
{
    // isActiveWindow() already reports the new state, so its opposite is passed as the former one.
    if (event->type() == QEvent::ActivationChange)
        windowActivationChange(!isActiveWindow());
    QMainWindow::changeEvent(event);
}

// Queues one refresh when the window becomes active. The work waits for the event loop instead of
// running inside the activation event, and more activations before then add nothing.
void RezovoWindow::windowActivationChange(bool wasActive)
{
    const bool outermost = activationNesting++ == 0;
    if (outermost && !wasActive && !m_activationRefreshQueued) {
        ProjectExplorerService* explorer = services().projectExplorer();
        m_activationRefreshQueued = true;
        // The project check is made only when the solution changed on disk, nothing is running and
        // no target is connected. In all other cases just the editors are refreshed.
        if (solutionLoaded() && explorer->solutionChangedOnDisk() && m_state == Idle && !targetConnected()) {
            QTimer::singleShot(0, this, [this] {
                // The flag is cleared before the work, so an activation that happens during it can
                // queue the next refresh.
                m_activationRefreshQueued = false;
                services().projectExplorer()->checkProjectChanged();
            });
        } else {
            QTimer::singleShot(0, this, [this] {
                m_activationRefreshQueued = false;
                refreshEditors();
            });
        }
    }
    --activationNesting;
}
