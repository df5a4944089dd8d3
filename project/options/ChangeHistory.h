#pragma once

// PropertyChangeRecord: one entry of the project system's option change
// history, enough to undo the change and to tell a build what changed when.

#include <QDateTime>
#include <QString>

class ProjectElement;
class PropertyClass;

struct PropertyChangeRecord {
    PropertyChangeRecord(ProjectElement* element, const PropertyClass* property, const QString& configuration,
                         const QDateTime& time, const QString& previousValue, bool elementWasModified,
                         bool configurationWasModified)
        : element(element), property(property), configuration(configuration), time(time), previousValue(previousValue),
          elementWasModified(elementWasModified), configurationWasModified(configurationWasModified)
    {
    }

    // Neither the element nor the option is owned.
    ProjectElement* element;
    const PropertyClass* property;
    QString configuration;
    QDateTime time;
    // The element's own value before the change; null when it held none.
    QString previousValue;
    bool elementWasModified;
    bool configurationWasModified;
};
