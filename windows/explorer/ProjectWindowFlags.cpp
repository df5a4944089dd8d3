// The small commands of the context menu: a file's flag, excluding from
// the build, repainting rows, and whether a file is listed in the managed
// CMakeLists.txt section.

#include "ProjectWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "build/BuildItems.h"
#include "gui/core/MainWindowInterface.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QDir>
#include <QFileInfo>

void ProjectWindow::setFlag(const QString& flag)
{
    ProjectItem* item = currentElementRow();
    PropertyClass* option = g_projectSystem ? g_projectSystem->findPropertyClass(QStringLiteral("file_flag")) : nullptr;
    if (!item || !option)
        return;
    ProjectElement* element = item->element();
    if (flag == QLatin1String("Clear"))
        g_projectSystem->removePropertyValue(element, option, QStringLiteral("Common"));
    else
        g_projectSystem->setPropertyValue(element, option, QStringLiteral("Common"), flag);
    markItem(element->explorerItem(), ProjectItem::UpdateProperties);
    if (auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface()))
        window->checkPackageDependencies();
    refresh(false);
}

void ProjectWindow::excludeFromBuild(bool exclude)
{
    ProjectItem* item = currentElementRow();
    PropertyClass* option =
        g_projectSystem ? g_projectSystem->findPropertyClass(QStringLiteral("build_exclude_from_build")) : nullptr;
    if (!item || !option)
        return;
    ProjectElement* element = item->element();
    g_projectSystem->setPropertyValue(element, option, buildConfiguration(),
                                      exclude ? QStringLiteral("Yes") : QStringLiteral("No"));
    ProjectElement* built = exclude ? ProjectSystem::enclosingProject(element) : element;
    if (built) {
        NullBuilder builder;
        Builder* builders[] = {&builder};
        Idler idler;
        buildSolutionItem(g_projectSystem, built, buildConfiguration(), 1, builders, &idler, exclude ? 23 : 7, false,
                          false);
    }
    refresh(false);
    if (element->isFolder())
        repaintItemTree(item);
}

void ProjectWindow::repaintItemTree(ProjectItem* item)
{
    if (!item)
        return;
    if (item->element())
        item->repaint();
    for (Q3ListViewItem* child = item->firstChild(); child; child = child->nextSibling())
        repaintItemTree(dynamic_cast<ProjectItem*>(child));
}

bool ProjectWindow::isListedInCMakeLists(ProjectItem* item) const
{
    ProjectItem* project = item;
    while (project && project->kind() != ProjectItem::Project)
        project = dynamic_cast<ProjectItem*>(project->parent());
    if (!project || !item)
        return false;
    const QString directory = QFileInfo(project->filePath().toString()).path();
    const Path file = item->filePath();
    for (const QString& entry : m_cmake.sources) {
        const QString path = QDir::isRelativePath(entry) ? directory + QLatin1Char('/') + entry : entry;
        if (Path(path) == file)
            return true;
    }
    return false;
}
