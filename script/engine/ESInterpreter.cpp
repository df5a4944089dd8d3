// The bytecode interpreter: one switch-dispatched loop per compiled record.
#include "ESClass.h"
#include "ESCompiledCode.h"
#include "ESContext.h"
#include "ESNatives.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// Native stack a run may use below the outermost run, so that recursion ends
// with a clean error well inside a 2 MiB thread stack, sanitizers included.
constexpr ptrdiff_t NativeStackBudget = 1024 * 1024;

inline double numberOf(ESContext* c, const ESValue& value)
{
    return value.type == ESValue::Number ? value.number : c->toDouble(value);
}

// An object value is used as it is, provided its pointer is set. Anything else, an object value
// with a null pointer included, goes through the context's conversion.
inline ESObject* objectOf(ESContext* c, const ESValue& value)
{
    return value.type == ESValue::Object && value.object ? value.object : c->toObjectPointer(value);
}

// Raised where an index read from the code falls outside the table it names. It throws
// ESFatalError and not a script error, and being noreturn it lets callers end a branch without a
// value.
[[noreturn]] void badOperand()
{
    throw ESFatalError(QStringLiteral("bad operand in compiled code"));
}

// The strings of a and b joined: a run-time string of the context's heap,
// extending a's characters in place when a is the newest string on them.
ESValue concatenate(ESContext* c, const ESValue& a, const ESValue& b)
{
    // A left operand that is no string yet gets a fresh record here, so for 1 + "a" the text "1"
    // is made first and appendString then works on it.
    const ESValue left = a.isString() ? a : c->newString(c->toString(a));
    // With nothing to add, left itself is the answer and no further record is made. For 5 + ""
    // that is the string "5" just created.
    if (b.isString() && textLength(b) == 0)
        return left;
    // The mirror case hands b back unchanged. It asks for b to be a string already, since a number
    // or boolean still needs its text made by the append below.
    if (textLength(left) == 0 && b.isString())
        return b;
    // b's text is passed as plain characters, so a b that is no string costs no heap record of its
    // own here; only the joined string gets one.
    return c->appendString(left, b.isString() ? textOf(b) : c->toString(b));
}

// fmod, with 32-bit integer division where both operands are small integers.
inline double moduloOf(double x, double y)
{
    // The range test comes before the casts because converting a double outside int32_t's range is
    // undefined in C++. NaN fails the comparisons too and drops through to fmod.
    if (x >= -2147483648.0 && x <= 2147483647.0 && y >= -2147483648.0 && y <= 2147483647.0) {
        int32_t xi = int32_t(x);
        int32_t yi = int32_t(y);
        // The casts must give back the same values, so 5.5 is left to fmod. A divisor of 0 is
        // undefined for integers, and -2147483648 % -1 overflows, so both divisors are kept out as
        // well; fmod gives NaN for the first.
        if (double(xi) == x && double(yi) == y && yi != 0 && yi != -1) {
            int32_t r = xi % yi;
            // An integer remainder of 0 has no sign, while fmod gives its result the sign of x. So
            // -4 % 2 must answer -0, whereas -7 % 3 is simply -1.
            return r == 0 && std::signbit(x) ? -0.0 : double(r);
        }
    }
    return std::fmod(x, y);
}

// The arithmetic of the plain two-operand instructions (op) on a and b.
ESValue arithmetic(ESContext* c, uint8_t op, ESValue a, ESValue b)
{
    // Conversions may have effects of their own, so their order matters: the right operand is
    // converted first, except in the shifts, which start with the left. Each case stores the first
    // result in a variable because C++ does not fix the order in which the two sides of an
    // operator are evaluated.
    switch (op) {
    case OP_ADD:
        // Two numbers need neither the conversions nor the string test below.
        if (a.type == ESValue::Number && b.type == ESValue::Number)
            return ESValue(a.number + b.number);
        // toPrimitive replaces its argument in place, which is why a and b are taken by value.
        // Strings can be looked for only after both calls, since an object may turn into one: an
        // object whose primitive is "x", plus 1, gives "x1".
        c->toPrimitive(b, ESValue::NoHint);
        c->toPrimitive(a, ESValue::NoHint);
        if (a.isString() || b.isString())
            return concatenate(c, a, b);
        {
            // Neither side is a string now, so what is left, such as true + 1, is added as numbers
            // and gives 2.
            double y = numberOf(c, b);
            return ESValue(numberOf(c, a) + y);
        }
    case OP_SUB: {
        double y = numberOf(c, b);
        return ESValue(numberOf(c, a) - y);
    }
    case OP_MUL: {
        double y = numberOf(c, b);
        return ESValue(numberOf(c, a) * y);
    }
    case OP_DIV: {
        double y = numberOf(c, b);
        return ESValue(numberOf(c, a) / y);
    }
    case OP_MOD: {
        double y = numberOf(c, b);
        return ESValue(moduloOf(numberOf(c, a), y));
    }
    case OP_BITAND: {
        int32_t y = c->toInt32(b);
        return ESValue(double(c->toInt32(a) & y));
    }
    case OP_BITOR: {
        int32_t y = c->toInt32(b);
        return ESValue(double(c->toInt32(a) | y));
    }
    case OP_BITXOR: {
        int32_t y = c->toInt32(b);
        return ESValue(double(c->toInt32(a) ^ y));
    }
    case OP_SHL: {
        int32_t x = c->toInt32(a);
        // Only the low five bits of the count are used, which also keeps the C++ shift defined: a
        // count of 33 shifts by 1, and -1 shifts by 31.
        uint32_t s = uint32_t(c->toInt32(b)) & 31;
        // The shift is done on unsigned bits, because moving a one into or past the sign bit of a
        // signed integer is not defined in every C++ standard. 1 << 31 thus comes out as
        // -2147483648.
        return ESValue(double(int32_t(uint32_t(x) << s)));
    }
    case OP_SHR: {
        int32_t x = c->toInt32(a);
        uint32_t s = uint32_t(c->toInt32(b)) & 31;
        // x is signed here, so the sign is carried along: -8 >> 1 is -4.
        return ESValue(double(x >> s));
    }
    case OP_USHR: {
        // The left operand is taken as unsigned, so zeros come in from the left and the result is
        // not negative: -1 >>> 0 is 4294967295.
        uint32_t x = c->toUint32(a);
        uint32_t s = uint32_t(c->toInt32(b)) & 31;
        return ESValue(double(x >> s));
    }
    default:
        // The callers pass a plain operator or the compound opcode less one, so another value here
        // means that the switch and the callers no longer agree.
        badOperand();
    }
}

// a < b: 1 true, 0 false, -1 when a number is NaN.
int lessThan(ESContext* c, ESValue a, ESValue b)
{
    // NaN is singled out before comparing because the caller has to tell it from false: OP_LT
    // turns -1 into undefined, while OP_JLT does not jump on it.
    if (a.type == ESValue::Number && b.type == ESValue::Number) {
        if (std::isnan(a.number) || std::isnan(b.number))
            return -1;
        return a.number < b.number;
    }
    // Both sides are made primitive with the number hint, the right one first. If both are then
    // strings they are compared as text, so "10" < "9" is true.
    c->toPrimitive(b, ESValue::Number);
    c->toPrimitive(a, ESValue::Number);
    if (a.isString() && b.isString())
        return textOf(a) < textOf(b);
    // With at most one string left the comparison is numeric: "10" < 9 compares 10 with 9 and
    // answers 0. A text that converts to NaN answers -1.
    double y = numberOf(c, b);
    double x = numberOf(c, a);
    if (std::isnan(x) || std::isnan(y))
        return -1;
    return x < y;
}

