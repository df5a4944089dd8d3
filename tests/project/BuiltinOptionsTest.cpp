#include "LookupTestSupport.h"
#include "project/model/FlagColours.h"
#include "project/options/BuiltinOptions.h"

namespace {

enum Index { Indexed, NotIndexed, Replaced };
enum RowFlags { None = 0, Locked = 1, Common = 2 };

struct BuiltinCase {
    PropertyClass* BuiltinOptions::*member;
    const char* name;
    unsigned type;
    const char* page;  // as stored
    const char* group; // as stored
    const char* title;
    const char* defaultValue; // null: the null text
    int flags;
    Index index;
};

const char kPlatformDefault[] = "<platform>";

// The built-in rows in order of construction.
const BuiltinCase kRows[] = {
    {&BuiltinOptions::date_created, "date_created", 4, "Code", "File", "Date Created", nullptr, Locked, NotIndexed},
    {&BuiltinOptions::date_modified, "date_modified", 4, "Code", "File", "Date Modified", nullptr, Locked, NotIndexed},
    {&BuiltinOptions::Platform, "Platform", 4, "Properties", "(Information)", "Platform", kPlatformDefault, Locked,
     Indexed},
    {&BuiltinOptions::full_path, "full_path", 4, "Code", "File", "Full Path", nullptr, Locked, NotIndexed},
    {&BuiltinOptions::relative_path, "relative_path", 4, "Code", "File", "Relative Path", nullptr, Locked, NotIndexed},
    {&BuiltinOptions::Name, "Name", 4, "Properties", "(Information)", "Name", nullptr, Locked, Indexed},
    {&BuiltinOptions::file_name, "file_name", 4, "Code", "File", "File Name", nullptr, Locked, Indexed},
    {&BuiltinOptions::file_codec, "file_codec", 10, "Code", "File", "File Encoding", "Default", Common, Indexed},
    {&BuiltinOptions::file_open_with, "file_open_with", 10, "Code", "File", "File Open Action", "Default", Common,
     Indexed},
    {&BuiltinOptions::file_type, "file_type", 10, "Code", "File", "File Type", "Default", Common, Indexed},
    {&BuiltinOptions::file_flag, "file_flag", 10, "Code", "File", "Flag", "None", Common, Indexed},
    {&BuiltinOptions::project_flag, "project_flag", 10, "Code", "Project", "Flag", "None", Common, Indexed},
    {&BuiltinOptions::solution_flag, "solution_flag", 10, "Code", "Solution", "Flag", "None", Common, Indexed},
    {&BuiltinOptions::filter, "filter", 7, "Code", "Folder", "Filter", nullptr, Common, Replaced},
    {&BuiltinOptions::path, "path", 8, "Code", "Folder", "Dynamic Folder Directory", nullptr, Common, Indexed},
    {&BuiltinOptions::dynamic_filter, "filter", 4, "Code", "Folder", "Dynamic Folder Filter", nullptr, Common, Indexed},
    {&BuiltinOptions::recurse, "recurse", 0, "Code", "Folder", "Dynamic Folder Recurse", "No", Common, Indexed},
    {&BuiltinOptions::exclude, "exclude", 7, "Code", "Folder", "Dynamic Folder Exclude", nullptr, Common, Indexed},
    {&BuiltinOptions::project_type, "project_type", 10, "Code", "Build", "Project Type", "Executable", None, Indexed},
    {&BuiltinOptions::name, "name", 4, "Code", "File", "Solution File Name", nullptr, Locked, NotIndexed},
    {&BuiltinOptions::project_directory, "project_directory", 4, "Code", "Build", "Project Directory", nullptr, Common,
     Indexed},
    {&BuiltinOptions::full_project_directory, "full_project_directory", 4, "Code", "File", "Full Project Directory",
     nullptr, Locked, NotIndexed},
    {&BuiltinOptions::project_dependencies, "project_dependencies", 7, "Code", "Build", "Project Dependencies", nullptr,
     None, Indexed},
    {&BuiltinOptions::project_can_build_in_parallel, "project_can_build_in_parallel", 10, "Code", "Build",
     "Project Can Build In Parallel", "Default", None, Indexed},
    {&BuiltinOptions::macros, "macros", 7, "Code", "Build", "Project Macros", nullptr, None, Indexed},
    {&BuiltinOptions::package_dependencies, "package_dependencies", 7, "Code", "Package", "Package Dependencies",
     nullptr, Common, Indexed},
    {&BuiltinOptions::batch_build_configurations, "batch_build_configurations", 7, "Code", "Build",
     "Batch Build Configurations", nullptr, None, Indexed},
    {&BuiltinOptions::inherited_configurations, "inherited_configurations", 7, "Code", "General",
     "Inherited Configurations", nullptr, None, Indexed},
    {&BuiltinOptions::public_configurations, "public_configurations", 7, "Code", "General", "Public Configurations",
     nullptr, None, NotIndexed},
    {&BuiltinOptions::private_configurations, "private_configurations", 7, "Code", "General", "Private Configurations",
     nullptr, None, NotIndexed},
    {&BuiltinOptions::project_inhibit_indexing, "project_inhibit_indexing", 0, "Code", "Source Code",
     "Inhibit Source Indexing", "No", Common, Indexed},
    {&BuiltinOptions::source_code_control_directory, "source_code_control_directory", 8, "Code", "Source Code",
     "Source Code Control Directory", "$(SolutionDir)", Common, Indexed},
    {&BuiltinOptions::code_completion_options, "code_completion_options", 7, "Code", "Source Code",
     "Additional Code Completion Compiler Options", nullptr, None, Indexed},
    {&BuiltinOptions::environment_variables, "environment_variables", 7, "Code", "General", "Environment Variables",
     nullptr, Common, Indexed},
    {&BuiltinOptions::build_toolchain_directory, "build_toolchain_directory", 8, "Code", "Build",
     "Tool Chain Directory", "$(RezovoDir)", None, Indexed},
    {&BuiltinOptions::build_treat_warnings_as_errors, "build_treat_warnings_as_errors", 0, "Code", "Build",
     "Treat Warnings as Errors", "No", None, Indexed},
    {&BuiltinOptions::build_suppress_warnings, "build_suppress_warnings", 0, "Code", "Build", "Suppress Warnings", "No",
     None, Indexed},
    {&BuiltinOptions::build_intermediate_directory, "build_intermediate_directory", 8, "Code", "Build",
     "Intermediate Directory", "Output/$(ProjectName) $(Configuration)/Obj", None, Indexed},
    {&BuiltinOptions::build_output_directory, "build_output_directory", 8, "Code", "Build", "Output Directory",
     "Output/$(Configuration)/Exe", None, Indexed},
    {&BuiltinOptions::build_root_output_directory, "build_root_output_directory", 8, "Code", "Build",
     "Root Output Directory", nullptr, None, Indexed},
    {&BuiltinOptions::build_object_file_name, "build_object_file_name", 5, "Code", "Compiler", "Object File Name",
     "$(IntDir)/$(InputName)$(OBJ)", None, Indexed},
    {&BuiltinOptions::build_output_file_name, "build_output_file_name", 5, "Code", "Linker", "Executable File Name",
     "$(OutDir)/$(ProjectName)$(EXE)", None, Replaced},
    {&BuiltinOptions::build_library_file_name, "build_output_file_name", 5, "Code", "Library", "Library File Name",
     "$(OutDir)/$(ProjectName)$(LIB)", None, Indexed},
    {&BuiltinOptions::build_quietly, "build_quietly", 0, "Code", "Build", "Build Quietly", "Yes", None, Indexed},
    {&BuiltinOptions::build_debug_information, "build_debug_information", 0, "Code", "Build",
     "Include Debug Information", "Yes", None, Indexed},
    {&BuiltinOptions::build_exclude_from_build, "build_exclude_from_build", 0, "Code", "Build", "Exclude From Build",
     "No", None, Indexed},
    {&BuiltinOptions::build_always_rebuild, "build_always_rebuild", 0, "Code", "Build", "Always Rebuild", "No", None,
     Indexed},
    {&BuiltinOptions::stage_output_filepath, "stage_output_filepath", 4, "Code", "Staging", "Output File Path",
     "$(OutDir)/$(RelInputPath)", None, Indexed},
    {&BuiltinOptions::stage_command, "stage_command", 16, "Code", "Staging", "Stage Command",
     "cp \"$(RelInputPath)\" \"$(StageOutputFilePath)\"", None, Indexed},
    {&BuiltinOptions::stage_command_wd, "stage_command_wd", 4, "Code", "Staging", "Stage Command Working Directory",
     "$(ProjectDir)", None, Indexed},
    {&BuiltinOptions::stage_set_readonly, "stage_set_readonly", 10, "Code", "Staging", "Set To Read-only", "No", None,
     Indexed},
    {&BuiltinOptions::stage_post_build_command, "stage_post_build_command", 16, "Code", "Staging",
     "Stage Project Command", nullptr, None, Indexed},
    {&BuiltinOptions::stage_post_build_command_wd, "stage_post_build_command_wd", 4, "Code", "Staging",
     "Stage Project Command Working Directory", "$(ProjectDir)", None, Indexed},
    {&BuiltinOptions::combine_output_filepath, "combine_output_filepath", 4, "Code", "Combining", "Output File Path",
     nullptr, None, Indexed},
    {&BuiltinOptions::combine_command, "combine_command", 16, "Code", "Combining", "Combine Command", nullptr, None,
     Indexed},
    {&BuiltinOptions::combine_command_wd, "combine_command_wd", 4, "Code", "Combining",
     "Combine Command Working Directory", "$(ProjectDir)", None, Indexed},
    {&BuiltinOptions::combine_set_readonly, "combine_set_readonly", 10, "Code", "Combining", "Set To Read-only", "No",
     None, Indexed},
    {&BuiltinOptions::property_groups_file_path, "property_groups_file_path", 6, "Code", "Build",
     "Property Groups File", nullptr, None, Indexed},
    {&BuiltinOptions::pre_build_command, "pre_build_command", 16, "Code", "User Build Step", "Pre-Build Command",
     nullptr, None, Indexed},
    {&BuiltinOptions::pre_build_command_wd, "pre_build_command_wd", 4, "Code", "User Build Step",
     "Pre-Build Command Working Directory", "$(ProjectDir)", None, Indexed},
    {&BuiltinOptions::pre_build_command_control, "pre_build_command_control", 10, "Code", "User Build Step",
     "Pre-Build Command Control", "Run When Build Required", None, Indexed},
    {&BuiltinOptions::post_build_command, "post_build_command", 16, "Code", "User Build Step", "Post-Build Command",
     nullptr, None, Indexed},
    {&BuiltinOptions::post_build_command_wd, "post_build_command_wd", 4, "Code", "User Build Step",
     "Post-Build Command Working Directory", "$(ProjectDir)", None, Indexed},
    {&BuiltinOptions::post_build_command_control, "post_build_command_control", 10, "Code", "User Build Step",
     "Post-Build Command Control", "Run When Build Has Occurred", None, Indexed},
};

QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QLatin1String(item));
    return list;
}

