/*
 * Turns a solution file into the loaded project tree and fills in what the file only describes:
 * projects made from templates and folders whose contents come from disk. Opening runs in a fixed
 * order: read the tree, expand templated projects, map projects by name, populate dynamic folders,
 * then upgrade and announce. The first and fourth steps are linked by member lists of pointers
 * into the tree, so those lists are valid only as long as that tree is. Scanned files and folders
 * are marked as not modifiable, and the modified marks left by expansion and scanning are cleared.
 */
#include "SolutionOpen.h"

#include "ProjectSystem.h"
#include "SolutionFile.h"
#include "project/environment/PunctuationProvider.h"
#include "project/macros/MacroExpansion.h"
#include "project/standard/ProjectTemplates.h"
#include "qtx/FileHelpers.h"

#include <QFileInfo>
#include <QRegExp>
#include <QSet>

#include <algorithm>
#include <set>
#include <vector>

namespace {

QString singleQuoted(const QString& text)
{
    return g_punctuationProvider.singleQuoted(text);
}

// A null result means the element does not carry the property. Callers that split the result get
// an empty list from it, so a missing "filter" or "exclude" acts like an empty one.
QString ownValueOrNull(const ProjectElement* element, const char* name)
{
    const QString key = QLatin1String(name);
    return element->hasProperty(key) ? element->property(key) : QString();
}

} // namespace

// A failure while reading or expanding leaves no solution loaded, since the previous one is closed
// first. The path, the opening time and the signal come last, so receivers of solutionLoaded()
// find mapped projects and filled folders.
void ProjectSystem::openSolution(const QString& path, ProjectFileNotFoundErrorHandler* notFound,
                                 TemplateNotFoundErrorHandler* chooser, ProjectLoadProgressInterface* progress)
{
    closeSolution();
    templatedProjects.clear();
    dynamicFolders.clear();
    try {
        solutionElement = loadSolution(this, QString(), path, notFound, progress, QString());
    } catch (...) {
        // The lists point into the tree that was discarded.
        templatedProjects.clear();
        dynamicFolders.clear();
        throw;
    }

    // Expansion has to precede updateSolution(), or the projects it changes or creates would be
    // mapped in their unexpanded state.
    if (!templatedProjects.isEmpty())
        expandTemplatedProjects(chooser, progress);

    if (progress) {
        progress->beginStep(QStringLiteral("Mapping project information"), 0);
        updateSolution(progress);
        progress->endStep();
    } else {
        updateSolution(nullptr);
    }

    // Scanning adds only file and folder elements, so the project maps built just before stay
    // valid and need no second update.
    if (!dynamicFolders.isEmpty())
        populateDynamicFolders(progress);

    upgradeLoadedSolution(solutionElement);
    solutionPath = path;
    openedAt = QDateTime::currentDateTime();
    emit solutionLoaded();
}

