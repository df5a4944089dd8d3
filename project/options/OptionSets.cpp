#include "OptionSets.h"

#include "ProjectPropertyValue.h"
#include "PropertyValueList.h"
#include "base/BuildIdentity.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "project/standard/PropertyValueGroupFile.h"
#include "project/standard/PropertyValueGroupValue.h"
#include "project/standard/StandardProjectSystem.h"

void appendUniqueClass(PropertyClassList& list, PropertyClass* definition)
{
    if (definition && !list.contains(definition))
        list.append(definition);
}

void appendUniqueClasses(PropertyClassList& list, std::initializer_list<PropertyClass*> definitions)
{
    for (PropertyClass* definition : definitions)
        appendUniqueClass(list, definition);
}

void appendUniqueClasses(PropertyClassList& list, const PropertyClassList& definitions)
{
    for (PropertyClass* definition : definitions)
        appendUniqueClass(list, definition);
}

void StandardProjectSystem::commonCompileOptionClasses(ProjectElement* element, const QString& configuration,
                                                       PropertyClassList& list)
{
    appendUniqueClasses(list, {c_preprocessor_definitions,
                               c_preprocessor_undefinitions,
                               c_user_include_directories,
                               c_system_include_directories,
                               c_undefine_all_preprocessor_definitions,
                               c_ignore_includes,
                               builtin.build_treat_warnings_as_errors,
                               builtin.build_suppress_warnings,
                               builtin.build_debug_information,
                               builtin.build_quietly,
                               default_code_section,
                               default_data_section,
                               default_zeroed_section,
                               default_const_section,
                               default_vector_section,
                               default_isr_section,
                               compile_pre_build_command,
                               compile_pre_build_command_output_file_name,
                               compile_pre_build_command_wd,
                               compile_post_build_command,
                               compile_post_build_command_wd,
                               build_dependency_file_name});
    compilerToolOptionClasses(element, configuration, list);
}

void StandardProjectSystem::cOptionClasses(ProjectElement* element, const QString& configuration,
                                           PropertyClassList& list)
{
    appendUniqueClasses(list, {c_additional_options, c_additional_options_from_file});
    if (cppSupportEnabled())
        appendUniqueClasses(list, {c_only_additional_options, c_only_additional_options_from_file});
    appendUniqueClass(list, c_enforce_ansi_checking);
    commonCompileOptionClasses(element, configuration, list);
}

void StandardProjectSystem::cppOptionClasses(ProjectElement*, const QString&, PropertyClassList& list)
{
    appendUniqueClasses(list, {cpp_only_additional_options, cpp_only_additional_options_from_file,
                               cpp_enable_exceptions, cpp_enable_rtti});
}

void StandardProjectSystem::asmOptionClasses(ProjectElement* element, const QString& configuration,
                                             PropertyClassList& list)
{
    appendUniqueClasses(list, {asm_additional_options, asm_additional_options_from_file, asm_generate_listing_file});
    commonCompileOptionClasses(element, configuration, list);
}

void StandardProjectSystem::linkerOptionClasses(ProjectElement* element, const QString& configuration,
                                                PropertyClassList& list)
{
    appendUniqueClasses(list, {double_is_float,
                               linker_memory_map_file,
                               linker_memory_map_macros,
                               linker_map_file,
                               linker_section_placement_file,
                               linker_section_placement_macros,
                               linker_section_placements_segments,
                               link_use_linker_script_file,
                               link_linker_script_file,
                               link_dependent_projects,
                               link_include_standard_libraries,
                               link_standard_libraries_directory,
                               link_use_multi_threaded_libraries,
                               linker_additional_files,
                               linker_additional_options,
                               linker_additional_options_from_file,
                               linker_output_format,
                               linker_printf_fmt_level,
                               linker_printf_fp_enabled,
                               linker_printf_wchar_enabled,
                               linker_printf_width_precision_supported,
                               linker_scanf_fmt_level,
                               linker_scanf_fp_enabled,
                               linker_scanf_character_group_matching_enabled,
                               linker_pre_build_command,
                               linker_pre_build_command_wd,
                               linker_patch_build_command,
                               linker_patch_build_command_wd,
                               linker_post_build_command,
                               linker_post_build_command_wd,
                               linker_post_build_command_output_file,
                               link_symbol_definitions,
                               linker_keep_symbols});
    linkerToolOptionClasses(element, configuration, list);
}

