/*
 * Turns project options into command lines for the GNU tools and passes them to a builder.
 * buildCompilerCommandLine picks the compile, link or archive routine, and each of these collects
 * its arguments, writes or loads option files, and only then opens a builder group and runs
 * commands. checkTargetOptions is the hook through which a derived layer adds target arguments or
 * stops a step. Preprocessing and syntax checks reuse the same preprocessor arguments for a single
 * file. compilerOptions is separate: it spells many of the same settings for a compiler driver
 * with its own option syntax.
 */
#include "GCCProjectSystem.h"

#include "project/builder/Builder.h"
#include "project/environment/PunctuationProvider.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/EscapedList.h"
#include "project/options/OptionLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using optionvalues::kYes;

// The -std= argument of a stored language standard, or nothing.
void addLanguageStandard(const QString& standard, QStringList& arguments)
{
    if (standard.isEmpty() || standard == QLatin1String("None"))
        return;
    QString value = standard;
    // The draft names of C++17 are stored values too and are mapped to the final ones: "gnu++1z"
    // gives "-std=gnu++17". Other names, such as "c11", pass unchanged.
    if (value == QLatin1String("c++1z"))
        value = QStringLiteral("c++17");
    else if (value == QLatin1String("gnu++1z"))
        value = QStringLiteral("gnu++17");
    arguments.append(QStringLiteral("-std=") + value);
}

// Several stored levels share one gcc option. An unknown or empty level returns an empty string,
// and callers must then add nothing, since an empty argument would be taken as a file name.
QString gccOptimization(const QString& level)
{
    if (level == QLatin1String("Debug"))
        return QStringLiteral("-Og");
    if (level == QLatin1String("Level 0"))
        return QStringLiteral("-O0");
    if (level == QLatin1String("Level 1"))
        return QStringLiteral("-O1");
    if (level == QLatin1String("Level 2") || level == QLatin1String("Level 2 for speed") ||
        level == QLatin1String("Level 2 balanced"))
        return QStringLiteral("-O2");
    if (level == QLatin1String("Level 3"))
        return QStringLiteral("-O3");
    if (level == QLatin1String("Optimize For Size") || level == QLatin1String("Level 2 for size"))
        return QStringLiteral("-Os");
    return QString();
}

// The compiler driver's spelling differs for the two balanced/size levels.
QString driverOptimization(const QString& level)
{
    // Both levels must be tested before the fallback, because gccOptimization also knows them and
    // would answer "-O2" and "-Os" instead.
    if (level == QLatin1String("Level 2 balanced"))
        return QStringLiteral("-Os");
    if (level == QLatin1String("Level 2 for size"))
        return QStringLiteral("-Oz");
    return gccOptimization(level);
}

void appendSplit(const QString& text, QStringList& arguments)
{
    arguments.append(splitEscapedList(text, false));
}

// The file name without its last extension.
QString baseName(const QString& path)
{
    // The directory goes as well: "out/app.v2.elf" gives "app.v2".
    return QFileInfo(path).completeBaseName();
}

} // namespace

bool writeOptionsFile(const QString& path, const QStringList& lines)
{
    return StandardProjectSystem::writeQuotedListFile(path, lines);
}

// A leading hyphen would make a tool read the name as an option, so "-x.c" becomes "./-x.c". A
// name such as "src/-x.c" needs no change, since only the first character counts.
QString fileArgument(const QString& path)
{
    return path.startsWith(QLatin1Char('-')) ? QStringLiteral("./") + path : path;
}

QString GCCProjectSystem::toolPath(ProjectElement* element, const QString& configuration, const QString& toolName)
{
    // No separator goes between prefix and tool, so the prefix must bring its own hyphen:
    // directory "/tc", prefix "arm-none-eabi-" and tool "gcc" give "/tc/arm-none-eabi-gcc".
    return expandedValue(element, builtin.build_toolchain_directory, configuration) + QLatin1Char('/') +
           expandedValue(element, gcc_prefix, configuration) + toolName;
}

QString GCCProjectSystem::preprocessedFileName(ProjectElement* element, const QString& configuration)
{
    // For "main.c" the name is "main_PP.c". Keeping the extension lets tools still recognise the
    // language of the preprocessed text.
    const QFileInfo source(elementFilePath(element, configuration));
    return relativeFilePath(element, configuration,
                            source.completeBaseName() + QStringLiteral("_PP.") + source.completeSuffix());
}