// Both template properties are read and then removed before the template is applied, so an
// expanded project no longer counts as templated. The first failure closes the whole solution and
// throws; projects expanded earlier in the loop are not kept.
void ProjectSystem::expandTemplatedProjects(TemplateNotFoundErrorHandler* chooser,
                                            ProjectLoadProgressInterface* progress)
{
    if (progress)
        progress->beginStep(QStringLiteral("Expanding templated projects"), 0);
    ProjectTemplates templates(projectTemplatesFile());
    // The loop walks a copy, so changes to the member list during expansion or closing cannot
    // disturb it.
    const QList<ProjectElement*> projects = templatedProjects;
    int step = 0;
    for (ProjectElement* project : projects) {
        ++step;
        if (progress)
            progress->setProgress(step, projects.size());
        const QString projectName = project->property(QStringLiteral("Name"));
        QString templateName = project->property(QStringLiteral("template_name"));
        const QString configurationText = project->property(QStringLiteral("template_configurations"));
        if (progress)
            progress->beginStep(QStringLiteral("Expanding project ") + singleQuoted(projectName), 0);
        project->removeProperty(QStringLiteral("template_name"));
        project->removeProperty(QStringLiteral("template_configurations"));

        // The chooser is asked only when the project names no template. No chooser, or one that
        // returns false, ends the opening here.
        if (templateName.isEmpty() && !(chooser && chooser->chooseTemplate(&templates, projectName, templateName))) {
            closeSolution();
            // Two steps are open at this point, the one for this project and the one around the
            // loop. Each exit by exception has to end both to keep the progress nesting balanced.
            if (progress) {
                progress->endStep();
                progress->endStep();
            }
            // The message joins both arguments, so for a project "App" it reads "no template for
            // project App". projectName is a copy made earlier and outlives the closed tree.
            throw SolutionLoadError(QStringLiteral("no template for project "), projectName);
        }
        XMLElement* projectTemplate = templates.findTemplate(templateName);
        if (!projectTemplate) {
            closeSolution();
            if (progress) {
                progress->endStep();
                progress->endStep();
            }
            throw SolutionLoadError(templateName, QStringLiteral("project template not found"));
        }
        try {
            templates.instantiateProject(enclosingSolution(project), project, projectTemplate,
                                         configurationText.split(QLatin1Char(';'), Qt::SkipEmptyParts));
        } catch (...) {
            // A failed expansion leaves no half-expanded solution loaded.
            closeSolution();
            if (progress) {
                progress->endStep();
                progress->endStep();
            }
            throw;
        }
        if (progress)
            progress->endStep();
    }
    // Expansion edits the tree, but the user has changed nothing yet. Without this the solution
    // would count as modified right after opening.
    clearModified(solutionElement, true);
    clearChangeHistory();
    if (progress)
        progress->endStep();
}

// Fills the folders noted during loading, one nested progress step for each. The setProgress()
// call follows the inner endStep(), so it counts finished folders on the outer step.
void ProjectSystem::populateDynamicFolders(ProjectLoadProgressInterface* progress)
{
    if (progress)
        progress->beginStep(QStringLiteral("Populating dynamic folders"), 3);
    const QList<ProjectElement*> folders = dynamicFolders;
    int step = 0;
    for (ProjectElement* folder : folders) {
        ++step;
        if (progress) {
            QString text = QStringLiteral("Populating folder ") + singleQuoted(folder->name());
            if (ProjectElement* project = enclosingProject(folder))
                text += QStringLiteral(" in project ") + singleQuoted(project->name());
            progress->beginStep(text, 3);
        }
        populateDynamicFolder(folder);
        if (progress) {
            progress->endStep();
            progress->setProgress(step, folders.size());
        }
    }
    clearModified(solutionElement, true);
    clearChangeHistory();
    if (progress)
        progress->endStep();
}

// Visits the tree from the top down and enters a project in the map of every solution above it.
// The nearest solution uses the plain name; those further out add the path of solution names
// between. For "App" in "Inner" in "Outer" in the root, the keys are "App" in Inner, "App(Inner)"
// in Outer and "App(Outer,Inner)" in the root. A later project with the same key replaces the
// earlier one. The root's own map must be cleared by the caller.
void ProjectSystem::mapProjects(ProjectElement* element, ProjectLoadProgressInterface* progress)
{
    for (ProjectElement* child : element->childElements()) {
        if (child->isSolution()) {
            solutionsByName.insert(child->name(), child);
            // Its map is refilled below, so no removed project stays in it.
            child->projects().clear();
            child->updateInheritedConfigurations();
        } else if (child->isProject()) {
            const QString name = child->name();
            // The step is opened and closed at once because it only shows the name. The counters
            // are members so that the numbering runs on through the recursion.
            if (progress) {
                ++mappingCount;
                progress->setProgress(mappingCount, mappingTotal);
                progress->beginStep(QStringLiteral("Mapping project ") + name, 0);
                progress->endStep();
            }
            QString qualifier;
            for (ProjectElement* ancestor = element; ancestor; ancestor = ancestor->parentElement()) {
                if (!ancestor->isSolution())
                    continue;
                const QString key = qualifier.isEmpty() ? name : name + QLatin1Char('(') + qualifier + QLatin1Char(')');
                ancestor->projects().insert(key, child);
                qualifier = qualifier.isEmpty() ? ancestor->name() : ancestor->name() + QLatin1Char(',') + qualifier;
            }
        }
        mapProjects(child, progress);
    }
}

