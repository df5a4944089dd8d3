// The global functions, Object and Function.
#include "ESCompiler.h"
#include "ESContext.h"
#include "ESNatives.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace {

// Provides the global functions, such as eval, parseInt and load, and the built-in Object and
// Function. Each of the three native classes registers its functions with ids in initialize and
// switches on function->methodId in call, where id 0 stands for the constructor called as a plain
// function. Results are written over arguments[0], so the inputs are read first. Script text
// arrives by three routes: eval runs a string, load finds a file, reads it up to a NUL and runs
// it, and Function compiles its arguments into a new function.
enum GlobalMethod { Eval = 1, ParseInt, ParseFloat, IsNaN, IsFinite, LoadScript };
// These ids are matched only inside ESNativeObject::call, so they may repeat values used by the
// other enums here. 0 is taken by the constructor.
enum ObjectMethod {
    ObjectToString = 2,
    ObjectToLocaleString,
    ObjectValueOf,
    HasOwnProperty,
    IsPrototypeOf,
    IsEnumerable
};
enum FunctionMethod { FunctionToString = 1 };

// The first space-separated word of a text (empty when there is none).
QString firstWord(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.first();
}

// Converts the first word as a whole, so "42 px" gives 42 while "42px" gives NaN. A number outside
// the int range also gives NaN, because toInt then reports failure.
ESValue parseInt(ESContext* context, const ESValue& string, const ESValue& radixValue)
{
    QString word = firstWord(context->toString(string));
    int radix;
    if (radixValue.isUndefined()) {
        // Without a radix the prefix decides: "0x1F" is read in base 16 as 31, "010" in base 8 as
        // 8, and "10" in base 10.
        radix = word.startsWith(QLatin1String("0x")) ? 16 : word.startsWith(QLatin1Char('0')) ? 8 : 10;
    } else {
        radix = context->toInt32(radixValue);
        // An explicit 0 also asks for detection by prefix, and here "0X" counts as well as "0x".
        // Other radixes must lie in 2 to 36, the range toInt can convert.
        if (radix == 0)
            radix = word.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? 16
                    : word.startsWith(QLatin1Char('0'))                       ? 8
                                                                              : 10;
        else if (radix < 2 || radix > 36)
            return ESValue(esNaN);
    }
    bool ok = false;
    int value = word.toInt(&ok, radix);
    return ESValue(ok ? double(value) : esNaN);
}

// Like parseInt, needs the entire first word to be a number: "1.5 kg" gives 1.5, while "1.5kg" or
// an empty text gives NaN.
ESValue parseFloat(ESContext* context, const ESValue& string)
{
    bool ok = false;
    float value = firstWord(context->toString(string)).toFloat(&ok);
    return ESValue(ok ? double(value) : esNaN);
}

// Runs a string, or an object that unwraps to one, as script text. Any other argument is handed
// back after unwrapping without running anything. A completion that is not Normal yields
// undefined, in contrast to evaluateFile, which rethrows a Throw.
ESValue evalText(ESContext* context, const ESValue& argument)
{
    ESValue value = context->unwrappedPrimitive(argument);
    if (!value.isString())
        return value;
    ESCompletion completion = context->evaluate(QString(), context->toString(value));
    return completion.kind == ESCompletion::Normal ? completion.value : esUndefined;
}

// A file's bytes up to its first NUL byte. Reading stops there, so endless
// devices end; other large files are held to the memory limit.
bool readUpToNul(ESContext* context, QFile& file, QByteArray& bytes)
{
    char buffer[65536];
    for (;;) {
        qint64 count = file.read(buffer, sizeof buffer);
        if (count < 0)
            return false;
        // End of file without a NUL is a success too, so an empty file counts as read and is run
        // as an empty script.
        if (count == 0)
            return true;
        const char* nul = static_cast<const char*>(memchr(buffer, 0, size_t(count)));
        // Only the bytes before the NUL are kept: a block starting "ab", NUL, "cd" contributes 2
        // bytes.
        qint64 keep = nul ? qint64(nul - buffer) : count;
        // Checked before the append, so the limit applies before the array grows by this block.
        context->checkMemory(size_t(bytes.size() + keep) * 3);
        bytes.append(buffer, int(keep));
        if (nul)
            return true;
    }
}

} // namespace

// --- The global object ---------------------------------------------------------

