// Arrays: the upkeep of "length", the constructor and the prototype methods.
// The methods work on any object through its "length" and index properties;
// on an object whose length far exceeds its elements they visit only the
// indices that exist.
#include "ESContext.h"
#include "ESNatives.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The ids given to the prototype methods in initialize and switched on in call, where 0 is the
// constructor.
enum ArrayMethod {
    ArrayToString = 2,
    ArrayToLocaleString,
    ArrayConcat,
    Join,
    Pop,
    Push,
    Reverse,
    Shift,
    ArraySlice,
    Sort
};

// Past this length a method first counts the elements that exist.
constexpr uint32_t DenseLength = 4096;
// joinElements reports more separator characters than this to checkMemory as SIZE_MAX bytes.
constexpr size_t MaxTextLength = size_t(1) << 29;

// Looks the index up without interning it, so reading makes no new atom; an index that has none
// reads as undefined. deleteElement works the same way, while putElement must intern, as the store
// may need the atom.
ESValue getElement(ESContext* context, ESObject* object, uint32_t index)
{
    ESAtom* atom = findIndexAtom(index);
    return atom ? object->esClass->get(context, object, atom) : esUndefined;
}

void putElement(ESContext* context, ESObject* object, uint32_t index, const ESValue& value)
{
    object->esClass->put(context, object, context->internIndex(index), value);
}

void deleteElement(ESContext* context, ESObject* object, uint32_t index)
{
    if (ESAtom* atom = findIndexAtom(index))
        object->esClass->deleteProperty(context, object, atom);
}

// A missing "length" reads as undefined, which converts to 0, so an object without one is treated
// as empty.
uint32_t lengthOf(ESContext* context, ESObject* object)
{
    return context->toUint32(object->esClass->get(context, object, ESCommonAtoms::length));
}

void putLength(ESContext* context, ESObject* object, uint32_t length)
{
    object->esClass->put(context, object, ESCommonAtoms::length, ESValue(double(length)));
}

} // namespace

// Collects the indices below length that the object or its prototypes have, in ascending order. On
// false the list is left untouched and the caller walks 0 to length - 1 itself.
bool sparseIndices(ESObject* object, uint32_t length, std::vector<uint32_t>& indices)
{
    if (length <= DenseLength)
        return false;
    size_t entries = 0;
    for (ESObject* o = object; o; o = o->prototype)
        entries += o->properties.size();
    // A length of 10000 allows at most 2500 entries along the chain; with more, collecting and
    // sorting them gains too little over the plain walk.
    if (entries > length / 4)
        return false;
    for (ESObject* o = object; o; o = o->prototype) {
        for (const ESSlot& slot : o->properties) {
            // A deleted entry stays in the list with a null atom.
            if (!slot.atom)
                continue;
            int64_t index = slot.atom->decimalIndex;
            if (index >= 0 && index < length)
                indices.push_back(uint32_t(index));
        }
    }
    // Entries come in the order they were added, and an index may occur both in the object and in
    // a prototype, so the list is sorted and freed of duplicates.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return true;
}

