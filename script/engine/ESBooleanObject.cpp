// Boolean objects: the Boolean constructor and Boolean.prototype's methods.
#include "ESNatives.h"

#include "ESContext.h"

namespace {

enum BooleanMethod { BooleanConstructor = 0, BooleanToString = 1, BooleanValueOf = 2 };

} // namespace

void ESNativeBoolean::initialize(ESContext* context)
{
    context->booleanPrototype->value = esFalse;
    constructorFunction = registerConstructor(context, "Boolean", "Boolean", 1, context->booleanPrototype);
    context->putProperty(context->booleanPrototype, ESCommonAtoms::length, ESValue(1.0));
    registerMethod(context, context->booleanPrototype, "toString", "Boolean.prototype.toString", 0, BooleanToString);
    registerMethod(context, context->booleanPrototype, "valueOf", "Boolean.prototype.valueOf", 0, BooleanValueOf);
}

void ESNativeBoolean::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                           ESValue* arguments)
{
    switch (function->methodId) {
    case BooleanConstructor:
        arguments[0] = ESContext::booleanValue(context->toBoolean(ESContext::argument(argumentCount, arguments, 0)));
        return;
    case BooleanToString:
    case BooleanValueOf: {
        if (!thisObject || thisObject->esClass != this || thisObject->code)
            context->throwError(context->typeErrorConstructor(),
                                function->methodId == BooleanToString
                                    ? QStringLiteral("Boolean.prototype.toString called on non-Boolean object")
                                    : QStringLiteral("Boolean.prototype.valueOf called on non-Boolean object"));
        bool value = context->toBoolean(thisObject->value);
        if (function->methodId == BooleanToString)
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
