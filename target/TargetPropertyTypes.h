#pragma once
// The small types of the target layer's options: the value of a setting that
// belongs to a target interface, the option of its connection whose texts
// come from the target interface, and the abstract target-interface factory.
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValue.h"

#include <QString>

#include <cstdint>
#include <vector>

class TargetInterface;
class TargetInterfaceHelperFunctions;

class TargetInterfacePropertyValue : public PropertyValue {
public:
    // Starts with the option's default; the owner is not kept.
    TargetInterfacePropertyValue(TargetInterface* owner, PropertyClass* option);

    using PropertyValue::setValue;
    // Never copied: null.
    PropertyValue* clone() const override;
    void setValue(const QString& text) override;
    QString value() const override;

private:
    QString m_text;
};

// "Connection": an editable enumeration whose description and choices the
// owner answers on every call; it must not outlive its owner.
class ConnectionPropertyClass : public PropertyClass {
public:
    ConnectionPropertyClass(TargetInterface* target, const QString& page);

    QString description() const override;
    QStringList choices() const override;

    TargetInterface* owner;
};

class TargetInterfaceFactory {
public:
    struct Entry {
        const char* name;
        const char* title;
        void* first;
        void* second;
    };

    explicit TargetInterfaceFactory(void* factoryContext);
    TargetInterfaceFactory(const TargetInterfaceFactory&) = delete;
    TargetInterfaceFactory& operator=(const TargetInterfaceFactory&) = delete;
    virtual ~TargetInterfaceFactory();

    virtual TargetInterface* createTargetInterface(const char* name, TargetInterfaceHelperFunctions* helper) = 0;

    bool hasEntry(const char* entryName) const;
    const Entry* findEntry(const char* entryName) const;
    const char* nameForTitle(const char* title) const;

    std::vector<Entry> entries;
    void* context;
};

// $(RezovoDir) + "/targets/targets.xml".
QString targetsFilePath();
