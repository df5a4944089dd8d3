#pragma once

// Rows of the standard option schema, one per option or per indexed family of
// four, in the order StandardOptions::defineStandardOptions makes them.

#include "StandardOptions.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

enum StandardOptionFlag : unsigned {
    // A Boolean made by the plain constructor: it has no choice list of its
    // own and offers "No" and "Yes" through PropertyClass::choices.
    PlainForm = 1,
    // Title and description lose "/C++" when C++ support is switched off.
    CppSupportTexts = 2,
    // Choices "Detect" and the further load-file types; the description ends
    // with them joined by ", " and "</b>.".
    LoadFileTypes = 4,
    // The default is the generic-options file that the schema is given.
    GenericOptionsDefault = 8,
};

// Stage sets of an option as bits numbered by build kind.
enum StandardOptionStage : unsigned {
    kCompileC = 1u << 2,
    kCompileCpp = 1u << 3,
    kAssemble = 1u << 4,
    kLink = 1u << 7,
    kArchive = 1u << 8,
};

// Page texts as the definitions are given them (stored normalised).
inline constexpr char kCompilePage[] = "C/C++";
inline constexpr char kLinkerPage[] = "Linker";
inline constexpr char kGeneralPage[] = "General";
inline constexpr char kDebuggingPage[] = "Debugging";

struct StandardOptionRow {
    PropertyClass* StandardOptions::*member;                                // a single option
    PropertyClass* (StandardOptions::*family)[StandardOptions::FamilySize]; // an indexed family
    const char* key;
    unsigned type;
    const char* page;
    const char* group;
    const char* title;        // of a family without "[", the index and "]"
    const char* defaultValue; // null where a flag or defaultSource supplies it
    int order;                // of a family the order of index 0; each index adds 4
    unsigned stages;
    const char* description;
    unsigned flags = 0;
    std::initializer_list<const char*> choices = {};
    const char* (*defaultSource)() = nullptr;
    const char* specialValue = nullptr;
    int minimum = 0;
    int maximum = 0;
};

struct StandardOptionTable {
    const StandardOptionRow* rows;
    std::size_t count;

    const StandardOptionRow* begin() const { return rows; }
    const StandardOptionRow* end() const { return rows + count; }
};

// Compiler, preprocessor, code-generation, assembler and section options.
StandardOptionTable compileOptionRows();
// Library, linker and printf/scanf options.
StandardOptionTable linkerOptionRows();
// User build-step options of the compile, link and archive steps.
StandardOptionTable buildStepOptionRows();
// Build, external-build, folder and solution options.
StandardOptionTable generalOptionRows();
// Debugger and loader options.
StandardOptionTable debugOptionRows();

// The tables in creation order.
std::vector<StandardOptionTable> standardOptionTables();
