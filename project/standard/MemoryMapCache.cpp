/*
 * Hands out memory maps by normalised path, reloading one when its files or macro text changed;
 * that reload destroys the old map, so pointers from earlier calls end there.
 */
#include "MemoryMapCache.h"

#include "MemoryMap.h"

#include "qtx/Path.h"

MemoryMapCache::~MemoryMapCache()
{
    for (const Entry& entry : qAsConst(m_entries))
        delete entry.map;
}

MemoryMap* MemoryMapCache::load(const QString& path, const QString& macros, bool preprocess)
{
    const QString key = Path(path).toString();
    auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        if (found->map->isUpToDate() && found->macros == macros)
            return found->map;
        delete found->map;
        m_entries.erase(found);
    }
    // The entry is inserted only after a successful load, so a failure is not remembered.
    MemoryMap* map = new MemoryMap;
    if (!map->load(path, macros, preprocess)) {
        delete map;
        return nullptr;
    }
    m_entries.insert(key, Entry{map, macros});
    return map;
}