// Tells a <= b as "b is not less than a". On strings that is the negated text comparison; on
// numbers it means that a NaN on either side answers true, which the fast loop's OP_LE matches
// with !(x > y).
bool lessEqual(ESContext* c, ESValue a, ESValue b)
{
    // Conversion is skipped when both are numbers already. Otherwise the right side goes first, as
    // in lessThan.
    if (a.type != ESValue::Number || b.type != ESValue::Number) {
        c->toPrimitive(b, ESValue::Number);
        c->toPrimitive(a, ESValue::Number);
        if (a.isString() && b.isString())
            return !(textOf(b) < textOf(a));
    }
    double y = numberOf(c, b);
    double x = numberOf(c, a);
    // This has to stay in step with the fast case of OP_LE, or the same comparison would answer
    // differently depending on whether its operands arrived as numbers.
    if (std::isnan(x) || std::isnan(y))
        return true;
    return x <= y;
}

// A script string comes in two forms, an interned atom or a run-time string. Both map to Atom
// here, so that looselyEqual sees one kind and does not convert between them.
inline uint32_t kindOf(const ESValue& v)
{
    return v.type == ESValue::String ? uint32_t(ESValue::Atom) : v.type;
}

// Converts one side by one step per round until both are of the same kind, then compares by that
// kind. For true == "1" the first round makes a the number 1, the second makes b the number 1, and
// the kinds match. Pairs with no conversion listed are unequal.
bool looselyEqual(ESContext* c, ESValue a, ESValue b)
{
    for (;;) {
        uint32_t ka = kindOf(a);
        uint32_t kb = kindOf(b);
        if (ka == kb)
            break;
        // The order of these tests decides which side changes. A string gives way to a number
        // before booleans are looked at, and a boolean becomes a number before an object is made
        // primitive. A boolean's number field holds its numeric value, so no call is needed for
        // it.
        if (ka == ESValue::Number && kb == ESValue::Atom)
            b = ESValue(c->toDouble(b));
        else if (ka == ESValue::Atom && kb == ESValue::Number)
            a = ESValue(c->toDouble(a));
        else if (ka == ESValue::Boolean)
            a = ESValue(a.number);
        else if (kb == ESValue::Boolean)
            b = ESValue(b.number);
        else if (ka == ESValue::Object && (kb == ESValue::Number || kb == ESValue::Atom))
            c->toPrimitive(a, ESValue::NoHint);
        else if (kb == ESValue::Object && (ka == ESValue::Number || ka == ESValue::Atom))
            c->toPrimitive(b, ESValue::NoHint);
        else
            return false;
    }
    // The kinds are equal from here on, but the types may still differ as Atom and String; the
    // default case takes care of those.
    switch (a.type) {
    case ESValue::Undefined:
    case ESValue::Null:
        return true;
    // This is the C++ comparison of doubles, so NaN is unequal to itself and 0 equals -0.
    case ESValue::Boolean:
    case ESValue::Number:
        return a.number == b.number;
    case ESValue::Object:
        return a.object == b.object;
    default:
        // Atoms are interned, one per text, so two of them are equal exactly when their pointers
        // are. As soon as one side is a run-time string the characters have to be compared.
        if (a.type == ESValue::Atom && b.type == ESValue::Atom)
            return a.atom == b.atom;
        return textOf(a) == textOf(b);
    }
}

// Calls a value with count arguments, which must already lie together in the context's stack
// array, and with self as the this object.
void invoke(ESContext* c, const ESValue& function, ESObject* self, int count)
{
    // All three tests are needed before the call: the value must be an object, its pointer set,
    // and it must carry code. Failing one raises a script type error, not a fatal one.
    if (function.type != ESValue::Object || !function.object || !function.object->code)
        c->throwError(c->typeErrorConstructor(), QStringLiteral("not a function object"));
    c->call(function.object, self, count, true);
}

// Answers the object to construct with, or raises a script type error. It asks for constructCode
// and not code, so something that can merely be called is refused.
ESObject* constructorOf(ESContext* c, const ESValue& value)
{
    if (value.type != ESValue::Object || !value.object || !value.object->constructCode)
        c->throwError(c->typeErrorConstructor(), QStringLiteral("new must be given a constructor object"));
    return value.object;
}

// An atom is its own name and is returned without a call; other values are converted, which may
// intern a new atom.
ESAtom* nameAtom(ESContext* c, const ESValue& value)
{
    if (value.type == ESValue::Atom)
        return value.atom;
    return c->toAtom(value);
}

// The atom of a key if it was interned, else null. Arrays and plain objects
// keep every property under an atom, so a key with no atom names nothing and
// reading or deleting it need not intern one.
ESAtom* existingKeyAtom(ESContext* c, ESObject* object, const ESValue& key)
{
    // The shortcut holds for these two classes alone. An object of another class gets a real atom
    // for its key, so that its own get can decide what the name means.
    if (object->esClass != c->arrayClass && object->esClass != c->objectClass)
        return c->toAtom(key);
    switch (key.type) {
    case ESValue::Atom:
        return key.atom;
    case ESValue::String:
        // findAtom looks without adding, so reading with many computed keys does not fill the atom
        // table with names that no object uses.
        return findAtom(key.string->text());
    case ESValue::Number:
        // Whole numbers from 0 to 4294967294 are looked up as array indexes. Others, such as -1,
        // 1.5 or NaN, are looked up by their text; -0 passes the test and counts as index 0.
        if (key.number >= 0 && key.number <= 4294967294.0 && key.number == std::floor(key.number))
            return findIndexAtom(uint32_t(key.number));
        return findAtom(ESContext::numberToString(key.number));
    default:
        // The remaining types take the ordinary conversion, so here the answer is an atom even if
        // no property has that name.
        return c->toAtom(key);
    }
}

// The entry of an array's element at its index's place (entry index + 1),
// where arrays filled in index order hold them; null for anything else.
ESSlot* placedElement(ESContext* c, const ESValue& base, const ESValue& key)
{
    // The test is written as !(key.number >= 0) so that NaN is turned away together with the
    // negative numbers.
    if (base.type != ESValue::Object || !base.object || base.object->esClass != c->arrayClass ||
        key.type != ESValue::Number || !(key.number >= 0))
        return nullptr;
    ESSlotVector& entries = base.object->properties;
    // The comparison is made on doubles before the cast, because converting a key such as 1e20 to
    // uint32_t would be undefined.
    if (key.number >= double(entries.size()))
        return nullptr;
    const uint32_t index = uint32_t(key.number);
    // A key of 2.5 becomes 2 and fails the first test. Entry 0 belongs to length, hence the
    // second: with length and three elements there are four entries, so index 2 reads entry 3,
    // while index 3 would need entry 4 and is refused.
    if (double(index) != key.number || size_t(index) + 1 >= entries.size())
        return nullptr;
    // Compared with the index's atom rather than read through the entry's,
    // whose record may lie anywhere.
    ESSlot& slot = entries[size_t(index) + 1];
    // The slot's atom is tested for null first because findIndexAtom may answer null as well, and
    // an empty entry would then pass for the element. The caller gets a pointer into the vector,
    // good until the vector grows or changes.
    return slot.atom && slot.atom == findIndexAtom(index) ? &slot : nullptr;
}

// Builds the function object for one compiled record, together with its prototype object. The two
// refer to each other through prototype and constructor, so they form a cycle; the collector copes
// because it puts a marked object on its stack just once.
ESObject* makeClosure(ESContext* c, uint32_t index)
{
    if (index >= c->compiledCodes.size())
        badOperand();
    ESCompiledCode* compiled = c->compiledCodes[index];
    // Charged before the allocation, so that reaching the limit leaves no record behind. One
    // charge is enough although the object refers to the record twice, since freeRecord releases
    // it once when code and constructCode are the same.
    c->chargeMemory(sizeof(ESFunctionCode));
    // The current scope chain is stored in the record, and that is what makes this a closure: the
    // variables stay reachable because markReachable follows code->scope.
    ESFunctionCode* code = new ESFunctionCode{compiled->parameterCount, compiled->localCount, compiled, c->scopeChain};
    ESClass* functionClass = c->functionClass;
    // The same record serves for calling and for constructing, so functions made here pass both
    // invoke and constructorOf. freeRecord compares the two pointers to avoid deleting it twice.
    ESObject* function = c->newFunctionObject(c->functionPrototype, code, code, functionClass);
    functionClass->put(c, function, ESCommonAtoms::length, ESValue(double(compiled->parameterCount)));
    ESObject* prototype = c->newPlainObject();
    functionClass->put(c, function, ESCommonAtoms::prototype, ESValue(prototype));
    prototype->esClass->put(c, prototype, ESCommonAtoms::constructor, ESValue(function));
    return function;
}

