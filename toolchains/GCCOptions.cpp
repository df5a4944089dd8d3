/*
 * Adds the GCC build options to the standard project system and decides which of them are offered
 * for an element. Two tables describe the options; the constructor turns each row into a
 * PropertyClass, stores it in the member the row names, registers it and attaches it to its build
 * stages. The compiler and linker option lists are then assembled from those members on top of the
 * base class's lists. The destructor and a failed constructor both go through
 * releaseGCCDefinitions, which works from a separate list of members, so tables and list have to
 * be kept in step.
 */
#include "GCCProjectSystem.h"

#include "project/macros/MacroTable.h"
#include "project/options/OptionRegistry.h"
#include "project/standard/ProjectTypes.h"

#include <initializer_list>
#include <memory>

namespace {

// The values are given explicitly because they are handed to PropertyClass as numbers; renumbering
// them would change the type that each option is created with.
enum OptionType : unsigned { Boolean = 0, String = 4, StringList = 7, Enumeration = 10 };

// One option as plain data. A new option needs a row, a member for the row to fill and an entry in
// kDefinitionMembers, without which it is never unregistered or deleted here. To be offered for an
// element it also has to be named in cOptionClasses or linkerOptionClasses.
struct GCCOptionRow {
    // A pointer to member rather than to an object, so one static table can fill the fields of
    // whichever GCCProjectSystem is being constructed.
    PropertyClass* GCCProjectSystem::*member;
    // The name the option is registered and looked up under. releaseGCCDefinitions searches by it,
    // so it has to be unique among the rows.
    const char* key;
    const char* page;
    const char* group;
    const char* title;
    OptionType type;
    // Text whatever the type: Boolean rows use Yes or No, and StringList rows join their items
    // with semicolons, as in -Wall;-Wextra. For an Enumeration it has to be spelled exactly like
    // one of the choices.
    const char* defaultValue;
    // Read for Enumeration rows only. An initializer_list merely refers to its elements; they live
    // as long as these static tables, but a row built as a local variable would lose them when its
    // function returns.
    std::initializer_list<const char*> choices;
    int order;
    // Each number leads to one addStageOption call, so link_time_optimization, with 2, 3 and 7, is
    // attached three times.
    std::initializer_list<int> stages;
    // May hold HTML list markup. Adjacent literals are joined without a separator, so a blank
    // needed at a break has to be inside one of the pieces.
    const char* description;
};

const char* const kCodeGeneration = "Code Generation Options";
const char* const kCompiler = "Compiler Options";
const char* const kLinker = "Linker Options";

// Rows 1 to 19 of the option set; linker_output_format is changed after them.
const GCCOptionRow kCompilerRows[] = {
    {&GCCProjectSystem::gcc_optimization_level,
     "gcc_optimization_level",
     "C/C++",
     kCodeGeneration,
     "Optimization Level",
     Enumeration,
     "None",
     {"None", "Level 0", "Level 1", "Level 2 for speed", "Level 2 balanced", "Level 2 for size", "Level 3"},
     0,
     {2, 3},
     "Specifies the optimization level to use. The options are:<ul><li>None - don't specify an optimization "
     "level</li><li>Level 0 - no optimization, fastest compilation and best debug experience.</li><li>Level 1 - "
     "optimize minimally.</li><li>Level 2 for speed</li><li>Level 2 balanced</li><li>Level 2 for size</li><li>"
     "Level 3 - optimize even more, will take longer to compile and may produce much larger code.</li></ul>"},
    {&GCCProjectSystem::gcc_enable_all_warnings,
     "gcc_enable_all_warnings",
     "C/C++",
     kCompiler,
     "Enable All Warnings",
     Boolean,
     "No",
     {},
     0,
     {2, 3},
     "Enables all the warnings about constructions that some users consider questionable, and that are easy to "
     "avoid (or modify to prevent the warning), even in conjunction with macros."},
    {&GCCProjectSystem::gcc_omit_frame_pointer,
     "gcc_omit_frame_pointer",
     "C/C++",
     kCodeGeneration,
     "Omit Frame Pointer",
     Boolean,
     "No",
     {},
     0,
     {2, 3},
     "Specifies whether a frame pointer register is omitted if not required."},
    {&GCCProjectSystem::gcc_entry_point,
     "gcc_entry_point",
     "Linker",
     kLinker,
     "Entry Point",
     String,
     "0x00000000",
     {},
     -180,
     {7},
     "Specifies the entry point of the program."},
    {&GCCProjectSystem::gcc_strip_symbols,
     "gcc_strip_symbols",
     "Linker",
     kLinker,
     "Strip Symbols",
     Boolean,
     "No",
     {},
     -140,
     {7},
     "Specifies whether symbols should be stripped."},
    {&GCCProjectSystem::gcc_emit_assembler_cfi,
     "gcc_emit_assembler_cfi",
     "C/C++",
     kCodeGeneration,
     "Emit Assembler CFI",
     Boolean,
     "No",
     {},
     0,
     {2, 3},
     "Emit DWARF 2 unwind info using GAS .cfi_* directives rather than a compiler generated .eh_frame section."},
    {&GCCProjectSystem::gcc_no_common,
     "gcc_no_common",
     "C/C++",
     kCodeGeneration,
     "No COMMON",
     Boolean,
     "Yes",
     {},
     0,
     {2, 3},
     "Don't put globals in the common section"},
    {&GCCProjectSystem::gcc_debugging_level,
     "gcc_debugging_level",
     "C/C++",
     kCodeGeneration,
     "Debugging Level",
     Enumeration,
     "Level 2",
     {"None", "Level 1", "Level 2", "Level 3"},
     0,
     {2, 3},
     "Specifies the level of debugging information to generate. The options are:<ul><li>None - no debugging "
     "information</li><li>Level 1 - backtrace and line number debugging information</li><li>Level 2 - Level 1 "
     "and variable display debugging information</li><li>Level 3 - Level 2 and macro display debugging "
     "information</li></ul>"},
    {&GCCProjectSystem::gcc_dwarf_version,
     "gcc_dwarf_version",
     "C/C++",
     kCodeGeneration,
     "Dwarf Version",
     Enumeration,
     "None",
     {"dwarf-2", "dwarf-3", "dwarf-4", "None"},
     0,
     {2, 3},
     "Specifies the version of Dwarf debugging information to generate."},
    {&GCCProjectSystem::gcc_c_language_standard,
     "gcc_c_language_standard",
     "C/C++",
     kCompiler,
     "C Language Standard",
     Enumeration,
     "gnu99",
     {"None", "c89", "c90", "c99", "c11", "gnu89", "gnu90", "gnu99", "gnu11"},
     0,
     {2},
     "Specifies the language standard to use when compiling C files. The options are:<ul><li>None - don't "
     "specify a language standard</li><li>c89/gnu89</li><li>c90/gnu90</li><li>c99/gnu99</li><li>c11/gnu11</li>"
     "</ul>"},
    {&GCCProjectSystem::gcc_cplusplus_language_standard,
     "gcc_cplusplus_language_standard",
     "C/C++",
     kCompiler,
     "C++ Language Standard",
     Enumeration,
     "gnu++98",
     {"None", "c++98", "c++11", "c++14", "c++17", "gnu++98", "gnu++11", "gnu++14", "gnu++17"},
     0,
     {3},
     "Specifies the language standard to use when compiling C++ files. The options are:<ul><li>None - don't "
     "specify a language standard</li><li>c++98/gnu++98</li><li>c++11/gnu++11</li><li>c++14/gnu++14</li><li>"
     "c++17/gnu++17</li></ul>"},
    {&GCCProjectSystem::gcc_wchar_size,
     "gcc_wchar_size",
     "C/C++",
     kCodeGeneration,
     "Wide Character Size",
     Enumeration,
     "32-Bit",
     {"16-Bit", "32-Bit"},
     0,
     {2, 3},
     "Select between standard 32-bit or shorter 16-bit size for wide characters and wchar_t."},
    {&GCCProjectSystem::gcc_short_enum,
     "gcc_short_enum",
     "C/C++",
     kCodeGeneration,
     "Enumeration Size",
     Enumeration,
     "Int Size",
     {"Minimal Container Size", "Int Size"},
     0,
     {2, 3},
     "Select between minimal container sized enumerations and int sized enumerations."},
    {&GCCProjectSystem::gcc_all_warnings_command_line_options,
     "gcc_all_warnings_command_line_options",
     "C/C++",
     kCompiler,
     "Enable All Warnings Command Line Options",
     StringList,
     "-Wall;-Wextra",
     {},
     0,
     {2, 3},
     "The command line options supplied to the compiler when Enable All Warnings is enabled."},
    {&GCCProjectSystem::gcc_c_only_all_warnings_command_line_options,
     "gcc_c_only_all_warnings_command_line_options",
     "C/C++",
     kCompiler,
     "Enable All Warnings C Compiler Only Command Line Options",
     StringList,
     "-Wstrict-prototypes;-Wstrict-aliasing",
     {},
     0,
     {2},
     "The command line options supplied to the C compiler when Enable All Warnings is enabled."},
    {&GCCProjectSystem::gcc_cpp_only_all_warnings_command_line_options,
     "gcc_cpp_only_all_warnings_command_line_options",
     "C/C++",
     kCompiler,
     "Enable All Warnings C++ Compiler Only Command Line Options",
     StringList,
     "",
     {},
     0,
     {3},
     "The command line options supplied to the C++ compiler when Enable All Warnings is enabled."},
    {&GCCProjectSystem::gcc_enforce_ansi_checking_command_line_options,
     "gcc_enforce_ansi_checking_command_line_options",
     "C/C++",
     kCompiler,
     "Enforce ANSI Checking Command Line Options",
     StringList,
     "-pedantic-errors",
     {},
     0,
     {2, 3},
     "The command line options supplied to the compiler when Enforce ANSI Checking is enabled."},
    {&GCCProjectSystem::gcc_c_only_enforce_ansi_checking_command_line_options,
     "gcc_c_only_enforce_ansi_checking_command_line_options",
     "C/C++",
     kCompiler,
     "Enforce ANSI Checking C Command Line Options",
     StringList,
     "-Werror=strict-prototypes;-Werror=implicit-function-declaration",
     {},
     0,
     {2},
     "The command line options supplied to the C compiler when Enforce ANSI Checking is enabled."},
    {&GCCProjectSystem::gcc_cpp_only_enforce_ansi_checking_command_line_options,
     "gcc_cpp_only_enforce_ansi_checking_command_line_options",
     "C/C++",
     kCompiler,
     "Enforce ANSI Checking C++ Command Line Options",
     StringList,
     "",
     {},
     0,
     {3},
     "The command line options supplied to the C++ compiler when Enforce ANSI Checking is enabled."},
};

// Rows 20 to 23.
const GCCOptionRow kLinkerRows[] = {
    {&GCCProjectSystem::linker_strip_debug_information,
     "linker_strip_debug_information",
     "Linker",
     kLinker,
     "Strip Debug Information",
     Boolean,
     "No",
     {},
     -150,
     {7},
     "Specifies whether debug information should be stripped from the linked image."},
    {&GCCProjectSystem::link_time_optimization,
     "link_time_optimization",
     "C/C++",
     kCodeGeneration,
     "Link Time Optimization",
     Boolean,
     "No",
     {},
     0,
     {2, 3, 7},
     "Specifies whether the project should be built for optimization at link time."},
    {&GCCProjectSystem::arm_linker_no_enum_size_warning,
     "arm_linker_no_enum_size_warning",
     "Linker",
     kLinker,
     "No Enum Size Warning",
     Boolean,
     "No",
     {},
     -110,
     {7},
     "Do not generate warnings when object files have different ARM EABI enum size attributes."},
    {&GCCProjectSystem::arm_linker_no_wchar_size_warning,
     "arm_linker_no_wchar_size_warning",
     "Linker",
     kLinker,
     "No Wide Char Size Warning",
     Boolean,
     "No",
     {},
     -110,
     {7},
     "Do not generate warnings when object files have different ARM EABI wide character size attributes."},
};

// Returns a new object that the caller owns. The default comes from the parameter, and
// row.defaultValue is not read here, so a caller can pass a different one.
PropertyClass* makeDefinition(const GCCOptionRow& row, const QString& defaultValue)
{
    const QString key = QLatin1String(row.key);
    const QString page = QLatin1String(row.page);
    const QString group = QLatin1String(row.group);
    const QString title = QLatin1String(row.title);
    const QString description = QLatin1String(row.description);
    // Enumerations need the constructor that takes the list of choices. gcc_wchar_size, for
    // example, gets 16-Bit and 32-Bit in table order, with 32-Bit as its default.
    if (row.type == Enumeration) {
        QStringList choices;
        for (const char* choice : row.choices)
            choices.append(QLatin1String(choice));
        return new PropertyClass(key, row.type, choices, page, group, title, description, defaultValue, row.order);
    }
    return new PropertyClass(key, row.type, page, group, title, description, defaultValue, row.order);
}

// Every option definition this layer owns.
PropertyClass* GCCProjectSystem::*const kDefinitionMembers[] = {
    &GCCProjectSystem::gcc_optimization_level,
    &GCCProjectSystem::gcc_enable_all_warnings,
    &GCCProjectSystem::gcc_entry_point,
    &GCCProjectSystem::gcc_strip_symbols,
    &GCCProjectSystem::gcc_omit_frame_pointer,
    &GCCProjectSystem::gcc_emit_assembler_cfi,
    &GCCProjectSystem::gcc_no_common,
    &GCCProjectSystem::gcc_debugging_level,
    &GCCProjectSystem::gcc_dwarf_version,
    &GCCProjectSystem::gcc_c_language_standard,
    &GCCProjectSystem::gcc_cplusplus_language_standard,
    &GCCProjectSystem::gcc_wchar_size,
    &GCCProjectSystem::gcc_short_enum,
    &GCCProjectSystem::gcc_enforce_ansi_checking_command_line_options,
    &GCCProjectSystem::gcc_c_only_enforce_ansi_checking_command_line_options,
    &GCCProjectSystem::gcc_cpp_only_enforce_ansi_checking_command_line_options,
    &GCCProjectSystem::gcc_all_warnings_command_line_options,
    &GCCProjectSystem::gcc_c_only_all_warnings_command_line_options,
    &GCCProjectSystem::gcc_cpp_only_all_warnings_command_line_options,
    &GCCProjectSystem::linker_strip_debug_information,
    &GCCProjectSystem::arm_linker_no_enum_size_warning,
    &GCCProjectSystem::arm_linker_no_wchar_size_warning,
    &GCCProjectSystem::link_time_optimization,
    &GCCProjectSystem::gcc_prefix,
};

const char* const kOutputFormatDescription =
    "The format used when creating an additional linked output file.The options are:<ul><li><b>None</b> do not "
    "create an additional output file.</li><li><b>bin</b> create a binary file.</li><li><b>srec</b> create a "
    "Motorola S-Record file.</li><li><b>hex</b> create an Intel Hex file.</li></ul>";

} // namespace

