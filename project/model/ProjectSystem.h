#pragma once

// ProjectSystem: the one object per process that owns the loaded solution,
// the option definitions and the build state; toolchain layers derive from it.

#include "ProjectElement.h"
#include "SolutionEnvironment.h"
#include "project/macros/MacroTable.h"
#include "project/options/BuiltinOptions.h"
#include "project/options/ChangeHistory.h"
#include "project/options/PropertyClass.h"
#include "project/standard/PropertyGroupCache.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class Builder;
class Idler;
class MemoryRangeList;
class Path;
class ProjectFileNotFoundErrorHandler;
class ProjectFileSaveErrorHandler;
class ProjectLoadProgressInterface;
class PropertyValueGroupClass;
class PropertyValueGroupFile;
class PropertyValueList;
class TemplateNotFoundErrorHandler;

class ProjectSystem : public QObject {
    Q_OBJECT

public:
    ProjectSystem(const QStringList& fileKindNames, const QStringList& projectTypeNames, const QString& templatesFile);
    ~ProjectSystem() override;

    // Built-in option definitions.
    BuiltinOptions builtin;

    // Build macros.
    MacroPropertyClass* ConfigurationMacro = nullptr;
    MacroPropertyClass* EXEMacro = nullptr;
    MacroPropertyClass* FolderNameMacro = nullptr;
    MacroPropertyClass* FolderPathMacro = nullptr;
    MacroPropertyClass* InputDirMacro = nullptr;
    MacroPropertyClass* InputExtMacro = nullptr;
    MacroPropertyClass* InputFileNameMacro = nullptr;
    MacroPropertyClass* InputNameMacro = nullptr;
    MacroPropertyClass* InputPathMacro = nullptr;
    MacroPropertyClass* IntDirMacro = nullptr;
    MacroPropertyClass* LIBMacro = nullptr;
    MacroPropertyClass* OBJMacro = nullptr;
    MacroPropertyClass* OutDirMacro = nullptr;
    MacroPropertyClass* PackageExtMacro = nullptr;
    MacroPropertyClass* ProjectDirMacro = nullptr;
    MacroPropertyClass* ProjectNameMacro = nullptr;
    MacroPropertyClass* ProjectNodeNameMacro = nullptr;
    MacroPropertyClass* RootOutDirMacro = nullptr;
    MacroPropertyClass* RootRelativeOutDirMacro = nullptr;
    MacroPropertyClass* RelInputPathMacro = nullptr;
    MacroPropertyClass* RelInputDirMacro = nullptr;
    MacroPropertyClass* SolutionDirMacro = nullptr;
    MacroPropertyClass* SolutionExtMacro = nullptr;
    MacroPropertyClass* SolutionFileNameMacro = nullptr;
    MacroPropertyClass* SolutionNameMacro = nullptr;
    MacroPropertyClass* SolutionPathMacro = nullptr;
    MacroPropertyClass* ToolChainDirMacro = nullptr;

    // The build-macro definitions in construction order (not indexed by name).
    PropertyClassList buildMacroClasses;

    // Root of the loaded solution, owned; null when none is loaded.
    ProjectElement* solutionElement = nullptr;
    QStringList projectNames;
    QStringList solutionNames;
    QMap<QString, ProjectElement*> solutionsByName;
    // Absolute paths of the solution files being read, outermost first.
    QStringList solutionFilesBeingLoaded;
    QString solutionPath;
    QList<ProjectElement*> templatedProjects;
    QList<ProjectElement*> dynamicFolders;
    // Project templates path with its macros unexpanded.
    QString templatesFile;
    QString defaultTemplatesFile;
    QMap<QString, PropertyClass*> propertyClassesByName;
    // Newest first; owned.
    QList<PropertyChangeRecord*> changeHistory;
    PropertyGroupCache propertyGroups;
    // Process environment variables the loaded solution set, with their earlier values.
    SolutionEnvironment solutionEnvironment;
    bool lastConfigurationModified = false;

    // Set by cancel commands; the build engine stops when it finds it set.
    bool buildCancelled = false;
    // The same flag, as the build-step generator names it.
    bool& buildCancelRequested = buildCancelled;
    // Set by every part of a build that meets an error; its owner clears it.
    bool buildFailed = false;

    // Import placeholders the solution reader replaced; it deletes them.
    std::vector<ProjectElement*> replacedImports;
    QDateTime openedAt;

    // Every definition the constructor made, deleted by the destructor.
    PropertyClassList ownedClasses;
    QStringList fileKindNames;
    QStringList projectTypeNames;
    // Progress of the mapping walk.
    int mappingCount = 0;
    int mappingTotal = 0;

