#include "NamedObjects.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>

namespace {

typedef QHash<QString, QList<QPointer<QObject>>> NamedObjectTable;

NamedObjectTable& namedObjectTable()
{
    static NamedObjectTable table;
    return table;
}

// Removes every entry of obj; on destroyed the QPointers are already null,
// so null entries go too.
void removeNamedEntries(const QObject* obj)
{
    NamedObjectTable& table = namedObjectTable();
    for (auto it = table.begin(); it != table.end();) {
        QList<QPointer<QObject>>& entries = it.value();
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [obj](const QPointer<QObject>& entry) { return !entry || entry == obj; }),
                      entries.end());
        if (entries.isEmpty())
            it = table.erase(it);
        else
            ++it;
    }
}

} // namespace

void registerNamedObject(QObject* obj)
{
    if (!obj)
        return;
    const QString name = obj->objectName();
    const int colon = name.indexOf(QLatin1Char(':'));
    registerNamedObject(obj, colon < 0 ? name : name.left(colon));
}

void registerNamedObject(QObject* obj, const QString& name)
{
    if (!obj || name.isEmpty())
        return;
    QList<QPointer<QObject>>& entries = namedObjectTable()[name];
    const bool known = std::any_of(
        namedObjectTable().cbegin(), namedObjectTable().cend(), [obj](const QList<QPointer<QObject>>& list) {
            return std::any_of(list.cbegin(), list.cend(), [obj](const QPointer<QObject>& e) { return e == obj; });
        });
    entries.removeAll(QPointer<QObject>(obj));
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
