#pragma once
// One script world: its global object, built-in classes, value stack, object
// pool and compiled code; runs scripts and converts values.
#include "ESAtom.h"
#include "ESObject.h"
#include "ESString.h"
#include "ESValue.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <vector>

class ESClass;
class ESCompiledCode;
class ESNativeGlobal;
class ESNativeArray;
class ESNativeFunction;
class ESNativeError;
class ESNativeNumber;
class ESNativeString;
class ESNativeBoolean;
class ESNativeDate;
class ESNativeObject;
class ESNativeMath;
class ESActivation;
struct ESMethodDescriptor;

// The text of a string value, heap or interned.
inline const QString& textOf(const ESValue& value)
{
    return value.type == ESValue::Atom ? value.atom->name : value.string->text();
}

// The length of a string value's text.
inline int textLength(const ESValue& value)
{
    return value.type == ESValue::Atom ? value.atom->name.size() : value.string->size();
}

// A call in progress, linked from the context while it runs: the function and
// the caller's this object and scope chain, which the collector keeps.
struct ESCallFrame {
    ESObject* function;
    ESObject* thisObject;
    ESObject* scopeChain;
    ESCallFrame* previous;
};

// A script value thrown as a script exception.
class ESException {
public:
    explicit ESException(const ESValue& thrown) : value(thrown) {}
    ESValue value;
};

// A condition scripts cannot catch.
class ESFatalError {
public:
    explicit ESFatalError(const QString& text) : message(text) {}
    QString message;
};

struct ESCompletion {
    enum Kind : uint32_t { Normal = 0, Throw = 4 };
    uint32_t kind = Normal;
    ESValue value;
    QString target;
};

class ESContext {
public:
    static constexpr uint32_t StackSize = 1024;
    static constexpr size_t DefaultMemoryLimit = size_t(1) << 30;
    // Records the pool allocates at once.
    static constexpr int PoolBlock = 64;
    // Allocation before the first collection, and the least between two.
    static constexpr size_t FirstCollection = size_t(4) << 20;

    ESContext();
    ESContext(const ESContext&) = delete;
    ESContext& operator=(const ESContext&) = delete;
    virtual ~ESContext();

    // True to go on, false to stop the running script.
    virtual bool poll();

    static ESContext* initialize(ESContext* context);
    ESCompletion evaluate(const QString& fileName, const QString& text);
    [[noreturn]] void throwError(ESObject* errorConstructor, const QString& message);
    int addCompiledCode(ESCompiledCode* code);
    ESValue runCompiled(ESCompiledCode* code);

    // Memory: records, properties, code, run-time strings and interned texts
    // count against the limit; passing it throws ESFatalError "script memory
    // limit reached".
    void setMemoryLimit(size_t bytes) { memoryLimit = bytes; }
    size_t memoryUsed() const { return memoryInUse; }
    size_t memoryAvailable() const { return memoryInUse < memoryLimit ? memoryLimit - memoryInUse : 0; }
    void chargeMemory(size_t bytes)
    {
        if (memoryInUse > memoryLimit || bytes > memoryLimit - memoryInUse)
            memoryLimitReached();
        memoryInUse += bytes;
        countAllocation(bytes);
    }
    // Throws as chargeMemory would, without charging.
    void checkMemory(size_t bytes)
    {
        if (memoryInUse > memoryLimit || bytes > memoryLimit - memoryInUse)
            memoryLimitReached();
    }
    void releaseMemory(size_t bytes) { memoryInUse -= bytes < memoryInUse ? bytes : memoryInUse; }
    // Interns a run-time text, counting a new atom against the limit.
    ESAtom* internString(const QString& text);
    // The atom of a decimal index, interned as internString does.
    ESAtom* internIndex(uint32_t index);
    // A run-time string of the context's heap (kind 4).
    ESValue newString(const QString& text);
    // The string of left's text followed by right: in left's buffer when
    // left is the newest string made on it.
    ESValue appendString(const ESValue& left, const QString& right);

    // The collector. Objects and run-time strings made during the current
    // outermost run that nothing reaches are freed. What existed when that
    // run began is kept whole (host code may hold it), and nothing is freed
    // while host code that entered a nested run is on the stack; the
    // interpreter collects at the start of an instruction when enough was
    // allocated since the last collection.
    bool collectionDue() const { return collectionWanted && hostRuns == 0; }
    void collectGarbage();
    size_t collections() const { return collectionCount; }

