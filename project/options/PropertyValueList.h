#pragma once

// PropertyValueList: the ordered values that one editor, dialog or grid
// shows; on destruction it deletes the values handed over to it.

#include <QList>

class PropertyClass;
class PropertyValue;

class PropertyValueList : public QList<PropertyValue*> {
public:
    // The flag is kept for the list's users; the list itself never reads it.
    explicit PropertyValueList(bool autoDelete = false);
    PropertyValueList(const PropertyValueList&) = delete;
    PropertyValueList& operator=(const PropertyValueList&) = delete;
    // Deletes every value whose ownedByList flag is set.
    ~PropertyValueList();

    bool autoDelete() const { return m_autoDelete; }

    // The first value of the class, or null.
    PropertyValue* find(const PropertyClass* propertyClass) const;
    // Appends the value unless the list already holds one of its class; a
    // value without a class is refused with an error trace. A refused value
    // that was handed over (ownedByList) is deleted; any other stays with its
    // owner. Returns the list's value for the class, or null when refused for
    // lacking a class.
    PropertyValue* appendUnique(PropertyValue* value);
    // By the classes' titles, case-sensitive character order; stable.
    void sortByTitle();

private:
    bool m_autoDelete;
};
