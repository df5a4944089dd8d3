/*
 * Finds the value of an option by climbing from an element through its parents, asking at each
 * level the configuration itself, then those it inherits, then "Common". Plain options stop at the
 * first value found, while string lists gather the values of all levels. The narrower queries work
 * on a single element and tell an unset value from an empty one. The rest lists, tests and renames
 * configurations, where property texts, the map of children by name and the inherited lists have
 * to stay in step.
 */
#include "OptionLookup.h"

#include "base/BuildIdentity.h"
#include "base/Trace.h"
#include "project/model/ProjectSystem.h"

#include <QSet>

namespace {

// The inherited configurations of a configuration as seen from an element:
// the list of the first solution at or above it that has a non-empty one.
QStringList inheritedList(const ProjectElement* element, const QString& configuration)
{
    for (const ProjectElement* at = element; at; at = at->parentElement()) {
        if (!at->isSolution())
            continue;
        const QMap<QString, QStringList>& map = at->inheritedConfigurationMap();
        const auto found = map.constFind(configuration);
        if (found != map.constEnd() && !found.value().isEmpty())
            return found.value();
    }
    return QStringList();
}

// Whether the inherited list names a configuration that the lookup at one
// element consults anyway (itself, "Common" or an earlier entry); such a name
// is looked up only once, so that a self-reference or a repeated name cannot
// gather the same list value twice.
bool alreadyConsulted(const QStringList& list, int index, const QString& configuration)
{
    const QString& name = list.at(index);
    if (name == configuration)
        return true;
    for (int i = 0; i < index; ++i) {
        if (list.at(i) == name)
            return true;
    }
    return false;
}

void warnRepeatedConfiguration(const QString& configuration, const QString& name)
{
    // The message is written only if this bit of the mask is set. The temporary UTF-8 texts live
    // until the call ends, so their pointers stay valid for it.
    if (messageMask & 2)
        trace("warning", 1, "configuration %s inherits %s more than once or itself; looked up once",
              configuration.toUtf8().constData(), name.toUtf8().constData());
}

} // namespace

PropertyClass* ProjectSystem::findPropertyClass(const QString& name) const
{
    return propertyClassesByName.value(name, nullptr);
}

// The trail may be null; it is handed to each lookup and receives the default value as its last
// entry when nothing was found.
QString ProjectSystem::inheritedPropertyValue(ProjectElement* element, const PropertyClass* definition,
                                              const QString& configuration, PropertyTrail* trail)
{
    if (!definition)
        return QString();
    const QString& name = definition->name();
    // For a string list the same text is passed to every lookup and grows from level to level, so
    // no configuration may be asked twice at one level.
    const bool gatherAll = definition->type() == PropertyClass::StringList;
    const bool isCommon = configuration == commonConfigurationName();
    QString gathered;
    bool found = false;

    // The level counts before the configuration. If "Debug" inherits "Base", a project is asked
    // for Debug, Base and Common before its solution is asked for Debug, so a value in the
    // project's "Common" beats one in the solution's "Debug".
    for (ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->configurationCount() == 0)
            continue;
        if (at->findPropertyValue(configuration, name, gathered, trail)) {
            if (!gatherAll)
                return gathered;
            found = true;
        }
        // "Common" inherits nothing and has just been asked; the walk goes on with the parent.
        if (isCommon)
            continue;
        // Fetched anew at each level, because above a nested solution a different list may apply.
        const QStringList inherited = inheritedList(at, configuration);
        bool commonConsulted = false;
        for (int i = 0; i < inherited.size(); ++i) {
            // If "Debug" inherits Base, Debug and Base again, only the first Base is looked up
            // here.
            if (alreadyConsulted(inherited, i, configuration)) {
                warnRepeatedConfiguration(configuration, inherited.at(i));
                continue;
            }
            const QString& inheritedName = inherited.at(i);
            // An inherited list may name "Common" itself. It is then asked at its place in the
            // list, and the lookup after the loop is skipped.
            commonConsulted = commonConsulted || inheritedName == commonConfigurationName();
            if (at->findPropertyValue(inheritedName, name, gathered, trail)) {
                if (!gatherAll)
                    return gathered;
                found = true;
            }
        }
        if (commonConsulted)
            continue;
        if (at->findPropertyValue(commonConfigurationName(), name, gathered, trail)) {
            if (!gatherAll)
                return gathered;
            found = true;
        }
    }

    // A value that was set to nothing must win over the default, so it is returned as an empty
    // text that is not null.
    if (found)
        return gathered.isNull() ? QStringLiteral("") : gathered;
    if (trail)
        trail->append({definition->defaultValue(), QStringLiteral(""), nullptr});
    return definition->defaultValue();
}

// An unknown name gives a null text, while a known option without a value gives its default.
QString ProjectSystem::propertyValueByName(ProjectElement* element, const QString& name, const QString& configuration)
{
    const PropertyClass* definition = findPropertyClass(name);
    if (!definition)
        return QString();
    return inheritedPropertyValue(element, definition, configuration, nullptr);
}

// Null means that the element sets nothing in this configuration; an empty text that is not null
// means it sets an empty value. The change history relies on this to choose between clearing and
// restoring.
QString ProjectSystem::ownPropertyValue(ProjectElement* element, const PropertyClass* definition,
                                        const QString& configuration)
{
    if (!element || !definition)
        return QString();
    QString value;
    if (!element->findPropertyValue(configuration, definition->name(), value, nullptr))
        return QString();
    return value.isNull() ? QStringLiteral("") : value;
}

