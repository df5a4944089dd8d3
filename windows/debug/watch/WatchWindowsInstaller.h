#pragma once

// Makes the four watch windows and answers the debug views' watch questions
// (the editor's add and remove commands, unloading the solution) with them.

class RezovoWindow;

void installWatchWindows(RezovoWindow* window);
