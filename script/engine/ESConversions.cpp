#include "ESContext.h"

#include "ESClass.h"
#include "ESNatives.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>

namespace {

// Writes the exact digits of an integral magnitude of 2^53 or more, which
// does not fit the 64-bit paths, by long multiplication in the radix.
QString bigIntegerDigits(double magnitude, int radix)
{
    int exponent;
    // frexp gives a fraction from 0.5 up to 1, so scaling by 2^53 makes it a whole number without
    // rounding. For 2^64 the fraction is 0.5 and the exponent 65, which leaves the mantissa 2^52
    // and 12 doublings to do. A magnitude below 2^53 could leave a negative exponent, and the loop
    // would then skip the division it needs.
    double fraction = std::frexp(magnitude, &exponent);
    uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));
    exponent -= 53;
    std::vector<uint32_t> digits; // least significant first
    for (uint64_t m = mantissa; m; m /= uint64_t(radix))
        digits.push_back(uint32_t(m % uint64_t(radix)));
    // Each pass doubles the whole number in place. A digit is below the radix, so twice the digit
    // plus the carry yields a new carry of at most 1: in radix 10 a 9 with carry 1 gives 19, digit
    // 9 and carry 1.
    for (int i = 0; i < exponent; ++i) {
        uint32_t carry = 0;
        for (uint32_t& digit : digits) {
            uint32_t v = digit * 2 + carry;
            digit = v % uint32_t(radix);
            carry = v / uint32_t(radix);
        }
        if (carry)
            digits.push_back(carry);
    }
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString text;
    text.reserve(int(digits.size()));
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text.append(QLatin1Char(alphabet[*it]));
    return text;
}

// The C locale, made on first use and kept for the life of the process, so that number parsing
// does not depend on the locale the host has set.
locale_t cNumericLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// A trimmed text as a decimal number: an optional sign, then Infinity or
// digits with an optional point and exponent; NaN for anything else.
// Magnitudes past a double's range read as an infinity or zero.
double decimalValue(const QString& text)
{
    const int length = text.size();
    int i = 0;
    if (i < length && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // The sign has been passed already, so this compares all of the remaining text, in this exact
    // case; "Infinityx" and "infinity" fall through to the digit scan and end as NaN.
    if (text.midRef(i) == QLatin1String("Infinity"))
        return text[0] == QLatin1Char('-') ? -esInfinity : esInfinity;
    auto digitsFrom = [&](int& at) {
        const int start = at;
        while (at < length && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'))
            ++at;
        return at - start;
    };
    // Counts digits on both sides of the point together, so "5." and ".5" are numbers while "."
    // and a lone sign are not.
    int digits = digitsFrom(i);
    if (i < length && text[i] == QLatin1Char('.')) {
        ++i;
        digits += digitsFrom(i);
    }
    if (digits == 0)
        return esNaN;
    if (i < length && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < length && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        // An exponent mark needs at least one digit after it: "1e5" is a number, "1e" and "1e+"
        // are NaN.
        if (digitsFrom(i) == 0)
            return esNaN;
    }
    if (i != length)
        return esNaN;
    // The syntax is checked in full before this call because strtod would also take forms such as
    // "nan" or hexadecimal floats and would stop quietly at trailing characters.
    return strtod_l(text.toLatin1().constData(), nullptr, cNumericLocale());
}

} // namespace

// Runs no script: an object is true whatever it wraps, even a Boolean object holding false. NaN is
// true here as well, since it compares unequal to 0.
bool ESContext::toBoolean(const ESValue& value)
{
    switch (value.type) {
    case ESValue::Undefined:
    case ESValue::Null:
        return false;
    case ESValue::Boolean:
    case ESValue::Number:
        return value.number != 0.0;
    case ESValue::String:
    case ESValue::Atom:
        return !textOf(value).isEmpty();
    case ESValue::Object:
        return true;
    default:
        throw ESFatalError(QStringLiteral("bad type in toBoolean"));
    }
}

void ESContext::toNumber(ESValue& value)
{
    value = ESValue(toDouble(value));
}

double ESContext::toDouble(const ESValue& value)
{
    switch (value.type) {
    case ESValue::Undefined:
        return esNaN;
    case ESValue::Null:
        return 0.0;
    case ESValue::Boolean:
    case ESValue::Number:
        return value.number;
    case ESValue::String:
    case ESValue::Atom: {
        QString text = textOf(value).trimmed();
        // Text that is empty once trimmed gives NaN, unlike null, which gives 0.
        if (text.isEmpty())
            return esNaN;
        if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X"))) {
            // Unsigned hexadecimal; a sign after the prefix is no digit.
            QStringRef digits = text.midRef(2);
            if (digits.isEmpty() || digits[0] == QLatin1Char('+') || digits[0] == QLatin1Char('-'))
                return esNaN;
            bool ok = false;
            const qulonglong bits = digits.toULongLong(&ok, 16);
            if (ok)
                return double(bits);
            // Past 64 bits the digits are summed as a double.
            double d = 0;
            // The parse above fails for a bad character as well as for too many digits, so each
            // one is checked again here and the first that is not hexadecimal makes the result
            // NaN.
            for (const QChar c : digits) {
                const int digit = QStringLiteral("0123456789abcdef").indexOf(c, 0, Qt::CaseInsensitive);
                if (digit < 0)
                    return esNaN;
                d = d * 16 + digit;
            }
            return d;
        }
        return decimalValue(text);
    }
    case ESValue::Object: {
        ESValue primitive = value;
        // Works on a copy, so the caller's object is not replaced by its primitive. The result is
        // no longer an object, which keeps the recursion below to one level.
        toPrimitive(primitive, ESValue::Number);
        if (primitive.type == ESValue::Object)
            throw ESFatalError(QStringLiteral("bad type in toNumber"));
        return toDouble(primitive);
    }
    default:
        throw ESFatalError(QStringLiteral("bad type in toNumber"));
    }
}