void StandardProjectSystem::archiverOptionClasses(ProjectElement*, const QString&, PropertyClassList& list)
{
    appendUniqueClasses(list, {archive_post_build_command, archive_post_build_command_wd});
}

void StandardProjectSystem::debugOptionClasses(ProjectElement*, const QString&, PropertyClassList& list)
{
    appendUniqueClasses(list, debugOptionList);
    appendUniqueClasses(list,
                        {debug_target_connection, debug_command_arguments, debug_working_directory,
                         debug_leave_target_running, debug_threads_script, debug_threads_max, debug_terminal_log_file});
    for (int i = 0; i < 4; ++i)
        appendUniqueClasses(list, {debug_additional_load_file[i], debug_additional_load_file_address[i],
                                   debug_additional_load_file_type[i]});
    appendUniqueClasses(list, {debug_start_from_entry_point_symbol, debug_entry_point_symbol,
                               debug_startup_completion_point, debug_load_additional_projects, debug_initial_breakpoint,
                               debug_initial_breakpoint_set_option, debug_register_definition_file});
}

void StandardProjectSystem::targetOptionClasses(ProjectElement*, const QString&, PropertyClassList&) {}

void StandardProjectSystem::compilerToolOptionClasses(ProjectElement* element, const QString& configuration,
                                                      PropertyClassList& list)
{
    loadGenericOptions(element, configuration, false);
    appendUniqueClasses(list, compilerToolOptions);
}

void StandardProjectSystem::assemblerToolOptionClasses(ProjectElement* element, const QString& configuration,
                                                       PropertyClassList& list)
{
    loadGenericOptions(element, configuration, false);
    appendUniqueClasses(list, assemblerToolOptions);
}

void StandardProjectSystem::linkerToolOptionClasses(ProjectElement* element, const QString& configuration,
                                                    PropertyClassList& list)
{
    loadGenericOptions(element, configuration, false);
    appendUniqueClasses(list, linkerToolOptions);
}