namespace {

// Elements 0 to length - 1 of an array or plain object, read in one pass over
// its entries (then through the prototypes for those it lacks): false for
// other classes, whose get may compute elements.
bool readElements(ESContext* context, ESObject* object, uint32_t length, std::vector<ESValue>& values)
{
    if (object->esClass != context->arrayClass && object->esClass != context->objectClass)
        return false;
    values.assign(length, esUndefined);
    // Marks the elements the object has itself, so that one holding undefined is not mistaken for
    // a missing one and replaced by an inherited value.
    std::vector<bool> own(length, false);
    for (const ESSlot& slot : object->properties) {
        if (!slot.atom)
            continue;
        int64_t index = slot.atom->decimalIndex;
        if (index >= 0 && index < length) {
            values[size_t(index)] = slot.value;
            own[size_t(index)] = true;
        }
    }
    // Looks only for whether any prototype has an index in range. If none has, the missing
    // elements stay undefined and no lookup is made for them.
    bool inherited = false;
    for (ESObject* o = object->prototype; o && !inherited; o = o->prototype) {
        for (const ESSlot& slot : o->properties) {
            int64_t index = slot.atom ? slot.atom->decimalIndex : -1;
            if (index >= 0 && index < length) {
                inherited = true;
                break;
            }
        }
    }
    if (inherited) {
        for (uint32_t k = 0; k < length; ++k) {
            // With own elements 0 and 2 and element 1 in a prototype, only 1 is read through the
            // chain.
            if (!own[k])
                values[k] = getElement(context, object, k);
        }
    }
    return true;
}

// The entry positions of elements 0 to length - 1 of an array or plain
// object, so that rewriting many elements does not search the entries for
// each; other classes go through their put and delete.
class ElementWriter {
public:
    ElementWriter(ESContext* c, ESObject* o, uint32_t length) : context(c), object(o)
    {
        // For other classes direct stays false, so write and remove go through the class.
        if (o->esClass != c->arrayClass && o->esClass != c->objectClass)
            return;
        direct = true;
        // -1 marks an element without an entry of its own.
        positions.assign(length, -1);
        for (size_t i = 0; i < o->properties.size(); ++i) {
            const ESSlot& slot = o->properties[i];
            int64_t index = slot.atom ? slot.atom->decimalIndex : -1;
            if (index >= 0 && index < length)
                positions[size_t(index)] = int64_t(i);
        }
    }

    void write(uint32_t index, const ESValue& value)
    {
        if (ESSlot* slot = existing(index)) {
            // A read-only element silently keeps its value.
            if (!(slot->flags & ESSlot::ReadOnly))
                slot->value = value;
            return;
        }
        putElement(context, object, index, value);
        // The new element is taken to be the last entry, which relies on put appending it there.
        if (direct && index < positions.size())
            positions[index] = int64_t(object->properties.size()) - 1;
    }

    void remove(uint32_t index)
    {
        if (ESSlot* slot = existing(index)) {
            // The entry is blanked and not erased, because erasing would shift the later entries
            // and make their recorded positions wrong.
            if (!(slot->flags & ESSlot::DontDelete)) {
                *slot = ESSlot{nullptr, 0, esUndefined};
                positions[index] = -1;
            }
            return;
        }
        // In direct mode an element without a recorded position has no entry, so there is nothing
        // to delete.
        if (!direct)
            deleteElement(context, object, index);
    }

private:
    // The pointer leads into the object's entry list, so it must not be kept across a store that
    // may append and move the entries.
    ESSlot* existing(uint32_t index)
    {
        if (!direct || index >= positions.size() || positions[index] < 0)
            return nullptr;
        return &object->properties[size_t(positions[index])];
    }

