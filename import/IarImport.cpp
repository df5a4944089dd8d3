/*
 * Turns IAR project and workspace files into a solution. Both entry points reset the import state,
 * load the XML, create the solution and then do the rest inside runImport; a workspace simply
 * repeats readIarProject for each member on the same solution. For a project, the configurations
 * are handled first, since the first of them decides which kind of project is created, and the
 * file and group tree is added afterwards. A false result from readIarProject means a cancelled
 * import, on which the callers close the solution and return an empty text.
 */
#include "IarImport.h"

#include "DeviceProperties.h"
#include "IarOptions.h"
#include "ImportNames.h"
#include "ImporterHelpers.h"
#include "ProjectCreation.h"
#include "base/HException.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/standard/ProjectTemplates.h"
#include "qtx/Path.h"

namespace {

using importnames::kCommon;
using importnames::kInternal;
using importnames::kLibrary;

// Deeper group nesting than real projects use; a bound for hostile files.
constexpr int kMaxGroupDepth = 256;

// Looks at the first child only: an element that is empty, or that starts with another element or
// a comment, gives a null string.
QString textOf(const QDomNode& node)
{
    const QDomNode first = node.firstChild();
    return first.isText() ? first.nodeValue() : QString();
}

void addGroup(const QDomElement& group, ProjectElement* solution, ProjectElement* parent, int depth)
{
    // Tested before the folder is added, so a very deep file ends as an import failure instead of
    // exhausting the stack through recursion.
    if (depth > kMaxGroupDepth)
        failImport(QStringLiteral("Groups nested deeper than %1 levels").arg(kMaxGroupDepth));
    ProjectElement* folder =
        g_projectSystem->addFolder(parent, childElementText(group, QStringLiteral("name")), QString());
    const QDomElement excluded = findChildElement(group, QStringLiteral("excluded"));
    if (!excluded.isNull())
        applyIarExclusions(excluded, folder);
    // Files and subgroups are added in document order, which keeps the order they have in the IAR
    // project.
    for (QDomElement child = group.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("file"))
            addIarFile(child, solution, folder);
        else if (child.tagName() == QLatin1String("group"))
            addGroup(child, solution, folder, depth + 1);
    }
}

// Makes a library project from the installation's IAR library template.
ProjectElement* createLibraryProject(ProjectElement* solution, const QString& name, const QString& directory,
                                     const QStringList& configurationNames, QString& device)
{
    ProjectSystem* system = g_projectSystem;
    ProjectElement* project = system->createProject(solution, name, directory, kLibrary);
    ProjectTemplates templates(system->projectTemplatesFile());
    // When the installation has no such template, the project is kept without the template's
    // configurations.
    if (XMLElement* libraryTemplate = templates.findTemplate(QStringLiteral("ARM_IAR_LIB"))) {
        templates.instantiate(solution, project, libraryTemplate, configurationNames);
        // The options of each configuration go to the external one inheriting it.
        solution->updateInheritedConfigurations();
    }
    // The device name is replaced by the name of its core, or by a null string when the device is
    // not known. The parameter is a reference, so the caller's options change as well.
    if (!device.isEmpty()) {
        ProbeDeviceFacts facts;
        device = findProbeDevice(device, facts) ? facts.core : QString();
    }
    system->setProperty(project, QStringLiteral("arm_core_type"), kCommon, device);
    return project;
}

} // namespace

QString importIarProject(const QString& projectFile)
{
    resetImportState();
    ProjectSystem* system = importProjectSystem(projectFile);
    // Loaded before the solution is created, so a failure to load leaves no solution to undo.
    const QDomDocument document = loadDomDocument(projectFile);
    const Path path(projectFile);
    ProjectElement* solution = system->createSolution(path.baseName(false), path.dirPath(false));
    return runImport([&] {
        if (!readIarProject(path, document, solution)) {
            system->closeSolution();
            return QString();
        }
        return saveImportedSolution(solution, projectFile);
    });
}

QString importIarWorkspace(const QString& workspaceFile)
{
    resetImportState();
    ProjectSystem* system = importProjectSystem(workspaceFile);
    const QDomDocument document = loadDomDocument(workspaceFile);
    const Path path(workspaceFile);
    const QString workspaceDir = path.dirPath(false);
    ProjectElement* solution = system->createSolution(path.baseName(false), workspaceDir);
    return runImport([&] {
        const QDomElement root = document.documentElement();
        for (QDomElement member = root.firstChildElement(); !member.isNull(); member = member.nextSiblingElement()) {
            if (member.tagName() != QLatin1String("project"))
                continue;
            // For example "$WS_DIR$\app\app.ewp" becomes "./app/app.ewp", which is relative and is
            // therefore put behind the workspace directory. An absolute path is used as it is.
            QString text = childElementText(member, QStringLiteral("path"));
            normalizeSlashes(text).replace(QLatin1String("$WS_DIR$"), QLatin1String("."));
            // A relative member is found beside the workspace, and its project
            // directory is kept relative to the solution there.
            const Path memberPath(Path(text).isRelative() ? workspaceDir + QLatin1Char('/') + text : text);
            const QDomDocument projectDocument = loadDomDocument(memberPath.filePath());
            // One cancelled member abandons the whole workspace, including the members already
            // read.
            if (!readIarProject(memberPath, projectDocument, solution)) {
                system->closeSolution();
                return QString();
            }
        }
        return saveImportedSolution(solution, workspaceFile);
    });
}

