/*
 * Checks the standard option schema, once by walking its row tables and once against counts, texts
 * and defaults written out here. A SchemaSystem builds the schema in its constructor:
 * defineStandardOptions registers the definitions with the project system and fills the
 * StandardOptions members, so a test can reach the same object by key or by member. The row-driven
 * test follows a changed row by itself, while the fixed numbers and strings must be edited by hand
 * when the schema changes.
 */
#include "TestProjectSystem.h"
#include "base/BuildIdentity.h"
#include "project/standard/StandardOptionsTable.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <map>

namespace {

// A project system carrying the standard schema, as the standard layer's
// constructor builds it.
class SchemaSystem : public TestProjectSystem, public StandardOptions {
public:
    // Both bases are complete when the body runs, so definitions can be registered in the one and
    // stored in the members of the other. The load file types extend the choices of the load file
    // type options, and the file name becomes the default of rows flagged GenericOptionsDefault.
    // With no types given, those choices are just Detect.
    explicit SchemaSystem(const QStringList& loadFileTypes = QStringList(),
                          const QString& genericOptionsFile = QString())
    {
        defineStandardOptions(this, loadFileTypes, genericOptionsFile);
    }
};

// The option definitions of the schema, without the step macros.
QList<PropertyClass*> schemaOptions(const SchemaSystem& system)
{
    // The schema list also holds step macros, which share the base class; the dynamic_cast drops
    // them, so what is left can be counted against the rows.
    QList<PropertyClass*> options;
    for (PropertyClass* definition : system.schemaClasses) {
        if (!dynamic_cast<MacroPropertyClass*>(definition))
            options.append(definition);
    }
    return options;
}

QString storedPage(const char* page)
{
    // Mirrors the page names a definition stores: C/C++, Linker and General become Code, Debugging
    // becomes Debug, and another name stays as given. A test that needs the original page has to
    // read it from the row.
    const QString given = QLatin1String(page);
    if (given == QLatin1String("C/C++") || given == QLatin1String("Linker") || given == QLatin1String("General"))
        return QStringLiteral("Code");
    if (given == QLatin1String("Debugging"))
        return QStringLiteral("Debug");
    return given;
}

QStringList optionTexts(std::initializer_list<const char*> values)
{
    QStringList list;
    for (const char* value : values)
        list.append(QLatin1String(value));
    return list;
}

QSet<QString> stageNames(const SchemaSystem& system, int kind)
{
    // Turns one stage's set into names, so it can be compared with literal keys rather than
    // pointers. The index is not checked; callers pass 0 to 10.
    QSet<QString> names;
    for (const PropertyClass* definition : system.stageOptionSets[kind])
        names.insert(definition->name());
    return names;
}

QSet<QString> keySet(std::initializer_list<const char*> keys)
{
    QSet<QString> set;
    for (const char* key : keys)
        set.insert(QLatin1String(key));
    return set;
}

} // namespace