    // Solution life cycle.
    ProjectElement* solution() const { return solutionElement; }
    bool hasSolution() const { return solutionElement != nullptr; }
    virtual ProjectElement* createSolution(const QString& name, const QString& directory);
    virtual ProjectElement* createProject(ProjectElement* parent, const QString& name, const QString& directory,
                                          const QString& projectType);
    virtual void closeSolution();
    void openSolution(const QString& path, ProjectFileNotFoundErrorHandler* notFound,
                      TemplateNotFoundErrorHandler* chooser, ProjectLoadProgressInterface* progress);

    // Solution files.
    bool writeSolutionFile(ProjectElement* solution);
    bool writeSolutionFileCopy(ProjectElement* solution, const QString& path);
    // The loaded solution's file, resolved for "Common"; empty without one.
    QString solutionFileName();

    // Toolchain-specific operations.
    virtual PropertyValueList* elementPropertyValues(ProjectElement* element, const QString& configuration) = 0;
    virtual QString owningProjectDirectory(ProjectElement* element);
    virtual QString classifyFileByExtension(ProjectElement* element, const QString& configuration) = 0;
    virtual QString objectFileExtension();
    virtual QString libraryFileExtension();
    virtual QString executableFileExtension();
    // templatesFile expanded with the system macros.
    virtual QString projectTemplatesFile();
    virtual void upgradeLoadedSolution(ProjectElement* element);
    virtual QString libraryDirectory(const QByteArray& libraryName);
    virtual bool memorySegments(ProjectElement* element, const QString& configuration, MemoryRangeList& ranges) = 0;
    virtual QString platformName();
    virtual QString includeDirectories(const QString& directory, const QString& name, ProjectElement* element,
                                       const QString& configuration) = 0;
    virtual QString elementOutputFile(ProjectElement* element, const QString& configuration, int kind) = 0;
    virtual void collectLinkInputs(ProjectElement* element, const QString& configuration, int flags, bool noUnityBuild,
                                   int mode, QStringList& inputs) = 0;
    virtual void collectOutputFiles(ProjectElement* element, const QString& configuration, QStringList& files);
    // Outputs and build-kind tests of the standard layer (ProjectTypes.cpp,
    // UnityBuild.cpp); the base answers empty, false and 0.
    virtual QString outputFileName(ProjectElement* element, const QString& configuration, bool absolute);
    // The element's paths resolved for the configuration and its output file:
    // the object file of a source, the output of a project; absolute when
    // flags is non-zero.
    QString prepareProjectBuild(ProjectElement* element, const QString& configuration, int flags);
    virtual bool isFileStep(ProjectElement* element, const QString& configuration);
    virtual bool isInternalFileStep(ProjectElement* element, const QString& configuration);
    virtual bool isProducingFileStep(ProjectElement* element, const QString& configuration);
    virtual bool isExcludedFromBuild(ProjectElement* element, const QString& configuration);
    virtual int buildStepCount(ProjectElement* element, const QString& configuration, int flags);
    virtual bool isExecutableProject(ProjectElement* element, const QString& configuration) = 0;
    virtual bool producesOutput(ProjectElement* element, const QString& configuration) = 0;
    virtual bool isInternallyBuilt(ProjectElement* element, const QString& configuration);
    virtual bool hasLinkStep(ProjectElement* element, const QString& configuration) = 0;
    // A file the configuration builds with a step of its own: a C, C++ or
    // assembly source not excluded, or any file of a staging project.
    virtual bool hasOwnBuildStep(ProjectElement* element, const QString& configuration)
    {
        (void)element;
        (void)configuration;
        return false;
    }
    virtual bool isLinkerInputFile(ProjectElement* element, const QString& configuration) = 0;
    // The path of the preprocessed output, empty when the step cannot run.
    virtual QString preprocessFile(ProjectElement* element, const QString& configuration, Builder* builder) = 0;
    virtual QStringList compilerFlagList(ProjectElement* element, const QString& configuration) = 0;
    virtual QStringList languageOptions(ProjectElement* element, const QString& configuration);
    virtual void preprocessorOptions(ProjectElement* element, const QString& configuration, const QString& objectFile,
                                     QStringList& arguments);
    virtual bool isInUnityBuild(ProjectElement* element, const QString& configuration, int flags) = 0;
    virtual bool generateBuildSteps(ProjectElement* element, const QString& configuration, Builder* builder,
                                    Idler* idler, int flags) = 0;
    virtual void addTargetMacros(ProjectElement* element, const QString& configuration, MacroMap& macros) = 0;
    virtual bool isUnityBuildFolder(ProjectElement* element, const QString& configuration, int flags) = 0;
    virtual bool canCheckSyntax(ProjectElement* element, const QString& configuration);
    virtual void checkSyntax(ProjectElement* element, const QString& configuration, Builder* builder);
    virtual bool canAnalyze(ProjectElement* element, const QString& configuration);
    virtual void analyzeFile(ProjectElement* element, const QString& configuration, Builder* builder);
    virtual QString relativeFilePath(ProjectElement* element, const QString& configuration, const QString& name);
    // The intermediate directory followed by "/" and the file name.
    virtual QString intermediateFilePath(ProjectElement* element, const QString& configuration,
                                         const QString& fileName);
    virtual QString dependencyFileName(ProjectElement* element, const QString& configuration, const QString& objectFile,
                                       bool absolute) = 0;

