#pragma once
// The reference-counted cache of parsed ELF/DWARF files: every holder that
// asks for the same unchanged file with the same options shares one parsed
// copy, which lives until its last holder releases it.
#include "ElfDwarfFile.h"

#include "qtx/Path.h"

#include <QDateTime>

#include <list>
#include <memory>

class ElfDwarfFiles {
public:
    ElfDwarfFiles();
    ElfDwarfFiles(const ElfDwarfFiles&) = delete;
    ElfDwarfFiles& operator=(const ElfDwarfFiles&) = delete;
    // Deletes every cached file, whatever its count.
    virtual ~ElfDwarfFiles();

    // The cached file of that path, modification time and options, with one
    // more reference; else a new one. A reader's HException reaches the
    // caller and caches nothing.
    ElfDwarfFile* open(const Path& path, bool loadDwarf, int addressOffset, bool skipAranges, bool skipFrameInfo,
                       bool useSectionHeaders);
    // Drops one reference; the last deletes the file. A file not in the
    // cache is ignored.
    void release(ElfDwarfFile* file);
    // One more reference to a cached file; a file not in the cache is ignored.
    void addReference(ElfDwarfFile* file);

    // Holders of the file; 0 when it is not cached.
    int references(const ElfDwarfFile* file) const;
    int size() const { return int(m_entries.size()); }

protected:
    virtual std::unique_ptr<ElfDwarfFile> createFile(const Path& path, bool loadDwarf, int addressOffset,
                                                     bool skipAranges, bool skipFrameInfo, bool useSectionHeaders);

private:
    struct Entry {
        Path path;
        QDateTime modified;
        std::unique_ptr<ElfDwarfFile> file;
        bool dwarfLoaded;
        int addressOffset;
        bool skipAranges;
        bool skipFrameInfo;
        bool useSectionHeaders;
        int references;
    };

    std::list<Entry>::iterator find(const ElfDwarfFile* file);
    std::list<Entry>::const_iterator find(const ElfDwarfFile* file) const;

    // In the order the files were opened.
    std::list<Entry> m_entries;
};