bool readIarProject(const Path& projectFile, const QDomDocument& document, ProjectElement* solution)
{
    ProjectSystem* system = g_projectSystem;
    const QDomElement root = document.documentElement();
    const QList<QDomElement> configurations = findChildElements(root, QStringLiteral("configuration"));
    // The code below relies on at least one configuration: the project is created inside the loop
    // over them, and files cannot be added to a null project.
    if (configurations.isEmpty())
        failImport(QStringLiteral("No build configuration in ") + projectFile.filePath());

    QStringList configurationNames;
    for (const QDomElement& configuration : configurations) {
        // A configuration without a name is left out of this list; its options go to the common
        // configuration further down.
        if (!findChildElement(configuration, QStringLiteral("name")).isNull())
            configurationNames.append(childElementText(configuration, QStringLiteral("name")));
    }

    const QString name = projectFile.baseName(false);
    const QString directory = projectFile.dirPath(false);
    ProjectElement* project = nullptr;
    for (const QDomElement& configuration : configurations) {
        IarConfigurationOptions options = collectIarOptions(configuration);
        // Options are collected before the project exists because its type and device come from
        // them.
        const bool library = options.outputType == kLibrary;
        QString cfg = findChildElement(configuration, QStringLiteral("name")).isNull()
                          ? kCommon
                          : childElementText(configuration, QStringLiteral("name"));
        // A library keeps only "Debug" and "Release" as configurations of their own. A library
        // configuration called "Flash", for instance, has its options written to the common one.
        if (library && cfg != kCommon && cfg != QLatin1String("Debug") && cfg != QLatin1String("Release"))
            cfg = kCommon;

        // Runs for the first configuration only. Later ones find the project set and just apply
        // their options to it, even when their output type differs.
        if (!project && !library) {
            project = system->createProject(solution, name, directory, options.outputType);
            if (!importProject(options.device, solution, project, configurationNames, QStringLiteral("IAR")))
                return false;
        } else if (!project) {
            project = createLibraryProject(solution, name, directory, configurationNames, options.device);
        }
        // Has to follow project creation, since the options are written to that project and depend
        // on which tool chains the solution has by then.
        applyIarOptions(options, solution, project, cfg);
    }

    // Catches failures from the file tree only to put the project file's path in front of the
    // message, which tells the user of a workspace which member failed.
    try {
        ProjectElement* sourceFiles = nullptr;
        for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (child.tagName() == QLatin1String("file")) {
                // Made when the first ungrouped file turns up, so a project with all its files in
                // groups gets no empty folder. Groups go directly under the project.
                if (!sourceFiles)
                    sourceFiles = system->addFolder(project, QStringLiteral("Source Files"), QString());
                addIarFile(child, solution, sourceFiles);
            } else if (child.tagName() == QLatin1String("group")) {
                addIarGroup(child, solution, project);
            }
        }
    } catch (const HException& e) {
        failImport(projectFile.filePath() + QStringLiteral(": ") + QString::fromLocal8Bit(e.message.c_str()));
    }
    return true;
}

void addIarFile(const QDomElement& file, ProjectElement* solution, ProjectElement* folder)
{
    // "$PROJ_DIR$\src\main.c" becomes "./src/main.c", a path relative to the project directory.
    QString path = childElementText(file, QStringLiteral("name"));
    normalizeSlashes(path).replace(QLatin1String("$PROJ_DIR$"), QLatin1String("."));
    // An entry without a name names no file.
    if (path.isEmpty())
        return;
    ProjectSystem* system = g_projectSystem;
    ProjectElement* element = system->addFile(folder, path);
    // The comparison is case-sensitive, so only a lower-case ".s" is treated as IAR assembler.
    if (path.endsWith(QLatin1String(".s"))) {
        // IAR assembler sources do not build with the internal toolchain.
        if (solution->findChildByName(kInternal))
            system->setPropertyValue(element, system->builtin.build_exclude_from_build, kInternal,
                                     QStringLiteral("Yes"));
        return;
    }
    const QDomElement excluded = findChildElement(file, QStringLiteral("excluded"));
    if (!excluded.isNull())
        applyIarExclusions(excluded, element);
}

void addIarGroup(const QDomElement& group, ProjectElement* solution, ProjectElement* parent)
{
    // Starts the nesting count at the outermost group, so callers need not know about the depth
    // limit.
    addGroup(group, solution, parent, 0);
}

void applyIarExclusions(const QDomElement& excluded, ProjectElement* element)
{
    ProjectSystem* system = g_projectSystem;
    for (QDomElement child = excluded.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        QString configuration = textOf(child);
        // An entry without text names no configuration and excludes the element from the common
        // one.
        if (configuration.isEmpty())
            configuration = kCommon;
        system->setPropertyValue(element, system->builtin.build_exclude_from_build, configuration,
                                 QStringLiteral("Yes"));
    }
}
