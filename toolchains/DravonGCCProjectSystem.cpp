/*
 * Decides which options each build stage offers and builds the preprocessing arguments shared by
 * compiling and source parsing. Most decisions rest on inherited option values, with
 * use_external_gcc handing the preprocessor arguments back to the GCC layer and shortening the C
 * and assembler option lists. The option-list methods let a base class fill the list first and
 * then append their own entries. Include and macro arguments come from one routine that can write
 * them in GNU or clang style, and it calls target operations for the predefined macros.
 */
#include "DravonGCCProjectSystem.h"

#include "project/options/OptionLookup.h"
#include "project/options/OptionRegistry.h"
#include "project/options/OptionSets.h"
#include "project/standard/LanguageOptions.h"

namespace {

using optionvalues::kYes;

} // namespace

// The comparison is exact, so an empty value or any text other than kYes counts as no.
bool DravonGCCProjectSystem::isYes(ProjectElement* element, const PropertyClass* definition,
                                   const QString& configuration)
{
    return inheritedPropertyValue(element, definition, configuration) == kYes;
}

bool DravonGCCProjectSystem::usesExternalGcc(ProjectElement* element, const QString& configuration)
{
    return isYes(element, use_external_gcc, configuration);
}

bool DravonGCCProjectSystem::usesCompilerDriver(ProjectElement* element, const QString& configuration)
{
    return isYes(element, use_compiler_driver, configuration);
}

bool DravonGCCProjectSystem::isOwnToolchain(ProjectElement* element, const QString& configuration)
{
    return inheritedPropertyValue(element, arm_linker_variant, configuration) == QLatin1String("ZARQIN");
}

// languageOptions calls this first, so a triple added by an overriding layer comes ahead of the
// include and macro arguments.
void DravonGCCProjectSystem::targetTripleOptions(ProjectElement*, const QString&, QStringList&) {}

void DravonGCCProjectSystem::cOptionClasses(ProjectElement* element, const QString& configuration,
                                            PropertyClassList& list)
{
    GCCProjectSystem::cOptionClasses(element, configuration, list);
    // With an external gcc the list stays as the GCC layer made it, matching preprocessorOptions,
    // which then uses that layer's arguments too.
    if (usesExternalGcc(element, configuration))
        return;
    appendUniqueClasses(list, {arm_keep_assembly, arm_compiler_variant, arm_instrument_functions, clang_merge_globals,
                               arm_use_builtins, arm_math_errno, arm_unwind_tables});
}

void DravonGCCProjectSystem::asmOptionClasses(ProjectElement* element, const QString& configuration,
                                              PropertyClassList& list)
{
    // Starts from StandardProjectSystem directly, so additions made by a GCC-layer version of this
    // method would not appear here.
    StandardProjectSystem::asmOptionClasses(element, configuration, list);
    if (usesExternalGcc(element, configuration))
        return;
    appendUniqueClasses(list, {arm_keep_preprocessor_output, arm_supply_absolute_file_path, arm_assembler_variant});
}

void DravonGCCProjectSystem::linkerOptionClasses(ProjectElement* element, const QString& configuration,
                                                 PropertyClassList& list)
{
    GCCProjectSystem::linkerOptionClasses(element, configuration, list);
    // Unlike the C and assembler lists, this one does not test usesExternalGcc, so the linker
    // options are offered in both cases.
    appendUniqueClasses(list, {arm_library_check_memory_segment_overflow, arm_linker_treat_warnings_as_errors,
                               arm_linker_no_warn_on_mismatch, arm_linker_additional_output_file_gap_fill,
                               arm_linker_script_generator_default_fill_pattern, arm_additional_mkld_options,
                               arm_linker_allow_multiple_definition, arm_linker_symbols_files, arm_linker_variant,
                               linker_log_file, linker_supply_memory_segments, link_keep_lto_files, link_dedupe_code,
                               link_dedupe_data, link_inline, link_merge_strings});
}

void DravonGCCProjectSystem::archiverOptionClasses(ProjectElement* element, const QString& configuration,
                                                   PropertyClassList& list)
{
    StandardProjectSystem::archiverOptionClasses(element, configuration, list);
}

void DravonGCCProjectSystem::projectTypeOptionClasses(ProjectElement* element, const QString& configuration,
                                                      PropertyClassList& list, const QString& projectType)
{
    StandardProjectSystem::projectTypeOptionClasses(element, configuration, list, projectType);
    // Other project types keep the standard list, without the choice of the compiler driver.
    if (projectType == QLatin1String("Executable") || projectType == QLatin1String("Library") ||
        projectType == QLatin1String("Object file"))
        appendUniquePropertyClass(list, use_compiler_driver);
}

void DravonGCCProjectSystem::preprocessorOptions(ProjectElement* element, const QString& configuration,
                                                 const QString& objectFile, QStringList& arguments)
{
    if (usesExternalGcc(element, configuration)) {
        GCCProjectSystem::preprocessorOptions(element, configuration, objectFile, arguments);
        return;
    }
    // With dependencyFile false, objectFile has no effect here and no dependency arguments are
    // added.
    includeAndDefineOptions(true, element, configuration, objectFile, arguments, false, false);
}

