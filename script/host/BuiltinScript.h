#pragma once
// The "Script" object (also "WScript") of the environment's script contexts,
// and the stand-alone "WScript" whose Echo writes to standard output.
#include "script/engine/ESClass.h"

class ESContext;
class ESObject;

class BuiltinScript : public ESClass {
public:
    BuiltinScript();
    ~BuiltinScript() override;

    // Makes the object under "Script" and "WScript" with its Echo method and
    // its "Arguments" array of the argv texts (read as Latin-1).
    ESObject* defineScriptObject(ESContext* context, int argc, const char* const* argv);

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* values) override;

    // The "Arguments" array of the last defineScriptObject.
    ESObject* arguments = nullptr;
};

class WScriptESClass : public ESClass {
public:
    WScriptESClass();

    ESObject* install(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
};
