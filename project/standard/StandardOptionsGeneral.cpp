// The general page: memory map, dependency and generic-options files,
// external build commands, unity builds and the solution filter.

#include "StandardOptionsTable.h"

namespace {

const StandardOptionRow kGeneralRows[] = {
    {&StandardOptions::linker_memory_map_file,
     nullptr,
     "linker_memory_map_file",
     PropertyClass::ProjFileName,
     kGeneralPage,
     "Build Options",
     "Memory Map File",
     "",
     0,
     kLink,
     "The name of the file containing the memory map description.",
     0,
     {},
     nullptr,
     "XML (*.xml)"},
    {&StandardOptions::linker_memory_map_macros, nullptr, "linker_memory_map_macros", PropertyClass::StringList,
     kGeneralPage, "Build Options", "Memory Map Macros", "", 0, kLink,
     "Macro values to substitue in memory map nodes. Each macro is defined as <b>name=value</b> and are seperated "
     "by <b>;</b>."},
    {&StandardOptions::linker_section_placements_segments, nullptr, "linker_section_placements_segments",
     PropertyClass::String, kGeneralPage, "Build Options", "Memory Segments", "", 0, kLink,
     "The start, access and size of named segments in the target, these are used when no memory map file is "
     "available.Each segment is specified by NAME RWX HEXSTART HEXSIZE for example FLASH RX 0x08000000 0x00010000"},
    {&StandardOptions::build_dependency_file_name, nullptr, "build_dependency_file_name", PropertyClass::FileName,
     kGeneralPage, "Build Options", "Dependency File Name", "", 0, kCompileC | kCompileCpp | kAssemble,
     "The file name to contain the dependencies."},
    {&StandardOptions::build_generic_options_file_name, nullptr, "build_generic_options_file_name",
     PropertyClass::ProjFileName, kGeneralPage, "Build Options", "Build Options Generic File Name", nullptr, 0, 0,
     "The file name containing the generic options.", GenericOptionsDefault},
    {&StandardOptions::build_remove_unused_symbols, nullptr, "build_remove_unused_symbols", PropertyClass::Boolean,
     kGeneralPage, "Build Options", "Enable Unused Symbol Removal", "Yes", 0, kCompileC | kCompileCpp | kLink,
     "Enable the removal of unused symbols from the executable."},
    {&StandardOptions::external_build_command, nullptr, "external_build_command", PropertyClass::Command, kGeneralPage,
     "External Build Options", "Build Command", "", 0, 0,
     "The command line to build the executable e.g. make. This property will have macro expansion applied to it."},
    {&StandardOptions::external_clean_command, nullptr, "external_clean_command", PropertyClass::Command, kGeneralPage,
     "External Build Options", "Clean Command", "", 0, 0,
     "The command line to clean the executable e.g. make clean. This property will have macro expansion applied "
     "to it."},
    {&StandardOptions::external_c_compile_command, nullptr, "external_c_compile_command", PropertyClass::Command,
     kGeneralPage, "External Build Options", "C Compile Command", "", 0, kCompileC,
     "The command line to compile a C source file. This property will have macro expansion applied to it with the "
     "additional macros:<ul><li>$(TargetPath) contains the full file name of the <b>Object File Name</b> "
     "property.</li><li>$(RelTargePath) contains the project directory relative file name of the <b>Object File "
     "Name</b> property.</li><li>$(COptions) contains a space seperated list of options as set in the <b>C "
     "Additional C/C++ Compiler Options</b> property.</li><li>$(COnlyOptions) contains a space seperated list of "
     "options as set in the <b>C Additional C Compiler Only Options</b> property.</li><li>$(DependencyPath) "
     "contains the filename of the .d file that is required to be output by the compilation for dependency "
     "support.</li><li>$(RelDependencyPath) contains the relative filename of the .d file that is required to be "
     "output by the compilation for dependency support.</li><li>$(Defines) contains a space seperated list of "
     "preprocessor definitions as set in the <b>Preprocessor Definitions</b> property.</li><li>$(Undefines) "
     "contains a space seperated list of preprocessor undefinitions as set in the <b>Preprocessor Definitions</b> "
     "property.</li><li>$(Includes) contains a space seperated list of user include directories as set in the "
     "<b>User Include Directories</b> property.</li></ul>"},
    {&StandardOptions::external_cpp_compile_command, nullptr, "external_cpp_compile_command", PropertyClass::Command,
     kGeneralPage, "External Build Options", "C++ Compile Command", "", 0, kCompileCpp,
     "The command line to compile a C++ source file. This property will have macro expansion applied to it with "
     "the additional macros:<ul><li>$(TargetPath) contains the full file name of the <b>Object File Name</b> "
     "property.</li><li>$(RelTargePath) contains the project directory relative file name of the <b>Object File "
     "Name</b> property.</li><li>$(COptions) contains a space seperated list of options as set in the <b>C "
     "Additional C/C++ Compiler Options</b> property.</li><li>$(CppOnlyOptions) contains a space seperated list of "
     "options as set in the <b>C Additional C++ Compiler Only Options</b> property.</li><li>$(DependencyPath) "
     "contains the filename of the .d file that is required to be output by the compilation for dependency "
     "support.</li><li>$(RelDependencyPath) contains the relative filename of the .d file that is required to be "
     "output by the compilation for dependency support.</li><li>$(Defines) contains a space seperated list of "
     "preprocessor definitions as set in the <b>Preprocessor Definitions</b> property</li><li>$(Undefines) contains "
     "a space seperated list of preprocessor undefinitions as set in the <b>Preprocessor Definitions</b> "
     "property.</li><li>$(Includes) contains a space seperated list of user include directories as set in the "
     "<b>User Include Directories</b> property.</li></ul>"},
    {&StandardOptions::external_assemble_command, nullptr, "external_assemble_command", PropertyClass::Command,
     kGeneralPage, "External Build Options", "Assemble Command", "", 0, kAssemble,
     "The command line to assemble an assembly source file. This property will have macro expansion applied to it "
     "with the additional macros:<ul><li>$(TargetPath) contains the full file name of the <b>Object File Name</b> "
     "property.</li><li>$(RelTargePath) contains the project directory relative file name of the <b>Object File "
     "Name</b> property.</li><li>$(AsmOptions) contains a space seperated list of options as set in the "
     "<b>Additional Assembler Options</b> property.</li><li>$(DependencyPath) contains the filename of the .d file "
     "that is required to be output by the compilation for dependency support.</li><li>$(RelDependencyPath) "
     "contains the relative filename of the .d file that is required to be output by the compilation for dependency "
     "support.</li><li>$(Defines) contains a space seperated list of preprocessor definitions as set in the "
     "<b>Preprocessor Definitions</b> property.</li><li>$(Undefines) contains a space seperated list of "
     "preprocessor undefinitions as set in the <b>Preprocessor Definitions</b> property.</li><li>$(Includes) "
     "contains a space seperated list of user include directories as set in the <b>User Include Directories</b> "
     "property.</li></ul>"},
    {&StandardOptions::external_link_command, nullptr, "external_link_command", PropertyClass::Command, kGeneralPage,
     "External Build Options", "Link Command", "", 0, kLink,
     "The command line to link an executable. This property will have macro expansion applied to it with the "
     "additional macros:<ul><li>$(TargetPath) contains the full file name of the <b>Executable File Name</b> "
     "property.</li><li>$(RelTargePath) contains the project directory relative file name of the <b>Executable File "
     "Name</b> property.</li><li>$(LinkOptions) contains a space seperated list of options as set in the "
     "<b>Additional Linker Options</b> property.</li><li>$(Objects) a space seperated list of files to link, "
     "generated from the source files of the project and the outputs of any dependent projects "
     "OR.</li><li>$(ObjectsFilePath) contains the full file name of the file containing the list of files to "
     "link</li><li>$(RelObjectsFilePath) contains the project directory relative file name of the file containing "
     "the list of files to link</li><li>$(LinkerScriptPath) contains the full file name of the <b>Linker Script "
     "File</b> property.</li><li>$(RelLinkerScriptPath) contains the project directory relative file name of the "
     "<b>Linker Script File</b> property.</li><li>$(MapPath) contains the full file name of the required map "
     "file.</li><li>$(RelMapPath) contains the project directory relative file name of the required map "
     "file.</li></ul>"},
    {&StandardOptions::external_archive_command, nullptr, "external_archive_command", PropertyClass::Command,
     kGeneralPage, "External Build Options", "Archive Command", "", 0, kArchive,
     "The command line to archive object files. This property will have macro expansion applied to it with the "
     "additional macros:<ul><li>$(TargetPath) contains the full file name of the <b>Library File Name</b> "
     "property</li>.<li>$(RelTargePath) contains the project directory relative file name of the <b>Object File "
     "Name</b> property.</li><li>$(Objects) a space seperated list of files to archive, generated from the source "
     "files of the project OR.</li><li>$(ObjectsFilePath) contains the full file name of the file containing the "
     "list of files to archive</li><li>$(RelObjectsFilePath) contains the project directory relative file name of "
     "the file containing the list of files to link</li></ul>"},
    {&StandardOptions::external_objects_file_name, nullptr, "external_objects_file_name", PropertyClass::Command,
     kGeneralPage, "External Build Options", "Objects File", "", 0, kLink | kArchive,
     "The name of the file containing the list of files to archive or link, generated from the source files of "
     "the project.This property will have macro expansion applied to it. The macro $(ObjectsFilePath) is set to "
     "this value."},
    {&StandardOptions::unity_build_file_name, nullptr, "unity_build_file_name", PropertyClass::FileName, kGeneralPage,
     "Folder Options", "Unity Build File Name", "", 0, kCompileC | kCompileCpp,
     "The file name created that #includes all files in the folder for the unity build."},
    {&StandardOptions::unity_build_exclude_filter, nullptr, "unity_build_exclude_filter", PropertyClass::String,
     kGeneralPage, "Folder Options", "Unity Build Exclude Filter", "", 0, kCompileC | kCompileCpp,
     "The filter specification to exclude from the unity build - ; seperated wildcards."},
    {&StandardOptions::properties_filter, nullptr, "properties_filter", PropertyClass::StringList, kGeneralPage,
     "Solution Options", "Properties Filter", "", 0, 0,
     "The names of project properties that can be displayed at the solution"},
};

} // namespace

StandardOptionTable generalOptionRows()
{
    return {kGeneralRows, sizeof(kGeneralRows) / sizeof(kGeneralRows[0])};
}
