#pragma once

// StandardProjectSystem: the project-system layer that owns the project option
// schema, decides file kinds, build kinds and outputs, lists the options of
// an element, reads generic options files and handles unity-build folders.
// It is abstract: the toolchain layers derive from it.

#include "MemoryMapCache.h"
#include "ProjectTypes.h"
#include "StandardOptions.h"
#include "project/model/ProjectSystem.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class MemoryMap;
class XMLElement;

// The option members and stage option sets come from StandardOptions.
class StandardProjectSystem : public ProjectSystem, public StandardOptions {
    Q_OBJECT

public:
    // loadFileTypes follow "Detect" in the load-file type choices;
    // genericOptionsFileDefault is the default of
    // build_generic_options_file_name.
    StandardProjectSystem(const QString& projectTemplatesFile, const QStringList& loadFileTypes,
                          const QString& genericOptionsFileDefault);
    ~StandardProjectSystem() override;

    // Debugger options added by target interfaces; not owned.
    PropertyClassList debugOptionList;
    // Definitions of the loaded generic options file by tool.
    PropertyClassList assemblerToolOptions;
    PropertyClassList compilerToolOptions;
    PropertyClassList linkerToolOptions;
    // Generic definitions dropped by a reset; deleted with the object.
    PropertyClassList retiredToolOptions;
    // (definition, default before the generic options file changed it).
    QList<QPair<PropertyClass*, QString>> defaultOverrides;
    QString loadedGenericOptionsFile;
    // The loaded file's words have not been moved out of the additional options yet.
    bool genericOptionsMigrationPending = false;

    // Stage option sets.
    using StandardOptions::addStageOption;
    void addStageOption(const PropertyClass* definition, BuildKind kind);

