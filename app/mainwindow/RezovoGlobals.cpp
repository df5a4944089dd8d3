#include "RezovoGlobals.h"

HistoryManager* g_fileHistory = nullptr;
HistoryManager* g_projectHistory = nullptr;
HistoryManager* g_browserHistory = nullptr;
HistoryManager* g_browserFavorites = nullptr;
HistoryManager* g_browserFavoritesAutoAdded = nullptr;
HistoryManager* g_packageFiles = nullptr;
HistoryManager* g_taskHistory = nullptr;
HistoryManager* g_rssHistory = nullptr;
HistoryManager* g_waypoints = nullptr;
Actions* g_actions = nullptr;
std::array<RezovoAction*, 20> g_showWindowActions = {};
RezovoAction* g_noOpenEditorsAction = nullptr;
FluentRibbon* g_ribbon = nullptr;
ClangInterface* g_clangInterface = nullptr;
