// String objects, the String constructor with fromCharCode and the methods of
// String.prototype. Lengths and positions count UTF-16 code units.
#include "ESNatives.h"

#include "ESContext.h"

#include <QCollator>

#include <climits>
#include <cmath>
#include <vector>

namespace {

enum StringMethod {
    StringConstructor = 0,
    FromCharCode = 1,
    StringToString = 2,
    StringValueOf = 3,
    CharAt = 4,
    CharCodeAt = 5,
    StringConcat = 6,
    IndexOf = 7,
    LastIndexOf = 8,
    LocaleCompare = 9,
    Match = 10,
    Replace = 11,
    Search = 12,
    StringSlice = 13,
    Split = 14,
    Substring = 15,
    ToLowerCase = 16,
    ToLocaleLowerCase = 17,
    ToUpperCase = 18,
    ToLocaleUpperCase = 19,
    Trim = 20,
};

struct MethodEntry {
    const char* name;
    const char* qualifiedName;
    int argumentCount;
    int id;
};

const MethodEntry prototypeMethods[] = {
    {"toString", "String.prototype.toString", 0, StringToString},
    {"valueOf", "String.prototype.valueOf", 0, StringValueOf},
    {"charAt", "String.prototype.charAt", 1, CharAt},
    {"charCodeAt", "String.prototype.charCodeAt", 1, CharCodeAt},
    {"concat", "String.prototype.concat", 0, StringConcat},
    {"indexOf", "String.prototype.indexOf", 2, IndexOf},
    {"lastIndexOf", "String.prototype.lastIndexOf", 2, LastIndexOf},
    {"localeCompare", "String.prototype.localeCompare", 1, LocaleCompare},
    {"match", "String.prototype.match", 1, Match},
    {"replace", "String.prototype.replace", 2, Replace},
    {"search", "String.prototype.search", 1, Search},
    {"slice", "String.prototype.slice", 2, StringSlice},
    {"split", "String.prototype.split", 2, Split},
    {"substring", "String.prototype.substring", 2, Substring},
    {"toLowerCase", "String.prototype.toLowerCase", 0, ToLowerCase},
    {"toLocaleLowerCase", "String.prototype.toLocaleLowerCase", 0, ToLocaleLowerCase},
    {"toUpperCase", "String.prototype.toUpperCase", 0, ToUpperCase},
    {"toLocaleUpperCase", "String.prototype.toLocaleUpperCase", 0, ToLocaleUpperCase},
    {"trim", "String.prototype.trim", 0, Trim},
};

// An integer position as a 32-bit value: out-of-range values, infinities
// included, are clamped rather than wrapped.
int clampedInt32(double d)
{
    if (d <= double(INT_MIN))
        return INT_MIN;
    if (d >= double(INT_MAX))
        return INT_MAX;
    return int(d);
}

int clamp(double d, int low, int high)
{
    if (d <= low)
        return low;
    if (d >= high)
        return high;
    return int(d);
}

// Refuses a text of that many code units before it is built.
void checkTextSize(ESContext* context, qint64 units)
{
    if (units > qint64(INT_MAX / 2))
        context->checkMemory(size_t(-1));
    context->checkMemory(size_t(units) * sizeof(QChar));
}

ESValue atomValue(ESContext* context, const QString& text)
{
    return ESValue(context->internString(text));
}

// Whether get of toString on the object finds String.prototype.toString, so
// the internal text is what StringToString would give.
bool usesBuiltinToString(ESContext* context, ESObject* object)
{
    static ESAtom* const toStringAtom = internAtom(QStringLiteral("toString"));
    ESValue method = object->esClass->get(context, object, toStringAtom);
    return method.type == ESValue::Object && method.object && method.object->esClass == context->stringClass &&
           method.object->methodId == StringToString;
}

// The text of this: StringToString of the object.
QString thisText(ESContext* context, ESObject* thisObject)
{
    if (!thisObject)
        thisObject = context->globalObject;
    const ESValue& value = thisObject->value;
    if (thisObject->esClass == context->stringClass && !thisObject->code && value.isString() &&
        usesBuiltinToString(context, thisObject))
        return textOf(value);
    return context->toString(ESValue(thisObject));
}

QString replaceAll(ESContext* context, const QString& text, const QString& search, const QString& replacement)
{
    int textLength = text.size();
    int searchLength = search.size();
    if (searchLength == 0) {
        checkTextSize(context, qint64(textLength) + qint64(textLength + 1) * replacement.size());
        QString result;
        result.reserve(textLength + (textLength + 1) * replacement.size());
        for (QChar c : text) {
            result += replacement;
            result += c;
        }
        result += replacement;
        return result;
    }
    int found = text.indexOf(search, 0);
    if (found < 0)
        return text;
    if (replacement.size() > searchLength) {
        qint64 count = text.count(search); // an upper bound: it counts overlaps
        checkTextSize(context, textLength + count * (replacement.size() - searchLength));
    }
    QString result;
    int from = 0;
    while (found >= 0) {
        result += text.midRef(from, found - from);
        result += replacement;
        from = found + searchLength;
        found = text.indexOf(search, from);
    }
    result += text.midRef(from);
    return result;
}

// The atom of units [from, from + count) of text; an existing atom is found
// without copying the units.
ESValue partAtom(ESContext* context, const QString& text, int from, int count)
{
    const QString view = QString::fromRawData(text.constData() + from, count);
    if (ESAtom* atom = findAtom(view))
        return ESValue(atom);
    return ESValue(context->internString(QString(text.constData() + from, count)));
}

// The parts of text between occurrences of separator as a new array of atoms.
// The parts are counted first: the array, and the list of parts it is made
// from, must fit the memory limit before either is built.
ESValue splitText(ESContext* context, const QString& text, const QString& separator)
{
    size_t count = separator.isEmpty() ? size_t(text.size()) + 2 : 1;
    for (int found = separator.isEmpty() ? -1 : text.indexOf(separator); found >= 0;
         found = text.indexOf(separator, found + separator.size()))
        ++count;
    context->checkMemory(count * (sizeof(ESValue) + ESObject::SlotCost));
    std::vector<ESValue> parts;
    parts.reserve(count);
    if (separator.isEmpty()) {
        ESValue empty(context->internString(QString()));
        parts.push_back(empty);
        for (int i = 0; i < text.size(); ++i)
            parts.push_back(partAtom(context, text, i, 1));
        parts.push_back(empty);
    } else {
        int from = 0;
        for (int found = text.indexOf(separator); found >= 0; found = text.indexOf(separator, from)) {
            parts.push_back(partAtom(context, text, from, found - from));
            from = found + separator.size();
        }
        parts.push_back(partAtom(context, text, from, text.size() - from));
    }
    return ESValue(context->newArray(int(parts.size()), parts.data()));
}

} // namespace