    ESContext* context;
    ESObject* object;
    bool direct = false;
    std::vector<int64_t> positions;
};

// The text of an element in a joined list.
void appendElementText(ESContext* context, QString& text, const ESValue& value)
{
    // Null and undefined add no text but keep their separators: 1, null, 3 joins to "1,,3".
    if (value.isUndefined() || value.isNull())
        return;
    text += context->toString(value);
    // Checked after every element, so that a long join is stopped on the way and not once the
    // whole text exists.
    context->checkMemory(size_t(text.size()) * sizeof(QChar) * 2);
}

// The result's elements are counted first (an array argument's by its length
// or its entries, whichever is less): the result, and the values read on the
// way, must fit the memory limit before either is built.
ESObject* concat(ESContext* context, ESObject* self, int argumentCount, const ESValue* arguments)
{
    size_t count = 0;
    // Position -1 stands for the object the method was called on, which comes before the
    // arguments.
    for (int i = -1; i < argumentCount; ++i) {
        const ESValue item = i < 0 ? ESValue(self) : arguments[i];
        // An array of length 1000000 with 4 entries counts as 4; an item that is no array counts
        // as 1.
        count += context->isArray(item)
                     ? std::min<size_t>(lengthOf(context, item.object), item.object->properties.size())
                     : 1;
    }
    context->checkMemory(count * (sizeof(ESValue) + ESObject::SlotCost));
    ESObject* result = context->newArray(0, nullptr);
    context->reserveProperties(result, count);
    uint32_t n = 0;
    auto append = [&](const ESValue& value) {
        // The highest array index is 2^32 - 2, so n at 2^32 - 1 has no place left.
        if (n == 0xFFFFFFFFu)
            context->throwError(context->rangeErrorConstructor(), QStringLiteral("array too long"));
        putElement(context, result, n++, value);
    };
    for (int i = -1; i < argumentCount; ++i) {
        ESValue item = i < 0 ? ESValue(self) : arguments[i];
        if (!context->isArray(item)) {
            append(item);
            continue;
        }
        ESObject* array = item.object;
        uint32_t length = lengthOf(context, array);
        std::vector<uint32_t> indices;
        if (sparseIndices(array, length, indices)) {
            for (uint32_t k : indices) {
                ESValue value = getElement(context, array, k);
                if (!value.isUndefined())
                    append(value);
            }
        } else {
            std::vector<ESValue> values;
            readElements(context, array, length, values);
            for (const ESValue& value : values) {
                if (!value.isUndefined())
                    append(value);
            }
        }
    }
    return result;
}

ESValue pop(ESContext* context, ESObject* self)
{
    uint32_t length = lengthOf(context, self);
    if (length == 0) {
        // Written even when it is 0 already, so that an object without "length" gets one.
        putLength(context, self, 0);
        return esUndefined;
    }
    ESValue value = getElement(context, self, length - 1);
    // Deleted explicitly because a smaller "length" removes elements by itself only on arrays.
    deleteElement(context, self, length - 1);
    putLength(context, self, length - 1);
    return value;
}

ESValue push(ESContext* context, ESObject* self, int argumentCount, const ESValue* arguments)
{
    uint32_t length = lengthOf(context, self);
    // Arguments are copied: a store may run script code that moves the stack.
    std::vector<ESValue> items(arguments, arguments + argumentCount);
    // Kept as a double because the position may pass the range of uint32_t.
    double next = length;
    for (const ESValue& item : items) {
        // 4294967294 is the last array index; a later item is stored under its number as an
        // ordinary name, such as "4294967295".
        if (next <= 4294967294.0)
            putElement(context, self, uint32_t(next), item);
        else
            self->esClass->put(context, self, context->internString(ESContext::numberToString(next)), item);
        next += 1;
    }
    return ESValue(next);
}

// Swaps two elements. Both are read before either is written, and an undefined one leaves its
// mirror place empty: with only element 0 of 3 present, 2 receives it and 0 is deleted.
void reversePair(ESContext* context, ESObject* self, uint32_t i, uint32_t j)
{
    ESValue lower = getElement(context, self, i);
    ESValue upper = getElement(context, self, j);
    if (!upper.isUndefined())
        putElement(context, self, i, upper);
    else
        deleteElement(context, self, i);
    if (!lower.isUndefined())
        putElement(context, self, j, lower);
    else
        deleteElement(context, self, j);
}

void reverse(ESContext* context, ESObject* self)
{
    uint32_t length = lengthOf(context, self);
    std::vector<uint32_t> indices;
    if (sparseIndices(self, length, indices)) {
        std::vector<uint32_t> lowers;
        for (uint32_t k : indices) {
            // With length 10000, index 9990 mirrors 9. If both exist, both record 9, and the
            // duplicate must go, since swapping a pair twice would undo it.
            uint32_t mirror = length - 1 - k;
            // The middle element of an odd length is its own mirror and stays.
            if (k != mirror)
                lowers.push_back(std::min(k, mirror));
        }
        std::sort(lowers.begin(), lowers.end());
        lowers.erase(std::unique(lowers.begin(), lowers.end()), lowers.end());
        for (uint32_t i : lowers)
            reversePair(context, self, i, length - 1 - i);
        return;
    }
    std::vector<ESValue> values;
    // Classes that may compute their elements are reversed pair by pair through get and put.
    if (!readElements(context, self, length, values)) {
        for (uint32_t i = 0; i < length / 2; ++i)
            reversePair(context, self, i, length - 1 - i);
        return;
    }
    ElementWriter writer(context, self, length);
    // The values were all read beforehand, so no write can spoil a later read. With length 5 the
    // pairs 0 and 4, then 1 and 3, are swapped and 2 is left alone.
    for (uint32_t i = 0; i < length / 2; ++i) {
        uint32_t j = length - 1 - i;
        if (!values[j].isUndefined())
            writer.write(i, values[j]);
        else
            writer.remove(i);
        if (!values[i].isUndefined())
            writer.write(j, values[i]);
        else
            writer.remove(j);
    }
}

ESValue shift(ESContext* context, ESObject* self)
{
    uint32_t length = lengthOf(context, self);
    if (length == 0) {
        putLength(context, self, 0);
        return esUndefined;
    }
    // Every position below the last receives a value, so a long array needs
    // that many entries.
    if (length > DenseLength)
        context->checkMemory(size_t(length - 1) * sizeof(ESSlot));
    ESValue first = getElement(context, self, 0);
    std::vector<ESValue> values;
    if (readElements(context, self, length, values)) {
        ElementWriter writer(context, self, length);
        // For a, b, c the writes put b at 0 and c at 1, after which element 2 is removed and the
        // length becomes 2.
        for (uint32_t k = 1; k < length; ++k)
            writer.write(k - 1, values[k]);
        writer.remove(length - 1);
    } else {
        // The order must be ascending: each write goes to a position that has already been read.
        for (uint32_t k = 1; k < length; ++k)
            putElement(context, self, k - 1, getElement(context, self, k));
        deleteElement(context, self, length - 1);
    }
    putLength(context, self, length - 1);
    return first;
}

// Turns a script position into one within the length, negative ones counting from the end: with
// length 5, -2 gives 3, -9 gives 0 and 8 gives 5. The sum is made in 64 bits because a negative
// length plus a negative position could overflow 32.
int32_t clampPosition(ESContext* context, const ESValue& value, int32_t length)
{
    int64_t position = context->toInt32(value);
    if (position < 0)
        return int32_t(std::max<int64_t>(length + position, 0));
    return int32_t(std::min<int64_t>(position, length));
}

ESObject* slice(ESContext* context, ESObject* self, const ESValue& startValue, const ESValue& endValue)
{
    int32_t length = int32_t(lengthOf(context, self));
    int32_t start = clampPosition(context, startValue, length);
    int32_t end = endValue.isUndefined() ? length : clampPosition(context, endValue, length);
    // A length past 2^31 reads as negative: nothing is copied from below 0.
    start = std::max(start, 0);
    ESObject* result = context->newArray(0, nullptr);
    auto copy = [&](int32_t k) {
        ESAtom* atom = findIndexAtom(uint32_t(k));
        // An index found neither in the object nor in its prototypes is left out of the result,
        // not stored as undefined.
        if (atom && ESContext::hasPropertyInChain(self, atom))
            putElement(context, result, uint32_t(k - start), self->esClass->get(context, self, atom));
    };
    if (start >= end)
        return result;
    std::vector<uint32_t> indices;
    // Passing end instead of the length already cuts off the indices behind the slice, so the loop
    // tests only the start.
    if (sparseIndices(self, uint32_t(end), indices)) {
        for (uint32_t k : indices) {
            if (int64_t(k) >= start)
                copy(int32_t(k));
        }
    } else {
        for (int32_t k = start; k < end; ++k)
            copy(k);
    }
    return result;
}

// Whether w must move before v in the sort.
bool sortMoves(ESContext* context, ESObject* self, ESObject* compare, const ESValue& v, const ESValue& w)
{
    // Undefined values are settled here and in the next test, so the comparison function never
    // receives one: v undefined yields to any defined w, and two undefined values stay as they
    // are.
    if (v.isUndefined())
        return !w.isUndefined();
    if (w.isUndefined())
        return false;
    if (compare) {
        ESValue pair[2] = {v, w};
        ESValue result = context->callWithArguments(compare, self, 2, pair);
        double d = context->toDouble(result);
        // The test d != d is true for NaN alone, so a NaN result counts like a positive one.
        return d > 0 || d != d;
    }
    // Without a function the texts are compared, so 10 goes before 9.
    return context->toString(v) > context->toString(w);
}

// Shell sort of the values; undefined values sink to the end.
// Positions written are marked; an undefined value written there is deleted
// when the values are stored back.
void shellSort(ESContext* context, ESObject* self, ESObject* compare, std::vector<ESValue>& values,
               std::vector<bool>& written)
{
    const int64_t length = int64_t(values.size());
    if (length < 2)
        return;
    // Length 100 gives the gaps 20, 7, 2 and 1, length 10 gives 2 and 1. The sequence always ends
    // with 1, whose pass completes the order.
    for (int64_t gap = (length + 3) / 5;; gap = (gap + 1) / 3) {
        // Runs from the back, so the values after i at this gap are already in order; v is
        // inserted among them by moving smaller ones forward by one gap.
        for (int64_t i = length - gap - 1; i >= 0; --i) {
            ESValue v = values[size_t(i)];
            int64_t vacated = i;
            for (int64_t j = i + gap; j < length; j += gap) {
                ESValue w = values[size_t(j)];
                if (!sortMoves(context, self, compare, v, w))
                    break;
                values[size_t(j - gap)] = w;
                written[size_t(j - gap)] = true;
                vacated = j;
            }
            // When nothing moved, vacated is still i and v returns to its own place.
            values[size_t(vacated)] = v;
            written[size_t(vacated)] = true;
        }
        if (gap <= 1)
            break;
    }
}

void sort(ESContext* context, ESObject* self, const ESValue& compareValue)
{
    ESObject* compare = nullptr;
    if (!compareValue.isUndefined()) {
        // Undefined selects the comparison by text; anything else must be an object with code to
        // call.
        if (!compareValue.isObject() || !compareValue.object || !compareValue.object->code)
            context->throwError(context->errorConstructor(),
                                QStringLiteral("Array.prototype.sort argument is not a function"));
        compare = compareValue.object;
    }
    uint32_t length = lengthOf(context, self);
    if (length < 2)
        return;
    // The values are sorted in a copy and stored back, also when a
    // comparison throws, which leaves the array partly sorted.
    std::vector<uint32_t> indices;
    bool sparse = sparseIndices(self, length, indices);
    std::vector<ESValue> values;
    if (sparse) {
        // Undefined values sink past every defined one, so only the defined
        // ones need sorting; they end at the front.
        for (uint32_t k : indices) {
            ESValue value = getElement(context, self, k);
            if (!value.isUndefined())
                values.push_back(value);
        }
    } else if (!readElements(context, self, length, values)) {
        values.reserve(length);
        for (uint32_t k = 0; k < length; ++k)
            values.push_back(getElement(context, self, k));
    }
    // In a sparse array every defined value moves to the front.
    std::vector<bool> written(values.size(), sparse);
    auto store = [&]() {
        ElementWriter writer(context, self, uint32_t(values.size()));
        for (size_t k = 0; k < values.size(); ++k) {
            // Positions the sort did not write are left alone, so a value that was only inherited
            // there gets no entry of its own.
            if (!written[k])
                continue;
            if (values[k].isUndefined())
                writer.remove(uint32_t(k));
            else
                writer.write(uint32_t(k), values[k]);
        }
        if (sparse) {
            // The defined values now fill the front, so old places behind them must be emptied:
            // values at 5 and 9000 move to 0 and 1, and then 5 and 9000 are deleted.
            for (uint32_t k : indices) {
                if (k >= values.size())
                    deleteElement(context, self, k);
            }
        }
    };
    try {
        shellSort(context, self, compare, values, written);
    } catch (const ESException&) {
        store();
        throw;
    }
    store();
}

} // namespace

