// Calls, constructs, activations, scopes and ESContext::evaluate.
#include "ESClass.h"
#include "ESCompiledCode.h"
#include "ESCompiler.h"
#include "ESContext.h"
#include "ESNatives.h"

#include <memory>

namespace {

size_t compiledSize(const ESCompiledCode* code)
{
    return sizeof(ESCompiledCode) + size_t(code->capacity) * (1 + sizeof(int32_t)) +
           code->numberPool.capacity() * sizeof(double) + code->variableSlots.capacity() * sizeof(ESSlot) +
           code->atoms.capacity() * sizeof(ESAtom*);
}

// Restores a call's frame and stack top however the call ends; while the
// call runs, its frame is linked from the context for the collector.
struct FrameGuard {
    FrameGuard(ESContext* c, ESObject* function, uint32_t top)
        : context(c), frame{function, c->thisObject, c->scopeChain, c->frames}, argumentPointer(c->argumentPointer),
          argumentCount(c->argumentCount), stackTop(top)
    {
        c->frames = &frame;
    }
    ~FrameGuard()
    {
        context->frames = frame.previous;
        context->thisObject = frame.thisObject;
        context->argumentPointer = argumentPointer;
        context->argumentCount = argumentCount;
        context->scopeChain = frame.scopeChain;
        context->valueStackTop = stackTop;
    }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;

    ESContext* context;
    ESCallFrame frame;
    ESValue* argumentPointer;
    int32_t argumentCount;
    uint32_t stackTop;
};

} // namespace

// --- evaluate ----------------------------------------------------------------

ESCompletion ESContext::evaluate(const QString& name, const QString& text)
{
    // Everything a run may leave changed is put back on every exit, fatal
    // errors and foreign exceptions included. A nested run (from a poll or
    // eval) also gives back the outer run's text for its error reports.
    struct Restore {
        ESContext* c;
        bool nested;
        uint32_t top;
        ESValue value;
        ESObject* scope;
        ESObject* self;
        ESValue* arguments;
        int32_t count;
        uint32_t line;
        QString file;
        QString source;
        ~Restore()
        {
            c->valueStackTop = top;
            c->valueRegister = value;
            c->scopeChain = scope;
            c->thisObject = self;
            c->argumentPointer = arguments;
            c->argumentCount = count;
            c->currentLine = line;
            if (nested) {
                c->fileName = file;
                c->sourceText = source;
            }
        }
    } restore{this,          runDepth > 0, valueStackTop, valueRegister, scopeChain, thisObject, argumentPointer,
              argumentCount, currentLine,  fileName,      sourceText};

    fileName = name;
    sourceText = text;
    try {
        size_t firstFunction = compiledCodes.size();
        std::unique_ptr<ESCompiledCode> program;
        {
            ESCompiler compiler(this);
            try {
                compiler.parseScript(text);
                program.reset(compiler.compileProgram());
            } catch (...) {
                // Nothing of the text ran: the records of its functions go,
                // uncharged as they are, with their numbers.
                for (size_t i = firstFunction; i < compiledCodes.size(); ++i)
                    delete compiledCodes[i];
                compiledCodes.resize(firstFunction);
                throw;
            }
        }
        for (size_t i = firstFunction; i < compiledCodes.size(); ++i)
            chargeMemory(compiledSize(compiledCodes[i]));
        size_t programSize = compiledSize(program.get());
        chargeMemory(programSize);
        struct Release {
            ESContext* c;
            size_t bytes;
            ~Release() { c->releaseMemory(bytes); }
        } release{this, programSize};
        currentLine = 0;
        runBytecode(this, program.get());
        return ESCompletion{ESCompletion::Normal, valueRegister, QString()};
    } catch (const ESException& exception) {
        return ESCompletion{ESCompletion::Throw, exception.value, QString()};
    }
}

void ESContext::deleteCompiledCodes()
{
    for (ESCompiledCode* code : compiledCodes)
        delete code;
    compiledCodes.clear();
}

// --- Calls -------------------------------------------------------------------

