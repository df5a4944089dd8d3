// The edition layer's build steps: the router by step kind and the compile
// step (front end, optional preprocessed copy, assembler, removal of the
// intermediate assembly file).

#include "DravonGCCProjectSystem.h"

#include "project/builder/Builder.h"
#include "project/environment/PunctuationProvider.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/EscapedList.h"
#include "project/options/OptionLookup.h"
#include "qtx/Path.h"

#include <QFileInfo>

namespace {

using optionvalues::kYes;

// Removes the first occurrence of the argument and, with withValue, the one after it.
void takeArgument(QStringList& arguments, const QString& argument, bool withValue)
{
    // Whole arguments are compared, so a switch joined to its value by "=" is not found. A missing
    // argument leaves the list as it was.
    const int index = arguments.indexOf(argument);
    if (index < 0)
        return;
    arguments.removeAt(index);
    // After the first removal the value has moved down to the same index. The bound covers a
    // switch that was the last argument.
    if (withValue && index < arguments.size())
        arguments.removeAt(index);
}

// One compile step of a C or C++ source, or of a folder in unity mode.
class CompileStep {
public:
    // The element and configuration are set before the body runs, which yes() needs when it reads
    // the path option at the end.
    CompileStep(DravonGCCProjectSystem& system, ProjectElement* givenElement, const QString& givenConfiguration,
                Builder* givenBuilder)
        : s(system), element(givenElement), configuration(givenConfiguration), builder(givenBuilder)
    {
        toolchainDirectory = s.expandMacros(
            givenElement,
            s.inheritedPropertyValue(givenElement, s.builtin.build_toolchain_directory, givenConfiguration),
            givenConfiguration);
        projectDirectory = s.owningProjectDirectory(givenElement);
        absolutePaths = yes(s.arm_supply_absolute_file_path);
    }

    // outputName is the form written on command lines, while outputPath is what the builder is
    // told the command produces. Call this once per object, because it appends to arguments
    // without clearing them first. Nothing is returned: a failure shows in the system's
    // buildFailed and buildCancelled flags.
    void run(bool cpp, const QString& outputName, const QString& outputPath, const QString& firstInput,
             bool dependencies);

private:
    QString value(const PropertyClass* definition)
    {
        return s.inheritedPropertyValue(element, definition, configuration);
    }
    bool yes(const PropertyClass* definition) { return value(definition) == kYes; }
    QString expanded(const PropertyClass* definition)
    {
        return s.expandMacros(element, value(definition), configuration);
    }
    void addList(const QString& text) { arguments += splitEscapedList(text, false); }
    // False, reported and the build failed, when the options file cannot be read.
    bool addOptionsFile(const PropertyClass* definition)
    {
        const QString name = expanded(definition);
        // No file name counts as success and adds nothing, so callers need to stop only on a real
        // failure.
        return name.isEmpty() || s.addOptionsFromFile(name, QString(), arguments, builder);
    }
    QString argumentForm(const QString& path) const
    {
        // Relative forms are taken from projectDirectory, the same directory that is passed with
        // each command.
        return absolutePaths ? path : relativeOrAbsoluteFilePath(projectDirectory, path);
    }
    bool stopped() const { return s.buildFailed || s.buildCancelled; }
    // The clang test: false, reported and the build failed, when clang cannot run here.
    bool clangRuns()
    {
        // Valid only after run() has set gccStyle. The ZARQIN variant is not gccStyle, so it has
        // to pass the clang test as well.
        if (gccStyle || isClangSupported())
            return true;
        builder->error(clangUnsupportedMessage());
        s.buildFailed = true;
        return false;
    }
    bool preprocess(QString& source, bool dependencies);

