/*
 * Keeps one process-wide dictionary as two maps that must change together: names to their entries,
 * and objects to their names. Registering fills both and hooks the object's destroyed signal; the
 * handler uses the second map to visit just the names concerned. Lookups read the first map,
 * latest entry first.
 */
#include "NamedObjects.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace {

struct NamedObjectDictionary {
    // The entries under one name, the latest last.
    QHash<QString, QList<QPointer<QObject>>> byName;
    // The names each live object is entered under.
    QHash<const QObject*, QStringList> namesOf;
    quint64 generation = 0;
};

NamedObjectDictionary& namedObjectDictionary()
{
    static NamedObjectDictionary dictionary;
    return dictionary;
}

// On destroyed the object's QPointers are already null: drop them.
void forgetNamedObject(const QObject* obj)
{
    NamedObjectDictionary& dictionary = namedObjectDictionary();
    ++dictionary.generation;
    // take also removes the object's own record, so a later object at the same address is hooked
    // afresh.
    for (const QString& name : dictionary.namesOf.take(obj)) {
        auto it = dictionary.byName.find(name);
        if (it == dictionary.byName.end())
            continue;
        it->removeAll(QPointer<QObject>());
        if (it->isEmpty())
            dictionary.byName.erase(it);
    }
}

} // namespace

void registerNamedObject(QObject* obj)
{
    if (!obj)
        return;
    const QString name = obj->objectName();
    const int colon = name.indexOf(QLatin1Char(':'));
    // A name such as ":flat" gives an empty key, which the other form ignores.
    registerNamedObject(obj, colon < 0 ? name : name.left(colon));
}

void registerNamedObject(QObject* obj, const QString& name)
{
    if (!obj || name.isEmpty())
        return;
    NamedObjectDictionary& dictionary = namedObjectDictionary();
    ++dictionary.generation;
    auto names = dictionary.namesOf.find(obj);
    // Connects on the first name only; further names share that one handler.
    if (names == dictionary.namesOf.end()) {
        names = dictionary.namesOf.insert(obj, QStringList());
        QObject::connect(obj, &QObject::destroyed, [obj] { forgetNamedObject(obj); });
    }
    if (!names->contains(name))
        names->append(name);
    QList<QPointer<QObject>>& entries = dictionary.byName[name];
    // Entering an object again moves it to the end: after A, B, A the list is B, A and the lookup
    // finds A.
    entries.removeAll(QPointer<QObject>(obj));
    entries.append(obj);
}

QObject* findNamedObject(const QString& name)
{
    const NamedObjectDictionary& dictionary = namedObjectDictionary();
    const auto it = dictionary.byName.constFind(name);
    if (it == dictionary.byName.constEnd())
        return nullptr;
    // An entry can be null while its object is being destroyed; the search then falls back to an
    // earlier one.
    for (int i = it->size() - 1; i >= 0; --i)
        if (QObject* obj = it->at(i).data())
            return obj;
    return nullptr;
}

quint64 namedObjectGeneration()
{
    return namedObjectDictionary().generation;
}
