#pragma once

class RezovoWindow;

// Makes the outline window and registers it under its role; the search
// service's outline requests reach it.
void installOutlineWindow(RezovoWindow* window);
