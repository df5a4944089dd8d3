/*
 * Finds a setting in two passes, first through the store's own key lookup, then by comparing the
 * property class names of all values.
 */
#include "WindowSettings.h"

#include "gui/core/EnvironmentSettings.h"
#include "project/options/PropertyClass.h"

EnvironmentPropertyValue* windowSetting(const QString& key)
{
    EnvironmentSettings* settings = environmentSettings();
    if (!settings)
        return nullptr;
    if (EnvironmentPropertyValue* value = settings->setting(key))
        return value;
    // The first value whose class has this name wins; values without a property class are skipped.
    for (EnvironmentPropertyValue* value : settings->allValues()) {
        if (value->propertyClass() && value->propertyClass()->name() == key)
            return value;
    }
    return nullptr;
}

bool windowBoolSetting(const QString& key, bool fallback)
{
    EnvironmentPropertyValue* value = windowSetting(key);
    return value ? value->boolValue() : fallback;
}
