#pragma once

// MemoryMapCache: the memory maps a project system has loaded, by normalised
// path, each with the macro text it was loaded with; owns the maps.

#include <QMap>
#include <QString>

class MemoryMap;

class MemoryMapCache {
public:
    MemoryMapCache() = default;
    MemoryMapCache(const MemoryMapCache&) = delete;
    MemoryMapCache& operator=(const MemoryMapCache&) = delete;
    ~MemoryMapCache();

    // The cached map when it is up to date and was loaded with the same
    // macros, else a fresh load that replaces the entry; null on failure.
    MemoryMap* load(const QString& path, const QString& macros, bool preprocess);
    int count() const { return m_entries.size(); }

private:
    struct Entry {
        MemoryMap* map;
        QString macros;
    };
    QMap<QString, Entry> m_entries;
};