    // Objects.
    ESObject* newObject(ESObject* prototype, ESClass* esClass);
    ESObject* newObjectWithValue(ESObject* prototype, ESClass* esClass, const ESValue& value);
    // The record takes the codes, and frees them when it cannot be made.
    ESObject* newFunctionObject(ESObject* prototype, ESFunctionCode* code, ESFunctionCode* constructCode,
                                ESClass* esClass);
    ESObject* newArray(int count, const ESValue* values);
    ESObject* newPlainObject();
    void putProperty(ESObject* object, ESAtom* atom, const ESValue& value);
    bool deleteProperty(ESObject* object, ESAtom* atom);
    bool deleteIndexProperty(ESObject* object, uint32_t index);
    // Appends an own entry, doubling the vector when full.
    void appendProperty(ESObject* object, ESAtom* atom, uint32_t flags, const ESValue& value);
    // Room for `more` entries past the object's count, the growth charged.
    void reserveProperties(ESObject* object, size_t more);
    ESObject* defineHostMethod(ESObject* target, const ESMethodDescriptor& descriptor, ESObject* functionPrototype,
                               ESClass* esClass);
    ESObject* defineConstructor(const ESMethodDescriptor& descriptor, ESObject* prototypeObject, ESClass* esClass);

    // Calls and scopes. The interpreter passes fromScript: a run it starts
    // holds nothing outside the stack and the frames.
    void call(ESObject* function, ESObject* thisObject, int argumentCount, bool fromScript = false);
    ESObject* construct(ESObject* constructor, int argumentCount, ESValue* arguments, bool fromScript = false);
    ESValue callWithArguments(ESObject* function, ESObject* thisObject, int argumentCount, const ESValue* arguments,
                              bool fromScript = false);
    ESValue scopeGet(ESAtom* atom);
    void scopePut(ESAtom* atom, const ESValue& value);
    bool scopeDelete(ESAtom* atom);
    // The scope object holding the atom, or the global object.
    ESObject* scopeTarget(ESAtom* atom);
    static ESValue argument(int argumentCount, const ESValue* arguments, int index)
    {
        return index < argumentCount ? arguments[index] : esUndefined;
    }

    // The value stack; the top value lives in valueRegister.
    void push(const ESValue& value)
    {
        if (valueStackTop >= valueStackSize)
            stackTooSmall();
        valueStack[valueStackTop++] = valueRegister;
        valueRegister = value;
    }
    void pop() { valueRegister = valueStack[--valueStackTop]; }
    [[noreturn]] void stackTooSmall();

    // Conversions.
    bool toBoolean(const ESValue& value);
    void toNumber(ESValue& value);
    double toDouble(const ESValue& value);
    double toInteger(const ESValue& value);
    int32_t toInt32(const ESValue& value);
    uint32_t toUint32(const ESValue& value);
    uint16_t toUint16(const ESValue& value) { return uint16_t(toInt32(value)); }
    uint8_t toUint8(const ESValue& value) { return uint8_t(toInt32(value)); }
    QString toString(const ESValue& value, int radix = 10);
    ESAtom* toAtom(const ESValue& value);
    void toObject(ESValue& value);
    ESObject* toObjectPointer(const ESValue& value);
    void toObjectOrNull(ESValue& value);
    void unwrapPrimitive(ESValue& value);
    ESValue unwrappedPrimitive(const ESValue& value);
    void toPrimitive(ESValue& value, uint32_t hint);
    ESObject* objectFromValue(int argumentCount, const ESValue* arguments);
    // The text of a number in a radix from 2 to 36 (others read as 10).
    static QString numberToString(double number, int radix = 10);

    // Kind, class and property tests.
    static bool isUndefined(const ESValue& v) { return v.type == ESValue::Undefined; }
    static bool isNull(const ESValue& v) { return v.type == ESValue::Null; }
    static bool isNumber(const ESValue& v) { return v.type == ESValue::Number; }
    static bool isString(const ESValue& v) { return v.isString(); }
    static bool isObject(const ESValue& v) { return v.type == ESValue::Object; }
    bool isStringObject(const ESValue& v) const;
    bool isNumberObject(const ESValue& v) const;
    bool isBooleanObject(const ESValue& v) const;
    bool isDateObject(const ESValue& v) const;
    bool isErrorObject(const ESValue& v) const;
    bool isArray(const ESValue& v) const;
    static bool hasOwnProperty(ESObject* object, ESAtom* atom);
    static bool isOwnEnumerable(ESObject* object, ESAtom* atom);
    static bool hasPropertyInChain(ESObject* object, ESAtom* atom);
    static bool isInstanceOf(ESObject* prototypeObject, const ESValue& value);
    static bool isFinite(double d);
    static double copySign(double magnitude, double sign);
    bool strictEquals(const ESValue& a, const ESValue& b);
    static ESValue booleanValue(bool b) { return b ? esTrue : esFalse; }

