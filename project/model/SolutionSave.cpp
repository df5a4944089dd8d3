/*
 * Saves the solution files of a loaded tree, compares their times with those on disk, and packs a
 * solution with its files into an archive. Each solution in the tree is a file of its own, so
 * saving checks them separately and treats a nested solution's changes as belonging to that
 * solution only. Time checks rely on the time stored in each solution element, which
 * acceptExternalChanges() brings up to date without reading the files again.
 */
#include "SolutionSave.h"

#include "PackageArchiveSink.h"
#include "ProjectSystem.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString kCommon = QStringLiteral("Common");

// Adds a file under its name relative to the directory when that name stays
// inside the directory and is not in the archive yet.
void addRelative(PackageArchiveSink& archive, const QString& directory, const QString& file)
{
    QString name;
    if (!relativeFilePath(directory, file, name) || !PackageArchiveSink::isSafeEntryName(name) ||
        archive.findFile(name))
        return;
    archive.addFile(file, name);
}

// Walks a sibling chain and descends into solutions, projects and folders. Elements whose file
// name contains a macro are not packed themselves, but containers among them are still entered.
void packElements(ProjectSystem& system, PackageArchiveSink& archive, const QString& directory, ProjectElement* first)
{
    for (ProjectElement* element = first; element; element = system.nextSiblingElement(element)) {
        if ((element->isFile() || element->isSolution()) && !element->fileName().contains(QLatin1Char('$')))
            addRelative(archive, directory, system.commonFilePath(element));
        if (element->isSolution() || element->isProject() || element->isFolder())
            packElements(system, archive, directory, system.firstChildElement(element));
    }
}

// The element itself counts, so a root solution is its own result.
ProjectElement* outermostSolution(ProjectElement* element)
{
    ProjectElement* solution = nullptr;
    for (; element; element = element->parentElement()) {
        if (element->isSolution())
            solution = element;
    }
    return solution;
}

} // namespace

// With allLevels false the search stops at nested solutions, yet the given element is still tested
// when it is a solution itself.
bool ProjectSystem::isModified(ProjectElement* element, bool allLevels)
{
    if (!element)
        return false;
    if (element->isModified())
        return true;
    for (ProjectElement* child : element->childElements()) {
        if (!allLevels && child->isSolution())
            continue;
        if (isModified(child, allLevels))
            return true;
    }
    return false;
}

bool ProjectSystem::isSolutionModified()
{
    return solutionElement && isModified(solutionElement, true);
}

void ProjectSystem::saveSolutionFiles(ProjectFileSaveErrorHandler* handler)
{
    // A copy: writing emits fileSaved, whose receivers may re-index.
    const QMap<QString, ProjectElement*> solutions = solutionsByName;
    for (ProjectElement* solution : solutions) {
        if (!isModified(solution, false))
            continue;
        if (writeSolutionFile(solution))
            continue;
        // The handler gets one chance per solution: if the second write fails as well, saving
        // stops with the exception.
        if (handler && handler->handleSaveError(solution) && writeSolutionFile(solution))
            continue;
        throw SolutionSaveError(solution, commonFilePath(solution));
    }
}

bool ProjectSystem::solutionFilesChangedOnDisk()
{
    for (ProjectElement* solution : solutionsByName) {
        const QFileInfo info(commonFilePath(solution));
        // A missing file does not count as changed.
        if (info.exists() && info.lastModified() != solution->fileTime())
            return true;
    }
    return false;
}

void ProjectSystem::acceptExternalChanges()
{
    for (ProjectElement* solution : solutionsByName)
        solution->setFileTime(QFileInfo(commonFilePath(solution)).lastModified());
}

void ProjectSystem::packageSolution(ProjectElement* solution, const QString& archivePath, const QString& extraFile)
{
    std::unique_ptr<PackageArchiveSink> archive(PackageArchiveSink::create());
    const QString solutionFile = commonFilePath(solution);
    archive->addFile(solutionFile, QFileInfo(solutionFile).fileName());

    // Entry names are relative to the outermost solution's directory, even when a nested solution
    // is packed.
    const QString directory = QFileInfo(commonFilePath(outermostSolution(solution))).absolutePath();
    packElements(*this, *archive, directory, firstChildElement(solution));
    if (!extraFile.isNull())
        addRelative(*archive, directory, extraFile);
    archive->write(archivePath, -1);
}
