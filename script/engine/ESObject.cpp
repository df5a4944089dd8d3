/*
 * Moves an object's entries from the record to the heap as they grow, and finds them by atom
 * through a hash table. findIndexed makes the index on first use, has cover take in entries added
 * since, then asks find for a position. The index holds positions, not pointers, so it stays valid
 * when reserve moves the entries.
 */
#include "ESObject.h"

#include <cstdlib>
#include <cstring>
#include <new>

void ESSlotVector::reserve(size_t n)
{
    if (n <= room)
        return;
    if (n > SIZE_MAX / sizeof(ESSlot))
        throw std::bad_alloc();
    // Inline entries are no heap block, so realloc gets null and they are copied by hand below.
    // items changes only after success, so a failed growth leaves the old entries in place.
    const bool inside = items == inlineItems;
    void* grown = std::realloc(inside ? nullptr : items, n * sizeof(ESSlot));
    if (!grown)
        throw std::bad_alloc();
    if (inside)
        std::memcpy(grown, inlineItems, count * sizeof(ESSlot));
    items = static_cast<ESSlot*>(grown);
    room = n;
}

void ESSlotVector::release()
{
    if (items != inlineItems)
        std::free(items);
    items = inlineItems;
    count = 0;
    room = InlineEntries;
}

namespace {

size_t placeOf(const ESAtom* atom, size_t mask)
{
    // Atoms are heap records: the low bits say nothing, the middle ones mix.
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(atom)) >> 4;
    return size_t((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

int64_t ESPropertyIndex::find(const ESAtom* atom, const ESSlotVector& entries) const
{
    const size_t mask = table.size() - 1;
    // The probe ends because placesFor keeps at least half the table free. The table must not be
    // empty here, so cover has to run first.
    for (size_t i = placeOf(atom, mask);; i = (i + 1) & mask) {
        const uint32_t place = table[i];
        if (!place)
            return -1;
        if (place - 1 < entries.size() && entries[place - 1].atom == atom)
            return int64_t(place - 1);
    }
}

void ESPropertyIndex::insert(const ESAtom* atom, uint32_t position)
{
    // After every earlier place of the atom, so the first entry is found.
    const size_t mask = table.size() - 1;
    size_t i = placeOf(atom, mask);
    while (table[i])
        i = (i + 1) & mask;
    table[i] = position + 1;
    ++used;
}

size_t ESPropertyIndex::placesFor(const ESSlotVector& entries) const
{
    // used also counts places of deleted entries, as they still lengthen probes. 13 entries fit
    // the first 32 places; 17 need 34 and so get 64.
    const size_t taken = entries.size() < covered ? entries.size() : size_t(used) + entries.size() - covered;
    size_t places = table.empty() || entries.size() < covered ? 32 : table.size();
    while (places < 2 * taken)
        places *= 2;
    return places;
}

void ESPropertyIndex::cover(const ESSlotVector& entries)
{
    const size_t wanted = placesFor(entries);
    if (entries.size() < covered) {
        // Entries were taken away: start again.
        table.clear();
        used = 0;
        covered = 0;
    }
    if (wanted != table.size()) {
        // Taken in again in position order, without the deleted entries.
        table.assign(wanted, 0);
        used = 0;
        for (uint32_t position = 0; position < covered; ++position) {
            if (const ESAtom* atom = entries[position].atom)
                insert(atom, position);
        }
    }
    for (; covered < entries.size(); ++covered) {
        if (const ESAtom* atom = entries[covered].atom)
            insert(atom, covered);
    }
}

ESSlot* ESObject::findIndexed(const ESAtom* atom)
{
    if (!index)
        index = std::make_unique<ESPropertyIndex>();
    // Deleting an entry leaves the size unchanged and needs no cover, because find compares the
    // atom as well.
    if (index->covered != properties.size())
        index->cover(properties);
    const int64_t position = index->find(atom, properties);
    return position >= 0 ? &properties[size_t(position)] : nullptr;
}
