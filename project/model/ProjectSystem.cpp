/*
 * Supplies the toolchain-independent part of the project system: it sets up the option
 * definitions, creates and closes the solution tree, derives directories from elements, and gives
 * default answers that derived layers override. The state shared by these methods is the tree
 * under solutionElement; most path helpers work from paths resolved for the "Common"
 * configuration. closeSolution belongs before createSolution when a tree is loaded, because
 * creating one only overwrites the root pointer.
 */
#include "ProjectSystem.h"

#include "base/BuildIdentity.h"
#include "project/macros/MacroExpansion.h"
#include "qtx/FileHelpers.h"
#include "qtx/Path.h"

#include <QFileInfo>

ProjectSystem* g_projectSystem = nullptr;

ProjectSystem::ProjectSystem(const QStringList& givenFileKindNames, const QStringList& givenProjectTypeNames,
                             const QString& givenTemplatesFile)
    : QObject(nullptr), templatesFile(givenTemplatesFile), defaultTemplatesFile(givenTemplatesFile),
      fileKindNames(givenFileKindNames), projectTypeNames(givenProjectTypeNames)
{
    // Both calls run before the body of any derived constructor, so a virtual call made from them
    // cannot reach a derived override.
    builtin.defineBuiltinOptions(this);
    defineBuildMacros();
}

ProjectSystem::~ProjectSystem()
{
    // ownedClasses is the owning list. The build macros are also in buildMacroClasses, so the
    // other containers are only cleared; deleting through them would free a definition twice.
    qDeleteAll(ownedClasses);
    ownedClasses.clear();
    buildMacroClasses.clear();
    propertyClassesByName.clear();
    clearChangeHistory();
    for (ProjectElement* placeholder : replacedImports)
        delete placeholder;
    replacedImports.clear();
    delete solutionElement;
    solutionElement = nullptr;
}

// Builds the tree root in memory and writes no solution file. Directory "C:/work" and name "demo"
// give "C:/work/demo.qvProject", whose parent directory is created.
ProjectElement* ProjectSystem::createSolution(const QString& name, const QString& directory)
{
    const QString file = directory + QLatin1Char('/') + name + QStringLiteral(".qvProject");
    ProjectElement* solution = new ProjectElement(QStringLiteral("solution"));
    solutionElement = solution;
    solution->setName(name);
    solution->setProperty(QStringLiteral("version"), QStringLiteral("2"));
    solution->setModified(true);
    solution->setResolvedPath(file);
    const QFileInfo info(file);
    // When no file is there yet, the element's file time stays a null QDateTime.
    if (info.exists())
        solution->setFileTime(info.lastModified());
    makeParentDirectory(file);
    return solution;
}

// The parent must not be null. The settings go on a "Common" configuration child, not on the
// project itself.
ProjectElement* ProjectSystem::createProject(ProjectElement* parent, const QString& name, const QString& directory,
                                             const QString& projectType)
{
    ProjectElement* project = new ProjectElement(QStringLiteral("project"));
    project->setName(name);
    parent->appendChild(project);
    updateSolution(nullptr);

    ProjectElement* common = new ProjectElement(QStringLiteral("configuration"));
    common->setName(QStringLiteral("Common"));
    project->appendChild(common);

    const QString parentPath = commonFilePath(parent);
    QString projectDirectory = directory;
    QString relative;
    // The directory stays as passed when the parent has no path or no relative form can be made;
    // the separate variable keeps a failed call from altering it.
    if (!parentPath.isEmpty() && relativeDirPath(Path(parentPath).dirPath(true), directory, relative))
        projectDirectory = relative;
    common->setProperty(QStringLiteral("project_directory"), projectDirectory);
    common->setProperty(QStringLiteral("project_type"), projectType);
    common->setModified(true);
    return project;
}

// Also works with nothing loaded, since deleting null does nothing. solutionsByName holds element
// pointers, so it is emptied before the tree goes.
void ProjectSystem::closeSolution()
{
    projectNames.clear();
    solutionsByName.clear();
    solutionFilesBeingLoaded.clear();
    delete solutionElement;
    solutionElement = nullptr;
    clearChangeHistory();
    propertyGroups.clear();
    solutionEnvironment.restore();
    solutionPath.clear();
    templatesFile = defaultTemplatesFile;
}

