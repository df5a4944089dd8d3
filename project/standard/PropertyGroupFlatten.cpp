// Turning an element's property-group choices into plain option values.

#include "project/model/ProjectSystem.h"
#include "project/options/OptionLookup.h"

void ProjectSystem::flattenPropertyGroups(ProjectElement* element)
{
    PropertyValueGroupFile* file = propertyGroupsFile(element, commonConfigurationName());
    if (!file)
        return;
    applyPropertyGroups(file, element, commonConfigurationName());
    removePropertyValue(element, builtin.property_groups_file_path, commonConfigurationName());
}
