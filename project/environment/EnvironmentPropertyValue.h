#pragma once

// EnvironmentPropertyValue: the value of one environment setting, read once
// from the settings store and written through it; every write is announced.

#include "project/options/PropertyValue.h"

#include <QObject>
#include <QString>

class EnvironmentPropertyValue;

// The settings store as its values see it; the environment settings store
// implements it and installs itself in environmentSettingsStore.
class EnvironmentSettingsStore {
public:
    virtual ~EnvironmentSettingsStore() = default;
    // Enters the value in the store's page and name tables.
    virtual void registerSetting(const QString& pageText, PropertyValue* value) = 0;
    // The stored text of the value's setting, or the class's default.
    virtual QString readSettingValue(EnvironmentPropertyValue* value) = 0;
    // Stores the text (the default removes the key) and announces the change.
    virtual void writeSettingValue(EnvironmentPropertyValue* value, const QString& text) = 0;
    // Removes the value's key from its store; nothing is announced.
    virtual void removeSettingValue(EnvironmentPropertyValue* value) = 0;
};

// Null where there is no environment settings store (the command-line tool);
// values then keep their text in themselves.
extern EnvironmentSettingsStore* environmentSettingsStore;

// Every value, registered with the store or not, reads the store again on its
// next use: the store was replaced, reset or merged with another process's
// file.
void forgetEnvironmentValueTexts();

class EnvironmentPropertyValue : public QObject, public PropertyValue {
    Q_OBJECT

public:
    // A setting with a page other than empty or "(Internal)" registers itself
    // with the store.
    EnvironmentPropertyValue(PropertyClass* propertyClass, int store);

    virtual PropertyValue* asPropertyValue();
    // Never copied: the value itself.
    PropertyValue* clone() const override;
    using PropertyValue::setValue;
    void setValue(const QString& text) override;
    QString value() const override;

    int store() const { return m_store; }
    // The choice action group the GUI builder made for the value (its child
    // "environment-choices", deleted with it), or null.
    QObject* actionGroup() const;
    // The next read goes to the store again.
    void markUnread() { m_cached = false; }
    // Forgets the stored text without announcing it: the next read yields the
    // class default.
    void clearStoredValue();

public slots:
    // Equal text: nothing happens; otherwise stores, writes and emits changed.
    virtual void setPropertyValue(const QString& text);
    virtual QString propertyValue();

signals:
    void changed(EnvironmentPropertyValue* value);

private:
    bool m_cached = false;
    quint64 m_cacheGeneration = 0;
    QString m_cachedText;
    int m_store;
};