// Every row of the schema, each index of a family, is found by its key and
// carries what its row gives, stored as the definition normalises it.
TEST(StandardOptions, EveryOptionIsRegisteredAsItsRowGivesIt)
{
    // Two types and a file name are given so that rows with the LoadFileTypes or
    // GenericOptionsDefault flag show values that come from the constructor.
    const QStringList loadTypes = optionTexts({"bin", "hex"});
    SchemaSystem system(loadTypes, QStringLiteral("$(ProjectDir)/generic.xml"));

    int definitions = 0;
    for (const StandardOptionTable& table : standardOptionTables()) {
        for (const StandardOptionRow& row : table) {
            const int count = row.family ? StandardOptions::FamilySize : 1;
            for (int index = 0; index < count; ++index) {
                ++definitions;
                // Index 0 uses the bare key and later ones append their number:
                // debug_additional_load_file, debug_additional_load_file1 and so on.
                const QString key = QLatin1String(row.key) + (index > 0 ? QString::number(index) : QString());
                SCOPED_TRACE(key.toStdString());
                const PropertyClass* definition = system.findPropertyClass(key);
                ASSERT_NE(definition, nullptr);
                // A row names its storage through a pointer to member, either to an array or to a
                // single pointer, and row.family decides which one is applied. The lookup by key
                // must return that very object, not an equal one, or code using the members would
                // see different options from code using keys.
                EXPECT_EQ(definition, row.family ? (system.*row.family)[index] : system.*row.member);
                EXPECT_EQ(definition->name(), key);
                EXPECT_EQ(definition->type(), row.type);
                EXPECT_EQ(definition->page(), storedPage(row.page));
                // Rows give groups with a trailing " Options" that the definition does not keep:
                // Compiler Options becomes Compiler. The chop removes eight characters without
                // looking at them, so each row's group must end that way.
                QString group = QLatin1String(row.group);
                group.chop(int(strlen(" Options")));
                EXPECT_EQ(definition->group(), group);

                // Unlike the key, the title carries an index for the first member as well, as in
                // Additional Load File[0].
                QString title = QLatin1String(row.title);
                if (row.family)
                    title += QStringLiteral("[%1]").arg(index);
                EXPECT_EQ(definition->title(), title);

                QStringList choices = optionTexts(row.choices);
                QString description = QLatin1String(row.description);
                // The row's description breaks off where the list of types belongs; the list and
                // the end of the sentence are added when the schema is built. Detect comes first,
                // before the constructor's types.
                if (row.flags & LoadFileTypes) {
                    choices = QStringList(QStringLiteral("Detect")) + loadTypes;
                    description += QStringLiteral("Detect, bin, hex</b>.");
                }
                EXPECT_EQ(definition->description(), description);
                if (row.type == PropertyClass::Enumeration) {
                    EXPECT_EQ(definition->choiceValues(), choices);
                }

                // Three sources in rising priority: the row's text, the value of its function if
                // it has one, and the constructor's file name for flagged rows.
                QString defaultValue = QLatin1String(row.defaultValue);
                if (row.defaultSource)
                    defaultValue = QLatin1String(row.defaultSource());
                if (row.flags & GenericOptionsDefault)
                    defaultValue = QStringLiteral("$(ProjectDir)/generic.xml");
                EXPECT_EQ(definition->defaultValue(), defaultValue);
                // Each index moves a member four places on, which leaves room for related families
                // to interleave: rows at -80, -79 and -78 continue at -76, -75 and -74.
                EXPECT_EQ(definition->order(), row.order + 4 * index);
                EXPECT_EQ(definition->specialValueText(), QLatin1String(row.specialValue));
                EXPECT_FALSE(definition->isLocked());
                EXPECT_TRUE(definition->perConfiguration());

                // Bit n of row.stages means membership in stage set n, so a row with bits 2 and 3
                // belongs to those two sets and to no other. Family members are expected in no
                // set, whatever their bits say.
                for (int kind = 0; kind < StandardOptions::StageCount; ++kind) {
                    const bool expected = !row.family && (row.stages & (1u << kind));
                    EXPECT_EQ(system.stageOptionSets[kind].count(definition) == 1, expected) << "stage " << kind;
                }
            }
        }
    }
    // The first number counts rows with families expanded, the second what was registered;
    // together they catch a definition made without a row.
    EXPECT_EQ(definitions, 120);
    EXPECT_EQ(schemaOptions(system).size(), 120);
}

