#pragma once

// Makes the find window, registers it under its role and answers the main
// window's find-in-files requests through the search service.

class RezovoWindow;

void installSearchWindows(RezovoWindow* window);