    // Tree state.
    void clearModified(ProjectElement* element, bool everyLevel);
    // Absolute directory of the loaded solution's file.
    QString solutionDirectory();
    void clearChangeHistory();

    // Opening: mapping and dynamic folders.
    void mapProjects(ProjectElement* element, ProjectLoadProgressInterface* progress);
    int countProjects(ProjectElement* element);
    void populateDynamicFolder(ProjectElement* folder);
    // An exclude pattern with a "/" matches an entry's path below directory
    // (a leading "/" is dropped), one without a "/" its name at any depth.
    void scanDirectory(ProjectElement* folder, const QString& directory, const QString& writtenDirectory,
                       const QStringList& filters, bool recurse, const QStringList& excludes);
    static bool matchesWildcards(const QString& name, const QStringList& patterns);
    static bool isDynamicFolder(const ProjectElement* element);
    bool dynamicFolderSettings(ProjectElement* folder, QString& path, QString& filter, bool& recurse, QString& exclude);
    void clearDynamicFolderSettings(ProjectElement* element);

    // Tree operations.
    // The element itself or its nearest ancestor of that kind, or null.
    static ProjectElement* enclosingProject(ProjectElement* element);
    static ProjectElement* enclosingSolution(ProjectElement* element);
    // The element's own property of that name; empty for a null element.
    static QString elementAttribute(const ProjectElement* element, const QString& name);
    ProjectElement* findProject(ProjectElement* element, const QString& name);
    // Whether the element and the solution above it may be modified.
    static bool canModifyElement(ProjectElement* element);
    // The first key under which the project is entered in the root solution's map.
    QString projectName(ProjectElement* project);
    QString elementFilePath(ProjectElement* element, const QString& configuration);
    QString commonFilePath(ProjectElement* element);
    // The directory of the element's path resolved for the configuration,
    // absolute or as written; empty for a null element or an empty path.
    QString elementDirectory(ProjectElement* element, const QString& configuration, bool absolute);
    void updateSolution(ProjectLoadProgressInterface* progress);
    ProjectElement* addFile(ProjectElement* parent, const QString& fileName);
    ProjectElement* addFolder(ProjectElement* parent, const QString& name, const QString& filter);
    ProjectElement* findFolder(ProjectElement* parent, const QString& name);
    ProjectElement* findFile(ProjectElement* parent, const QString& fileName);
    void setDynamicFolderProperties(ProjectElement* folder, const QString& path, const QString& filter, bool recurse,
                                    const QString& exclude);
    int countFiles(ProjectElement* element);
    void updateInheritedConfigurations(ProjectElement* solution);
    void setProperty(ProjectElement* element, const QString& name, const QString& configuration, const QString& value);
    ProjectElement* importSolutionFile(ProjectElement* parent, const QString& fileName,
                                       ProjectFileNotFoundErrorHandler* notFound,
                                       ProjectLoadProgressInterface* progress);
    bool isProjectElement(const ProjectElement* element) const { return element && element->isProject(); }
    bool isFolderElement(const ProjectElement* element) const { return element && element->isFolder(); }
    bool isFileElement(const ProjectElement* element) const { return element && element->isFile(); }
    bool elementHasOwnProperty(const ProjectElement* element, const QString& name) const;
    QString elementOwnProperty(const ProjectElement* element, const QString& name) const;
    void setElementOwnProperty(ProjectElement* element, const QString& name, const QString& value);