// The enumerator of for-in: the enumerable names of the object and its
// prototypes, each once, in the order first met; "index" and "length" lead.
ESObject* makeEnumerator(ESContext* c, ESObject* object)
{
    // The names are gathered first because the length has to be entered ahead of them.
    std::vector<ESAtom*> names;
    // The set drops names already met on a nearer object. A DontEnum property is skipped before it
    // reaches the set, so an enumerable one of the same name further up the prototypes is still
    // listed.
    std::unordered_set<const ESAtom*> seen;
    for (ESObject* o = object; o; o = o->prototype) {
        for (const ESSlot& slot : o->properties) {
            if (slot.atom && !(slot.flags & ESSlot::DontEnum) && seen.insert(slot.atom).second)
                names.push_back(slot.atom);
        }
    }
    // The names are a snapshot: properties added to the object during the loop are not visited,
    // and those deleted meanwhile still are. For names x and y the entries are index = 0, length =
    // 2, "0" = x, "1" = y, so name i stands at entry i + 2.
    ESObject* enumerator = c->newPlainObject();
    c->appendProperty(enumerator, ESCommonAtoms::index, 0, ESValue(0.0));
    c->appendProperty(enumerator, ESCommonAtoms::length, 0, ESValue(double(names.size())));
    for (size_t i = 0; i < names.size(); ++i)
        c->appendProperty(enumerator, indexAtom(uint32_t(i)), 0, ESValue(names[i]));
    return enumerator;
}

// The next name of an enumerator, or false at its end.
bool nextName(ESContext* c, ESObject* enumerator, ESValue& name)
{
    // The position is kept in the enumerator's own index property, so nothing outside the object
    // has to remember how far a loop has come.
    ESClass* esClass = enumerator->esClass;
    double index = numberOf(c, esClass->get(c, enumerator, ESCommonAtoms::index));
    double length = numberOf(c, esClass->get(c, enumerator, ESCommonAtoms::length));
    // Written as a negated comparison so that a NaN in either property ends the loop instead of
    // running on.
    if (!(index < length))
        return false;
    uint32_t i = c->toUint32(ESValue(index));
    // The layout makeEnumerator gave is read directly while it is intact.
    ESSlotVector& entries = enumerator->properties;
    ESAtom* key = indexAtom(i);
    // Entry i + 2 is trusted only if it still carries the atom of i. Otherwise the name is fetched
    // as an ordinary property, which gives the same answer by a longer way.
    if (size_t(i) + 2 < entries.size() && entries[i + 2].atom == key)
        name = entries[i + 2].value;
    else
        name = esClass->get(c, enumerator, c->toAtom(ESValue(index)));
    // The position moves on after the name has been read, so the next call finds the following
    // one.
    esClass->put(c, enumerator, ESCommonAtoms::index, ESValue(index + 1));
    return true;
}

// Answers the word for typeof as an atom, so no run-time string is made. Null counts as "object",
// and an object counts as "function" when it has code to call.
ESAtom* typeName(ESContext* c, const ESValue& value)
{
    // Being static, the names are interned on the first call and reused after it.
    static ESAtom* const undefinedName = internAtom(QStringLiteral("undefined"));
    static ESAtom* const objectName = internAtom(QStringLiteral("object"));
    static ESAtom* const booleanName = internAtom(QStringLiteral("boolean"));
    static ESAtom* const numberName = internAtom(QStringLiteral("number"));
    static ESAtom* const stringName = internAtom(QStringLiteral("string"));
    static ESAtom* const functionName = internAtom(QStringLiteral("function"));
    switch (value.type) {
    case ESValue::Undefined:
        return undefinedName;
    case ESValue::Null:
        return objectName;
    case ESValue::Boolean:
        return booleanName;
    case ESValue::Number:
        return numberName;
    case ESValue::String:
    case ESValue::Atom:
        return stringName;
    case ESValue::Object:
        // Only code is looked at, so an object that can be constructed but not called reads as
        // "object", as does an object value with a null pointer.
        return value.object && value.object->code ? functionName : objectName;
    default:
        (void)c;
        throw ESFatalError(QStringLiteral("bad type in typeof"));
    }
}

} // namespace

// Counts nested runs and refuses one that would go too deep into the native
// stack. Also tells the collector where a run came from: an outermost run
// begins a new epoch, and a nested run that host code started keeps the
// collector off until it ends.
struct ESCallDepth {
    explicit ESCallDepth(ESContext* c) : context(c)
    {
        // The flag speaks for one run only. It is read and cleared at once, so that a run started
        // later by host code from inside this one is not taken for a direct one.
        const bool direct = context->directRun;
        context->directRun = false;
        // The address of this frame stands in for the stack pointer. The stack grows downwards, so
        // the base minus this address is what the runs since the outermost one have used.
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (context->runDepth == 0) {
            context->nativeStackBase = here;
            // Moves the epoch on and the young strings to the old list. What existed before this
            // run is thereby kept by its collections, which free only what the run itself made.
            context->beginOutermostRun();
        } else if (context->nativeStackBase - here > NativeStackBudget) {
            // This must come before any counter changes: an exception leaving a constructor skips
            // the destructor, so a count raised earlier would never be lowered.
            context->stackTooSmall();
        } else if (!direct) {
            // Host code between two runs may hold values in C++ variables, which markReachable
            // does not look at. The flag remembers that this run raised hostRuns, so that the
            // destructor lowers it exactly then.
            fromHost = true;
            ++context->hostRuns;
        }
        ++context->runDepth;
    }
    // Runs on a normal return and when an exception passes through, so the counts stay balanced
    // either way.
    ~ESCallDepth()
    {
        --context->runDepth;
        if (fromHost)
            --context->hostRuns;
    }
    // A copy would lower the counts a second time, so copying is ruled out.
    ESCallDepth(const ESCallDepth&) = delete;
    ESCallDepth& operator=(const ESCallDepth&) = delete;

    ESContext* context;
    bool fromHost = false;
};

