#pragma once
// Byte-string helpers of the debug-information views: template type names
// split into their arguments, and tabs expanded for display.
#include <string>
#include <vector>

// The template's name, then its top-level arguments as written (untrimmed);
// empty without a "<". An argument not closed by "," or ">" is left out.
std::vector<std::string> splitTemplateName(const std::string& name);

// A copy with each tab replaced by one to eight spaces, up to the next column
// that is a multiple of 8.
std::string expandTabs(const std::string& text);
