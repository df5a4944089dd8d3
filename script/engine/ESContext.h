#pragma once
// One script world: its global object, built-in classes, value stack, object
// pool and compiled code; runs scripts and converts values.
#include "ESAtom.h"
#include "ESObject.h"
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
    return value.type == ESValue::Atom ? value.atom->name : *value.string;
}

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

    // Memory: records, properties, code and interned texts count against the
    // limit; passing it throws ESFatalError "script memory limit reached".
    void setMemoryLimit(size_t bytes) { memoryLimit = bytes; }
    size_t memoryUsed() const { return memoryInUse; }
    size_t memoryAvailable() const { return memoryInUse < memoryLimit ? memoryLimit - memoryInUse : 0; }
    void chargeMemory(size_t bytes)
    {
        if (memoryInUse > memoryLimit || bytes > memoryLimit - memoryInUse)
            memoryLimitReached();
        memoryInUse += bytes;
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

    // Objects.
    ESObject* newObject(ESObject* prototype, ESClass* esClass);
    ESObject* newObjectWithValue(ESObject* prototype, ESClass* esClass, const ESValue& value);
    ESObject* newFunctionObject(ESObject* prototype, ESFunctionCode* code, ESFunctionCode* constructCode,
                                ESClass* esClass);
    ESObject* newArray(int count, const ESValue* values);
    ESObject* newPlainObject();
    void putProperty(ESObject* object, ESAtom* atom, const ESValue& value);
    bool deleteProperty(ESObject* object, ESAtom* atom);
    bool deleteIndexProperty(ESObject* object, uint32_t index);
    // Appends an own entry, growing the vector by 50 entries when full.
    void appendProperty(ESObject* object, ESAtom* atom, uint32_t flags, const ESValue& value);
    ESObject* defineHostMethod(ESObject* target, const ESMethodDescriptor& descriptor, ESObject* functionPrototype,
                               ESClass* esClass);
    ESObject* defineConstructor(const ESMethodDescriptor& descriptor, ESObject* prototypeObject, ESClass* esClass);

    // Calls and scopes.
    void call(ESObject* function, ESObject* thisObject, int argumentCount);
    ESObject* construct(ESObject* constructor, int argumentCount, ESValue* arguments);
    ESValue callWithArguments(ESObject* function, ESObject* thisObject, int argumentCount, const ESValue* arguments);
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
    uint32_t currentLine = 0;
    QString sourceText;
    QString fileName;
    std::vector<ESCompiledCode*> compiledCodes;
    // Whether poll is the base's, which always answers true.
    bool pollIsBase = false;

private:
    friend struct ESCallDepth;
    [[noreturn]] void memoryLimitReached();
    void allocateBlock();
    void deleteCompiledCodes();

    size_t memoryLimit = DefaultMemoryLimit;
    size_t memoryInUse = 0;
    std::vector<ESObject*> blocks;
    std::vector<QString*> heapStrings;
    QString* globalText = nullptr;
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
