#pragma once
// Makes the symbol browser, registers it under its role and answers the
// search service's request to show the symbols again.

class RezovoWindow;

void installSymbolBrowser(RezovoWindow* window);
