#pragma once

// The process-wide pointers the main window sets while it is constructed
// (the history stores' pointers are declared with their class);
// each is set once and never cleared. g_clangInterface is set by the start-up
// code before the window exists and may stay null.

#include "app/services/HistoryManager.h"

#include <array>

class Actions;
class ClangInterface;
class FluentRibbon;
class RezovoAction;

extern Actions* g_actions;
extern std::array<RezovoAction*, 20> g_showWindowActions;
extern RezovoAction* g_noOpenEditorsAction;
extern FluentRibbon* g_ribbon;
extern ClangInterface* g_clangInterface;
