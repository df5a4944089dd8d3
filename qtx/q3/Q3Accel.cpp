/*
 * Keeps a map from integer ids to QShortcut objects on one widget and sends their signals on with
 * the id added. A shortcut is active only while both its item's flag and the accelerator's flag
 * are on, so updateShortcut has to run after either changes.
 */
#include "Q3Accel.h"

#include <QShortcut>
#include <QWidget>

namespace {

// The counter is shared by all accelerators. It starts at -2 because -1 asks for a new id in
// insertItem and means "not found" in findKey.
int nextQ3AccelId()
{
    static int next = -2;
    return next--;
}

} // namespace

Q3Accel::Q3Accel(QWidget* parent, const char* name) : QObject(parent), widget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

Q3Accel::~Q3Accel()
{
    // The shortcuts are children of the widget, not of this object, so they would stay behind
    // without this.
    clear();
}

int Q3Accel::insertItem(const QKeySequence& key, int id)
{
    // An id already in use is replaced too, so callers must go by the returned id.
    if (id == -1 || items.contains(id))
        id = nextQ3AccelId();
    Item item;
    item.shortcut = new QShortcut(key, widget);
    item.shortcut->setContext(Qt::WindowShortcut);
    connect(item.shortcut, &QShortcut::activated, this, [this, id] { emit activated(id); });
    connect(item.shortcut, &QShortcut::activatedAmbiguously, this, [this, id] { emit activatedAmbiguously(id); });
    items.insert(id, item);
    updateShortcut(item);
    return id;
}

void Q3Accel::removeItem(int id)
{
    const auto found = items.find(id);
    if (found == items.end())
        return;
    delete found->shortcut;
    items.erase(found);
}

void Q3Accel::clear()
{
    for (const Item& item : qAsConst(items)) {
        delete item.shortcut;
    }
    items.clear();
}

QKeySequence Q3Accel::key(int id) const
{
    const auto found = items.find(id);
    return found == items.end() ? QKeySequence() : found->shortcut->key();
}

int Q3Accel::findKey(const QKeySequence& key) const
{
    // The map is ordered by id, so of several items with the same key the lowest id is found.
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->shortcut->key() == key)
            return it.key();
    return -1;
}

void Q3Accel::setItemEnabled(int id, bool value)
{
    const auto found = items.find(id);
    if (found == items.end())
        return;
    found->enabled = value;
    updateShortcut(*found);
}

bool Q3Accel::isItemEnabled(int id) const
{
    const auto found = items.find(id);
    return found != items.end() && found->enabled;
}

bool Q3Accel::connectItem(int id, const QObject* receiver, const char* member)
{
    const auto found = items.find(id);
    if (found == items.end() || !receiver || !member)
        return false;
    // Connects to the shortcut itself, so the receiver's member gets no id.
    return QObject::connect(found->shortcut, SIGNAL(activated()), receiver, member);
}

bool Q3Accel::disconnectItem(int id, const QObject* receiver, const char* member)
{
    const auto found = items.find(id);
    if (found == items.end() || !receiver || !member)
        return false;
    return QObject::disconnect(found->shortcut, SIGNAL(activated()), receiver, member);
}

void Q3Accel::setEnabled(bool value)
{
    enabled = value;
    // The items' own flags are left alone, so switching back on restores the earlier mix.
    for (const Item& item : qAsConst(items))
        updateShortcut(item);
}

void Q3Accel::updateShortcut(const Item& item) const
{
    item.shortcut->setEnabled(enabled && item.enabled);
}
