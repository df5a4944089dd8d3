#pragma once
// The "Debug" script object: the debugger's command set with help texts.
// evaluate gives a debugger expression (or a "&" symbol's address) as a
// script value and getfunction names the function at an address; every
// other method raises the Error "Not supported".
#include "script/engine/ESClass.h"

#include <memory>

class JavaScriptVariableView;

class DebugScriptObjectClass : public ESClass {
public:
    enum MethodId { EvaluateMethod = 12, GetFunctionMethod = 33 };

    DebugScriptObjectClass();
    ~DebugScriptObjectClass() override;

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;

    // Turns the debugger's values into script values; reused by every
    // evaluate.
    std::unique_ptr<JavaScriptVariableView> variableView;

private:
    void evaluate(ESContext* context, ESValue* arguments);
};

// Makes the "Debug" object of the context with its methods served by the
// class; returns the object.
ESObject* registerDebugObject(ESContext* context, DebugScriptObjectClass* debugClass);

// A string value of the interned text.
ESValue atomValue(const char* text);
