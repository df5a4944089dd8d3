#include "ProjectTypes.h"

#include "PropertyValueGroupFile.h"
#include "StandardProjectSystem.h"

#include <QFileInfo>

// The base layer has no build kinds; the standard layer answers these.

QString ProjectSystem::outputFileName(ProjectElement*, const QString&, bool)
{
    return QString();
}

QString ProjectSystem::prepareProjectBuild(ProjectElement* element, const QString& configuration, int flags)
{
    if (!element)
        return QString();
    element->resolveFilePath(configuration);
    return outputFileName(element, configuration, flags != 0);
}

bool ProjectSystem::isFileStep(ProjectElement*, const QString&)
{
    return false;
}

bool ProjectSystem::isInternalFileStep(ProjectElement* element, const QString& configuration)
{
    return isFileStep(element, configuration);
}

bool ProjectSystem::isProducingFileStep(ProjectElement*, const QString&)
{
    return false;
}

bool ProjectSystem::isExcludedFromBuild(ProjectElement*, const QString&)
{
    return false;
}

namespace {

bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

} // namespace

BuildKind StandardProjectSystem::buildKind(ProjectElement* element, const QString& configuration)
{
    if (!element)
        return BuildKind::None;
    if (element->isProject()) {
        const QString type = inheritedPropertyValue(element, builtin.project_type, configuration);
        if (type == QLatin1String("Executable"))
            return BuildKind::Link;
        if (type == QLatin1String("Library"))
            return BuildKind::Archive;
        if (type == QLatin1String("Staging"))
            return BuildKind::Stage;
        if (type == QLatin1String("Combining"))
            return BuildKind::Combine;
        if (type == QLatin1String("Externally Built Executable")) {
            if (inheritedPropertyValue(element, external_link_command, configuration).isEmpty())
                return BuildKind::ExternalBuild;
            return inheritedPropertyValue(element, external_build_file_name, configuration).isEmpty()
                       ? BuildKind::Link
                       : BuildKind::ExternalBuild;
        }
        if (type == QLatin1String("Externally Built Library"))
            return inheritedPropertyValue(element, external_archive_command, configuration).isEmpty()
                       ? BuildKind::ExternalBuild
                       : BuildKind::Archive;
        return BuildKind::None;
    }
    if (element->isFolder()) {
        element->resolveFilePath(configuration);
        if (element->resolvedPath().fileName().isEmpty())
            return BuildKind::None;
    } else if (!element->isFile()) {
        return BuildKind::None;
    }

    if (inheritedPropertyValue(element, builtin.build_exclude_from_build, configuration) == QLatin1String("Yes"))
        return BuildKind::Excluded;
    ProjectElement* project = enclosingProject(element);
    if (!project)
        return BuildKind::None;
    const QString type = inheritedPropertyValue(project, builtin.project_type, configuration);
    if (type == QLatin1String("Staging"))
        return BuildKind::Stage;
    if (type == QLatin1String("Combining"))
        return BuildKind::None;

    const bool external = isExternallyBuiltType(type);
    const QString kind = classifyFileByExtension(element, configuration);
    struct SourceKind {
        const char* fileKind;
        BuildKind buildKind;
        PropertyClass* externalCommand;
    };
    const SourceKind sources[] = {
        {"C", BuildKind::CompileC, external_c_compile_command},
        {"C++", BuildKind::CompileCpp, external_cpp_compile_command},
        {"Assembly", BuildKind::Assemble, external_assemble_command},
    };
    for (const SourceKind& source : sources) {
        if (kind != QLatin1String(source.fileKind))
            continue;
        if (external && inheritedPropertyValue(element, source.externalCommand, configuration).isEmpty())
            return BuildKind::None;
        return source.buildKind;
    }
    if (kind == QLatin1String("Object file") || kind == QLatin1String("Executable") || kind == QLatin1String("Library"))
        return BuildKind::ExternalBuild;
    return BuildKind::None;
}