    DravonGCCProjectSystem& s;
    ProjectElement* element;
    const QString configuration;
    Builder* builder;
    QString toolchainDirectory;
    QString projectDirectory;
    bool absolutePaths = false;
    // Set at the start of run() from the compiler variant; clangRuns() and preprocess() depend on
    // it.
    bool gccStyle = false;
    // Holds the command being built. The compile, its preprocessing run and the assembler run
    // share this one list, so the order of appends and removals matters.
    QStringList arguments;
};

void CompileStep::run(bool cpp, const QString& outputName, const QString& outputPath, const QString& firstInput,
                      bool dependencies)
{
    // Without the absolute path option the input is used just as the caller gave it.
    QString source = absolutePaths ? resolveAgainstDirectory(firstInput, projectDirectory) : firstInput;
    const QString variant = value(s.arm_compiler_variant);
    // Every variant other than "gcc", an empty one included, takes the clang form of the options.
    gccStyle = variant == QLatin1String("gcc");

    const bool unwind = yes(s.arm_unwind_tables);
    if (cpp)
        s.cppCompilerInvocation(gccStyle, unwind, yes(s.cpp_enable_exceptions), yes(s.cpp_enable_rtti),
                                toolchainDirectory, arguments);
    else
        s.cCompilerInvocation(gccStyle, unwind, toolchainDirectory, arguments);
    // The variant takes clang's arguments and differs only in the program, which is the first
    // entry. This has to follow the invocation call above, since first() needs a list that is not
    // empty.
    if (!gccStyle && variant == QLatin1String("ZARQIN"))
        arguments.first() = ::expandMacros(systemMacroTable, QStringLiteral("$(RezovoDir)/bin/zarqin-cc"));

    s.codeGenerationOptions(gccStyle, element, configuration, arguments);
    // With dependencies set, preprocess() later takes the dependency switches out of the list
    // again by their exact spelling, so a change of spelling has to be made in both places.
    s.includeAndDefineOptions(gccStyle, element, configuration, outputName, arguments, dependencies, absolutePaths);
    if (yes(s.builtin.build_treat_warnings_as_errors))
        arguments.append(QStringLiteral("-Werror"));
    if (yes(s.builtin.build_suppress_warnings))
        arguments.append(QStringLiteral("-w"));
    // The common list and the one for the language are joined with ';' so that both are split in a
    // single pass.
    if (yes(s.gcc_enable_all_warnings))
        addList(value(s.gcc_all_warnings_command_line_options) + QLatin1Char(';') +
                value(cpp ? s.gcc_cpp_only_all_warnings_command_line_options
                          : s.gcc_c_only_all_warnings_command_line_options));
    if (!yes(s.builtin.build_quietly))
        arguments.append(QStringLiteral("-v"));
    else if (gccStyle)
        arguments.append(QStringLiteral("-quiet"));
    // Only the GNU front end is told the source encoding. Spaces are dropped from the name, so
    // "ISO 8859-1" would become "-finput-charset=ISO8859-1".
    const QString codec = s.fileCodec(element);
    if (gccStyle && !codec.isEmpty() && codec != QLatin1String("Default"))
        arguments.append(QStringLiteral("-finput-charset=") + QString(codec).remove(QLatin1Char(' ')));

    addList(expanded(s.c_additional_options));
    // An unreadable options file ends the step here, before a group has been opened or a command
    // run.
    if (!addOptionsFile(s.c_additional_options_from_file))
        return;
    // Options for the one language follow the common ones, so where the compiler lets the last
    // switch win, the more specific setting takes effect.
    addList(expanded(cpp ? s.cpp_only_additional_options : s.c_only_additional_options));
    if (!addOptionsFile(cpp ? s.cpp_only_additional_options_from_file : s.c_only_additional_options_from_file))
        return;
    const QString standard = value(cpp ? s.gcc_cplusplus_language_standard : s.gcc_c_language_standard);
    if (!standard.isEmpty() && standard != QLatin1String("None"))
        arguments.append(QStringLiteral("-std=") + standard);
    if (yes(s.c_enforce_ansi_checking))
        addList(value(s.gcc_enforce_ansi_checking_command_line_options) + QLatin1Char(';') +
                value(cpp ? s.gcc_cpp_only_enforce_ansi_checking_command_line_options
                          : s.gcc_c_only_enforce_ansi_checking_command_line_options));
    s.compilationOptions(gccStyle, element, configuration, arguments);
    // The source has to be the last argument at this point, because preprocess() removes a fixed
    // number of entries from the end.
    arguments.append(fileArgument(source));

    // This has to come before the output kind and "-o" are added, since the preprocessing run adds
    // an "-o" of its own. On success both source and arguments refer to the preprocessed copy.
    if (yes(s.arm_keep_preprocessor_output) && !preprocess(source, dependencies))
        return;

    const bool keepAssembly = yes(s.arm_keep_assembly);
    const bool linkTimeOptimization = yes(s.link_time_optimization);
    if (gccStyle) {
        if (linkTimeOptimization)
            arguments.append(QStringLiteral("-flto"));
    } else {
        // The kept assembly file is tested first, so with both options on clang is given "-S" and
        // the assembler makes the object. With neither on, clang writes the object directly.
        arguments.append(keepAssembly           ? QStringLiteral("-S")
                         : linkTimeOptimization ? QStringLiteral("-emit-llvm-bc")
                                                : QStringLiteral("-emit-obj"));
    }

    arguments.append(QStringLiteral("-o"));
    // cc1 and cc1plus produce assembly text only, so the GNU path needs an assembler run every
    // time; clang needs one only when the assembly is to be kept.
    const bool assemble = gccStyle || keepAssembly;
    QString assembly;
    if (assemble) {
        // The name follows the output, so "main.o" gives "main.asm" in the place relativeFilePath
        // chooses.
        assembly = s.relativeFilePath(element, configuration,
                                      QFileInfo(outputName).completeBaseName() + QStringLiteral(".asm"));
        arguments.append(argumentForm(assembly));
    } else {
        arguments.append(outputName);
    }

    const QString quotedName = g_punctuationProvider.quoted(elementNameOrEmpty(element));
    // In unity mode the caption shows the file really compiled, which is the "_PP" copy if
    // preprocessing has just taken place.
    builder->beginGroup(element,
                        s.isFolderElement(element)
                            ? QStringLiteral("Compiling folder ") + quotedName + QStringLiteral(" in unity mode as ") +
                                  QFileInfo(source).fileName()
                            : QStringLiteral("Compiling ") + quotedName,
                        configuration, 0);
    // Tested after the group is opened, so that the error message falls under this element's
    // heading.
    if (!clangRuns())
        return;
    // The builder is told of the file this command itself writes, which is the assembly when an
    // assembler run follows.
    builder->runCommand(projectDirectory, arguments, assemble ? assembly : outputPath);
    if (stopped())
        return;
    if (!assemble) {
        builder->endGroup(element, configuration);
        return;
    }

    // The list still holds the compiler's command and is emptied before the assembler's is built
    // in it.
    arguments.clear();
    s.assemblerInvocation(gccStyle, toolchainDirectory, arguments);
    s.extraCompilerOptions(gccStyle, element, configuration, arguments);
    // The assembly file goes in as the input and outputName as the object. A false result ends the
    // step before the assembler is run.
    if (!s.assemblerOptions(element, configuration, builder, argumentForm(assembly), outputName, arguments))
        return;
    if (!gccStyle && yes(s.builtin.build_debug_information))
        arguments.append(QStringLiteral("-dwarf-version=4"));
    builder->runCommand(projectDirectory, arguments, outputPath);
    // The assembly was only a stage on the way to the object. The removal produces nothing, hence
    // the empty output path.
    if (!keepAssembly)
        builder->runCommand(projectDirectory, removalCommand(argumentForm(assembly)), QString());
    // The group is closed only if neither the assembler nor the removal has left the build failed
    // or cancelled.
    if (!stopped())
        builder->endGroup(element, configuration);
}

// Runs the compiler's arguments so far with "-E" into the preprocessed copy
// and turns them into a compile of that copy; false ends the step.
bool CompileStep::preprocess(QString& source, bool dependencies)
{
    const QFileInfo sourceInfo(source);
    const QString copy = s.relativeFilePath(
        element, configuration, sourceInfo.completeBaseName() + QStringLiteral("_PP.") + sourceInfo.completeSuffix());
    // These three entries follow the source, which makes four at the end of the list that belong
    // to this run alone.
    arguments << QStringLiteral("-E") << QStringLiteral("-o") << copy;
    builder->beginGroup(element, QStringLiteral("Preprocessing ") + elementNameOrEmpty(element), configuration, 0);
    if (!clangRuns())
        return false;
    builder->runCommand(projectDirectory, arguments, copy);
    if (stopped())
        return false;
    builder->endGroup(element, configuration);

    // The run above has already written the dependency file from the original source. Left in
    // place, these switches would make the second run write it again, this time from the copy.
    if (dependencies) {
        if (gccStyle) {
            takeArgument(arguments, QStringLiteral("-MD"), true);
            takeArgument(arguments, QStringLiteral("-MQ"), true);
        } else {
            takeArgument(arguments, QStringLiteral("-dependency-file"), true);
            takeArgument(arguments, QStringLiteral("-sys-header-deps"), false);
            takeArgument(arguments, QStringLiteral("-MT"), true);
        }
    }
    // Drops the source, "-E", "-o" and the copy: a list ending "main.c -E -o main_PP.c" loses all
    // four, and "main_PP.c" is then added as the new input.
    arguments.erase(arguments.end() - 4, arguments.end());
    // Tells the GNU front end that macros and includes have already been dealt with.
    if (gccStyle)
        arguments.append(QStringLiteral("-fpreprocessed"));
    arguments.append(fileArgument(copy));
    // The caller's variable is changed through the reference, so its later messages name the copy.
    source = copy;
    return true;
}

} // namespace

