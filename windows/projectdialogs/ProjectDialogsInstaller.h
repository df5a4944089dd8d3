#pragma once

// Registers the project dialogs: the dialog service's new-file and simple
// properties dialogs and the explorer's new-folder and C-file dialogs.

class RezovoWindow;

void installProjectDialogs(RezovoWindow* window);
