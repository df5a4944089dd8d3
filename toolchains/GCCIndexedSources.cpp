// The list of source files that the code indexer, the references search and
// go to definition parse.
#include "GCCProjectSystem.h"

#include "project/model/ProjectElement.h"

namespace {

bool isIndexedProjectType(const QString& type)
{
    return type == QLatin1String("Executable") || type == QLatin1String("Externally Built Executable") ||
           type == QLatin1String("Library") || type == QLatin1String("Externally Built Library");
}

} // namespace

// Walks the dependency closure of the project, keeps the indexed project types and gathers their C
// and C++ files. A null system or project gives an empty list.
QList<ProjectElement*> GCCProjectSystem::indexedSourceFiles(ProjectSystem* system, ProjectElement* project,
                                                            const QString& configuration)
{
    QList<ProjectElement*> files;
    if (!system || !project)
        return files;
    QList<ProjectElement*> projects;
    system->collectDependencyClosure(project, configuration, projects);
    // The project's own files are wanted whether or not the closure contains it, and the test
    // keeps them from being listed twice.
    if (!projects.contains(project))
        projects.append(project);
    const QString yes = QStringLiteral("Yes");
    const QString no = QStringLiteral("No");
    for (ProjectElement* each : projects) {
        if (!isIndexedProjectType(system->propertyValueByName(each, QStringLiteral("project_type"), configuration)))
            continue;
        if (system->propertyValueByName(each, QStringLiteral("project_inhibit_indexing"), QStringLiteral("Common")) ==
            yes)
            continue;
        for (ProjectElement* file : system->collectFiles(each)) {
            if (!file || !file->isFile())
                continue;
            // For a file, any value but No leaves it out, an empty one included. A project is left
            // out only by an explicit Yes, read from the Common configuration.
            if (system->propertyValueByName(file, QStringLiteral("build_exclude_from_build"), configuration) != no)
                continue;
            if (system->propertyValueByName(file, QStringLiteral("project_inhibit_indexing"), configuration) != no)
                continue;
            // The configuration takes part in the classification, so the same file can be listed
            // for one configuration and not for another.
            const QString kind = system->classifyFileByExtension(file, configuration);
            if (kind == QLatin1String("C") || kind == QLatin1String("C++"))
                files.append(file);
        }
    }
    return files;
}
