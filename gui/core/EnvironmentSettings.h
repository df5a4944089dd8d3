#pragma once

// EnvironmentSettings: the windowed environment's one settings store. Every
// setting is a PropertyClass with one EnvironmentPropertyValue; the texts that
// differ from their defaults live in the user data directory's settings.xml
// (store 1), the e-mail address in the root user directory's (store 0).

#include "project/environment/EnvironmentPropertyValue.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class PropertyClass;
class PropertyValueList;
class QDomDocument;
class QTimer;
class Settings;

class EnvironmentSettings : public QObject, public EnvironmentSettingsStore {
    Q_OBJECT

public:
    // Loads both settings files; withSaveTimer starts the repeating 60 s save
    // timer. No setting exists until initialize.
    explicit EnvironmentSettings(bool withSaveTimer);
    // Writes both files unless saving is disabled; values and classes stay.
    ~EnvironmentSettings() override;

    // The built-in settings, then the installation configuration's definitions.
    void initialize();
    // Registers the built-in settings; an edition's store calls it first.
    virtual void defineSettings();
    // Applies every "environment-setting" element of the document.
    void readSettingDefinitions(const QDomDocument& document);

    // The root user directory, fixed at its first non-empty computation.
    static QString rootUserDir();
    // rootUserDir() + "/Zarqin Orvelle/v3".
    static QString rezovoUserDir();

    // Store 0 (root user directory) or 1 (user data directory); else null.
    Settings* store(int index) const;
    // Sets the text in store 1 and announces the key.
    void setStoredValue(const QString& key, const QString& text);
    // Removes the value's key from its store; nothing is announced.
    void removeStoredValue(EnvironmentPropertyValue* value);

    bool savingEnabled() const { return m_savingEnabled; }
    void setSavingEnabled(bool enabled) { m_savingEnabled = enabled; }
    void setSaveEnabled(bool enabled) { setSavingEnabled(enabled); }
    QTimer* saveTimer() const { return m_saveTimer; }

    // Every value reads its store again on its next use.
    void invalidateCachedValues();
    // Empties both stores (their files go to ".bak"); nothing is announced.
    void resetAllSettings();
    void resetAll() { resetAllSettings(); }
    // Removes every key of both stores that matches the whole wildcard pattern.
    void removeMatchingSettings(const QString& pattern);
    void removeSettings(const QString& pattern) { removeMatchingSettings(pattern); }

    // Per-object settings: "name=value" entries of "Environment/User Settings".
    // A name never set reads as a null text.
    QString userSetting(const QString& name) const;
    void setUserSetting(const QString& name, const QString& value);
    void removeUserSetting(const QString& name);

    QString emailAddress() const;
    void setEmailAddress(const QString& address);

    // The shown setting of that name, or null; never adds an entry.
    EnvironmentPropertyValue* setting(const QString& name) const;
    // Page text to the values shown on that page, in registration order.
    const QMap<QString, PropertyValueList*>& pages() const { return m_pages; }
    // Setting name to value, for the settings shown on a page.
    const QMap<QString, EnvironmentPropertyValue*>& valueMap() const { return m_names; }
    // Every value the store defined, shown or internal, in definition order.
    const QList<EnvironmentPropertyValue*>& allValues() const { return m_values; }

    // EnvironmentSettingsStore
    void registerSetting(const QString& pageText, PropertyValue* value) override;
    QString readSettingValue(EnvironmentPropertyValue* value) override;
    void writeSettingValue(EnvironmentPropertyValue* value, const QString& text) override;
    void removeSettingValue(EnvironmentPropertyValue* value) override;

public slots:
    // Writes store 1, then store 0, merging with files that another process
    // changed meanwhile; does nothing while saving is disabled. Always true.
    bool saveSettings();

signals:
    void settingChanged(const QString& name);
    void userSettingChanged(const QString& name, const QString& value);

public:
    // The built-in settings' values, set by defineSettings.
#define ZQ_SETTING(field, key, type) EnvironmentPropertyValue* field = nullptr;
#define ZQ_RANGE_SETTING(field, key, minimum, maximum) EnvironmentPropertyValue* field = nullptr;
#define ZQ_INTERNAL_SETTING(field, key, type, defaultText, description) EnvironmentPropertyValue* field = nullptr;
#define ZQ_INDEXED_SETTING(field, index, key, type)
#define ZQ_INDEXED_RANGE_SETTING(field, index, key, minimum, maximum)
#include "BuiltinSettingsTable.h"
#undef ZQ_SETTING
#undef ZQ_RANGE_SETTING
#undef ZQ_INTERNAL_SETTING
#undef ZQ_INDEXED_SETTING
#undef ZQ_INDEXED_RANGE_SETTING