void GCCProjectSystem::preprocessorOptions(ProjectElement* element, const QString& configuration,
                                           const QString& objectFile, QStringList& arguments)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };
    // Only the exact value "No" lets the include directories through. The macro arguments below do
    // not depend on it.
    if (value(c_ignore_includes) == QLatin1String("No"))
        arguments.append(userIncludeArguments(element, configuration, true, false));
    if (value(c_undefine_all_preprocessor_definitions) == kYes)
        arguments.append(QStringLiteral("-undef"));
    arguments.append(listPropertyValues(QStringLiteral("-D"), element, c_preprocessor_definitions, configuration, true,
                                        true, false));
    // Undefinitions follow definitions because gcc applies both in the order given, so "-U" wins
    // for a name in both lists.
    arguments.append(listPropertyValues(QStringLiteral("-U"), element, c_preprocessor_undefinitions, configuration,
                                        true, false, false));
    // A null objectFile means that no dependency file is wanted, as in preprocessing, syntax
    // checks and compilerFlagList. compileCommand passes its output argument, so the make target
    // in the dependency file has the same spelling as the name after "-o".
    if (!objectFile.isNull()) {
        arguments << QStringLiteral("-MD") << QStringLiteral("-MF")
                  << dependencyFileName(element, configuration, objectFile, true) << QStringLiteral("-MQ")
                  << objectFile;
    }
}

// The null object name keeps dependency arguments out, leaving just the include and macro
// settings.
QStringList GCCProjectSystem::compilerFlagList(ProjectElement* element, const QString& configuration)
{
    QStringList arguments;
    preprocessorOptions(element, configuration, QString(), arguments);
    return arguments;
}

// The driver is chosen by the file's extension, unlike compileCommand, which goes by build kind.
// Every class other than "C++" gets the gcc driver, and the exception and RTTI switches are added
// only for C++.
void GCCProjectSystem::singleFileCompiler(ProjectElement* element, const QString& configuration, QStringList& arguments)
{
    if (classifyFileByExtension(element, configuration) == QLatin1String("C++")) {
        arguments << toolPath(element, configuration, QStringLiteral("g++")) << QStringLiteral("-c");
        if (inheritedPropertyValue(element, cpp_enable_exceptions, configuration) == QLatin1String("No"))
            arguments.append(QStringLiteral("-fno-exceptions"));
        if (inheritedPropertyValue(element, cpp_enable_rtti, configuration) == QLatin1String("No"))
            arguments.append(QStringLiteral("-fno-rtti"));
    } else {
        arguments << toolPath(element, configuration, QStringLiteral("gcc")) << QStringLiteral("-c");
    }
}

QString GCCProjectSystem::preprocessFile(ProjectElement* element, const QString& configuration, Builder* builder)
{
    const QString source = elementFilePath(element, configuration);
    QStringList arguments;
    singleFileCompiler(element, configuration, arguments);
    // "-E" makes the driver stop after preprocessing even though singleFileCompiler has already
    // added "-c".
    arguments.append(QStringLiteral("-E"));
    checkTargetOptions(element, configuration, BuildKind::CompileC, arguments, builder);
    preprocessorOptions(element, configuration, QString(), arguments);
    arguments.append(fileArgument(source));
    const QString output = preprocessedFileName(element, configuration);
    arguments << QStringLiteral("-o") << output;
    // Without a builder the method only tells where the preprocessed text would go. The returned
    // name is the same as after a run, and it does not show whether the command succeeded.
    if (!builder)
        return output;
    builder->beginGroup(element, QStringLiteral("Preprocessing ") + elementNameOrEmpty(element), configuration, 0);
    builder->runCommand(owningProjectDirectory(element), arguments, output);
    builder->endGroup(element, configuration);
    return output;
}

void GCCProjectSystem::checkSyntax(ProjectElement* element, const QString& configuration, Builder* builder)
{
    QStringList arguments;
    singleFileCompiler(element, configuration, arguments);
    checkTargetOptions(element, configuration, BuildKind::CompileC, arguments, builder);
    preprocessorOptions(element, configuration, QString(), arguments);
    // "-fsyntax-only" parses and reports but writes no object file, so there is no "-o" and no
    // output name for the builder.
    arguments << QStringLiteral("-fsyntax-only") << elementFilePath(element, configuration);
    if (!builder)
        return;
    builder->beginGroup(element, QStringLiteral("Checking Syntax ") + elementNameOrEmpty(element), configuration, 0);
    builder->runCommand(owningProjectDirectory(element), arguments, QString());
    builder->endGroup(element, configuration);
}