// Drops the fraction toward zero and keeps the sign: -3.7 becomes -3 and -0.5 becomes -0. NaN
// becomes 0, while zeros and infinities pass through, so callers must be ready for an infinite
// result.
double ESContext::toInteger(const ESValue& value)
{
    double d = toDouble(value);
    if (std::isnan(d))
        return 0.0;
    if (d == 0.0 || std::isinf(d))
        return d;
    return copySign(std::floor(std::fabs(d)), d);
}

namespace {

// The integer modulo 2^32 of a number; 0 for zero, NaN and the infinities.
uint32_t modulo32(double d)
{
    if (d == 0.0 || !std::isfinite(d))
        return 0;
    // fmod keeps the sign of its first operand, so a negative remainder is moved up by 2^32: -1
    // becomes 4294967295, and 4294967298 becomes 2. This keeps the final cast within range.
    double r = std::fmod(std::copysign(std::floor(std::fabs(d)), d), 4294967296.0);
    if (r < 0)
        r += 4294967296.0;
    return uint32_t(r);
}

} // namespace

int32_t ESContext::toInt32(const ESValue& value)
{
    if (value.type == ESValue::Number) {
        double d = value.number;
        // A number already in range needs only the truncating cast, with the same result as
        // modulo32. NaN fails both comparisons and takes the slower path, which returns 0.
        if (d >= -2147483648.0 && d <= 2147483647.0)
            return int32_t(d);
        // The upper half of the unsigned range wraps to negative values: 3000000000 becomes
        // -1294967296. toUint16 and toUint8 keep the low bits of this result.
        return int32_t(modulo32(d));
    }
    return int32_t(modulo32(toDouble(value)));
}

uint32_t ESContext::toUint32(const ESValue& value)
{
    // Follows the same path as toInt32 but keeps the result unsigned, so -1 reads as 4294967295.
    return modulo32(value.type == ESValue::Number ? value.number : toDouble(value));
}

