/*
 * Manages the set of configurations that a solution offers and the texts that refer to them by
 * name. A name occurs in configuration elements, in "inherited_configurations" lists and in
 * "batch_build_configurations" lists, so deleting or renaming one takes several steps. The
 * elements must be changed first: the clean-up of batch-build entries takes the names still in the
 * solution's configuration map as valid and leaves entries for them alone.
 */
#include "ConfigurationSets.h"

#include "OptionLookup.h"
#include "project/model/ProjectSystem.h"

#include <QRegExp>

namespace {

ProjectElement* solutionAtOrAbove(ProjectElement* element)
{
    for (ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->isSolution())
            return at;
    }
    return nullptr;
}

// Plain batch-build entries naming a configuration that is gone become
// replacement, or are dropped when replacement is empty.
void replaceStaleBatchEntries(ProjectElement* element, const QString& name, const QStringList& remaining,
                              const QString& replacement)
{
    const QString key = QStringLiteral("batch_build_configurations");
    for (ProjectElement* child : element->childElements()) {
        // The lists sit on configuration elements; every other child is only walked through to
        // reach them.
        if (!child->isConfiguration()) {
            replaceStaleBatchEntries(child, name, remaining, replacement);
            continue;
        }
        if (!child->hasProperty(key))
            continue;
        const QStringList entries = child->property(key).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList kept;
        for (const QString& entry : entries) {
            // Wildcard entries stay, since they are matched anew at each expansion. With "Old"
            // gone, "Debug;Rel*;Old" becomes "Debug;Rel*", or "Debug;Rel*;New" if the replacement
            // is "New". The test against the remaining names keeps an entry that still fits a
            // configuration differing only in case.
            const bool stale = !entry.contains(QLatin1Char('*')) && entry.compare(name, Qt::CaseInsensitive) == 0 &&
                               !remaining.contains(entry, Qt::CaseInsensitive);
            if (!stale)
                kept.append(entry);
            else if (!replacement.isEmpty())
                kept.append(replacement);
        }
        // An unaffected list is not rewritten, so its element is not marked as modified.
        if (kept == entries)
            continue;
        // "Common" beside other entries selects nothing; alone it would
        // select "Common".
        if (entries.size() > 1 && kept.size() == 1 && kept.first() == commonConfigurationName())
            kept.clear();
        if (kept.isEmpty())
            child->removeProperty(key);
        else
            child->setProperty(key, kept.join(QLatin1Char(';')));
        child->setModified(true);
    }
}

} // namespace

QStringList configurationNames(ProjectSystem* system, ProjectElement* element, int flags)
{
    QStringList names;
    if (flags & ListCommon)
        names.append(commonConfigurationName());
    if (system) {
        // A given element without a solution above it gets no names from the loaded solution; that
        // one is used for a null element only.
        ProjectElement* solution = element ? solutionAtOrAbove(element) : system->solution();
        if (solution)
            system->collectConfigurationNames(solution, names, flags);
    }
    names.sort(Qt::CaseSensitive);
    // Callers can rely on at least one name, even without a project system or solution.
    if (names.isEmpty())
        names.append(commonConfigurationName());
    return names;
}

QStringList configurationNames(ProjectElement* element, int flags)
{
    return configurationNames(g_projectSystem, element, flags);
}

QStringList expandBatchBuildConfigurations(ProjectSystem* system, ProjectElement* element, const QString& configuration)
{
    QStringList result;
    if (!system)
        return result;
    const QStringList entries =
        system->inheritedPropertyValue(element, system->builtin.batch_build_configurations, configuration, nullptr)
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (entries.isEmpty())
        return result;
    // "Common" can be selected only as the sole entry. In "Common;Debug" it is not among the
    // candidates as long as the solution has a visible configuration for the platform, so just
    // "Debug" runs.
    const bool commonAlone = entries.size() == 1 && entries.first() == commonConfigurationName();
    const QStringList candidates =
        configurationNames(system, element, commonAlone ? ListCommon | ListPlatformVisible : ListPlatformVisible);
    // The result follows the order of the entries, and within a wildcard the order of the
    // candidates. With Debug, Dist and Release available, "Release;D*" gives Release, Debug, Dist.
    for (const QString& entry : entries) {
        if (!entry.contains(QLatin1Char('*'))) {
            for (const QString& candidate : candidates) {
                if (candidate.compare(entry, Qt::CaseInsensitive) == 0) {
                    // The configuration's own spelling is returned, so an entry "debug" yields
                    // "Debug".
                    result.append(candidate);
                    break;
                }
            }
            continue;
        }
        // Unlike plain entries, wildcards respect case, and they must cover the whole name: "Deb*"
        // matches "Debug" but not "MyDebug".
        const QRegExp pattern(entry, Qt::CaseSensitive, QRegExp::Wildcard);
        for (const QString& candidate : candidates) {
            if (pattern.exactMatch(candidate))
                result.append(candidate);
        }
    }
    return result;
}