namespace {

// What a run's instructions read besides the stack: the record's tables, the
// frame's arguments and variables, the activation and the global object.
struct ESRunFrame {
    ESCompiledCode* code;
    // Jump targets and pc are offsets from this first byte.
    const uint8_t* bytes;
    // Indexed by code offset, like bytes, and not by instruction number.
    const int32_t* lines;
    const double* pool;
    uint32_t poolSize;
    ESAtom* const* atoms; // atom operands index the record's own table
    // The arguments come first and the local variables follow them in the same array.
    ESValue* args;
    // Also the place of the first local: with two arguments, local 0 is args[2].
    int32_t argc;
    // Null when the record keeps no activation object; the instructions that read or write
    // variables through it then end in badOperand.
    ESObject* activation;
    ESObject* global;
};

// The 16-bit operand at p, high byte first.
inline uint32_t operandAt(const uint8_t* p)
{
    // The bytes 1 and 44 give 256 + 44 = 300. The result lies between 0 and 65535.
    return uint32_t(p[0]) << 8 | p[1];
}

// Offset 1 is the first operand and 3 the second, counted from the opcode. It reads the pc of the
// surrounding function, so it has to be used before pc moves on.
#define OPERAND(offset) operandAt(bytes + pc + (offset))

// Global variables are addressed by their position in the global object's property vector. The
// reference is good only until that vector grows, so it must not be held across anything that may
// run script code.
inline ESSlot& globalSlotOf(ESObject* global, uint32_t g)
{
    if (g >= global->properties.size())
        badOperand();
    return global->properties[g];
}

// Parameters and locals share one numbering in the activation's vector, parameters first. A
// missing activation is treated like a position out of range.
inline ESSlot& activationSlotOf(ESObject* activation, uint32_t p)
{
    if (!activation || p >= activation->properties.size())
        badOperand();
    return activation->properties[p];
}

// Copies a value field by field, never as one wide move: a read of a value
// just written is then served from the processor's store buffer, which
// cannot join two writes into one wider read.
inline void copyValue(ESValue& to, const ESValue& from)
{
    // These three fields carry the whole value, whichever type it has. They are read before any is
    // written, so copying a value onto itself does no harm.
    const uint32_t type = from.type;
    const uint32_t spare = from.spare;
    const uint64_t bits = from.bits;
    to.type = type;
    to.spare = spare;
    to.bits = bits;
}

// Runs the instruction at ip on the context's stack: every instruction the
// fast loop leaves out, and the slow cases of those it has. Answers the next
// instruction, or null when the run returns. Kept out of line so that the
// fast loop's values stay in registers.
[[gnu::noinline]] const uint8_t* runSlowInstruction(ESContext* c, const ESRunFrame& f, const uint8_t* ip)
{
    // Works with an offset instead of a pointer, because jump operands are offsets too; the last
    // line turns it back into an address.
    uint32_t pc = uint32_t(ip - f.bytes);
    ESCompiledCode* const code = f.code;
    const uint8_t* const bytes = f.bytes;
    const double* const pool = f.pool;
    const uint32_t poolSize = f.poolSize;
    ESAtom* const* const atoms = f.atoms;
    ESValue* const args = f.args;
    const int32_t argc = f.argc;
    ESObject* const global = f.global;
    ESValue* const stack = c->valueStack;
    const uint32_t stackSize = c->valueStackSize;
    // top and reg are references to the context's own fields, so whatever a nested call leaves
    // there is seen here without reloading.
    uint32_t& top = c->valueStackTop;
    ESValue& reg = c->valueRegister;
    // The top value lives in the register and the rest in the array, so a push spills the old
    // register into the array and puts the new value in its place. The copy comes first because
    // the argument may refer to the register itself, as in OP_DUP.
    auto push = [&](const ESValue& value) {
        if (top >= stackSize)
            c->stackTooSmall();
        ESValue v = value;
        stack[top++] = reg;
        reg = v;
    };
    auto globalSlot = [&](uint32_t g) -> ESSlot& { return globalSlotOf(global, g); };
    auto activationSlot = [&](uint32_t p) -> ESSlot& { return activationSlotOf(f.activation, p); };
    // With three arguments, local 1 is at position 4, both in the argument array and in the
    // activation.
    auto localIndex = [&](uint32_t j) { return uint32_t(argc) + j; };

    // Every value of the runs on the stack is in the stack, the frames or an
    // object they reach: the collector may run.
    if (c->collectionDue())
        c->collectGarbage();
    const uint8_t op = bytes[pc];
    // Set before the instruction runs, so that an error raised inside it finds the right line. The
    // fast loop does not update it.
    c->currentLine = uint32_t(f.lines[pc]);
    switch (op) {
    case OP_NUM: {
        uint32_t i = OPERAND(1);
        if (i >= poolSize)
            badOperand();
        push(ESValue(pool[i]));
        pc += 3;
        break;
    }
    case OP_NUM_0:
    case OP_NUM_1:
    case OP_NUM_2:
    case OP_NUM_3:
    case OP_NUM_4:
        // The five opcodes are consecutive, so the number follows from the opcode: OP_NUM_3 is 4
        // and OP_NUM_0 is 1, which gives 3. Their order in the enum has to stay as it is.
        push(ESValue(double(op - OP_NUM_0)));
        pc += 1;
        break;
    case OP_NUM_M1:
        push(ESValue(-1.0));
        pc += 1;
        break;
    case OP_NULL:
        push(esNull);
        pc += 1;
        break;
    case OP_TRUE:
        push(esTrue);
        pc += 1;
        break;
    case OP_FALSE:
        push(esFalse);
        pc += 1;
        break;
    case OP_UNDEFINED:
        push(esUndefined);
        pc += 1;
        break;
    case OP_THIS:
        // Without a this object the global object takes its place.
        push(ESValue(c->thisObject ? c->thisObject : global));
        pc += 1;
        break;
    case OP_STR:
        // A literal is pushed as its atom, so it allocates no run-time string.
        push(ESValue(atoms[OPERAND(1)]));
        pc += 3;
        break;
    case OP_NEW: {
        ESObject* constructor = constructorOf(c, reg);
        // The constructor in the register is replaced by the new object; there are no arguments,
        // so the depth of the stack stays the same.
        reg = ESValue(c->construct(constructor, 0, stack + top, true));
        pc += 1;
        break;
    }
    case OP_NEWA: {
        uint32_t n = OPERAND(1);
        ESObject* constructor = constructorOf(c, reg);
        // The constructor sits in the register and the n arguments are the last n array entries:
        // with n = 2 and top = 5 they are entries 3 and 4. top is lowered only afterwards, so that
        // the arguments stay visible to the collector while the constructor runs.
        ESObject* object = c->construct(constructor, int(n), stack + top - n, true);
        top -= n;
        reg = ESValue(object);
        pc += 3;
        break;
    }
    case OP_DROP:
        reg = stack[--top];
        pc += 1;
        break;
    case OP_DUP:
        push(reg);
        pc += 1;
        break;
    case OP_VOID:
        reg = esUndefined;
        pc += 1;
        break;
    case OP_TYPEOF:
        reg = ESValue(typeName(c, reg));
        pc += 1;
        break;
    case OP_ENUM:
        // The value is replaced by its enumerator, which OP_NEXT then steps through.
        reg = ESValue(makeEnumerator(c, objectOf(c, reg)));
        pc += 1;
        break;
    case OP_NEXT: {
        // The register is checked and not converted: OP_NEXT needs the object that OP_ENUM left,
        // and anything else ends the run with a fatal error.
        if (reg.type != ESValue::Object || !reg.object)
            throw ESFatalError(QStringLiteral("tos isn't a property object"));
        ESValue name;
        // The name overwrites the enumerator in the register, so a loop needs another copy of it
        // further down for the next round. When no name is left this copy is dropped and execution
        // goes on behind the instruction.
        if (nextName(c, reg.object, name)) {
            reg = name;
            pc = OPERAND(1);
        } else {
            reg = stack[--top];
            pc += 3;
        }
        break;
    }
    case OP_CLOSURE:
        push(ESValue(makeClosure(c, OPERAND(1))));
        pc += 3;
        break;
    case OP_MKARRAY: {
        uint32_t n = OPERAND(1);
        ESObject* array = c->newObject(c->arrayPrototype, c->arrayClass);
        c->appendProperty(array, ESCommonAtoms::length, 0, ESValue(double(n)));
        // An empty array has no element in the register to replace, so it is pushed. Otherwise the
        // array takes the place of its elements: with n = 3 and top = 4, e0 and e1 are entries 2
        // and 3, e2 is in the register, and top ends at 2.
        if (n == 0) {
            push(ESValue(array));
        } else {
            // Elements e0 .. en-2 lie in the stack array, en-1 in the register.
            ESValue* first = stack + top - (n - 1);
            // The elements are appended from the last to the first, so [a, b, c] has the entries
            // length, 2, 1, 0. placedElement's atom check is therefore essential, as most elements
            // are not at index + 1, and for-in meets the indexes in this descending order.
            c->appendProperty(array, indexAtom(n - 1), 0, reg);
            for (uint32_t i = n - 1; i-- > 0;)
                c->appendProperty(array, indexAtom(i), 0, first[i]);
            top -= n - 1;
            reg = ESValue(array);
        }
        pc += 3;
        break;
    }
    case OP_NEWOBJ:
        push(ESValue(c->newPlainObject()));
        pc += 1;
        break;
    case OP_WITH: {
        ESObject* object = objectOf(c, reg);
        // The scope chain is linked through the prototype field, and each link carries its object
        // as its value. The new link goes in front, so names are looked for in this object first.
        c->scopeChain = c->newObjectWithValue(c->scopeChain, nullptr, ESValue(object));
        reg = stack[--top];
        pc += 1;
        break;
    }
    case OP_ENDWITH:
        // Undoes OP_WITH by stepping to the link behind; with no chain at all there is nothing to
        // undo.
        if (c->scopeChain)
            c->scopeChain = c->scopeChain->prototype;
        pc += 1;
        break;
    case OP_INITF: {
        ESValue value = reg;
        // The object lies below the value and is the one entry left afterwards, in the register,
        // ready for the next property of the same literal.
        ESObject* object = objectOf(c, stack[top - 1]);
        object->esClass->put(c, object, atoms[OPERAND(1)], value);
        reg = stack[--top];
        pc += 3;
        break;
    }
    case OP_CALLW: {
        ESAtom* atom = atoms[OPERAND(1)];
        // The object on which the name is found also becomes the this object of the call.
        ESObject* target = c->scopeTarget(atom);
        ESValue function = target->esClass->get(c, target, atom);
        // Pushing the function spills the last argument from the register into the array, so that
        // all the arguments lie together there when the call begins.
        push(function);
        invoke(c, function, target, int(OPERAND(3)));
        pc += 5;
        break;
    }
    case OP_CALLF: {
        // The object sits in the register above the arguments, so they are all in the array
        // already and nothing needs pushing. It becomes the this object.
        ESObject* object = objectOf(c, reg);
        ESValue function = object->esClass->get(c, object, atoms[OPERAND(1)]);
        invoke(c, function, object, int(OPERAND(3)));
        pc += 5;
        break;
    }
    case OP_CALLX: {
        ESObject* object = objectOf(c, stack[top - 1]);
        ESAtom* key = c->toAtom(reg);
        ESValue function = object->esClass->get(c, object, key);
        // Here the object lies in the array between the arguments and the key. It is taken off
        // before the call, so that the arguments are the topmost entries as for the other call
        // forms.
        --top;
        invoke(c, function, object, int(OPERAND(1)));
        pc += 3;
        break;
    }
    case OP_CALLG:
    case OP_CALLA:
    case OP_CALLAM:
    case OP_CALLL:
    case OP_CALLLM: {
        uint32_t index = OPERAND(1);
        ESValue function;
        if (op == OP_CALLG)
            function = globalSlot(index).value;
        else if (op == OP_CALLA)
            function = args[index];
        else if (op == OP_CALLL)
            function = args[localIndex(index)];
        else if (op == OP_CALLAM)
            function = activationSlot(index).value;
        else
            function = activationSlot(localIndex(index)).value;
        // The five forms differ only in where the function is read from. They all push it, so that
        // the last argument moves into the array, and pass the global object as this.
        push(function);
        invoke(c, function, global, int(OPERAND(3)));
        pc += 5;
        break;
    }
    case OP_GETW:
        push(c->scopeGet(atoms[OPERAND(1)]));
        pc += 3;
        break;
    case OP_GETF: {
        ESObject* object = objectOf(c, reg);
        reg = object->esClass->get(c, object, atoms[OPERAND(1)]);
        pc += 3;
        break;
    }
    case OP_GETG:
        push(globalSlot(OPERAND(1)).value);
        pc += 3;
        break;
    case OP_GETA:
        push(args[OPERAND(1)]);
        pc += 3;
        break;
    case OP_GETL:
        push(args[localIndex(OPERAND(1))]);
        pc += 3;
        break;
    case OP_GETAM:
        push(activationSlot(OPERAND(1)).value);
        pc += 3;
        break;
    case OP_GETLM:
        push(activationSlot(localIndex(OPERAND(1))).value);
        pc += 3;
        break;
    case OP_GETX: {
        // The direct read comes before any conversion of base or key. The pointer leads into the
        // object's entries and not into the stack, so it stays good after top is lowered.
        if (const ESSlot* element = placedElement(c, stack[top - 1], reg)) {
            --top;
            reg = element->value;
            pc += 1;
            break;
        }
        ESObject* object = objectOf(c, stack[top - 1]);
        ESAtom* key = existingKeyAtom(c, object, reg);
        // A null key means that no property can have this name, so the answer is undefined without
        // asking the class.
        ESValue value = key ? object->esClass->get(c, object, key) : esUndefined;
        --top;
        reg = value;
        pc += 1;
        break;
    }
    case OP_PUTW:
        c->scopePut(atoms[OPERAND(1)], reg);
        reg = stack[--top];
        pc += 3;
        break;
    case OP_PUTF: {
        ESObject* object = objectOf(c, reg);
        // The object is in the register and the value below it. Both are consumed, so two entries
        // go and the register is refilled from the array.
        object->esClass->put(c, object, atoms[OPERAND(1)], stack[top - 1]);
        top -= 2;
        reg = stack[top];
        pc += 3;
        break;
    }
    case OP_PUTG:
        // Written by position straight into the slot, without going through the object's put.
        globalSlot(OPERAND(1)).value = reg;
        reg = stack[--top];
        pc += 3;
        break;
    case OP_PUTA:
        args[OPERAND(1)] = reg;
        reg = stack[--top];
        pc += 3;
        break;
    case OP_PUTL:
        args[localIndex(OPERAND(1))] = reg;
        reg = stack[--top];
        pc += 3;
        break;
    case OP_PUTAM:
        activationSlot(OPERAND(1)).value = reg;
        reg = stack[--top];
        pc += 3;
        break;
    case OP_PUTLM:
        activationSlot(localIndex(OPERAND(1))).value = reg;
        reg = stack[--top];
        pc += 3;
        break;
    case OP_PUTX: {
        ESSlot* element = placedElement(c, stack[top - 1], reg);
        // The value lies below the object, and the object below the key. A read-only element is
        // left to the class's put instead of being overwritten here.
        if (element && !(element->flags & ESSlot::ReadOnly)) {
            element->value = stack[top - 2];
            top -= 3;
            reg = stack[top];
            pc += 1;
            break;
        }
        ESObject* object = objectOf(c, stack[top - 1]);
        // The range tests stand before the cast, and && keeps it from being evaluated for a number
        // that does not fit uint32_t. A whole index is handed over beside its atom; 1.5 or a
        // negative key goes through the ordinary put.
        if (object->esClass == c->arrayClass && reg.type == ESValue::Number && reg.number >= 0 &&
            reg.number <= 2147483646.0 && reg.number == double(uint32_t(reg.number))) {
            const uint32_t index = uint32_t(reg.number);
            c->arrayClass->putNamed(c, object, c->internIndex(index), index, stack[top - 2]);
        } else {
            object->esClass->put(c, object, c->toAtom(reg), stack[top - 2]);
        }
        // Object, key and value are all consumed, and the register is refilled from the entry
        // below them.
        top -= 3;
        reg = stack[top];
        pc += 1;
        break;
    }
    case OP_ADD:
    case OP_SUB:
    case OP_MUL:
    case OP_DIV:
    case OP_MOD: {
        // a refers to a stack entry, so top is lowered only once the result is ready. Until then
        // both operands also stay reachable for a collection that a nested run may start during
        // the conversions.
        const ESValue& a = stack[top - 1];
        ESValue r;
        if (a.type == ESValue::Number && reg.type == ESValue::Number) {
            double x = a.number;
            double y = reg.number;
            switch (op) {
            case OP_ADD:
                r = ESValue(x + y);
                break;
            case OP_SUB:
                r = ESValue(x - y);
                break;
            case OP_MUL:
                r = ESValue(x * y);
                break;
            case OP_DIV:
                r = ESValue(x / y);
                break;
            default:
                r = ESValue(moduloOf(x, y));
            }
        } else {
            r = arithmetic(c, op, a, reg);
        }
        --top;
        reg = r;
        pc += 1;
        break;
    }
    case OP_BITAND:
    case OP_BITOR:
    case OP_BITXOR:
    case OP_SHL:
    case OP_SHR:
    case OP_USHR: {
        ESValue r = arithmetic(c, op, stack[top - 1], reg);
        --top;
        reg = r;
        pc += 1;
        break;
    }
    case OP_ADDX:
    case OP_SUBX:
    case OP_MULX:
    case OP_DIVX:
    case OP_MODX:
    case OP_BITANDX:
    case OP_BITORX:
    case OP_BITXORX:
    case OP_SHLX:
    case OP_SHRX:
    case OP_USHRX: {
        ESValue value = stack[top - 2];
        ESObject* object = objectOf(c, stack[top - 1]);
        // The key is converted once and the atom used for both the read and the write, so a
        // conversion with effects does not run twice.
        ESAtom* key = c->toAtom(reg);
        ESValue current = object->esClass->get(c, object, key);
        // A compound opcode is one above its plain operator: OP_ADDX is 52 and OP_ADD is 51. The
        // current value is the left operand, so for x -= 3 with x at 10 the result is 7.
        ESValue r = arithmetic(c, uint8_t(op - 1), current, value);
        object->esClass->put(c, object, key, r);
        // Unlike OP_PUTX, two entries go and the result stays in the register as the value of the
        // expression.
        top -= 2;
        reg = r;
        pc += 1;
        break;
    }
    case OP_INCG:
    case OP_DECG: {
        uint32_t g = OPERAND(1);
        double d = numberOf(c, globalSlot(g).value);
        // The slot is looked up again after numberOf, since a conversion may run code that grows
        // the global object's vector and leaves an earlier reference dangling.
        globalSlot(g).value = ESValue(op == OP_INCG ? d + 1 : d - 1);
        pc += 3;
        break;
    }
    case OP_INCA:
    case OP_DECA: {
        ESValue& slot = args[OPERAND(1)];
        double d = numberOf(c, slot);
        args[OPERAND(1)] = ESValue(op == OP_INCA ? d + 1 : d - 1);
        pc += 3;
        break;
    }
    case OP_INCL:
    case OP_DECL: {
        uint32_t j = localIndex(OPERAND(1));
        double d = numberOf(c, args[j]);
        args[j] = ESValue(op == OP_INCL ? d + 1 : d - 1);
        pc += 3;
        break;
    }
    case OP_INCM:
    case OP_DECAM:
    case OP_INCLM:
    case OP_DECLM: {
        // OP_INCM and OP_DECAM name a parameter, the other two a local that lies behind the
        // arguments. The slot is fetched anew after the conversion, for the same reason as with
        // globals.
        uint32_t p = op == OP_INCM || op == OP_DECAM ? OPERAND(1) : localIndex(OPERAND(1));
        double d = numberOf(c, activationSlot(p).value);
        activationSlot(p).value = ESValue(op == OP_INCM || op == OP_INCLM ? d + 1 : d - 1);
        pc += 3;
        break;
    }
    case OP_PREINCX:
    case OP_POSTINCX:
    case OP_PREDECX:
    case OP_POSTDECX: {
        // The register holds the name of a variable, not an object and a key; the variable is then
        // searched along the scope chain.
        ESAtom* atom = nameAtom(c, reg);
        ESObject* target = c->scopeTarget(atom);
        double old = numberOf(c, target->esClass->get(c, target, atom));
        double updated = op == OP_PREINCX || op == OP_POSTINCX ? old + 1 : old - 1;
        target->esClass->put(c, target, atom, ESValue(updated));
        // The postfix forms answer the old value as a number: for a variable holding "5",
        // OP_POSTINCX leaves 5 in the register and stores 6.
        reg = ESValue(op == OP_PREINCX || op == OP_PREDECX ? updated : old);
        pc += 1;
        break;
    }
    case OP_DELETEW:
        push(ESContext::booleanValue(c->scopeDelete(atoms[OPERAND(1)])));
        pc += 3;
        break;
    case OP_DELETEX: {
        ESObject* object = objectOf(c, stack[top - 1]);
        ESAtom* key = existingKeyAtom(c, object, reg);
        // Without an atom there is no such property, and deleting what does not exist answers
        // true.
        bool deleted = key ? c->deleteProperty(object, key) : true;
        --top;
        reg = ESContext::booleanValue(deleted);
        pc += 1;
        break;
    }
    case OP_LT: {
        int r = lessThan(c, stack[top - 1], reg);
        --top;
        // A comparison with NaN yields undefined and not false, and the fast case does the same.
        reg = r < 0 ? esUndefined : ESContext::booleanValue(r != 0);
        pc += 1;
        break;
    }
    case OP_LE: {
        bool r = lessEqual(c, stack[top - 1], reg);
        --top;
        reg = ESContext::booleanValue(r);
        pc += 1;
        break;
    }
    case OP_EQ:
    case OP_NE: {
        bool r = looselyEqual(c, stack[top - 1], reg);
        --top;
        reg = ESContext::booleanValue(op == OP_EQ ? r : !r);
        pc += 1;
        break;
    }
    case OP_IDENTITY:
    case OP_NOT_IDENTITY: {
        bool r = c->strictEquals(stack[top - 1], reg);
        --top;
        reg = ESContext::booleanValue(op == OP_IDENTITY ? r : !r);
        pc += 1;
        break;
    }
    case OP_LOGNOT:
        reg = ESContext::booleanValue(!c->toBoolean(reg));
        pc += 1;
        break;
    case OP_BITNOT:
        // For example ~5 is -6; the operand is first reduced to 32 bits.
        reg = ESValue(double(~c->toInt32(reg)));
        pc += 1;
        break;
    case OP_POS:
        reg = ESValue(numberOf(c, reg));
        pc += 1;
        break;
    case OP_NEG:
        // The sign is flipped instead of subtracting from 0, so that negating 0 gives -0.
        reg = ESValue(-numberOf(c, reg));
        pc += 1;
        break;
    case OP_LOGAND:
    case OP_LOGOR:
        // OP_LOGOR stops on a true value and OP_LOGAND on a false one. The value then stays in the
        // register as the result, so 0 && x jumps and leaves 0. Otherwise it is dropped and the
        // right operand's code follows.
        if (c->toBoolean(reg) == (op == OP_LOGOR)) {
            pc = OPERAND(1);
        } else {
            reg = stack[--top];
            pc += 3;
        }
        break;
    case OP_J:
        pc = OPERAND(1);
        break;
    case OP_JT:
    case OP_JF: {
        bool b = c->toBoolean(reg);
        reg = stack[--top];
        // OP_JT jumps when b is true and OP_JF when it is false, which one comparison covers. The
        // condition is consumed either way.
        pc = b == (op == OP_JT) ? OPERAND(1) : pc + 3;
        break;
    }
    case OP_JT_DROP:
        // When the jump is taken, the entry below the condition is dropped as well; when it is
        // not, that entry stays and moves into the register.
        if (c->toBoolean(reg)) {
            top -= 1;
            reg = stack[--top];
            pc = OPERAND(1);
        } else {
            reg = stack[--top];
            pc += 3;
        }
        break;
    case OP_JLT: {
        int r;
        const ESValue& a = stack[top - 1];
        if (a.type == ESValue::Number && reg.type == ESValue::Number)
            r = a.number < reg.number;
        else
            r = lessThan(c, a, reg);
        // Both operands are dropped whether or not the jump is taken. This comes after the
        // comparison because a refers to one of the entries.
        top -= 1;
        reg = stack[--top];
        // Only 1 jumps, so the -1 of a NaN falls through like a plain false.
        pc = r > 0 ? OPERAND(1) : pc + 3;
        break;
    }
    case OP_RET:
        // The return value is already in the register, which is where the caller finds it.
        return nullptr;
    case OP_RETU:
        push(esUndefined);
        return nullptr;
    default:
        // Prints the instruction to standard output before raising the error, so that an unknown
        // byte can be traced to its place in the record.
        disassembleBytecode(global, code, int(pc));
        std::fputc('\n', stdout);
        c->throwError(c->typeErrorConstructor(), QStringLiteral("??"));
    }
    return bytes + pc;
}

} // namespace

