#include "BuiltinOptions.h"

#include "base/BuildIdentity.h"
#include "project/model/FlagColours.h"
#include "project/model/ProjectSystem.h"

namespace {

struct CodecGroup {
    const char* group;
    std::initializer_list<const char*> names;
};

const CodecGroup kCodecGroups[] = {
    {"Common", {"UTF-8"}},
    {"ISO",
     {"ISO-8859-1", "ISO-8859-2", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6", "ISO-8859-7",
      "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-13", "ISO-8859-14", "ISO-8859-15", "ISO-8859-16"}},
    {"Code Pages",
     {"CP 850", "CP 866", "CP 874", "CP 1250", "CP 1251", "CP 1252", "CP 1253", "CP 1254", "CP 1255", "CP 1256",
      "CP 1257", "CP 1258"}},
    {"Eastern",
     {"BIG-5", "BIG5-HKSCS", "EUC-JP", "EUC-KR", "GB2312", "GBK", "GB18030", "ISO-2022-JP", "Shift-JIS", "TSCII",
      "KOI8-R", "KOI8-U", "TIS-620"}},
    {"Others", {"UTF-16", "Apple Roman", "HP-Roman8"}},
};

// Where a row's choices come from.
enum class Choices {
    None,
    Boolean,      // the Boolean form: default "No", choices "No", "Yes"
    Fixed,        // the row's own list
    Codecs,       // textCodecNames with the default entry and groups
    FileKinds,    // "Default", then the file kind names
    FlagColours,  // flagColorNames
    ProjectTypes, // the project type names
};

enum RowFlag : unsigned {
    Locked = 1,
    NotPerConfiguration = 2,
    NotIndexed = 4,
    PlatformDefault = 8,      // the default is the build's platform name
    ProjectTypeDescription = 16, // the description ends with the project type names
};

struct BuiltinRow {
    PropertyClass* ProjectSystem::*member;
    const char* name;
    unsigned type;
    const char* page;
    const char* group;
    const char* title;
    const char* defaultValue; // null: the null text
    Choices choices;
    std::initializer_list<const char*> fixedChoices;
    unsigned flags;
    int order;
    const char* description;
};

const char kGeneral[] = "General";

// First run: information, file, folder, project and configuration options.
const BuiltinRow kFirstRows[] = {
    {&ProjectSystem::date_created, "date_created", 4, kGeneral, "File Options", "Date Created", nullptr,
     Choices::None, {}, Locked | NotIndexed, 0, "The date/time the file was created."},
    {&ProjectSystem::date_modified, "date_modified", 4, kGeneral, "File Options", "Date Modified", nullptr,
     Choices::None, {}, Locked | NotIndexed, 0, "The date/time the file was last modified."},
    {&ProjectSystem::Platform, "Platform", 4, "Properties", "(Information)", "Platform", nullptr, Choices::None, {},
     Locked | PlatformDefault, 0,
     "Specifies the platform for the project. The macro $(Platform) is set to this value."},
    {&ProjectSystem::full_path, "full_path", 4, kGeneral, "File Options", "Full Path", nullptr, Choices::None, {},
     Locked | NotIndexed, 0, "Specifies a full path to the file."},
    {&ProjectSystem::relative_path, "relative_path", 4, kGeneral, "File Options", "Relative Path", nullptr,
     Choices::None, {}, Locked | NotIndexed, 0, "Path of the file relative to the project directory."},
    {&ProjectSystem::Name, "Name", 4, "Properties", "(Information)", "Name", nullptr, Choices::None, {}, Locked, 0,
     "Names the item. The macro $(ProjectNodeName) is set to this value."},
    {&ProjectSystem::file_name, "file_name", 4, kGeneral, "File Options", "File Name", nullptr, Choices::None, {},
     Locked, 0,
     "The name of the file. This property will have global macro expansion applied to it. The following macros "
     "are set based on the value: $(InputDir) relative directory of file, $(InputName) file name without "
     "directory or extension, $(InputFileName) file name, $(InputExt) file name extension, $(InputPath) absolute "
     "path to the file name, $(RelInputPath) relative path from project directory to the file name."},
    {&ProjectSystem::file_codec, "file_codec", 10, kGeneral, "File Options", "File Encoding", "Default",
     Choices::Codecs, {}, NotPerConfiguration, 0, "Specifies the encoding to use when reading and writing the file."},
    {&ProjectSystem::file_open_with, "file_open_with", 10, kGeneral, "File Options", "File Open Action", "Default",
     Choices::Fixed, {"Default", "Text Editor", "Binary Editor", "Web Browser", "Run File"}, NotPerConfiguration, 0,
     "Specifies how to open the file when it is double clicked."},
    {&ProjectSystem::file_type, "file_type", 10, kGeneral, "File Options", "File Type", "Default", Choices::FileKinds,
     {}, NotPerConfiguration, 0,
     "The type of file. Default setting uses the file extension to determine file type."},
    {&ProjectSystem::file_flag, "file_flag", 10, kGeneral, "File Options", "Flag", "None", Choices::FlagColours, {},
     NotPerConfiguration, 0, "Flag which you can use to draw attention to important files in your project."},
    {&ProjectSystem::project_flag, "project_flag", 10, kGeneral, "Project Options", "Flag", "None",
     Choices::FlagColours, {}, NotPerConfiguration, 0,
     "Flag which you can use to draw attention to important projects in your solution."},
    {&ProjectSystem::solution_flag, "solution_flag", 10, kGeneral, "Solution Options", "Flag", "None",
     Choices::FlagColours, {}, NotPerConfiguration, 0,
     "Flag which you can use to draw attention to important projects in your solution."},
    {&ProjectSystem::filter, "filter", 7, kGeneral, "Folder Options", "Filter", nullptr, Choices::None, {},
     NotPerConfiguration, 0, "A filter used when adding new files to the project."},
    {&ProjectSystem::path, "path", 8, kGeneral, "Folder Options", "Dynamic Folder Directory", nullptr, Choices::None,
     {}, NotPerConfiguration, 0, "Dynamic folder directory specification."},
    {&ProjectSystem::dynamic_filter, "filter", 4, kGeneral, "Folder Options", "Dynamic Folder Filter", nullptr,
     Choices::None, {}, NotPerConfiguration, 0, "Dynamic folder filter specification - ; seperated wildcards."},
    {&ProjectSystem::recurse, "recurse", 0, kGeneral, "Folder Options", "Dynamic Folder Recurse", "No",
     Choices::Boolean, {}, NotPerConfiguration, 0, "Dynamic folder recurse into subdirectories."},
    {&ProjectSystem::exclude, "exclude", 7, kGeneral, "Folder Options", "Dynamic Folder Exclude", nullptr,
     Choices::None, {}, NotPerConfiguration, 0, "Dynamic folder exclude specification - ; seperated wildcards."},
    {&ProjectSystem::project_type, "project_type", 10, kGeneral, "Build Options", "Project Type", "Executable",
     Choices::ProjectTypes, {}, ProjectTypeDescription, 0,
     "Specifies the type of project to build. The options are <b>"},
    {&ProjectSystem::name, "name", 4, kGeneral, "File Options", "Solution File Name", nullptr, Choices::None, {},
     Locked | NotIndexed, 0, "The name of the solution file."},
    {&ProjectSystem::project_directory, "project_directory", 4, kGeneral, "Build Options", "Project Directory",
     nullptr, Choices::None, {}, NotPerConfiguration, 0,
     "Path of the project directory relative to the directory containing the project file. The macro "
     "$(ProjectDir) is set to the absolute path of this property."},
    {&ProjectSystem::full_project_directory, "full_project_directory", 4, kGeneral, "File Options",
     "Full Project Directory", nullptr, Choices::None, {}, Locked | NotIndexed, 0,
     "Specifies a full path to the project directory."},
    {&ProjectSystem::project_dependencies, "project_dependencies", 7, kGeneral, "Build Options",
     "Project Dependencies", nullptr, Choices::None, {}, 0, 0,
     "Specifies the projects the current project depends upon."},
    {&ProjectSystem::project_can_build_in_parallel, "project_can_build_in_parallel", 10, kGeneral, "Build Options",
     "Project Can Build In Parallel", "Default", Choices::Fixed, {"Default", "Yes", "No"}, 0, 0,
     "Specifies that dependent projects can be built in parallel. Default is No for Staging and Combining project "
     "types, Yes for all other project types."},
    {&ProjectSystem::macros, "macros", 7, kGeneral, "Build Options", "Project Macros", nullptr, Choices::None, {}, 0,
     0,
     "Specifies macro values which are expanded in project properties and for file names in Common configuration "
     "only. Each macro is defined as <b>name=value</b> and are seperated by <b>;</b>."},
    {&ProjectSystem::package_dependencies, "package_dependencies", 7, kGeneral, "Package Options",
     "Package Dependencies", nullptr, Choices::None, {}, NotPerConfiguration, 0,
     "Specifies the packages the current project depends upon."},
    {&ProjectSystem::batch_build_configurations, "batch_build_configurations", 7, kGeneral, "Build Options",
     "Batch Build Configurations", nullptr, Choices::None, {}, 0, 0, "The set of configurations to batch build."},
    {&ProjectSystem::inherited_configurations, "inherited_configurations", 7, kGeneral, "General Options",
     "Inherited Configurations", nullptr, Choices::None, {}, 0, 0,
     "The list of configurations that are inherited by this configuration."},
    {&ProjectSystem::public_configurations, "public_configurations", 7, kGeneral, "General Options",
     "Public Configurations", nullptr, Choices::None, {}, NotIndexed, 0,
     "The list of public configurations of the solution."},
    {&ProjectSystem::private_configurations, "private_configurations", 7, kGeneral, "General Options",
     "Private Configurations", nullptr, Choices::None, {}, NotIndexed, 0,
     "The list of private configurations of the solution."},
    {&ProjectSystem::project_inhibit_indexing, "project_inhibit_indexing", 0, kGeneral, "Source Code Options",
     "Inhibit Source Indexing", "No", Choices::None, {}, NotPerConfiguration, 0,
     "Disable source indexing and code completion for files/folders/projects that would normally be indexed (C/C++ "
     "files in executable and library projects)."},
    {&ProjectSystem::source_code_control_directory, "source_code_control_directory", 8, kGeneral,
     "Source Code Options", "Source Code Control Directory", "$(SolutionDir)", Choices::None, {},
     NotPerConfiguration, 0, "Source code control directory root."},
    {&ProjectSystem::code_completion_options, "code_completion_options", 7, kGeneral, "Source Code Options",
     "Additional Code Completion Compiler Options", nullptr, Choices::None, {}, 0, 0,
     "Additional source indexing and code completion compiler options."},
    {&ProjectSystem::environment_variables, "environment_variables", 7, kGeneral, "General Options",
     "Environment Variables", nullptr, Choices::None, {}, NotPerConfiguration, 0,
     "Environment variables to set on solution load."},
};

// Second run: build, staging, combining, property groups and user build
// steps.
const BuiltinRow kSecondRows[] = {
    {&ProjectSystem::build_toolchain_directory, "build_toolchain_directory", 8, kGeneral, "Build Options",
     "Tool Chain Directory", "$(RezovoDir)", Choices::None, {}, 0, 0,
     "Specify the root of the toolchain directory. This property will have macro expansion applied to it. The "
     "macro $(ToolChainDir) is set to this value."},
    {&ProjectSystem::build_treat_warnings_as_errors, "build_treat_warnings_as_errors", 0, kGeneral, "Build Options",
     "Treat Warnings as Errors", "No", Choices::None, {}, 0, 0, "Treat all warnings as errors."},
    {&ProjectSystem::build_suppress_warnings, "build_suppress_warnings", 0, kGeneral, "Build Options",
     "Suppress Warnings", "No", Choices::None, {}, 0, 0, "Don't report warnings."},
    {&ProjectSystem::build_intermediate_directory, "build_intermediate_directory", 8, kGeneral, "Build Options",
     "Intermediate Directory", "Output/$(ProjectName) $(Configuration)/Obj", Choices::None, {}, 0, 0,
     "Specifies a relative path to the intermediate file directory. This property will have macro expansion "
     "applied to it. The macro $(IntDir) is set to this value."},
    {&ProjectSystem::build_output_directory, "build_output_directory", 8, kGeneral, "Build Options",
     "Output Directory", "Output/$(Configuration)/Exe", Choices::None, {}, 0, 0,
     "Specifies a relative path to the output file directory. This property will have macro expansion applied to "
     "it. The macro $(OutDir) is set to this value. The macro $(RootRelativeOutDir) is set relative to the "
     "<b>Root Output Directory</b> if specified."},
    {&ProjectSystem::build_root_output_directory, "build_root_output_directory", 8, kGeneral, "Build Options",
     "Root Output Directory", nullptr, Choices::None, {}, 0, 0,
     "Allows a common root output directory to be specified that can be referenced using the $(RootOutDir) "
     "macro."},
    {&ProjectSystem::build_object_file_name, "build_object_file_name", 5, "C/C++", "Compiler Options",
     "Object File Name", "$(IntDir)/$(InputName)$(OBJ)", Choices::None, {}, 0, 0,
     "Specifies a name to override the default object file name."},
    {&ProjectSystem::build_output_file_name, "build_output_file_name", 5, "Linker", "Linker Options",
     "Executable File Name", "$(OutDir)/$(ProjectName)$(EXE)", Choices::None, {}, 0, -300,
     "Specifies a name to override the default executable file name."},
    {&ProjectSystem::build_library_file_name, "build_output_file_name", 5, kGeneral, "Library Options",
     "Library File Name", "$(OutDir)/$(ProjectName)$(LIB)", Choices::None, {}, 0, 0,
     "Specifies a name to override the default library file name."},
    {&ProjectSystem::build_quietly, "build_quietly", 0, kGeneral, "Build Options", "Build Quietly", "Yes",
     Choices::None, {}, 0, 0, "Suppress the display of startup banners and information messages."},
    {&ProjectSystem::build_debug_information, "build_debug_information", 0, kGeneral, "Build Options",
     "Include Debug Information", "Yes", Choices::None, {}, 0, 0,
     "Specifies whether symbolic debug information is generated."},
    {&ProjectSystem::build_exclude_from_build, "build_exclude_from_build", 0, kGeneral, "Build Options",
     "Exclude From Build", "No", Choices::None, {}, 0, 0,
     "Specifies whether or not to exclude the project/folder/file from the build."},
    {&ProjectSystem::build_always_rebuild, "build_always_rebuild", 0, kGeneral, "Build Options", "Always Rebuild",
     "No", Choices::None, {}, 0, 0, "Specifies whether or not to always rebuild the project/folder/file."},
    {&ProjectSystem::stage_output_filepath, "stage_output_filepath", 4, kGeneral, "Staging Options",
     "Output File Path", "$(OutDir)/$(RelInputPath)", Choices::None, {}, 0, 0,
     "The output file path the stage command will create. This property will have macro expansion applied to "
     "it."},
    {&ProjectSystem::stage_command, "stage_command", 16, kGeneral, "Staging Options", "Stage Command",
     "cp \"$(RelInputPath)\" \"$(StageOutputFilePath)\"", Choices::None, {}, 0, 0,
     "The command to execute. This property will have macro expansion applied to it with the additional "
     "<b>$(StageOutputFilePath)</b> macro set to the output filepath of the stage command."},
    {&ProjectSystem::stage_command_wd, "stage_command_wd", 4, kGeneral, "Staging Options",
     "Stage Command Working Directory", "$(ProjectDir)", Choices::None, {}, 0, 0,
     "The working directory in which the stage command is run. This property will have macro expansion applied "
     "to it."},
    {&ProjectSystem::stage_set_readonly, "stage_set_readonly", 10, kGeneral, "Staging Options", "Set To Read-only",
     "No", Choices::Fixed, {"Yes", "No", "Don't"}, 0, 0, "Set the output file permissions to read only or read/write."},
    {&ProjectSystem::stage_post_build_command, "stage_post_build_command", 16, kGeneral, "Staging Options",
     "Stage Project Command", nullptr, Choices::None, {}, 0, 0,
     "The command to execute after staging commands have executed. This property will have macro expansion "
     "applied to it."},
    {&ProjectSystem::stage_post_build_command_wd, "stage_post_build_command_wd", 4, kGeneral, "Staging Options",
     "Stage Project Command Working Directory", "$(ProjectDir)", Choices::None, {}, 0, 0,
     "The working directory where the post build command runs. This property will have macro expansion applied "
     "to it."},
    {&ProjectSystem::combine_output_filepath, "combine_output_filepath", 4, kGeneral, "Combining Options",
     "Output File Path", nullptr, Choices::None, {}, 0, 0,
     "The output file path the stage command will create. This property will have macro expansion applied to "
     "it."},
    {&ProjectSystem::combine_command, "combine_command", 16, kGeneral, "Combining Options", "Combine Command",
     nullptr, Choices::None, {}, 0, 0,
     "The command to execute. This property will have macro expansion applied to it with the macro "
     "<b>$(CombiningOutputFilePath)</b> set to the output filepath of the combine command and the macro "
     "<b>$(CombiningRelInputPaths)</b> is set to the (project relative) names of all of the files in the "
     "project."},
    {&ProjectSystem::combine_command_wd, "combine_command_wd", 4, kGeneral, "Combining Options",
     "Combine Command Working Directory", "$(ProjectDir)", Choices::None, {}, 0, 0,
     "The working directory in which the combine command is run. This property will have macro expansion "
     "applied to it."},
    {&ProjectSystem::combine_set_readonly, "combine_set_readonly", 10, kGeneral, "Combining Options",
     "Set To Read-only", "No", Choices::Fixed, {"Yes", "No", "Don't"}, 0, 0,
     "Set the output file to read only or read/write."},
    {&ProjectSystem::property_groups_file_path, "property_groups_file_path", 6, kGeneral, "Build Options",
     "Property Groups File", nullptr, Choices::None, {}, 0, 0,
     "The file containing the property groups for this project. This is applicable to <b>Executable</b> and "
     "<b>Externally Built Executable</b> project types only."},
    {&ProjectSystem::pre_build_command, "pre_build_command", 16, kGeneral, "User Build Step Options",
     "Pre-Build Command", nullptr, Choices::None, {}, 0, 0,
     "The command to execute before a project build. This property will have macro expansion applied to it."},
    {&ProjectSystem::pre_build_command_wd, "pre_build_command_wd", 4, kGeneral, "User Build Step Options",
     "Pre-Build Command Working Directory", "$(ProjectDir)", Choices::None, {}, 0, 0,
     "The working directory in which the pre-build command is run. This property will have macro expansion "
     "applied to it."},
    {&ProjectSystem::pre_build_command_control, "pre_build_command_control", 10, kGeneral, "User Build Step Options",
     "Pre-Build Command Control", "Run When Build Required", Choices::Fixed,
     {"Always Run", "Run When Build Required"}, 0, 0,
     "Controls when the pre-build command is run, either <b>Always Run</b> or when <b>Run When Build "
     "Required</b>."},
    {&ProjectSystem::post_build_command, "post_build_command", 16, kGeneral, "User Build Step Options",
     "Post-Build Command", nullptr, Choices::None, {}, 0, 0,
     "The command to execute after a project build. This property will have macro expansion applied to it."},
    {&ProjectSystem::post_build_command_wd, "post_build_command_wd", 4, kGeneral, "User Build Step Options",
     "Post-Build Command Working Directory", "$(ProjectDir)", Choices::None, {}, 0, 0,
     "The working directory in which the post-build command is run. This property will have macro expansion "
     "applied to it."},
    {&ProjectSystem::post_build_command_control, "post_build_command_control", 10, kGeneral,
     "User Build Step Options", "Post-Build Command Control", "Run When Build Has Occurred", Choices::Fixed,
     {"Always Run", "Run When Build Has Occurred"}, 0, 0,
     "Controls when the post-build command is run, either <b>Always Run</b> or when <b>Run When Build Has "
     "Occurred</b>."},
};

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

QStringList textCodecNames(bool withDefault, bool withGroups)
{
    const QString separator = QStringLiteral("~~");
    QStringList names;
    if (withDefault)
        names.append(QStringLiteral("Default"));
    for (const CodecGroup& group : kCodecGroups) {
        for (const char* name : group.names)
            names.append(QLatin1String(name));
    }
    if (!withGroups)
        return names;
    QStringList grouped;
    int at = 0;
    if (withDefault)
        grouped.append(names.at(at++) + separator + QStringLiteral("Common"));
    for (const CodecGroup& group : kCodecGroups) {
        for (size_t i = 0; i < group.names.size(); ++i)
            grouped.append(names.at(at++) + separator + QLatin1String(group.group));
    }
    return grouped;
}

void ProjectSystem::addPropertyClass(PropertyClass* definition)
{
    if (definition)
        propertyClassesByName.insert(definition->name(), definition);
}

void ProjectSystem::defineBuiltinOptions()
{
    auto define = [this](const BuiltinRow& row) {
        const QString name = QLatin1String(row.name);
        const QString page = QLatin1String(row.page);
        const QString group = QLatin1String(row.group);
        const QString title = QLatin1String(row.title);
        QString description = text(row.description);
        if (row.flags & ProjectTypeDescription)
            description += projectTypeNames.join(QStringLiteral(", ")) + QStringLiteral("</b>.");
        const QString defaultValue =
            (row.flags & PlatformDefault) ? QString::fromLatin1(::platformName()) : text(row.defaultValue);

        QStringList choices;
        switch (row.choices) {
        case Choices::None:
        case Choices::Boolean:
            break;
        case Choices::Fixed:
            for (const char* choice : row.fixedChoices)
                choices.append(QLatin1String(choice));
            break;
        case Choices::Codecs:
            choices = textCodecNames(true, true);
            break;
        case Choices::FileKinds:
            choices = (QStringLiteral("Default:") + fileKindNames.join(QLatin1Char(':')))
                          .split(QLatin1Char(':'), Qt::SkipEmptyParts);
            break;
        case Choices::FlagColours:
            choices = flagColorNames();
            break;
        case Choices::ProjectTypes:
            choices = projectTypeNames;
            break;
        }

        PropertyClass* definition;
        if (row.choices == Choices::Boolean)
            definition = new PropertyClass(name, page, group, title, description, false, row.order);
        else if (row.choices == Choices::None)
            definition =
                new PropertyClass(name, row.type, page, group, title, description, defaultValue, row.order);
        else
            definition = new PropertyClass(name, row.type, choices, page, group, title, description, defaultValue,
                                           row.order);
        this->*row.member = definition;
        ownedClasses.append(definition);
        if (row.flags & Locked)
            definition->setLocked(true);
        if (row.flags & NotPerConfiguration)
            definition->setPerConfiguration(false);
        if (!(row.flags & NotIndexed))
            addPropertyClass(definition);
    };

    for (const BuiltinRow& row : kFirstRows)
        define(row);
    for (const BuiltinRow& row : kSecondRows)
        define(row);
}
