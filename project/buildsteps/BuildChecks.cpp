/*
 * Decides whether an existing build output may be kept, by comparing its time with those of input
 * files, recorded property changes and option files. Each check returns true when it finds no
 * reason to rebuild and stops at the first reason it does find, which goes to the Builder unless
 * quiet is set or the builder is null. The target's time has to be read first with
 * checkTargetFile, since the later checks take it as an argument.
 */
#include "BuildChecks.h"

#include "project/builder/Builder.h"
#include "project/options/OptionLookup.h"
#include "project/options/OptionRegistry.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "project/standard/StandardProjectSystem.h"
#include "qtx/FileHelpers.h"

#include <QFileInfo>

namespace {

// With an empty directory a relative name is returned as it is, and so is looked up from the
// process's current directory.
QString resolved(const QString& directory, const QString& name)
{
    if (directory.isEmpty() || !QFileInfo(name).isRelative())
        return name;
    return directory + QLatin1Char('/') + name;
}

QString timeText(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// A file's modification time in UTC: a build asks for one per step and input,
// and a local time would read the zone file each time.
bool modifiedAt(const QString& path, QDateTime& time)
{
    qint64 msecs = 0;
    if (!fileModifiedMSecs(path, msecs))
        return false;
    time = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return true;
}

// Only the solution is asked, so the walk climbs the parents until it meets one; an element
// outside a solution gets an empty list.
QStringList inheritedConfigurationsOf(const ProjectElement* element, const QString& configuration)
{
    for (const ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->isSolution())
            return at->inheritedConfigurations(configuration);
    }
    return QStringList();
}

// The result is false in every case, so that a failing check can return this call directly.
bool reportMissing(const QString& name, Builder* builder, bool quiet)
{
    if (!quiet && builder)
        builder->message(name + QStringLiteral(" does not exist."));
    return false;
}

} // namespace

// path is set even when the file is missing, so a caller can still use it to create or remove the
// target; time is then left unchanged.
bool checkTargetFile(const QString& directory, const QString& name, QString& path, QDateTime& time, Builder* builder,
                     bool quiet)
{
    path = resolved(directory, name);
    if (!modifiedAt(path, time))
        return reportMissing(name, builder, quiet);
    return true;
}

bool checkInputsNotNewer(const QString& directory, const QString& targetName, const QDateTime& targetTime,
                         const QStringList& inputs, Builder* builder, bool quiet)
{
    const bool report = !quiet && builder;
    // Read once, so that all inputs are measured against the same moment.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString& input : inputs) {
        QDateTime time;
        if (!modifiedAt(resolved(directory, input), time))
            return reportMissing(input, builder, quiet);
        // Whole seconds drop the fraction: an input at 10.9 s is not newer than a target at 10.2
        // s, while one at 11.0 s is.
        const qint64 seconds = time.toSecsSinceEpoch();
        // A time in the future is only reported; the comparison below still decides the result.
        if (seconds > now && report)
            builder->message(QStringLiteral("clock skew detected on ") + input + QLatin1Char('.'));
        if (seconds > targetTime.toSecsSinceEpoch()) {
            if (report)
                builder->message(input + QStringLiteral(" (") + timeText(time) + QStringLiteral(") is newer than ") +
                                 targetName + QStringLiteral(" (") + timeText(targetTime) + QStringLiteral(")."));
            return false;
        }
    }
    return true;
}

// The range check keeps kinds without a stage option set from indexing outside the array; for them
// the answer is false.
bool StandardProjectSystem::hasStageOption(const PropertyClass* definition, BuildKind kind) const
{
    const int index = static_cast<int>(kind);
    return index >= 0 && index < StageCount && stageOptionSets[index].count(definition) != 0;
}

// Looks for a recorded property change that is later than the output and concerns this stage,
// element and configuration, then for a newer option file. A record has to pass all four filters
// to make the output out of date.
bool StandardProjectSystem::optionsUnchangedSince(ProjectElement* element, const QString& configuration, BuildKind kind,
                                                  const QDateTime& outputTime, Builder* builder, bool quiet)
{
    const QStringList inherited = inheritedConfigurationsOf(element, configuration);
    for (const PropertyChangeRecord* record : qAsConst(changeHistory)) {
        // A change made at exactly the output's time does not count.
        if (!(record->time > outputTime))
            continue;
        // A property value group counts for every stage, whatever the stage's own option set
        // holds.
        if (!hasStageOption(record->property, kind) && !dynamic_cast<const PropertyValueGroupClass*>(record->property))
            continue;
        // A change on the element itself or on one above it matters, as values are inherited
        // downwards; a change on a sibling does not.
        if (!isAtOrAbove(record->element, element))
            continue;
        if (record->configuration != configuration && record->configuration != commonConfigurationName() &&
            !inherited.contains(record->configuration))
            continue;
        if (!quiet && builder)
            builder->note(record->property->title() + QStringLiteral(" property has changed."));
        return false;
    }
    // Option files are edited outside the project, so no change record shows it and their
    // modification times are compared instead.
    switch (kind) {
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble:
        for (const PropertyClass* file : {c_additional_options_from_file, c_only_additional_options_from_file,
                                          cpp_only_additional_options_from_file, asm_additional_options_from_file}) {
            if (!optionFileUnchanged(element, configuration, outputTime, file, builder, quiet))
                return false;
        }
        return true;
    case BuildKind::Link:
        return optionFileUnchanged(element, configuration, outputTime, linker_additional_options_from_file, builder,
                                   quiet);
    default:
        return true;
    }
}

bool StandardProjectSystem::optionFileUnchanged(ProjectElement* element, const QString& configuration,
                                                const QDateTime& since, const PropertyClass* definition,
                                                Builder* builder, bool quiet)
{
    // A null definition means there is no such option to check, which counts as unchanged.
    if (!element || !definition)
        return true;
    const QString fileName = expandedPropertyValue(element, definition, configuration);
    if (fileName.isEmpty())
        return true;
    // A missing file has no time; the command line reports it.
    QDateTime modified;
    if (!modifiedAt(fileName, modified) || !(since < modified))
        return true;
    if (!quiet && builder)
        builder->message(fileName + QStringLiteral(" has been modified."));
    return false;
}

// Passes when no such output is configured. Under quiet it passes without looking for the file, so
// only a run that reports can fail here.
bool StandardProjectSystem::checkPostLinkOutput(ProjectElement* element, const QString& configuration,
                                                const QString& outputFile, Builder* builder, bool quiet)
{
    QString name;
    if (!postLinkOutputFileName(element, configuration, outputFile, name) || quiet || QFileInfo::exists(name))
        return true;
    return reportMissing(name, builder, false);
}

// Follows the same rules as checkPostLinkOutput, for the map file.
bool StandardProjectSystem::checkLinkerMapFile(ProjectElement* element, const QString& configuration,
                                               const QString& outputFile, Builder* builder, bool quiet)
{
    QString name;
    if (!linkerMapFileName(element, configuration, outputFile, name) || quiet || QFileInfo::exists(name))
        return true;
    return reportMissing(name, builder, false);
}