QString StandardProjectSystem::stepOutputFileName(BuildKind kind, ProjectElement* element, const QString& configuration,
                                                  bool absolute)
{
    if (!element)
        return QString();
    QString name;
    switch (kind) {
    case BuildKind::None:
    case BuildKind::Excluded:
        return QString();
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble:
        name = inheritedPropertyValue(element, builtin.build_object_file_name, configuration);
        break;
    case BuildKind::ExternalBuild:
        if (element->isProject()) {
            name = inheritedPropertyValue(element, external_build_file_name, configuration);
            if (name.isEmpty())
                return QString();
        } else {
            element->resolveFilePath(configuration);
            name = element->expandedFileName();
        }
        break;
    case BuildKind::Link:
        name = inheritedPropertyValue(element, builtin.build_output_file_name, configuration);
        break;
    case BuildKind::Archive:
        name = inheritedPropertyValue(element, builtin.build_library_file_name, configuration);
        break;
    case BuildKind::Stage:
        if (element->isProject())
            return QString();
        name = inheritedPropertyValue(element, builtin.stage_output_filepath, configuration);
        if (name.isEmpty())
            return QString();
        break;
    case BuildKind::Combine:
        if (!element->isProject())
            return QString();
        name = inheritedPropertyValue(element, builtin.combine_output_filepath, configuration);
        if (name.isEmpty())
            return QString();
        break;
    }
    name = expandMacros(element, name, configuration);
    if (absolute && QFileInfo(name).isRelative()) {
        ProjectElement* project = enclosingProject(element);
        name = (project ? project->directory() : QString()) + QLatin1Char('/') + name;
    }
    return name;
}

QString StandardProjectSystem::outputFileName(ProjectElement* element, const QString& configuration, bool absolute)
{
    loadGenericOptions(element, configuration, false);
    return stepOutputFileName(buildKind(element, configuration), element, configuration, absolute);
}

QString StandardProjectSystem::elementOutputFile(ProjectElement* element, const QString& configuration, int kind)
{
    return outputFileName(element, configuration, kind != 0);
}

void StandardProjectSystem::collectOutputFiles(ProjectElement* element, const QString& configuration,
                                               QStringList& files)
{
    const BuildKind kind = buildKind(element, configuration);
    const QString output = stepOutputFileName(kind, element, configuration, true);
    files.append(output);
    if (kind == BuildKind::Link) {
        QString name;
        if (postLinkOutputFileName(element, configuration, output, name) && fileExists(name))
            files.append(name);
        if (linkerMapFileName(element, configuration, output, name) && fileExists(name))
            files.append(name);
        const QString additional = additionalLinkOutput(element, configuration, true);
        if (fileExists(additional))
            files.append(additional);
    }
    intermediateFileNames(element, configuration, kind, output, files);
}

bool StandardProjectSystem::postLinkOutputFileName(ProjectElement* element, const QString& configuration,
                                                   const QString& linkOutput, QString& name)
{
    const QString format = inheritedPropertyValue(element, linker_output_format, configuration);
    if (format == QLatin1String("None")) {
        const QString file = expandedValue(element, linker_post_build_command_output_file, configuration);
        if (file.isEmpty())
            return false;
        name = expandedValue(element, linker_post_build_command_wd, configuration) + QLatin1Char('/') + file;
        return true;
    }
    const QFileInfo output(linkOutput);
    name = output.absolutePath() + QLatin1Char('/') + output.completeBaseName() + QLatin1Char('.') + format;
    return true;
}

bool StandardProjectSystem::linkerMapFileName(ProjectElement* element, const QString& configuration,
                                              const QString& linkOutput, QString& name)
{
    if (inheritedPropertyValue(element, linker_map_file, configuration) != QLatin1String("Yes"))
        return false;
    const QFileInfo output(linkOutput);
    name = output.absolutePath() + QLatin1Char('/') + output.completeBaseName() + QStringLiteral(".map");
    return true;
}

bool StandardProjectSystem::isExecutableProject(ProjectElement* element, const QString& configuration)
{
    if (!element)
        return false;
    loadGenericOptions(element, configuration, false);
    const QString type = inheritedPropertyValue(element, builtin.project_type, configuration);
    return type == QLatin1String("Executable") || type == QLatin1String("Externally Built Executable");
}

bool StandardProjectSystem::isFileStep(ProjectElement* element, const QString& configuration)
{
    loadGenericOptions(element, configuration, false);
    switch (buildKind(element, configuration)) {
    case BuildKind::Excluded:
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble:
    case BuildKind::Stage:
        return true;
    default:
        return false;
    }
}

