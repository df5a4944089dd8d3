#pragma once

// StandardOptions: the option schema of the standard project system: one
// member per option definition and per step macro, and the stage option sets
// whose options make a build step out of date when their values change.
// StandardProjectSystem derives from it and its constructor calls
// defineStandardOptions once the ProjectSystem part exists.

#include "project/macros/MacroTable.h"
#include "project/options/PropertyClass.h"

#include <QString>
#include <QStringList>

#include <set>

class ProjectSystem;

class StandardOptions {
public:
    // Four options of each indexed family; eleven build kinds.
    enum { FamilySize = 4, StageCount = 11 };

    StandardOptions() = default;
    StandardOptions(const StandardOptions&) = delete;
    StandardOptions& operator=(const StandardOptions&) = delete;
    // Deletes every definition that defineStandardOptions made.
    ~StandardOptions();

    // Makes the schema: enters the base's shared build, staging and combining
    // options into their stage sets, creates every option (member, name map of
    // the system, stage sets) and last the step macros, which are appended to
    // the system's build-macro list. loadFileTypes follow "Detect" in the
    // load-file type choices; genericOptionsFile is the default of
    // build_generic_options_file_name.
    void defineStandardOptions(ProjectSystem* system, const QStringList& loadFileTypes,
                               const QString& genericOptionsFile);

    // Inserts the definition into the set of that build kind; a second
    // insertion, or a kind outside 0 to 10, changes nothing.
    void addStageOption(const PropertyClass* definition, int kind);

    // Compiler, preprocessor, code-generation, assembler and section options.
    PropertyClass* c_enforce_ansi_checking = nullptr;
    PropertyClass* c_additional_options = nullptr;
    PropertyClass* c_additional_options_from_file = nullptr;
    PropertyClass* c_only_additional_options = nullptr;
    PropertyClass* c_only_additional_options_from_file = nullptr;
    PropertyClass* cpp_only_additional_options = nullptr;
    PropertyClass* cpp_only_additional_options_from_file = nullptr;
    PropertyClass* c_additional_options_backup = nullptr;
    PropertyClass* c_undefine_all_preprocessor_definitions = nullptr;
    PropertyClass* c_preprocessor_definitions = nullptr;
    PropertyClass* c_preprocessor_undefinitions = nullptr;
    PropertyClass* c_ignore_includes = nullptr;
    PropertyClass* c_system_include_directories = nullptr;
    PropertyClass* c_user_include_directories = nullptr;
    PropertyClass* cpp_enable_exceptions = nullptr;
    PropertyClass* cpp_enable_rtti = nullptr;
    PropertyClass* double_is_float = nullptr;
    PropertyClass* asm_additional_options = nullptr;
    PropertyClass* asm_additional_options_from_file = nullptr;
    PropertyClass* asm_generate_listing_file = nullptr;
    PropertyClass* asm_additional_options_backup = nullptr;
    PropertyClass* default_code_section = nullptr;
    PropertyClass* default_data_section = nullptr;
    PropertyClass* default_zeroed_section = nullptr;
    PropertyClass* default_const_section = nullptr;
    PropertyClass* default_vector_section = nullptr;
    PropertyClass* default_isr_section = nullptr;

    // Library, linker and printf/scanf options.
    PropertyClass* link_include_standard_libraries = nullptr;
    PropertyClass* link_standard_libraries_directory = nullptr;
    PropertyClass* link_use_multi_threaded_libraries = nullptr;
    PropertyClass* link_symbol_definitions = nullptr;
    PropertyClass* linker_keep_symbols = nullptr;
    PropertyClass* linker_additional_files = nullptr;
    PropertyClass* linker_additional_options = nullptr;
    PropertyClass* linker_additional_options_from_file = nullptr;
    PropertyClass* linker_section_placement_file = nullptr;
    PropertyClass* linker_section_placement_macros = nullptr;
    PropertyClass* link_use_linker_script_file = nullptr;
    PropertyClass* link_linker_script_file = nullptr;
    PropertyClass* link_dependent_projects = nullptr;
    PropertyClass* linker_output_format = nullptr;
    PropertyClass* linker_map_file = nullptr;
    PropertyClass* link_additional_options_backup = nullptr;
    PropertyClass* linker_printf_fmt_level = nullptr;
    PropertyClass* linker_printf_width_precision_supported = nullptr;
    PropertyClass* linker_printf_fp_enabled = nullptr;
    PropertyClass* linker_printf_wchar_enabled = nullptr;
    PropertyClass* linker_scanf_fmt_level = nullptr;
    PropertyClass* linker_scanf_fp_enabled = nullptr;
    PropertyClass* linker_scanf_character_group_matching_enabled = nullptr;

    // User build-step options.
    PropertyClass* compile_pre_build_command = nullptr;
    PropertyClass* compile_pre_build_command_output_file_name = nullptr;
    PropertyClass* compile_pre_build_command_wd = nullptr;
    PropertyClass* compile_post_build_command = nullptr;
    PropertyClass* compile_post_build_command_wd = nullptr;
    PropertyClass* linker_pre_build_command = nullptr;
    PropertyClass* linker_pre_build_command_wd = nullptr;
    PropertyClass* linker_patch_build_command = nullptr;
    PropertyClass* linker_patch_build_command_wd = nullptr;
    PropertyClass* linker_post_build_command = nullptr;
    PropertyClass* linker_post_build_command_wd = nullptr;
    PropertyClass* linker_post_build_command_output_file = nullptr;
    PropertyClass* archive_post_build_command = nullptr;
    PropertyClass* archive_post_build_command_wd = nullptr;

