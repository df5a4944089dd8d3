#pragma once

// The utility windows' part of start-up: registers the binary editor as the
// main window's "binary" document kind and installs the memory windows.

class RezovoWindow;

void installUtilityWindows(RezovoWindow* window);
