#pragma once

// Registers the variable views' answers with the main window's debug views:
// the quick dialogs, the data-tip text and the locals text.

class RezovoWindow;

void installVariableWindows(RezovoWindow* window);
