/*
 * Finds objects by name through two tables that must stay in step: name to entered objects, oldest
 * first, and object to the names it is held under. Entering an object fills both and ties its
 * removal to destroyed; the search reads only the first table.
 */
#include "NamedObjects.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <algorithm>

namespace {

typedef QHash<QString, QList<QPointer<QObject>>> NamedObjectTable;

NamedObjectTable& namedObjectTable()
{
    static NamedObjectTable table;
    return table;
}

// The keys each entered object is held under, so that entering and removal
// touch only its own lists.
QHash<const QObject*, QStringList>& namedObjectKeys()
{
    static QHash<const QObject*, QStringList> keys;
    return keys;
}

// Removes every entry of obj; on destroyed the QPointers are already null,
// so null entries of its lists go too.
void removeNamedEntries(const QObject* obj)
{
    NamedObjectTable& table = namedObjectTable();
    // take() also forgets the object, so a later object at the same address is entered as new and
    // gets its own connection.
    const QStringList keys = namedObjectKeys().take(obj);
    for (const QString& key : keys) {
        const auto it = table.find(key);
        if (it == table.end())
            continue;
        QList<QPointer<QObject>>& entries = it.value();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [obj](const QPointer<QObject>& entry) { return !entry || entry == obj; }),
                      entries.end());
        if (entries.isEmpty())
            table.erase(it);
    }
}

} // namespace

void registerNamedObject(QObject* obj)
{
    if (!obj)
        return;
    const QString name = obj->objectName();
    const int colon = name.indexOf(QLatin1Char(':'));
    // An object named "find:2" is entered as "find".
    registerNamedObject(obj, colon < 0 ? name : name.left(colon));
}

void registerNamedObject(QObject* obj, const QString& name)
{
    if (!obj || name.isEmpty())
        return;
    QList<QPointer<QObject>>& entries = namedObjectTable()[name];
    QHash<const QObject*, QStringList>& keys = namedObjectKeys();
    // Read before keys[obj] creates the entry; one connection is enough, as removal covers all
    // names of the object.
    const bool known = keys.contains(obj);
    QStringList& objectKeys = keys[obj];
    // Entering the same name again moves the object to the end, which findNamedObject looks at
    // first.
    if (objectKeys.contains(name))
        entries.removeAll(QPointer<QObject>(obj));
    else
        objectKeys.append(name);
    entries.append(obj);
    if (!known)
        QObject::connect(obj, &QObject::destroyed, [obj] { removeNamedEntries(obj); });
}

QObject* findNamedObject(const QString& name)
{
    const auto it = namedObjectTable().constFind(name);
    if (it == namedObjectTable().constEnd())
        return nullptr;
    for (int i = it->size() - 1; i >= 0; --i)
        if (QObject* obj = it->at(i).data())
            return obj;
    return nullptr;
}