// This layer accepts everything and adds nothing. An override may append to the arguments, and for
// compile and link steps a false result ends the step before its group is opened.
bool GCCProjectSystem::checkTargetOptions(ProjectElement*, const QString&, BuildKind, QStringList&, Builder*)
{
    return true;
}

// outputArgument is the name written on the command line, while outputFile is the path handed to
// the builder and used to derive other names. True means that the commands were passed to the
// builder, not that they succeeded. False means an unsupported kind or a step that ended before
// its main command. The last four parameters have no effect in this layer.
bool GCCProjectSystem::buildCompilerCommandLine(ProjectElement* element, const QString& configuration, BuildKind kind,
                                                const QString& outputArgument, const QString& outputFile,
                                                const QStringList& inputFiles, Builder* builder, int, int, bool, bool)
{
    // Replaces a null builder once for all routines below, which call their builder without
    // checking it. The object must outlive the switch, so it is declared before it.
    NullBuilder silent;
    if (!builder)
        builder = &silent;
    switch (kind) {
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble:
        return compileCommand(element, configuration, kind, outputArgument, outputFile, inputFiles, builder);
    case BuildKind::Link:
        return linkCommand(element, configuration, outputArgument, outputFile, inputFiles, builder);
    case BuildKind::Archive:
        return archiveCommand(element, configuration, outputArgument, outputFile, inputFiles, builder);
    default:
        return false;
    }
}

bool GCCProjectSystem::compileCommand(ProjectElement* element, const QString& configuration, BuildKind kind,
                                      const QString& outputArgument, const QString& outputFile,
                                      const QStringList& inputFiles, Builder* builder)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };
    const auto yes = [&](const PropertyClass* definition) { return value(definition) == kYes; };
    const bool cOnly = kind == BuildKind::CompileC;

    QStringList arguments;
    if (kind == BuildKind::CompileCpp) {
        arguments << toolPath(element, configuration, QStringLiteral("g++")) << QStringLiteral("-c");
        if (value(cpp_enable_exceptions) == QLatin1String("No"))
            arguments.append(QStringLiteral("-fno-exceptions"));
        if (value(cpp_enable_rtti) == QLatin1String("No"))
            arguments.append(QStringLiteral("-fno-rtti"));
    } else {
        arguments << toolPath(element, configuration, QStringLiteral("gcc")) << QStringLiteral("-c");
    }
    // Turns off line wrapping in diagnostics, so that each message line stays whole for whatever
    // reads the output.
    arguments.append(QStringLiteral("-fmessage-length=0"));
    preprocessorOptions(element, configuration, outputArgument, arguments);
    if (yes(builtin.build_treat_warnings_as_errors))
        arguments.append(QStringLiteral("-Werror"));
    if (yes(builtin.build_suppress_warnings))
        arguments.append(QStringLiteral("-w"));
    if (yes(gcc_enable_all_warnings))
        arguments.append(QStringLiteral("-Wall"));
    if (!yes(builtin.build_quietly))
        arguments.append(QStringLiteral("-v"));

    // The user's options come before the debug, standard and optimisation arguments. Where gcc
    // lets the last of several options win, the project setting decides: "-O3" here followed by
    // "-Os" below compiles with "-Os".
    appendSplit(expandedValue(element, c_additional_options, configuration), arguments);
    QString optionsFile = expandedValue(element, c_additional_options_from_file, configuration);
    // An empty name means that no file is configured. A file that cannot be loaded ends the step
    // here, before a group is open that would need closing.
    if (!optionsFile.isEmpty() && !addOptionsFromFile(optionsFile, QString(), arguments, builder))
        return false;
    appendSplit(expandedValue(element, cOnly ? c_only_additional_options : cpp_only_additional_options, configuration),
                arguments);
    optionsFile = expandedValue(
        element, cOnly ? c_only_additional_options_from_file : cpp_only_additional_options_from_file, configuration);
    if (!optionsFile.isEmpty() && !addOptionsFromFile(optionsFile, QString(), arguments, builder))
        return false;

    if (yes(builtin.build_debug_information))
        arguments.append(QStringLiteral("-g"));
    addLanguageStandard(value(cOnly ? gcc_c_language_standard : gcc_cplusplus_language_standard), arguments);
    if (yes(c_enforce_ansi_checking))
        arguments.append(QStringLiteral("-pedantic"));
    // This and the short-enum switch change the size of data types, so objects that share such
    // data must be compiled with the same settings.
    if (value(gcc_wchar_size) == QLatin1String("16-Bit"))
        arguments.append(QStringLiteral("-fshort-wchar"));
    if (value(gcc_short_enum) == QLatin1String("Minimal Container Size"))
        arguments.append(QStringLiteral("-fshort-enums"));
    // An unrecognised level adds no option and leaves gcc at its own default.
    const QString optimization = gccOptimization(value(gcc_optimization_level));
    if (!optimization.isEmpty())
        arguments.append(optimization);
    if (yes(gcc_omit_frame_pointer))
        arguments.append(QStringLiteral("-fomit-frame-pointer"));
    // Gives each function and data item its own section. linkCommand passes "--gc-sections" under
    // the same condition, and the linker can only discard whole sections, so the two belong
    // together.
    if (supportsSectionGC && yes(build_remove_unused_symbols))
        arguments << QStringLiteral("-ffunction-sections") << QStringLiteral("-fdata-sections");
    // "-x" applies only to input files named after it, so it must stay ahead of the input. It has
    // the source preprocessed before it is assembled.
    if (kind == BuildKind::Assemble)
        arguments.append(QStringLiteral("-xassembler-with-cpp"));
    // One command compiles one source, so only the first input is used. value(0) gives an empty
    // string for an empty list instead of failing.
    arguments.append(fileArgument(inputFiles.value(0)));
    arguments << QStringLiteral("-o") << outputArgument;

    // Called last so that the target layer sees the finished list, and ahead of beginGroup so that
    // a refusal leaves no group open.
    if (!checkTargetOptions(element, configuration, kind, arguments, builder))
        return false;
    builder->beginGroup(element,
                        QStringLiteral("Compiling ") + g_punctuationProvider.quoted(elementNameOrEmpty(element)),
                        configuration, 0);
    builder->runCommand(owningProjectDirectory(element), arguments, outputFile);
    builder->endGroup(element, configuration);
    return true;
}

