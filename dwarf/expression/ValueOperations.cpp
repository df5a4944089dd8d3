/*
 * Implements the binary and unary operators on ExpressionValue. Each operation first replaces
 * marker operands by the values they designate, then chooses its rule by the kind of the left
 * operand and converts the right operand to match; in arithmetic and division a floating right
 * operand takes over and makes the result floating. Results other than truth values keep the left
 * operand's size. The exported functions are mostly thin entries to shared helpers, and kinds
 * without a rule end in a ParserException. Operands are taken by value, so resolving a marker does
 * not change the caller's copy.
 */
#include "ValueOperations.h"

#include "BitCast.h"
#include "ExpressionParser.h"
#include "ParserException.h"

#include <functional>

// Integer arithmetic is done on unsigned words: it wraps modulo 2^64 where
// signed arithmetic would overflow.

namespace {

const char unsupportedBinary[] = "unsupported binary numeric operation";
const char unsupportedComparison[] = "unsupported comparison operation";
const char unsupportedUnary[] = "unsupported unary num operation";
const char divideByZero[] = "divide by zero";

// Bit 63 is the sign both of a two's complement word and of an IEEE double, so the integer and the
// floating code share this mask.
const quint64 signBit = quint64(1) << 63;

quint8 lowByte(const ExpressionValue& value)
{
    return quint8(value.payload() & 0xff);
}

// A Boolean value whose truth byte is kept as it is, not reduced to 0 or 1.
ExpressionValue booleanByte(quint8 byte)
{
    // The quint64 argument selects the integer constructor; the bool one would lose the byte.
    // Relabelling afterwards keeps it, so true | 6 holds byte 7, which boolValue still reads as
    // true.
    ExpressionValue value(quint64(byte), 0);
    value.setKind(ExpressionValue::Boolean);
    return value;
}

ExpressionValue signedWord(quint64 word, int size)
{
    // The cast keeps the bits and selects the signed constructor: a word of all ones becomes -1.
    return ExpressionValue(qint64(word), size);
}

bool isInteger(const ExpressionValue& value)
{
    // Boolean is left out on purpose of the callers' checks: true can be neither shifted nor used
    // as a pointer offset.
    return value.kind() == ExpressionValue::Signed || value.kind() == ExpressionValue::Unsigned;
}

// The left operand as the double that a floating right operand asks for.
double leftAsDouble(const ExpressionValue& left)
{
    switch (left.kind()) {
    case ExpressionValue::Boolean:
        return left.boolValue() ? 1.0 : 0.0;
    case ExpressionValue::Signed:
        // The whole payload word is read as signed, without regard to the size; the Unsigned case
        // differs only in reading the same bits as non-negative.
        return double(qint64(left.payload()));
    case ExpressionValue::Unsigned:
        return double(left.payload());
    case ExpressionValue::Floating:
        return left.toDouble();
    default:
        throwParserException(unsupportedBinary);
    }
}

// One operator in three forms. A single word function serves Signed and Unsigned because the low
// 64 bits of a sum, difference or product do not depend on signedness. Quotients do depend on it,
// so division is written separately.
struct Arithmetic {
    std::function<quint64(quint64, quint64)> word;
    std::function<double(double, double)> real;
    std::function<quint8(quint8, quint8)> boolean;
};

// Both operands must have been resolved already, since a Marker on the left has no case here and
// throws. The result kind follows the left operand unless the right one is Floating: Signed 3 plus
// Floating 0.5 gives Floating 3.5, with the size of the 3.
ExpressionValue arithmetic(const ExpressionValue& left, const ExpressionValue& right, const Arithmetic& op)
{
    // Has to come before the switch, or an integer on the left would convert the floating operand
    // to an integer word. Note that the floating constructor takes the size first, unlike the
    // integer ones.
    if (right.kind() == ExpressionValue::Floating)
        return ExpressionValue(left.size(), op.real(leftAsDouble(left), right.toDouble()));
    switch (left.kind()) {
    case ExpressionValue::Boolean:
        return booleanByte(op.boolean(lowByte(left), lowByte(right)));
    case ExpressionValue::Signed:
        // toLong sign-extends the right operand, so adding a 4-byte -1 to Signed 5 gives 4. The
        // Unsigned case takes the right operand's zero-extended bits instead.
        return signedWord(op.word(left.payload(), quint64(right.toLong())), left.size());
    case ExpressionValue::Unsigned:
        return ExpressionValue(op.word(left.payload(), right.rawBits()), left.size());
    case ExpressionValue::Floating:
        return ExpressionValue(left.size(), op.real(left.toDouble(), right.toDouble()));
    default:
        throwParserException(unsupportedBinary);
    }
}

// On truth bytes 0 and 1 addition acts as OR: 1 + 1 gives 1. These tables hold std::function
// objects built during static initialisation, so static initialisers in other source files must
// not rely on them.
const Arithmetic addition{
    [](quint64 l, quint64 r) { return l + r; },
    [](double l, double r) { return l + r; },
    [](quint8 l, quint8 r) { return quint8(quint8(l + r) != 0 ? 1 : 0); },
};
// On truth values subtraction is exclusive or: 1 - 1 gives 0, and 0 - 1 gives 1.
const Arithmetic subtraction{
    [](quint64 l, quint64 r) { return l - r; },
    [](double l, double r) { return l - r; },
    [](quint8 l, quint8 r) { return quint8(l ^ r); },
};
const Arithmetic multiplication{
    [](quint64 l, quint64 r) { return l * r; },
    [](double l, double r) { return l * r; },
    [](quint8 l, quint8 r) { return quint8(l & r); },
};

// Quotient and remainder truncated toward zero; the most negative word
// divided by -1 wraps to itself with remainder 0 instead of trapping.
qint64 signedQuotient(qint64 l, qint64 r)
{
    // Division by -1 is a negation, done on unsigned words because the positive counterpart of the
    // most negative word does not fit in qint64. The caller must have ruled out a zero divisor.
    if (r == -1)
        return qint64(0 - quint64(l));
    return l / r;
}

qint64 signedRemainder(qint64 l, qint64 r)
{
    // Every integer is divisible by -1, so 0 is exact, and the % that could trap is not reached.
    // Elsewhere the remainder takes the sign of the dividend: -7 % 2 is -1.
    if (r == -1)
        return 0;
    return l % r;
}

enum class Order { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

// The four orderings are built from < alone, so "l <= r" is "not r < l": for 3 and 3, r < l is
// false and the result true. This relies on a total order, which the integer and QString operands
// used here have; a NaN would break it.
template <typename T> bool ordered(const T& l, const T& r, Order order)
{
    switch (order) {
    case Order::Equal:
        return l == r;
    case Order::NotEqual:
        return l != r;
    case Order::Less:
        return l < r;
    case Order::Greater:
        return r < l;
    case Order::LessOrEqual:
        return !(r < l);
    case Order::GreaterOrEqual:
        return !(l < r);
    }
    // Reached only with a value outside the enumerators.
    return false;
}

// Yields a Boolean for each kind it accepts. A Floating, None or unresolved Marker on the left
// throws.
ExpressionValue compare(ExpressionValue left, ExpressionValue right, Order order)
{
    left.resolveMarker();
    right.resolveMarker();
    switch (left.kind()) {
    case ExpressionValue::Boolean: {
        const quint8 l = lowByte(left);
        const quint8 r = lowByte(right);
        // With truth bytes 0 and 1 the first XOR is 0 for equal operands, and the second turns
        // that into 1: (1 ^ 1) ^ 1 is 1, while (1 ^ 0) ^ 1 is 0.
        if (order == Order::Equal)
            return booleanByte(quint8((l ^ r) ^ 1));
        if (order == Order::NotEqual)
            return booleanByte(quint8(l ^ r));
        return ExpressionValue(ordered(l, r, order));
    }
    case ExpressionValue::Signed:
        // Comparison is signed or unsigned as the left operand is. Signed -1 is less than Unsigned
        // 1, whereas a 4-byte Signed -1 on the right of an Unsigned value counts as 0xFFFFFFFF.
        return ExpressionValue(ordered(qint64(left.payload()), right.toLong(), order));
    case ExpressionValue::Unsigned:
        return ExpressionValue(ordered(left.payload(), right.rawBits(), order));
    case ExpressionValue::String: {
        // A right operand of another kind takes part as an empty text, so comparing a text with a
        // number gives an answer instead of throwing.
        const QString r = right.kind() == ExpressionValue::String ? right.text() : QString();
        return ExpressionValue(ordered(left.text(), r, order));
    }
    default:
        throwParserException(unsupportedComparison);
    }
}

// Works on the full 64-bit words whatever the operand size. For Booleans both inputs are at most
// 255, and AND, OR and XOR cannot set a higher bit, so narrowing the result to a byte loses
// nothing.
ExpressionValue bitwise(ExpressionValue left, ExpressionValue right, const std::function<quint64(quint64, quint64)>& op)
{
    left.resolveMarker();
    right.resolveMarker();
    switch (left.kind()) {
    case ExpressionValue::Boolean:
        return booleanByte(quint8(op(lowByte(left), lowByte(right))));
    case ExpressionValue::Signed:
        return signedWord(op(left.payload(), quint64(right.toLong())), left.size());
    case ExpressionValue::Unsigned:
        return ExpressionValue(op(left.payload(), right.rawBits()), left.size());
    default:
        throwParserException(unsupportedBinary);
    }
}

// There is no short circuit at this level: both operands arrive evaluated, and a marker on the
// right is resolved even when the left operand already decides the result.
ExpressionValue logical(ExpressionValue left, ExpressionValue right, bool isAnd)
{
    left.resolveMarker();
    right.resolveMarker();
    switch (left.kind()) {
    case ExpressionValue::Boolean: {
        const bool l = lowByte(left) != 0;
        // The right operand's byte is passed on unreduced when it decides the result, so true &&
        // byte 4 gives byte 4.
        if (isAnd)
            return booleanByte(l ? lowByte(right) : 0);
        return booleanByte(l ? 1 : lowByte(right));
    }
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned: {
        const bool l = left.payload() != 0;
        const bool r = left.kind() == ExpressionValue::Signed ? right.toLong() != 0 : right.rawBits() != 0;
        // Integer operands give an integer 1 or 0 of the left operand's kind and size, not a
        // Boolean: Signed 5 && Signed 3 is Signed 1.
        const quint64 result = (isAnd ? l && r : l || r) ? 1 : 0;
        if (left.kind() == ExpressionValue::Signed)
            return signedWord(result, left.size());
        return ExpressionValue(result, left.size());
    }
    default:
        throwParserException(unsupportedBinary);
    }
}

ExpressionValue shift(ExpressionValue left, ExpressionValue right, bool toLeft)
{
    left.resolveMarker();
    right.resolveMarker();
    // An Unsigned count is refused too, not only a Floating or Boolean one.
    if (right.kind() != ExpressionValue::Signed)
        throwParserException("integer shift value expected");
    if (!isInteger(left))
        throwParserException("can only shift numeric values");
    // Keeps the count within 0 to 63, because C++ leaves a 64-bit shift by 64 or more undefined.
    // The mask does not depend on the operand size: 65 shifts by 1, and -1 by 63.
    const unsigned count = unsigned(right.toLong() & 63);
    const quint64 word = left.payload();
    if (toLeft) {
        const quint64 result = word << count;
        return left.kind() == ExpressionValue::Signed ? signedWord(result, left.size())
                                                      : ExpressionValue(result, left.size());
    }
    if (left.kind() == ExpressionValue::Unsigned)
        return ExpressionValue(word >> count, left.size());
    // Sign-filling shift, spelled out on the unsigned word.
    const quint64 result = (word & signBit) ? ~(~word >> count) : word >> count;
    return signedWord(result, left.size());
}

} // namespace

ExpressionValue addValues(ExpressionValue left, ExpressionValue right, ExpressionParser* parser)
{
    // Only the right operand is resolved at first. The left marker has to survive until the
    // pointer test below, since resolving it would leave just a value with no pointer or array to
    // step through.
    right.resolveMarker();
    MarkerType* marker = left.marker();
    // A null parser switches pointer arithmetic off, and the left marker is then added as a plain
    // value. A pointer on the right is not looked for.
    if (marker && parser && isInteger(right) && (parser->isPointer(marker) || parser->isArray(marker)))
        return parser->pointerAdd(marker, qint32(quint32(quint64(right.toLong()))));
    left.resolveMarker();
    return arithmetic(left, right, addition);
}

// Takes no parser, so a marker on either side is replaced by its value before the subtraction.
ExpressionValue subtractValues(ExpressionValue left, ExpressionValue right)
{
    left.resolveMarker();
    right.resolveMarker();
    return arithmetic(left, right, subtraction);
}

ExpressionValue multiplyValues(ExpressionValue left, ExpressionValue right)
{
    left.resolveMarker();
    right.resolveMarker();
    return arithmetic(left, right, multiplication);
}

// Works in two stages: the first switch rejects zero divisors and finishes floating ones, the
// second divides by the left operand's kind. An integer or Boolean divisor is all that reaches the
// second stage.
ExpressionValue divideValues(ExpressionValue left, ExpressionValue right)
{
    left.resolveMarker();
    right.resolveMarker();
    switch (right.kind()) {
    case ExpressionValue::Boolean:
        if (lowByte(right) == 0)
            throwParserException(divideByZero);
        break;
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned: {
        bool zero;
        // Zero is tested on the same conversion that the second stage divides by, so an integer
        // division there cannot meet a zero that the test missed.
        switch (left.kind()) {
        case ExpressionValue::Signed:
            zero = right.toLong() == 0;
            break;
        case ExpressionValue::Unsigned:
            zero = right.rawBits() == 0;
            break;
        // A floating left operand divides by the double right value.
        case ExpressionValue::Floating:
            zero = right.toDouble() == 0.0;
            break;
        default:
            zero = right.payload() == 0;
            break;
        }
        if (zero)
            throwParserException(divideByZero);
        break;
    }
    case ExpressionValue::Floating:
        // Floating division by zero throws as well instead of giving an infinity; -0.0 compares
        // equal to 0.0 and is caught too.
        if (right.toDouble() == 0.0)
            throwParserException(divideByZero);
        return ExpressionValue(left.size(), leftAsDouble(left) / right.toDouble());
    default:
        throwParserException(unsupportedBinary);
    }

    switch (left.kind()) {
    case ExpressionValue::Boolean:
        // The divisor is known to be non-zero, which for truth values means 1, so the left byte is
        // the quotient.
        return booleanByte(lowByte(left));
    case ExpressionValue::Signed:
        // Truncates toward zero: -7 / 2 gives -3. With a Floating left operand, 7.0 / 2 gives 3.5.
        return ExpressionValue(signedQuotient(qint64(left.payload()), right.toLong()), left.size());
    case ExpressionValue::Unsigned:
        return ExpressionValue(left.payload() / right.rawBits(), left.size());
    case ExpressionValue::Floating:
        return ExpressionValue(left.size(), left.toDouble() / right.toDouble());
    default:
        throwParserException(unsupportedBinary);
    }
}

ExpressionValue remainderValues(ExpressionValue left, ExpressionValue right)
{
    left.resolveMarker();
    right.resolveMarker();
    // Unlike division this has no floating form: a Floating left operand throws.
    switch (left.kind()) {
    case ExpressionValue::Boolean:
        // Any truth value modulo 1 is 0, so the right operand is not examined.
        return ExpressionValue(false);
    case ExpressionValue::Signed: {
        const qint64 divisor = right.toLong();
        if (divisor == 0)
            throwParserException(divideByZero);
        return ExpressionValue(signedRemainder(qint64(left.payload()), divisor), left.size());
    }
    case ExpressionValue::Unsigned: {
        // The divisor is taken as zero-extended bits: Unsigned 7 % a 4-byte Signed -1 divides by
        // 0xFFFFFFFF and gives 7.
        const quint64 divisor = right.rawBits();
        if (divisor == 0)
            throwParserException(divideByZero);
        return ExpressionValue(left.payload() % divisor, left.size());
    }
    default:
        throwParserException(unsupportedBinary);
    }
}

// This and the five functions after it differ only in the Order they pass; compare resolves the
// markers.
ExpressionValue compareEqual(ExpressionValue left, ExpressionValue right)
{
    return compare(left, right, Order::Equal);
}

ExpressionValue compareNotEqual(ExpressionValue left, ExpressionValue right)
{
    return compare(left, right, Order::NotEqual);
}

ExpressionValue compareLess(ExpressionValue left, ExpressionValue right)
{
    return compare(left, right, Order::Less);
}

ExpressionValue compareGreater(ExpressionValue left, ExpressionValue right)
{
    return compare(left, right, Order::Greater);
}

ExpressionValue compareLessOrEqual(ExpressionValue left, ExpressionValue right)
{
    return compare(left, right, Order::LessOrEqual);
}

ExpressionValue compareGreaterOrEqual(ExpressionValue left, ExpressionValue right)
{
    return compare(left, right, Order::GreaterOrEqual);
}

// The three bitwise operators supply just the word function; 12 & 10 gives 8 in the left operand's
// kind.
ExpressionValue bitAndValues(ExpressionValue left, ExpressionValue right)
{
    return bitwise(left, right, [](quint64 l, quint64 r) { return l & r; });
}

ExpressionValue bitOrValues(ExpressionValue left, ExpressionValue right)
{
    return bitwise(left, right, [](quint64 l, quint64 r) { return l | r; });
}

ExpressionValue bitXorValues(ExpressionValue left, ExpressionValue right)
{
    return bitwise(left, right, [](quint64 l, quint64 r) { return l ^ r; });
}

ExpressionValue logicalAndValues(ExpressionValue left, ExpressionValue right)
{
    return logical(left, right, true);
}

ExpressionValue logicalOrValues(ExpressionValue left, ExpressionValue right)
{
    return logical(left, right, false);
}

ExpressionValue shiftLeftValue(ExpressionValue left, ExpressionValue right)
{
    return shift(left, right, true);
}

// The left operand's kind decides what fills the vacated bits: copies of the sign for Signed,
// zeros for Unsigned.
ExpressionValue shiftRightValue(ExpressionValue left, ExpressionValue right)
{
    return shift(left, right, false);
}

// The result is a Boolean whatever the operand kind, so applying it twice to 5 gives true, not 5.
ExpressionValue logicalNotValue(ExpressionValue operand)
{
    operand.resolveMarker();
    switch (operand.kind()) {
    case ExpressionValue::Boolean:
        return ExpressionValue(lowByte(operand) == 0);
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned:
        return ExpressionValue(operand.payload() == 0);
    case ExpressionValue::Floating:
        // True for -0.0 as well, and false for a NaN, which equals nothing.
        return ExpressionValue(operand.toDouble() == 0.0);
    default:
        throwParserException(unsupportedUnary);
    }
}

ExpressionValue bitNotValue(ExpressionValue operand)
{
    operand.resolveMarker();
    switch (operand.kind()) {
    case ExpressionValue::Signed:
        // Flips all 64 bits whatever the size, so Signed 5 becomes -6. Boolean and Floating
        // operands have no case and throw.
        return signedWord(~operand.payload(), operand.size());
    case ExpressionValue::Unsigned:
        return ExpressionValue(~operand.payload(), operand.size());
    default:
        throwParserException(unsupportedUnary);
    }
}

ExpressionValue negateValue(ExpressionValue operand)
{
    operand.resolveMarker();
    switch (operand.kind()) {
    case ExpressionValue::Boolean:
    case ExpressionValue::Signed:
        // A Boolean turns into a Signed value here: true becomes -1. Subtracting on unsigned words
        // lets the most negative word wrap to itself.
        return signedWord(0 - operand.payload(), operand.size());
    case ExpressionValue::Unsigned:
        return ExpressionValue(0 - operand.payload(), operand.size());
    case ExpressionValue::Floating:
        // Flipping the sign bit also turns 0.0 into -0.0, which subtracting from zero would not
        // do.
        return ExpressionValue(operand.size(), bitCast<double>(bitCast<quint64>(operand.toDouble()) ^ signBit));
    default:
        throwParserException(unsupportedUnary);
    }
}

ExpressionValue absoluteValue(ExpressionValue operand)
{
    operand.resolveMarker();
    switch (operand.kind()) {
    case ExpressionValue::Boolean:
    case ExpressionValue::Signed:
    case ExpressionValue::Unsigned: {
        const quint64 word = operand.payload();
        // The payload is read as a signed word for all three kinds, and the result is Signed: -5
        // gives 5. The most negative word has no positive counterpart and stays as it is.
        return signedWord((word & signBit) ? 0 - word : word, operand.size());
    }
    case ExpressionValue::Floating:
        // Clearing the sign bit needs no comparison and also covers -0.0, which becomes 0.0.
        return ExpressionValue(operand.size(), bitCast<double>(bitCast<quint64>(operand.toDouble()) & ~signBit));
    default:
        throwParserException(unsupportedUnary);
    }
}