QString ESContext::numberToString(double d, int radix)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    // Negative zero also compares equal to 0.0, so it is written without a sign.
    if (d == 0.0)
        return QStringLiteral("0");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (radix < 2 || radix > 36)
        radix = 10;
    double integral;
    // A number with a fraction is written in decimal with six significant digits whatever radix
    // was asked for: 1234567.5 gives "1.23457e+06". The whole numbers handled below are written
    // exactly.
    if (std::modf(d, &integral) != 0.0)
        return QString::number(d, 'g', 6); // C locale, whatever LC_NUMERIC says
    double magnitude = std::fabs(d);
    if (radix == 10) {
        // The bound is 2^63, the first magnitude a qint64 cannot hold; casting a double past it
        // would be undefined.
        if (magnitude < 9223372036854775808.0)
            return QString::number(qint64(d));
        return (d < 0 ? QStringLiteral("-") : QString()) + bigIntegerDigits(magnitude, 10);
    }
    // In a radix other than 10, a negative number above -2^63 shows its two's complement bits, so
    // -255 in radix 16 is "ffffffffffffff01". From -2^63 down it gets a minus sign and the digits
    // of its magnitude.
    uint64_t bits;
    if (magnitude < 9223372036854775808.0)
        bits = uint64_t(qint64(d)); // negative values as 64-bit two's complement
    else if (d > 0 && magnitude < 18446744073709551616.0)
        bits = uint64_t(d);
    else
        return (d < 0 ? QStringLiteral("-") : QString()) + bigIntegerDigits(magnitude, radix);
    static const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Filled from the end backwards, since division yields the lowest digit first. Radix 2 needs
    // the most room, 64 digits, and no terminator is required because the length is passed on.
    char buffer[65];
    char* p = buffer + sizeof buffer;
    do {
        *--p = alphabet[bits % uint64_t(radix)];
        bits /= uint64_t(radix);
    } while (bits);
    return QString::fromLatin1(p, int(buffer + sizeof buffer - p));
}

// The radix matters only for a plain number. An object is reduced to a primitive first and that is
// written in radix 10, so a Number object ignores the radix.
QString ESContext::toString(const ESValue& value, int radix)
{
    switch (value.type) {
    case ESValue::Undefined:
        return QStringLiteral("undefined");
    case ESValue::Null:
        return QStringLiteral("null");
    case ESValue::Boolean:
        return value.number == 0.0 ? QStringLiteral("false") : QStringLiteral("true");
    case ESValue::Number:
        return numberToString(value.number, radix);
    case ESValue::String:
        return value.string->text();
    case ESValue::Atom:
        return value.atom->name;
    case ESValue::Object: {
        ESValue primitive = value;
        toPrimitive(primitive, ESValue::String);
        if (primitive.type == ESValue::Object)
            throw ESFatalError(QStringLiteral("bad type in toPrimitive"));
        return toString(primitive, 10);
    }
    default:
        throw ESFatalError(QStringLiteral("unknown type in toString"));
    }
}

ESAtom* ESContext::toAtom(const ESValue& value)
{
    switch (value.type) {
    case ESValue::Atom:
        return value.atom;
    case ESValue::String:
        return internString(value.string->text());
    case ESValue::Number: {
        double d = value.number;
        // Array indices skip formatting and hashing once interned.
        if (d >= 0 && d <= 4294967294.0 && d == std::floor(d))
            return internIndex(uint32_t(d));
        return internString(numberToString(d));
    }
    default:
        return internString(toString(value));
    }
}

// Converts in place. throwError does not return, so the first two cases cannot run on into the
// next.
void ESContext::toObject(ESValue& value)
{
    switch (value.type) {
    case ESValue::Undefined:
        throwError(typeErrorConstructor(), QStringLiteral("can't convert undefined to an object"));
    case ESValue::Null:
        throwError(typeErrorConstructor(), QStringLiteral("can't convert null to an object"));
    case ESValue::Object:
        // An object value may hold a null pointer, which is how toObjectOrNull stores undefined
        // and null; it is refused here just as null is.
        if (!value.object)
            throwError(typeErrorConstructor(), QStringLiteral("can't convert null to an object"));
        return;
    default:
        toObjectOrNull(value);
    }
}

// Leaves the caller's value alone. A primitive gets a new wrapper on each call, so a property set
// on the returned object is not seen through the primitive later.
ESObject* ESContext::toObjectPointer(const ESValue& value)
{
    if (value.type == ESValue::Object && value.object)
        return value.object;
    ESValue copy = value;
    toObject(copy);
    return copy.object;
}

// The form of toObject that does not raise a type error for undefined and null: both become an
// object value with a null pointer, which callers have to test for.
void ESContext::toObjectOrNull(ESValue& value)
{
    switch (value.type) {
    case ESValue::Undefined:
    case ESValue::Null:
        value = ESValue(static_cast<ESObject*>(nullptr));
        return;
    case ESValue::Boolean:
        value = ESValue(newObjectWithValue(booleanPrototype, booleanClass, booleanValue(value.number != 0.0)));
        return;
    case ESValue::Number:
        value = ESValue(newObjectWithValue(numberPrototype, numberClass, value));
        return;
    case ESValue::String:
    case ESValue::Atom:
        value = ESValue(newObjectWithValue(stringPrototype, stringClass, value));
        return;
    case ESValue::Object:
        return;
    default:
        throw ESFatalError(QStringLiteral("unknown type in toObject"));
    }
}