// The counts by type and by page and group that the schema's description gives.
TEST(StandardOptions, CountsByTypePageAndGroup)
{
    SchemaSystem system;
    const QList<PropertyClass*> options = schemaOptions(system);

    std::map<unsigned, int> byType;
    QSet<QString> keys;
    for (const PropertyClass* definition : options) {
        ++byType[definition->type()];
        keys.insert(definition->name());
    }
    EXPECT_EQ(keys.size(), 120) << "no key is made twice";
    // A base system without the schema must not know these keys; otherwise the schema would
    // silently take the place of an option the base defines.
    TestProjectSystem base;
    for (const QString& key : keys)
        EXPECT_EQ(base.findPropertyClass(key), nullptr) << "replaces a base option: " << key.toStdString();
    const std::map<unsigned, int> expectedTypes = {
        {PropertyClass::Boolean, 19},      {PropertyClass::IntegerRange, 1},  {PropertyClass::String, 28},
        {PropertyClass::FileName, 2},      {PropertyClass::ProjFileName, 20}, {PropertyClass::StringList, 17},
        {PropertyClass::DirPath, 7},       {PropertyClass::Enumeration, 11},  {PropertyClass::Command, 14},
        {PropertyClass::OutputFileName, 1}};
    EXPECT_EQ(byType, expectedTypes);

    // Pages "C/C++", "Linker" and "General" are all stored as "Code"; the
    // groups keep them apart except "User Build Step", which both the compile
    // and the linker page use (5 + 9).
    QMap<QString, int> byGroup;
    for (const PropertyClass* definition : options)
        ++byGroup[definition->page() + QLatin1Char('/') + definition->group()];
    // Like the counts by type, these add up to 120: 81 on Code and 39 on Debug. Moving an option
    // to another group therefore changes two entries.
    const QMap<QString, int> expectedGroups = {
        {QStringLiteral("Code/Compiler"), 8},        {QStringLiteral("Code/Preprocessor"), 6},
        {QStringLiteral("Code/Code Generation"), 3}, {QStringLiteral("Code/Assembler"), 4},
        {QStringLiteral("Code/Section"), 6},         {QStringLiteral("Code/User Build Step"), 14},
        {QStringLiteral("Code/Library"), 3},         {QStringLiteral("Code/Linker"), 13},
        {QStringLiteral("Code/Printf/Scanf"), 7},    {QStringLiteral("Code/Build"), 6},
        {QStringLiteral("Code/External Build"), 8},  {QStringLiteral("Code/Folder"), 2},
        {QStringLiteral("Code/Solution"), 1},        {QStringLiteral("Debug/Debugger"), 24},
        {QStringLiteral("Debug/Loader"), 15}};
    EXPECT_EQ(byGroup, expectedGroups);

    // The definitions of the six plain-form Booleans offer "No" and "Yes"
    // without a choice list of their own; the other thirteen carry it.
    const QSet<QString> plain = keySet({"link_use_multi_threaded_libraries", "link_use_linker_script_file",
                                        "link_dependent_projects", "linker_printf_wchar_enabled",
                                        "linker_scanf_fp_enabled", "linker_scanf_character_group_matching_enabled"});
    // Counting the plain ones guards against a key in the set that is misspelled or not Boolean,
    // since the loop would pass over it without complaint.
    int plainCount = 0;
    for (const PropertyClass* definition : options) {
        if (definition->type() != PropertyClass::Boolean)
            continue;
        SCOPED_TRACE(definition->name().toStdString());
        // For a Boolean choices() supplies No and Yes in either case, while choiceValues() is
        // empty for the plain form.
        EXPECT_EQ(definition->choices(), optionTexts({"No", "Yes"}));
        if (plain.contains(definition->name())) {
            ++plainCount;
            EXPECT_TRUE(definition->choiceValues().isEmpty());
        } else {
            EXPECT_EQ(definition->choiceValues(), optionTexts({"No", "Yes"}));
        }
    }
    EXPECT_EQ(plainCount, 6);
}

