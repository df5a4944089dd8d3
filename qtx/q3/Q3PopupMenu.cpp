/*
 * Lets callers address the actions of a QMenu by integer id or by position. The insert methods
 * build or take an action and end in addEntry(), which settles the id, puts the action in the menu
 * and records the pair in two maps, id to action and action to id. The methods that take an id
 * look the action up there and do nothing, or return a neutral value, when it is unknown. Both
 * maps must change together; actionEvent() keeps them in step when an action leaves by another
 * way.
 */
#include "Q3PopupMenu.h"

#include <QActionEvent>
#include <QWidgetAction>

namespace {

// Counts down from -2 across all menus, giving -2, -3, -4 and so on. It starts below -1 because -1
// means "no item" throughout.
int nextQ3MenuId()
{
    static int next = -2;
    return next--;
}

} // namespace

Q3PopupMenu::Q3PopupMenu(QWidget* parent, const char* name) : QMenu(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(this, &QMenu::triggered, this, [this](QAction* action) {
        const int id = idOf(action);
        // QMenu also reports actions of its submenus here; they have no id in this menu, so idOf()
        // gives -1 and nothing is emitted for them.
        if (id != -1)
            emit activated(id);
    });
    connect(this, &QMenu::hovered, this, [this](QAction* action) {
        const int id = idOf(action);
        if (id != -1)
            emit highlighted(id);
    });
}

Q3PopupMenu::~Q3PopupMenu() = default;

void Q3PopupMenu::actionEvent(QActionEvent* event)
{
    QMenu::actionEvent(event);
    // Every way out of the menu comes here, a deleted action too: ~QAction
    // removes it from its widgets first. QMenu drops all the action's
    // connections to the menu on removal, so its destroyed() would never
    // reach a slot here.
    if (event->type() == QEvent::ActionRemoved)
        forget(event->action());
}

int Q3PopupMenu::addEntry(QAction* action, int id, int index)
{
    // A negative or already used id is replaced, so callers must use the returned one. Generated
    // ids are negative and callers' own are not, so the two never collide.
    if (id < 0 || actions.contains(id))
        id = nextQ3MenuId();
    const QList<QAction*> list = QMenu::actions();
    // With three entries, index 1 inserts before the second, while -1 or 3 gives null, which
    // appends.
    QAction* before = index >= 0 && index < list.size() ? list.at(index) : nullptr;
    // Set before the menu holds the action: a change afterwards is an event
    // the menu handles.
    if (checkableItems)
        action->setCheckable(true);
    // Inserting an action the menu already holds removes it first, and that event makes forget()
    // drop its old id. The maps are therefore filled only afterwards.
    QWidget::insertAction(before, action);
    actions.insert(id, action);
    ids.insert(action, id);
    return id;
}

void Q3PopupMenu::forget(QAction* action)
{
    const auto found = ids.find(action);
    if (found == ids.end())
        return;
    actions.remove(found.value());
    ids.erase(found);
}

int Q3PopupMenu::insertItem(const QString& text, int id, int index)
{
    return addEntry(new QAction(text, this), id, index);
}

int Q3PopupMenu::insertItem(const QString& text, const QObject* receiver, const char* member, const QKeySequence& accel,
                            int id, int index)
{
    auto* action = new QAction(text, this);
    action->setShortcut(accel);
    id = addEntry(action, id, index);
    // Uses the id addEntry() returned, since the requested one may have been replaced. A null
    // receiver or member just leaves the entry unconnected.
    connectItem(id, receiver, member);
    return id;
}

int Q3PopupMenu::insertItem(const QIcon& icon, const QString& text, int id, int index)
{
    return addEntry(new QAction(icon, text, this), id, index);
}

int Q3PopupMenu::insertItem(const QIcon& icon, const QString& text, const QObject* receiver, const char* member,
                            const QKeySequence& accel, int id, int index)
{
    auto* action = new QAction(icon, text, this);
    action->setShortcut(accel);
    id = addEntry(action, id, index);
    connectItem(id, receiver, member);
    return id;
}

int Q3PopupMenu::insertItem(const QString& text, QMenu* popup, int id, int index)
{
    return insertItem(QIcon(), text, popup, id, index);
}

int Q3PopupMenu::insertItem(const QIcon& icon, const QString& text, QMenu* popup, int id, int index)
{
    // A submenu's entry is its own menuAction(), which this menu does not own; without a popup a
    // plain action stands in.
    QAction* action = popup ? popup->menuAction() : new QAction(this);
    action->setText(text);
    action->setIcon(icon);
    return addEntry(action, id, index);
}

int Q3PopupMenu::insertItem(QWidget* widget, int id, int index)
{
    auto* action = new QWidgetAction(this);
    action->setDefaultWidget(widget);
    return addEntry(action, id, index);
}

