#pragma once
// The typed value of the Forth stacks and memory, the interpreter's one
// exception type and the operand rules of the arithmetic and comparison words.

#include <QString>

#include <cstdint>

class pcode;
class PMemory;

enum ForthCellKind : int32_t {
    CellEmpty = 0,
    CellDataAddress = 1,
    CellCodeAddress = 2,
    CellLiteral = 3,
    CellFloat = 4,
    CellString = 6,
};

struct ForthCell {
    PMemory* region = nullptr;
    int64_t value = 0;
    double fvalue = 0.0;
    pcode* code = nullptr;
    int32_t kind = CellEmpty;
    QString text;

    ForthCell() = default;
    explicit ForthCell(int32_t literal) : value(literal), kind(CellLiteral) {}
    explicit ForthCell(int64_t literal) : value(literal), kind(CellLiteral) {}
    explicit ForthCell(double number) : fvalue(number), kind(CellFloat) {}
    explicit ForthCell(const QString& string) : kind(CellString), text(string) {}
    ForthCell(PMemory* memory, int64_t index) : region(memory), value(index), kind(CellDataAddress) {}
    explicit ForthCell(pcode* word) : code(word), kind(CellCodeAddress) {}
};

class ForthException {
public:
    explicit ForthException(int64_t throwCode) : code(throwCode) {}
    ForthException(int64_t throwCode, const QString& message) : code(throwCode), text(message) {}

    int64_t code;
    QString text;
    // Where in a file it was raised; no file for a line typed or evaluated.
    QString file;
    int32_t line = 0;
};

// The message shown for an exception: its file and line with ": " when it has
// them, the code's text, then ": " and the exception's own text when it has one.
QString forthThrowText(const ForthException& exception);

PMemory* dataAddressRegion(const ForthCell& cell);
pcode* codeAddressWord(const ForthCell& cell);
double floatValue(const ForthCell& cell);
QString stringValue(const ForthCell& cell);
int64_t literalValue(const ForthCell& cell);
inline bool isDataAddress(const ForthCell& cell)
{
    return cell.kind == CellDataAddress;
}
inline bool isCodeAddress(const ForthCell& cell)
{
    return cell.kind == CellCodeAddress;
}
inline bool isLiteral(const ForthCell& cell)
{
    return cell.kind == CellLiteral;
}

// Memory access through a data address; an index outside 32 bits is refused.
ForthCell fetchThrough(const ForthCell& address);
void storeThrough(const ForthCell& address, const ForthCell& cell);

// The operations on cells other than two literals.
ForthCell cellAddMixed(const ForthCell& x, const ForthCell& y);
ForthCell cellSubtractMixed(const ForthCell& x, const ForthCell& y);
ForthCell cellBitwiseMixed(const ForthCell& x, const ForthCell& y, int64_t (*op)(int64_t, int64_t));
bool cellLessMixed(const ForthCell& x, const ForthCell& y);

// Integer results wrap around.
inline int64_t wrapAdd(int64_t a, int64_t b)
{
    return int64_t(uint64_t(a) + uint64_t(b));
}
inline int64_t wrapSubtract(int64_t a, int64_t b)
{
    return int64_t(uint64_t(a) - uint64_t(b));
}

// x is the deeper operand, y the top one. Two literals, the common case, are
// handled inline.
inline ForthCell cellAdd(const ForthCell& x, const ForthCell& y)
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return ForthCell(wrapAdd(x.value, y.value));
    return cellAddMixed(x, y);
}
inline ForthCell cellSubtract(const ForthCell& x, const ForthCell& y)
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return ForthCell(wrapSubtract(x.value, y.value));
    return cellSubtractMixed(x, y);
}
ForthCell cellMultiply(const ForthCell& x, const ForthCell& y);
ForthCell cellDivide(const ForthCell& x, const ForthCell& y);
ForthCell cellModulo(const ForthCell& x, const ForthCell& y);
inline ForthCell cellAnd(const ForthCell& x, const ForthCell& y)
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return ForthCell(x.value & y.value);
    return cellBitwiseMixed(x, y, [](int64_t a, int64_t b) { return a & b; });
}
inline ForthCell cellOr(const ForthCell& x, const ForthCell& y)
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return ForthCell(x.value | y.value);
    return cellBitwiseMixed(x, y, [](int64_t a, int64_t b) { return a | b; });
}
inline ForthCell cellXor(const ForthCell& x, const ForthCell& y)
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return ForthCell(x.value ^ y.value);
    return cellBitwiseMixed(x, y, [](int64_t a, int64_t b) { return a ^ b; });
}
// Never throws: only two literals or two addresses of one region are equal.
inline bool cellEqual(const ForthCell& x, const ForthCell& y)
{
    if (x.kind != y.kind || x.value != y.value)
        return false;
    return x.kind == CellLiteral || (x.kind == CellDataAddress && x.region == y.region);
}
inline bool cellNotEqual(const ForthCell& x, const ForthCell& y)
{
    return !cellEqual(x, y);
}
inline bool cellLess(const ForthCell& x, const ForthCell& y)
{
    if (x.kind == CellLiteral && y.kind == CellLiteral)
        return x.value < y.value;
    return cellLessMixed(x, y);
}
inline bool cellGreater(const ForthCell& x, const ForthCell& y)
{
    return cellLess(y, x);
}
inline bool cellNotLess(const ForthCell& x, const ForthCell& y)
{
    return !cellLess(x, y);
}