// Stage sets are addressed by number. Judging by their options, 2, 3 and 4 serve C, C++ and
// assembler compilation, 7 linking, 8 archiving, 9 staging and 10 combining; the others stay
// empty. Options that several kinds use are listed once and joined by set union.
TEST(StandardOptions, StageSetsHoldTheOptionsOfEachBuildKind)
{
    SchemaSystem system;
    // These five belong to kinds 2, 3, 4 and 7. With auto the braces become an initializer_list
    // whose array lives as long as the variable, so it can be passed to keySet repeatedly.
    const auto shared = {"build_toolchain_directory", "build_quietly", "build_debug_information",
                         "build_treat_warnings_as_errors", "build_suppress_warnings"};
    const auto preprocessorAndSections = {"c_undefine_all_preprocessor_definitions",
                                          "c_preprocessor_definitions",
                                          "c_preprocessor_undefinitions",
                                          "c_ignore_includes",
                                          "c_system_include_directories",
                                          "c_user_include_directories",
                                          "default_code_section",
                                          "default_data_section",
                                          "default_zeroed_section",
                                          "default_const_section",
                                          "default_vector_section",
                                          "default_isr_section"};
    const auto compileCommands = {"compile_pre_build_command", "compile_pre_build_command_output_file_name",
                                  "compile_pre_build_command_wd", "compile_post_build_command",
                                  "compile_post_build_command_wd"};
    // The common part of kinds 2 and 3; each then adds its own language's options and its external
    // compile command.
    const QSet<QString> compile =
        keySet(shared) + keySet(preprocessorAndSections) + keySet(compileCommands) +
        keySet({"c_enforce_ansi_checking", "c_additional_options", "c_additional_options_from_file", "double_is_float",
                "unity_build_file_name", "unity_build_exclude_filter", "build_dependency_file_name",
                "build_remove_unused_symbols"});

    EXPECT_EQ(stageNames(system, 2),
              compile + keySet({"c_only_additional_options", "c_only_additional_options_from_file",
                                "external_c_compile_command"}));
    EXPECT_EQ(stageNames(system, 3),
              compile + keySet({"cpp_only_additional_options", "cpp_only_additional_options_from_file",
                                "cpp_enable_exceptions", "cpp_enable_rtti", "external_cpp_compile_command"}));
    // Kind 4 is spelled out instead of starting from compile, because it has no unity build
    // options and no build_remove_unused_symbols.
    EXPECT_EQ(stageNames(system, 4),
              keySet(shared) + keySet(preprocessorAndSections) + keySet(compileCommands) +
                  keySet({"asm_additional_options", "asm_additional_options_from_file", "asm_generate_listing_file",
                          "external_assemble_command", "build_dependency_file_name"}));

    // Starts with options named by hand; the rest come from the rows of the Linker page. That page
    // has to be read from the row, because definitions store it as Code, which they share with
    // other pages.
    QSet<QString> link = keySet(shared) + keySet({"linker_memory_map_file", "linker_memory_map_macros",
                                                  "linker_section_placements_segments", "external_link_command",
                                                  "external_objects_file_name", "build_remove_unused_symbols"});
    int linkerPage = 0;
    for (const StandardOptionTable& table : standardOptionTables()) {
        for (const StandardOptionRow& row : table) {
            if (qstrcmp(row.page, "Linker") == 0) {
                ++linkerPage;
                link.insert(QLatin1String(row.key));
            }
        }
    }
    EXPECT_EQ(linkerPage, 32);
    // Three options of the Linker page stay out of the link set: the two archive commands belong
    // to kind 8, and the backup option is in no set.
    link -= keySet({"link_additional_options_backup", "archive_post_build_command", "archive_post_build_command_wd"});
    EXPECT_EQ(stageNames(system, 7), link);
    EXPECT_EQ(stageNames(system, 8), keySet({"archive_post_build_command", "archive_post_build_command_wd",
                                             "external_archive_command", "external_objects_file_name"}));
    EXPECT_EQ(stageNames(system, 9),
              keySet({"stage_output_filepath", "stage_command", "stage_command_wd", "stage_set_readonly"}));
    EXPECT_EQ(stageNames(system, 10),
              keySet({"combine_output_filepath", "combine_command", "combine_command_wd", "combine_set_readonly"}));
    for (int kind : {0, 1, 5, 6})
        EXPECT_TRUE(system.stageOptionSets[kind].empty()) << kind;

    // Entering an option again, or into a kind that does not exist, changes nothing.
    const std::size_t before = system.stageOptionSets[7].size();
    // external_link_command is already in set 7, so this call has nothing to add. The highest kind
    // is 10, which makes 11 and -1 the nearest numbers outside the range, and a null option is
    // ignored.
    system.addStageOption(system.external_link_command, 7);
    system.addStageOption(system.external_link_command, 11);
    system.addStageOption(system.external_link_command, -1);
    system.addStageOption(nullptr, 7);
    EXPECT_EQ(system.stageOptionSets[7].size(), before);
    EXPECT_EQ(system.stageOptionSets[7].count(system.external_link_command), 1u);
}

