#pragma once

// The memory windows' part of start-up: makes "Memory 1" and the frame-buffer
// window, registers them as session objects and lets the editor's "locate
// memory" reach the current memory window.

class RezovoWindow;

void installMemoryWindows(RezovoWindow* window);