// A file or folder is answered by recursion through its nearest project, or else its nearest
// solution. With neither, the recursive call gets null and the result is empty.
QString ProjectSystem::owningProjectDirectory(ProjectElement* element)
{
    if (!element)
        return QString();
    switch (element->kind()) {
    case ProjectElement::SolutionKind:
        return Path(commonFilePath(element)).dirPath(true);
    case ProjectElement::ProjectKind:
        return element->directory();
    case ProjectElement::FolderKind:
    case ProjectElement::FileKind: {
        ProjectElement* project = enclosingProject(element);
        if (project)
            return owningProjectDirectory(project);
        // Outside any project the solution's directory serves.
        return owningProjectDirectory(enclosingSolution(element));
    }
    // Configurations and elements without a kind have no directory here.
    default:
        return QString();
    }
}

QString ProjectSystem::objectFileExtension()
{
    return QString();
}

QString ProjectSystem::libraryFileExtension()
{
    return QString();
}

QString ProjectSystem::executableFileExtension()
{
    return QString();
}

QString ProjectSystem::projectTemplatesFile()
{
    return expandMacrosInText(systemMacroTable, templatesFile);
}

void ProjectSystem::upgradeLoadedSolution(ProjectElement*) {}

QString ProjectSystem::libraryDirectory(const QByteArray& libraryName)
{
    return QString::fromLatin1(libraryName);
}

QString ProjectSystem::platformName()
{
    // The leading :: selects the global function; without it the member would call itself.
    return QString::fromLatin1(::platformName());
}

void ProjectSystem::collectOutputFiles(ProjectElement* element, const QString& configuration, QStringList& files)
{
    // Replaces whatever the caller's list held with exactly one entry, even if that path is empty.
    files = QStringList{elementOutputFile(element, configuration, 0)};
}

bool ProjectSystem::isInternallyBuilt(ProjectElement* element, const QString& configuration)
{
    return producesOutput(element, configuration);
}

void ProjectSystem::preprocessorOptions(ProjectElement*, const QString&, const QString&, QStringList&) {}

bool ProjectSystem::canCheckSyntax(ProjectElement*, const QString&)
{
    return false;
}

void ProjectSystem::checkSyntax(ProjectElement*, const QString&, Builder*) {}

bool ProjectSystem::canAnalyze(ProjectElement*, const QString&)
{
    return false;
}

void ProjectSystem::analyzeFile(ProjectElement*, const QString&, Builder*) {}

// Joins the name to the intermediate directory, which is created if missing. With project
// directory "C:/work/app", an expanded value "build/Debug" and name "a.o", the result is
// "C:/work/app/build/Debug/a.o". An empty value falls back to the project directory, and an
// absolute one is used as it stands.
QString ProjectSystem::relativeFilePath(ProjectElement* element, const QString& configuration, const QString& name)
{
    const QString projectDirectory = owningProjectDirectory(element);
    QString directory = expandMacros(
        element, inheritedPropertyValue(element, builtin.build_intermediate_directory, configuration), configuration);
    if (directory.isEmpty())
        directory = projectDirectory;
    else if (QFileInfo(directory).isRelative())
        directory = projectDirectory + QLatin1Char('/') + directory;
    if (!QFileInfo(directory).isDir())
        makeDirectoryPath(QDir(directory));
    return directory + QLatin1Char('/') + name;
}

void ProjectSystem::clearModified(ProjectElement* element, bool everyLevel)
{
    if (!element)
        return;
    element->setModified(false);
    for (ProjectElement* child : element->childElements()) {
        // Nested solutions keep their flags unless everyLevel is set; the starting element is
        // cleared even if it is a solution.
        if (!everyLevel && child->isSolution())
            continue;
        clearModified(child, everyLevel);
    }
}

QString ProjectSystem::solutionDirectory()
{
    if (!solutionElement)
        return QString();
    // The resolved path is a cache, so it must be brought up to date before it is read.
    solutionElement->resolveFilePath(QStringLiteral("Common"));
    if (solutionElement->resolvedPath().isEmpty())
        return QString();
    return solutionElement->resolvedPath().dirPath(true);
}

void ProjectSystem::clearChangeHistory()
{
    // The list owns its records; clearing it alone would leak them.
    qDeleteAll(changeHistory);
    changeHistory.clear();
}

// Null is accepted here and in the next two methods: it has no property, reads as empty text, and
// ignores a write.
bool ProjectSystem::elementHasOwnProperty(const ProjectElement* element, const QString& name) const
{
    return element && element->hasProperty(name);
}

QString ProjectSystem::elementOwnProperty(const ProjectElement* element, const QString& name) const
{
    return element ? element->property(name) : QString();
}

void ProjectSystem::setElementOwnProperty(ProjectElement* element, const QString& name, const QString& value)
{
    if (element)
        element->setProperty(name, value);
}
