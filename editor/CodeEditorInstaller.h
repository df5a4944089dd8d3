#pragma once

// The code editor's place in the main window: the "text" document factory
// that makes code editors and the editor's service.

class RezovoWindow;

void installCodeEditor(RezovoWindow* window);
