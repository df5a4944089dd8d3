#pragma once

// Makes the references window, registers it under its role and answers the
// search service's reference searches and clearing.

class RezovoWindow;

void installReferencesWindow(RezovoWindow* window);