int Q3PopupMenu::insertActionItem(QAction* action, int id, int index)
{
    return action ? addEntry(action, id, index) : -1;
}

int Q3PopupMenu::insertSeparator(int index)
{
    auto* action = new QAction(this);
    action->setSeparator(true);
    // Separators get a generated id too, so they count as positions and removeItemAt() can remove
    // them.
    return addEntry(action, -1, index);
}

void Q3PopupMenu::removeItem(int id)
{
    QAction* action = findItem(id);
    if (!action)
        return;
    forget(action);
    removeAction(action);
    // Only actions parented to this menu are deleted; submenu entries and actions from
    // insertActionItem() with another parent survive.
    if (action->parent() == this)
        delete action;
}

void Q3PopupMenu::removeItemAt(int index)
{
    removeItem(idAt(index));
}

void Q3PopupMenu::changeItem(int id, const QString& text)
{
    if (QAction* action = findItem(id))
        action->setText(text);
}

void Q3PopupMenu::changeItem(int id, const QIcon& icon, const QString& text)
{
    if (QAction* action = findItem(id)) {
        action->setIcon(icon);
        action->setText(text);
    }
}

QString Q3PopupMenu::text(int id) const
{
    QAction* action = findItem(id);
    return action ? action->text() : QString();
}

void Q3PopupMenu::setItemChecked(int id, bool checked)
{
    if (QAction* action = findItem(id)) {
        // An action holds a check mark only while checkable, so this comes before setChecked().
        action->setCheckable(true);
        action->setChecked(checked);
    }
}

bool Q3PopupMenu::isItemChecked(int id) const
{
    QAction* action = findItem(id);
    return action && action->isChecked();
}

void Q3PopupMenu::setItemEnabled(int id, bool enabled)
{
    if (QAction* action = findItem(id))
        action->setEnabled(enabled);
}

bool Q3PopupMenu::isItemEnabled(int id) const
{
    QAction* action = findItem(id);
    return action && action->isEnabled();
}

void Q3PopupMenu::setItemVisible(int id, bool visible)
{
    if (QAction* action = findItem(id))
        action->setVisible(visible);
}

bool Q3PopupMenu::isItemVisible(int id) const
{
    QAction* action = findItem(id);
    return action && action->isVisible();
}

void Q3PopupMenu::setAccel(const QKeySequence& key, int id)
{
    if (QAction* action = findItem(id))
        action->setShortcut(key);
}

QKeySequence Q3PopupMenu::accel(int id) const
{
    QAction* action = findItem(id);
    return action ? action->shortcut() : QKeySequence();
}

void Q3PopupMenu::setWhatsThis(int id, const QString& text)
{
    if (QAction* action = findItem(id))
        action->setWhatsThis(text);
}

bool Q3PopupMenu::connectItem(int id, const QObject* receiver, const char* member)
{
    QAction* action = findItem(id);
    if (!action || !receiver || !member)
        return false;
    return QObject::connect(action, SIGNAL(triggered()), receiver, member);
}

bool Q3PopupMenu::disconnectItem(int id, const QObject* receiver, const char* member)
{
    QAction* action = findItem(id);
    if (!action || !receiver || !member)
        return false;
    return QObject::disconnect(action, SIGNAL(triggered()), receiver, member);
}

int Q3PopupMenu::count() const
{
    return QMenu::actions().size();
}

// Returns -1 for a position out of range and also for an action that was added without an id.
int Q3PopupMenu::idAt(int index) const
{
    const QList<QAction*> list = QMenu::actions();
    return index >= 0 && index < list.size() ? idOf(list.at(index)) : -1;
}

int Q3PopupMenu::indexOf(int id) const
{
    QAction* action = findItem(id);
    return action ? QMenu::actions().indexOf(action) : -1;
}

QAction* Q3PopupMenu::findItem(int id) const
{
    return actions.value(id, nullptr);
}

int Q3PopupMenu::idOf(const QAction* action) const
{
    return ids.value(action, -1);
}

void Q3PopupMenu::clear()
{
    // Emptied first, so the removal events QMenu::clear() sends find nothing left to forget.
    actions.clear();
    ids.clear();
    QMenu::clear();
}

int Q3PopupMenu::exec(const QPoint& pos, int indexAtPoint)
{
    const QList<QAction*> list = QMenu::actions();
    QAction* at = indexAtPoint >= 0 && indexAtPoint < list.size() ? list.at(indexAtPoint) : nullptr;
    // A menu closed without a choice yields a null action, which idOf() turns into -1; a choice
    // made in a submenu gives -1 as well.
    return idOf(QMenu::exec(pos, at));
}

int Q3PopupMenu::exec()
{
    return idOf(QMenu::exec());
}
