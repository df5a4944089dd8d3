#pragma once

// Makes the project explorer in the main window and registers it as the
// ProjectExplorer tool window, session window and service.

#include <memory>

class ProjectExplorerService;
class ProjectWindow;
class RezovoWindow;

void installProjectExplorer(RezovoWindow* window);

// The service over an explorer; every operation answers as without one
// once the explorer is gone.
std::unique_ptr<ProjectExplorerService> makeProjectExplorerService(ProjectWindow* explorer);