bool StandardProjectSystem::isInternalFileStep(ProjectElement* element, const QString& configuration)
{
    if (isExternallyBuiltType(inheritedPropertyValue(element, builtin.project_type, configuration)))
        return false;
    return isFileStep(element, configuration);
}

bool StandardProjectSystem::isProducingFileStep(ProjectElement* element, const QString& configuration)
{
    switch (buildKind(element, configuration)) {
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble:
    case BuildKind::Stage:
        return true;
    default:
        return false;
    }
}

bool StandardProjectSystem::isExcludedFromBuild(ProjectElement* element, const QString& configuration)
{
    if (!element)
        return false;
    if (element->isFile())
        return buildKind(element, configuration) == BuildKind::Excluded;
    return inheritedPropertyValue(element, builtin.build_exclude_from_build, configuration) == QLatin1String("Yes");
}

bool StandardProjectSystem::producesOutput(ProjectElement* element, const QString& configuration)
{
    return isFileStep(element, configuration);
}

bool StandardProjectSystem::isInternallyBuilt(ProjectElement* element, const QString& configuration)
{
    return isInternalFileStep(element, configuration);
}

bool StandardProjectSystem::hasLinkStep(ProjectElement* element, const QString& configuration)
{
    return buildKind(element, configuration) == BuildKind::Link;
}

bool StandardProjectSystem::hasOwnBuildStep(ProjectElement* element, const QString& configuration)
{
    if (!element || !element->isFile())
        return false;
    switch (buildKind(element, configuration)) {
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble:
    case BuildKind::Stage:
        return true;
    default:
        return false;
    }
}

bool StandardProjectSystem::isLinkerInputFile(ProjectElement* element, const QString& configuration)
{
    return element && element->isFile() && buildKind(element, configuration) == BuildKind::ExternalBuild;
}

void StandardProjectSystem::collectObjectFiles(ProjectElement* element, const QString& configuration,
                                               QStringList& files, bool absolute, bool ignoreUnityBuilds)
{
    for (ProjectElement* at = element; at; at = asProjectElement(at->nextSibling())) {
        if (at->isConfiguration())
            continue;
        const QString output = outputFileName(at, configuration, absolute);
        if (!output.isEmpty())
            files.append(output);
        if (at->isFolder() && !ignoreUnityBuilds &&
            !expandedValue(at, unity_build_file_name, configuration).isEmpty()) {
            const QStringList patterns = inheritedPropertyValue(at, unity_build_exclude_filter, configuration)
                                             .split(QLatin1Char(';'), Qt::SkipEmptyParts);
            QList<ProjectElement*> included;
            QList<ProjectElement*> separate;
            partitionUnityFiles(at, configuration, patterns, included, separate);
            for (ProjectElement* file : separate) {
                const QString object = outputFileName(file, configuration, absolute);
                if (!object.isEmpty())
                    files.append(object);
            }
            continue;
        }
        if (ProjectElement* child = asProjectElement(at->firstChild()))
            collectObjectFiles(child, configuration, files, absolute, ignoreUnityBuilds);
    }
}

void StandardProjectSystem::collectBuildFiles(ProjectElement* element, const QString& configuration, QStringList& files)
{
    for (ProjectElement* at = element; at; at = asProjectElement(at->nextSibling())) {
        if (at->isConfiguration())
            continue;
        if (at->isFile()) {
            if (inheritedPropertyValue(at, builtin.build_exclude_from_build, configuration) == QLatin1String("No")) {
                at->resolveFilePath(configuration);
                files.append(at->expandedFileName());
            }
            continue;
        }
        if (ProjectElement* child = asProjectElement(at->firstChild()))
            collectBuildFiles(child, configuration, files);
    }
}

QStringList StandardProjectSystem::libraries(ProjectElement* element, const QString& configuration)
{
    QStringList files;
    if (PropertyValueGroupFile* groups = propertyGroupsFile(element, configuration))
        files = groups->libraryFiles(element, configuration);
    files += listPropertyValues(QString(), element, linker_additional_files, configuration, true, false, false);
    return files;
}