// Each method is registered with the id that call later reads from the function's methodId, so an
// id and its case there belong together.
void ESNativeArray::initialize(ESContext* context)
{
    constructorFunction = registerConstructor(context, "Array", "Array", 0, context->arrayPrototype);
    ESObject* prototype = context->arrayPrototype;
    context->putProperty(prototype, ESCommonAtoms::length, ESValue(0.0));
    registerMethod(context, prototype, "toString", "Array.prototype.toString", 0, ArrayToString);
    registerMethod(context, prototype, "toLocaleString", "Array.prototype.toLocaleString", 0, ArrayToLocaleString);
    registerMethod(context, prototype, "concat", "Array.prototype.concat", 0, ArrayConcat);
    registerMethod(context, prototype, "join", "Array.prototype.join", 1, Join);
    registerMethod(context, prototype, "pop", "Array.prototype.pop", 0, Pop);
    registerMethod(context, prototype, "push", "Array.prototype.push", 0, Push);
    registerMethod(context, prototype, "reverse", "Array.prototype.reverse", 0, Reverse);
    registerMethod(context, prototype, "shift", "Array.prototype.shift", 0, Shift);
    registerMethod(context, prototype, "slice", "Array.prototype.slice", 2, ArraySlice);
    registerMethod(context, prototype, "sort", "Array.prototype.sort", 1, Sort);
}

