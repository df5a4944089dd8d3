#pragma once

// Makes the threads, trace and execution-count windows and registers them
// and the threads refresh with the main window.

class RezovoWindow;

void installTargetStateWindows(RezovoWindow* window);
