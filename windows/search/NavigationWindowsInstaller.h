#pragma once

// Makes the bookmarks, clipboard ring and errors windows, registers them
// under their roles and session names, and answers the search service's
// bookmark, clipboard-ring and quick-open requests.

class RezovoWindow;

void installNavigationWindows(RezovoWindow* window);
