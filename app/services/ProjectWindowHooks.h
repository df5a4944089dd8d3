#pragma once

// ProjectWindowHooks: how an edition window extends the project explorer
// without deriving from it; registered through
// ProjectExplorerService::setProjectWindowHooks. The defaults change nothing.

#include <QList>
#include <QString>

class ProjectElement;
class PropertyValue;
class QMenu;

class ProjectWindowHooks {
public:
    virtual ~ProjectWindowHooks();

    // Adds the edition's entries to an item's context menu.
    virtual QMenu* addProjectMenuItems(QMenu* menu, ProjectElement* element, const QString& configuration)
    {
        (void)element;
        (void)configuration;
        return menu;
    }
    // Whether a change of the option must refresh the explorer.
    virtual bool propertyNeedsRefresh(ProjectElement* element, const QString& option)
    {
        (void)element;
        (void)option;
        return false;
    }
    // The option values the property views show for an element.
    virtual QList<PropertyValue*> filterPropertyValues(ProjectElement* element, const QList<PropertyValue*>& values)
    {
        (void)element;
        return values;
    }
};
