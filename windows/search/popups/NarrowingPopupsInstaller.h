#pragma once

// Answers the search service's narrowing popups: the editor's functions and
// include files (as a popup or as a list inside a menu) and the build
// configuration chooser.

class RezovoWindow;

void installNarrowingPopups(RezovoWindow* window);