// Writes the inputs to a list file that the tool reads through "@", which keeps long object lists
// off the command line. On failure it reports the error and sets buildFailed, so callers only need
// to return false. path is set in either case.
bool GCCProjectSystem::writeInputsFile(ProjectElement* element, const QString& configuration, const QString& outputFile,
                                       const QStringList& inputFiles, Builder* builder, QString& path)
{
    // Only the file name of the output counts: "out/app.elf" gives "app.ind", which
    // relativeFilePath then places.
    path = relativeFilePath(element, configuration, baseName(outputFile) + QStringLiteral(".ind"));
    if (writeOptionsFile(path, inputFiles))
        return true;
    builder->error(QStringLiteral("Cannot open file: ") + path);
    buildFailed = true;
    return false;
}

bool GCCProjectSystem::linkCommand(ProjectElement* element, const QString& configuration, const QString& outputArgument,
                                   const QString& outputFile, const QStringList& inputFiles, Builder* builder)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };
    const auto yes = [&](const PropertyClass* definition) { return value(definition) == kYes; };
    const QString projectDirectory = owningProjectDirectory(element);

    QStringList arguments;
    // The g++ driver links C projects as well, since it adds the C++ standard library that gcc
    // would leave out.
    arguments.append(toolPath(element, configuration, QStringLiteral("g++")));
    if (!yes(builtin.build_quietly))
        arguments.append(QStringLiteral("-v"));
    if (yes(builtin.build_debug_information))
        arguments.append(QStringLiteral("-g"));
    // The driver itself rejects --fatal-warnings; it is the linker's option.
    if (yes(builtin.build_treat_warnings_as_errors))
        arguments.append(QStringLiteral("-Wl,--fatal-warnings"));
    if (yes(arm_linker_no_enum_size_warning))
        arguments.append(QStringLiteral("-Wl,--no-enum-size-warning"));
    if (yes(arm_linker_no_wchar_size_warning))
        arguments.append(QStringLiteral("-Wl,--no-wchar-size-warning"));
    appendSplit(expandedValue(element, linker_additional_options, configuration), arguments);
    // Works with the per-function and per-data sections that compileCommand requests under the
    // same two conditions.
    if (supportsSectionGC && yes(build_remove_unused_symbols))
        arguments.append(QStringLiteral("-Wl,--gc-sections"));
    // Inside a group the linker searches the archives repeatedly until no new reference is
    // resolved, so libraries may depend on each other in a circle. The start and end options must
    // enclose the input list and are added under the same flag.
    if (groupLinkInputs)
        arguments.append(QStringLiteral("-Wl,--start-group"));
    QString inputsFile;
    if (!writeInputsFile(element, configuration, outputFile, inputFiles, builder, inputsFile))
        return false;
    arguments.append(QLatin1Char('@') + inputsFile);
    if (groupLinkInputs)
        arguments.append(QStringLiteral("-Wl,--end-group"));
    arguments << QStringLiteral("-o") << outputArgument;

    // As in compileCommand, the target layer gets the nearly complete list and can refuse before a
    // group is opened. The inputs file has already been written by then.
    if (!checkTargetOptions(element, configuration, BuildKind::Link, arguments, builder))
        return false;
    const QFileInfo output(outputFile);
    builder->beginGroup(element, QStringLiteral("Linking ") + g_punctuationProvider.quoted(output.fileName()),
                        configuration, 0);
    builder->runCommand(projectDirectory, arguments, outputFile);
    // Runs ahead of the strips and the format conversion, so the patch command still sees the
    // symbols and its changes reach the converted file.
    runLinkerPatchCommand(element, configuration, outputFile, builder);

    const QString strip = toolPath(element, configuration, QStringLiteral("strip"));
    // The flags are read again before each strip, because a command run in between may have failed
    // or been cancelled. Without "-o", strip rewrites the file in place.
    if (!buildFailed && !buildCancelled && yes(gcc_strip_symbols))
        builder->runCommand(projectDirectory, {strip, fileArgument(outputArgument)}, QString());
    if (!buildFailed && !buildCancelled && yes(linker_strip_debug_information))
        builder->runCommand(projectDirectory, {strip, QStringLiteral("-S"), fileArgument(outputArgument)}, QString());

    // "None" asks for no second file. Any other text serves both as the extension and, except for
    // "bin" and "hex", as the format name for objcopy: "srec" gives "app.srec" and "-Osrec".
    const QString format = value(linker_output_format);
    if (format != QLatin1String("None")) {
        const QString name = output.completeBaseName() + QLatin1Char('.') + format;
        QString formatArgument = QStringLiteral("-O") + format;
        if (format == QLatin1String("bin"))
            formatArgument = QStringLiteral("-Obinary");
        else if (format == QLatin1String("hex"))
            formatArgument = QStringLiteral("-Oihex");
        // A relative output names a file below the directory the command runs in.
        const QString producedDirectory = QDir(projectDirectory).absoluteFilePath(output.path());
        // The command gets the path as the output spells it, but the builder gets an absolute one.
        // With project directory "/p" and output "out/app.elf", objcopy writes "out/app.hex" and
        // the builder is told "/p/out/app.hex". An output path that is already absolute stays as
        // it is.
        builder->runCommand(projectDirectory,
                            {toolPath(element, configuration, QStringLiteral("objcopy")), fileArgument(outputArgument),
                             fileArgument(output.path() + QLatin1Char('/') + name), formatArgument},
                            QDir::cleanPath(producedDirectory) + QLatin1Char('/') + name);
    }
    builder->endGroup(element, configuration);
    return true;
}

