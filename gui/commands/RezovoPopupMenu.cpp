/*
 * Adds item tool tips, a message-based title, shortcut stripping and Control-driven key display to
 * the toolkit's popup menu. The constructor decides once whether tips are answered and ties the
 * shortcut work to aboutToShow, so it runs again at each opening, on the items present then. The
 * shortcut display is one flag held by RezovoAction; the key handlers switch it and then refresh
 * this menu's own actions. A free function at the end runs either kind of menu and reports the
 * choice as a number.
 */
#include "RezovoPopupMenu.h"

#include "MenuTitle.h"
#include "RezovoAction.h"
#include "gui/core/GUIBuilder.h"

#include <QAction>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolTip>
#include <QWidgetAction>

RezovoPopupMenu::RezovoPopupMenu(QWidget* parent, const char* name) : QTx::PopupMenu(parent, name)
{
    setBackgroundRole(QPalette::Base);
    if (!style()->inherits("QMacStyle")) {
        setContentsMargins(0, 0, 0, 0);
        // Stays false under the Mac style, where event() then leaves key presses and tool-tip
        // events to the base class.
        itemTips = true;
    }
    if (name && *name) {
        const QString objectName = QString::fromLatin1(name);
        // A menu named "tools:left" asks for the message "tools.caption"; a name without a colon
        // is used whole.
        const QString title = guiMessage(objectName.section(QLatin1Char(':'), 0, 0) + QStringLiteral(".caption"));
        if (!title.isEmpty())
            setWindowTitle(title);
    }
    connect(this, &QMenu::aboutToShow, this, &RezovoPopupMenu::prepareToShow);
}

RezovoPopupMenu::~RezovoPopupMenu() = default;

void RezovoPopupMenu::prepareToShow()
{
    conditionallyRemoveAccels();
    updateShortcutDisplay();
}

bool RezovoPopupMenu::event(QEvent* event)
{
    if (itemTips) {
        if (event->type() == QEvent::KeyPress) {
            QToolTip::hideText();
        } else if (event->type() == QEvent::ToolTip) {
            // Only a tip that says more than the item's text; QAction makes
            // a tool tip from the text when none was set.
            const auto* help = static_cast<QHelpEvent*>(event);
            const QAction* action = actionAt(help->pos());
            if (action && !action->toolTip().isEmpty() && action->toolTip() != plainItemText(action->text()))
                QToolTip::showText(help->globalPos(), action->toolTip(), this, rect());
            // Handled even when no tip was shown, so the base class does not put up the tip that
            // merely repeats the text.
            return true;
        }
    }
    return QTx::PopupMenu::event(event);
}

void RezovoPopupMenu::setItemToolTip(int id, const QString& text)
{
    if (QAction* action = findItem(id))
        action->setToolTip(text);
}

// Mirrors how QAction derives a default tool tip, so an unset tip compares equal: "Save &As..."
// gives "Save As", and "R&&D" gives "R&D".
QString RezovoPopupMenu::plainItemText(const QString& text)
{
    QString plain = text;
    plain.remove(QStringLiteral("..."));
    QString result;
    result.reserve(plain.size());
    for (int i = 0; i < plain.size(); ++i) {
        if (plain.at(i) == QLatin1Char('&')) {
            // A doubled "&" is consumed as a pair, so "&&&x" gives "&x"; a lone "&" at the end is
            // dropped.
            if (i + 1 < plain.size() && plain.at(i + 1) == QLatin1Char('&')) {
                result += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        result += plain.at(i);
    }
    return result.trimmed();
}

void RezovoPopupMenu::conditionallyRemoveAccels()
{
    if (keepAccels)
        return;
    // Shared actions (the registry's) keep theirs: in Qt 5 an action's
    // shortcut is the same in every widget, so clearing it would take the key
    // away from the whole window.
    for (QAction* action : QWidget::actions())
        if (action->parent() == this)
            action->setShortcut(QKeySequence());
}

void RezovoPopupMenu::updateShortcutDisplay()
{
    const bool on = RezovoAction::shortcutDisplay();
    for (QAction* action : QWidget::actions())
        if (action->isShortcutVisibleInContextMenu() != on)
            action->setShortcutVisibleInContextMenu(on);
}

namespace {

// False for a null action too, which is what activeAction() gives when no row is highlighted.
bool popupMenuTitleRow(QAction* action)
{
    auto* widgetAction = qobject_cast<QWidgetAction*>(action);
    QWidget* widget = widgetAction ? widgetAction->defaultWidget() : nullptr;
    return widget && widget->inherits("MenuTitle");
}

} // namespace

void RezovoPopupMenu::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        RezovoAction::setShortcutDisplay(true);
        updateShortcutDisplay();
    }
    QTx::PopupMenu::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The base class has already moved the highlight; if it landed on a title, the same key is
        // handled once more. With Cut, a title and Paste, Down on Cut first reaches the title,
        // then Paste.
        if (popupMenuTitleRow(activeAction()))
            QTx::PopupMenu::keyPressEvent(event);
        break;
    default:
        break;
    }
}

void RezovoPopupMenu::keyReleaseEvent(QKeyEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) || event->key() == Qt::Key_Control) {
        RezovoAction::setShortcutDisplay(false);
        updateShortcutDisplay();
    }
    event->accept();
}

int execPopupMenu(QMenu* menu, const QPoint& globalPosition, int index)
{
    if (!menu)
        return -1;
    if (auto* q3 = qobject_cast<Q3PopupMenu*>(menu))
        return q3->exec(globalPosition, index);
    // Taken before the menu runs, so index counts the items as they are at the call.
    const QList<QAction*> items = menu->actions();
    // An index outside the list becomes null, and the menu then opens with no item aligned to the
    // point.
    QAction* at = index >= 0 && index < items.size() ? items.at(index) : nullptr;
    // A dismissed menu returns null, which is not in the list, so indexOf gives -1.
    return items.indexOf(menu->exec(globalPosition, at));
}