// Tests this one element in the order of the full lookup, without climbing; an empty result means
// the value comes from further up or from the default.
QString ProjectSystem::definingConfiguration(ProjectElement* element, const PropertyClass* definition,
                                             const QString& configuration)
{
    if (!element || !definition || element->configurationCount() == 0)
        return QString();
    auto setsIn = [&](const QString& name) {
        QString value;
        return element->findPropertyValue(name, definition->name(), value, nullptr);
    };
    if (setsIn(configuration))
        return configuration;
    if (configuration != commonConfigurationName()) {
        // The list may come from a solution higher up, but the values are looked for on this
        // element only.
        for (const QString& name : inheritedList(element, configuration)) {
            if (setsIn(name))
                return name;
        }
    }
    if (setsIn(commonConfigurationName()))
        return commonConfigurationName();
    return QString();
}

void ProjectSystem::collectConfigurationNames(ProjectElement* element, QStringList& names, int flags)
{
    const QString platform = platformName();
    // A set beside the list keeps the lookups linear in the configuration count.
    QSet<QString> listed(names.cbegin(), names.cend());
    const auto append = [&](const QString& configuration) {
        names.append(configuration);
        listed.insert(configuration);
    };
    for (ProjectElement* at = element; at; at = at->parentElement()) {
        const QMap<QString, ProjectElement*>& map = at->configurationMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QString& configuration = it.key();
            // Skips names the caller put in beforehand and names already found on a nearer
            // element.
            if (listed.contains(configuration))
                continue;
            const ProjectElement* child = it.value();
            const bool hidden = child->hasProperty(QStringLiteral("hidden")) &&
                                child->property(QStringLiteral("hidden")) == QLatin1String("Yes");
            // Hidden configurations depend on ListHidden alone; their platform is not compared.
            if (hidden) {
                if (flags & ListHidden)
                    append(configuration);
                continue;
            }
            // The platform is looked up with inheritance, so a configuration that takes its
            // platform from another one is still recognized. "Common" is left to the caller, which
            // adds it for ListCommon.
            if ((flags & ListPlatformVisible) && configuration != commonConfigurationName() &&
                inheritedPropertyValue(at, builtin.Platform, configuration, nullptr) == platform)
                append(configuration);
        }
    }
}

// Configuration elements on projects, folders or files do not count, as only solutions define
// configurations. "Common" exists even for a null element.
bool ProjectSystem::configurationExists(ProjectElement* element, const QString& name)
{
    for (ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->isSolution() && at->configurationChild(name))
            return true;
    }
    return name == commonConfigurationName();
}

// Renames the configuration on the element and below it, together with its mentions in inherited
// lists. Batch-build entries are not touched; renameBatchBuildEntries handles them once the new
// name is in place.
bool ProjectSystem::renameConfiguration(ProjectElement* element, const QString& oldName, const QString& newName)
{
    if (oldName == newName)
        return true;
    if (newName == commonConfigurationName() || !element)
        return false;
    if (element->configurationChild(newName))
        return false;

    element->setModified(true);
    // Only remembered during the loop, because renaming changes the map that the loop is running
    // over.
    ProjectElement* renamed = nullptr;
    const QString inheritedKey = QStringLiteral("inherited_configurations");
    for (ProjectElement* child : element->configurationMap()) {
        if (child->property(QStringLiteral("Name")) == oldName)
            renamed = child;
        if (!child->hasProperty(inheritedKey))
            continue;
        // Renaming "Debug" to "Dev" turns "Base;Debug" into "Base;Dev"; the order stays, since it
        // decides which value is found first.
        QStringList items = child->property(inheritedKey).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& item : items) {
            if (item == oldName)
                item = newName;
        }
        child->setProperty(inheritedKey, items.join(QLatin1Char(';')));
    }
    if (renamed)
        element->renameConfigurationChild(renamed, newName);
    // Done after both the texts and the map keys carry the new name, so that the refresh does not
    // see a mixture.
    element->updateInheritedConfigurations();

    for (ProjectElement* child : element->childElements()) {
        if (!child->isConfiguration())
            renameConfiguration(child, oldName, newName);
    }
    return true;
}

// Read from "Common", so the codec does not vary with the configuration.
QString ProjectSystem::fileCodec(ProjectElement* element)
{
    if (!element)
        return QString();
    return inheritedPropertyValue(element, builtin.file_codec, commonConfigurationName(), nullptr);
}

QString ProjectSystem::projectPlatform(ProjectElement* element)
{
    // The leading colons are needed to reach the global function, as the member of the same name
    // would hide it.
    if (!element)
        return QString::fromLatin1(::platformName());
    return inheritedPropertyValue(element, builtin.Platform, commonConfigurationName(), nullptr);
}

void ProjectElement::renameConfigurationChild(ProjectElement* child, const QString& name)
{
    if (!child)
        return;
    // Must be read before setName, since the old name is the key of the existing map entry.
    const QString oldName = child->property(QStringLiteral("Name"));
    // The entry is removed only if it refers to this child; another child of the same name may
    // hold it.
    if (m_configurationChildren.value(oldName) == child)
        m_configurationChildren.remove(oldName);
    child->setName(name);
    // Replaces an existing entry for the name, so callers check first that the name is free, as
    // renameConfiguration does.
    m_configurationChildren.insert(name, child);
}