QStringList DravonGCCProjectSystem::languageOptions(ProjectElement* element, const QString& configuration)
{
    QStringList arguments;
    targetTripleOptions(element, configuration, arguments);
    includeAndDefineOptions(true, element, configuration, QString(), arguments, false, false);

    const QString kind = classifyFileByExtension(element, configuration);
    arguments += languagePairOfFileKind(kind);
    // Stays null for kinds other than these three, which then get no "-std=". Headers are parsed
    // with the C++ standard.
    const PropertyClass* standard = nullptr;
    if (kind == QLatin1String("C"))
        standard = gcc_c_language_standard;
    else if (kind == QLatin1String("C++") || kind == QLatin1String("Header"))
        standard = gcc_cplusplus_language_standard;
    if (standard) {
        // An empty standard would make the parser reject "-std=".
        const QString value = inheritedPropertyValue(element, standard, configuration);
        if (!value.isEmpty() && value != QLatin1String("None"))
            arguments.append(QStringLiteral("-std=") + value);
    }

    // Macros are expanded before the split, so a macro whose value contains semicolons yields
    // several arguments. Empty pieces are dropped: "-DA;;-DB" gives two arguments.
    arguments += expandMacros(element, inheritedPropertyValue(element, builtin.code_completion_options, configuration),
                              configuration)
                     .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return arguments;
}

void DravonGCCProjectSystem::includeAndDefineOptions(bool gnuStyle, ProjectElement* element,
                                                     const QString& configuration, const QString& objectFile,
                                                     QStringList& arguments, bool dependencyFile,
                                                     bool absoluteDependencyPath)
{
    const auto value = [&](const PropertyClass* definition) {
        return inheritedPropertyValue(element, definition, configuration);
    };

    // The compiler's own search directories are switched off in either style, so headers are found
    // only through directories passed explicitly. The clang front end needs one switch for system
    // headers and one for its builtin headers.
    if (gnuStyle)
        arguments.append(QStringLiteral("-nostdinc"));
    else
        arguments << QStringLiteral("-nostdsysteminc") << QStringLiteral("-nobuiltininc");

    // Only the exact text "No" adds directories. System directories go in as "-isystem", which
    // also makes the compiler quiet about most warnings inside them.
    if (value(c_ignore_includes) == QLatin1String("No")) {
        arguments += listPropertyValues(QStringLiteral("-isystem"), element, c_system_include_directories,
                                        configuration, true, false, false);
        arguments += userIncludeArguments(element, configuration, true, false);
        addPropertyGroupIncludes(element, configuration, arguments);
    }

    // The size macro is passed by hand and must agree with the wchar_t width used for code
    // generation. Any value other than "16-Bit" counts as four bytes.
    if (value(gcc_wchar_size) == QLatin1String("16-Bit"))
        arguments << QStringLiteral("-D__SHORT_WCHAR") << QStringLiteral("-D__SIZEOF_WCHAR_T=2");
    else
        arguments.append(QStringLiteral("-D__SIZEOF_WCHAR_T=4"));

    // "-undef" replaces the target, version, linker and property-group macros together. The
    // wchar_t macros above and the user's own definitions below are still passed.
    if (value(c_undefine_all_preprocessor_definitions) == kYes) {
        arguments.append(QStringLiteral("-undef"));
    } else {
        predefinedMacros(element, configuration, arguments);
        addVersionMacro(arguments);
        // The variant text becomes part of the macro name: "ZARQIN" gives "-D__ZARQIN_LINKER".
        arguments.append(QStringLiteral("-D__") + value(arm_linker_variant) + QStringLiteral("_LINKER"));
        addPropertyGroupDefines(element, configuration, arguments);
    }

    arguments +=
        listPropertyValues(QStringLiteral("-D"), element, c_preprocessor_definitions, configuration, true, true, false);
    // "-D" and "-U" take effect in command-line order, so a name in both lists ends up undefined.
    // Putting these first would reverse that.
    arguments += listPropertyValues(QStringLiteral("-U"), element, c_preprocessor_undefinitions, configuration, true,
                                    false, false);

    // Tests for null and not for empty: callers that want no dependency file pass QString().
    if (objectFile.isNull() || !dependencyFile)
        return;
    const QString dependencies = dependencyFileName(element, configuration, objectFile, absoluteDependencyPath);
    // These are the spellings of cc1 and "clang -cc1", not of the gcc driver: here "-MD" takes the
    // file name itself. "-MQ" escapes characters special to make, which "-MT" does not.
    if (gnuStyle)
        arguments << QStringLiteral("-MD") << dependencies << QStringLiteral("-MQ") << objectFile;
    else
        arguments << QStringLiteral("-dependency-file") << dependencies << QStringLiteral("-sys-header-deps")
                  << QStringLiteral("-MT") << objectFile;
}

bool DravonGCCProjectSystem::canCheckSyntax(ProjectElement* element, const QString& configuration)
{
    // Based on the build kind and not on the file extension, so files that are assembled or only
    // linked are refused.
    const BuildKind kind = buildKind(element, configuration);
    return kind == BuildKind::CompileC || kind == BuildKind::CompileCpp;
}

bool DravonGCCProjectSystem::canAnalyze(ProjectElement* element, const QString& configuration)
{
    return canCheckSyntax(element, configuration);
}