void StandardProjectSystem::projectTypeOptionClasses(ProjectElement* element, const QString& configuration,
                                                     PropertyClassList& list, const QString& projectType)
{
    const bool cpp = cppSupportEnabled();
    auto outputOptions = [&] {
        appendUniqueClasses(list, {ConfigurationMacro, builtin.build_output_directory,
                                   builtin.build_intermediate_directory, builtin.build_object_file_name});
    };
    auto loadOptions = [&] {
        appendUniqueClasses(list, {external_build_file_name, external_load_address, external_load_file_type});
        for (int i = 0; i < 4; ++i)
            appendUniqueClasses(list, {external_debug_symbols_file_name[i], external_debug_symbols_load_address[i]});
    };
    auto externalCompileCommands = [&] {
        appendUniqueClasses(list,
                            {external_c_compile_command, external_cpp_compile_command, external_assemble_command});
    };
    auto compilerLists = [&] {
        cOptionClasses(element, configuration, list);
        if (cpp)
            cppOptionClasses(element, configuration, list);
        asmOptionClasses(element, configuration, list);
    };
    auto externalLibraryCompileOptions = [&] {
        appendUniqueClasses(list,
                            {asm_additional_options, c_additional_options, c_only_additional_options,
                             cpp_only_additional_options, c_preprocessor_definitions, c_user_include_directories,
                             compile_pre_build_command, compile_pre_build_command_output_file_name,
                             compile_pre_build_command_wd, compile_post_build_command, compile_post_build_command_wd});
    };

    if (projectType == QLatin1String("Executable")) {
        outputOptions();
        compilerLists();
        linkerOptionClasses(element, configuration, list);
        debugOptionClasses(element, configuration, list);
        appendUniqueClasses(list, {builtin.build_output_file_name, builtin.property_groups_file_path});
        loadOptions();
        externalCompileCommands();
        appendUniqueClasses(list, {external_link_command, external_objects_file_name});
    } else if (projectType == QLatin1String("Library")) {
        outputOptions();
        compilerLists();
        archiverOptionClasses(element, configuration, list);
        appendUniqueClass(list, builtin.build_library_file_name);
        externalCompileCommands();
        appendUniqueClasses(list, {external_archive_command, external_objects_file_name});
    } else if (projectType == QLatin1String("Object file")) {
        outputOptions();
        compilerLists();
    } else if (projectType == QLatin1String("Staging")) {
        appendUniqueClasses(list, {builtin.build_output_directory, builtin.stage_post_build_command,
                                   builtin.stage_post_build_command_wd, builtin.stage_command, builtin.stage_command_wd,
                                   builtin.stage_output_filepath, builtin.stage_set_readonly});
    } else if (projectType == QLatin1String("Combining")) {
        appendUniqueClasses(list, {builtin.build_output_directory, builtin.combine_command, builtin.combine_command_wd,
                                   builtin.combine_output_filepath, builtin.combine_set_readonly});
    } else if (projectType == QLatin1String("Externally Built Executable")) {
        outputOptions();
        appendUniqueClasses(list, {builtin.build_output_file_name, external_build_command, external_clean_command});
        externalCompileCommands();
        appendUniqueClasses(list, {external_link_command,
                                   external_objects_file_name,
                                   asm_additional_options,
                                   c_additional_options,
                                   c_only_additional_options,
                                   cpp_only_additional_options,
                                   linker_additional_options,
                                   c_preprocessor_definitions,
                                   c_user_include_directories,
                                   c_system_include_directories,
                                   compile_pre_build_command,
                                   compile_pre_build_command_output_file_name,
                                   compile_pre_build_command_wd,
                                   compile_post_build_command,
                                   compile_post_build_command_wd,
                                   link_use_linker_script_file,
                                   link_linker_script_file,
                                   link_dependent_projects,
                                   linker_pre_build_command,
                                   linker_pre_build_command_wd,
                                   linker_post_build_command,
                                   linker_post_build_command_wd,
                                   linker_post_build_command_output_file,
                                   build_generic_options_file_name});
        assemblerToolOptionClasses(element, configuration, list);
        compilerToolOptionClasses(element, configuration, list);
        linkerToolOptionClasses(element, configuration, list);
        appendUniqueClasses(
            list, {asm_additional_options_backup, c_additional_options_backup, link_additional_options_backup});
        loadOptions();
        debugOptionClasses(element, configuration, list);
        appendUniqueClasses(list, {builtin.property_groups_file_path, linker_memory_map_file, linker_memory_map_macros,
                                   linker_section_placements_segments});
        targetOptionClasses(element, configuration, list);
    } else if (projectType == QLatin1String("Externally Built Library")) {
        outputOptions();
        appendUniqueClasses(list, {builtin.build_library_file_name, external_build_command, external_clean_command});
        externalCompileCommands();
        appendUniqueClasses(list, {external_archive_command, external_objects_file_name});
        externalLibraryCompileOptions();
        targetOptionClasses(element, configuration, list);
    } else if (projectType == QLatin1String("Externally Built Object file")) {
        outputOptions();
        appendUniqueClasses(list, {external_build_command, external_clean_command});
        externalCompileCommands();
        externalLibraryCompileOptions();
        targetOptionClasses(element, configuration, list);
    }
}

