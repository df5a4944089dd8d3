/*
 * Keeps a setting's text in memory in front of the settings store. A read goes to the store when
 * nothing is cached or when the global generation has moved on since the last read; a write
 * updates the cache, then the store, then tells the listeners. Without a store the cache itself
 * holds the value, starting from the class default.
 */
#include "EnvironmentPropertyValue.h"

EnvironmentSettingsStore* environmentSettingsStore = nullptr;

namespace {

// Starts above the 0 of a new value, so the two cannot match before the first read.
quint64 environmentValueGeneration = 1;

} // namespace

void forgetEnvironmentValueTexts()
{
    ++environmentValueGeneration;
}

EnvironmentPropertyValue::EnvironmentPropertyValue(PropertyClass* propertyClass, int store)
    : PropertyValue(propertyClass), m_store(store)
{
    // Registration happens only here, so a value built before the store is installed stays
    // unregistered.
    if (!propertyClass || !environmentSettingsStore)
        return;
    const QString page = propertyClass->page();
    if (!page.isEmpty() && page != QLatin1String("(Internal)"))
        environmentSettingsStore->registerSetting(page, this);
}

QObject* EnvironmentPropertyValue::actionGroup() const
{
    return findChild<QObject*>(QStringLiteral("environment-choices"), Qt::FindDirectChildrenOnly);
}

PropertyValue* EnvironmentPropertyValue::asPropertyValue()
{
    return this;
}

PropertyValue* EnvironmentPropertyValue::clone() const
{
    return const_cast<EnvironmentPropertyValue*>(this);
}

void EnvironmentPropertyValue::setValue(const QString& text)
{
    setPropertyValue(text);
}

QString EnvironmentPropertyValue::value() const
{
    return const_cast<EnvironmentPropertyValue*>(this)->propertyValue();
}

QString EnvironmentPropertyValue::propertyValue()
{
    // Without a store a value keeps its own text.
    if (!m_cached || (environmentSettingsStore && m_cacheGeneration != environmentValueGeneration)) {
        m_cached = true;
        m_cacheGeneration = environmentValueGeneration;
        if (environmentSettingsStore)
            m_cachedText = environmentSettingsStore->readSettingValue(this);
        else if (m_propertyClass)
            m_cachedText = m_propertyClass->defaultValue();
    }
    return m_cachedText;
}

void EnvironmentPropertyValue::setPropertyValue(const QString& text)
{
    // Reading through propertyValue() refreshes an outdated cache first, so the comparison uses
    // the store's current text.
    if (propertyValue() == text)
        return;
    m_cachedText = text;
    if (environmentSettingsStore)
        environmentSettingsStore->writeSettingValue(this, text);
    emit changed(this);
}

void EnvironmentPropertyValue::clearStoredValue()
{
    m_cached = false;
    if (environmentSettingsStore)
        environmentSettingsStore->removeSettingValue(this);
}