bool GCCProjectSystem::archiveCommand(ProjectElement* element, const QString& configuration,
                                      const QString& outputArgument, const QString& outputFile,
                                      const QStringList& inputFiles, Builder* builder)
{
    // "ar -r" updates an existing archive and keeps members that are not in the new list. Deleting
    // the old file first stops objects removed from the project from staying in the library.
    if (QFile::exists(outputFile))
        QFile::remove(outputFile);
    QStringList arguments;
    // The letters mean insert or replace members, create the archive without a notice, and write a
    // symbol index.
    arguments << toolPath(element, configuration, QStringLiteral("ar")) << QStringLiteral("-rcs") << outputArgument;
    QString inputsFile;
    if (!writeInputsFile(element, configuration, outputFile, inputFiles, builder, inputsFile))
        return false;
    arguments.append(QLatin1Char('@') + inputsFile);

    const QString projectDirectory = owningProjectDirectory(element);
    // The group opens only after the list file has been written, so the early return above leaves
    // nothing to close.
    builder->beginGroup(element,
                        QStringLiteral("Archiving ") + g_punctuationProvider.quoted(QFileInfo(outputFile).fileName()),
                        configuration, 0);
    builder->runCommand(projectDirectory, arguments, outputFile);
    builder->runCommand(projectDirectory, {toolPath(element, configuration, QStringLiteral("ranlib")), outputArgument},
                        QString());
    builder->endGroup(element, configuration);
    return true;
}

