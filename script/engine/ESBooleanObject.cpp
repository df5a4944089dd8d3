// Boolean objects: the Boolean constructor and Boolean.prototype's methods.
#include "ESNatives.h"

#include "ESContext.h"

namespace {

enum BooleanMethod { Constructor = 0, ToString = 1, ValueOf = 2 };

} // namespace

void ESNativeBoolean::initialize(ESContext* context)
{
    context->booleanPrototype->value = esFalse;
    ESMethodDescriptor constructor("Boolean", "Boolean", 1, 1, Constructor, nullptr);
    constructorFunction = context->defineConstructor(constructor, context->booleanPrototype, this);
    context->putProperty(context->booleanPrototype, ESCommonAtoms::length, ESValue(1.0));
    ESMethodDescriptor toString("toString", "Boolean.prototype.toString", 0, 0, ToString, nullptr);
    context->defineHostMethod(context->booleanPrototype, toString, context->functionPrototype, this);
    ESMethodDescriptor valueOf("valueOf", "Boolean.prototype.valueOf", 0, 0, ValueOf, nullptr);
    context->defineHostMethod(context->booleanPrototype, valueOf, context->functionPrototype, this);
}

void ESNativeBoolean::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                           ESValue* arguments)
{
    switch (function->methodId) {
    case Constructor:
        arguments[0] = ESContext::booleanValue(context->toBoolean(ESContext::argument(argumentCount, arguments, 0)));
        return;
    case ToString:
    case ValueOf: {
        if (!thisObject || thisObject->esClass != this || thisObject->code)
            context->throwError(context->typeErrorConstructor(),
                                function->methodId == ToString
                                    ? QStringLiteral("Boolean.prototype.toString called on non-Boolean object")
                                    : QStringLiteral("Boolean.prototype.valueOf called on non-Boolean object"));
        bool value = context->toBoolean(thisObject->value);
        if (function->methodId == ToString)
            arguments[0] = ESValue(value ? ESCommonAtoms::trueAtom : ESCommonAtoms::falseAtom);
        else
            arguments[0] = ESContext::booleanValue(value);
        return;
    }
    default:
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin call"));
    }
}

ESObject* ESNativeBoolean::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    if (constructor->methodId != Constructor)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    ESValue result = context->callWithArguments(constructor, nullptr, argumentCount, arguments);
    context->toObjectOrNull(result);
    return result.object;
}
