#pragma once

// Makes the call stack, call graph and immediate windows and registers
// them and the two debugger dialogs with the main window's debug views.

class RezovoWindow;

void installStackWindows(RezovoWindow* window);