TEST(StandardOptions, IndexedFamilies)
{
    SchemaSystem system;
    const char* families[] = {"external_debug_symbols_file_name", "external_debug_symbols_load_address",
                              "debug_additional_load_file", "debug_additional_load_file_address",
                              "debug_additional_load_file_type"};
    for (const char* family : families) {
        const QString key = QLatin1String(family);
        EXPECT_NE(system.findPropertyClass(key), nullptr) << family;
        for (int index = 1; index < 4; ++index)
            EXPECT_NE(system.findPropertyClass(key + QString::number(index)), nullptr) << family << index;
        // A suffix of 0 would be a second name for the first member, and 4 is one past the last
        // index; neither may be registered.
        EXPECT_EQ(system.findPropertyClass(key + QLatin1Char('0')), nullptr) << family;
        EXPECT_EQ(system.findPropertyClass(key + QLatin1Char('4')), nullptr) << family;
    }
    EXPECT_EQ(system.findPropertyClass(QStringLiteral("debug_additional_load_file_address3")),
              system.debug_additional_load_file_address[3]);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(system.debug_additional_load_file[index]->title(),
                  QStringLiteral("Additional Load File[%1]").arg(index));
        EXPECT_EQ(system.external_debug_symbols_file_name[index]->title(),
                  QStringLiteral("Debug Symbols File[%1]").arg(index));
        // Loader rows interleave file, type and address index by index.
        EXPECT_EQ(system.debug_additional_load_file[index]->order(), -80 + 4 * index);
        EXPECT_EQ(system.debug_additional_load_file_type[index]->order(), -79 + 4 * index);
        EXPECT_EQ(system.debug_additional_load_file_address[index]->order(), -78 + 4 * index);
        EXPECT_EQ(system.external_debug_symbols_load_address[index]->order(), 2 + 4 * index);
    }
    EXPECT_EQ(system.debug_additional_load_file[0]->name(), QStringLiteral("debug_additional_load_file"));
    EXPECT_EQ(system.external_debug_symbols_file_name[1]->name(), QStringLiteral("external_debug_symbols_file_name1"));
}

TEST(StandardOptions, LoadFileTypeChoicesFollowTheConstructorList)
{
    {
        // Without extra types Detect stands alone. The inner block keeps this system apart from
        // the one declared after it under the same name.
        SchemaSystem system;
        EXPECT_EQ(system.external_load_file_type->choices(), QStringList(QStringLiteral("Detect")));
        EXPECT_EQ(system.external_load_file_type->defaultValue(), QStringLiteral("Detect"));
        EXPECT_EQ(system.external_load_file_type->description(),
                  QStringLiteral("The file type of the main load file. The options are <b>Detect</b>."));
    }
    SchemaSystem system(optionTexts({"Intel Hex", "Motorola S-Record"}));
    const QStringList choices = optionTexts({"Detect", "Intel Hex", "Motorola S-Record"});
    EXPECT_EQ(system.external_load_file_type->choices(), choices);
    // The constructor's list reaches the members of the family as well as the single option, and
    // each description repeats it, joined by commas.
    for (const PropertyClass* type : system.debug_additional_load_file_type) {
        EXPECT_EQ(type->choices(), choices);
        EXPECT_EQ(type->defaultValue(), QStringLiteral("Detect"));
        EXPECT_EQ(type->description(), QStringLiteral("The file type of the additional load file. The options are "
                                                      "<b>Detect, Intel Hex, Motorola S-Record</b>."));
    }
}

