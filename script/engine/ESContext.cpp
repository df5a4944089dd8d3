/*
 * Builds and tears down the runtime state of a script context and provides its services: interning
 * names, pooling objects, storing properties, throwing script errors and registering host
 * functions. initialize must run before the rest is used; it sets up the common atoms, then the
 * native classes, then the global object and prototypes, and only then lets the classes install
 * themselves. Objects are records taken from a free list that is refilled a block at a time, and
 * the blocks, classes, strings and compiled code are released by the destructor. Atoms, blocks,
 * property storage and host function codes are reported to a memory count as they are created.
 */
#include "ESContext.h"

#include "ESClass.h"
#include "ESNatives.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

// Built from its bits, which fixes the sign and payload: a quiet NaN with the sign bit set. Like
// any NaN it compares unequal to itself, so == cannot test for it.
const double esNaN = [] {
    uint64_t bits = 0xFFF8000000000000ull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}();

// All exponent bits set and a zero fraction make positive infinity; the negative one is its
// negation.
const double esInfinity = [] {
    uint64_t bits = 0x7FF0000000000000ull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}();

namespace {

// Bytes an interned text costs besides its characters: the record, the text's
// header, the hash node and bucket, and the allocator's headers.
constexpr size_t AtomOverhead = sizeof(ESAtom) + 104;

} // namespace

// Sets only the member defaults. initialize must follow once the most derived constructor has
// finished, because its typeid test would otherwise see the base class.
ESContext::ESContext() = default;

ESContext::~ESContext()
{
    delete[] valueStack;
    delete objectClass;
    delete booleanClass;
    delete arrayClass;
    delete globalClass;
    delete errorClass;
    delete rangeErrorClass;
    delete referenceErrorClass;
    delete syntaxErrorClass;
    delete typeErrorClass;
    delete evalErrorClass;
    delete numberClass;
    delete mathClass;
    delete stringClass;
    delete functionClass;
    delete dateClass;
    delete activationClass;
    // Walks each record of a block, in use or free, since the block is one array and can only be
    // released as a whole.
    for (ESObject* block : blocks) {
        for (int i = 0; i < PoolBlock; ++i) {
            ESObject& record = block[i];
            // A constructor made by defineConstructor holds the same code in both fields; this
            // test keeps it from being deleted twice.
            if (record.constructCode != record.code)
                delete record.constructCode;
            delete record.code;
        }
        delete[] block;
    }
    deleteCompiledCodes();
    for (std::vector<ESString*>* strings : {&youngStrings, &oldStrings}) {
        for (ESString* string : *strings) {
            // The buffer pointer is taken out before its string is deleted. Strings can share a
            // buffer, so it goes with the last of them: with two strings the count falls from 2 to
            // 1 to 0.
            ESStringBuffer* buffer = string->buffer;
            delete string;
            if (--buffer->references == 0)
                delete buffer;
        }
    }
}

// The base answer is a constant. pollIsBase records whether the context is exactly this class, in
// which case this body is the one in effect.
bool ESContext::poll()
{
    return true;
}

