#include "ESNatives.h"

#include "ESContext.h"

namespace {

// Registers a built-in constructor (kind 1, id 0) with its prototype object.
ESObject* registerConstructor(ESContext* context, ESClass* esClass, const char* name, const char* qualifiedName,
                              int argumentCount, ESObject* prototypeObject)
{
    ESMethodDescriptor descriptor(name, qualifiedName, argumentCount, 1, 0, nullptr);
    return context->defineConstructor(descriptor, prototypeObject, esClass);
}

// The number of a canonical array index atom (0 to 2^31 - 2), or -1.
int64_t arrayIndex(const ESAtom* atom)
{
    if (atom->number < 100)
        return atom->number; // the index atoms "0" to "99"
    const QString& text = atom->name;
    int n = text.size();
    if (n == 0 || n > 10 || (n > 1 && text[0] == QLatin1Char('0')))
        return -1;
    int64_t value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= 2147483646 ? value : -1;
}

} // namespace

void ESNativeClass::call(ESContext* context, ESObject*, ESObject*, int, ESValue*)
{
    context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin call"));
}

ESObject* ESNativeClass::construct(ESContext* context, ESObject* constructor, int, ESValue*)
{
    if (constructor->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    return nullptr;
}

void ESNativeObject::initialize(ESContext* context)
{
    constructorFunction = registerConstructor(context, this, "Object", "Object", 1, context->objectPrototype);
}

void ESNativeObject::call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin call"));
    ESValue value = ESContext::argument(argumentCount, arguments, 0);
    if (value.isUndefined() || value.isNull())
        arguments[0] = ESValue(context->newPlainObject());
    else
        arguments[0] = ESValue(context->toObjectPointer(value));
}

ESObject* ESNativeObject::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    if (constructor->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    return context->objectFromValue(argumentCount, arguments);
}

void ESNativeFunction::initialize(ESContext* context)
{
    constructorFunction = registerConstructor(context, this, "Function", "Function", 1, context->functionPrototype);
    context->putProperty(context->functionPrototype, ESCommonAtoms::length, ESValue(1.0));
}

void ESNativeArray::initialize(ESContext* context)
{
    constructorFunction = registerConstructor(context, this, "Array", "Array", 0, context->arrayPrototype);
    context->putProperty(context->arrayPrototype, ESCommonAtoms::length, ESValue(0.0));
}

void ESNativeArray::put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value)
{
    ESSlot* lengthSlot = object->findOwn(ESCommonAtoms::length);
    uint32_t length = lengthSlot ? context->toUint32(lengthSlot->value) : 0;
    ESClass::put(context, object, atom, value);
    if (atom == ESCommonAtoms::length) {
        uint32_t newLength = context->toUint32(value);
        // Only entries that exist can go, so the walk is bounded by the
        // property count, not by the old length.
        if (newLength < length) {
            for (ESSlot& slot : object->properties) {
                if (!slot.atom || (slot.flags & ESSlot::DontDelete))
                    continue;
                int64_t index = arrayIndex(slot.atom);
                if (index >= newLength && index < length)
                    slot = ESSlot{nullptr, 0, esUndefined};
            }
        }
        ESClass::put(context, object, atom, ESValue(double(newLength)));
        return;
    }
    int64_t index = arrayIndex(atom);
    if (index >= 0 && index >= length)
        ESClass::put(context, object, ESCommonAtoms::length, ESValue(double(index + 1)));
}

void ESNativeGlobal::initialize(ESContext* context)
{
    ESObject* global = context->globalObject;
    context->putProperty(global, internAtom(QStringLiteral("NaN")), ESValue(esNaN));
    context->putProperty(global, internAtom(QStringLiteral("Infinity")), ESValue(esInfinity));
    context->putProperty(global, internAtom(QStringLiteral("undefined")), esUndefined);
}

void ESNativeError::initialize(ESContext* context)
{
    bool base = context->errorClass == this;
    prototype = context->newObject(base ? context->objectPrototype : context->errorClass->prototypeObject(), this);
    context->putProperty(prototype, internAtom(QStringLiteral("name")),
                         ESValue(internAtom(QString::fromUtf8(kindName))));
    if (base)
        context->putProperty(prototype, internAtom(QStringLiteral("message")), ESValue(internAtom(QString())));
    constructorFunction = registerConstructor(context, this, kindName, "Error", 1, prototype);
}

void ESNativeError::call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* arguments)
{
    if (function->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin call"));
    arguments[0] = ESValue(construct(context, function, argumentCount, arguments));
}

ESObject* ESNativeError::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    if (constructor->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    ESObject* error = context->newObject(prototype, context->errorClass);
    if (argumentCount > 0 && !arguments[0].isUndefined())
        context->putProperty(error, internAtom(QStringLiteral("message")), arguments[0]);
    return error;
}