    // Option lists: each appends the definitions it does not hold yet.
    void commonCompileOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    virtual void cOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    virtual void cppOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    virtual void asmOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    virtual void linkerOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    virtual void archiverOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    virtual void projectTypeOptionClasses(ProjectElement* element, const QString& configuration,
                                          PropertyClassList& list, const QString& projectType);
    virtual void debugOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    virtual void targetOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    void compilerToolOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    void assemblerToolOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);
    void linkerToolOptionClasses(ProjectElement* element, const QString& configuration, PropertyClassList& list);

    // Debugger options of target interfaces, by name.
    void addDebugOptionClass(PropertyClass* definition);
    void removeDebugOptionClass(const PropertyClass* definition);
    PropertyClass* findDebugOptionClass(const QString& name) const;

    // Build kinds and outputs.
    BuildKind buildKind(ProjectElement* element, const QString& configuration);
    QString stepOutputFileName(BuildKind kind, ProjectElement* element, const QString& configuration, bool absolute);
    bool postLinkOutputFileName(ProjectElement* element, const QString& configuration, const QString& linkOutput,
                                QString& name);
    bool linkerMapFileName(ProjectElement* element, const QString& configuration, const QString& linkOutput,
                           QString& name);
    void collectObjectFiles(ProjectElement* element, const QString& configuration, QStringList& files, bool absolute,
                            bool ignoreUnityBuilds);
    void collectBuildFiles(ProjectElement* element, const QString& configuration, QStringList& files);
    virtual QStringList libraries(ProjectElement* element, const QString& configuration);
    virtual QString additionalLinkOutput(ProjectElement* element, const QString& configuration, bool absolute);
    virtual void intermediateFileNames(ProjectElement* element, const QString& configuration, BuildKind kind,
                                       const QString& outputFile, QStringList& files);

    // Unity builds.
    void partitionUnityFiles(ProjectElement* folder, const QString& configuration, const QStringList& patterns,
                             QList<ProjectElement*>& included, QList<ProjectElement*>& separate);

    // Generic options file. Without migrate, words of the additional options
    // stay where they are until a later load with migrate moves them.
    void loadGenericOptions(ProjectElement* element, const QString& configuration, bool migrate = true);
    void resetGenericOptions();
    bool migrateAdditionalOption(ProjectElement* element, const QString& configuration, const PropertyClass* generic,
                                 const PropertyClass* additional);

    // Build-step generation hooks of the toolchain layers.
    virtual MemoryMap* loadRegisterDescription(ProjectElement* element, const QString& configuration);
    virtual bool buildCompilerCommandLine(ProjectElement* element, const QString& configuration, BuildKind kind,
                                          const QString& outputFile, const QString& absoluteOutputFile,
                                          const QStringList& inputFiles, Builder* builder, int flags, int extra,
                                          bool removeOutputs, bool dependencyFiles);
    virtual bool optionsUnchangedSince(ProjectElement* element, const QString& configuration, BuildKind kind,
                                       const QDateTime& outputTime, Builder* builder, bool quiet);
    // The files an object was built from, as its dependency file lists them,
    // without the source; relative names are placed under baseDirectory.
    virtual QStringList readDependencyFile(ProjectElement* element, const QString& configuration,
                                           const QString& baseDirectory, const QString& objectFile);
    // Build checks: true when nothing calls for a rebuild.
    bool optionFileUnchanged(ProjectElement* element, const QString& configuration, const QDateTime& since,
                             const PropertyClass* definition, Builder* builder, bool quiet);
    bool checkPostLinkOutput(ProjectElement* element, const QString& configuration, const QString& outputFile,
                             Builder* builder, bool quiet);
    bool checkLinkerMapFile(ProjectElement* element, const QString& configuration, const QString& outputFile,
                            Builder* builder, bool quiet);
    bool hasStageOption(const PropertyClass* definition, BuildKind kind) const;

    // Option files (one option a line) and quoted list files.
    static bool readOptionsFile(const QString& path, QStringList& out);
    // Appends prefix + each line of the file; an unreadable file is reported
    // as an error and fails the build.
    bool addOptionsFromFile(const QString& path, const QString& prefix, QStringList& arguments, Builder* builder);
    // False, reported through the builder, when the file cannot be written whole.
    static bool writeQuotedListFile(const QString& path, const QStringList& list, Builder* builder = nullptr);

    // Linker input files: true when the named file exists as given or in the
    // project directory; name keeps the last form tried.
    bool linkerScriptFileName(ProjectElement* element, const QString& configuration, QString& name);
    bool memoryMapFileName(ProjectElement* element, const QString& configuration, QString& name);
    bool sectionPlacementFileName(ProjectElement* element, const QString& configuration, QString& name);
    // The first file below element of the kind that takes part in the build.
    ProjectElement* findFileOfKind(ProjectElement* element, const QString& configuration, const QString& kindName);
    // Memory maps, owned by the cache; null when the file cannot be loaded.
    MemoryMap* cachedMemoryMap(const QString& path, const QString& macros, bool preprocess);
    MemoryMap* loadMemoryMap(ProjectElement* element, const QString& configuration);
    MemoryMap* loadSectionPlacement(ProjectElement* element, const QString& configuration, const QString& path);

    // Include directories.
    QStringList userIncludeArguments(ProjectElement* element, const QString& configuration, bool escapedSplit,
                                     bool quote);
    static QString searchIncludeDirectories(const QString& projectDirectory, const QString& fileDirectory,
                                            const QString& name, const QStringList& directories);

    // Link outputs.
    void removeOutputFile(const QString& path, bool quiet, Builder* builder);
    void removeLinkOutputs(ProjectElement* element, const QString& configuration, const QString& outputFile, bool quiet,
                           Builder* builder);
    void runLinkerPatchCommand(ProjectElement* element, const QString& configuration, const QString& outputFile,
                               Builder* builder);

    MemoryMapCache memoryMapCache;

    // Generic tool options as command-line arguments, appended to out.
    void genericOptionArguments(const PropertyClassList& definitions, ProjectElement* element,
                                const QString& configuration, QStringList& out);

    // Compiler-driver helpers: the product version macro, the arguments of the
    // element's property groups and the printf/scanf library variant names.
    static void addVersionMacro(QStringList& arguments);
    void addPropertyGroupDefines(ProjectElement* element, const QString& configuration, QStringList& arguments);
    void addPropertyGroupIncludes(ProjectElement* element, const QString& configuration, QStringList& arguments);
    QString printfLibraryVariant(ProjectElement* element, const QString& configuration);
    QString scanfLibraryVariant(ProjectElement* element, const QString& configuration);

    virtual void compilerOptions(ProjectElement* element, const QString& configuration, BuildKind kind,
                                 QStringList& arguments);
    virtual bool isOwnToolchain(ProjectElement* element, const QString& configuration);

    // ProjectSystem operations.
    void closeSolution() override;
    PropertyValueList* elementPropertyValues(ProjectElement* element, const QString& configuration) override;
    QString classifyFileByExtension(ProjectElement* element, const QString& configuration) override;
    bool memorySegments(ProjectElement* element, const QString& configuration, MemoryRangeList& ranges) override;
    QString includeDirectories(const QString& directory, const QString& name, ProjectElement* element,
                               const QString& configuration) override;
    QString outputFileName(ProjectElement* element, const QString& configuration, bool absolute) override;
    QString elementOutputFile(ProjectElement* element, const QString& configuration, int kind) override;
    void collectLinkInputs(ProjectElement* element, const QString& configuration, int flags, bool noUnityBuild,
                           int mode, QStringList& inputs) override;
    void collectOutputFiles(ProjectElement* element, const QString& configuration, QStringList& files) override;
    bool isExecutableProject(ProjectElement* element, const QString& configuration) override;
    bool isFileStep(ProjectElement* element, const QString& configuration) override;
    bool isInternalFileStep(ProjectElement* element, const QString& configuration) override;
    bool isProducingFileStep(ProjectElement* element, const QString& configuration) override;
    bool isExcludedFromBuild(ProjectElement* element, const QString& configuration) override;
    bool producesOutput(ProjectElement* element, const QString& configuration) override;
    bool isInternallyBuilt(ProjectElement* element, const QString& configuration) override;
    bool hasLinkStep(ProjectElement* element, const QString& configuration) override;
    bool hasOwnBuildStep(ProjectElement* element, const QString& configuration) override;
    bool isLinkerInputFile(ProjectElement* element, const QString& configuration) override;
    int buildStepCount(ProjectElement* element, const QString& configuration, int flags) override;
    bool isInUnityBuild(ProjectElement* element, const QString& configuration, int flags) override;
    bool generateBuildSteps(ProjectElement* element, const QString& configuration, Builder* builder, Idler* idler,
                            int flags) override;
    bool isUnityBuildFolder(ProjectElement* element, const QString& configuration, int flags) override;
    QString dependencyFileName(ProjectElement* element, const QString& configuration, const QString& objectFile,
                               bool absolute) override;

protected:
    // The inherited value with its macros expanded.
    QString expandedValue(ProjectElement* element, const PropertyClass* definition, const QString& configuration);
    void addGenericToolOption(const XMLElement* entry);
    void overrideOptionDefault(const XMLElement* entry);
    void migrateGenericOptions(ProjectElement* element, ProjectElement* project, const QString& configuration);
    // The definitions shown for a file element.
    void fileOptionClasses(ProjectElement* file, ProjectElement* project, const QString& configuration,
                           PropertyClassList& list);

private:
    static bool isExternallyBuiltType(const QString& projectType);
};

// The standard layer of the process's project system: the same object as
// g_projectSystem, set by the constructor.
extern StandardProjectSystem* standardProjectSystem;
