#pragma once
// The host classes the main window owns, one instance each, and their
// installation in a script context: Script (also WScript), Debug, HSSys,
// BinaryFile and Build.
#include "BinaryFileESClass.h"
#include "BuildESClass.h"
#include "BuiltinScript.h"
#include "DebugScriptObjectClass.h"
#include "HSSysESClass.h"

class ESContext;

class ScriptHostObjects {
public:
    // Installs the objects in the context in the environment's order.
    void install(ESContext* context);

    BuiltinScript scriptClass;
    DebugScriptObjectClass debugClass;
    HSSysESClass systemClass;
    BinaryFileESClass binaryFileClass;
    BuildESClass buildClass;
};