void ESNativeGlobal::initialize(ESContext* context)
{
    ESObject* global = context->globalObject;
    context->putProperty(global, internAtom(QStringLiteral("NaN")), ESValue(esNaN));
    context->putProperty(global, internAtom(QStringLiteral("Infinity")), ESValue(esInfinity));
    context->putProperty(global, internAtom(QStringLiteral("undefined")), esUndefined);
    registerMethod(context, global, "eval", "eval", 1, Eval);
    registerMethod(context, global, "parseInt", "parseInt", 2, ParseInt);
    registerMethod(context, global, "parseFloat", "parseFloat", 1, ParseFloat);
    registerMethod(context, global, "isNaN", "isNaN", 1, IsNaN);
    registerMethod(context, global, "isFinite", "isFinite", 1, IsFinite);
    registerMethod(context, global, "load", "load", 1, LoadScript);
}

void ESNativeGlobal::call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* arguments)
{
    // Copied out before the switch, because the result overwrites the same slot.
    ESValue first = ESContext::argument(argumentCount, arguments, 0);
    switch (function->methodId) {
    case Eval:
        arguments[0] = evalText(context, first);
        break;
    case ParseInt:
        arguments[0] = parseInt(context, first, ESContext::argument(argumentCount, arguments, 1));
        break;
    case ParseFloat:
        arguments[0] = parseFloat(context, first);
        break;
    case IsNaN:
        arguments[0] = ESContext::booleanValue(std::isnan(context->toDouble(first)));
        break;
    case IsFinite:
        arguments[0] = ESContext::booleanValue(ESContext::isFinite(context->toDouble(first)));
        break;
    case LoadScript:
        arguments[0] = ESContext::booleanValue(loadFile(context, context->toString(first)));
        break;
    default:
        badCall(context);
    }
}

// None of the global functions can be used with new. There is no return statement because
// throwError does not return.
ESObject* ESNativeGlobal::construct(ESContext* context, ESObject*, int, ESValue*)
{
    context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
}

// Tries the name as given, then under each load path in order: with paths "lib" and "test", "a.js"
// is looked for as a.js, lib/a.js and test/a.js. The first file that opens and reads is run and
// ends the search, even if its script throws. Returns false only when no candidate could be read.
bool ESNativeGlobal::loadFile(ESContext* context, const QString& fileName)
{
    QStringList candidates{fileName};
    for (const QString& directory : loadPaths)
        candidates.append(directory + QLatin1Char('/') + fileName);
    for (const QString& path : candidates) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes;
        if (!readUpToNul(context, file, bytes))
            continue;
        // Closed before the script runs, since the script may call load itself and would otherwise
        // hold one open file per nesting level.
        file.close();
        evaluateFile(context, path, bytes);
        return true;
    }
    return false;
}

void ESNativeGlobal::evaluateFile(ESContext* context, const QString& path, const QByteArray& bytes)
{
    int end = bytes.indexOf('\0');
    // Latin-1 maps each byte to one character, so decoding cannot fail, but a character stored as
    // two bytes in UTF-8 arrives as two characters. The cut at NUL is repeated here for callers
    // whose bytes have not been trimmed.
    QString text = QString::fromLatin1(bytes.constData(), end < 0 ? bytes.size() : end);
    ESCompletion completion = context->evaluate(path, text);
    // Passes a script error on to whoever asked for the file; other kinds of completion are
    // dropped along with their value.
    if (completion.kind == ESCompletion::Throw)
        throw ESException(completion.value);
}

// --- Object --------------------------------------------------------------------

void ESNativeObject::initialize(ESContext* context)
{
    constructorFunction = registerConstructor(context, "Object", "Object", 1, context->objectPrototype);
    ESObject* prototype = context->objectPrototype;
    registerMethod(context, prototype, "toString", "Object.prototype.toString", 0, ObjectToString);
    registerMethod(context, prototype, "toLocaleString", "Object.prototype.toLocaleString", 0, ObjectToLocaleString);
    registerMethod(context, prototype, "valueOf", "Object.prototype.valueOf", 0, ObjectValueOf);
    registerMethod(context, prototype, "hasOwnProperty", "Object.prototype.hasOwnProperty", 1, HasOwnProperty);
    registerMethod(context, prototype, "isPrototypeOf", "Object.prototype.isPrototypeOf", 1, IsPrototypeOf);
    registerMethod(context, prototype, "propertyIsEnumerable", "Object.prototype.propertyIsEnumerable", 1,
                   IsEnumerable);
}

