#pragma once
// The built-in classes of a context: each registers its constructor and
// prototype when the context is set up.
#include "ESClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <memory>
#include <vector>

class ESObject;
class QCollator;

// The common base: a class with a constructor registered on the global object.
class ESNativeClass : public ESClass {
public:
    explicit ESNativeClass(const char* className) : ESClass(className) {}
    virtual void initialize(ESContext* context) = 0;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;

    // Registers the constructor (kind 1, id 0) on the global object with its
    // prototype object.
    ESObject* registerConstructor(ESContext* context, const char* functionName, const char* qualifiedName,
                                  int argumentCount, ESObject* prototypeObject);
    // Registers a method (kind 0) of this class on target: a prototype, the
    // constructor, the global object or the Math object.
    ESObject* registerMethod(ESContext* context, ESObject* target, const char* functionName, const char* qualifiedName,
                             int argumentCount, int methodId);
    // Raises the Error "bad signature in builtin call".
    [[noreturn]] static void badCall(ESContext* context);
    // The construct of Array, Boolean, Number and Function: the constructor
    // called as a function with a null this, its result made an object.
    static ESObject* constructByCall(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments);

    ESObject* constructorFunction = nullptr;
};

// The number of a canonical array index atom (0 to 2^31 - 2), or -1.
int64_t esArrayIndex(const ESAtom* atom);
// The indices below length with an entry in the object or its prototypes,
// ascending; false when the length is small enough to visit every index.
bool sparseIndices(ESObject* object, uint32_t length, std::vector<uint32_t>& indices);

class ESNativeObject : public ESNativeClass {
public:
    ESNativeObject() : ESNativeClass("Object") {}
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
};

class ESNativeFunction : public ESNativeClass {
public:
    ESNativeFunction() : ESNativeClass("Function") {}
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
};

// Arrays keep "length" one above their highest index. An array that was
// never given another name looks such names up on its prototypes only.
class ESNativeArray : public ESNativeClass {
public:
    ESNativeArray() : ESNativeClass("Array") {}
    void initialize(ESContext* context) override;
    ESValue get(ESContext* context, ESObject* object, ESAtom* atom) override;
    void put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value) override;
    // The put of an atom whose array index (esArrayIndex) the caller knows.
    void putNamed(ESContext* context, ESObject* object, ESAtom* atom, int64_t index, const ESValue& value);
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
    // The texts of elements 0 to length - 1 (undefined and null as empty
    // text) with the separator between them.
    static ESValue joinElements(ESContext* context, ESObject* object, const QString& separator);
};

class ESNativeString : public ESNativeClass {
public:
    ESNativeString();
    ~ESNativeString() override;
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
    ESValue get(ESContext* context, ESObject* object, ESAtom* atom) override;
    void put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value) override;

    // The locale-aware comparison of localeCompare, made on first use; owned
    // here rather than cached per thread by the toolkit.
    std::unique_ptr<QCollator> collator;
};

class ESNativeBoolean : public ESNativeClass {
public:
    ESNativeBoolean() : ESNativeClass("Boolean") {}
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
};

class ESNativeNumber : public ESNativeClass {
public:
    ESNativeNumber() : ESNativeClass("Number") {}
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
};

class ESNativeDate : public ESNativeClass {
public:
    ESNativeDate() : ESNativeClass("Date") {}
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
    // The local date and time of a Date object's time value; invalid when
    // the value is NaN, infinite or negative.
    QDateTime thisDateTime(ESContext* context, ESObject* thisObject);
    static double timeValueOfDateTime(const QDateTime& dateTime);
    static double timeValueFromDate(double year, double month, double day);
};

class ESNativeMath : public ESNativeClass {
public:
    ESNativeMath() : ESNativeClass("Math") {}
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
};

class ESNativeGlobal : public ESNativeClass {
public:
    ESNativeGlobal() : ESNativeClass("global") {}
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
    void addLoadPath(const QString& directory) { loadPaths.append(directory); }
    // Runs the first of the name and the load directories that opens: true,
    // or false when none opens; an exception of the file passes on.
    bool loadFile(ESContext* context, const QString& fileName);
    static void evaluateFile(ESContext* context, const QString& path, const QByteArray& bytes);

    QStringList loadPaths;
};

// Error and its five subclasses; every error object has the Error class.
class ESNativeError : public ESNativeClass {
public:
    ESNativeError() : ESNativeError("Error") {}
    void initialize(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
              ESValue* arguments) override;
    ESObject* construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments) override;
    ESObject* prototypeObject() const { return prototype; }
    ESObject* constructorObject() const { return constructorFunction; }

protected:
    explicit ESNativeError(const char* kind) : ESNativeClass("Error"), kindName(kind) {}

private:
    const char* kindName;
    ESObject* prototype = nullptr;
};

class ESNativeEvalError : public ESNativeError {
public:
    ESNativeEvalError() : ESNativeError("EvalError") {}
};

class ESNativeRangeError : public ESNativeError {
public:
    ESNativeRangeError() : ESNativeError("RangeError") {}
};

class ESNativeReferenceError : public ESNativeError {
public:
    ESNativeReferenceError() : ESNativeError("ReferenceError") {}
};

class ESNativeSyntaxError : public ESNativeError {
public:
    ESNativeSyntaxError() : ESNativeError("SyntaxError") {}
};

class ESNativeTypeError : public ESNativeError {
public:
    ESNativeTypeError() : ESNativeError("TypeError") {}
};