// The result tells whether this layer handles the step kind, not whether the step succeeded;
// failures are recorded in the build flags.
bool DravonGCCProjectSystem::buildCompilerCommandLine(ProjectElement* element, const QString& configuration,
                                                      BuildKind stepKind, const QString& outputArgument,
                                                      const QString& outputFile, const QStringList& inputs,
                                                      Builder* builder, int flags, int, bool rebuild, bool dependencies)
{
    // Takes the place of a null builder, so that the steps below can call the builder without
    // testing it. It lives until this function returns, which covers the whole step.
    NullBuilder silent;
    if (!builder)
        builder = &silent;
    switch (stepKind) {
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
        // A fresh CompileStep for each call means no arguments carry over between sources. With no
        // inputs, value(0) gives an empty string rather than an access out of range.
        CompileStep(*this, element, configuration, builder)
            .run(stepKind == BuildKind::CompileCpp, outputArgument, outputFile, inputs.value(0), dependencies);
        return true;
    case BuildKind::Assemble:
        assembleCommandLine(element, configuration, outputArgument, outputFile, inputs, builder, dependencies);
        return true;
    case BuildKind::Archive:
        archiveCommandLine(element, configuration, outputArgument, outputFile, inputs, builder);
        return true;
    case BuildKind::Link:
        linkCommandLine(element, configuration, outputArgument, outputFile, inputs, builder, flags, rebuild);
        return true;
    default:
        return false;
    }
}
