/*
 * Holds the rules by which typed Forth cells may be combined and turns throw codes into messages.
 * The accessors check a cell's kind before giving out the matching field, so a wrong operand
 * raises a ForthException instead of yielding an unrelated member. Integer arithmetic wraps at 64
 * bits, and an address keeps its region while its index changes. The header's inline operations
 * settle two literals themselves and send other pairs to the Mixed functions; multiplication,
 * division and modulo take literals only.
 */
#include "ForthCell.h"

#include "PCode.h"

#include <limits>

namespace {

// Returns null for a code without a text, which forthThrowText() turns into a message with the
// number. The abort codes -1 and -2 are handled there and are not listed.
const char* baseText(int64_t code)
{
    switch (code) {
    case -3:
        return "stack overflow";
    case -4:
        return "stack underflow";
    case -5:
        return "return stack overflow";
    case -6:
        return "return stack underflow";
    case -7:
        return "loop stack overflow";
    case -9:
        return "invalid address";
    case -10:
        return "divide by zero";
    case -12:
        return "argument type mismatch";
    case -13:
        return "undefined word";
    case -14:
        return "interpreting a compile-only word";
    case -17:
        return "string buffer overflow";
    case -20:
        return "write error";
    case -21:
        return "unsupported operation";
    case -22:
        return "control structure mismatch";
    case -23:
        return "misaligned address";
    case -24:
        return "invalid argument";
    case -25:
        return "return stack imbalance";
    case -26:
        return "loop parameters unavailable";
    case -27:
        return "invalid recursion";
    case -28:
        return "user interrupt";
    case -30:
        return "olsolescent feature";
    case -31:
        return ">BODY error";
    case -36:
        return "invalid file position";
    case -37:
        return "file I/O exception";
    case -38:
        return "non-existent file";
    case -39:
        return "unexpected EOF";
    case -49:
        return "search order overflow";
    case -50:
        return "search order underflow";
    case -53:
        return "exception stack overflow";
    case -57:
        return "receive/transmit exception";
    case -256:
        return "no current definition";
    case -257:
        return "LEAVE not in DO";
    case -264:
        return "no DO loop";
    case -265:
        return "host execution of this word not supported";
    case -266:
        return "invalid wordlist";
    case -267:
        return "unimplemented word";
    case -268:
        return "no store method defined";
    case -269:
        return "out of context";
    case -270:
        return "sealed definition";
    default:
        return nullptr;
    }
}

// Being marked as not returning, it can end a function that has a result without a return
// statement after it.
[[noreturn]] void invalidCombination()
{
    throw ForthException(-24, QStringLiteral("invalid operand combination"));
}

// Both kinds are checked because cells that are not data addresses leave the region null and would
// compare equal.
bool sameRegion(const ForthCell& x, const ForthCell& y)
{
    return x.kind == CellDataAddress && y.kind == CellDataAddress && x.region == y.region;
}

} // namespace

QString forthThrowText(const ForthException& exception)
{
    QString text;
    // An abort that brings its own text shows that text alone; the fixed wording is only for one
    // without.
    if (exception.code == -1 || exception.code == -2) {
        if (exception.text.isEmpty())
            text = QStringLiteral("abort thrown");
    } else if (const char* base = baseText(exception.code)) {
        text = QLatin1String(base);
    } else {
        text = QString::asprintf("%ld THROW undefined", long(exception.code));
    }
    if (!exception.text.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1String(": ");
        text += exception.text;
    }
    if (!exception.file.isEmpty())
        text.prepend(QStringLiteral("%1:%2: ").arg(exception.file).arg(exception.line));
    return text;
}

PMemory* dataAddressRegion(const ForthCell& cell)
{
    if (cell.kind != CellDataAddress)
        throw ForthException(-9, QStringLiteral("not a data address"));
    return cell.region;
}

pcode* codeAddressWord(const ForthCell& cell)
{
    if (cell.kind != CellCodeAddress)
        throw ForthException(-9, QStringLiteral("not a code address"));
    return cell.code;
}

double floatValue(const ForthCell& cell)
{
    if (cell.kind != CellFloat)
        throw ForthException(-24, QStringLiteral("float required"));
    return cell.fvalue;
}

QString stringValue(const ForthCell& cell)
{
    if (cell.kind != CellString)
        throw ForthException(-24, QStringLiteral("string required"));
    return cell.text;
}