TEST(BuiltinOptionsTest, EveryRowAsDefined)
{
    LookupTestSystem system;
    ASSERT_EQ(sizeof(kRows) / sizeof(kRows[0]), 64u);
    int row = 0;
    for (const BuiltinCase& c : kRows) {
        ++row;
        const PropertyClass* definition = system.builtin.*c.member;
        ASSERT_NE(definition, nullptr) << row;
        EXPECT_EQ(definition->name(), QLatin1String(c.name)) << row;
        EXPECT_EQ(definition->type(), c.type) << c.name;
        EXPECT_EQ(definition->page(), QLatin1String(c.page)) << c.name;
        EXPECT_EQ(definition->group(), QLatin1String(c.group)) << c.name;
        EXPECT_EQ(definition->title(), QLatin1String(c.title)) << c.name;
        if (c.defaultValue == kPlatformDefault)
            EXPECT_EQ(definition->defaultValue(), QStringLiteral("ARM")) << c.name;
        else if (c.defaultValue)
            EXPECT_EQ(definition->defaultValue(), QLatin1String(c.defaultValue)) << c.name;
        else
            EXPECT_TRUE(definition->defaultValue().isNull()) << c.name;
        EXPECT_EQ(definition->isLocked(), bool(c.flags & Locked)) << c.name;
        EXPECT_EQ(definition->perConfiguration(), !(c.flags & Common)) << c.name;
        EXPECT_EQ(definition->order(), definition == system.builtin.build_output_file_name ? -300 : 0) << c.name;
        EXPECT_FALSE(definition->description().isEmpty()) << c.name;
        EXPECT_TRUE(definition->suffix().isEmpty() && definition->specialValueText().isEmpty()) << c.name;
        const PropertyClass* indexed = system.findPropertyClass(QLatin1String(c.name));
        switch (c.index) {
        case Indexed:
            EXPECT_EQ(indexed, definition) << c.name;
            break;
        case NotIndexed:
            EXPECT_EQ(indexed, nullptr) << c.name;
            break;
        case Replaced:
            EXPECT_NE(indexed, nullptr) << c.name;
            EXPECT_NE(indexed, definition) << c.name;
            break;
        }
    }
    // The 64 rows belong to the schema, the 27 build macros to the system.
    EXPECT_EQ(system.builtin.schemaClasses.size(), 64);
    EXPECT_EQ(system.ownedClasses.size(), 27);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("filter")), system.builtin.dynamic_filter);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("build_output_file_name")),
              system.builtin.build_library_file_name);
}