    // Option definitions and values (OptionLookup, PropertyValue, BuildMacros).
    void addPropertyClass(PropertyClass* definition);
    PropertyClass* findPropertyClass(const QString& name) const;
    QString inheritedPropertyValue(ProjectElement* element, const PropertyClass* definition,
                                   const QString& configuration, PropertyTrail* trail = nullptr);
    QString propertyValueByName(ProjectElement* element, const QString& name, const QString& configuration);
    QString ownPropertyValue(ProjectElement* element, const PropertyClass* definition, const QString& configuration);
    QString definingConfiguration(ProjectElement* element, const PropertyClass* definition,
                                  const QString& configuration);
    void collectConfigurationNames(ProjectElement* element, QStringList& names, int flags);
    bool configurationExists(ProjectElement* element, const QString& name);
    bool renameConfiguration(ProjectElement* element, const QString& oldName, const QString& newName);
    // Stores the configuration's inherited list on the solution above the
    // element when it differs, then emits configurationsChanged(solution).
    void setInheritedConfigurations(ProjectElement* element, const QString& configuration, const QStringList& names);
    QString fileCodec(ProjectElement* element);
    QString projectPlatform(ProjectElement* element);
    void setPropertyValue(ProjectElement* element, const PropertyClass* definition, const QString& configuration,
                          const QString& value);
    void removePropertyValue(ProjectElement* element, const PropertyClass* definition, const QString& configuration);
    void clearPropertyValue(ProjectElement* element, const QString& name, const QString& configuration);
    QStringList listPropertyValues(const QString& prefix, ProjectElement* element, const PropertyClass* definition,
                                   const QString& configuration, bool expand, bool escapedSplit, bool quote);
    QStringList expandMacrosInList(ProjectElement* element, const QStringList& items, const QString& configuration);

    // Option registry helpers and macro-expanded values (OptionRegistry).
    QString expandedPropertyValueWithMacros(ProjectElement* element, const PropertyClass* definition,
                                            const QString& configuration, const MacroMap& extraMacros);
    void removePropertyClass(const PropertyClass* definition);
    void collectPageOptions(const QString& page, PropertyClassList& list);
    void addProjectDependency(ProjectElement* project, const QString& configuration, const QString& name);

    // Change history (ChangeHistory).
    bool unchangedSince(ProjectElement* element, const PropertyClass* definition, const QString& configuration,
                        const QDateTime& time);
    // True when the value counts as unchanged since the time.
    bool hasPropertyChanged(ProjectElement* element, const PropertyClass* definition, const QString& configuration,
                            const QDateTime& time, Builder* builder, bool quiet, bool checkFile);
    void resetChangeTracking();
    void revertChangesSince(const QDateTime& time);
    bool hasChangesSince(const QDateTime& time) const;

    // Option lists of the property views (ElementOptions); the caller owns the list.
    PropertyValueList* elementPropertyList(ProjectElement* element, const QString& configuration);
    PropertyValueList* filePropertyValues(const Path& path);
    void invalidateResolvedPaths(ProjectElement* project);
    void updateConfigurations(const QStringList& names, int flags);
    MacroMap projectMacros(ProjectElement* element, const QString& configuration);
    QString expandMacros(ProjectElement* element, const QString& text, const QString& configuration);

    // Property groups files (PropertyGroupCache, PropertyGroupChoices) and
    // package dependencies.
    PropertyValueGroupFile* loadPropertyGroups(const QString& path);
    void collectPackageDependencies(ProjectElement* project, const QString& configuration, QStringList& names);
    void collectSolutionPackageDependencies(ProjectElement* solution, const QString& configuration, QStringList& names);
    PropertyValueGroupFile* propertyGroupsFile(ProjectElement* element, const QString& configuration);
    PropertyValueGroupClass* findPropertyGroupInFile(const QString& path, const QString& groupName);
    PropertyValueGroupClass* findGroup(PropertyValueGroupFile* file, const QString& groupName);
    void applyGroupEntry(PropertyValueGroupFile* file, ProjectElement* element, const QString& configuration,
                         MacroMap& macros);
    void applyPropertyGroups(PropertyValueGroupFile* file, ProjectElement* element, const QString& configuration);
    void flattenPropertyGroups(ProjectElement* element);

    // Project dependencies and build order (ProjectDependencies).
    QStringList projectDependencyNames(ProjectElement* project, const QString& configuration, bool ownOnly);
    QList<ProjectElement*> projectDependencies(ProjectElement* project, const QString& configuration);
    QList<ProjectElement*> buildOrder(ProjectElement* element, const QString& configuration);
    void addInBuildOrder(ProjectElement* project, const QString& configuration, QList<ProjectElement*>& order);
    void collectDependencyClosure(ProjectElement* project, const QString& configuration,
                                  QList<ProjectElement*>& closure);
    bool canBuildInParallel(ProjectElement* project, const QString& configuration);
    void setBatchBuildConfigurations(ProjectElement* element, const QString& configuration, const QStringList& names);

