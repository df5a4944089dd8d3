#include "TargetPropertyTypes.h"

#include "TargetInterface.h"

#include "qtx/Directories.h"

#include <cstring>

TargetInterfacePropertyValue::TargetInterfacePropertyValue(TargetInterface*, PropertyClass* option)
    : PropertyValue(option), m_text(option ? option->defaultValue() : QString())
{
}

PropertyValue* TargetInterfacePropertyValue::clone() const
{
    return nullptr;
}

void TargetInterfacePropertyValue::setValue(const QString& text)
{
    m_text = text;
}

QString TargetInterfacePropertyValue::value() const
{
    return m_text;
}

ConnectionPropertyClass::ConnectionPropertyClass(TargetInterface* target, const QString& page)
    : PropertyClass(QStringLiteral("Connection"), Enumeration, QStringList(), page, QStringLiteral("Target"),
                    QStringLiteral("Host Connection"), QStringLiteral("Use Selected Connection"), QStringLiteral("USB"),
                    -1000),
      owner(target)
{
    setConnection(true);
}

QString ConnectionPropertyClass::description() const
{
    const char* text = owner->connectionDescription();
    return text ? QString::fromUtf8(text) : QString();
}

QStringList ConnectionPropertyClass::choices() const
{
    return owner->hasConnectionChoices() ? owner->connectionChoices() : QStringList();
}

TargetInterfaceFactory::TargetInterfaceFactory(void* factoryContext) : context(factoryContext) {}

TargetInterfaceFactory::~TargetInterfaceFactory() = default;

bool TargetInterfaceFactory::hasEntry(const char* entryName) const
{
    return findEntry(entryName) != nullptr;
}

const TargetInterfaceFactory::Entry* TargetInterfaceFactory::findEntry(const char* entryName) const
{
    for (const Entry& entry : entries) {
        if (entry.name && entryName && strcmp(entry.name, entryName) == 0)
            return &entry;
    }
    return nullptr;
}

const char* TargetInterfaceFactory::nameForTitle(const char* title) const
{
    for (const Entry& entry : entries) {
        if (entry.title && title && strcmp(entry.title, title) == 0)
            return entry.name;
    }
    return nullptr;
}

QString targetsFilePath()
{
    return rezovoDir() + QStringLiteral("/targets/targets.xml");
}