// Addresses are refused here, and that is what keeps them out of multiplication, division and
// modulo.
int64_t literalValue(const ForthCell& cell)
{
    if (cell.kind != CellLiteral)
        throw ForthException(-24, QStringLiteral("unrelocated literal required"));
    return cell.value;
}

ForthCell fetchThrough(const ForthCell& address)
{
    PMemory* region = dataAddressRegion(address);
    // Compares the index with its own 32-bit form: 4294967296 narrows to 0, differs and is refused
    // instead of reaching cell 0.
    if (address.value != int32_t(address.value))
        throw ForthException(-9, QStringLiteral("cell fetch outside allotted region"));
    return region->fetchCell(address.value);
}

void storeThrough(const ForthCell& address, const ForthCell& cell)
{
    PMemory* region = dataAddressRegion(address);
    if (address.value != int32_t(address.value))
        throw ForthException(-9, QStringLiteral("cell store outside allotted region"));
    region->storeCell(address.value, cell);
}

// A literal may stand on either side of an address and moves its index; a negative one moves it
// back. Two addresses have no sum, even within one region.
ForthCell cellAddMixed(const ForthCell& x, const ForthCell& y)
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return ForthCell(wrapAdd(x.value, y.value));
    if (x.kind == CellDataAddress && y.kind == CellLiteral)
        return ForthCell(x.region, wrapAdd(x.value, y.value));
    if (x.kind == CellLiteral && y.kind == CellDataAddress)
        return ForthCell(y.region, wrapAdd(x.value, y.value));
    invalidCombination();
}

ForthCell cellSubtractMixed(const ForthCell& x, const ForthCell& y)
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return ForthCell(wrapSubtract(x.value, y.value));
    // Only this order is allowed: a literal minus an address ends in the exception.
    if (x.kind == CellDataAddress && y.kind == CellLiteral)
        return ForthCell(x.region, wrapSubtract(x.value, y.value));
    // The distance between two addresses of one region is a plain literal: index 24 minus index 8
    // gives 16.
    if (sameRegion(x, y))
        return ForthCell(wrapSubtract(x.value, y.value));
    invalidCombination();
}

ForthCell cellMultiply(const ForthCell& x, const ForthCell& y)
{
    int64_t a = literalValue(x);
    int64_t b = literalValue(y);
    // Multiplied as unsigned because signed overflow is undefined in C++; the low 64 bits are the
    // same either way.
    return ForthCell(int64_t(uint64_t(a) * uint64_t(b)));
}

// The most negative value divided by -1 gives itself, remainder 0.
ForthCell cellDivide(const ForthCell& x, const ForthCell& y)
{
    int64_t a = literalValue(x);
    int64_t b = literalValue(y);
    // Thrown without a text of its own, so the message is just "divide by zero".
    if (b == 0)
        throw ForthException(-10);
    // Handled apart because the most negative value divided by -1 overflows in C++; subtracting
    // from 0 wraps instead.
    if (b == -1)
        return ForthCell(wrapSubtract(0, a));
    // Rounds towards zero: -7 / 2 gives -3, and cellModulo() gives the matching remainder -1.
    return ForthCell(a / b);
}

ForthCell cellModulo(const ForthCell& x, const ForthCell& y)
{
    int64_t a = literalValue(x);
    int64_t b = literalValue(y);
    if (b == 0)
        throw ForthException(-10);
    // Dividing by -1 leaves no remainder, and the operator would overflow on the most negative
    // value.
    if (b == -1)
        return ForthCell(int64_t(0));
    return ForthCell(a % b);
}

// Applies the operation to the index and keeps the region, so an address can be aligned with a
// mask: index 13 AND -8 gives index 8. Two addresses are refused, even of one region.
ForthCell cellBitwiseMixed(const ForthCell& x, const ForthCell& y, int64_t (*op)(int64_t, int64_t))
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return ForthCell(op(x.value, y.value));
    if (x.kind == CellDataAddress && y.kind == CellLiteral)
        return ForthCell(x.region, op(x.value, y.value));
    if (x.kind == CellLiteral && y.kind == CellDataAddress)
        return ForthCell(y.region, op(x.value, y.value));
    invalidCombination();
}

bool cellLessMixed(const ForthCell& x, const ForthCell& y)
{
    // Addresses of different regions have no order, so comparing them throws, whereas cellEqual()
    // simply calls them unequal.
    if (!(x.kind == CellLiteral && y.kind == CellLiteral) && !sameRegion(x, y))
        invalidCombination();
    return x.value < y.value;
}
