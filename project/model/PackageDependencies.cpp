// The packages that projects need: their own list and what their chosen
// property-group entries add.

#include "ProjectSystem.h"
#include "project/macros/MacroExpansion.h"
#include "project/standard/PropertyValueGroupFile.h"

void ProjectSystem::collectPackageDependencies(ProjectElement* project, const QString& configuration,
                                               QStringList& names)
{
    const QString own = inheritedPropertyValue(project, builtin.package_dependencies, configuration);
    for (const QString& name : own.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!names.contains(name))
            names.append(name);
    }
    const QString path = ::expandMacros(
        systemMacroTable, inheritedPropertyValue(project, builtin.property_groups_file_path, configuration));
    if (PropertyValueGroupFile* file = loadPropertyGroups(path))
        file->packages(project, configuration, names);
}

void ProjectSystem::collectSolutionPackageDependencies(ProjectElement* solution, const QString& configuration,
                                                       QStringList& names)
{
    if (!solution)
        return;
    for (ProjectElement* child : solution->childElements()) {
        if (child->isSolution())
            collectSolutionPackageDependencies(child, configuration, names);
        else if (child->isProject())
            collectPackageDependencies(child, configuration, names);
    }
}
