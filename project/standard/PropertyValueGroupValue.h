#pragma once

// PropertyValueGroupValue: an element's choice of one entry of a property
// group in one configuration; choosing an entry also sets the options and
// adds the files that the entry names.

#include "project/options/ProjectPropertyValue.h"

class PropertyValueGroupClass;
class XMLElement;

class PropertyValueGroupValue : public ProjectPropertyValue {
public:
    PropertyValueGroupValue(PropertyValueGroupClass* group, const QString& configuration, ProjectElement* element);
    ~PropertyValueGroupValue() override;

    PropertyValue* clone() const override;
    // The group's description followed by an HTML list of the chosen entry's settings.
    QString description() const override;
    using PropertyValue::setValue;
    // Applies the entry's "property" and "file" children, then stores the
    // choice; a name that no entry has falls back to the group's default.
    void setValue(const QString& text) override;

    // The "value" of the chosen entry's first "property" child for the
    // option and configuration (both exact), or the empty text.
    QString entryPropertyValue(const QString& name, const QString& configuration) const;

    PropertyValueGroupClass* group() const;

    // Removes the element's own choice, then every "property" that the entry
    // it had chosen sets (in the entry's configuration, else the value's).
    void reset();

private:
    XMLElement* chosenEntry() const;
};
