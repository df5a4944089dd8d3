#include "LinkOutputs.h"

#include "project/builder/Builder.h"
#include "project/model/SolutionFile.h"
#include "project/standard/StandardProjectSystem.h"

#include "qtx/FileHelpers.h"

#include <QDir>
#include <QFileInfo>

QString removedFileText(const QString& path)
{
    return QStringLiteral("Remove ") + QDir::toNativeSeparators(path);
}

QString notRemovedFileText(const QString& path)
{
    return QStringLiteral("Cannot remove ") + QDir::toNativeSeparators(path);
}

void StandardProjectSystem::removeOutputFile(const QString& path, bool quiet, Builder* builder)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    const bool removed = removeFile(path);
    if (quiet || !builder)
        return;
    if (removed)
        builder->note(removedFileText(path));
    else
        builder->error(notRemovedFileText(path));
}

void StandardProjectSystem::removeLinkOutputs(ProjectElement* element, const QString& configuration,
                                              const QString& outputFile, bool quiet, Builder* builder)
{
    removeOutputFile(outputFile, quiet, builder);
    QString name;
    if (postLinkOutputFileName(element, configuration, outputFile, name))
        removeOutputFile(name, quiet, builder);
    if (linkerMapFileName(element, configuration, outputFile, name))
        removeOutputFile(name, quiet, builder);
    QStringList intermediates;
    intermediateFileNames(element, configuration, BuildKind::Link, outputFile, intermediates);
    for (const QString& file : qAsConst(intermediates))
        removeOutputFile(file, quiet, builder);
}

void StandardProjectSystem::runLinkerPatchCommand(ProjectElement* element, const QString& configuration,
                                                  const QString& outputFile, Builder* builder)
{
    if (buildFailed || buildCancelled || !builder)
        return;
    MacroMap extra;
    if (TargetPathMacro)
        extra.insert(TargetPathMacro->macroName, outputFile);
    const QStringList arguments =
        splitCommandLine(expandedPropertyValueWithMacros(element, linker_patch_build_command, configuration, extra));
    if (arguments.isEmpty())
        return;
    builder->runCommand(expandedValue(element, linker_patch_build_command_wd, configuration), arguments, QString());
}
