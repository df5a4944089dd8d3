#pragma once

// The process-wide pointers the main window sets while it is constructed;
// each is set once and never cleared. g_clangInterface is set by the start-up
// code before the window exists and may stay null.

#include <array>

class Actions;
class ClangInterface;
class FluentRibbon;
class HistoryManager;
class RezovoAction;

extern HistoryManager* g_fileHistory;
extern HistoryManager* g_projectHistory;
extern HistoryManager* g_browserHistory;
extern HistoryManager* g_browserFavorites;
extern HistoryManager* g_browserFavoritesAutoAdded;
extern HistoryManager* g_packageFiles;
extern HistoryManager* g_taskHistory;
extern HistoryManager* g_rssHistory;
extern HistoryManager* g_waypoints;
extern Actions* g_actions;
extern std::array<RezovoAction*, 20> g_showWindowActions;
extern RezovoAction* g_noOpenEditorsAction;
extern FluentRibbon* g_ribbon;
extern ClangInterface* g_clangInterface;
