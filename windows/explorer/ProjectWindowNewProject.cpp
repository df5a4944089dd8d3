#include "ProjectItem.h"
#include "ProjectWindow.h"

#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

void ProjectWindow::addProjectItems(ProjectElement* project)
{
    if (!project || !g_projectSystem || project->explorerItem())
        return;
    ProjectElement* parent = project->parentElement();
    ProjectItem* parentRow = parent ? parent->explorerItem() : nullptr;
    if (!parentRow)
        return;
    ProjectItem* row = createItems(project, parentRow, nullptr, 0, nullptr);
    if (!row)
        return;
    scheduleItemUpdate(parentRow);
    recordStep(parentRow, row, QString(), ProjectUndoStep::ItemInserted);
    m_view->setCurrentItem(row);
    m_view->ensureItemVisible(row);
    setActiveProjectItem(row);
}
