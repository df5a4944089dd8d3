#pragma once
// The "Build" script object: builds, rebuilds and cleans of the solution or
// the active project through the main window, the build configuration, the
// active project, and the active project's target processor (its "Target"
// property group). Also the property-group helpers other code calls.
#include "script/engine/ESClass.h"

#include <QString>

class ProjectElement;
class PropertyValueGroupClass;
class ScriptProjectExplorer;

class BuildESClass : public ESClass {
public:
    BuildESClass();

    ESObject* install(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
};

// The current choice of the group for the element in the configuration.
QString propertyGroupValue(ProjectElement* element, const QString& configuration, PropertyValueGroupClass* group);
// Chooses the group's entry named value (the default entry when none is):
// its options are set and its files updated.
void setPropertyGroupValue(ProjectElement* element, const QString& configuration, PropertyValueGroupClass* group,
                           const QString& value);
// The explorer's active project's name in its solution, or an empty text.
QString activeProjectName(ScriptProjectExplorer* explorer);
// Makes the named project active; an empty or unknown name (or a project
// the explorer does not show) makes the first project active.
void setActiveProjectByName(ScriptProjectExplorer* explorer, const QString& name);
