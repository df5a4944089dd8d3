#pragma once

// The interface through which environment code adds Forth words that run its
// own operations: a ScriptEngine gives such a word the interpreter's data
// stack and output, a MethodWrapper is the operation, and an Unwrapper is the
// dictionary header that runs it.

#include "forth/core/PCode.h"

#include <QString>

#include <cstdint>

class ScriptEngine;

class MethodWrapper {
public:
    virtual ~MethodWrapper();
    virtual void invoke(ScriptEngine& engine) = 0;
};

class ScriptEngine {
public:
    virtual ~ScriptEngine();
    // Enters a word of that name that runs the wrapper, which stays the
    // caller's.
    virtual void addMethod(const QString& name, MethodWrapper* wrapper) = 0;
    virtual void pushString(const QString& text) = 0;
    // Pushes the sign-extended value.
    virtual void pushInteger(int32_t value) = 0;
    virtual QString popString() = 0;
    // The low 32 bits of the popped literal.
    virtual int32_t popInteger() = 0;
    virtual void output(const QString& text) = 0;
};

// A definition without a body that runs its wrapper with its engine.
class Unwrapper : public PCFA {
public:
    Unwrapper(MethodWrapper* method, ScriptEngine* scriptEngine) : wrapper(method), engine(scriptEngine) {}
    void execute(ForthInterpreter& interp) override;

    MethodWrapper* wrapper;
    ScriptEngine* engine;
};

// Makes an Unwrapper named name, sealed, in the current word list: what
// ScriptEngine::addMethod does for an engine over interp.
Unwrapper* addUnwrapper(ForthInterpreter& interp, ScriptEngine& engine, const QString& name, MethodWrapper* wrapper);