// Undoes the wrapping for String, Number and Boolean objects only, by reading the stored value
// without running script. Dates and other objects stay as they are.
void ESContext::unwrapPrimitive(ESValue& value)
{
    if (value.type == ESValue::Object && value.object &&
        (isStringObject(value) || isNumberObject(value) || isBooleanObject(value)))
        value = value.object->value;
}

ESValue ESContext::unwrappedPrimitive(const ESValue& value)
{
    ESValue copy = value;
    unwrapPrimitive(copy);
    return copy;
}

// Replaces an object by a primitive in place, or throws a type error; other values are left alone.
// The hint decides which of the two methods is tried first.
void ESContext::toPrimitive(ESValue& value, uint32_t hint)
{
    if (value.type != ESValue::Object)
        return;
    ESObject* object = value.object;
    if (object == globalObject) {
        if (!globalText) {
            // Kept for the context's life: made as if before every run.
            const QString text = QStringLiteral("[object global]");
            const size_t bytes = sizeof(ESStringBuffer) + sizeof(ESString) + 64 + size_t(text.size()) * sizeof(QChar);
            // Charged before anything is made: if the limit is reached, globalText stays null and
            // a later call starts over.
            chargeMemory(bytes);
            globalText = new ESString(this, new ESStringBuffer{text, 0, 0}, text.size(), 0);
            oldStrings.push_back(globalText);
        }
        value = ESValue(globalText);
        return;
    }
    static ESAtom* const toStringAtom = internAtom(QStringLiteral("toString"));
    static ESAtom* const valueOfAtom = internAtom(QStringLiteral("valueOf"));
    // Without a hint, dates prefer their text and other objects prefer valueOf. The hint only sets
    // the order, and the second method is still tried when the first gives nothing usable.
    bool stringFirst = hint == ESValue::String || (hint == ESValue::NoHint && object->esClass == dateClass);
    ESAtom* names[2] = {stringFirst ? toStringAtom : valueOfAtom, stringFirst ? valueOfAtom : toStringAtom};
    for (ESAtom* name : names) {
        ESValue method = object->esClass->get(this, object, name);
        // A property that is missing or is not a function is passed over rather than treated as an
        // error.
        if (method.type != ESValue::Object || !method.object || !method.object->code)
            continue;
        // fromScript stays false because this native code holds the object outside the value stack
        // and the call frames.
        ESValue result = callWithArguments(method.object, object, 0, nullptr);
        // An object or undefined counts as no answer and the next method is tried; null is
        // accepted as a primitive.
        if (result.type != ESValue::Object && result.type != ESValue::Undefined) {
            value = result;
            return;
        }
    }
    throwError(typeErrorConstructor(), QStringLiteral("type error: no default value"));
}

// Unlike toObject, this gives a new plain object for undefined, null or no argument. The count is
// tested first, so arguments is not read when it is 0. A value that is already an object is
// returned itself, not copied.
ESObject* ESContext::objectFromValue(int count, const ESValue* arguments)
{
    if (count == 0 || arguments[0].isUndefined() || arguments[0].isNull())
        return newPlainObject();
    const ESValue& value = arguments[0];
    switch (value.type) {
    case ESValue::Boolean:
        return newObjectWithValue(booleanPrototype, booleanClass, booleanValue(value.number != 0.0));
    case ESValue::Number:
        return newObjectWithValue(numberPrototype, numberClass, value);
    case ESValue::String:
    case ESValue::Atom:
        return newObjectWithValue(stringPrototype, stringClass, value);
    case ESValue::Object:
        return value.object;
    default:
        throw ESFatalError(QStringLiteral("unknown type in toObject"));
    }
}

// The function objects of a class's methods and constructor share its class
// but are not its instances.
bool ESContext::isStringObject(const ESValue& v) const
{
    return v.type == ESValue::Object && v.object && v.object->esClass == stringClass && !v.object->code;
}

bool ESContext::isNumberObject(const ESValue& v) const
{
    return v.type == ESValue::Object && v.object && v.object->esClass == numberClass && !v.object->code;
}

