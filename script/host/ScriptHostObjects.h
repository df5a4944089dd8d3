#pragma once
// The host classes the main window owns, one instance each, and their
// installation in a script context: the Debug and Build objects.
#include "BuildESClass.h"
#include "DebugScriptObjectClass.h"

class ESContext;

class ScriptHostObjects {
public:
    // Installs the objects in the context in the environment's order.
    void install(ESContext* context);

    DebugScriptObjectClass debugClass;
    BuildESClass buildClass;
};
