#pragma once

// The process-wide dictionary of named GUI objects that the GUI definition
// refers to by name: named actions, tool windows, menus and widgets. An
// object leaves it when it is destroyed, so a lookup never returns a deleted
// object.

#include <QString>

class QObject;

// Enters obj under its object name, or under the part before the first ":"
// when the name holds one ("Name:flat" is found as "Name"). Nothing for a
// null object or an empty key.
void registerNamedObject(QObject* obj);
// Enters obj under name as given.
void registerNamedObject(QObject* obj, const QString& name);
// The live object entered last under exactly name, or null.
QObject* findNamedObject(const QString& name);
// Changes whenever an object enters the dictionary or leaves it: while it
// stays the same, a name finds what it found before, unless that object is
// being destroyed.
quint64 namedObjectGeneration();
