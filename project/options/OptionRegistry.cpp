#include "OptionRegistry.h"

#include "project/macros/MacroExpansion.h"
#include "project/model/ProjectSystem.h"

#include <algorithm>

void appendUniquePropertyClass(PropertyClassList& list, PropertyClass* definition)
{
    if (!list.contains(definition))
        list.append(definition);
}

QString expandedPropertyValue(ProjectElement* element, const PropertyClass* definition, const QString& configuration)
{
    if (!g_projectSystem)
        return QString();
    return g_projectSystem->expandMacros(
        element, g_projectSystem->inheritedPropertyValue(element, definition, configuration), configuration);
}

QStringList ProjectSystem::expandMacrosInList(ProjectElement* element, const QStringList& items,
                                              const QString& configuration)
{
    if (!std::any_of(items.cbegin(), items.cend(), [](const QString& item) { return item.contains(QLatin1Char('$')); }))
        return items;
    const MacroMap macros = projectMacros(element, configuration);
    QStringList expanded;
    expanded.reserve(items.size());
    for (const QString& item : items)
        expanded.append(expandMacroReferences(systemMacroTable, macros, item, true, true));
    return expanded;
}

QString ProjectSystem::expandedPropertyValueWithMacros(ProjectElement* element, const PropertyClass* definition,
                                                       const QString& configuration, const MacroMap& extraMacros)
{
    MacroMap macros = projectMacros(element, configuration);
    for (auto it = extraMacros.constBegin(); it != extraMacros.constEnd(); ++it)
        macros.insert(it.key(), it.value());
    const QString value = inheritedPropertyValue(element, definition, configuration);
    return expandMacroReferences(systemMacroTable, macros, value, true, true);
}

void ProjectSystem::removePropertyClass(const PropertyClass* definition)
{
    if (definition)
        propertyClassesByName.remove(definition->name());
}

void ProjectSystem::collectPageOptions(const QString& page, PropertyClassList& list)
{
    for (PropertyClass* definition : qAsConst(propertyClassesByName)) {
        if (definition && definition->page() == page)
            appendUniquePropertyClass(list, definition);
    }
}

void ProjectSystem::addProjectDependency(ProjectElement* project, const QString& configuration, const QString& name)
{
    if (!project)
        return;
    QString dependencies = ownPropertyValue(project, builtin.project_dependencies, configuration);
    if (!dependencies.isEmpty() &&
        dependencies.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(name, Qt::CaseSensitive))
        return;
    dependencies = dependencies.isEmpty() ? name : dependencies + QLatin1Char(';') + name;
    setPropertyValue(project, builtin.project_dependencies, configuration, dependencies);
}