TEST(BuiltinOptionsTest, DescriptionsQuotedExactly)
{
    LookupTestSystem system;
    EXPECT_EQ(system.builtin.dynamic_filter->description(),
              QStringLiteral("Dynamic folder filter specification - ; seperated wildcards."));
    EXPECT_EQ(system.builtin.project_type->description(),
              QStringLiteral("Specifies the type of project to build. The options are <b>Executable, Library</b>."));
    EXPECT_EQ(system.builtin.post_build_command_control->description(),
              QStringLiteral("Controls when the post-build command is run, either <b>Always Run</b> or when <b>Run "
                             "When Build Has Occurred</b>."));
    EXPECT_TRUE(system.builtin.file_name->description().startsWith(
        QStringLiteral("The name of the file. This property will have global macro expansion applied to it. ")));
}

TEST(BuiltinOptionsTest, ChoiceLists)
{
    LookupTestSystem system;
    const QStringList noYes = texts({"No", "Yes"});
    EXPECT_EQ(system.builtin.recurse->choices(), noYes);
    EXPECT_EQ(system.builtin.build_quietly->choices(), noYes);
    EXPECT_EQ(system.builtin.file_open_with->choices(),
              texts({"Default", "Text Editor", "Binary Editor", "Web Browser", "Run File"}));
    EXPECT_EQ(system.builtin.file_type->choices(), texts({"Default", "C", "Assembler"}));
    EXPECT_EQ(system.builtin.project_type->choices(), texts({"Executable", "Library"}));
    EXPECT_EQ(system.builtin.project_can_build_in_parallel->choices(), texts({"Default", "Yes", "No"}));
    EXPECT_EQ(system.builtin.stage_set_readonly->choices(), texts({"Yes", "No", "Don't"}));
    EXPECT_EQ(system.builtin.combine_set_readonly->choices(), texts({"Yes", "No", "Don't"}));
    EXPECT_EQ(system.builtin.pre_build_command_control->choices(), texts({"Always Run", "Run When Build Required"}));
    EXPECT_EQ(system.builtin.post_build_command_control->choices(),
              texts({"Always Run", "Run When Build Has Occurred"}));

    for (const PropertyClass* flag :
         {system.builtin.file_flag, system.builtin.project_flag, system.builtin.solution_flag}) {
        EXPECT_EQ(flag->choices(), flagColorNames());
        EXPECT_FALSE(flag->choices().contains(flag->defaultValue()));
    }

    // Only the encodings carry choice groups.
    const QStringList codecs = system.builtin.file_codec->choices();
    const QStringList groups = system.builtin.file_codec->choiceTexts();
    ASSERT_EQ(codecs.size(), 44);
    ASSERT_EQ(groups.size(), 44);
    EXPECT_EQ(codecs.first(), QStringLiteral("Default"));
    EXPECT_EQ(groups.first(), QStringLiteral("Common"));
    EXPECT_EQ(codecs.at(1), QStringLiteral("UTF-8"));
    EXPECT_EQ(groups.at(2), QStringLiteral("ISO"));
    EXPECT_EQ(codecs.indexOf(QStringLiteral("CP 1258")), 27);
    EXPECT_EQ(groups.at(27), QStringLiteral("Code Pages"));
    EXPECT_EQ(groups.at(28), QStringLiteral("Eastern"));
    EXPECT_EQ(codecs.last(), QStringLiteral("HP-Roman8"));
    EXPECT_EQ(groups.last(), QStringLiteral("Others"));
    EXPECT_TRUE(system.builtin.file_open_with->choiceTexts().isEmpty());
    EXPECT_EQ(textCodecNames(false, false).size(), 43);
    EXPECT_EQ(textCodecNames(true, false).first(), QStringLiteral("Default"));
}

