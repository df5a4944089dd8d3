#include "OptionLookup.h"
#include "ProjectPropertyValue.h"
#include "PropertyValueList.h"
#include "project/model/ProjectSystem.h"
#include "qtx/TextHelpers.h"

namespace {

// Information values of a file: when it was made and last modified, each
// looked up afresh.
void appendFileDates(ProjectSystem* system, PropertyValueList* list, const Path& path)
{
    list->appendUnique(new SimplePropertyValue(system->date_created, dateTimeText(path.created())));
    list->appendUnique(new SimplePropertyValue(system->date_modified, dateTimeText(path.lastModified())));
}

} // namespace

PropertyValueList* ProjectSystem::elementPropertyList(ProjectElement* element, const QString& configuration)
{
    ProjectElement* parent = element ? element->parentElement() : nullptr;
    PropertyValueList* list = nullptr;
    if (element && !isDynamicFolder(parent))
        list = elementPropertyValues(element, configuration);
    if (!list)
        list = new PropertyValueList(true);
    if (!element)
        return list;

    auto option = [&](PropertyClass* definition) {
        list->appendUnique(new ProjectPropertyValue(definition, configuration, element));
    };
    auto options = [&](std::initializer_list<PropertyClass*> definitions) {
        for (PropertyClass* definition : definitions)
            option(definition);
    };
    auto information = [&](PropertyClass* definition, const QString& text) {
        list->appendUnique(new SimplePropertyValue(definition, text));
    };
    auto resolvedPath = [&]() {
        element->resolveFilePath(configuration);
        return element->resolvedPath();
    };
    const std::initializer_list<PropertyClass*> buildCommands = {pre_build_command,         pre_build_command_wd,
                                                                 pre_build_command_control, post_build_command,
                                                                 post_build_command_wd,     post_build_command_control};

    switch (element->kind()) {
    case ProjectElement::SolutionKind: {
        const Path resolved = resolvedPath();
        information(name, elementFilePath(element, configuration));
        appendFileDates(this, list, resolved);
        list->appendUnique(new ProjectMacrosProjectPropertyValue(macros, configuration, element));
        options({project_inhibit_indexing, code_completion_options});
        options(buildCommands);
        options({batch_build_configurations, source_code_control_directory, environment_variables});
        break;
    }
    case ProjectElement::ProjectKind:
        option(project_type);
        list->appendUnique(new ProjectDirectoryProjectPropertyValue(project_directory, configuration, element));
        information(full_project_directory, element->directory());
        list->appendUnique(new ProjectMacrosProjectPropertyValue(macros, configuration, element));
        options({project_dependencies, project_can_build_in_parallel, batch_build_configurations,
                 project_inhibit_indexing, code_completion_options});
        options(buildCommands);
        break;
    case ProjectElement::FolderKind:
        if (isDynamicFolder(element)) {
            for (PropertyClass* definition : {path, dynamic_filter, recurse, exclude})
                list->appendUnique(new DynamicFolderPropertyValue(definition, element));
        } else {
            list->appendUnique(new ProjectPropertyValue(filter, commonConfigurationName(), element));
        }
        options({project_inhibit_indexing, code_completion_options});
        break;
    case ProjectElement::FileKind: {
        const Path resolved = resolvedPath();
        information(full_path, elementFilePath(element, configuration));
        information(file_name, element->fileName());
        appendFileDates(this, list, resolved);
        options({project_inhibit_indexing, code_completion_options});
        break;
    }
    default:
        break;
    }
    return list;
}

PropertyValueList* ProjectSystem::filePathPropertyList(const Path& path)
{
    PropertyValueList* list = new PropertyValueList(true);
    list->appendUnique(new SimplePropertyValue(full_path, path.toString()));
    appendFileDates(this, list, path);
    return list;
}