void ESContext::call(ESObject* function, ESObject* self, int count, bool fromScript)
{
    if (valueStackTop >= valueStackSize)
        stackTooSmall();
    ESFunctionCode* code = function->code;
    if (!code)
        throwError(typeErrorConstructor(), QStringLiteral("can only call function objects"));
    while (count < code->parameterCount) {
        if (valueStackTop >= valueStackSize)
            stackTooSmall();
        valueStack[valueStackTop++] = esUndefined;
        ++count;
    }
    uint32_t base = valueStackTop - uint32_t(count);

    if (function->methodId >= 0) {
        // Slot 0 of a call without arguments is the free entry at the top;
        // it is held for the call so nested runs cannot overwrite it.
        FrameGuard guard(this, function, base);
        ESValue* arguments = valueStack + base;
        if (count == 0) {
            if (valueStackTop >= valueStackSize)
                stackTooSmall();
            valueStack[valueStackTop++] = esUndefined;
        }
        function->esClass->call(this, function, self, count, arguments);
        valueRegister = arguments[0];
        return;
    }
    ESCompiledCode* compiled = code->compiled;
    if (!compiled) {
        valueStackTop = base;
        valueRegister = esUndefined;
        return;
    }

    FrameGuard guard(this, function, base);
    argumentPointer = valueStack + base;
    argumentCount = count;
    scopeChain = code->scope;
    int locals = compiled->localCount;
    if (compiled->activation) {
        ESObject* activation = newObject(nullptr, activationClass);
        ESObject* cell = newObjectWithValue(code->scope, nullptr, ESValue(activation));
        ESSlotVector& entries = activation->properties;
        size_t size = size_t(count) + size_t(locals);
        reserveProperties(activation, size);
        int parameters = compiled->parameterCount;
        const std::vector<ESSlot>& slotTemplate = compiled->variableSlots;
        for (int i = 0; i < count; ++i) {
            if (i < parameters)
                entries.push_back(
                    ESSlot{slotTemplate[size_t(i)].atom, slotTemplate[size_t(i)].flags, argumentPointer[i]});
            else
                entries.push_back(ESSlot{nullptr, ESSlot::DontEnum, argumentPointer[i]});
        }
        for (int j = 0; j < locals; ++j) {
            const ESSlot& slot = slotTemplate[size_t(parameters + j)];
            entries.push_back(ESSlot{slot.atom, slot.flags, esUndefined});
        }
        scopeChain = cell;
    } else {
        if (uint32_t(locals) >= valueStackSize - valueStackTop)
            stackTooSmall();
        for (int j = 0; j < locals; ++j)
            valueStack[valueStackTop++] = esUndefined;
    }
    thisObject = self;
    directRun = fromScript;
    runBytecode(this, compiled);
}

ESObject* ESContext::construct(ESObject* constructor, int count, ESValue* arguments, bool fromScript)
{
    ESObject* result;
    if (constructor->esClass && constructor->methodId >= 0) {
        result = constructor->esClass->construct(this, constructor, count, arguments);
    } else {
        ESValue prototypeValue =
            constructor->esClass ? constructor->esClass->get(this, constructor, ESCommonAtoms::prototype) : esUndefined;
        ESObject* prototype =
            prototypeValue.type == ESValue::Object && prototypeValue.object ? prototypeValue.object : objectPrototype;
        ESObject* object = newObject(prototype, objectClass);
        ESValue returned = callWithArguments(constructor, object, count, arguments, fromScript);
        result = returned.type == ESValue::Object && returned.object ? returned.object : object;
    }
    if (!result)
        throwError(errorConstructor(), toString(constructor->value) + QStringLiteral(" failed to generate an object"));
    return result;
}

ESValue ESContext::callWithArguments(ESObject* function, ESObject* self, int count, const ESValue* arguments,
                                     bool fromScript)
{
    if (uint32_t(count) + 1 > valueStackSize - valueStackTop)
        stackTooSmall();
    // The arguments may lie on the value stack below the top; they are
    // copied above it.
    valueStack[valueStackTop++] = valueRegister;
    for (int i = 0; i < count; ++i)
        valueStack[valueStackTop++] = arguments[i];
    uint32_t saved = valueStackTop - uint32_t(count) - 1;
    struct Pop {
        ESContext* c;
        uint32_t saved;
        ~Pop()
        {
            c->valueStackTop = saved;
            c->valueRegister = c->valueStack[saved];
        }
    } pop{this, saved};
    call(function, self, count, fromScript);
    return valueRegister;
}

// --- Scopes ------------------------------------------------------------------

ESObject* ESContext::scopeTarget(ESAtom* atom)
{
    for (ESObject* cell = scopeChain; cell; cell = cell->prototype) {
        ESObject* object = cell->value.object;
        if (hasPropertyInChain(object, atom))
            return object;
    }
    return globalObject;
}

ESValue ESContext::scopeGet(ESAtom* atom)
{
    ESObject* target = scopeTarget(atom);
    return target->esClass->get(this, target, atom);
}

void ESContext::scopePut(ESAtom* atom, const ESValue& value)
{
    ESObject* target = scopeTarget(atom);
    target->esClass->put(this, target, atom, value);
}

bool ESContext::scopeDelete(ESAtom* atom)
{
    for (ESObject* cell = scopeChain; cell; cell = cell->prototype) {
        ESObject* object = cell->value.object;
        if (ESSlot* slot = object->findOwn(atom)) {
            if (slot->flags & ESSlot::DontDelete)
                return false;
            *slot = ESSlot{nullptr, 0, esUndefined};
            return true;
        }
    }
    return false;
}