// GCC and clang jump through a table of label addresses; other compilers
// dispatch through the switch alone.
#if defined(__GNUC__)
#define ES_THREADED_DISPATCH 1
#else
#define ES_THREADED_DISPATCH 0
#endif

// Runs one record to its return and leaves the result in the context's value register; the
// argument pointer and count must be set beforehand. Hot instructions are done here on local
// pointers. One that meets operands it cannot handle leaves the switch before moving ip or sp, so
// that runSlowInstruction can carry out the same instruction from its beginning.
void runBytecode(ESContext* c, ESCompiledCode* code)
{
    // Made first, so that a run too deep for the native stack stops here, and so that the counts
    // are restored on each way out below.
    ESCallDepth depth(c);
    // A poll that answers false ends the run before its first instruction.
    if (!c->poll())
        return;
    // The base poll always answers true; only overrides are asked per
    // instruction.
    const bool basePoll = c->pollIsBase;

    ESRunFrame frame;
    frame.code = code;
    frame.bytes = code->code.data();
    frame.lines = code->lines.data();
    frame.pool = code->numberPool.data();
    frame.poolSize = uint32_t(code->numberPool.size());
    frame.atoms = code->atoms.data();
    frame.args = c->argumentPointer;
    frame.argc = c->argumentCount;
    // Taken once at the start, while the head of the scope chain is still the activation's link:
    // an OP_WITH later puts another link in front.
    frame.activation = code->activation && c->scopeChain ? c->scopeChain->value.object : nullptr;
    frame.global = c->globalObject;

    const uint8_t* const bytes = frame.bytes;
    ESValue* const args = frame.args;
    // The var slots follow the arguments.
    ESValue* const locals = args + frame.argc;
    ESValue* const stack = c->valueStack;
    uint32_t& top = c->valueStackTop;
    ESValue& reg = c->valueRegister;
    auto globalSlot = [&](uint32_t g) -> ESSlot& { return globalSlotOf(frame.global, g); };
    auto activationSlot = [&](uint32_t p) -> ESSlot& { return activationSlotOf(frame.activation, p); };

    // The hot instructions keep the value register in the stack array's entry
    // above the top, at sp (the array has one entry more than its size for
    // it), and read the code through ip. The context's top and register are
    // brought up to date before any other instruction, poll, return or stop.
    // Exceptions need no update: every frame they leave restores its stack
    // from saved values.
    const uint8_t* ip = bytes;
    // top counts the array entries below the register, so stack + top is the entry where the
    // register's value belongs.
    ESValue* sp = stack + top;
    copyValue(*sp, reg);
    // sp may reach this address, which is the extra entry, but may not pass it. The test in
    // FAST_PUSH thus refuses at the same depth as push in runSlowInstruction.
    ESValue* const spLimit = stack + c->valueStackSize;
// The value is written to sp[1] before sp moves, so its expression may still name *sp, as OP_DUP
// does.
#define FAST_PUSH(value)                                                                                               \
    do {                                                                                                               \
        if (sp >= spLimit)                                                                                             \
            c->stackTooSmall();                                                                                        \
        copyValue(sp[1], (value));                                                                                     \
        ++sp;                                                                                                          \
    } while (0)
#define FAST_OPERAND() operandAt(ip + 1)
#if ES_THREADED_DISPATCH
// Gives a handler both a case label, for the switch, and a plain label, for the table. The
// handlers still lie inside the switch, so break leaves it for the slow path however the handler
// was reached.
#define FAST_CASE(opcode)                                                                                              \
    case opcode:                                                                                                       \
        fast_##opcode:
    // A hot handler jumps through the table to the next one itself, past the
    // switch and its bounds check.
#define NEXT()                                                                                                         \
    do {                                                                                                               \
        if (!basePoll)                                                                                                 \
            goto next;                                                                                                 \
        op = *ip;                                                                                                      \
        goto* handlers[op];                                                                                            \
    } while (0)
#else
#define FAST_CASE(opcode) case opcode:
// Without the table each instruction goes back through the poll test and the switch.
#define NEXT() goto next
#endif
// Only the top value needs copying, since the entries below it are in the array already. With sp
// at stack + 3, top becomes 3 and the register takes stack[3].
#define SYNC() (top = uint32_t(sp - stack), copyValue(reg, *sp))
// The reverse of SYNC. sp is worked out anew from top, because the instruction or poll in between
// may have changed the depth.
#define RESUME() (sp = stack + top, copyValue(*sp, reg))

#if ES_THREADED_DISPATCH
    // The handler of each byte value; the opcodes without a fast case, and the
    // bytes that are none, run out of line.
#define SLOW4 &&slowPath, &&slowPath, &&slowPath, &&slowPath
#define SLOW16 SLOW4, SLOW4, SLOW4, SLOW4
    // Nine groups of sixteen make 144 entries, which with the 110 opcodes and two single ones fill
    // the 256 byte values.
    static const void* const handlers[] = {&&fast_OP_NUM,
                                           &&fast_OP_NUM_0,
                                           &&fast_OP_NUM_1,
                                           &&fast_OP_NUM_2,
                                           &&fast_OP_NUM_3,
                                           &&fast_OP_NUM_4,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&fast_OP_UNDEFINED,
                                           &&slowPath,
                                           &&fast_OP_STR,
                                           &&slowPath,
                                           &&slowPath,
                                           &&fast_OP_DROP,
                                           &&fast_OP_DUP,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&fast_OP_GETG,
                                           &&fast_OP_GETA,
                                           &&fast_OP_GETL,
                                           &&fast_OP_GETAM,
                                           &&fast_OP_GETLM,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&fast_OP_PUTG,
                                           &&fast_OP_PUTA,
                                           &&fast_OP_PUTL,
                                           &&fast_OP_PUTAM,
                                           &&fast_OP_PUTLM,
                                           &&slowPath,
                                           &&fast_OP_ADD,
                                           &&slowPath,
                                           &&fast_OP_SUB,
                                           &&slowPath,
                                           &&fast_OP_MUL,
                                           &&slowPath,
                                           &&fast_OP_DIV,
                                           &&slowPath,
                                           &&fast_OP_MOD,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&fast_OP_INCG,
                                           &&slowPath,
                                           &&fast_OP_INCL,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&fast_OP_DECG,
                                           &&slowPath,
                                           &&fast_OP_DECL,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&fast_OP_LT,
                                           &&fast_OP_LE,
                                           &&fast_OP_EQ,
                                           &&fast_OP_NE,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&slowPath,
                                           &&fast_OP_J,
                                           &&fast_OP_JT,
                                           &&fast_OP_JF,
                                           &&slowPath,
                                           &&fast_OP_JLT,
                                           &&fast_OP_RET,
                                           &&fast_OP_RETU,
                                           SLOW16,
                                           SLOW16,
                                           SLOW16,
                                           SLOW16,
                                           SLOW16,
                                           SLOW16,
                                           SLOW16,
                                           SLOW16,
                                           SLOW16,
                                           &&slowPath,
                                           &&slowPath};
    // This checks the number of entries but not their order. Each handler has to stand at the
    // position of its opcode's number, so a change to ESOpcode must be carried over to the table
    // by hand.
    static_assert(sizeof handlers / sizeof *handlers == 256, "one handler per byte value");
#undef SLOW16
#undef SLOW4
#endif
    for (;;) {
        // NEXT assigns this variable too before it jumps, since the shared handler of the small
        // numbers reads op to know which one it is to push.
        uint8_t op = *ip;
        switch (op) {
            FAST_CASE(OP_NUM)
            {
                // The index is checked against the pool just as on the slow path, for the fast
                // case does not go through it.
                const uint32_t i = FAST_OPERAND();
                if (i >= frame.poolSize)
                    badOperand();
                FAST_PUSH(ESValue(frame.pool[i]));
                ip += 3;
                NEXT();
            }
            // Five labels share one body, and the opcode's distance from OP_NUM_0 is the number
            // pushed.
            FAST_CASE(OP_NUM_0)
            FAST_CASE(OP_NUM_1)
            FAST_CASE(OP_NUM_2)
            FAST_CASE(OP_NUM_3)
            FAST_CASE(OP_NUM_4)
            FAST_PUSH(ESValue(double(op - OP_NUM_0)));
            ip += 1;
            NEXT();
            FAST_CASE(OP_UNDEFINED)
            FAST_PUSH(esUndefined);
            ip += 1;
            NEXT();
            FAST_CASE(OP_STR)
            FAST_PUSH(ESValue(frame.atoms[FAST_OPERAND()]));
            ip += 3;
            NEXT();
            // Stepping down is enough: the entry below is already in the array and becomes the top
            // without being copied.
            FAST_CASE(OP_DROP)
            --sp;
            ip += 1;
            NEXT();
            FAST_CASE(OP_DUP)
            FAST_PUSH(*sp);
            ip += 1;
            NEXT();
            FAST_CASE(OP_GETG)
            FAST_PUSH(globalSlot(FAST_OPERAND()).value);
            ip += 3;
            NEXT();
            FAST_CASE(OP_GETA)
            FAST_PUSH(args[FAST_OPERAND()]);
            ip += 3;
            NEXT();
            FAST_CASE(OP_GETL)
            FAST_PUSH(locals[FAST_OPERAND()]);
            ip += 3;
            NEXT();
            FAST_CASE(OP_GETAM)
            FAST_PUSH(activationSlot(FAST_OPERAND()).value);
            ip += 3;
            NEXT();
            FAST_CASE(OP_GETLM)
            FAST_PUSH(activationSlot(uint32_t(frame.argc) + FAST_OPERAND()).value);
            ip += 3;
            NEXT();
            // The value is taken from the top entry and sp steps down past it, which makes the
            // entry below the new top. The other store instructions work the same way.
            FAST_CASE(OP_PUTG)
            copyValue(globalSlot(FAST_OPERAND()).value, *sp--);
            ip += 3;
            NEXT();
            FAST_CASE(OP_PUTA)
            copyValue(args[FAST_OPERAND()], *sp--);
            ip += 3;
            NEXT();
            FAST_CASE(OP_PUTL)
            copyValue(locals[FAST_OPERAND()], *sp--);
            ip += 3;
            NEXT();
            FAST_CASE(OP_PUTAM)
            copyValue(activationSlot(FAST_OPERAND()).value, *sp--);
            ip += 3;
            NEXT();
            FAST_CASE(OP_PUTLM)
            copyValue(activationSlot(uint32_t(frame.argc) + FAST_OPERAND()).value, *sp--);
            ip += 3;
            NEXT();
            // Adds one or minus one to a number variable.
#define FAST_STEP(variable, delta)                                                                                     \
    {                                                                                                                  \
        ESValue& slot_ = (variable);                                                                                   \
        if (slot_.type != ESValue::Number)                                                                             \
            break;                                                                                                     \
        slot_.number += (delta);                                                                                       \
        ip += 3;                                                                                                       \
        NEXT();                                                                                                        \
    }
            // A variable that is no number breaks out before anything has changed, and the slow
            // path converts it. The number is changed in place; nothing runs between finding the
            // slot and writing it, so here one reference is enough.
            FAST_CASE(OP_INCL)
            FAST_STEP(locals[FAST_OPERAND()], 1)
            FAST_CASE(OP_DECL)
            FAST_STEP(locals[FAST_OPERAND()], -1)
            FAST_CASE(OP_INCG)
            FAST_STEP(globalSlot(FAST_OPERAND()).value, 1)
            FAST_CASE(OP_DECG)
            FAST_STEP(globalSlot(FAST_OPERAND()).value, -1)
#undef FAST_STEP
            // The two-operand instructions on two numbers: x under the top, y
            // at the top. One case per opcode, so that each is one jump away
            // from the dispatch.
#define FAST_NUMBERS(result)                                                                                           \
    {                                                                                                                  \
        if (sp[-1].type != ESValue::Number || sp[0].type != ESValue::Number)                                           \
            break;                                                                                                     \
        const double x = sp[-1].number;                                                                                \
        const double y = sp[0].number;                                                                                 \
        --sp;                                                                                                          \
        copyValue(*sp, (result));                                                                                      \
        ip += 1;                                                                                                       \
        NEXT();                                                                                                        \
    }
            FAST_CASE(OP_ADD)
            FAST_NUMBERS(ESValue(x + y))
            FAST_CASE(OP_SUB)
            FAST_NUMBERS(ESValue(x - y))
            FAST_CASE(OP_MUL)
            FAST_NUMBERS(ESValue(x * y))
            FAST_CASE(OP_DIV)
            FAST_NUMBERS(ESValue(x / y))
            FAST_CASE(OP_MOD)
            FAST_NUMBERS(ESValue(moduloOf(x, y)))
            FAST_CASE(OP_LT)
            FAST_NUMBERS(std::isnan(x) || std::isnan(y) ? esUndefined : ESContext::booleanValue(x < y))
            FAST_CASE(OP_LE)
            FAST_NUMBERS(ESContext::booleanValue(!(x > y)))
            FAST_CASE(OP_EQ)
            FAST_NUMBERS(ESContext::booleanValue(x == y))
            FAST_CASE(OP_NE)
            FAST_NUMBERS(ESContext::booleanValue(x != y))
#undef FAST_NUMBERS
            FAST_CASE(OP_JLT)
            {
                // The types are tested before sp moves, so the slow path still finds both operands
                // in place.
                if (sp[-1].type != ESValue::Number || sp[0].type != ESValue::Number)
                    break;
                const bool less = sp[-1].number < sp[0].number;
                sp -= 2;
                // A comparison with NaN is false and falls through, which agrees with the slow
                // case.
                ip = less ? bytes + FAST_OPERAND() : ip + 3;
                NEXT();
            }
            FAST_CASE(OP_J)
            ip = bytes + FAST_OPERAND();
            NEXT();
            // A conditional jump on a boolean or a number (NaN is true).
#define FAST_BRANCH(onTrue)                                                                                            \
    {                                                                                                                  \
        if (sp->type != ESValue::Boolean && sp->type != ESValue::Number)                                               \
            break;                                                                                                     \
        const bool b = sp->number != 0.0;                                                                              \
        --sp;                                                                                                          \
        ip = b == (onTrue) ? bytes + FAST_OPERAND() : ip + 3;                                                          \
        NEXT();                                                                                                        \
    }
            // Booleans and numbers both keep their value in the number field, so one test against
            // 0 serves for the two. Strings, objects and the rest need toBoolean and leave for the
            // slow path with the condition still on the stack.
            FAST_CASE(OP_JT)
            FAST_BRANCH(true)
            FAST_CASE(OP_JF)
            FAST_BRANCH(false)
#undef FAST_BRANCH
            FAST_CASE(OP_RET)
            SYNC();
            // The SYNC before this puts the result into the context's register, where the caller
            // looks for it; depth's destructor then ends the run.
            return;
            FAST_CASE(OP_RETU)
            FAST_PUSH(esUndefined);
            SYNC();
            return;
        default:
            // Reached by opcodes without a fast case when they come through the switch; the table
            // sends them straight to slowPath.
            break;
        }

        // Every other instruction, and the slow cases of the hot ones, work on
        // the context's stack.
#if ES_THREADED_DISPATCH
    slowPath:
#endif
        // Brings top and register up to date, because the slow instruction, the collector and
        // nested runs all read the context and not sp.
        SYNC();
        // The fast cases make no heap objects or strings, so it is enough that collections are
        // considered inside this call.
        ip = runSlowInstruction(c, frame, ip);
        // The slow function has left its result in the context already, so there is nothing to
        // copy back before returning.
        if (!ip)
            return;
        RESUME();
    next:
        // With an overriding poll each instruction passes here, the fast ones by way of next. The
        // context is brought up to date first, so that the poll sees the true stack, and read
        // again after it in case the poll has changed it.
        if (!basePoll) {
            SYNC();
            // The run may thus end between any two instructions, with top and register as the last
            // one left them.
            if (!c->poll())
                return;
            RESUME();
        }
    }
#undef FAST_CASE
#undef NEXT
#undef FAST_PUSH
#undef FAST_OPERAND
#undef SYNC
#undef RESUME
}

#undef OPERAND
#undef ES_THREADED_DISPATCH