PropertyValueList* StandardProjectSystem::elementPropertyValues(ProjectElement* element, const QString& configuration)
{
    PropertyValueList* values = new PropertyValueList(true);
    if (!element)
        return values;

    PropertyClassList definitions;
    ProjectElement* project = element->isConfiguration() ? nullptr : enclosingProject(element);
    switch (element->kind()) {
    case ProjectElement::SolutionKind:
        for (ProjectElement* member : element->projects())
            projectTypeOptionClasses(element, configuration, definitions,
                                     inheritedPropertyValue(member, builtin.project_type, configuration));
        appendUniqueClass(definitions, builtin.file_codec);
        break;
    case ProjectElement::ProjectKind:
        projectTypeOptionClasses(element, configuration, definitions,
                                 inheritedPropertyValue(element, builtin.project_type, configuration));
        appendUniqueClasses(definitions,
                            {builtin.build_exclude_from_build, builtin.build_always_rebuild, builtin.file_codec});
        break;
    case ProjectElement::FolderKind: {
        const QString type = project ? inheritedPropertyValue(project, builtin.project_type, configuration) : QString();
        if (type == QLatin1String("Executable") || type == QLatin1String("Library") ||
            type == QLatin1String("Object file")) {
            projectTypeOptionClasses(element, configuration, definitions, QStringLiteral("Object file"));
            appendUniqueClasses(
                definitions, {builtin.build_intermediate_directory, unity_build_file_name, unity_build_exclude_filter});
        } else if (type == QLatin1String("Staging")) {
            projectTypeOptionClasses(element, configuration, definitions, type);
        }
        appendUniqueClasses(definitions, {builtin.build_exclude_from_build, builtin.build_always_rebuild,
                                          builtin.file_type, builtin.file_codec});
        break;
    }
    case ProjectElement::FileKind:
        fileOptionClasses(element, project, configuration, definitions);
        break;
    default:
        break;
    }

    const QStringList filter =
        inheritedPropertyValue(element, properties_filter, configuration).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (PropertyClass* definition : definitions) {
        if (!filter.isEmpty() && !filter.contains(definition->page()))
            continue;
        values->appendUnique(new ProjectPropertyValue(definition, configuration, element));
    }

    if (element->isProject()) {
        if (PropertyValueGroupFile* groups = propertyGroupsFile(element, configuration)) {
            const bool executable =
                inheritedPropertyValue(element, builtin.project_type, configuration) == QLatin1String("Executable");
            for (PropertyValueGroupClass* group : groups->groups()) {
                if (group->fromLibrary && !executable)
                    continue;
                values->appendUnique(new PropertyValueGroupValue(group, configuration, element));
            }
        }
    }
    return values;
}

void StandardProjectSystem::fileOptionClasses(ProjectElement* file, ProjectElement* project,
                                              const QString& configuration, PropertyClassList& list)
{
    const QString type = project ? inheritedPropertyValue(project, builtin.project_type, configuration) : QString();
    if (type == QLatin1String("Staging")) {
        appendUniqueClasses(list, {builtin.stage_output_filepath, builtin.stage_command, builtin.stage_command_wd,
                                   builtin.build_exclude_from_build, builtin.stage_set_readonly});
        return;
    }
    appendUniqueClasses(list, {builtin.file_codec, builtin.file_open_with, builtin.file_type});
    if (!project)
        return;
    appendUniqueClasses(list, {builtin.build_exclude_from_build, builtin.build_always_rebuild});

    const bool external = isExternallyBuiltType(type);
    const std::initializer_list<PropertyClass*> externalCompileOptions = {
        c_preprocessor_definitions,   c_user_include_directories,
        compile_pre_build_command,    compile_pre_build_command_output_file_name,
        compile_pre_build_command_wd, compile_post_build_command,
        compile_post_build_command_wd};
    const QString kind = classifyFileByExtension(file, configuration);
    if (kind == QLatin1String("C")) {
        appendUniqueClass(list, external_c_compile_command);
        if (external) {
            compilerToolOptionClasses(file, configuration, list);
            appendUniqueClasses(list, {c_additional_options, c_only_additional_options});
            appendUniqueClasses(list, externalCompileOptions);
        } else {
            cOptionClasses(file, configuration, list);
        }
        appendUniqueClass(list, builtin.build_object_file_name);
    } else if (kind == QLatin1String("C++")) {
        appendUniqueClass(list, external_cpp_compile_command);
        if (external) {
            compilerToolOptionClasses(file, configuration, list);
            appendUniqueClasses(list, {c_additional_options, cpp_only_additional_options});
            appendUniqueClasses(list, externalCompileOptions);
        } else {
            cOptionClasses(file, configuration, list);
            cppOptionClasses(file, configuration, list);
        }
        appendUniqueClass(list, builtin.build_object_file_name);
    } else if (kind == QLatin1String("Assembly")) {
        appendUniqueClass(list, external_assemble_command);
        if (external) {
            assemblerToolOptionClasses(file, configuration, list);
            appendUniqueClass(list, asm_additional_options);
            appendUniqueClasses(list, externalCompileOptions);
        } else {
            asmOptionClasses(file, configuration, list);
        }
        appendUniqueClass(list, builtin.build_object_file_name);
    }
}
