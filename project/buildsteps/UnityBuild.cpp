#include "UnityBuild.h"

#include "project/builder/Builder.h"
#include "project/standard/StandardProjectSystem.h"

#include <QRegExp>

int findUnityExcludePattern(const QStringList& patterns, const QString& name)
{
    for (int i = 0; i < patterns.size(); ++i) {
        const QRegExp expression(patterns.at(i), Qt::CaseSensitive, QRegExp::Wildcard);
        if (expression.indexIn(name) >= 0)
            return i;
    }
    return -1;
}

int ProjectSystem::buildStepCount(ProjectElement*, const QString&, int)
{
    return 0;
}

void StandardProjectSystem::partitionUnityFiles(ProjectElement* folder, const QString& configuration,
                                                const QStringList& patterns, QList<ProjectElement*>& included,
                                                QList<ProjectElement*>& separate)
{
    if (!folder)
        return;
    for (ProjectElement* child : folder->childElements()) {
        if (child->isConfiguration())
            continue;
        if (!child->isFile()) {
            partitionUnityFiles(child, configuration, patterns, included, separate);
            continue;
        }
        if (inheritedPropertyValue(child, builtin.build_exclude_from_build, configuration) != QLatin1String("No"))
            continue;
        const QString name = expandMacros(child, child->fileName(), configuration);
        if (findUnityExcludePattern(patterns, name) >= 0)
            separate.append(child);
        else
            included.append(child);
    }
}

int StandardProjectSystem::buildStepCount(ProjectElement* element, const QString& configuration, int flags)
{
    if (!element || element->isConfiguration())
        return 0;
    const BuildKind kind = buildKind(element, configuration);
    if ((flags & BuildFlag::ElementOnly) || kind == BuildKind::Excluded || kind == BuildKind::ExternalBuild)
        return 0;
    if (isUnityBuildFolder(element, configuration, flags)) {
        const QStringList patterns = inheritedPropertyValue(element, unity_build_exclude_filter, configuration)
                                         .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QList<ProjectElement*> included;
        QList<ProjectElement*> separate;
        partitionUnityFiles(element, configuration, patterns, included, separate);
        return 1 + separate.size();
    }
    int count = kind == BuildKind::None ? 0 : 1;
    for (ProjectElement* child : element->childElements()) {
        if (buildFailed || buildCancelled)
            break;
        count += buildStepCount(child, configuration, flags);
    }
    return count;
}

bool StandardProjectSystem::isUnityBuildFolder(ProjectElement* element, const QString& configuration, int flags)
{
    return element && element->isFolder() && !(flags & BuildFlag::NoUnityBuild) &&
           !inheritedPropertyValue(element, unity_build_file_name, configuration).isEmpty();
}

bool StandardProjectSystem::isInUnityBuild(ProjectElement* element, const QString& configuration, int flags)
{
    if (!element || !element->isFile())
        return false;
    for (ProjectElement* folder = element->parentElement(); folder; folder = folder->parentElement()) {
        if (!isUnityBuildFolder(folder, configuration, flags))
            continue;
        const QStringList patterns = inheritedPropertyValue(folder, unity_build_exclude_filter, configuration)
                                         .split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QList<ProjectElement*> included;
        QList<ProjectElement*> separate;
        partitionUnityFiles(folder, configuration, patterns, included, separate);
        return included.contains(element);
    }
    return false;
}