void ProjectSystem::setInheritedConfigurations(ProjectElement* element, const QString& configuration,
                                               const QStringList& names)
{
    ProjectElement* solution = solutionAtOrAbove(element);
    // An equal list ends the call early, which avoids creating an element, setting the modified
    // flag and sending a signal for nothing.
    if (!solution || solution->inheritedConfigurations(configuration) == names)
        return;
    ProjectElement* child = solution->configurationChild(configuration);
    if (!child)
        child = addConfigurationElement(solution, configuration);
    child->setProperty(QStringLiteral("inherited_configurations"), names.join(QLatin1Char(';')));
    child->setModified(true);
    // Refreshed after the property is written and before the signal, so that listeners find the
    // new list.
    solution->updateInheritedConfigurations();
    emit configurationsChanged(solution);
}

ProjectElement* addConfigurationElement(ProjectElement* element, const QString& name)
{
    if (!element)
        return nullptr;
    ProjectElement* configuration = new ProjectElement(QStringLiteral("configuration"));
    // Named before it is attached, because a parent keeps its configuration children by name.
    configuration->setName(name);
    element->appendChild(configuration);
    return configuration;
}

void deleteConfigurationElements(ProjectSystem* system, ProjectElement* element, const QString& name)
{
    if (!element)
        return;
    for (ProjectElement* child : element->childElements()) {
        // The name must match exactly, including case. A matching element is destroyed with no
        // descent into it, so pointers to it held elsewhere become invalid.
        if (child->isConfiguration() && child->property(QStringLiteral("Name")) == name) {
            element->removeChild(child);
            delete child;
        } else {
            deleteConfigurationElements(system, child, name);
        }
    }
}

ProjectElement* ProjectElement::findChildByName(const QString& name) const
{
    return configurationChild(name);
}

bool ProjectElement::hasOwnProperty(const ProjectElement* element, const QString& key)
{
    return element && element->hasProperty(key);
}

void ProjectElement::setOwnProperty(ProjectElement* element, const QString& key, const QString& value)
{
    if (element)
        element->setProperty(key, value);
}

bool isSolutionElement(const ProjectElement* element)
{
    return element && element->isSolution();
}

bool isConfigurationElement(const ProjectElement* element)
{
    return element && element->isConfiguration();
}

// The mere presence of "hidden" decides, whatever its value. A configuration with "hidden" set to
// "No" is private here, although collectConfigurationNames treats it as visible.
bool isPublicConfiguration(const ProjectElement* element)
{
    if (isSolutionElement(element))
        return true;
    return isConfigurationElement(element) && !element->hasProperty(QStringLiteral("hidden"));
}

bool isPrivateConfiguration(const ProjectElement* element)
{
    if (isSolutionElement(element))
        return true;
    return isConfigurationElement(element) && element->hasProperty(QStringLiteral("hidden"));
}

// Stops at the nearest solution even if its list is empty, whereas the option lookup goes on to an
// outer solution in that case.
QStringList solutionInheritedConfigurations(const ProjectElement* element, const QString& configuration)
{
    for (const ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->isSolution())
            return at->inheritedConfigurations(configuration);
    }
    return QStringList();
}

QString elementNameOrEmpty(ProjectElement* element)
{
    return element ? element->name() : QString();
}

void removeConfigurationReferences(ProjectSystem* system, ProjectElement* solution, const QString& name)
{
    if (!solution)
        return;
    const QStringList remaining = solution->configurationMap().keys();
    if (system) {
        for (const QString& configuration : remaining) {
            QStringList inherited = solution->inheritedConfigurations(configuration);
            // removeAll returns how many entries it took out, so configurations that never
            // inherited the name are left untouched.
            if (inherited.removeAll(name))
                system->setInheritedConfigurations(solution, configuration, inherited);
        }
    }
    solution->updateInheritedConfigurations();
    replaceStaleBatchEntries(solution, name, remaining, QString());
}

// To be called after the configuration itself was renamed. While the old name is still in the map,
// its entries count as valid and nothing is replaced.
void renameBatchBuildEntries(ProjectElement* solution, const QString& oldName, const QString& newName)
{
    if (solution)
        replaceStaleBatchEntries(solution, oldName, solution->configurationMap().keys(), newName);
}