    // Build, external-build, folder and solution options.
    PropertyClass* linker_memory_map_file = nullptr;
    PropertyClass* linker_memory_map_macros = nullptr;
    PropertyClass* linker_section_placements_segments = nullptr;
    PropertyClass* build_dependency_file_name = nullptr;
    PropertyClass* build_generic_options_file_name = nullptr;
    PropertyClass* build_remove_unused_symbols = nullptr;
    PropertyClass* external_build_command = nullptr;
    PropertyClass* external_clean_command = nullptr;
    PropertyClass* external_c_compile_command = nullptr;
    PropertyClass* external_cpp_compile_command = nullptr;
    PropertyClass* external_assemble_command = nullptr;
    PropertyClass* external_link_command = nullptr;
    PropertyClass* external_archive_command = nullptr;
    PropertyClass* external_objects_file_name = nullptr;
    PropertyClass* unity_build_file_name = nullptr;
    PropertyClass* unity_build_exclude_filter = nullptr;
    PropertyClass* properties_filter = nullptr;

    // Debugger and loader options; the arrays are indexed families whose
    // index 0 carries the plain key.
    PropertyClass* debug_register_definition_file = nullptr;
    PropertyClass* external_start_address = nullptr;
    PropertyClass* external_debug_symbols_file_name[FamilySize] = {};
    PropertyClass* external_debug_symbols_load_address[FamilySize] = {};
    PropertyClass* debug_target_connection = nullptr;
    PropertyClass* debug_working_directory = nullptr;
    PropertyClass* debug_command_arguments = nullptr;
    PropertyClass* debug_start_from_entry_point_symbol = nullptr;
    PropertyClass* debug_entry_point_symbol = nullptr;
    PropertyClass* debug_startup_completion_point = nullptr;
    PropertyClass* debug_load_additional_projects = nullptr;
    PropertyClass* debug_dependent_projects = nullptr;
    PropertyClass* debug_initial_breakpoint = nullptr;
    PropertyClass* debug_initial_breakpoint_set_option = nullptr;
    PropertyClass* debug_leave_target_running = nullptr;
    PropertyClass* debug_threads_script = nullptr;
    PropertyClass* debug_threads_max = nullptr;
    PropertyClass* debug_terminal_log_file = nullptr;
    PropertyClass* external_build_file_name = nullptr;
    PropertyClass* external_load_address = nullptr;
    PropertyClass* external_load_file_type = nullptr;
    PropertyClass* debug_additional_load_file[FamilySize] = {};
    PropertyClass* debug_additional_load_file_address[FamilySize] = {};
    PropertyClass* debug_additional_load_file_type[FamilySize] = {};

    // Step macros: valued only while the commands of one build step expand.
    MacroPropertyClass* CombiningOutputFilePathMacro = nullptr;
    MacroPropertyClass* CombiningRelInputPathsMacro = nullptr;
    MacroPropertyClass* StageOutputFilePathMacro = nullptr;
    MacroPropertyClass* TargetPathMacro = nullptr;
    MacroPropertyClass* RelTargetPathMacro = nullptr;
    MacroPropertyClass* PostLinkOutputFilePathMacro = nullptr;
    MacroPropertyClass* MapPathMacro = nullptr;
    MacroPropertyClass* RelMapPathMacro = nullptr;
    MacroPropertyClass* DependencyPathMacro = nullptr;
    MacroPropertyClass* RelDependencyPathMacro = nullptr;
    MacroPropertyClass* DefinesMacro = nullptr;
    MacroPropertyClass* IncludesMacro = nullptr;
    MacroPropertyClass* UndefinesMacro = nullptr;
    MacroPropertyClass* ObjectsMacro = nullptr;
    MacroPropertyClass* ObjectsFilePathMacro = nullptr;
    MacroPropertyClass* RelObjectsFilePathMacro = nullptr;
    MacroPropertyClass* LinkerScriptPathMacro = nullptr;
    MacroPropertyClass* RelLinkerScriptPathMacro = nullptr;
    MacroPropertyClass* AsmOptionsMacro = nullptr;
    MacroPropertyClass* COptionsMacro = nullptr;
    MacroPropertyClass* COnlyOptionsMacro = nullptr;
    MacroPropertyClass* CppOnlyOptionsMacro = nullptr;
    MacroPropertyClass* LinkOptionsMacro = nullptr;

    // Set k holds the options whose change makes a build step of kind k out
    // of date; ordered by identity, only membership counts.
    std::set<const PropertyClass*> stageOptionSets[StageCount];

    // Every definition defineStandardOptions made, in creation order.
    PropertyClassList schemaClasses;

private:
    void defineStepMacros(PropertyClassList& buildMacroClasses);
};

// File kinds and project types, in the order the ProjectSystem base takes them.
QStringList standardFileKindNames();
QStringList standardProjectTypeNames();
