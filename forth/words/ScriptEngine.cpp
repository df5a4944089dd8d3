#include "ScriptEngine.h"

#include "forth/core/ForthInterpreter.h"

MethodWrapper::~MethodWrapper() = default;

ScriptEngine::~ScriptEngine() = default;

void Unwrapper::execute(ForthInterpreter&)
{
    wrapper->invoke(*engine);
}

Unwrapper* addUnwrapper(ForthInterpreter& interp, ScriptEngine& engine, const QString& name, MethodWrapper* wrapper)
{
    auto* header = interp.make<Unwrapper>(wrapper, &engine);
    header->name = name;
    header->seal();
    interp.addToCurrentWordList(header);
    return header;
}