    // One element per indentation language: "Default", "Java", "C and C++",
    // "Assembly Language".
    static const int indentLanguageCount = 4;
    EnvironmentPropertyValue* indentTabSize[indentLanguageCount] = {};
    EnvironmentPropertyValue* indentSize[indentLanguageCount] = {};
    EnvironmentPropertyValue* indentUseTabs[indentLanguageCount] = {};
    EnvironmentPropertyValue* indentIndentMode[indentLanguageCount] = {};
    EnvironmentPropertyValue* indentOpenBrace[indentLanguageCount] = {};
    EnvironmentPropertyValue* indentCloseBrace[indentLanguageCount] = {};
    EnvironmentPropertyValue* indentContextLines[indentLanguageCount] = {};
    EnvironmentPropertyValue* indentKeywords[indentLanguageCount] = {};
    EnvironmentPropertyValue* indentColumnGuides[indentLanguageCount] = {};
    // One element per variable window: locals, globals, autos, watch 1 to 4.
    static const int variableWindowCount = 7;
    EnvironmentPropertyValue* variablesShowAddressColumn[variableWindowCount] = {};
    EnvironmentPropertyValue* variablesShowSizeColumn[variableWindowCount] = {};
    EnvironmentPropertyValue* variablesShowTypeColumn[variableWindowCount] = {};
    EnvironmentPropertyValue* variablesShowMemberFunctions[variableWindowCount] = {};

protected:
    // Defines a setting whose texts come from the message scheme.
    EnvironmentPropertyValue* defineSetting(const QString& key, unsigned type);
    EnvironmentPropertyValue* defineRangeSetting(const QString& key, int minimum, int maximum);
    EnvironmentPropertyValue* defineInternalSetting(const QString& key, unsigned type, const QString& defaultText,
                                                    const QString& description, const QStringList& choices = {});
    // The store owns the class and the value it makes for it.
    EnvironmentPropertyValue* defineValue(PropertyClass* propertyClass);

private:
    friend EnvironmentPropertyValue* sourceControlImmediateSetting(int operation);

    QStringList userSettingsList() const;

    Settings* m_stores[2] = {nullptr, nullptr};
    bool m_savingEnabled = true;
    QTimer* m_saveTimer = nullptr;
    QMap<QString, PropertyValueList*> m_pages;
    QMap<QString, EnvironmentPropertyValue*> m_names;
    QList<EnvironmentPropertyValue*> m_values;
    std::vector<std::unique_ptr<PropertyClass>> m_ownedClasses;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> m_ownedValues;
    EnvironmentPropertyValue* m_sourceControlImmediate[9] = {};
};

// The process's settings store; null until published (never in the
// command-line tool).
EnvironmentSettings* environmentSettings();
// Publishes the store, also as the store of every EnvironmentPropertyValue.
void setEnvironmentSettings(EnvironmentSettings* settings);
// A setting of the published store: whether it is on, and its text; off and
// empty while there is no store or it lacks the setting.
bool environmentSettingOn(EnvironmentPropertyValue* EnvironmentSettings::*setting);
QString environmentSettingText(EnvironmentPropertyValue* EnvironmentSettings::*setting);

// The flag colour names without the greys, for bookmarks.
QStringList bookmarkColorNames();
// The Boolean setting "Environment/Source Code Control/Immediate <operation>"
// of source-control operation 0 ("Commit") to 8 ("Get"), created on first use;
// null for any other operation.
EnvironmentPropertyValue* sourceControlImmediateSetting(int operation);
