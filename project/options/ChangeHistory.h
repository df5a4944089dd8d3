#pragma once

// PropertyChangeRecord: one entry of the project system's option change
// history, enough to undo the change and to tell a build what changed when.

#include <QDateTime>
#include <QString>

class ProjectElement;
class PropertyClass;

struct PropertyChangeRecord {
    PropertyChangeRecord(ProjectElement* givenElement, const PropertyClass* givenProperty,
                         const QString& givenConfiguration, const QDateTime& givenTime,
                         const QString& givenPreviousValue, bool givenElementWasModified,
                         bool givenConfigurationWasModified)
        : element(givenElement), property(givenProperty), configuration(givenConfiguration), time(givenTime),
          previousValue(givenPreviousValue), elementWasModified(givenElementWasModified),
          configurationWasModified(givenConfigurationWasModified)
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