ESNativeString::ESNativeString() : ESNativeClass("String") {}

ESNativeString::~ESNativeString() = default;

void ESNativeString::initialize(ESContext* context)
{
    context->stringPrototype->value = ESValue(internAtom(QString()));
    constructorFunction = registerConstructor(context, "String", "String", 1, context->stringPrototype);
    context->putProperty(context->stringPrototype, ESCommonAtoms::length, ESValue(1.0));
    registerMethod(context, constructorFunction, "fromCharCode", "String.fromCharCode", 0, FromCharCode);
    for (const MethodEntry& method : prototypeMethods)
        registerMethod(context, context->stringPrototype, method.name, method.qualifiedName, method.argumentCount,
                       method.id);
}

// The class's method function objects are no String objects: they keep an
// ordinary "length".
ESValue ESNativeString::get(ESContext* context, ESObject* object, ESAtom* atom)
{
    if (atom == ESCommonAtoms::length && !object->code) {
        const ESValue& text = object->value;
        if (text.isString())
            return ESValue(double(textLength(text)));
    }
    return ESClass::get(context, object, atom);
}

void ESNativeString::put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value)
{
    if (atom != ESCommonAtoms::length || object->code)
        ESClass::put(context, object, atom, value);
}

ESObject* ESNativeString::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    if (constructor->methodId != StringConstructor)
        context->throwError(context->errorConstructor(), QStringLiteral("bad signature in builtin construct"));
    ESAtom* text = context->internString(context->toString(ESContext::argument(argumentCount, arguments, 0)));
    return context->newObjectWithValue(context->stringPrototype, this, ESValue(text));
}