namespace {

// The "length" entry of an array: first in every array the engine makes, so
// that long arrays find it without their index.
ESSlot* lengthEntry(ESObject* object)
{
    ESSlotVector& entries = object->properties;
    if (!entries.empty() && entries[0].atom == ESCommonAtoms::length)
        return &entries[0];
    // Where another entry comes first, "length" is searched for by its name.
    return object->findOwn(ESCommonAtoms::length);
}

} // namespace

// Tries the place where an element or "length" is expected, then walks the chain, starting at the
// prototype if the array's flags prove that it has no such entry itself.
ESValue ESNativeArray::get(ESContext*, ESObject* object, ESAtom* atom)
{
    if (atom == ESCommonAtoms::length) {
        if (ESSlot* slot = lengthEntry(object))
            return slot->value;
    }
    const int64_t index = atom == ESCommonAtoms::length ? -1 : esArrayIndex(atom);
    ESObject* first = object;
    if (index >= 0) {
        // An array filled in index order holds element i in the entry after
        // i, behind "length"; that entry is tried before the walk. (An
        // object's entries name each atom at most once.)
        const ESSlotVector& entries = object->properties;
        // Element 0 is expected in entry 1 and element 7 in entry 8.
        const size_t hint = size_t(index) + 1;
        if (hint < entries.size() && entries[hint].atom == atom)
            return entries[hint].value;
        // In an ordered array an element is at its place or absent, so after a miss its own
        // entries need no search.
        if (object->orderedElements)
            first = object->prototype;
    } else if (atom != ESCommonAtoms::length && !object->namedArray) {
        // Methods are looked up on long arrays without a walk over their
        // elements.
        first = object->prototype;
    }
    for (ESObject* o = first; o; o = o->prototype) {
        if (ESSlot* slot = o->findOwn(atom))
            return slot->value;
    }
    return esUndefined;
}