    // Searches of the solution tree (SolutionSearch).
    ProjectElement* parentFolder(ProjectElement* element);
    ProjectElement* findElementByName(ProjectElement* element, const QString& name);
    ProjectElement* findElementByPath(ProjectElement* element, const QString& configuration, const QString& path);
    ProjectElement* findFileByName(ProjectElement* element, const QString& configuration, const QString& text);
    bool containsFile(ProjectElement* element, const QString& configuration, const QString& path);
    QList<ProjectElement*> collectFiles(ProjectElement* element);
    void collectFilePaths(QStringList& paths, ProjectElement* element, const QString& configuration, bool withOutputs);
    QString folderPath(ProjectElement* element);
    void renameElement(ProjectElement* element, const QString& name);
    ProjectElement* copyElementTree(ProjectElement* element);
    int countProjectChildren(ProjectElement* element);
    int countFileChildren(ProjectElement* element);
    ProjectElement* firstChildElement(ProjectElement* element);
    ProjectElement* nextSiblingElement(ProjectElement* element);

    // Modification, saving and packaging (SolutionSave).
    bool isModified(ProjectElement* element, bool allLevels);
    bool isSolutionModified();
    void saveSolutionFiles(ProjectFileSaveErrorHandler* handler);
    bool solutionFilesChangedOnDisk();
    void acceptExternalChanges();
    void packageSolution(ProjectElement* solution, const QString& archivePath, const QString& extraFile);

    // Element operations and intermediate paths (ElementOperations).
    QString elementTypeName(ProjectElement* element);
    QString elementFileName(ProjectElement* element);
    QStringList elementPropertyNames(ProjectElement* element);
    void replaceInPropertyValues(ProjectElement* element, const QString& before, const QString& after);
    QString expandedFileName(ProjectElement* element, const QString& configuration);
    QString absoluteFilePath(ProjectElement* element, const QString& configuration);
    QString resolvedFileName(ProjectElement* element, const QString& configuration);
    QString filePathPart(ProjectElement* element, const QString& configuration, int complete);
    QString fileExtension(ProjectElement* element, const QString& configuration, int complete);
    bool isInsideProjectDirectory(ProjectElement* element, const QString& configuration);
    bool findPropertyValue(ProjectElement* element, const QString& configuration, const QString& name, QString& value,
                           PropertyTrail* trail);
    void appendChild(ProjectElement* parent, ProjectElement* child);
    void removeChild(ProjectElement* parent, ProjectElement* child);
    ProjectElement* configurationChild(ProjectElement* element, const QString& name);
    bool isImportedSolution(ProjectElement* element);
    void* viewItem(ProjectElement* element);
    void setViewItem(ProjectElement* element, void* item);
    ProjectElement* createElement(const QString& tag);
    void deleteElement(ProjectElement* element);
    void setElementName(ProjectElement* element, const QString& name);
    void setElementFileName(ProjectElement* element, const QString& fileName, bool modified);
    QString cachedFileKind(ProjectElement* element);
    void setCachedFileKind(ProjectElement* element, const QString& kind);
    static QString directoryOrDot(const QString& directory);
    bool isHiddenElement(ProjectElement* element);
    void setHidden(ProjectElement* element, bool hidden);
    bool hasConfigurationSettings(ProjectElement* element);
    bool hasConfigurationSettingsBelow(ProjectElement* element);
    void stripFolderFileNames(ProjectElement* element);
    void stripSolutionFolderFileNames();
    // build_intermediate_directory expanded, below the element's own path when
    // relative; created when not empty.
    QString intermediateDirectory(ProjectElement* element, const QString& configuration);

signals:
    void solutionLoaded();
    void fileSaved(const Path& path);
    void configurationsChanged(ProjectElement* element);
    void projectChanged(ProjectElement* element);
    void propertyChanged(ProjectElement* element, const QString& configuration, const PropertyClass* definition);

protected:
    // Makes the build macros; each goes to ownedClasses and buildMacroClasses.
    void defineBuildMacros();

private:
    void expandTemplatedProjects(TemplateNotFoundErrorHandler* chooser, ProjectLoadProgressInterface* progress);
    void populateDynamicFolders(ProjectLoadProgressInterface* progress);
};

// The process's project system; set once by whoever creates it.
extern ProjectSystem* g_projectSystem;
