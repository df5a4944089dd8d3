/*
 * Puts together the list of property values for a project element in one configuration, or for a
 * plain file path. An element starts from the values that elementPropertyValues supplies, and the
 * built-in options and information for its kind are then added with appendUnique. Options are
 * added as objects bound to the element, while information such as paths and dates is added as
 * text worked out at the time of the call.
 */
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
    list->appendUnique(new SimplePropertyValue(system->builtin.date_created, dateTimeText(path.created())));
    list->appendUnique(new SimplePropertyValue(system->builtin.date_modified, dateTimeText(path.lastModified())));
}

} // namespace

// Returns a list in every case, an empty one for a null element, so callers need no null test.
PropertyValueList* ProjectSystem::elementPropertyList(ProjectElement* element, const QString& configuration)
{
    ProjectElement* parent = element ? element->parentElement() : nullptr;
    PropertyValueList* list = nullptr;
    // An element directly inside a dynamic folder skips this step and shows just the built-in
    // values added below.
    if (element && !isDynamicFolder(parent))
        list = elementPropertyValues(element, configuration);
    // Also covers elementPropertyValues returning null; the helpers below use the list without
    // testing it.
    if (!list)
        list = new PropertyValueList(true);
    if (!element)
        return list;

    // The helpers capture local variables by reference and must not outlive this call.
    auto option = [&](PropertyClass* definition) {
        list->appendUnique(new ProjectPropertyValue(definition, configuration, element));
    };
    auto options = [&](std::initializer_list<PropertyClass*> definitions) {
        for (PropertyClass* definition : definitions)
            option(definition);
    };
    // The text is fixed when the list is built; a later change to the file or element shows only
    // in a new list.
    auto information = [&](PropertyClass* definition, const QString& text) {
        list->appendUnique(new SimplePropertyValue(definition, text));
    };
    // Resolving comes first because the path depends on the configuration; the path read
    // afterwards is the one for this configuration.
    auto resolvedPath = [&]() {
        element->resolveFilePath(configuration);
        return element->resolvedPath();
    };
    const std::initializer_list<PropertyClass*> buildCommands = {
        builtin.pre_build_command,  builtin.pre_build_command_wd,  builtin.pre_build_command_control,
        builtin.post_build_command, builtin.post_build_command_wd, builtin.post_build_command_control};

    // The cases that declare a local path need their own braces, since C++ does not allow a jump
    // to a later case past an initialized variable.
    switch (element->kind()) {
    case ProjectElement::SolutionKind: {
        const Path resolved = resolvedPath();
        information(builtin.name, elementFilePath(element, configuration));
        appendFileDates(this, list, resolved);
        list->appendUnique(new ProjectMacrosProjectPropertyValue(builtin.macros, configuration, element));
        options({builtin.project_inhibit_indexing, builtin.code_completion_options});
        options(buildCommands);
        options(
            {builtin.batch_build_configurations, builtin.source_code_control_directory, builtin.environment_variables});
        break;
    }
    case ProjectElement::ProjectKind:
        option(builtin.project_type);
        list->appendUnique(new ProjectDirectoryProjectPropertyValue(builtin.project_directory, configuration, element));
        // The directory is listed twice: above as an option bound to the element, here as the
        // plain text that the element reports.
        information(builtin.full_project_directory, element->directory());
        list->appendUnique(new ProjectMacrosProjectPropertyValue(builtin.macros, configuration, element));
        options({builtin.project_dependencies, builtin.project_can_build_in_parallel,
                 builtin.batch_build_configurations, builtin.project_inhibit_indexing,
                 builtin.code_completion_options});
        options(buildCommands);
        break;
    case ProjectElement::FolderKind:
        // The values of a dynamic folder take no configuration, so they are the same whichever one
        // was asked for.
        if (isDynamicFolder(element)) {
            for (PropertyClass* definition : {builtin.path, builtin.dynamic_filter, builtin.recurse, builtin.exclude})
                list->appendUnique(new DynamicFolderPropertyValue(definition, element));
        } else {
            // The filter is tied to "Common" instead of the requested configuration, so a folder
            // has one filter for all of them.
            list->appendUnique(new ProjectPropertyValue(builtin.filter, commonConfigurationName(), element));
        }
        options({builtin.project_inhibit_indexing, builtin.code_completion_options});
        break;
    case ProjectElement::FileKind: {
        const Path resolved = resolvedPath();
        information(builtin.full_path, elementFilePath(element, configuration));
        information(builtin.file_name, element->fileName());
        appendFileDates(this, list, resolved);
        options({builtin.project_inhibit_indexing, builtin.code_completion_options});
        break;
    }
    // Elements of other kinds keep what the list held at the start.
    default:
        break;
    }
    return list;
}

// Works from the path alone, with no element or configuration, so the list holds information and
// no options.
PropertyValueList* ProjectSystem::filePropertyValues(const Path& path)
{
    PropertyValueList* list = new PropertyValueList(true);
    list->appendUnique(new SimplePropertyValue(builtin.full_path, path.toString()));
    appendFileDates(this, list, path);
    return list;
}