void ESNativeArray::put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value)
{
    putNamed(context, object, atom, atom == ESCommonAtoms::length ? -1 : esArrayIndex(atom), value);
}

// Stores a property and keeps three things in step: "length" above the highest index stored,
// orderedElements true only while new elements land at their places, and namedArray once a name
// that is no index is used. The index must be the atom's array index, or -1 for "length" and other
// names.
void ESNativeArray::putNamed(ESContext* context, ESObject* object, ESAtom* atom, int64_t index, const ESValue& value)
{
    // get skips the array's own entries for a name while this flag is false, so it must be set
    // whenever such a name is stored.
    if (atom != ESCommonAtoms::length && index < 0)
        object->namedArray = true;
    ESSlot* lengthSlot = lengthEntry(object);
    uint32_t length = lengthSlot ? context->toUint32(lengthSlot->value) : 0;
    const size_t place = size_t(index) + 1;
    if (lengthSlot && index >= 0) {
        ESSlotVector& entries = object->properties;
        // An element at its place is overwritten without a search; a read-only one silently keeps
        // its value.
        if (object->orderedElements && place < entries.size() && entries[place].atom == atom) {
            if (!(entries[place].flags & ESSlot::ReadOnly))
                entries[place].value = value;
            return;
        }
        // No element at or above the length exists (storing "length" removes
        // them), nor one an ordered array lacks at its place, so a store
        // there appends without searching the entries.
        const bool grows = index >= length;
        // A growing store takes this path only if "length" may be changed too; a store below the
        // length needs the ordered flag as proof that the element is absent. Other cases go to the
        // general put below.
        if (grows ? !(lengthSlot->flags & ESSlot::ReadOnly) : object->orderedElements) {
            // The position is kept and not the pointer, since appending may move the entries.
            size_t lengthPosition = size_t(lengthSlot - entries.data());
            context->appendProperty(object, atom, 0, value);
            // With "length" and two elements there are 3 entries. Storing element 2 makes 4, which
            // is its place 3 plus 1, so the order holds; storing element 5 also makes 4, not 7,
            // and the flag is cleared.
            if (object->properties.size() != place + 1)
                object->orderedElements = false;
            if (grows)
                object->properties[lengthPosition].value = ESValue(double(index + 1));
            return;
        }
    }
    const size_t entriesBefore = object->properties.size();
    ESClass::put(context, object, atom, value);
    // The same test for the general put; an unchanged entry count means that an existing element
    // was overwritten.
    if (index >= 0 && object->properties.size() != entriesBefore && object->properties.size() != place + 1)
        object->orderedElements = false;
    if (atom == ESCommonAtoms::length) {
        uint32_t newLength = context->toUint32(value);
        // Only entries that exist can go, so the walk is bounded by the
        // property count, not by the old length.
        if (newLength < length) {
            // Going from length 10 to 4 blanks elements 4 to 9. Blanking keeps the other entries
            // where they are, so the remaining elements stay at their places.
            for (ESSlot& slot : object->properties) {
                // An element marked DontDelete outlives the shorter length.
                if (!slot.atom || (slot.flags & ESSlot::DontDelete))
                    continue;
                const int64_t element = esArrayIndex(slot.atom);
                if (element >= newLength && element < length)
                    slot = ESSlot{nullptr, 0, esUndefined};
            }
        }
        // Stored again as a number, so that a value such as the text "3" does not remain as the
        // length.
        ESClass::put(context, object, atom, ESValue(double(newLength)));
        return;
    }
    if (index >= 0 && index >= length)
        ESClass::put(context, object, ESCommonAtoms::length, ESValue(double(index + 1)));
}