// Counts projects in the given element, its following siblings and everything below them, so the
// caller passes a first child rather than the parent. The walk stops at the first sibling that is
// not a ProjectElement.
int ProjectSystem::countProjects(ProjectElement* element)
{
    int count = 0;
    for (XMLNode* node = element; node; node = node->nextSibling()) {
        ProjectElement* sibling = asProjectElement(node);
        if (!sibling)
            break;
        if (sibling->isProject())
            ++count;
        if (ProjectElement* first = asProjectElement(sibling->firstChild()))
            count += countProjects(first);
    }
    return count;
}

// Handles the semicolon-separated entries of "path" one by one: a directory is scanned, an
// existing file is added alone, and an entry that does not exist adds nothing. Existing children
// are kept, so a repopulating caller removes them first.
void ProjectSystem::populateDynamicFolder(ProjectElement* folder)
{
    const QStringList items = ownValueOrNull(folder, "path").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const QString expanded = ::expandMacros(systemMacroTable, item);
        QString directory = expanded;
        if (QFileInfo(expanded).isRelative()) {
            ProjectElement* project = enclosingProject(folder);
            // A relative entry counts from the enclosing project's directory, or from the
            // solution's when the folder is in no project. With project directory "/w/app", the
            // entry "src" becomes "/w/app/src".
            directory = (project ? project->directory() : solutionDirectory()) + QLatin1Char('/') + expanded;
        }
        const QFileInfo info(directory);
        if (info.isDir()) {
            // The entry is passed on as written beside the real directory, so names stored below
            // it keep their macros and stay relative.
            scanDirectory(folder, directory, item,
                          ownValueOrNull(folder, "filter").split(QLatin1Char(';'), Qt::SkipEmptyParts),
                          folder->property(QStringLiteral("recurse")) == QLatin1String("Yes"),
                          ownValueOrNull(folder, "exclude").split(QLatin1Char(';'), Qt::SkipEmptyParts));
        } else if (info.exists()) {
            addFile(folder, expanded)->setCanModify(false);
        }
    }
}

