#pragma once

// installHelp: puts the help system with its contents window and the help
// browser into the main window under their roles, and registers the help
// service through which the main window shows pages and drives the contents.

class RezovoWindow;

void installHelp(RezovoWindow* window);