bool ESContext::isBooleanObject(const ESValue& v) const
{
    return v.type == ESValue::Object && v.object && v.object->esClass == booleanClass && !v.object->code;
}

bool ESContext::isDateObject(const ESValue& v) const
{
    return v.type == ESValue::Object && v.object && v.object->esClass == dateClass && !v.object->code;
}

bool ESContext::isErrorObject(const ESValue& v) const
{
    // Compares with errorClass only; the context's pointers for the more specific error classes
    // are not tested.
    return v.type == ESValue::Object && v.object && v.object->esClass == errorClass && !v.object->code;
}

bool ESContext::isArray(const ESValue& v) const
{
    return v.type == ESValue::Object && v.object && v.object->esClass == arrayClass && !v.object->code;
}

bool ESContext::hasOwnProperty(ESObject* object, ESAtom* atom)
{
    return object->findOwn(atom) != nullptr;
}

bool ESContext::isOwnEnumerable(ESObject* object, ESAtom* atom)
{
    ESSlot* slot = object->findOwn(atom);
    // A missing property counts as not enumerable, so the caller need not test for existence
    // first.
    return slot && !(slot->flags & ESSlot::DontEnum);
}

bool ESContext::hasPropertyInChain(ESObject* object, ESAtom* atom)
{
    // Looks at the stored slots of the object and of each prototype, without calling the classes'
    // get, so the test runs no script.
    for (ESObject* o = object; o; o = o->prototype) {
        if (o->findOwn(atom))
            return true;
    }
    return false;
}

bool ESContext::isInstanceOf(ESObject* prototypeObject, const ESValue& value)
{
    if (value.type != ESValue::Object || !value.object)
        return false;
    // Starts at the value's prototype, not at the value, so a prototype object is not an instance
    // of itself. Primitives are instances of nothing.
    for (ESObject* o = value.object->prototype; o; o = o->prototype) {
        if (o == prototypeObject)
            return true;
    }
    return false;
}

bool ESContext::isFinite(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // Infinities and NaN are the doubles whose exponent bits are all ones, so one mask rules out
    // both.
    return (bits & 0x7FF0000000000000ull) != 0x7FF0000000000000ull;
}

double ESContext::copySign(double magnitude, double sign)
{
    return std::copysign(magnitude, sign);
}

bool ESContext::strictEquals(const ESValue& a, const ESValue& b)
{
    // Must come before the type comparison, because the same text may be an atom on one side and a
    // heap string on the other. Two atoms need only a pointer comparison, as equal interned texts
    // share one atom.
    if (a.isString() && b.isString())
        return a.type == ESValue::Atom && b.type == ESValue::Atom ? a.atom == b.atom : textOf(a) == textOf(b);
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case ESValue::Undefined:
    case ESValue::Null:
        return true;
    case ESValue::Boolean:
    case ESValue::Number:
        // Plain double comparison gives the script rules directly: NaN differs from itself, and 0
        // equals -0.
        return a.number == b.number;
    case ESValue::Object:
        return a.object == b.object;
    default:
        throwError(typeErrorConstructor(), QStringLiteral("??"));
    }
}

// --- Arrays and native buffers ----------------------------------------------

namespace {

template <typename T> T* arrayArgument(ESContext* context, const ESValue& value, int& count)
{
    // Set first and given its real value only at the end, so the caller sees 0 for an empty array,
    // for which the buffer is null, and after any exception.
    count = 0;
    if (!context->isArray(value))
        context->throwError(context->errorConstructor(), QStringLiteral("array argument expected"));
    ESObject* array = value.object;
    uint32_t length = context->toUint32(array->esClass->get(context, array, ESCommonAtoms::length));
    if (length == 0)
        return nullptr;
    // Only existing elements were paid for, so a huge "length" is refused
    // before a buffer of that size is made. The buffer is the caller's for
    // the call only: it is not charged.
    const bool sparse = length > array->properties.size() * 2 + 1024;
    if (sparse)
        context->checkMemory(size_t(length) * sizeof(T));
    // An element's conversion runs script, which may throw. Elements that do
    // not exist read as undefined, that is 0; their index texts are never
    // interned.
    std::unique_ptr<T[]> buffer(new T[length]());
    std::vector<uint32_t> indices;
    if (sparse && sparseIndices(array, length, indices)) {
        // Visits only the listed indices, so a large length with few elements does not cost one
        // lookup per position.
        for (const uint32_t index : indices)
            buffer[index] = T(context->toInt32(array->esClass->get(context, array, findIndexAtom(index))));
    } else {
        for (uint32_t i = 0; i < length; ++i)
            if (ESAtom* atom = findIndexAtom(i))
                buffer[i] = T(context->toInt32(array->esClass->get(context, array, atom)));
    }
    count = int(length);
    // Ownership passes to the caller here; the buffer came from new[], so it has to go back
    // through delete[].
    return buffer.release();
}

} // namespace

