#include "RezovoGlobals.h"

Actions* g_actions = nullptr;
std::array<RezovoAction*, 20> g_showWindowActions = {};
RezovoAction* g_noOpenEditorsAction = nullptr;
FluentRibbon* g_ribbon = nullptr;
ClangInterface* g_clangInterface = nullptr;