    // Arrays to and from native buffers; the caller deletes the buffers.
    uint8_t* byteArrayArgument(const ESValue& value, int& count);
    uint16_t* halfwordArrayArgument(const ESValue& value, int& count);
    uint32_t* wordArrayArgument(const ESValue& value, int& count);
    ESValue newByteArray(const uint8_t* bytes, int count);
    ESValue newHalfwordArray(const uint16_t* values, int count);
    ESValue newWordArray(const uint32_t* values, int count);
    ESValue newStringArray(const QStringList& texts);

    // The error constructors of the built-in error classes.
    ESObject* errorConstructor() const;
    ESObject* typeErrorConstructor() const;
    ESObject* rangeErrorConstructor() const;
    ESObject* referenceErrorConstructor() const;
    ESObject* syntaxErrorConstructor() const;
    ESObject* evalErrorConstructor() const;

    ESValue valueRegister;
    ESValue operandRegister;
    ESValue* valueStack = nullptr;
    uint32_t valueStackSize = 0;
    uint32_t valueStackTop = 0;
    ESObject* scopeChain = nullptr;
    ESObject* objectPrototype = nullptr;
    ESObject* functionPrototype = nullptr;
    ESObject* stringPrototype = nullptr;
    ESObject* numberPrototype = nullptr;
    ESObject* booleanPrototype = nullptr;
    ESObject* arrayPrototype = nullptr;
    ESObject* datePrototype = nullptr;
    ESObject* globalObject = nullptr;
    ESObject* thisObject = nullptr;
    ESValue* argumentPointer = nullptr;
    int32_t argumentCount = 0;
    ESNativeGlobal* globalClass = nullptr;
    ESNativeArray* arrayClass = nullptr;
    ESNativeFunction* functionClass = nullptr;
    ESNativeError* errorClass = nullptr;
    ESNativeError* evalErrorClass = nullptr;
    ESNativeNumber* numberClass = nullptr;
    ESNativeString* stringClass = nullptr;
    ESNativeBoolean* booleanClass = nullptr;
    ESNativeError* referenceErrorClass = nullptr;
    ESNativeError* rangeErrorClass = nullptr;
    ESNativeError* syntaxErrorClass = nullptr;
    ESNativeError* typeErrorClass = nullptr;
    ESNativeDate* dateClass = nullptr;
    ESNativeObject* objectClass = nullptr;
    ESNativeMath* mathClass = nullptr;
    ESActivation* activationClass = nullptr;
    ESObject* allRecords = nullptr;
    ESObject* freeList = nullptr;
    ESCallFrame* frames = nullptr;
    // The number of the current (or last) outermost run; records made in it
    // carry it.
    uint32_t epoch = 0;
    uint32_t currentLine = 0;
    QString sourceText;
    QString fileName;
    std::vector<ESCompiledCode*> compiledCodes;
    // Whether poll is the base's, which always answers true.
    bool pollIsBase = false;

private:
    friend struct ESCallDepth;
    [[noreturn]] void memoryLimitReached();
    void countAllocation(size_t bytes)
    {
        allocatedSinceCollection += bytes;
        if (allocatedSinceCollection > collectionThreshold)
            collectionWanted = true;
    }
    void beginOutermostRun();
    void markObject(ESObject* object);
    void markValue(const ESValue& value);
    void markReachable();
    void sweepObjects();
    void sweepStrings();
    void freeRecord(ESObject* object);
    void freeString(ESString* string);
    ESValue stringOnBuffer(ESStringBuffer* buffer);
    void allocateBlock();
    void deleteCompiledCodes();

    size_t memoryLimit = DefaultMemoryLimit;
    size_t memoryInUse = 0;
    std::vector<ESObject*> blocks;
    // Run-time strings made in the current run, and those of earlier runs.
    std::vector<ESString*> youngStrings;
    std::vector<ESString*> oldStrings;
    ESString* globalText = nullptr;
    std::vector<ESObject*> markStack;
    size_t allocatedSinceCollection = 0;
    size_t collectionThreshold = FirstCollection;
    size_t collectionCount = 0;
    bool collectionWanted = false;
    // Set by call just before a run the interpreter asked for.
    bool directRun = false;
    // Runs entered from host code while another run is on the stack.
    uint32_t hostRuns = 0;
    // Native recursion: nesting of runBytecode and the stack address where
    // the outermost run began.
    int runDepth = 0;
    const char* nativeStackBase = nullptr;
};

// Runs one compiled program or function body (defined by the interpreter).
void runBytecode(ESContext* context, ESCompiledCode* code);

// The calendar helpers of the Date object.
double julianDayFromDate(int year, int month, int day);
QDate dateFromJulianDay(double julianDay);