uint8_t* ESContext::byteArrayArgument(const ESValue& value, int& count)
{
    return arrayArgument<uint8_t>(this, value, count);
}

uint16_t* ESContext::halfwordArrayArgument(const ESValue& value, int& count)
{
    return arrayArgument<uint16_t>(this, value, count);
}

uint32_t* ESContext::wordArrayArgument(const ESValue& value, int& count)
{
    return arrayArgument<uint32_t>(this, value, count);
}

ESValue ESContext::newByteArray(const uint8_t* bytes, int count)
{
    // A count of zero or less makes an empty vector instead of turning into a huge unsigned size.
    std::vector<ESValue> values(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = ESValue(double(bytes[i]));
    return ESValue(newArray(count, values.data()));
}

ESValue ESContext::newHalfwordArray(const uint16_t* halfwords, int count)
{
    std::vector<ESValue> values(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = ESValue(double(halfwords[i]));
    return ESValue(newArray(count, values.data()));
}

ESValue ESContext::newWordArray(const uint32_t* words, int count)
{
    std::vector<ESValue> values(size_t(count > 0 ? count : 0));
    // A double holds every 32-bit value exactly and the words are read as unsigned, so 4294967295
    // stays positive in the script array.
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = ESValue(double(words[i]));
    return ESValue(newArray(count, values.data()));
}

ESValue ESContext::newStringArray(const QStringList& texts)
{
    std::vector<ESValue> values;
    values.reserve(size_t(texts.size()));
    for (const QString& text : texts)
        values.push_back(ESValue(internString(text)));
    return ESValue(newArray(int(values.size()), values.data()));
}

// --- Calendar ----------------------------------------------------------------

double julianDayFromDate(int year, int month, int day)
{
    // Counts months from March of the year -4800, which is month 0, so that the leap day falls at
    // the end of a counted year. A month past 12 rolls over: month 13 of 1999 gives the same m as
    // January 2000.
    double m = 12.0 * year + month + 57597.0;
    // The first term counts days in years of 365 days; m / 48, m / 1200 and m / 4800 then apply
    // the 4, 100 and 400 year leap rules. For 1 January 2000, m is 81598 and the parts are 2481941
    // + 1 + 1699 - 13 - 32083 = 2451545.
    return std::floor((365.0 * m + 2.0 * (m - 12.0 * std::floor(m / 12.0)) + 7.0) / 12.0) + day + std::floor(m / 48.0) +
           (38.0 + std::floor(m / 4800.0) - std::floor(m / 1200.0)) - 32083.0;
}

QDate dateFromJulianDay(double julianDay)
{
    // The fraction of the day is dropped. The steps below peel off 400-year cycles of 146097 days,
    // then years, then months counted from March. For 2451545, l starts at 2520114 and n is 68,
    // then i is 99 and j is 11.
    double l = std::floor(julianDay) + 68569.0;
    double n = std::floor(4.0 * l / 146097.0);
    l = l - std::floor((146097.0 * n + 3.0) / 4.0);
    double i = std::floor(4000.0 * (l + 1.0) / 1461001.0);
    l = l - std::floor(1461.0 * i / 4.0) + 31.0;
    double j = std::floor(80.0 * l / 2447.0);
    double day = l - std::floor(2447.0 * j / 80.0);
    // j counts from March, so 11 and 12 are January and February of the next year; l is then 1 and
    // moves both month and year. With j = 11, n = 68 and i = 99 the month is 1 and the year 1900 +
    // 99 + 1 = 2000.
    l = std::floor(j / 11.0);
    double month = j + 2.0 - 12.0 * l;
    double year = 100.0 * (n - 49.0) + i + l;
    return QDate(int(year), int(month), int(day));
}
