// Boolean objects: the Boolean constructor and Boolean.prototype's methods.
#include "ESNatives.h"

#include "ESContext.h"

namespace {

enum BooleanMethod { Constructor = 0, ToString = 1, ValueOf = 2 };

} // namespace

void ESNativeBoolean::initialize(ESContext* context)
{
    context->booleanPrototype->value = esFalse;
    constructorFunction = registerConstructor(context, "Boolean", "Boolean", 1, context->booleanPrototype);
    context->putProperty(context->booleanPrototype, ESCommonAtoms::length, ESValue(1.0));
    registerMethod(context, context->booleanPrototype, "toString", "Boolean.prototype.toString", 0, ToString);
    registerMethod(context, context->booleanPrototype, "valueOf", "Boolean.prototype.valueOf", 0, ValueOf);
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
        badCall(context);
    }
}

ESObject* ESNativeBoolean::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    return constructByCall(context, constructor, argumentCount, arguments);
}
