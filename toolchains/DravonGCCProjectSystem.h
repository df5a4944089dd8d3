#pragma once

// DravonGCCProjectSystem: the project-system layer of the edition's own
// toolchain: the tool-variant, linker and code-generation options that choose
// per configuration between GNU, clang and the edition's tools, the option
// lists per tool, and the target operations that the ARM layer supplies.

#include "GCCProjectSystem.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Builder;
class MacroPropertyClass;
class ProjectElement;
class PropertyClass;

class DravonGCCProjectSystem : public GCCProjectSystem {
    Q_OBJECT

public:
    // Both arguments go unchanged to the GCC layer.
    DravonGCCProjectSystem(const QString& projectTemplatesFile, const QStringList& loadFileTypes);
    ~DravonGCCProjectSystem() override;

    // Build macros this layer defines; the layer above sets their values.
    MacroPropertyClass* GCCTarget = nullptr;
    MacroPropertyClass* LibExt = nullptr;

    // The edition option set, owned by this layer. arm_linker_emit_relocations,
    // keep_linker_script_file, arm_linker_gap_fill and use_external_gcc are in
    // no option list and not in the option-name table.
    PropertyClass* arm_supply_absolute_file_path = nullptr;
    PropertyClass* arm_library_check_memory_segment_overflow = nullptr;
    PropertyClass* arm_linker_additional_output_file_gap_fill = nullptr;
    PropertyClass* arm_linker_script_generator_default_fill_pattern = nullptr;
    PropertyClass* arm_additional_mkld_options = nullptr;
    PropertyClass* arm_linker_variant = nullptr;
    PropertyClass* arm_keep_assembly = nullptr;
    PropertyClass* arm_keep_preprocessor_output = nullptr;
    PropertyClass* arm_compiler_variant = nullptr;
    PropertyClass* arm_assembler_variant = nullptr;
    PropertyClass* arm_linker_treat_warnings_as_errors = nullptr;
    PropertyClass* arm_linker_no_warn_on_mismatch = nullptr;
    PropertyClass* arm_linker_allow_multiple_definition = nullptr;
    PropertyClass* arm_linker_emit_relocations = nullptr;
    PropertyClass* keep_linker_script_file = nullptr;
    PropertyClass* arm_linker_gap_fill = nullptr;
    PropertyClass* arm_linker_symbols_files = nullptr;
    PropertyClass* arm_instrument_functions = nullptr;
    PropertyClass* clang_merge_globals = nullptr;
    PropertyClass* arm_use_builtins = nullptr;
    PropertyClass* arm_math_errno = nullptr;
    PropertyClass* arm_unwind_tables = nullptr;
    PropertyClass* linker_log_file = nullptr;
    PropertyClass* linker_supply_memory_segments = nullptr;
    PropertyClass* link_keep_lto_files = nullptr;
    PropertyClass* link_dedupe_code = nullptr;
    PropertyClass* link_dedupe_data = nullptr;
    PropertyClass* link_inline = nullptr;
    PropertyClass* link_merge_strings = nullptr;
    PropertyClass* use_external_gcc = nullptr;
    PropertyClass* use_compiler_driver = nullptr;

    // ProjectSystem operations.
    QString preprocessFile(ProjectElement* element, const QString& configuration, Builder* builder) override;
    QStringList languageOptions(ProjectElement* element, const QString& configuration) override;
    void preprocessorOptions(ProjectElement* element, const QString& configuration, const QString& objectFile,
                             QStringList& arguments) override;
    void addTargetMacros(ProjectElement* element, const QString& configuration, MacroMap& macros) override = 0;
    bool canCheckSyntax(ProjectElement* element, const QString& configuration) override;
    void checkSyntax(ProjectElement* element, const QString& configuration, Builder* builder) override;
    bool canAnalyze(ProjectElement* element, const QString& configuration) override;
    void analyzeFile(ProjectElement* element, const QString& configuration, Builder* builder) override;

