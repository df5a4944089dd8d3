// The dynamic-folder commands: setup, synchronising with the disk,
// converting to a regular folder and importing the folder's files.

#include "ProjectWindow.h"

#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

namespace {

// The commands take the current row and pass its element to the project system. Synchronising
// reads the stored settings and applies them again unchanged, which rebuilds the folder's elements
// and rows. Setup needs a runner set beforehand; until then the command does nothing.
ProjectWindow::DynamicFolderEditorRunner& dynamicFolderEditorRunner()
{
    // Built on first use, so it exists however early the setter is called.
    static ProjectWindow::DynamicFolderEditorRunner runner;
    return runner;
}

} // namespace

void ProjectWindow::setDynamicFolderEditorRunner(DynamicFolderEditorRunner runner)
{
    dynamicFolderEditorRunner() = std::move(runner);
}

void ProjectWindow::removeDynamicFolder()
{
    ProjectElement* element = currentElement();
    if (element && element->isFolder() && g_projectSystem)
        g_projectSystem->clearDynamicFolderSettings(element);
}

void ProjectWindow::reloadDynamicFolder()
{
    ProjectItem* item = currentProjectItem();
    ProjectElement* element = item ? item->element() : nullptr;
    if (!element || !g_projectSystem || !ProjectSystem::isDynamicFolder(element))
        return;
    QString path, filter, exclude;
    bool recurse = false;
    if (g_projectSystem->dynamicFolderSettings(element, path, filter, recurse, exclude))
        applyDynamicFolderProperties(item, path, filter, recurse, exclude);
}

void ProjectWindow::dynamicFolderProperties()
{
    if (dynamicFolderEditorRunner())
        dynamicFolderEditorRunner()(this, currentElement());
}

void ProjectWindow::importDynamicFolder()
{
    if (ProjectElement* element = currentElement())
        importDynamicFolderFiles(element);
}

void ProjectWindow::createFolderItems(ProjectItem* item)
{
    if (!item || !item->element() || !g_projectSystem)
        return;
    // Each new row goes after the one before it, which keeps the rows in element order.
    ProjectItem* previous = nullptr;
    for (ProjectElement* child : item->element()->childElements()) {
        if (!child->isFolder() && !child->isFile())
            continue;
        auto* row = new ProjectItem(item, previous, child);
        row->linkElement();
        // The elements mirror files on disk, so their rows cannot be renamed here.
        row->setRenameEnabled(0, false);
        if (child->isFolder())
            createFolderItems(row);
        previous = row;
    }
}
