/*
 * Turns the option properties of an element into the argument list of one compiler driver run and,
 * when a builder is given, runs it. The arguments shared by all steps come first, then those of
 * the compile, link or archive branch, each of which also makes the title shown for the step. Link
 * and archive steps pass their inputs through a list file that must be complete before the command
 * starts. The printf and scanf helpers condense several linker options into the short codes that
 * the link branch passes on. Errors met on the way stop the step before the command is run.
 */
#include "DriverCommandLine.h"

#include "project/builder/Builder.h"
#include "project/environment/PunctuationProvider.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/options/EscapedList.h"
#include "project/standard/StandardProjectSystem.h"

#include "project/options/OptionLookup.h"
#include "qtx/Path.h"

#include <QFile>
#include <QFileInfo>

namespace {

using optionvalues::kYes;

// Gives the code letters of an integer level. A level other than the three known ones gives a null
// string, which adds nothing to the code being built.
QString integerLevel(const QString& level)
{
    if (level == QLatin1String("int"))
        return QStringLiteral("i");
    if (level == QLatin1String("long"))
        return QStringLiteral("l");
    if (level == QLatin1String("long long"))
        return QStringLiteral("ll");
    return QString();
}

} // namespace

// Builds the code in a fixed order: number support first, then "p", then "w". With floating point
// "No", level "long", and width/precision and wide characters both on, the result is "lpw"; with
// "Double" and "long long" it starts as "dll".
QString driverPrintfCode(StandardProjectSystem* system, ProjectElement* element, const QString& configuration)
{
    const QString floating = system->inheritedPropertyValue(element, system->linker_printf_fp_enabled, configuration);
    const QString level = system->inheritedPropertyValue(element, system->linker_printf_fmt_level, configuration);
    const bool longLong = level == QLatin1String("long long");
    QString code;
    // Width and precision support is looked up only in this branch; the floating-point codes never
    // get a "p".
    if (floating == QLatin1String("No")) {
        code = integerLevel(level);
        if (system->inheritedPropertyValue(element, system->linker_printf_width_precision_supported, configuration) ==
            kYes)
            code += QLatin1Char('p');
    } else if (floating == QLatin1String("Double") || floating == kYes) {
        // Beside floating point only "long long" makes a difference: "int" and "long" both give a
        // plain "d" here, or "f" below.
        code = longLong ? QStringLiteral("dll") : QStringLiteral("d");
    } else {
        // Every value other than "No", "Double" and "Yes" lands here, an empty one included.
        code = longLong ? QStringLiteral("fll") : QStringLiteral("f");
    }
    if (system->inheritedPropertyValue(element, system->linker_printf_wchar_enabled, configuration) == kYes)
        code += QLatin1Char('w');
    return code;
}

// Differs from the printf code in that floating point is a plain switch: anything but "Yes" falls
// back to the integer level. Level "int" without floating point but with character groups gives
// "ic"; "long long" with both gives "dllc".
QString driverScanfCode(StandardProjectSystem* system, ProjectElement* element, const QString& configuration)
{
    const QString level = system->inheritedPropertyValue(element, system->linker_scanf_fmt_level, configuration);
    QString code;
    if (system->inheritedPropertyValue(element, system->linker_scanf_fp_enabled, configuration) == kYes)
        code = level == QLatin1String("long long") ? QStringLiteral("dll") : QStringLiteral("d");
    else
        code = integerLevel(level);
    if (system->inheritedPropertyValue(element, system->linker_scanf_character_group_matching_enabled, configuration) ==
        kYes)
        code += QLatin1Char('c');
    return code;
}