ESValue ESNativeArray::joinElements(ESContext* context, ESObject* object, const QString& separator)
{
    uint32_t length = lengthOf(context, object);
    // Must come first: length - 1 below would wrap around at 0.
    if (length == 0)
        return ESValue(context->internString(QString()));
    // The separators alone must fit before any text is built, also within
    // the largest text the toolkit holds.
    size_t separatorChars = size_t(length - 1) * size_t(separator.size());
    context->checkMemory(separatorChars > MaxTextLength ? SIZE_MAX : separatorChars * sizeof(QChar) * 2);
    QString text;
    std::vector<uint32_t> indices;
    if (sparseIndices(object, length, indices)) {
        // Each index k is preceded by k separators in all.
        uint32_t at = 0;
        for (uint32_t k : indices) {
            // An empty separator is skipped, as the limit checked above does not bound the gap for
            // it; with any other, that check keeps the count within int.
            if (!separator.isEmpty())
                text += separator.repeated(int(k - at));
            at = k;
            appendElementText(context, text, getElement(context, object, k));
        }
        // With length 5000 and elements at 0 and 3, three separators stand between them and 4996
        // follow.
        if (!separator.isEmpty())
            text += separator.repeated(int(length - 1 - at));
    } else {
        std::vector<ESValue> values;
        bool read = readElements(context, object, length, values);
        for (uint32_t k = 0; k < length; ++k) {
            if (k > 0)
                text += separator;
            appendElementText(context, text, read ? values[k] : getElement(context, object, k));
        }
    }
    return context->newString(text);
}

