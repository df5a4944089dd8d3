/*
 * Keeps a history of option changes, newest first, which serves to undo them and to tell a build
 * whether an option is still as it was at a given time. A removal notes the old value and modified
 * flags, clears the value, then puts a record at the front and signals the change.
 * clearPropertyValue passes the configuration element's earlier flag back through the shared
 * member lastConfigurationModified. Undo takes records off the front, so each insertion has to
 * keep the newest-first order.
 */
#include "ChangeHistory.h"

#include "OptionLookup.h"
#include "OptionRegistry.h"
#include "project/builder/Builder.h"
#include "project/model/ProjectSystem.h"

#include <QFileInfo>

namespace {

// The configurations that the configuration inherits, as the nearest solution
// at or above the element lists them; solutions further up are not consulted.
QStringList nearestInheritedConfigurations(const ProjectElement* element, const QString& configuration)
{
    for (const ProjectElement* at = element; at; at = at->parentElement()) {
        if (at->isSolution())
            return at->inheritedConfigurations(configuration);
    }
    return QStringList();
}

} // namespace

// Makes no history record and sends no signal, so both removal and undo can use it and do their
// own bookkeeping. It may destroy the configuration element; pointers to that element must be
// looked up again afterwards.
void ProjectSystem::clearPropertyValue(ProjectElement* element, const QString& name, const QString& configuration)
{
    if (!element)
        return;
    ProjectElement* child = element->configurationChild(configuration);
    if (!child)
        return;
    // Read before the removal, so that it holds the state before the change, and before the
    // element may be deleted.
    lastConfigurationModified = child->isModified();
    child->removeProperty(name);
    // A solution keeps its empty configuration elements: they define its
    // configurations.
    const QMap<QString, QString>& left = child->properties();
    // With "Name" as the sole property left, the element sets no option. A project's "Debug"
    // element holding "Name" and one option goes away once that option is cleared.
    if (!element->isSolution() && left.size() == 1 && left.contains(QStringLiteral("Name"))) {
        element->removeChild(child);
        delete child;
    }
}

void ProjectSystem::removePropertyValue(ProjectElement* element, const PropertyClass* definition,
                                        const QString& configuration)
{
    if (!element || !definition)
        return;
    // Has to be read before the clearing. Null means that no own value existed, while a value set
    // to empty text comes back empty but not null; undo depends on the difference.
    const QString previousValue = ownPropertyValue(element, definition, configuration);
    const bool elementWasModified = element->isModified();
    // Without a configuration element nothing was modified there; the flag of
    // an earlier change must not reach this record.
    lastConfigurationModified = false;
    clearPropertyValue(element, definition->name(), configuration);
    changeHistory.prepend(new PropertyChangeRecord(element, definition, configuration, QDateTime::currentDateTime(),
                                                   previousValue, elementWasModified, lastConfigurationModified));
    emit propertyChanged(element, configuration, definition);
}

bool ProjectSystem::unchangedSince(ProjectElement* element, const PropertyClass* definition,
                                   const QString& configuration, const QDateTime& time)
{
    if (changeHistory.isEmpty())
        return true;
    // Without an element, a later change of the option counts wherever it was made and in
    // whichever configuration.
    if (!element) {
        for (const PropertyChangeRecord* record : qAsConst(changeHistory)) {
            if (record->property == definition && record->time > time)
                return false;
        }
        return true;
    }
    const QStringList inherited = nearestInheritedConfigurations(element, configuration);
    for (const PropertyChangeRecord* record : qAsConst(changeHistory)) {
        // A record made exactly at the given time does not count as later. Changes on enclosing
        // elements do count, since their values can be inherited.
        if (record->property != definition || !(record->time > time) || !isAtOrAbove(record->element, element))
            continue;
        if (record->configuration == configuration || record->configuration == commonConfigurationName() ||
            inherited.contains(record->configuration))
            return false;
    }
    return true;
}

// The result is true while the option is unchanged since the time, and false once the history or
// the file date shows a change.
bool ProjectSystem::hasPropertyChanged(ProjectElement* element, const PropertyClass* definition,
                                       const QString& configuration, const QDateTime& time, Builder* builder,
                                       bool quiet, bool checkFile)
{
    bool unchanged = unchangedSince(element, definition, configuration, time);
    if (!unchanged && !quiet && builder && definition)
        builder->note(definition->title() + QStringLiteral(" property has changed."));
    // The file is looked at only if the history found nothing, as otherwise the answer is already
    // settled.
    if (checkFile && unchanged) {
        const QString fileName = expandedPropertyValue(element, definition, configuration);
        // A missing file has no time to compare; its absence is the build's
        // own concern.
        const QDateTime modified = fileName.isEmpty() ? QDateTime() : QFileInfo(fileName).lastModified();
        if (modified.isValid() && time < modified) {
            unchanged = false;
            if (!quiet && builder)
                builder->message(fileName + QStringLiteral(" has been modified."));
        }
    }
    return unchanged;
}

void ProjectSystem::resetChangeTracking()
{
    updateSolution(nullptr);
    // The flags and the history go together: the records hold earlier modified flags, which a
    // later undo would bring back.
    clearModified(solutionElement, true);
    clearChangeHistory();
}

void ProjectSystem::revertChangesSince(const QDateTime& time)
{
    // Undoing from the newest back makes repeated changes end at the oldest value. If an option
    // went from A to B to C, the records restore B first, then A. A record made exactly at the
    // given time is undone too.
    while (!changeHistory.isEmpty() && !(changeHistory.first()->time < time)) {
        PropertyChangeRecord* record = changeHistory.takeFirst();
        if (record->previousValue.isNull())
            clearPropertyValue(record->element, record->property->name(), record->configuration);
        else
            setProperty(record->element, record->property->name(), record->configuration, record->previousValue);
        record->element->setModified(record->elementWasModified);
        // Looked up afresh, because restoring the value may have deleted or created the
        // configuration element.
        if (ProjectElement* child = record->element->configurationChild(record->configuration))
            child->setModified(record->configurationWasModified);
        emit propertyChanged(record->element, record->configuration, record->property);
        delete record;
    }
}

bool ProjectSystem::hasChangesSince(const QDateTime& time) const
{
    // The front record is the newest, so it alone decides.
    return !changeHistory.isEmpty() && !(changeHistory.first()->time < time);
}