TEST(BuiltinOptionsTest, EmptyNameListsFromTheStandardLayer)
{
    LookupTestSystem system({}, {});
    EXPECT_EQ(system.builtin.file_type->choices(), texts({"Default"}));
    EXPECT_TRUE(system.builtin.project_type->choices().isEmpty());
    EXPECT_EQ(system.builtin.project_type->defaultValue(), QStringLiteral("Executable"));
    EXPECT_TRUE(system.builtin.project_type->description().endsWith(QStringLiteral("<b></b>.")));
}

TEST(BuiltinOptionsTest, LaterRegistrationReplacesBuiltinEntry)
{
    LookupTestSystem system;
    PropertyClass mine(QStringLiteral("build_quietly"), PropertyClass::Boolean, QStringLiteral("General"),
                       QStringLiteral("Build Options"), QStringLiteral("Mine"), QString(), QString(), 0);
    system.addPropertyClass(&mine);
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("build_quietly")), &mine);
    EXPECT_EQ(mine.defaultValue(), QStringLiteral("No"));
}

TEST(FlagColoursTest, NamesAndNumbers)
{
    const QStringList names = flagColorNames();
    ASSERT_EQ(names.size(), 25);
    EXPECT_EQ(names.first(), QStringLiteral("Red"));
    EXPECT_EQ(names.at(11), QStringLiteral("Dark Steel"));
    EXPECT_EQ(names.last(), QStringLiteral("Dark Maroon"));
    EXPECT_EQ(flagColorFills.value(QStringLiteral("Red"), 0), 1);
    EXPECT_EQ(flagColorFills.value(QStringLiteral("Charcoal"), 0), 15);
    EXPECT_EQ(flagColorFills.value(QStringLiteral("Dark Maroon"), 0), 25);
    for (const char* absent : {"None", "", "red"})
        EXPECT_EQ(flagColorFills.value(QLatin1String(absent), 0), 0) << absent;

    QStringList copy = flagColorNames();
    copy.append(QStringLiteral("Pink"));
    copy[0] = QStringLiteral("Crimson");
    EXPECT_EQ(flagColorNames(), names);
    EXPECT_EQ(flagColorFills.size(), 25);
}

} // namespace
