#pragma once
// Object records of a context's pool, their property entries and the code
// record that makes an object callable.
#include "ESValue.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class ESClass;
class ESCompiledCode;

struct ESSlot {
    enum Flags : uint32_t {
        ReadOnly = 1,
        DontEnum = 2,
        DontDelete = 4,
    };

    ESAtom* atom; // null in a deleted entry
    uint32_t flags;
    ESValue value;
};
static_assert(std::is_trivially_copyable<ESSlot>::value, "entries move as bytes");

// An object's entries in order: the first few in the record itself, so that
// small objects need no allocation of their own; more on the heap, grown by
// realloc, which moves a large block's pages rather than copying them into
// fresh memory. The vector never moves: its entries may be inside it.
class ESSlotVector {
public:
    static constexpr size_t InlineEntries = 3;

    ESSlotVector() = default;
    ESSlotVector(const ESSlotVector&) = delete;
    ESSlotVector& operator=(const ESSlotVector&) = delete;
    ~ESSlotVector() { release(); }

    size_t size() const { return count; }
    size_t capacity() const { return room; }
    // The capacity held on the heap (0 while the entries fit the record).
    size_t heapCapacity() const { return items == inlineItems ? 0 : room; }
    bool empty() const { return count == 0; }
    ESSlot* data() { return items; }
    const ESSlot* data() const { return items; }
    ESSlot* begin() { return items; }
    ESSlot* end() { return items + count; }
    const ESSlot* begin() const { return items; }
    const ESSlot* end() const { return items + count; }
    ESSlot& operator[](size_t i) { return items[i]; }
    const ESSlot& operator[](size_t i) const { return items[i]; }
    ESSlot& back() { return items[count - 1]; }
    const ESSlot& back() const { return items[count - 1]; }

    // Room for at least n entries; throws std::bad_alloc when there is none.
    void reserve(size_t n);
    void push_back(const ESSlot& slot)
    {
        if (count == room)
            reserve(2 * room);
        items[count++] = slot;
    }
    // Frees the entries and any room on the heap.
    void release();
    // A copy, for code that keeps the entries as they were.
    operator std::vector<ESSlot>() const { return std::vector<ESSlot>(begin(), end()); }

private:
    ESSlot* items = inlineItems;
    size_t count = 0;
    size_t room = InlineEntries;
    ESSlot inlineItems[InlineEntries];
};

struct ESFunctionCode {
    int32_t parameterCount = 0;
    int32_t variableCount = 0;
    ESCompiledCode* compiled = nullptr; // owned by the context's compiled code list
    ESObject* scope = nullptr;
};

// The positions of an object's entries by atom, for objects with many
// entries: an open-addressed table of positions that covers the entries
// below `covered`. A position keeps its atom until the entry is deleted, and
// deleted entries are never reused, so a place whose entry no longer names
// the atom is passed over and dropped when the table grows.
class ESPropertyIndex {
public:
    // The position of the atom's first entry among the covered ones, or -1.
    int64_t find(const ESAtom* atom, const ESSlotVector& entries) const;
    // Takes the entries from `covered` to the end in.
    void cover(const ESSlotVector& entries);
    // At most 4 places per entry: the table's memory is counted with the
    // entries' (ESObject::SlotCost).
    static constexpr size_t BytesPerEntry = 4 * sizeof(uint32_t);

    uint32_t covered = 0;

private:
    size_t placesFor(const ESSlotVector& entries) const;
    void insert(const ESAtom* atom, uint32_t position);

    std::vector<uint32_t> table; // position + 1, 0 for a free place; a power of two in size
    uint32_t used = 0;
};

class ESObject {
public:
    // Objects with more entries than this find them through an index, made
    // on the first such lookup.
    static constexpr size_t IndexedEntries = 12;
    // The memory an entry of the vector's capacity is counted for: the entry
    // and its share of the index.
    static constexpr size_t SlotCost = sizeof(ESSlot) + ESPropertyIndex::BytesPerEntry;

    // The own entry of an atom, or null. The first entry that names it: an
    // object's entries name each atom at most once, but an activation's
    // template may repeat a parameter name, and the first one counts.
    ESSlot* findOwn(const ESAtom* atom)
    {
        if (properties.size() > IndexedEntries)
            return findIndexed(atom);
        for (ESSlot& slot : properties) {
            if (slot.atom == atom)
                return &slot;
        }
        return nullptr;
    }

    ESObject* prototype = nullptr;
    ESValue value;
    ESFunctionCode* code = nullptr;
    ESFunctionCode* constructCode = nullptr;
    ESClass* esClass = nullptr;
    ESSlotVector properties;
    int32_t methodId = -1;
    ESObject* nextFree = nullptr;
    ESObject* nextAllocated = nullptr;
    std::unique_ptr<ESPropertyIndex> index;
    uint32_t birth = 0; // the context's run epoch when taken from the pool
    bool inUse = false;
    bool marked = false;
    // An array that was given a property besides "length" and its elements.
    bool namedArray = false;
    // An array whose every element entry sits at its index's place after
    // "length" (entry index + 1): a missing one is known missing at once.
    bool orderedElements = false;

private:
    ESSlot* findIndexed(const ESAtom* atom);
};
