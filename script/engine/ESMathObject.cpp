// The Math object: its constants and functions.
#include "ESNatives.h"

#include "ESContext.h"

#include <cmath>
#include <cstdlib>

namespace {

// The ids run without gaps from Abs to Tan because call checks only those two ends. They start at
// 1 since registerConstructor uses 0. A new function needs a row in the table and a case in the
// switch of call, whose default computes the tangent.
enum MathFunction {
    Abs = 1,
    Acos,
    Asin,
    Atan,
    Atan2,
    Ceil,
    Cos,
    Exp,
    Floor,
    Log,
    Max,
    Min,
    Pow,
    Random,
    Round,
    Sin,
    Sqrt,
    Tan,
};

struct FunctionEntry {
    const char* name;
    const char* qualifiedName;
    // Passed on at registration only. It does not limit a call: max and min have 0 here, yet
    // extremum reads all arguments given.
    int argumentCount;
    int id;
};

const FunctionEntry functions[] = {
    {"abs", "Math.abs", 1, Abs},    {"acos", "Math.acos", 1, Acos},       {"asin", "Math.asin", 1, Asin},
    {"atan", "Math.atan", 1, Atan}, {"atan2", "Math.atan2", 2, Atan2},    {"ceil", "Math.ceil", 1, Ceil},
    {"cos", "Math.cos", 1, Cos},    {"exp", "Math.exp", 1, Exp},          {"floor", "Math.floor", 1, Floor},
    {"log", "Math.log", 1, Log},    {"max", "Math.max", 0, Max},          {"min", "Math.min", 0, Min},
    {"pow", "Math.pow", 2, Pow},    {"random", "Math.random", 0, Random}, {"round", "Math.round", 1, Round},
    {"sin", "Math.sin", 1, Sin},    {"sqrt", "Math.sqrt", 1, Sqrt},       {"tan", "Math.tan", 1, Tan},
};

// Math.max (largest) or Math.min: a NaN ends the scan at once; of two zeros
// +0 counts as the larger.
double extremum(ESContext* context, int argumentCount, const ESValue* arguments, bool largest)
{
    // The start value is also the result without arguments: -Infinity for max, Infinity for min.
    double current = largest ? -esInfinity : esInfinity;
    for (int i = 0; i < argumentCount; ++i) {
        double x = context->toDouble(arguments[i]);
        if (std::isnan(x))
            return esNaN;
        // Zeros of either sign compare equal, so the second test looks at the sign bits. For
        // max(-0, 0), -0 first replaces -Infinity, then +0 replaces -0; min(0, -0) ends at -0 the
        // same way.
        if (largest ? x > current : x < current)
            current = x;
        else if (x == 0 && current == 0 && std::signbit(current) == largest && std::signbit(x) != largest)
            current = x;
    }
    return current;
}

// Halves go towards positive infinity: 2.5 gives 3, while -2.5 has the floor -3 and a remainder of
// 0.5, so it gives -2. For NaN and the infinities the remainder is NaN, the comparison fails and
// the floor returns them unchanged.
double roundHalfUp(double x)
{
    // Keeps the sign of a zero result. Without this branch -0.3 would become -1 + 1, which is +0
    // rather than -0.
    if (x == 0 || (x >= -0.5 && x < 0))
        return std::copysign(0.0, x < 0 || std::signbit(x) ? -1.0 : 1.0);
    // x + 0.5 would round first: 0.49999999999999994 and odd integers past
    // 2^52 would come out one too high.
    const double down = std::floor(x);
    return x - down >= 0.5 ? down + 1 : down;
}

} // namespace

void ESNativeMath::initialize(ESContext* context)
{
    ESObject* math = context->newPlainObject();
    context->putProperty(context->globalObject, internAtom(QStringLiteral("Math")), ESValue(math));
    const struct {
        const char* name;
        double value;
    } constants[] = {
        {"E", 2.718281828459045},        {"LN10", 2.302585092994046},     {"LN2", 0.6931471805599453},
        {"LOG2E", 1.4426950408889634},   {"LOG10E", 0.43429448190325176}, {"PI", 3.141592653589793},
        {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
    };
    for (const auto& constant : constants)
        context->putProperty(math, internAtom(QString::fromLatin1(constant.name)), ESValue(constant.value));
    for (const FunctionEntry& function : functions)
        registerMethod(context, math, function.name, function.qualifiedName, function.argumentCount, function.id);
}

// The result replaces arguments[0], so the array needs room for one value even when argumentCount
// is 0, as with random.
void ESNativeMath::call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* arguments)
{
    int id = function->methodId;
    if (id < Abs || id > Tan)
        badCall(context);
    // Handled before the shared conversion below, as these take any number of arguments, including
    // none.
    if (id == Max || id == Min) {
        arguments[0] = ESValue(extremum(context, argumentCount, arguments, id == Max));
        return;
    }
    if (id == Random) {
        // Where int has 32 bits, rand() is at most 2^31 - 1, so the product stays below 1.
        arguments[0] = ESValue(double(std::rand()) * (1.0 / 2147483648.0));
        return;
    }
    double x = context->toDouble(ESContext::argument(argumentCount, arguments, 0));
    double result;
    switch (id) {
    case Abs:
        result = std::fabs(x);
        break;
    case Acos:
        result = std::acos(x);
        break;
    case Asin:
        result = std::asin(x);
        break;
    case Atan:
        result = std::atan(x);
        break;
    case Atan2:
        // The first argument is the ordinate: atan2(1, 0) is half of pi.
        result = std::atan2(x, context->toDouble(ESContext::argument(argumentCount, arguments, 1)));
        break;
    case Ceil:
        result = std::ceil(x);
        break;
    case Cos:
        result = std::cos(x);
        break;
    case Exp:
        result = std::exp(x);
        break;
    case Floor:
        result = std::floor(x);
        break;
    case Log:
        result = std::log(x);
        break;
    case Pow: {
        const double y = context->toDouble(ESContext::argument(argumentCount, arguments, 1));
        // C gives 1 for 1 to the NaN and for -1 or 1 to an infinity.
        if (std::isnan(y) || (std::isinf(y) && std::fabs(x) == 1))
            result = esNaN;
        else
            result = std::pow(x, y);
        break;
    }
    case Round:
        result = roundHalfUp(x);
        break;
    case Sin:
        result = std::sin(x);
        break;
    case Sqrt:
        result = std::sqrt(x);
        break;
    // Only Tan arrives here, given the range check and the earlier returns.
    default:
        result = std::tan(x);
        break;
    }
    arguments[0] = ESValue(result);
}

// Raises an Error for every construct, where the inherited version would return null for id 0.
ESObject* ESNativeMath::construct(ESContext* context, ESObject*, int, ESValue*)
{
    context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
}
