#pragma once

// GCCProjectSystem: the project-system layer for GNU toolchains: the GCC option
// set and the gcc, g++, ar, ranlib, strip and objcopy command lines of a build.

#include "project/standard/StandardProjectSystem.h"

#include <QString>
#include <QStringList>

class Builder;
class MacroPropertyClass;
class ProjectElement;
class PropertyClass;

class GCCProjectSystem : public StandardProjectSystem {
    Q_OBJECT

public:
    // A null gccPrefixDefault gives gcc_prefix an empty default.
    GCCProjectSystem(const QString& projectTemplatesFile, const QString& executableExtension,
                     const QStringList& loadFileTypes, const char* gccPrefixDefault,
                     const char* toolchainDirectoryDefault, bool groupLinkInputs, bool supportsSectionGC);
    ~GCCProjectSystem() override;

    // The GCC option set, owned by this layer. gcc_prefix is not entered in
    // the option-name table.
    PropertyClass* gcc_optimization_level = nullptr;
    PropertyClass* gcc_enable_all_warnings = nullptr;
    PropertyClass* gcc_entry_point = nullptr;
    PropertyClass* gcc_strip_symbols = nullptr;
    PropertyClass* gcc_omit_frame_pointer = nullptr;
    PropertyClass* gcc_emit_assembler_cfi = nullptr;
    PropertyClass* gcc_no_common = nullptr;
    PropertyClass* gcc_debugging_level = nullptr;
    PropertyClass* gcc_dwarf_version = nullptr;
    PropertyClass* gcc_c_language_standard = nullptr;
    PropertyClass* gcc_cplusplus_language_standard = nullptr;
    PropertyClass* gcc_wchar_size = nullptr;
    PropertyClass* gcc_short_enum = nullptr;
    PropertyClass* gcc_enforce_ansi_checking_command_line_options = nullptr;
    PropertyClass* gcc_c_only_enforce_ansi_checking_command_line_options = nullptr;
    PropertyClass* gcc_cpp_only_enforce_ansi_checking_command_line_options = nullptr;
    PropertyClass* gcc_all_warnings_command_line_options = nullptr;
    PropertyClass* gcc_c_only_all_warnings_command_line_options = nullptr;
    PropertyClass* gcc_cpp_only_all_warnings_command_line_options = nullptr;
    PropertyClass* linker_strip_debug_information = nullptr;
    PropertyClass* arm_linker_no_enum_size_warning = nullptr;
    PropertyClass* arm_linker_no_wchar_size_warning = nullptr;
    PropertyClass* link_time_optimization = nullptr;
    PropertyClass* gcc_prefix = nullptr;

    // The build macro $(GCCPrefix); its value is supplied by the layer that
    // fills the build macros.
    MacroPropertyClass* GCCPrefix = nullptr;

    // Executable file extension including its dot, or empty.
    const QString executableExtension;
    // Links enclose their inputs in --start-group / --end-group.
    const bool groupLinkInputs;
    // Compiles put each function and object in its own section and links
    // drop unused sections when build_remove_unused_symbols is "Yes".
    const bool supportsSectionGC;

    // The program path of a GNU tool: toolchain directory, "/", prefix, name.
    QString toolPath(ProjectElement* element, const QString& configuration, const QString& toolName);
    // Where preprocessFile writes the preprocessed source of a file element.
    QString preprocessedFileName(ProjectElement* element, const QString& configuration);

    // ProjectSystem operations.
    QString objectFileExtension() override;
    QString libraryFileExtension() override;
    QString executableFileExtension() override;
    QString platformName() override;
    QString preprocessFile(ProjectElement* element, const QString& configuration, Builder* builder) override;
    QStringList compilerFlagList(ProjectElement* element, const QString& configuration) override;
    void preprocessorOptions(ProjectElement* element, const QString& configuration, const QString& objectFile,
                             QStringList& arguments) override;
    void addTargetMacros(ProjectElement* element, const QString& configuration, MacroMap& macros) override;
    bool canCheckSyntax(ProjectElement* element, const QString& configuration) override;
    void checkSyntax(ProjectElement* element, const QString& configuration, Builder* builder) override;

    // StandardProjectSystem operations.
    void cOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    void linkerOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list) override;
    // outputArgument is the output as written on the command line,
    // outputFile the file the step produces. True when a command ran.
    bool buildCompilerCommandLine(ProjectElement* element, const QString& configuration, BuildKind kind,
                                  const QString& outputArgument, const QString& outputFile,
                                  const QStringList& inputFiles, Builder* builder, int flags, int extra,
                                  bool removeOutputs, bool dependencyFiles) override;
    // The GCC options in the syntax of the installation's compiler driver.
    void compilerOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                         QStringList& arguments) override;

    // Called with the nearly complete arguments of a compile, link, preprocess
    // or syntax-check command; may append target arguments, and false refuses
    // the step. This layer accepts every step unchanged.
    virtual bool checkTargetOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                                    QStringList& arguments, Builder* builder);

    // The C and C++ files the code indexer parses: those of the project and
    // of its dependency closure that are built, not inhibited from indexing,
    // in projects of the four buildable kinds.
    static QList<ProjectElement*> indexedSourceFiles(ProjectSystem* system, ProjectElement* project,
                                                     const QString& configuration);

private:
    void defineGCCOptions(const char* gccPrefixDefault, const char* toolchainDirectoryDefault);
    // Deletes the definitions made so far and takes them out of the tables.
    void releaseGCCDefinitions();
    bool compileCommand(ProjectElement* element, const QString& configuration, BuildKind kind,
                        const QString& outputArgument, const QString& outputFile, const QStringList& inputFiles,
                        Builder* builder);
    bool linkCommand(ProjectElement* element, const QString& configuration, const QString& outputArgument,
                     const QString& outputFile, const QStringList& inputFiles, Builder* builder);
    bool archiveCommand(ProjectElement* element, const QString& configuration, const QString& outputArgument,
                        const QString& outputFile, const QStringList& inputFiles, Builder* builder);
    // The compiler and its C++ arguments for a single-file command.
    void singleFileCompiler(ProjectElement* element, const QString& configuration, QStringList& arguments);
    // Writes the options file of a link or archive, reporting a failure.
    bool writeInputsFile(ProjectElement* element, const QString& configuration, const QString& outputFile,
                         const QStringList& inputFiles, Builder* builder, QString& path);
};

// Writes one double-quoted line per entry, backslashes and quotes escaped, for a
// tool's "@file" argument. False, and nothing written, when the file cannot be
// opened.
bool writeOptionsFile(const QString& path, const QStringList& lines);

// path as a bare file argument of a tool: "./" goes before a name that starts
// with "-", which the tool would read as an option.
QString fileArgument(const QString& path);