// The base class is constructed first, and defineGCCOptions counts on that: it changes
// linker_output_format and the toolchain directory definition, which have to exist by then.
// gccPrefixDefault may be null, which gives an empty prefix.
GCCProjectSystem::GCCProjectSystem(const QString& projectTemplatesFile, const QString& givenExecutableExtension,
                                   const QStringList& loadFileTypes, const char* gccPrefixDefault,
                                   const char* toolchainDirectoryDefault, bool givenGroupLinkInputs,
                                   bool givenSupportsSectionGC)
    : StandardProjectSystem(projectTemplatesFile, loadFileTypes, QString()),
      executableExtension(givenExecutableExtension), groupLinkInputs(givenGroupLinkInputs),
      supportsSectionGC(givenSupportsSectionGC)
{
    // A constructor that throws never gets its destructor run, so the definitions made so far have
    // to be released here before the exception goes on. This needs the pointer members to start
    // out null, because a failure part of the way through leaves the later ones unassigned.
    try {
        defineGCCOptions(gccPrefixDefault, toolchainDirectoryDefault);
    } catch (...) {
        releaseGCCDefinitions();
        throw;
    }
}

void GCCProjectSystem::defineGCCOptions(const char* gccPrefixDefault, const char* toolchainDirectoryDefault)
{
    // Creates, stores, registers and stages one option. The order matters: stages refer to a
    // definition that is already registered, and clean-up finds it through the member.
    const auto define = [this](const GCCOptionRow& row) {
        std::unique_ptr<PropertyClass> definition(makeDefinition(row, QLatin1String(row.defaultValue)));
        // The member takes ownership before anything else is called. If addPropertyClass or
        // addStageOption throws, releaseGCCDefinitions still finds the object and deletes it.
        this->*row.member = definition.release();
        addPropertyClass(this->*row.member);
        for (int stage : row.stages)
            addStageOption(this->*row.member, stage);
    };
    for (const GCCOptionRow& row : kCompilerRows)
        define(row);

    // This definition is only adjusted, not created, so it is absent from kDefinitionMembers and
    // is not deleted here. The new default, None, is one of the four new choices.
    linker_output_format->setDescription(QLatin1String(kOutputFormatDescription));
    linker_output_format->setChoices(
        {QStringLiteral("None"), QStringLiteral("bin"), QStringLiteral("srec"), QStringLiteral("hex")});
    linker_output_format->setDefaultValue(QStringLiteral("None"));

    for (const GCCOptionRow& row : kLinkerRows)
        define(row);

    // Built by hand because its default comes from the constructor's argument and not from a
    // table. It has no stages and is not passed to addPropertyClass here, but it is in
    // kDefinitionMembers and so is deleted with the others.
    gcc_prefix = new PropertyClass(
        QStringLiteral("gcc_prefix"), String, QStringLiteral("General"), QStringLiteral("Build Options"),
        QStringLiteral("GCC Prefix"),
        QStringLiteral("The string that is prepended to the gcc toolname e.g arm-none-eabi-. The macro "
                       "$(GCCPrefix) is set to this value for external build command lines."),
        gccPrefixDefault ? QString::fromLatin1(gccPrefixDefault) : QString(), 0);

    // Like linker_output_format, this definition is changed in place, and releaseGCCDefinitions
    // leaves it alone.
    builtin.build_toolchain_directory->setDefaultValue(QString::fromLatin1(toolchainDirectoryDefault));

    // Not to be confused with gcc_prefix: that is the option a project sets, this is the macro
    // that stands for its expanded value in build command lines.
    GCCPrefix =
        new MacroPropertyClass(QStringLiteral("GCCPrefix"), false,
                               QStringLiteral("The macro-expanded value of the <b>GCC Prefix</b> project property."));
    // The list keeps a plain pointer, which is why releaseGCCDefinitions takes it out before
    // deleting the macro.
    buildMacroClasses.append(GCCPrefix);
}

