#pragma once

// The step macros: build macros that hold a value only while the commands of
// one build step are expanded (output paths, dependency files, option lists).

#include "project/standard/StandardOptions.h"

#include <cstddef>

struct StepMacroRow {
    MacroPropertyClass* StandardOptions::*member;
    const char* name;
    const char* description;
};

// The step macros in the order they are made and appended to the build-macro list.
extern const StepMacroRow stepMacroRows[];
extern const std::size_t stepMacroRowCount;