// Runs the constructor or method named by the function's methodId. The result goes into
// arguments[0] even for a call without arguments, so the caller must provide at least one slot;
// whatever is still needed from there has to be read before.
void ESNativeArray::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                         ESValue* arguments)
{
    ESObject* self = thisObject ? thisObject : context->globalObject;
    ESValue first = ESContext::argument(argumentCount, arguments, 0);
    switch (function->methodId) {
    case 0:
        // A single number is a length; anything else lists the elements, so Array("3") makes an
        // array holding that text.
        if (argumentCount == 1 && first.isNumber()) {
            uint32_t length = context->toUint32(first);
            // The conversion must give the same number back: -1 becomes 4294967295 and 2.5 becomes
            // 2, so both are range errors.
            if (double(length) != first.number)
                context->throwError(context->rangeErrorConstructor(),
                                    QStringLiteral("bad length in array constructor"));
            ESObject* array = context->newArray(0, nullptr);
            // Sets the length alone and makes no elements, so a huge length costs no entries.
            putLength(context, array, length);
            arguments[0] = ESValue(array);
        } else {
            arguments[0] = ESValue(context->newArray(argumentCount, arguments));
        }
        break;
    case ArrayToString:
    case ArrayToLocaleString:
        // These two insist on an array, while join takes any object with a "length".
        if (self->esClass != this)
            context->throwError(context->typeErrorConstructor(),
                                QStringLiteral("Array.prototype.toString requires an array"));
        arguments[0] = joinElements(context, self, QStringLiteral(","));
        break;
    case ArrayConcat:
        arguments[0] = ESValue(concat(context, self, argumentCount, arguments));
        break;
    case Join:
        arguments[0] =
            joinElements(context, self, first.isUndefined() ? QStringLiteral(",") : context->toString(first));
        break;
    case Pop:
        arguments[0] = pop(context, self);
        break;
    case Push:
        arguments[0] = push(context, self, argumentCount, arguments);
        break;
    case Reverse:
        reverse(context, self);
        // reverse and sort work in place and return the object itself.
        arguments[0] = ESValue(self);
        break;
    case Shift:
        arguments[0] = shift(context, self);
        break;
    case ArraySlice:
        arguments[0] = ESValue(slice(context, self, first, ESContext::argument(argumentCount, arguments, 1)));
        break;
    case Sort:
        sort(context, self, first);
        arguments[0] = ESValue(self);
        break;
    default:
        badCall(context);
    }
}

ESObject* ESNativeArray::construct(ESContext* context, ESObject* constructor, int argumentCount, ESValue* arguments)
{
    return constructByCall(context, constructor, argumentCount, arguments);
}