void GCCProjectSystem::compilerOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                                       QStringList& arguments)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };
    const auto yes = [&](const PropertyClass* definition) { return value(definition) == kYes; };
    // Joins the common and the language-specific list with a semicolon so that one split handles
    // both, then prefixes each item: "-Wextra" becomes "-Wc,-Wextra". The prefix marks the option
    // as meant for the compiler behind the driver.
    const auto addWrapped = [&](const PropertyClass* common, const PropertyClass* language) {
        for (const QString& item : splitEscapedList(value(common) + QLatin1Char(';') + value(language), false))
            arguments.append(QStringLiteral("-Wc,") + item);
    };

    if (value(gcc_wchar_size) == QLatin1String("16-Bit"))
        arguments.append(QStringLiteral("-shortwchar"));
    if (value(gcc_short_enum) == QLatin1String("Minimal Container Size"))
        arguments.append(QStringLiteral("-shortenums"));
    if (yes(link_time_optimization))
        arguments.append(QStringLiteral("-lto"));
    // A plain "-g" already in the caller's list is removed so that the chosen level stands alone.
    // removeAll compares whole strings, so longer options that merely begin with "-g" stay.
    if (yes(builtin.build_debug_information)) {
        arguments.removeAll(QStringLiteral("-g"));
        const QString level = value(gcc_debugging_level);
        if (level == QLatin1String("Level 1"))
            arguments.append(QStringLiteral("-g1"));
        else if (level == QLatin1String("Level 2"))
            arguments.append(QStringLiteral("-g2"));
        else if (level == QLatin1String("Level 3"))
            arguments.append(QStringLiteral("-g3"));
    }
    // Uses the driver's own table, so "Level 2 for size" gives "-Oz" here but "-Os" in
    // compileCommand.
    const QString optimization = driverOptimization(value(gcc_optimization_level));
    if (!optimization.isEmpty())
        arguments.append(optimization);

    // Assembly and archive steps get only the common options above. Warnings, language standard
    // and the frame-pointer and common switches matter to C and C++ sources alone.
    if (kind == BuildKind::CompileC || kind == BuildKind::CompileCpp) {
        const bool cOnly = kind == BuildKind::CompileC;
        if (yes(gcc_enable_all_warnings))
            addWrapped(gcc_all_warnings_command_line_options, cOnly ? gcc_c_only_all_warnings_command_line_options
                                                                    : gcc_cpp_only_all_warnings_command_line_options);
        addLanguageStandard(value(cOnly ? gcc_c_language_standard : gcc_cplusplus_language_standard), arguments);
        if (yes(c_enforce_ansi_checking))
            addWrapped(gcc_enforce_ansi_checking_command_line_options,
                       cOnly ? gcc_c_only_enforce_ansi_checking_command_line_options
                             : gcc_cpp_only_enforce_ansi_checking_command_line_options);
        // The driver option asks for a frame pointer, so the test is for "No", whereas
        // compileCommand tests for yes and asks gcc to omit it. Any other value adds nothing.
        if (value(gcc_omit_frame_pointer) == QLatin1String("No"))
            arguments.append(QStringLiteral("-framepointer"));
        if (value(gcc_no_common) == QLatin1String("No"))
            arguments.append(QStringLiteral("-common"));
    } else if (kind == BuildKind::Link) {
        // The symbol follows "-e" without a space: "Reset_Handler" gives "-eReset_Handler".
        arguments.append(QStringLiteral("-e") + value(gcc_entry_point));
        // In this syntax stripping is requested from the driver as part of the link, where
        // linkCommand runs strip as separate commands afterwards.
        if (yes(gcc_strip_symbols))
            arguments.append(QStringLiteral("-stripsymbols"));
        if (yes(linker_strip_debug_information))
            arguments.append(QStringLiteral("-stripdebug"));
    }
}
