#pragma once

// PropertyValueGroupClass: the enumeration option made from one "group" of a
// property groups file; its choices are the group's entries.

#include "project/options/PropertyClass.h"

#include <QList>
#include <QString>

class XMLElement;

class PropertyValueGroupClass : public PropertyClass {
public:
    PropertyValueGroupClass(XMLElement* groupElement, bool fromLibrary);
    ~PropertyValueGroupClass() override;

    // The "groupEntry" child whose "name" equals the text exactly, or null.
    XMLElement* findGroupEntry(const QString& name) const;
    // The exact entry, else the first child whose "name" (or "aka") the text
    // begins with, ignoring case; null when none.
    XMLElement* findGroupEntryByPrefix(const QString& text) const;

    XMLElement* groupElement;
    bool fromLibrary;
};

// The attribute as text; an absent attribute reads as the empty text.
QString groupAttribute(const XMLElement* element, const char* name);
// The element children of a property-groups element in document order, up to
// the first child that is not an element.
QList<XMLElement*> groupChildElements(const XMLElement* parent);
// Whether the element is named name.
bool isGroupElementNamed(const XMLElement* element, const char* name);
