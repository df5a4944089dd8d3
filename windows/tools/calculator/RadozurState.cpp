/*
 * Runs the tokens of a reverse-Polish calculator on a stack of raw 64-bit patterns, which the
 * width and radix in force give their meaning. process sends tokens that begin like a number to
 * pushNumber, tries the others as commands and hands what is left to pushNumber as well, which
 * reads it or fails. Failures are thrown as QString, sometimes after operands have been popped.
 * processLine puts back a saved copy then, so a caller that needs the old stack after a failure
 * should go through it.
 */
#include "RadozurState.h"

#include <type_traits>

#include <QCoreApplication>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("RadozurState", text);
}

[[noreturn]] void fail(const QString& text)
{
    // Thrown by value as a QString, the type that processLine catches; another type would pass
    // through it without the state being restored.
    throw text;
}

[[noreturn]] void fail(const char* text, const QString& token)
{
    // The literal is translated first and the token put in afterwards, so the translation is
    // looked up with its %1 in place.
    throw tr(text).arg(token);
}

// Digits of the radix only, at least one, no overflow of 64 bits.
bool parseUnsigned(const QString& digits, int radix, uint64_t& value)
{
    // Radix 1 is floating mode and has no digits, so it is refused here.
    if (digits.isEmpty() || radix < 2)
        return false;
    uint64_t result = 0;
    for (QChar c : digits) {
        int digit;
        const ushort u = c.unicode();
        // Only lower-case letters count, which suffices because process lowers the token. In radix
        // 16 an f is 15 and passes, while a g is 16 and is refused below.
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'a' && u <= 'z')
            digit = u - 'a' + 10;
        else
            return false;
        if (digit >= radix)
            return false;
        // Tests for overflow before multiplying. In radix 10, 1844674407370955161 may still take a
        // 5, which gives the largest 64-bit value, but not a 6.
        if (result > (std::numeric_limits<uint64_t>::max() - uint64_t(digit)) / uint64_t(radix))
            return false;
        result = result * uint64_t(radix) + uint64_t(digit);
    }
    value = result;
    return true;
}

double log10Function(double x)
{
    return std::log10(x);
}

} // namespace

