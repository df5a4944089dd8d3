#pragma once

// Makes the project explorer in the main window and registers it as the
// ProjectExplorer tool window, session window and service.

class RezovoWindow;

void installProjectExplorer(RezovoWindow* window);