ESContext* ESContext::initialize(ESContext* context)
{
    // These atoms belong to no single context, and they must be set before the first property is
    // put below, as the registration code uses them as keys.
    ESCommonAtoms::length = internAtom(QStringLiteral("length"));
    ESCommonAtoms::prototype = internAtom(QStringLiteral("prototype"));
    ESCommonAtoms::null = internAtom(QStringLiteral("null"));
    ESCommonAtoms::trueAtom = internAtom(QStringLiteral("true"));
    ESCommonAtoms::falseAtom = internAtom(QStringLiteral("false"));
    ESCommonAtoms::eval = internAtom(QStringLiteral("eval"));
    ESCommonAtoms::arguments = internAtom(QStringLiteral("arguments"));
    ESCommonAtoms::callee = internAtom(QStringLiteral("callee"));
    ESCommonAtoms::constructor = internAtom(QStringLiteral("constructor"));
    ESCommonAtoms::index = internAtom(QStringLiteral("index"));

    ESContext* c = context;
    // Compares the dynamic type, so any subclass gives false, even one that leaves poll as it is.
    c->pollIsBase = typeid(*c) == typeid(ESContext);
    // The classes are only constructed here. Their initialize waits until the global object and
    // the prototypes exist.
    c->objectClass = new ESNativeObject;
    c->booleanClass = new ESNativeBoolean;
    c->arrayClass = new ESNativeArray;
    c->globalClass = new ESNativeGlobal;
    c->errorClass = new ESNativeError;
    c->rangeErrorClass = new ESNativeRangeError;
    c->referenceErrorClass = new ESNativeReferenceError;
    c->syntaxErrorClass = new ESNativeSyntaxError;
    c->typeErrorClass = new ESNativeTypeError;
    c->evalErrorClass = new ESNativeEvalError;
    c->numberClass = new ESNativeNumber;
    c->mathClass = new ESNativeMath;
    c->stringClass = new ESNativeString;
    c->functionClass = new ESNativeFunction;
    c->dateClass = new ESNativeDate;
    c->activationClass = new ESActivation;

    // One entry more than the size: the interpreter keeps its top value there.
    c->valueStack = new ESValue[StackSize + 1];
    // Holds the size without the extra entry, so a limit test against it leaves that entry free.
    c->valueStackSize = StackSize;
    c->valueStackTop = 0;
    c->scopeChain = nullptr;
    c->argumentPointer = nullptr;
    c->argumentCount = 0;

    // Created before any prototype exists, hence the null; its prototype link is filled in below.
    c->globalObject =
        c->newObjectWithValue(nullptr, c->globalClass, ESValue(internAtom(QStringLiteral("[object global]"))));
    c->thisObject = c->globalObject;

    // Ends the prototype chain with its own null prototype. It comes first because the other
    // prototypes link to it.
    c->objectPrototype = c->newObject(nullptr, c->objectClass);
    c->functionPrototype = c->newObject(c->objectPrototype, c->functionClass);
    c->arrayPrototype = c->newObject(c->objectPrototype, c->arrayClass);
    c->stringPrototype = c->newObject(c->objectPrototype, c->stringClass);
    c->numberPrototype = c->newObject(c->objectPrototype, c->numberClass);
    c->booleanPrototype = c->newObject(c->objectPrototype, c->booleanClass);
    c->datePrototype = c->newObject(c->objectPrototype, c->dateClass);
    c->globalObject->prototype = c->objectPrototype;

    ESNativeClass* order[] = {
        c->objectClass,     c->booleanClass,        c->arrayClass,       c->globalClass,    c->errorClass,
        c->rangeErrorClass, c->referenceErrorClass, c->syntaxErrorClass, c->typeErrorClass, c->evalErrorClass,
        c->numberClass,     c->mathClass,           c->stringClass,      c->functionClass,  c->dateClass};
    // Registration through defineConstructor needs both globalObject and functionPrototype, so
    // this loop cannot move above their creation.
    for (ESNativeClass* nativeClass : order)
        nativeClass->initialize(c);

    c->chargeMemory(sizeof(ESFunctionCode));
    // Gives the function prototype a code of its own, with an argument count of 0 that agrees with
    // the length put below. The pool record owns it, and the destructor deletes it.
    c->functionPrototype->code = new ESFunctionCode{0, 0, nullptr, nullptr};
    c->functionPrototype->value = ESValue(internAtom(QStringLiteral("Function.prototype")));
    c->putProperty(c->functionPrototype, ESCommonAtoms::length, ESValue(0.0));
    return c;
}

// Returns the position of the record in the list, 0 for the first, which stays valid as long as
// records are only appended.
int ESContext::addCompiledCode(ESCompiledCode* code)
{
    compiledCodes.push_back(code);
    return int(compiledCodes.size() - 1);
}

ESValue ESContext::runCompiled(ESCompiledCode* code)
{
    runBytecode(this, code);
    // Copied before pop takes the entry off the stack. If runBytecode throws, neither step is
    // reached.
    ESValue result = valueRegister;
    pop();
    return result;
}

void ESContext::memoryLimitReached()
{
    // Thrown as an ESFatalError and not through throwError, which would have to allocate an error
    // object and intern texts just when memory has run out.
    throw ESFatalError(QStringLiteral("script memory limit reached"));
}

void ESContext::stackTooSmall()
{
    throw ESFatalError(QStringLiteral("virtual machine stack too small"));
}

// A grown table shows that the text was new, so only its first use is charged: ten characters cost
// AtomOverhead plus 20 bytes. The charge follows the insertion, so the atom stays in the table
// even if the charge throws.
ESAtom* ESContext::internString(const QString& text)
{
    size_t before = atomTableSize();
    ESAtom* atom = internUnnumberedAtom(text);
    if (atomTableSize() != before)
        chargeMemory(AtomOverhead + size_t(text.size()) * sizeof(QChar));
    return atom;
}

// The numeric counterpart of internString. The charge uses the length of the decimal name, so a
// new atom for index 120 counts three characters.
ESAtom* ESContext::internIndex(uint32_t index)
{
    const size_t before = atomTableSize();
    ESAtom* atom = indexAtom(index);
    if (atomTableSize() != before)
        chargeMemory(AtomOverhead + size_t(atom->name.size()) * sizeof(QChar));
    return atom;
}

