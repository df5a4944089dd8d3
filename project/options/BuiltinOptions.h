#pragma once

// BuiltinOptions: the option schema every project system has, whatever its
// toolchain: one member per built-in option definition. ProjectSystem holds it
// as builtin and its constructor calls defineBuiltinOptions.

#include "PropertyClass.h"
#include "project/macros/MacroTable.h"

#include <QString>
#include <QStringList>

class ProjectSystem;

class BuiltinOptions {
public:
    BuiltinOptions() = default;
    BuiltinOptions(const BuiltinOptions&) = delete;
    BuiltinOptions& operator=(const BuiltinOptions&) = delete;
    // Deletes every definition that defineBuiltinOptions made.
    ~BuiltinOptions();

    // Makes the schema: creates every option and enters the indexed ones in
    // the system's name map. The file kinds and project types of the system
    // give two of the choice lists.
    void defineBuiltinOptions(ProjectSystem* system);

    // First run: information, file, folder, project and configuration
    // options. filter and build_output_file_name name two rows each: the
    // second row of each pair is dynamic_filter and build_library_file_name.
    PropertyClass* date_created = nullptr;
    PropertyClass* date_modified = nullptr;
    PropertyClass* Platform = nullptr;
    PropertyClass* full_path = nullptr;
    PropertyClass* relative_path = nullptr;
    PropertyClass* Name = nullptr;
    PropertyClass* file_name = nullptr;
    PropertyClass* file_codec = nullptr;
    PropertyClass* file_open_with = nullptr;
    PropertyClass* file_type = nullptr;
    PropertyClass* file_flag = nullptr;
    PropertyClass* project_flag = nullptr;
    PropertyClass* solution_flag = nullptr;
    PropertyClass* filter = nullptr;
    PropertyClass* path = nullptr;
    PropertyClass* dynamic_filter = nullptr;
    PropertyClass* recurse = nullptr;
    PropertyClass* exclude = nullptr;
    PropertyClass* project_type = nullptr;
    PropertyClass* name = nullptr;
    PropertyClass* project_directory = nullptr;
    PropertyClass* full_project_directory = nullptr;
    PropertyClass* project_dependencies = nullptr;
    PropertyClass* project_can_build_in_parallel = nullptr;
    PropertyClass* macros = nullptr;
    PropertyClass* package_dependencies = nullptr;
    PropertyClass* batch_build_configurations = nullptr;
    PropertyClass* inherited_configurations = nullptr;
    PropertyClass* public_configurations = nullptr;
    PropertyClass* private_configurations = nullptr;
    PropertyClass* project_inhibit_indexing = nullptr;
    PropertyClass* source_code_control_directory = nullptr;
    PropertyClass* code_completion_options = nullptr;
    PropertyClass* environment_variables = nullptr;

    // Second run: build, staging, combining, property groups and user build
    // steps.
    PropertyClass* build_toolchain_directory = nullptr;
    PropertyClass* build_treat_warnings_as_errors = nullptr;
    PropertyClass* build_suppress_warnings = nullptr;
    PropertyClass* build_intermediate_directory = nullptr;
    PropertyClass* build_output_directory = nullptr;
    PropertyClass* build_root_output_directory = nullptr;
    PropertyClass* build_object_file_name = nullptr;
    PropertyClass* build_output_file_name = nullptr;
    PropertyClass* build_library_file_name = nullptr;
    PropertyClass* build_quietly = nullptr;
    PropertyClass* build_debug_information = nullptr;
    PropertyClass* build_exclude_from_build = nullptr;
    PropertyClass* build_always_rebuild = nullptr;
    PropertyClass* stage_output_filepath = nullptr;
    PropertyClass* stage_command = nullptr;
    PropertyClass* stage_command_wd = nullptr;
    PropertyClass* stage_set_readonly = nullptr;
    PropertyClass* stage_post_build_command = nullptr;
    PropertyClass* stage_post_build_command_wd = nullptr;
    PropertyClass* combine_output_filepath = nullptr;
    PropertyClass* combine_command = nullptr;
    PropertyClass* combine_command_wd = nullptr;
    PropertyClass* combine_set_readonly = nullptr;
    PropertyClass* property_groups_file_path = nullptr;
    PropertyClass* pre_build_command = nullptr;
    PropertyClass* pre_build_command_wd = nullptr;
    PropertyClass* pre_build_command_control = nullptr;
    PropertyClass* post_build_command = nullptr;
    PropertyClass* post_build_command_wd = nullptr;
    PropertyClass* post_build_command_control = nullptr;

    // Every definition defineBuiltinOptions made, in creation order.
    PropertyClassList schemaClasses;
};

// The text encodings offered to users: "Default" first when withDefault,
// then "UTF-8" and the others; with groups each entry is the name, "~~" and
// its group ("Common", "ISO", "Code Pages", "Eastern", "Others").
QStringList textCodecNames(bool withDefault, bool withGroups);