uint64_t RadozurState::doubleBits(double value)
{
    uint64_t bits;
    // Copying the bytes keeps the bit pattern exactly; a cast would convert the number instead.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double RadozurState::bitsDouble(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The upper half of the result is zero: 1.0f gives 0x3F800000.
uint64_t RadozurState::floatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float RadozurState::bitsFloat(uint64_t bits)
{
    // The upper half is dropped, so a wider pattern left on the stack is read by its low 32 bits.
    const uint32_t low = uint32_t(bits);
    float value;
    std::memcpy(&value, &low, sizeof value);
    return value;
}

uint64_t RadozurState::pop()
{
    if (stack.empty())
        fail(tr("Not enough inputs"));
    const uint64_t value = stack.front();
    stack.pop_front();
    return value;
}

// The top of the stack is the right-hand operand: 8 2 - gives 6. Floats are calculated as doubles
// and rounded once at the end. Dividing by zero fails for integers only; in floating mode it gives
// an infinity or a NaN.
void RadozurState::binary(QChar op)
{
    const char c = op.toLatin1();
    if (isFloating()) {
        if (width != 64 && width != 32)
            fail(tr("Bad mode"));
        const uint64_t yb = pop();
        const uint64_t xb = pop();
        const double x = width == 64 ? bitsDouble(xb) : double(bitsFloat(xb));
        const double y = width == 64 ? bitsDouble(yb) : double(bitsFloat(yb));
        double r = 0;
        switch (c) {
        case '+':
            r = x + y;
            break;
        case '-':
            r = x - y;
            break;
        case '*':
            r = x * y;
            break;
        default:
            r = x / y;
            break;
        }
        push(width == 64 ? doubleBits(r) : floatBits(float(r)));
        return;
    }
    // Tested before the pops, so this failure leaves both operands on the stack.
    if (c == '/' && !stack.empty() && stack.front() == 0)
        fail(tr("Division by zero"));
    const uint64_t y = pop();
    const uint64_t x = pop();
    // Unsigned 64-bit arithmetic, whatever the width: overflow wraps, and 2 3 - gives the pattern
    // with all bits set.
    switch (c) {
    case '+':
        push(x + y);
        break;
    case '-':
        push(x - y);
        break;
    case '*':
        push(x * y);
        break;
    default:
        push(x / y);
        break;
    }
}

// Only the width is tested, not the mode, so in hex mode too the pattern on top is taken as a
// float or double. The width test comes before the pop, and a bad width leaves the stack as it
// was.
void RadozurState::floatingFunction(double (*function)(double))
{
    if (width == 64) {
        push(doubleBits(function(bitsDouble(pop()))));
    } else if (width == 32) {
        push(floatBits(float(function(double(bitsFloat(pop()))))));
    } else {
        fail(tr("Bad width for floating operation"));
    }
}

// The caller supplies the constant twice, as a double for width 64 and as ready float bits for
// width 32.
void RadozurState::floatingConstant(double value, uint32_t bits)
{
    if (width == 64)
        push(doubleBits(value));
    else if (width == 32)
        push(bits);
    else
        fail(tr("Bad width for floating constant"));
}

void RadozurState::power(int exponent)
{
    if (!isFloating()) {
        const uint64_t x = pop();
        // An exponent other than 2 cubes the value; process passes only 2 and 3. Integers wrap at
        // 64 bits.
        push(exponent == 2 ? x * x : x * x * x);
        return;
    }
    if (width != 64 && width != 32)
        fail(tr("Bad mode"));
    const uint64_t bits = pop();
    if (width == 64) {
        const double x = bitsDouble(bits);
        push(doubleBits(exponent == 2 ? x * x : x * x * x));
    } else {
        const double x = double(bitsFloat(bits));
        push(floatBits(float(exponent == 2 ? x * x : x * x * x)));
    }
}

// Tries the forms from the most explicit to the least: a prefix, a decimal fraction, a number in
// floating mode, and last the digits of the current radix. The order matters, since a prefix or a
// point overrides the mode.
void RadozurState::pushNumber(const QString& token)
{
    uint64_t value = 0;
    // False means the token does not have this form, and the next one is tried; a lone prefix
    // counts as that. Once the prefix fits, bad digits throw instead of falling through.
    const auto prefixed = [&](const QString& prefix, int radixOfForm, const char* message) {
        if (!token.startsWith(prefix) || token.size() <= prefix.size())
            return false;
        if (!parseUnsigned(token.mid(prefix.size()), radixOfForm, value))
            fail(message, token);
        push(value);
        return true;
    };
    // A prefixed number is pushed as a bare pattern in every mode, so $3F800000 in floating mode
    // at width 32 is 1.
    if (prefixed(QStringLiteral("$"), 16, "Bad hex '%1'") || prefixed(QStringLiteral("0x"), 16, "Bad hex '%1'") ||
        prefixed(QStringLiteral("%"), 2, "Bad binary '%1'") || prefixed(QStringLiteral("#"), 10, "Bad decimal '%1'"))
        return;
    // A point makes a floating value even in an integer mode: 1.5 at width 32 in hex mode pushes
    // 3FC00000. The test against 128 keeps out digits of other scripts, which isDigit accepts.
    const bool decimalFraction =
        !token.isEmpty() && token.at(0).isDigit() && token.at(0).unicode() < 128 && token.contains(QLatin1Char('.'));
    if (decimalFraction && (width == 32 || width == 64)) {
        bool ok = false;
        if (width == 64) {
            const double d = token.toDouble(&ok);
            if (!ok)
                fail("Bad decimal '%1'", token);
            push(doubleBits(d));
        } else {
            const float f = token.toFloat(&ok);
            if (!ok)
                fail("Bad decimal '%1'", token);
            push(floatBits(f));
        }
        return;
    }
    // Takes what has no prefix and does not start with a digit and hold a point, such as 12, 1e5
    // or -1.5.
    if (isFloating() && (width == 32 || width == 64)) {
        bool ok = false;
        if (width == 64) {
            const double d = token.toDouble(&ok);
            if (!ok)
                fail("Bad command '%1'", token);
            push(doubleBits(d));
        } else {
            const float f = token.toFloat(&ok);
            if (!ok)
                fail("Bad command '%1'", token);
            push(floatBits(f));
        }
        return;
    }
    // At widths 8 and 16 floating mode ends here with radix 1, so an unprefixed number is refused.
    if (!parseUnsigned(token, radix, value))
        fail("Bad command '%1'", token);
    push(value);
}

RadozurState::Effect RadozurState::process(const QString& text)
{
    // Makes commands and hex digits independent of case; failure texts show the lowered token.
    const QString token = text.toLower();
    // The commands are literals: their lengths are known without a strlen,
    // and most comparisons end at the length.
    const auto is = [&token](const auto& command) {
        static_assert(std::is_array<std::remove_reference_t<decltype(command)>>::value, "a literal");
        constexpr int length = int(sizeof command) - 1;
        return token.size() == length && token == QLatin1String(command, length);
    };
    // No command begins as a number does: numbers skip the comparisons.
    const ushort first = token.isEmpty() ? 0 : token.at(0).unicode();
    if ((first >= '0' && first <= '9') || first == '$' || first == '#' || first == '%') {
        pushNumber(token);
        return NoEffect;
    }

    if (is(":nodisp"))
        return HideDisplay;
    if (is(":disp"))
        return ShowDisplay;
    if (is(":flt") || is(":hex") || is(":dec") || is(":bin")) {
        // Values on the stack keep their bits and are only read differently: at width 32 a
        // floating 1 shows as 3f800000 after :hex.
        radix = is(":flt") ? 1 : is(":hex") ? 16 : is(":dec") ? 10 : 2;
        return NoEffect;
    }
    if (is(":64") || is(":32") || is(":16") || is(":8")) {
        // Skips the colon. The values on the stack are not cut to the new width.
        width = token.mid(1).toInt();
        return NoEffect;
    }
    // Commands come before numbers, and this one consists of hex digits: to enter that value,
    // write $ac or 0ac.
    if (is("ac")) {
        stack.clear();
        return NoEffect;
    }
    if (is("drop")) {
        // Unlike the commands that use pop, this one accepts an empty stack.
        if (!stack.empty())
            stack.pop_front();
        return NoEffect;
    }
    if (is("new")) {
        stack.clear();
        return ClearConsole;
    }
    if (is("cls"))
        return ClearConsole;
    if (is("neg") || is("chs")) {
        push(uint64_t(0) - pop());
        return NoEffect;
    }
    if (is("not")) {
        push(~pop());
        return NoEffect;
    }
    // The whole token is compared, so ^ is not confused with ^2 and ^3 further down.
    if (is("and") || is("&") || is("or") || is("|") || is("xor") || is("^")) {
        const uint64_t y = pop();
        const uint64_t x = pop();
        push((is("and") || is("&")) ? (x & y) : (is("or") || is("|")) ? (x | y) : (x ^ y));
        return NoEffect;
    }
    if (is("mod")) {
        const uint64_t y = pop();
        const uint64_t x = pop();
        if (y == 0)
            fail(tr("Division by zero"));
        push(x % y);
        return NoEffect;
    }
    // The casts pick the double overload of each function. Here log is the base 10 logarithm and
    // ln the natural one.
    static const struct {
        QLatin1String name;
        double (*function)(double);
    } functions[] = {
        {QLatin1String("sin"), static_cast<double (*)(double)>(std::sin)},
        {QLatin1String("cos"), static_cast<double (*)(double)>(std::cos)},
        {QLatin1String("tan"), static_cast<double (*)(double)>(std::tan)},
        {QLatin1String("asin"), static_cast<double (*)(double)>(std::asin)},
        {QLatin1String("acos"), static_cast<double (*)(double)>(std::acos)},
        {QLatin1String("atan"), static_cast<double (*)(double)>(std::atan)},
        {QLatin1String("sinh"), static_cast<double (*)(double)>(std::sinh)},
        {QLatin1String("cosh"), static_cast<double (*)(double)>(std::cosh)},
        {QLatin1String("tanh"), static_cast<double (*)(double)>(std::tanh)},
        {QLatin1String("exp"), static_cast<double (*)(double)>(std::exp)},
        {QLatin1String("log"), log10Function},
        {QLatin1String("ln"), static_cast<double (*)(double)>(std::log)},
    };
    for (const auto& f : functions) {
        if (token == f.name) {
            floatingFunction(f.function);
            return NoEffect;
        }
    }
    if (is("pi")) {
        floatingConstant(3.141592653589793, 0x40490FDBu);
        return NoEffect;
    }
    if (is("+inf") || is("inf")) {
        floatingConstant(std::numeric_limits<double>::infinity(), 0x7F800000u);
        return NoEffect;
    }
    if (is("-inf")) {
        floatingConstant(-std::numeric_limits<double>::infinity(), 0xFF800000u);
        return NoEffect;
    }
    if (is("dup") || is("enter")) {
        const uint64_t x = pop();
        push(x);
        push(x);
        return NoEffect;
    }
    if (is("x") || is("swap")) {
        // Pushed back in the order popped, which reverses the two: 1 2 swap leaves 1 on top.
        const uint64_t y = pop();
        const uint64_t x = pop();
        push(y);
        push(x);
        return NoEffect;
    }
    if (is("+") || is("-") || is("*") || is("/")) {
        binary(token.at(0));
        return NoEffect;
    }
    if (is("^2") || is("^3")) {
        power(is("^2") ? 2 : 3);
        return NoEffect;
    }
    // With the rate at 0.175, tax turns 200 into 35 and +tax turns it into 235. The command -tax
    // divides by 1.175 and so takes 235 back to 200. Setting the rate with =tax consumes the top
    // value.
    if (is("=tax") || is("tax") || is("+tax") || is("-tax")) {
        if (!isFloating() || (width != 32 && width != 64))
            fail(tr("Bad mode"));
        const auto encode = [this](double value) { return width == 64 ? doubleBits(value) : floatBits(float(value)); };
        if (is("=tax")) {
            const uint64_t bits = pop();
            taxRate = width == 64 ? bitsDouble(bits) : double(bitsFloat(bits));
        } else if (is("tax")) {
            // The rate goes on top of the amount as the right-hand operand, and binary replaces
            // both with the result. It has to be encoded for the current width, since binary
            // decodes it that way.
            push(encode(taxRate));
            binary(QLatin1Char('*'));
        } else {
            push(encode(1 + taxRate));
            binary(is("+tax") ? QLatin1Char('*') : QLatin1Char('/'));
        }
        return NoEffect;
    }
    // Reached by hex numbers that start with a letter, such as ff, and by signed floating numbers.
    // An unknown command fails here as well.
    pushNumber(token);
    return NoEffect;
}

QString RadozurState::valueText(uint64_t value) const
{
    if (isFloating() && width == 64)
        return QString::asprintf("%.13g", bitsDouble(value));
    if (isFloating() && width == 32)
        return QString::asprintf("%.7g", double(bitsFloat(value)));
    // Floating mode at widths 8 and 16 shows the integer in decimal.
    return QString::number(value, radix < 2 ? 10 : radix);
}