// The base class part is still alive while this body runs, so the registry calls and
// buildMacroClasses can still be used during the release.
GCCProjectSystem::~GCCProjectSystem()
{
    releaseGCCDefinitions();
}

// Copes with a partly built set and with being called again: deleting a null pointer does nothing,
// and each pointer is set to null once its object is gone.
void GCCProjectSystem::releaseGCCDefinitions()
{
    // Has to come before the delete, or the list would be left holding a pointer to a destroyed
    // object.
    buildMacroClasses.removeAll(GCCPrefix);
    delete GCCPrefix;
    GCCPrefix = nullptr;
    for (PropertyClass* GCCProjectSystem::*member : kDefinitionMembers) {
        // A reference to the member itself, so that the assignment at the end of the loop clears
        // the object's field and not a copy.
        PropertyClass*& definition = this->*member;
        // Unregisters only when the name leads to this very object. A definition that was never
        // registered, or whose name now belongs to another object, must not cause that other one
        // to be removed; it is still deleted below.
        if (definition && findPropertyClass(definition->name()) == definition)
            removePropertyClass(definition);
        delete definition;
        definition = nullptr;
    }
}

// The dot is part of the value, so callers must not add one.
QString GCCProjectSystem::objectFileExtension()
{
    return QStringLiteral(".o");
}