void ESNativeString::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                          ESValue* arguments)
{
    auto arg = [&](int index) { return ESContext::argument(argumentCount, arguments, index); };
    switch (function->methodId) {
    case StringConstructor:
        arguments[0] = atomValue(context, context->toString(arg(0)));
        return;
    case FromCharCode: {
        QString text;
        text.reserve(argumentCount);
        for (int i = 0; i < argumentCount; ++i)
            text.append(QChar(context->toUint16(arguments[i])));
        arguments[0] = atomValue(context, text);
        return;
    }
    case StringToString:
    case StringValueOf:
        if (!thisObject || thisObject->esClass != this || thisObject->code)
            context->throwError(context->typeErrorConstructor(),
                                function->methodId == StringToString
                                    ? QStringLiteral("String.prototype.toString called on non-String object")
                                    : QStringLiteral("String.prototype.valueOf called on non-String object"));
        arguments[0] = thisObject->value;
        return;
    default:
        break;
    }

    if (function->methodId < CharAt || function->methodId > Trim)
        badCall(context);
    const QString text = thisText(context, thisObject);
    const int length = text.size();
    switch (function->methodId) {
    case CharAt:
    case CharCodeAt: {
        double position = context->toInteger(arg(0));
        bool inside = position >= 0 && position < length;
        if (function->methodId == CharAt)
            arguments[0] = atomValue(context, inside ? QString(text[int(position)]) : QString());
        else
            arguments[0] = ESValue(inside ? double(text[int(position)].unicode()) : esNaN);
        return;
    }
    case StringConcat: {
        QString result = text;
        for (int i = 0; i < argumentCount; ++i) {
            QString part = context->toString(arguments[i]);
            checkTextSize(context, qint64(result.size()) + part.size());
            result += part;
        }
        arguments[0] = atomValue(context, result);
        return;
    }
    case IndexOf:
    case Search: {
        QString search = context->toString(arg(0));
        int start = 0;
        if (function->methodId == IndexOf && !arg(1).isUndefined())
            start = std::max(0, clampedInt32(context->toInteger(arg(1))));
        int found = start > length ? -1 : search.isEmpty() ? start : text.indexOf(search, start);
        arguments[0] = ESValue(double(found));
        return;
    }
    case LastIndexOf: {
        QString search = context->toString(arg(0));
        // A position that is no number (undefined included) is +Infinity.
        const double position = context->toDouble(arg(1));
        int start = std::isnan(position) ? length : clamp(context->toInteger(ESValue(position)), 0, length);
        int found;
        if (search.isEmpty())
            found = start;
        else if (search.size() > length)
            found = -1;
        else
            found = text.lastIndexOf(search, std::min(start, length - search.size()));
        arguments[0] = ESValue(double(found));
        return;
    }
    case LocaleCompare: {
        QString other = context->toString(arg(0));
        if (!collator)
            collator = std::make_unique<QCollator>();
        arguments[0] = ESValue(double(collator->compare(text, other)));
        return;
    }
    case Match:
        arguments[0] = esUndefined;
        return;
    case Replace: {
        QString search = context->toString(arg(0));
        QString replacement = context->toString(arg(1));
        arguments[0] = atomValue(context, replaceAll(context, text, search, replacement));
        return;
    }
    case StringSlice: {
        auto position = [&](const ESValue& value) {
            int p = clampedInt32(context->toInteger(value));
            if (p < 0)
                return std::max(length + p, 0);
            return std::min(p, length);
        };
        int start = position(arg(0));
        int end = arg(1).isUndefined() ? length : position(arg(1));
        arguments[0] = atomValue(context, end > start ? text.mid(start, end - start) : QString());
        return;
    }
    case Split: {
        arguments[0] = splitText(context, text, context->toString(arg(0)));
        return;
    }
    case Substring: {
        int a = clamp(context->toInteger(arg(0)), 0, length);
        int b = arg(1).isUndefined() ? length : clamp(context->toInteger(arg(1)), 0, length);
        arguments[0] = atomValue(context, text.mid(std::min(a, b), std::abs(a - b)));
        return;
    }
    case ToLowerCase:
    case ToLocaleLowerCase:
        arguments[0] = atomValue(context, text.toLower());
        return;
    case ToUpperCase:
    case ToLocaleUpperCase:
        arguments[0] = atomValue(context, text.toUpper());
        return;
    case Trim:
        arguments[0] = atomValue(context, text.simplified());
        return;
    default:
        badCall(context);
    }
}
