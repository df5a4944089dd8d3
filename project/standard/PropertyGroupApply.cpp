// What the entries an element chooses in a property groups file contribute.

#include "PropertyValueGroupClass.h"
#include "PropertyValueGroupFile.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionLookup.h"

#include <functional>

namespace {

ProjectElement* enclosingSolution(ProjectElement* element)
{
    while (element && !element->isSolution())
        element = element->parentElement();
    return element;
}

// Whether a child meant for configuration target applies when working on configuration.
bool configurationHolds(ProjectElement* element, const QString& target, const QString& configuration)
{
    if (target == commonConfigurationName() || target == configuration)
        return true;
    const ProjectElement* solution = enclosingSolution(element);
    return solution && solution->inheritedConfigurations(configuration).contains(target);
}

// An option the project system does not define has no value to compare, so
// a condition on it does not hold.
bool propertyHolds(ProjectSystem* system, const XMLElement* child, ProjectElement* element,
                   const QString& configuration)
{
    if (!child->hasAttribute("property"))
        return true;
    const PropertyClass* option = system->findPropertyClass(groupAttribute(child, "property"));
    if (!option)
        return false;
    return system->inheritedPropertyValue(element, option, configuration) == groupAttribute(child, "property_value");
}

bool childApplies(ProjectSystem* system, const XMLElement* child, ProjectElement* element, const QString& configuration)
{
    if (child->hasAttribute("configuration") &&
        !configurationHolds(element, groupAttribute(child, "configuration"), configuration))
        return false;
    return propertyHolds(system, child, element, configuration);
}

QString choiceOf(ProjectSystem* system, const PropertyValueGroupClass* group, ProjectElement* element,
                 const QString& configuration)
{
    return system->inheritedPropertyValue(element, group, configuration);
}

// Calls visit for every child named tag of each chosen entry that applies.
void forEachApplying(const QList<PropertyValueGroupClass*>& groups, ProjectElement* element,
                     const QString& configuration, const char* tag, const std::function<void(const XMLElement*)>& visit)
{
    ProjectSystem* system = g_projectSystem;
    if (!system)
        return;
    for (const PropertyValueGroupClass* group : groups) {
        const XMLElement* entry = group->findGroupEntry(choiceOf(system, group, element, configuration));
        for (const XMLElement* child : groupChildElements(entry)) {
            if (isGroupElementNamed(child, tag) && childApplies(system, child, element, configuration))
                visit(child);
        }
    }
}

QString expanded(ProjectElement* element, const QString& text, const QString& configuration)
{
    return g_projectSystem->expandMacros(element, text, configuration);
}

// "name", then "=" and "value" when the child has a value.
QString definition(const XMLElement* child)
{
    QString text = groupAttribute(child, "name");
    if (child->hasAttribute("value"))
        text += QLatin1Char('=') + groupAttribute(child, "value");
    return text;
}

QString valueText(const XMLElement* child)
{
    return groupAttribute(child, "value");
}

QString nameText(const XMLElement* child)
{
    return groupAttribute(child, "name");
}

QString assignment(const XMLElement* child)
{
    return groupAttribute(child, "name") + QLatin1Char('=') + groupAttribute(child, "value");
}

// The option each kind of child is written to, and its text there.
struct ApplyRow {
    const char* tag;
    const char* option;
    QString (*text)(const XMLElement*);
};

const ApplyRow kApplyRows[] = {
    {"cdefine", "c_preprocessor_definitions", definition},
    {"cinclude", "c_user_include_directories", valueText},
    {"library", "linker_additional_files", nameText},
    {"macro", "macros", assignment},
};

} // namespace

void PropertyValueGroupFile::defineOptions(ProjectElement* element, const QString& configuration,
                                           QStringList& arguments) const
{
    forEachApplying(m_groups, element, configuration, "cdefine",
                    [&](const XMLElement* child) { arguments.append(QStringLiteral("-D") + definition(child)); });
}

void PropertyValueGroupFile::includeOptions(ProjectElement* element, const QString& configuration,
                                            QStringList& arguments) const
{
    forEachApplying(m_groups, element, configuration, "cinclude", [&](const XMLElement* child) {
        arguments.append(QStringLiteral("-I") + expanded(element, groupAttribute(child, "value"), configuration));
    });
}

QStringList PropertyValueGroupFile::includeDirectories(ProjectElement* element, const QString& configuration) const
{
    QStringList directories;
    forEachApplying(m_groups, element, configuration, "cinclude", [&](const XMLElement* child) {
        directories.append(expanded(element, groupAttribute(child, "value"), configuration));
    });
    return directories;
}

QStringList PropertyValueGroupFile::libraryFiles(ProjectElement* element, const QString& configuration) const
{
    QStringList libraries;
    forEachApplying(m_groups, element, configuration, "library", [&](const XMLElement* child) {
        libraries.append(expanded(element, groupAttribute(child, "name"), configuration));
    });
    return libraries;
}

void PropertyValueGroupFile::packages(ProjectElement* element, const QString& configuration, QStringList& names) const
{
    forEachApplying(m_groups, element, configuration, "package", [&](const XMLElement* child) {
        names.append(expanded(element, groupAttribute(child, "name"), configuration));
    });
}

void PropertyValueGroupFile::applyGroupEntry(ProjectElement* element, const QString& configuration,
                                             MacroMap& macros) const
{
    ProjectSystem* system = g_projectSystem;
    if (!system)
        return;
    for (PropertyValueGroupClass* group : m_groups) {
        macros.insert(group->name(), choiceOf(system, group, element, configuration));
        forEachApplying({group}, element, configuration, "macro", [&](const XMLElement* child) {
            macros.insert(groupAttribute(child, "name"), groupAttribute(child, "value"));
        });
    }
}

void PropertyValueGroupFile::applyAllGroups(ProjectElement* element, const QString& configuration) const
{
    ProjectSystem* system = g_projectSystem;
    if (!system || !element)
        return;
    const QString common = commonConfigurationName();
    for (const PropertyValueGroupClass* group : m_groups) {
        if (group->fromLibrary)
            continue;
        const QString choice = choiceOf(system, group, element, configuration);
        appendPropertyValue(element, common, system->findPropertyClass(QStringLiteral("macros")),
                            group->name() + QLatin1Char('=') + choice);
        const XMLElement* entry = group->findGroupEntry(choice);
        for (const XMLElement* child : groupChildElements(entry)) {
            for (const ApplyRow& row : kApplyRows) {
                if (!isGroupElementNamed(child, row.tag))
                    continue;
                const QString target =
                    child->hasAttribute("configuration") ? groupAttribute(child, "configuration") : common;
                if (configurationHolds(element, target, configuration) &&
                    propertyHolds(system, child, element, configuration))
                    appendPropertyValue(element, target, system->findPropertyClass(QLatin1String(row.option)),
                                        row.text(child));
            }
        }
    }
}

void appendPropertyValue(ProjectElement* element, const QString& configuration, const PropertyClass* option,
                         const QString& text)
{
    ProjectSystem* system = g_projectSystem;
    if (!system || !element || !option)
        return;
    const QString own = system->ownPropertyValue(element, option, configuration);
    system->setPropertyValue(element, option, configuration, own.isEmpty() ? text : own + QLatin1Char(';') + text);
}