// Mirrors a directory into the folder. No filters means that all files are taken; filters never
// apply to directories, while excludes apply to both.
void ProjectSystem::scanDirectory(ProjectElement* folder, const QString& directory, const QString& writtenDirectory,
                                  const QStringList& filters, bool recurse, const QStringList& excludes)
{
    // Directories already entered on the way down, by device and inode: a
    // link back to one of them would otherwise be followed without end.
    struct Scanner {
        ProjectSystem* system;
        // Used only in the call that lists a directory; scan() enters whatever directories that
        // call returns.
        bool recurse;
        std::vector<QRegExp> filters;
        // Patterns without a "/" match an entry's name at any depth; those
        // with one match its path below the scanned directory, exact paths
        // by lookup so that thousands of them cost no more than a few.
        std::vector<QRegExp> excludes;
        std::vector<QRegExp> excludedPathPatterns;
        QSet<QString> excludedPaths;
        // Holds only the chain from the start to the current directory, not all directories seen,
        // so two sibling links to one directory are both followed.
        std::set<DirectoryIdentity> entered;

        static std::vector<QRegExp> patterns(const QStringList& texts)
        {
            std::vector<QRegExp> compiled;
            for (const QString& text : texts)
                compiled.emplace_back(text, Qt::CaseSensitive, QRegExp::Wildcard);
            return compiled;
        }
        static bool matches(const QString& name, const std::vector<QRegExp>& patterns)
        {
            return std::any_of(patterns.begin(), patterns.end(),
                               [&](const QRegExp& pattern) { return pattern.exactMatch(name); });
        }

        void addExcludes(const QStringList& texts)
        {
            QStringList names;
            for (const QString& text : texts) {
                if (!text.contains(QLatin1Char('/'))) {
                    names.append(text);
                    continue;
                }
                // A leading "/" anchors a pattern to the scanned directory itself.
                int start = 0;
                while (start < text.size() && text.at(start) == QLatin1Char('/'))
                    ++start;
                const QString path = text.mid(start);
                if (path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')) ||
                    path.contains(QLatin1Char('[')))
                    excludedPathPatterns.emplace_back(path, Qt::CaseSensitive, QRegExp::Wildcard);
                else
                    excludedPaths.insert(path);
            }
            excludes = patterns(names);
        }

        bool excluded(const QString& name, const QString& path) const
        {
            return matches(name, excludes) || excludedPaths.contains(path) || matches(path, excludedPathPatterns);
        }

        // Three forms of the location go down together: directory is read from disk, written is
        // stored in the elements, and below is the path that excludes are tested against.
        void scan(ProjectElement* folder, const QString& directory, const QString& written, const QString& below)
        {
            std::vector<DirectoryEntry> entries;
            DirectoryIdentity identity;
            // A directory that cannot be listed or is already on the chain adds nothing. The early
            // return must not erase the identity, which belongs to the outer call.
            if (!listDirectoryEntries(directory, recurse, entries, identity) || !entered.insert(identity).second)
                return;
            for (const DirectoryEntry& entry : entries) {
                const QString& name = entry.name;
                if (entry.isDirectory && (name == QLatin1String(".") || name == QLatin1String("..")))
                    continue;
                const QString path = below.isEmpty() ? name : below + QLatin1Char('/') + name;
                if (entry.isDirectory) {
                    // Skipping a directory here also skips its whole contents.
                    if (excluded(name, path))
                        continue;
                    // addFolder() returns an existing folder of that name, so two scanned
                    // directories that both contain "sub" share one element.
                    ProjectElement* sub = system->addFolder(folder, name, QString());
                    sub->setCanModify(false);
                    // Having "path" makes the subfolder a dynamic folder in its own right for
                    // isDynamicFolder().
                    sub->setProperty(QStringLiteral("path"), written + QLatin1Char('/') + name);
                    scan(sub, directory + QLatin1Char('/') + name, written + QLatin1Char('/') + name, path);
                } else {
                    const bool take = (filters.empty() || matches(name, filters)) && !excluded(name, path);
                    if (take)
                        system->addFile(folder, written + QLatin1Char('/') + name)->setCanModify(false);
                }
            }
            entered.erase(identity);
        }
    };
    // The values follow the order in which the members are declared, so reordering the members
    // means changing this line.
    Scanner scanner{this, recurse, Scanner::patterns(filters), {}, {}, {}, {}};
    scanner.addExcludes(excludes);
    scanner.scan(folder, directory, writtenDirectory, QString());
}

// A pattern has to cover the whole name and case counts: "*.c" matches "a.c" but neither "a.cpp"
// nor "A.C". An empty list matches nothing.
bool ProjectSystem::matchesWildcards(const QString& name, const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        if (QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard).exactMatch(name))
            return true;
    }
    return false;
}

// The presence of "path" decides, even if its value is empty.
bool ProjectSystem::isDynamicFolder(const ProjectElement* element)
{
    return element && element->isFolder() && element->hasProperty(QStringLiteral("path"));
}

// Returns false and leaves the four results untouched for anything but a dynamic folder.
// Properties that are absent come back as null strings.
bool ProjectSystem::dynamicFolderSettings(ProjectElement* folder, QString& path, QString& filter, bool& recurse,
                                          QString& exclude)
{
    if (!isDynamicFolder(folder))
        return false;
    path = ownValueOrNull(folder, "path");
    filter = ownValueOrNull(folder, "filter");
    recurse = folder->property(QStringLiteral("recurse")) == QLatin1String("Yes");
    exclude = ownValueOrNull(folder, "exclude");
    return true;
}

// Turns a dynamic folder into an ordinary one. The files and folders found by earlier scans stay
// in it, still marked as not modifiable.
void ProjectSystem::clearDynamicFolderSettings(ProjectElement* element)
{
    if (!element || !element->isFolder())
        return;
    element->removeProperty(QStringLiteral("path"));
    element->removeProperty(QStringLiteral("filter"));
    element->removeProperty(QStringLiteral("recurse"));
    element->removeProperty(QStringLiteral("exclude"));
    element->setModified(true);
}
