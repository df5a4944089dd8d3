#include "UnityFiles.h"

#include "project/builder/Builder.h"
#include "project/standard/StandardProjectSystem.h"

#include "qtx/FileHelpers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

QString unityFilePath(StandardProjectSystem* system, ProjectElement* folder, const QString& configuration)
{
    const QString name = system->expandMacros(
        folder, system->inheritedPropertyValue(folder, system->unity_build_file_name, configuration), configuration);
    return system->owningProjectDirectory(folder) + QLatin1Char('/') + name;
}

bool writeUnityFile(StandardProjectSystem* system, const QString& path, const QList<ProjectElement*>& files,
                    const QString& configuration, Builder* builder)
{
    makeParentDirectory(path);
    QFile out(path);
    bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    for (ProjectElement* file : files) {
        if (!written)
            break;
        const QString line =
            QStringLiteral("#include \"") + system->absoluteFilePath(file, configuration) + QStringLiteral("\"\n");
        const QByteArray bytes = line.toLocal8Bit();
        written = out.write(bytes) == bytes.size();
    }
    if (written && out.isOpen())
        written = out.flush();
    if (written)
        return true;
    if (builder)
        builder->error(QStringLiteral("Cannot open file: ") + path);
    system->buildFailed = true;
    return false;
}

bool generateUnityFolder(StandardProjectSystem* system, ProjectElement* folder, const QString& configuration,
                         Builder* builder, Idler* idler, int flags, bool force)
{
    const QStringList patterns =
        system->inheritedPropertyValue(folder, system->unity_build_exclude_filter, configuration)
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QList<ProjectElement*> included;
    QList<ProjectElement*> separate;
    system->partitionUnityFiles(folder, configuration, patterns, included, separate);

    const QString path = unityFilePath(system, folder, configuration);
    if (flags & BuildFlag::Clean)
        system->removeOutputFile(path, (flags & BuildFlag::Quiet) != 0, builder);
    if (!(flags & BuildFlag::NoCommands)) {
        const QFileInfo unity(path);
        ProjectElement* solution = system->enclosingSolution(folder);
        const QDateTime solutionTime =
            solution ? QFileInfo(system->commonFilePath(solution)).lastModified() : QDateTime();
        const bool stale = !unity.exists() || (solutionTime.isValid() && unity.lastModified() < solutionTime);
        if (stale || force)
            writeUnityFile(system, path, included, configuration, builder);
    }

    folder->setFileName(path);
    folder->setModified(false);

    for (ProjectElement* file : qAsConst(separate)) {
        if (system->generateBuildSteps(file, configuration, builder, idler, flags))
            force = true;
    }
    return force;
}
