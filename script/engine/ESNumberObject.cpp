// Number objects: the Number constructor with its constants and
// Number.prototype's methods. Texts are written in the C locale.
#include "ESNatives.h"

#include "ESContext.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// The function object's methodId holds one of these values and call switches on it; a value not
// listed ends in badCall.
enum NumberMethod { NumberConstructor = 0, NumberToString = 2, ToFixed = 3, NumberValueOf = 4 };

} // namespace

void ESNativeNumber::initialize(ESContext* context)
{
    context->numberPrototype->value = ESValue(0.0);
    // Has to be set before the loop below, which puts the constants on constructorFunction.
    constructorFunction = registerConstructor(context, "Number", "Number", 1, context->numberPrototype);
    // MIN_VALUE is the smallest positive denormal, about 5e-324; DBL_MIN would give the smallest
    // normal value instead, about 2.2e-308.
    const struct {
        const char* name;
        double value;
    } constants[] = {
        {"MAX_VALUE", DBL_MAX},
        {"MIN_VALUE", std::numeric_limits<double>::denorm_min()},
        {"NaN", esNaN},
        {"NEGATIVE_INFINITY", -esInfinity},
        {"POSITIVE_INFINITY", esInfinity},
    };
    for (const auto& constant : constants)
        context->putProperty(constructorFunction, internAtom(QString::fromLatin1(constant.name)),
                             ESValue(constant.value));
    registerMethod(context, context->numberPrototype, "toString", "Number.prototype.toString", 1, NumberToString);
    registerMethod(context, context->numberPrototype, "toFixed", "Number.prototype.toFixed", 1, ToFixed);
    registerMethod(context, context->numberPrototype, "valueOf", "Number.prototype.valueOf", 0, NumberValueOf);
}

// The result goes back in arguments[0], which is written even when argumentCount is 0, so the
// caller has to supply at least one slot.
void ESNativeNumber::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                          ESValue* arguments)
{
    ESValue argument = ESContext::argument(argumentCount, arguments, 0);
    switch (function->methodId) {
    case NumberConstructor:
        arguments[0] = ESValue(context->toDouble(argument));
        return;
    case NumberToString: {
        // A receiver with code is callable and is refused even when its class matches. throwError
        // must not return, since thisObject is dereferenced below.
        if (!thisObject || thisObject->esClass != this || thisObject->code)
            context->throwError(context->typeErrorConstructor(),
                                QStringLiteral("Number.prototype.toString called on non-Number object"));
        int radix = context->toInt32(argument);
        // Zero stands for the default, so toString(0) gives decimal text rather than a range
        // error.
        if (radix == 0)
            radix = 10;
        if (radix < 2 || radix > 36)
            context->throwError(context->rangeErrorConstructor(), QStringLiteral("radix should 2 through 36"));
        double value = context->toDouble(thisObject->value);
        arguments[0] = ESValue(context->internString(ESContext::numberToString(value, radix)));
        return;
    }
    case ToFixed: {
        double digits = argument.isUndefined() ? 0.0 : context->toDouble(argument);
        // NaN compares false both ways and so passes this test; the isnan check below catches it
        // before the conversion to int, which is undefined for NaN. A fraction is cut after the
        // test: 2.9 gives two digits, while 20.5 is refused.
        if (digits < 0 || digits > 20)
            context->throwError(context->rangeErrorConstructor(),
                                QStringLiteral("fraction digits should 0 through 20"));
        double value = thisObject ? context->toDouble(thisObject->value) : esNaN;
        // A precision that is no number leaves printf's default of six digits.
        int precision = std::isnan(digits) ? 6 : int(digits);
        // The width of 40 is a minimum: shorter text is padded on the left and trimmed again,
        // longer text is kept whole. With precision 2 the value 1.5 becomes "1.50".
        QString text = QString::asprintf("%40.*f", precision, value).trimmed();
        arguments[0] = ESValue(context->internString(text));
        return;
    }
    case NumberValueOf:
        if (!thisObject || thisObject->esClass != this || thisObject->code)
            context->throwError(context->typeErrorConstructor(),
                                QStringLiteral("Number.prototype.valueOf called on non-Number object"));
        arguments[0] = ESValue(context->toDouble(thisObject->value));
        return;
    default:
        badCall(context);
    }
}

ESObject* ESNativeNumber::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    return constructByCall(context, constructor, argumentCount, arguments);
}