// Texts and defaults checked against the schema's own wording.
TEST(StandardOptions, ExactTextsAndDefaults)
{
    // The file name given here comes back below as the default of build_generic_options_file_name,
    // unchanged and not made into a full path.
    SchemaSystem system(QStringList(), QStringLiteral("generic_options.xml"));
    // Defaults keep their macros unexpanded, so the text is compared as the schema gives it.
    EXPECT_EQ(system.c_system_include_directories->defaultValue(),
              QStringLiteral("$(RezovoIncDir:$(RezovoDir)/include)"));
    EXPECT_EQ(system.c_user_include_directories->defaultValue(), QStringLiteral("."));
    EXPECT_EQ(system.link_standard_libraries_directory->defaultValue(),
              QStringLiteral("$(RezovoLibDir:$(RezovoDir)/lib)"));
    EXPECT_EQ(system.linker_section_placement_file->defaultValue(),
              QStringLiteral("$(RezovoDir)/targets/section_placement.xml"));
    EXPECT_EQ(system.double_is_float->defaultValue(), QStringLiteral("Yes"));
    EXPECT_EQ(system.double_is_float->title(), QStringLiteral("Treat 'double' as 'float'"));
    EXPECT_EQ(system.debug_dependent_projects->defaultValue(), QStringLiteral("No"));
    EXPECT_EQ(system.debug_command_arguments->defaultValue(), QStringLiteral("$(ProjectName)$(EXE)"));
    EXPECT_EQ(system.debug_target_connection->choices(), optionTexts({"Simulator", "T-Wyre", "GDB Server"}));
    EXPECT_EQ(system.debug_initial_breakpoint_set_option->choices(),
              optionTexts({"Always", "Only With No Breakpoints Set", "Never", "On Entry"}));
    // The position is checked, not just the presence, so a change in the order of the levels shows
    // here.
    EXPECT_EQ(system.linker_printf_fmt_level->choices().indexOf(QStringLiteral("long long")), 2);
    // No fixed choices are offered and the default is empty. Comparing with QString() accepts null
    // and empty strings alike.
    EXPECT_TRUE(system.linker_output_format->choices().isEmpty());
    EXPECT_EQ(system.linker_output_format->defaultValue(), QString());
    EXPECT_EQ(system.build_generic_options_file_name->defaultValue(), QStringLiteral("generic_options.xml"));

    EXPECT_EQ(system.debug_threads_max->minimum(), 1);
    EXPECT_EQ(system.debug_threads_max->maximum(), 1000);
    EXPECT_EQ(system.debug_threads_max->defaultValue(), QStringLiteral("25"));

    EXPECT_EQ(system.linker_memory_map_file->specialValueText(), QStringLiteral("XML (*.xml)"));
    EXPECT_EQ(system.debug_register_definition_file->specialValueText(), QStringLiteral("XML (*.xml)"));
    EXPECT_EQ(system.link_linker_script_file->specialValueText(), QStringLiteral("LD (*.ld)"));

    EXPECT_EQ(system.linker_post_build_command->page(), QStringLiteral("Code"));
    EXPECT_EQ(system.linker_post_build_command->group(), QStringLiteral("User Build Step"));
    EXPECT_EQ(system.debug_terminal_log_file->type(), unsigned(PropertyClass::OutputFileName));
    EXPECT_EQ(system.external_objects_file_name->type(), unsigned(PropertyClass::Command));

    // Descriptions are compared character by character, markup and punctuation included, so a
    // wording change in the schema needs the same change here.
    EXPECT_EQ(system.asm_generate_listing_file->description(),
              QStringLiteral("An assembler listing file is generated which can be found in the Ouput Files folder"));
    EXPECT_EQ(system.linker_post_build_command->description(),
              QStringLiteral("A command to run after the link command has completed.This property will have macro "
                             "expansion applied to it with the additional <b>$(TargetPath)</b> macro set to the "
                             "output filepath of the linker command and <b>$(PostLinkOutputFilePath)</b> set to the "
                             "value of the output filepath of the post link command."));
    EXPECT_EQ(system.external_archive_command->description(),
              QStringLiteral(
                  "The command line to archive object files. This property will have macro expansion applied to it "
                  "with the additional macros:<ul><li>$(TargetPath) contains the full file name of the <b>Library "
                  "File Name</b> property</li>.<li>$(RelTargePath) contains the project directory relative file "
                  "name of the <b>Object File Name</b> property.</li><li>$(Objects) a space seperated list of files "
                  "to archive, generated from the source files of the project OR.</li><li>$(ObjectsFilePath) "
                  "contains the full file name of the file containing the list of files to archive</li><li>"
                  "$(RelObjectsFilePath) contains the project directory relative file name of the file containing "
                  "the list of files to link</li></ul>"));
    EXPECT_EQ(system.linker_scanf_character_group_matching_enabled->description(),
              QStringLiteral("Enables support for %[...] and %[^...] character class matching in the scanf "
                             "functions."));

    EXPECT_EQ(system.c_additional_options_backup->title(), QStringLiteral("Backup Additional Compiler Options"));
    EXPECT_EQ(system.c_additional_options_backup->description(),
              QStringLiteral("Value of additional compiler options prior to generic options processing"));
    EXPECT_EQ(system.asm_additional_options_backup->description(),
              QStringLiteral("Value of additional assembler options prior to generic options processing."));
    // The words C/C++ depend on C++ support being on while the schema is built; the test that
    // switches it off expects plain C.
    EXPECT_EQ(system.c_additional_options->title(), QStringLiteral("Additional C/C++ Compiler Options"));
    EXPECT_EQ(system.c_additional_options->description(),
              QStringLiteral("Enables additional options to be supplied to the C/C++ compiler. This property will "
                             "have macro expansion applied to it."));
}

