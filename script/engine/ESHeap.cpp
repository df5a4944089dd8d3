// Run-time strings and the collector of a context's heap.
#include "ESContext.h"

#include <algorithm>
#include <cstdint>

namespace {

// What the records cost besides their characters: the record, the
// allocator's header and the entry in the context's list.
constexpr size_t StringRecordBytes = sizeof(ESString) + 32;
constexpr size_t BufferRecordBytes = sizeof(ESStringBuffer) + 16;
// The least allocation between two collections when memory runs short.
constexpr size_t LeastCollection = size_t(64) << 10;
// The longest text a string may hold (characters), well inside QString's.
constexpr size_t MaxStringLength = size_t(1) << 29;

size_t charactersBytes(size_t capacity)
{
    // QString's header and terminator beside the characters.
    return capacity * sizeof(QChar) + 32;
}

// Appends a string value's characters without making its text.
void appendCharacters(QString& to, const ESValue& value)
{
    if (value.type == ESValue::Atom)
        to += value.atom->name;
    else
        to.append(value.string->buffer->characters.constData(), value.string->size());
}

} // namespace

void ESString::makeText() const
{
    if (length == buffer->characters.size()) {
        // Shared with the buffer, whose next append then copies.
        textCache = buffer->characters;
    } else {
        const size_t bytes = charactersBytes(size_t(length));
        context->chargeMemory(bytes);
        textCharged = bytes;
        textCache = buffer->characters.left(length);
    }
    textMade = true;
}

// --- Strings -----------------------------------------------------------------

ESValue ESContext::stringOnBuffer(ESStringBuffer* buffer)
{
    // Room first, so that the record is never made and then lost.
    if (youngStrings.size() == youngStrings.capacity())
        youngStrings.reserve(2 * youngStrings.size() + 64);
    ESString* string = new ESString(this, buffer, buffer->characters.size(), epoch);
    youngStrings.push_back(string);
    return ESValue(string);
}

ESValue ESContext::newString(const QString& text)
{
    const size_t charged = charactersBytes(size_t(text.capacity()));
    chargeMemory(BufferRecordBytes + charged + StringRecordBytes);
    ESStringBuffer* buffer = new ESStringBuffer{text, 0, charged};
    return stringOnBuffer(buffer);
}

ESValue ESContext::appendString(const ESValue& left, const QString& right)
{
    const size_t length = size_t(textLength(left)) + size_t(right.size());
    if (length > MaxStringLength)
        memoryLimitReached();
    if (left.type == ESValue::String && left.string->context == this && left.string->endsBuffer()) {
        ESStringBuffer* buffer = left.string->buffer;
        QString& characters = buffer->characters;
        // The buffer at most doubles, and its new string's record follows;
        // both must fit before anything grows.
        if (length > size_t(characters.capacity())) {
            const size_t grown = charactersBytes(2 * length);
            checkMemory(StringRecordBytes + (grown > buffer->charged ? grown - buffer->charged : 0));
        }
        chargeMemory(StringRecordBytes);
        characters.append(right);
        const size_t charged = charactersBytes(size_t(characters.capacity()));
        if (charged > buffer->charged) {
            memoryInUse += charged - buffer->charged;
            countAllocation(charged - buffer->charged);
            buffer->charged = charged;
        }
        return stringOnBuffer(buffer);
    }
    // A new buffer, with room to grow in place if more is appended.
    const size_t capacity = length + std::min<size_t>(length, 64);
    checkMemory(BufferRecordBytes + charactersBytes(capacity) + StringRecordBytes);
    QString text;
    text.reserve(int(capacity));
    appendCharacters(text, left);
    text += right;
    return newString(text);
}

// --- The collector -------------------------------------------------------------

void ESContext::beginOutermostRun()
{
    ++epoch;
    oldStrings.insert(oldStrings.end(), youngStrings.begin(), youngStrings.end());
    youngStrings.clear();
}

void ESContext::markObject(ESObject* object)
{
    if (!object || object->marked)
        return;
    object->marked = true;
    markStack.push_back(object);
}

void ESContext::markValue(const ESValue& value)
{
    if (value.type == ESValue::Object)
        markObject(value.object);
    else if (value.type == ESValue::String && value.string->birth == epoch)
        value.string->marked = true;
}

void ESContext::markReachable()
{
    for (ESObject* root : {globalObject, objectPrototype, functionPrototype, stringPrototype, numberPrototype,
                           booleanPrototype, arrayPrototype, datePrototype, thisObject, scopeChain})
        markObject(root);
    markValue(valueRegister);
    markValue(operandRegister);
    for (uint32_t i = 0; i < valueStackTop; ++i)
        markValue(valueStack[i]);
    for (ESCallFrame* frame = frames; frame; frame = frame->previous) {
        markObject(frame->function);
        markObject(frame->thisObject);
        markObject(frame->scopeChain);
    }
    // Everything made before this run began is kept, with what it reaches.
    for (ESObject* block : blocks) {
        for (int i = 0; i < PoolBlock; ++i) {
            ESObject& record = block[i];
            if (record.inUse && record.birth != epoch)
                markObject(&record);
        }
    }
    while (!markStack.empty()) {
        ESObject* object = markStack.back();
        markStack.pop_back();
        markObject(object->prototype);
        markValue(object->value);
        if (object->code)
            markObject(object->code->scope);
        if (object->constructCode)
            markObject(object->constructCode->scope);
        for (const ESSlot& slot : object->properties)
            markValue(slot.value);
    }
}

void ESContext::freeRecord(ESObject* object)
{
    if (object->constructCode && object->constructCode != object->code) {
        delete object->constructCode;
        releaseMemory(sizeof(ESFunctionCode));
    }
    if (object->code) {
        delete object->code;
        releaseMemory(sizeof(ESFunctionCode));
    }
    releaseMemory(object->properties.heapCapacity() * ESObject::SlotCost);
    object->properties.release();
    object->index.reset();
    object->prototype = nullptr;
    object->value = esUndefined;
    object->code = nullptr;
    object->constructCode = nullptr;
    object->esClass = nullptr;
    object->methodId = -1;
    object->inUse = false;
    object->namedArray = false;
    object->orderedElements = false;
    object->nextFree = freeList;
    freeList = object;
}

void ESContext::sweepObjects()
{
    for (ESObject* block : blocks) {
        for (int i = 0; i < PoolBlock; ++i) {
            ESObject& record = block[i];
            if (!record.inUse)
                continue;
            if (record.marked)
                record.marked = false;
            else
                freeRecord(&record);
        }
    }
}

void ESContext::freeString(ESString* string)
{
    ESStringBuffer* buffer = string->buffer;
    releaseMemory(StringRecordBytes + string->textBytes());
    delete string;
    if (--buffer->references == 0) {
        releaseMemory(BufferRecordBytes + buffer->charged);
        delete buffer;
    }
}

void ESContext::sweepStrings()
{
    size_t kept = 0;
    for (ESString* string : youngStrings) {
        if (string->marked) {
            string->marked = false;
            youngStrings[kept++] = string;
        } else {
            freeString(string);
        }
    }
    youngStrings.resize(kept);
}

void ESContext::collectGarbage()
{
    markReachable();
    sweepObjects();
    sweepStrings();
    ++collectionCount;
    // The next collection after as much again as is in use, sooner when the
    // limit is near.
    const size_t room = memoryAvailable() / 2;
    collectionThreshold = std::max(FirstCollection, memoryInUse);
    if (collectionThreshold > room)
        collectionThreshold = std::max(room, LeastCollection);
    allocatedSinceCollection = 0;
    collectionWanted = false;
}