void ESNativeObject::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                          ESValue* arguments)
{
    // A call without a this object acts on the global object, so self is not null in the cases
    // below.
    ESObject* self = thisObject ? thisObject : context->globalObject;
    ESValue first = ESContext::argument(argumentCount, arguments, 0);
    switch (function->methodId) {
    case 0:
        if (first.isUndefined() || first.isNull())
            arguments[0] = ESValue(context->newPlainObject());
        else
            arguments[0] = ESValue(context->toObjectPointer(first));
        break;
    case ObjectToString:
    case ObjectToLocaleString: {
        // The class name comes from the object's native class, giving for example "[object Date]"
        // if that name is "Date"; an object without a class reports "Object".
        const char* className = self->esClass ? self->esClass->name : "Object";
        arguments[0] = ESValue(
            context->internString(QStringLiteral("[object ") + QString::fromUtf8(className) + QLatin1Char(']')));
        break;
    }
    case ObjectValueOf:
        arguments[0] = context->unwrappedPrimitive(ESValue(self));
        break;
    case HasOwnProperty:
        arguments[0] = ESContext::booleanValue(self->findOwn(context->toAtom(first)) != nullptr);
        break;
    case IsPrototypeOf: {
        bool found = false;
        // A value can have the object type and still hold a null pointer, so both are tested
        // before the prototype is read.
        if (first.isObject() && first.object) {
            // The walk starts at the argument's prototype, not the argument itself, so an object
            // is not reported as its own prototype.
            for (ESObject* o = first.object->prototype; o && !found; o = o->prototype)
                found = o == self;
        }
        arguments[0] = ESContext::booleanValue(found);
        break;
    }
    case IsEnumerable: {
        // Looks at own properties only; a missing or inherited one gives a null slot and so false.
        ESSlot* slot = self->findOwn(context->toAtom(first));
        arguments[0] = ESContext::booleanValue(slot && !(slot->flags & ESSlot::DontEnum));
        break;
    }
    default:
        badCall(context);
    }
}

ESObject* ESNativeObject::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    if (constructor->methodId != 0)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    return context->objectFromValue(argumentCount, arguments);
}

// --- Function ------------------------------------------------------------------

void ESNativeFunction::initialize(ESContext* context)
{
    constructorFunction = registerConstructor(context, "Function", "Function", 1, context->functionPrototype);
    context->putProperty(context->functionPrototype, ESCommonAtoms::length, ESValue(1.0));
    registerMethod(context, context->functionPrototype, "toString", "Function.prototype.toString", 0, FunctionToString);
}

void ESNativeFunction::call(ESContext* context, ESObject* function, ESObject*, int argumentCount, ESValue* arguments)
{
    switch (function->methodId) {
    case 0: {
        QString parameters;
        // All arguments but the last are parameter text, joined with commas: Function("a", "b",
        // "return a+b") compiles parameters "a,b" with body "return a+b". One argument may itself
        // hold several names, as in "a,b".
        for (int i = 0; i + 1 < argumentCount; ++i) {
            if (!parameters.isEmpty())
                parameters += QLatin1Char(',');
            parameters += context->toString(arguments[i]);
        }
        QString body = context->toString(ESContext::argument(argumentCount, arguments, argumentCount - 1));
        // The compiled code stays with the context; its texts bound its size.
        context->chargeMemory(size_t(parameters.size() + body.size()) * 16);
        // Functions made from text close over the global scope only.
        ESObject* scope = context->scopeChain;
        context->scopeChain = nullptr;
        // The destructor puts the caller's scope chain back on every way out, including an
        // exception from the compiler. Without it, a syntax error in the text would leave the
        // context with a null scope chain.
        struct RestoreScope {
            ESContext* c;
            ESObject* scope;
            ~RestoreScope() { c->scopeChain = scope; }
        } restore{context, scope};
        ESCompiler compiler(context);
        arguments[0] = ESValue(compiler.compileFunction(parameters, body));
        break;
    }
    case FunctionToString:
        // The same fixed text is returned whatever function it is called on; the source is not
        // reproduced.
        arguments[0] = ESValue(internAtom(QStringLiteral("<<function>>")));
        break;
    default:
        badCall(context);
    }
}

ESObject* ESNativeFunction::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    return constructByCall(context, constructor, argumentCount, arguments);
}
