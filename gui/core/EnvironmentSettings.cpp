/*
 * Keeps the environment's settings in two file-backed stores and gives the setting values read and
 * write access to them. Definitions come from defineSettings and then from the configuration
 * document; defineValue turns a definition into a class and a value that the object owns, while
 * registerSetting indexes values by page and by name. Reads fall back to the class default, and
 * writes drop a text equal to it. The object has to be published with setEnvironmentSettings
 * before initialize runs, because document definitions are skipped while no store is published.
 * Both files are written by saveSettings, which the optional timer repeats, and on destruction.
 */
#include "EnvironmentSettings.h"

#include "base/Trace.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/environment/UserDirectory.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValueList.h"
#include "qtx/Settings.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QTimer>

namespace {

EnvironmentSettings* publishedSettings = nullptr;

const int saveIntervalMs = 60000;

QString internalPage()
{
    return QStringLiteral("(Internal)");
}

QString emailAddressKey()
{
    return QStringLiteral("/Email Address");
}

// Decimal text as a number; anything else counts as 0.
int settingDefinitionNumber(const QString& text)
{
    // Surrounding blanks are allowed and the base is fixed at 10, so " 12 " gives 12, while
    // "0x10", "4.5" and an empty text give 0.
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

} // namespace

EnvironmentSettings* environmentSettings()
{
    return publishedSettings;
}

bool environmentSettingOn(EnvironmentPropertyValue* EnvironmentSettings::*setting)
{
    // The pointer to member selects which field to read. The store is tested before the field,
    // since the field can only be reached through a store, and it stays null until its setting is
    // defined.
    return publishedSettings && publishedSettings->*setting && (publishedSettings->*setting)->boolValue();
}

QString environmentSettingText(EnvironmentPropertyValue* EnvironmentSettings::*setting)
{
    return publishedSettings && publishedSettings->*setting ? (publishedSettings->*setting)->value() : QString();
}

// Ownership stays with the caller, and a store published earlier is not deleted. Both global
// pointers change together, and the cached texts are dropped last because they may come from the
// previous store. Null withdraws the store.
void setEnvironmentSettings(EnvironmentSettings* settings)
{
    publishedSettings = settings;
    environmentSettingsStore = settings;
    forgetEnvironmentValueTexts();
}

EnvironmentSettings::EnvironmentSettings(bool withSaveTimer)
{
    m_stores[0] = new Settings;
    m_stores[0]->setFile(Path(rootUserDir() + QLatin1String("/settings.xml")));
    m_stores[1] = new Settings;
    m_stores[1]->setFile(Path(rezovoUserDir() + QLatin1String("/settings.xml")));
    if (withSaveTimer) {
        m_saveTimer = new QTimer(this);
        m_saveTimer->setObjectName(QStringLiteral("environment-settings-save-timer"));
        m_saveTimer->setInterval(saveIntervalMs);
        connect(m_saveTimer, &QTimer::timeout, this, &EnvironmentSettings::saveSettings);
        m_saveTimer->start();
    }
}

EnvironmentSettings::~EnvironmentSettings()
{
    // Each store writes its file when destroyed; with saving disabled both
    // are detached from their files first, so that neither file changes.
    if (!m_savingEnabled) {
        m_stores[0]->setFile(Path());
        m_stores[1]->setFile(Path());
    }
    // Deleting a store that still has its file writes it, so the detaching above has to come
    // first.
    delete m_stores[0];
    delete m_stores[1];
    qDeleteAll(m_pages);
    // Null when no timer was asked for, which delete accepts. Deleting the timer here also takes
    // it off this object's child list, so the QObject destructor does not delete it again.
    delete m_saveTimer;
    // The values die with the store: no pointer may outlive it.
    if (publishedSettings == this)
        publishedSettings = nullptr;
    // Tested separately from the published pointer, because the two are separate globals and
    // either may already refer to another store.
    if (environmentSettingsStore == this)
        environmentSettingsStore = nullptr;
}

void EnvironmentSettings::initialize()
{
    // The built-in settings come first so that the configuration can adjust those registered by
    // name instead of defining them again.
    defineSettings();
    readSettingDefinitions(rezovoConfiguration()->document());
}

QString EnvironmentSettings::rootUserDir()
{
    // The leading :: selects the global function; without it this method would call itself without
    // end.
    return ::rootUserDir();
}

QString EnvironmentSettings::rezovoUserDir()
{
    return defaultRootUserDir();
}

Settings* EnvironmentSettings::store(int index) const
{
    if (index < 0 || index > 1)
        return nullptr;
    return m_stores[index];
}

void EnvironmentSettings::setStoredValue(const QString& key, const QString& text)
{
    // The text is stored as given, even when it equals the setting's default, unlike in
    // writeSettingValue.
    m_stores[1]->setValue(key, text);
    emit settingChanged(key);
}

void EnvironmentSettings::removeStoredValue(EnvironmentPropertyValue* value)
{
    // A value without a class has no name to use as a key, so there is nothing to remove.
    if (!value || !value->propertyClass())
        return;
    if (Settings* settings = store(value->store()))
        settings->remove(value->propertyClass()->name());
}

void EnvironmentSettings::invalidateCachedValues()
{
    forgetEnvironmentValueTexts();
}

void EnvironmentSettings::resetAllSettings()
{
    m_stores[1]->reset();
    m_stores[0]->reset();
    // The values cache their texts, so without this they would go on showing what the stores held
    // before the reset.
    invalidateCachedValues();
}

void EnvironmentSettings::removeMatchingSettings(const QString& pattern)
{
    m_stores[1]->removeMatching(pattern);
    m_stores[0]->removeMatching(pattern);
    invalidateCachedValues();
}

bool EnvironmentSettings::saveSettings()
{
    if (!m_savingEnabled)
        return true;
    // When sync reports true for store 1, the cached texts are dropped, so that the values pick up
    // what the store holds after merging.
    if (m_stores[1]->sync())
        invalidateCachedValues();
    m_stores[0]->sync();
    return true;
}

QStringList EnvironmentSettings::userSettingsList() const
{
    // The field is null until defineSettings has run; until then there are no user settings to
    // list.
    if (!environmentUserSettings)
        return {};
    return environmentUserSettings->valueOrDefault(false);
}

QString EnvironmentSettings::userSetting(const QString& name) const
{
    // The "=" belongs to the prefix so that a name matches as a whole: looking for "tab" finds
    // "tab=4" but not "tabs=8".
    const QString prefix = name + QLatin1Char('=');
    const QStringList items = userSettingsList();
    for (const QString& item : items) {
        if (item.startsWith(prefix)) {
            // "name=" is an empty value, unlike a name never set.
            QString value = item.mid(prefix.size());
            if (value.isNull())
                value = QLatin1String("");
            return value;
        }
    }
    return QString();
}

void EnvironmentSettings::setUserSetting(const QString& name, const QString& value)
{
    if (!environmentUserSettings)
        return;
    const QString prefix = name + QLatin1Char('=');
    QStringList items = userSettingsList();
    int at = 0;
    // Stops at the first entry of that name, or at the list's size when there is none. With "a=1"
    // and "b=2", setting b stops at 1 and replaces that entry, while setting c stops at 2 and
    // appends.
    while (at < items.size() && !items.at(at).startsWith(prefix))
        ++at;
    if (at < items.size()) {
        // An unchanged value ends here, with no write and no signal.
        if (items.at(at).mid(prefix.size()) == value)
            return;
        items[at] = prefix + value;
    } else {
        items.append(prefix + value);
    }
    environmentUserSettings->setValueFromList(items);
    // Sent after the list is written, so a slot that calls userSetting finds the new value.
    emit userSettingChanged(name, value);
}

void EnvironmentSettings::removeUserSetting(const QString& name)
{
    if (!environmentUserSettings)
        return;
    const QString prefix = name + QLatin1Char('=');
    QStringList items = userSettingsList();
    for (int at = 0; at < items.size(); ++at) {
        if (items.at(at).startsWith(prefix)) {
            items.removeAt(at);
            // One removal is enough, since setUserSetting replaces an existing entry rather than
            // adding a second one. The list is written back even when no entry matched, and no
            // signal is sent.
            break;
        }
    }
    environmentUserSettings->setValueFromList(items);
}

QString EnvironmentSettings::emailAddress() const
{
    // The address is a plain key of store 0 with no class or value behind it, so it has no default
    // and reads as a null text when unset. resetAllSettings clears it along with the rest of that
    // store.
    return m_stores[0]->value(emailAddressKey(), QString());
}

void EnvironmentSettings::setEmailAddress(const QString& address)
{
    m_stores[0]->setValue(emailAddressKey(), address);
}

EnvironmentPropertyValue* EnvironmentSettings::setting(const QString& name) const
{
    return m_names.value(name, nullptr);
}

void EnvironmentSettings::registerSetting(const QString& pageText, PropertyValue* value)
{
    // Taken before the list may delete a refused value it was handed.
    auto* environmentValue = dynamic_cast<EnvironmentPropertyValue*>(value);
    PropertyValueList* list = m_pages.value(pageText, nullptr);
    // A new page list stays owned here until the value is accepted. If appendUnique refuses it,
    // the early return destroys the list and m_pages is left as it was.
    std::unique_ptr<PropertyValueList> made;
    if (!list) {
        made = std::make_unique<PropertyValueList>();
        list = made.get();
    }
    // Refuses (with an error trace) a value without class; a refused value
    // leaves no empty page behind.
    if (!list->appendUnique(value))
        return;
    if (made)
        m_pages.insert(pageText, made.release());
    // Values of another kind appear on their page but cannot be found by name. A later value with
    // the same name replaces the earlier one in this map.
    if (environmentValue)
        m_names.insert(environmentValue->propertyClass()->name(), environmentValue);
}

QString EnvironmentSettings::readSettingValue(EnvironmentPropertyValue* value)
{
    const PropertyClass* propertyClass = value->propertyClass();
    if (!propertyClass)
        return QString();
    Settings* settings = store(value->store());
    // A store index other than 0 or 1 reads as the default; on the write side such a value stores
    // nothing.
    if (!settings)
        return propertyClass->defaultValue();
    return settings->value(propertyClass->name(), propertyClass->defaultValue());
}

void EnvironmentSettings::writeSettingValue(EnvironmentPropertyValue* value, const QString& text)
{
    const PropertyClass* propertyClass = value->propertyClass();
    if (!propertyClass)
        return;
    if (Settings* settings = store(value->store())) {
        // Only texts that differ from the default are kept. With the default "No", writing "Yes"
        // stores the key and writing "No" again removes it, so the setting then follows any later
        // change of its default.
        if (text == propertyClass->defaultValue())
            settings->remove(propertyClass->name());
        else
            settings->setValue(propertyClass->name(), text);
    }
    // Sent for every write to a value with a class, even when the text is the one already stored.
    emit settingChanged(propertyClass->name());
}

void EnvironmentSettings::removeSettingValue(EnvironmentPropertyValue* value)
{
    removeStoredValue(value);
}

EnvironmentPropertyValue* EnvironmentSettings::defineValue(PropertyClass* propertyClass)
{
    // The object takes ownership of the class at once. m_ownedClasses is declared before
    // m_ownedValues, and members are destroyed in reverse order, so the values go before the
    // classes they refer to.
    m_ownedClasses.emplace_back(propertyClass);
    auto* value = new EnvironmentPropertyValue(propertyClass, 1);
    m_ownedValues.emplace_back(value);
    m_values.append(value);
    return value;
}

EnvironmentPropertyValue* EnvironmentSettings::defineSetting(const QString& key, unsigned type)
{
    return defineValue(new PropertyClass(key, type, 0));
}

EnvironmentPropertyValue* EnvironmentSettings::defineRangeSetting(const QString& key, int minimum, int maximum)
{
    return defineValue(new PropertyClass(key, PropertyClass::IntegerRange, minimum, maximum, 0));
}

EnvironmentPropertyValue* EnvironmentSettings::defineInternalSetting(const QString& key, unsigned type,
                                                                     const QString& defaultText,
                                                                     const QString& description,
                                                                     const QStringList& choices)
{
    // The same placeholder text serves as page, group and title, as an internal setting has no
    // place of its own among the shown ones.
    return defineValue(new PropertyClass(key, type, choices, internalPage(), internalPage(), internalPage(),
                                         description, defaultText, 0));
}

void EnvironmentSettings::readSettingDefinitions(const QDomDocument& document)
{
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("environment-setting"));
    for (int index = 0; index < elements.size(); ++index) {
        const QDomElement element = elements.at(index).toElement();
        const QString name = element.attribute(QStringLiteral("name"));
        // An element without a name has no key to be stored under. The published store is tested
        // here, not this object, so nothing is read before setEnvironmentSettings.
        if (name.isEmpty() || !environmentSettings())
            continue;
        // A name already in m_names is adjusted, not defined twice: only its value and its default
        // can change, and the element's type, page and texts are ignored.
        if (EnvironmentPropertyValue* existing = m_names.value(name, nullptr)) {
            if (element.hasAttribute(QStringLiteral("value")))
                existing->setValue(element.attribute(QStringLiteral("value")));
            if (element.hasAttribute(QStringLiteral("default-value")) && existing->propertyClass())
                existing->propertyClass()->setDefaultValue(element.attribute(QStringLiteral("default-value")));
            continue;
        }
        const QString type = element.attribute(QStringLiteral("type"));
        const QString page = element.attribute(QStringLiteral("page"));
        const QString group = element.attribute(QStringLiteral("group"));
        const QString title = element.attribute(QStringLiteral("title"));
        const QString description = element.attribute(QStringLiteral("description"));
        const QString defaultText = element.attribute(QStringLiteral("default-value"));
        PropertyClass* propertyClass = nullptr;
        if (type == QLatin1String("string")) {
            propertyClass =
                new PropertyClass(name, PropertyClass::String, page, group, title, description, defaultText, 0);
        } else if (type == QLatin1String("integer")) {
            const QString minimum = element.attribute(QStringLiteral("minimum-value"));
            const QString maximum = element.attribute(QStringLiteral("maximum-value"));
            // Both bounds are needed for a range. With minimum "1" and maximum "64" the default is
            // converted to a number too; with just one bound the setting is a plain integer, that
            // bound is ignored and the default stays text.
            if (!minimum.isEmpty() && !maximum.isEmpty())
                propertyClass = new PropertyClass(name, PropertyClass::IntegerRange, settingDefinitionNumber(minimum),
                                                  settingDefinitionNumber(maximum), page, group, title, description,
                                                  settingDefinitionNumber(defaultText), 0);
            else
                propertyClass =
                    new PropertyClass(name, PropertyClass::Integer, page, group, title, description, defaultText, 0);
        } else if (type == QLatin1String("boolean")) {
            // A Boolean without a default text starts as "No".
            propertyClass = new PropertyClass(name, PropertyClass::Boolean, page, group, title, description,
                                              defaultText.isEmpty() ? QStringLiteral("No") : defaultText, 0);
        } else if (type == QLatin1String("filepath")) {
            propertyClass =
                new PropertyClass(name, PropertyClass::FileName, page, group, title, description, defaultText, 0);
        } else if (type == QLatin1String("dirpath")) {
            propertyClass =
                new PropertyClass(name, PropertyClass::DirPath, page, group, title, description, defaultText, 0);
        } else if (type == QLatin1String("dirpaths")) {
            propertyClass =
                new PropertyClass(name, PropertyClass::DirPathList, page, group, title, description, defaultText, 0);
        } else {
            // An unknown type skips this element only and the loop goes on with the next. The
            // trace appears only when the lowest bit of messageMask is set.
            if (messageMask & 1)
                trace("error", 1, "unknown environment setting type: %s", type.toLocal8Bit().constData());
            continue;
        }
        const QString special = element.attribute(QStringLiteral("special-value-text"));
        if (!special.isEmpty())
            propertyClass->setSpecialValueText(special);
        const QString suffix = element.attribute(QStringLiteral("suffix"));
        if (!suffix.isEmpty())
            propertyClass->setSuffix(suffix);
        // Every branch that gets here has made a class, and this call takes over its ownership.
        defineValue(propertyClass);
    }
}