// Constructs the error object with the message as its single argument, adds what is known about
// the position, and leaves by the throw at the end; control does not return to the caller.
void ESContext::throwError(ESObject* errorConstructor, const QString& message)
{
    ESValue text(internString(message));
    ESObject* error = construct(errorConstructor, 1, &text);
    if (!fileName.isEmpty())
        putProperty(error, internAtom(QStringLiteral("fileName")), ESValue(internString(fileName)));
    if (currentLine != 0) {
        // The text of the current line, found without splitting the source.
        uint32_t line = 1;
        int start = 0;
        while (line < currentLine) {
            int feed = sourceText.indexOf(QLatin1Char('\n'), start);
            // The source has fewer lines than currentLine. The counter then stays below it, and
            // the test after the loop leaves out both properties.
            if (feed < 0)
                break;
            start = feed + 1;
            ++line;
        }
        if (line == currentLine) {
            int end = sourceText.indexOf(QLatin1Char('\n'), start);
            // The last line may have no line feed; a length of -1 makes mid take the rest of the
            // text.
            QString lineText = sourceText.mid(start, end < 0 ? -1 : end - start);
            putProperty(error, internAtom(QStringLiteral("lineNumber")), ESValue(double(currentLine)));
            putProperty(error, internAtom(QStringLiteral("sourceLine")), ESValue(internString(lineText)));
        }
    }
    throw ESException(ESValue(error));
}

// --- The object pool ---------------------------------------------------------

void ESContext::allocateBlock()
{
    // Charged before anything is allocated, so a throw here leaves the pool and its lists as they
    // were.
    chargeMemory(PoolBlock * sizeof(ESObject));
    ESObject* block = new ESObject[PoolBlock];
    blocks.push_back(block);
    // Running backwards leaves block[0] at the head of the free list, so records are handed out in
    // ascending order. The allRecords chain links the same records for good, whether in use or
    // not.
    for (int i = PoolBlock - 1; i >= 0; --i) {
        block[i].nextFree = freeList;
        freeList = &block[i];
        block[i].nextAllocated = allRecords;
        allRecords = &block[i];
    }
}

// Takes the head of the free list. Value, codes and properties are not reset here, so a record
// must already be blank when it is put on that list.
ESObject* ESContext::newObject(ESObject* prototype, ESClass* esClass)
{
    if (!freeList)
        allocateBlock();
    ESObject* object = freeList;
    freeList = object->nextFree;
    object->nextFree = nullptr;
    object->prototype = prototype;
    object->esClass = esClass;
    object->birth = epoch;
    object->inUse = true;
    countAllocation(sizeof(ESObject));
    return object;
}

ESObject* ESContext::newObjectWithValue(ESObject* prototype, ESClass* esClass, const ESValue& value)
{
    ESObject* object = newObject(prototype, esClass);
    object->value = value;
    return object;
}

ESObject* ESContext::newFunctionObject(ESObject* prototype, ESFunctionCode* code, ESFunctionCode* constructCode,
                                       ESClass* esClass)
{
    // The record owns the codes; without one (the memory limit) they go.
    ESObject* object = nullptr;
    try {
        object = newObject(prototype, esClass);
    } catch (...) {
        // Both parameters may name the same code, which must be deleted only once. A null
        // constructCode, as defineHostMethod passes, is harmless to delete.
        if (constructCode != code)
            delete constructCode;
        delete code;
        throw;
    }
    object->code = code;
    object->constructCode = constructCode;
    return object;
}

ESObject* ESContext::newPlainObject()
{
    return newObject(objectPrototype, objectClass);
}

ESObject* ESContext::newArray(int count, const ESValue* values)
{
    // The entries the puts of "length" and of each element would make on a
    // fresh array, appended at once: a host's large array costs linear time.
    ESObject* array = newObject(arrayPrototype, arrayClass);
    // A negative count is treated as 0, and one entry is added for length. With three values, four
    // entries are reserved: length, then 0, 1 and 2.
    size_t entries = size_t(count > 0 ? count : 0) + 1;
    reserveProperties(array, entries);
    array->properties.push_back(ESSlot{ESCommonAtoms::length, 0, ESValue(double(count > 0 ? count : 0))});
    for (int i = 0; i < count; ++i)
        array->properties.push_back(ESSlot{internIndex(uint32_t(i)), 0, values[i]});
    // Set only once the elements stand in ascending order right behind length, with element i at
    // position i + 1. Code that breaks this layout must not leave the flag set.
    array->orderedElements = true;
    return array;
}

// Goes through the object's class, which may treat a property specially. appendProperty bypasses
// the class and writes the slot directly.
void ESContext::putProperty(ESObject* object, ESAtom* atom, const ESValue& value)
{
    object->esClass->put(this, object, atom, value);
}