QString GCCProjectSystem::libraryFileExtension()
{
    return QStringLiteral(".a");
}

// Returned just as it was given to the constructor. No dot is added, so the constructor's caller
// has to include it if it is wanted.
QString GCCProjectSystem::executableFileExtension()
{
    return executableExtension;
}

QString GCCProjectSystem::platformName()
{
    return QStringLiteral("MacOS");
}

// Leaves the macro map as it is. The one macro this layer defines, GCCPrefix, is reached through
// buildMacroClasses.
void GCCProjectSystem::addTargetMacros(ProjectElement*, const QString&, MacroMap&) {}

// Starts from the standard C and assembler options together, then adds the GCC ones. Options for C
// only and for C++ only are both listed whatever the element's language is; the stages given in
// the table are what tells them apart.
void GCCProjectSystem::cOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list)
{
    StandardProjectSystem::cOptionClasses(element, configuration, list);
    StandardProjectSystem::asmOptionClasses(element, configuration, list);
    for (PropertyClass* definition :
         {gcc_optimization_level, gcc_enable_all_warnings, gcc_omit_frame_pointer, gcc_emit_assembler_cfi,
          gcc_no_common, gcc_debugging_level, gcc_dwarf_version, gcc_c_language_standard,
          gcc_cplusplus_language_standard, gcc_wchar_size, gcc_short_enum,
          gcc_enforce_ansi_checking_command_line_options, gcc_c_only_enforce_ansi_checking_command_line_options,
          gcc_cpp_only_enforce_ansi_checking_command_line_options, gcc_all_warnings_command_line_options,
          gcc_c_only_all_warnings_command_line_options, gcc_cpp_only_all_warnings_command_line_options,
          build_remove_unused_symbols})
        appendUniquePropertyClass(list, definition);
    // An element may have no enclosing project; the project type is then looked up from the
    // element itself.
    ProjectElement* project = enclosingProject(element);
    // Only the exact type Executable gets link time optimization in this list. A Library project,
    // or an Externally Built Executable, does not.
    if (inheritedPropertyValue(project ? project : element, builtin.project_type, configuration) ==
        QLatin1String("Executable"))
        appendUniquePropertyClass(list, link_time_optimization);
}

// Adds the GCC linker options to the standard ones. Unlike cOptionClasses, it lists
// link_time_optimization without looking at the project type. An option can be in both lists, as
// build_remove_unused_symbols is.
void GCCProjectSystem::linkerOptionClasses(ProjectElement* element, const QString& configuration,
                                           PropertyClassList& list)
{
    StandardProjectSystem::linkerOptionClasses(element, configuration, list);
    for (PropertyClass* definition :
         {gcc_entry_point, gcc_strip_symbols, build_remove_unused_symbols, linker_strip_debug_information,
          link_time_optimization, arm_linker_no_enum_size_warning, arm_linker_no_wchar_size_warning})
        appendUniquePropertyClass(list, definition);
}

// True just for elements that this configuration builds as C or C++. The answer follows the build
// kind and not the file name, so it can differ between configurations.
bool GCCProjectSystem::canCheckSyntax(ProjectElement* element, const QString& configuration)
{
    const BuildKind kind = buildKind(element, configuration);
    return kind == BuildKind::CompileC || kind == BuildKind::CompileCpp;
}