    // StandardProjectSystem operations.
    void cOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void asmOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void linkerOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void archiverOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void projectTypeOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list,
                                  const QString& projectType) override;
    bool buildCompilerCommandLine(ProjectElement* element, const QString& configuration, BuildKind kind,
                                  const QString& outputFile, const QString& absoluteOutputFile,
                                  const QStringList& inputFiles, Builder* builder, int flags, int extra,
                                  bool removeOutputs, bool dependencyFiles) override;
    void intermediateFileNames(ProjectElement* element, const QString& configuration, BuildKind kind,
                               const QString& outputFile, QStringList& files) override;
    // The edition options in the syntax of the installation's compiler driver.
    void compilerOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                         QStringList& arguments) override;
    // True when the edition's own linker is selected.
    bool isOwnToolchain(ProjectElement* element, const QString& configuration) override;

    // GCCProjectSystem operation left to the target layer.
    bool checkTargetOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                            QStringList& arguments, Builder* builder) override = 0;

    // Target operations supplied by the layer above. Each that produces
    // arguments appends them to the caller's list.
    virtual bool debugIoLibrary(ProjectElement* element, const QString& configuration, const QString& libraryDirectory,
                                QStringList& libraries, Builder* builder) = 0;
    // True when no target option changed since the time.
    virtual bool targetOptionsUnchanged(ProjectElement* element, const QString& configuration, const QDateTime& time,
                                        Builder* builder) = 0;
    // "name=value" texts.
    virtual QStringList linkerSymbolDefinitions(ProjectElement* element, const QString& configuration) = 0;
    virtual void linkerOptions(ProjectElement* element, const QString& configuration, QStringList& arguments) = 0;
    virtual void codeGenerationOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                                       QStringList& arguments) = 0;
    virtual void extraCompilerOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                                      QStringList& arguments) = 0;
    virtual void architectureOptions(bool gccStyle, ProjectElement* element, const QString& configuration,
                                     QStringList& arguments) = 0;
    virtual void predefinedMacros(ProjectElement* element, const QString& configuration, QStringList& arguments) = 0;
    virtual void floatAbiOptions(bool flag, ProjectElement* element, const QString& configuration,
                                 QStringList& arguments) = 0;
    // Appends nothing in this layer.
    virtual void targetTripleOptions(ProjectElement* element, const QString& configuration, QStringList& arguments);

    // Link step: link inputs, linker script (the project's or one generated
    // by mkld), the linker command, removal of temporary files and the output
    // conversions. flags is the generator's flag word; rebuild forces a new script.
    void linkCommandLine(ProjectElement* project, const QString& configuration, const QString& outputName,
                         const QString& outputPath, const QStringList& inputs, Builder* builder, int flags,
                         bool rebuild);
    // After a successful link: gap fill, patch command, strips and the
    // additional output file; closes the "Linking " group.
    void outputConversion(ProjectElement* project, const QString& configuration, const QString& outputName,
                          const QString& outputPath, Builder* builder);

    // Assemble step: the C preprocessor, one of the three assemblers, then
    // objcopy for renamed default sections.
    void assembleCommandLine(ProjectElement* element, const QString& configuration, const QString& outputName,
                             const QString& outputPath, const QStringList& inputs, Builder* builder, bool dependencies);
    // Archive step: one "ar -rcs" reading the objects from an options file.
    void archiveCommandLine(ProjectElement* project, const QString& configuration, const QString& outputName,
                            const QString& outputPath, const QStringList& inputs, Builder* builder);
    // Link-time optimisation inside the link step. On success the objects
    // hold the LTO object alone, linkOptionsFile names the reduced link list
    // and removals has the temporary files appended; false ends the link step.
    bool linkTimeOptimization(ProjectElement* project, const QString& configuration, const QString& outputName,
                              QString& linkOptionsFile, QStringList& objects, QStringList& removals, Builder* builder);

    // use_external_gcc is "Yes": the plain GCC layer builds the element.
    bool usesExternalGcc(ProjectElement* element, const QString& configuration);
    // use_compiler_driver is "Yes": the installation's compiler driver builds it.
    bool usesCompilerDriver(ProjectElement* element, const QString& configuration);

    // Standard-include suppression, include directories, wide-character,
    // predefined and user macros, and with dependencyFile and a non-null
    // objectFile the dependency-file arguments, in GNU or clang style.
    void includeAndDefineOptions(bool gnuStyle, ProjectElement* element, const QString& configuration,
                                 const QString& objectFile, QStringList& arguments, bool dependencyFile,
                                 bool absoluteDependencyPath);

    // Program path and fixed leading arguments of cc1, cc1plus or GNU as, or
    // of the clang front end in its "-cc1" or "-cc1as" mode. They read no option.
    void cCompilerInvocation(bool gnuStyle, bool unwindTables, const QString& toolchainDirectory,
                             QStringList& arguments);
    void cppCompilerInvocation(bool gnuStyle, bool unwindTables, bool exceptions, bool rtti,
                               const QString& toolchainDirectory, QStringList& arguments);
    void assemblerInvocation(bool gnuAssembler, const QString& toolchainDirectory, QStringList& arguments);
    // Debug information, optimisation level and code-generation switches.
    void compilationOptions(bool gnuStyle, ProjectElement* element, const QString& configuration,
                            QStringList& arguments);
    // Extra options, options file, listing, then input "-o" output. False,
    // reported and the build failed, when the options file cannot be loaded.
    bool assemblerOptions(ProjectElement* element, const QString& configuration, Builder* builder, const QString& input,
                          const QString& output, QStringList& arguments);

private:
    void defineEditionOptions();
    // Deletes the definitions made so far and drops them from the option-name
    // table, the stage sets and the build-macro list.
    void releaseEditionOptions();
    bool isYes(ProjectElement* element, const PropertyClass* definition, const QString& configuration);
    void driverLinkOptions(ProjectElement* element, const QString& configuration, QStringList& arguments);
    void driverCompileOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                              QStringList& arguments);
    // The "-placementsegments" text of the element's memory segments; empty without any.
    QString placementSegments(ProjectElement* element, const QString& configuration);
};

// A relative path joined to the directory and normalised; any other path unchanged.
QString resolveAgainstDirectory(const QString& path, const QString& directory);

// "rm" and the file as fileArgument gives it.
QStringList removalCommand(const QString& path);

// True when the clang tools can run on this host; always so on Linux.
bool isClangSupported();
// The error reported for a clang step where isClangSupported is false.
QString clangUnsupportedMessage();