// Does not search for the atom, so the caller must know that the object has no such property yet;
// otherwise two slots would carry one name.
void ESContext::appendProperty(ESObject* object, ESAtom* atom, uint32_t flags, const ESValue& value)
{
    ESSlotVector& entries = object->properties;
    if (entries.size() == entries.capacity())
        reserveProperties(object, 1);
    entries.push_back(ESSlot{atom, flags, value});
}

void ESContext::reserveProperties(ESObject* object, size_t more)
{
    ESSlotVector& entries = object->properties;
    const size_t capacity = entries.capacity();
    // The subtraction cannot wrap, as the size never exceeds the capacity, whereas adding more to
    // the size could.
    if (more <= capacity - entries.size())
        return;
    // Only room on the heap is counted: the entries inside the record are
    // counted with it.
    const size_t wanted = std::max(entries.size() + more, 2 * capacity);
    const size_t held = entries.heapCapacity();
    // The old entries live on while they are copied.
    checkMemory((wanted - held) * ESObject::SlotCost + held * sizeof(ESSlot));
    // Only the growth is charged, as the held entries were paid for earlier. This precedes
    // reserve, so a throw leaves the entries unchanged.
    chargeMemory((wanted - held) * ESObject::SlotCost);
    entries.reserve(wanted);
}

// A deleted slot is blanked and not erased, so the slots behind it keep their positions; compiled
// code addresses global variables by position. The result is that of the script's delete operator:
// true when the property is gone or was never there.
bool ESContext::deleteProperty(ESObject* object, ESAtom* atom)
{
    // Looks only at the object itself, so an inherited property is left alone and the answer is
    // true.
    ESSlot* slot = object->findOwn(atom);
    if (!slot)
        return true;
    if (slot->flags & ESSlot::DontDelete)
        return false;
    *slot = ESSlot{nullptr, 0, esUndefined};
    return true;
}

bool ESContext::deleteIndexProperty(ESObject* object, uint32_t index)
{
    return deleteProperty(object, indexAtom(index));
}

ESObject* ESContext::defineHostMethod(ESObject* target, const ESMethodDescriptor& descriptor,
                                      ESObject* functionPrototypeObject, ESClass* esClass)
{
    chargeMemory(sizeof(ESFunctionCode));
    ESFunctionCode* code = new ESFunctionCode{descriptor.argumentCount, 0, nullptr, nullptr};
    // From here the function object owns the code, and newFunctionObject deletes it if no record
    // can be had. The null constructCode marks a plain method; defineConstructor fills it in
    // afterwards.
    ESObject* function = newFunctionObject(functionPrototypeObject, code, nullptr, esClass);
    function->value = ESValue(descriptor.qualifiedName);
    function->methodId = descriptor.methodId;
    esClass->put(this, function, ESCommonAtoms::length, ESValue(double(descriptor.argumentCount)));
    // Uses the class of the target, which may differ from the esClass given for the function.
    target->esClass->put(this, target, descriptor.name, ESValue(function));
    if (descriptor.help)
        esClass->put(this, function, internAtom(QStringLiteral("help")),
                     ESValue(internAtom(QString::fromUtf8(descriptor.help))));
    return function;
}

ESObject* ESContext::defineConstructor(const ESMethodDescriptor& descriptor, ESObject* prototypeObject,
                                       ESClass* esClass)
{
    ESObject* constructor = defineHostMethod(globalObject, descriptor, functionPrototype, esClass);
    // One code serves both plain calls and construction; the destructor compares the two pointers
    // for this reason.
    constructor->constructCode = constructor->code;
    // Links the pair both ways, so scripts can get from the constructor to its prototype and back.
    putProperty(constructor, ESCommonAtoms::prototype, ESValue(prototypeObject));
    putProperty(prototypeObject, ESCommonAtoms::constructor, ESValue(constructor));
    return constructor;
}

// This and the getters below read a native class, so they need initialize to have run. Their
// results serve as the first argument of throwError.
ESObject* ESContext::errorConstructor() const
{
    return errorClass->constructorObject();
}

ESObject* ESContext::typeErrorConstructor() const
{
    return typeErrorClass->constructorObject();
}

ESObject* ESContext::rangeErrorConstructor() const
{
    return rangeErrorClass->constructorObject();
}

ESObject* ESContext::referenceErrorConstructor() const
{
    return referenceErrorClass->constructorObject();
}

// Used for compile errors, which the compiler reports as SyntaxErrors through throwError.
ESObject* ESContext::syntaxErrorConstructor() const
{
    return syntaxErrorClass->constructorObject();
}

ESObject* ESContext::evalErrorConstructor() const
{
    return evalErrorClass->constructorObject();
}