// Returns true once the command line could be made, not when the command succeeded: the outcome of
// runCommand is not looked at here. With a null builder no command runs, but a link or archive
// step still writes its input list.
bool StandardProjectSystem::buildCompilerCommandLine(ProjectElement* element, const QString& configuration,
                                                     BuildKind kind, const QString& relativeTargetPath,
                                                     const QString& targetPath, const QStringList& inputFiles,
                                                     Builder* builder, int, int, bool, bool generateDependencyFile)
{
    // A null element reads as a null string for each property, so the yes checks below are all
    // false for it.
    const auto raw = [&](const PropertyClass* definition) {
        return element ? inheritedPropertyValue(element, definition, configuration) : QString();
    };
    const auto yes = [&](const PropertyClass* definition) { return raw(definition) == kYes; };
    // Reports the text when there is a builder, marks the build as failed either way, and returns
    // false so that callers can write "return fail(...)".
    const auto fail = [&](const QString& text) {
        if (builder)
            builder->error(text);
        buildFailed = true;
        return false;
    };
    const QString elementPath = element ? element->filePath() : QString();
    const QString elementName = element ? element->name() : QString();

    QStringList arguments;
    arguments.append(::expandMacros(systemMacroTable, QStringLiteral("$(RezovoDir)/bin/cc")));
    // The driver is verbose unless quiet building is set, so the switch is added on the negative
    // case.
    if (!yes(builtin.build_quietly))
        arguments.append(QStringLiteral("-v"));
    if (yes(builtin.build_treat_warnings_as_errors))
        arguments.append(QStringLiteral("-we"));
    if (yes(builtin.build_suppress_warnings))
        arguments.append(QStringLiteral("-w"));

    // The three kinds that turn one source into one object share a branch below, and the same flag
    // decides at the end when the group is closed.
    const bool compile = kind == BuildKind::CompileC || kind == BuildKind::CompileCpp || kind == BuildKind::Assemble;
    if (kind == BuildKind::Link || kind == BuildKind::Archive) {
        // Only the last suffix of the target is replaced: "app.v2.elf" gives "app.v2.ind" in the
        // intermediate directory.
        const QString listPath = intermediateFilePath(
            element, configuration, QFileInfo(targetPath).completeBaseName() + QStringLiteral(".ind"));
        QFile list(listPath);
        // Truncating matters: an older, longer list would otherwise leave names behind that are no
        // longer inputs.
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("Cannot open file: ") + listPath);
        // One input per line, with its macros expanded first, in the local 8-bit encoding.
        for (const QString& input : inputFiles)
            list.write(expandMacros(element, input, configuration).toLocal8Bit() + '\n');
        // QFile buffers what is written, so a full disk may show only at the flush. Without this
        // check the driver could be started on a shortened list.
        if (!list.flush())
            return fail(QStringLiteral("Cannot open file: ") + listPath);
        list.close();
        arguments.append(QStringLiteral("-inputfiles"));
        arguments.append(relativeOrAbsoluteFilePath(elementPath, listPath));
    }

    QString title;
    if (compile) {
        const bool cpp = kind == BuildKind::CompileCpp;
        const bool assembly = kind == BuildKind::Assemble;
        // One source is compiled per call; further inputs are not used. With an empty list
        // value(0) gives an empty string instead of an out-of-range access.
        const QString source = inputFiles.value(0);
        arguments.append(QStringLiteral("-c"));
        arguments.append(cpp ? QStringLiteral("-xc++") : assembly ? QStringLiteral("-xasm") : QStringLiteral("-xc"));
        arguments.append(source);
        // Exceptions and RTTI are C++ settings here, so C and assembly sources do not get the
        // switches even when the properties are on. The link step passes them whatever the
        // languages of its inputs.
        if (cpp && yes(cpp_enable_exceptions))
            arguments.append(QStringLiteral("-exceptions"));
        if (cpp && yes(cpp_enable_rtti))
            arguments.append(QStringLiteral("-rtti"));
        if (yes(builtin.build_debug_information))
            arguments.append(QStringLiteral("-g"));
        compilerOptions(element, configuration, kind, arguments);
        arguments.append(userIncludeArguments(element, configuration, true, false));
        addPropertyGroupIncludes(element, configuration, arguments);
        addPropertyGroupDefines(element, configuration, arguments);
        arguments.append(listPropertyValues(QStringLiteral("-D"), element, c_preprocessor_definitions, configuration,
                                            true, true, false));
        arguments.append(listPropertyValues(QStringLiteral("-U"), element, c_preprocessor_undefinitions, configuration,
                                            true, false, false));
        // The name is the one readDependencyFile later looks for, here in its shorter form: object
        // "obj/a.b.o" with intermediate directory "obj" gives "obj/a.b.d".
        if (generateDependencyFile) {
            arguments.append(QStringLiteral("-depend"));
            arguments.append(dependencyFileName(element, configuration, relativeTargetPath, false));
        }
        const QList<QPair<const PropertyClass*, QString>> sections = {
            {default_code_section, QStringLiteral("-Rc,")},
            {default_data_section, QStringLiteral("-Rd,")},
            {default_zeroed_section, QStringLiteral("-Rz,")},
            {default_const_section, QStringLiteral("-Rk,")},
        };
        // A section is named only when it differs from the property's default. A code section set
        // to ".fast" becomes "-Rc,.fast".
        for (const auto& section : sections) {
            const QString value = raw(section.first);
            if (value != section.first->defaultValue())
                arguments.append(section.second + value);
        }
        // Pairs an option list with the file that holds more of the same. For C and C++ the shared
        // options come before those of the one language.
        QList<QPair<const PropertyClass*, const PropertyClass*>> pairs;
        if (assembly)
            pairs = {{asm_additional_options, asm_additional_options_from_file}};
        else if (cpp)
            pairs = {{c_additional_options, c_additional_options_from_file},
                     {cpp_only_additional_options, cpp_only_additional_options_from_file}};
        else
            pairs = {{c_additional_options, c_additional_options_from_file},
                     {c_only_additional_options, c_only_additional_options_from_file}};
        const QString prefix = assembly ? QStringLiteral("-Wa,") : QStringLiteral("-Wc,");
        // Each item gets its own prefix, so "-x" for a C source becomes "-Wc,-x". Within a pair
        // the listed options precede those from the file.
        for (const auto& pair : qAsConst(pairs)) {
            for (const QString& item : splitEscapedList(expandedValue(element, pair.first, configuration), false))
                arguments.append(prefix + item);
            const QString file = expandedValue(element, pair.second, configuration);
            // An options file that cannot be taken in ends the step before any command is run.
            if (!file.isEmpty() && !addOptionsFromFile(file, prefix, arguments, builder))
                return false;
        }
        arguments.append(QStringLiteral("-o"));
        arguments.append(relativeTargetPath);
        const QString quoted = g_punctuationProvider.singleQuoted(elementName);
        // For a folder the source is the unity file, so the title names both the folder and that
        // file.
        if (element && element->isFolder())
            title = QStringLiteral("Compiling folder ") + quoted + QStringLiteral(" in unity mode as ") +
                    QFileInfo(source).fileName();
        else
            title = (assembly ? QStringLiteral("Assembling ") : QStringLiteral("Compiling ")) + quoted;
    } else if (kind == BuildKind::Link) {
        // Reused by the three lookups below and read only after one returns true, because a lookup
        // that fails may already have changed it.
        QString name;
        // A linker script that is found replaces memory map, segments and section placement
        // altogether. If the script does not exist, the lookup fails and the other settings apply.
        if (linkerScriptFileName(element, configuration, name)) {
            arguments.append(QStringLiteral("-T") + name);
        } else {
            if (memoryMapFileName(element, configuration, name)) {
                arguments.append(QStringLiteral("-memorymap"));
                arguments.append(relativeOrAbsoluteFilePath(elementPath, name));
                const QString macros = raw(linker_memory_map_macros);
                if (!macros.isEmpty())
                    arguments << QStringLiteral("-memorymapmacros") << macros;
            } else {
                // The segments written in the properties are a fallback for a missing memory map;
                // the two are never passed together.
                const QString segments = expandedValue(element, linker_section_placements_segments, configuration);
                if (!segments.isEmpty())
                    arguments << QStringLiteral("-placementsegments") << segments;
            }
            // Independent of the choice above: a placement file goes with a map file as well as
            // with plain segments.
            if (sectionPlacementFileName(element, configuration, name)) {
                arguments.append(QStringLiteral("-placement"));
                arguments.append(relativeOrAbsoluteFilePath(elementPath, name));
                const QString macros = raw(linker_section_placement_macros);
                if (!macros.isEmpty())
                    arguments << QStringLiteral("-placementmacros") << macros;
            }
        }
        if (yes(cpp_enable_exceptions))
            arguments.append(QStringLiteral("-exceptions"));
        if (yes(cpp_enable_rtti))
            arguments.append(QStringLiteral("-rtti"));
        // Both switches are passed even when their code is empty, which leaves a bare "-printf="
        // or "-scanf=".
        arguments.append(QStringLiteral("-printf=") + driverPrintfCode(this, element, configuration));
        arguments.append(QStringLiteral("-scanf=") + driverScanfCode(this, element, configuration));
        compilerOptions(element, configuration, kind, arguments);
        const QString format = raw(linker_output_format);
        if (format != QLatin1String("None"))
            arguments.append(QStringLiteral("-F") + format);
        if (raw(link_include_standard_libraries) == QLatin1String("No"))
            arguments.append(QStringLiteral("-l-"));
        if (yes(linker_map_file))
            arguments.append(QStringLiteral("-M"));
        // Empty parts are dropped, so "a=1;;b=2" gives just "-da=1" and "-db=2". The kept symbols
        // below are split the same way.
        for (const QString& symbol : raw(link_symbol_definitions).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            arguments.append(QStringLiteral("-d") + symbol);
        for (const QString& symbol : raw(linker_keep_symbols).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            arguments.append(QStringLiteral("-K") + symbol);
        for (const QString& item :
             splitEscapedList(expandedValue(element, linker_additional_options, configuration), false))
            arguments.append(QStringLiteral("-Wl,") + item);
        const QString file = expandedValue(element, linker_additional_options_from_file, configuration);
        if (!file.isEmpty() && !addOptionsFromFile(file, QStringLiteral("-Wl,"), arguments, builder))
            return false;
        const QString patch = expandedValue(element, linker_patch_build_command, configuration);
        if (!patch.isEmpty())
            arguments << QStringLiteral("-patch") << patch;
        arguments << QStringLiteral("-o") << relativeTargetPath;
        title =
            QStringLiteral("Linking ") + g_punctuationProvider.singleQuoted(QFileInfo(relativeTargetPath).fileName());
    } else if (kind == BuildKind::Archive) {
        arguments << QStringLiteral("-ar") << QStringLiteral("-o") << relativeTargetPath;
        title =
            QStringLiteral("Archiving ") + g_punctuationProvider.singleQuoted(QFileInfo(relativeTargetPath).fileName());
    } else {
        // Other build kinds have no driver command; this returns false without reporting an error
        // or marking the build as failed.
        return false;
    }

    // Everything up to here only prepares; from here on the builder is needed.
    if (!builder)
        return true;
    builder->beginGroup(element, title, configuration, 0);
    builder->runCommand(elementPath, arguments, targetPath);
    // Link and archive groups are closed whatever happened, a compile group only while the build
    // is neither failed nor cancelled.
    if (!compile || (!buildFailed && !buildCancelled))
        builder->endGroup(element, configuration);
    return true;
}
