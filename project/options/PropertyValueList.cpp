/*
 * Keeps a list of property values in which appendUnique admits one value for each class. Lookup
 * goes by the class pointer, not by name or title. The ownedByList flag of a value decides whether
 * the list may delete it, both when it is refused and when the list is destroyed.
 */
#include "PropertyValueList.h"

#include "PropertyValue.h"
#include "base/Trace.h"

#include <algorithm>

namespace {

QString titleOf(const PropertyValue* value)
{
    // A value without a class gets an empty title and so sorts to the front.
    return value && value->propertyClass() ? value->propertyClass()->title() : QString();
}

} // namespace

PropertyValueList::PropertyValueList(bool autoDelete) : m_autoDelete(autoDelete) {}

PropertyValueList::~PropertyValueList()
{
    for (PropertyValue* value : *this) {
        if (value && value->isOwnedByList())
            delete value;
    }
    clear();
}

PropertyValue* PropertyValueList::find(const PropertyClass* propertyClass) const
{
    for (PropertyValue* value : *this) {
        if (value && value->propertyClass() == propertyClass)
            return value;
    }
    return nullptr;
}

PropertyValue* PropertyValueList::appendUnique(PropertyValue* value)
{
    if (!value || !value->propertyClass()) {
        if (messageMask & 1)
            trace("error", 1, "Bad property value in PropertyValueList::appendUnique");
        if (value && value->isOwnedByList())
            delete value;
        return nullptr;
    }
    if (PropertyValue* existing = find(value->propertyClass())) {
        // Appending a value that is already in the list must not delete it, or the list would keep
        // a dangling pointer.
        if (existing != value && value->isOwnedByList())
            delete value;
        return existing;
    }
    append(value);
    return value;
}

void PropertyValueList::sortByTitle()
{
    std::stable_sort(begin(), end(),
                     [](const PropertyValue* a, const PropertyValue* b) { return titleOf(a) < titleOf(b); });
}