TEST(StandardOptions, SectionDefaultsComeFromTheBaseLibrary)
{
    SchemaSystem system;
    // Each entry joins a member, the function its default comes from and the expected text. The
    // first comparison below shows that the default follows the function, the second fixes the
    // value itself. default_code_section and default_isr_section share .text.
    const struct {
        PropertyClass* StandardOptions::*member;
        const char* (*source)();
        const char* name;
    } sections[] = {{&StandardOptions::default_code_section, defaultCodeSection, ".text"},
                    {&StandardOptions::default_data_section, defaultDataSection, ".data"},
                    {&StandardOptions::default_zeroed_section, defaultZeroedSection, ".bss"},
                    {&StandardOptions::default_const_section, defaultConstSection, ".rodata"},
                    {&StandardOptions::default_vector_section, defaultVectorSection, ".vectors"},
                    {&StandardOptions::default_isr_section, defaultIsrSection, ".text"}};
    for (const auto& section : sections) {
        // The parentheses are needed because the arrow binds more tightly than the
        // pointer-to-member operator.
        EXPECT_EQ((system.*section.member)->defaultValue(), QLatin1String(section.source()));
        EXPECT_EQ((system.*section.member)->defaultValue(), QLatin1String(section.name));
    }
}

TEST(StandardOptions, CompilerOptionTextsWithoutCppSupport)
{
    // The switch is global and matters while the schema is being built, since the texts are fixed
    // then. Turning it back on right after construction keeps later tests unaffected, and the
    // checks below still see the C wording.
    setCppSupportEnabled(false);
    SchemaSystem system;
    setCppSupportEnabled(true);
    EXPECT_EQ(system.c_additional_options->title(), QStringLiteral("Additional C Compiler Options"));
    EXPECT_EQ(system.c_additional_options->description(),
              QStringLiteral("Enables additional options to be supplied to the C compiler. This property will have "
                             "macro expansion applied to it."));
    EXPECT_EQ(system.c_additional_options_from_file->title(),
              QStringLiteral("Additional C Compiler Options From File"));
    EXPECT_EQ(system.c_additional_options_from_file->description(),
              QStringLiteral("Enables additional options to be supplied to the C compiler from a file. This property "
                             "will have macro expansion applied to it."));
    // Options for C++ alone are still registered with support off, and this title keeps its C++
    // wording.
    EXPECT_EQ(system.cpp_only_additional_options->title(), QStringLiteral("Additional C++ Compiler Only Options"));
}

TEST(StandardOptions, NamesHandedToTheBase)
{
    // Names are compared in order, so moving one fails here even when the set of names stays the
    // same.
    EXPECT_EQ(standardFileKindNames(),
              optionTexts({"C", "C++", "Assembly", "Section Placement", "Memory Map", "Register Definitions",
                           "Threads Script", "Target Script", "Reset Script", "Linker Script", "Executable", "Library",
                           "Object file"}));
    // The last three repeat Executable, Library and Object file with Externally Built in front, in
    // the same order.
    EXPECT_EQ(standardProjectTypeNames(),
              optionTexts({"Executable", "Library", "Object file", "Staging", "Combining",
                           "Externally Built Executable", "Externally Built Library", "Externally Built Object file"}));
}
