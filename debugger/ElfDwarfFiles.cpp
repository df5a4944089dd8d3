/*
 * Shares parsed ELF files between holders by counting references. open() looks for an entry with
 * the same path, modification time and options and parses the file only when there is none;
 * release() deletes an entry with its last reference. The returned pointers belong to the cache,
 * so each open() or addReference() needs one matching release(), after which that holder must not
 * use the pointer.
 */
#include "ElfDwarfFiles.h"

#include <QFileInfo>

namespace {

// Read afresh on every lookup, so that a rebuilt file is parsed again.
QDateTime modificationTime(const Path& path)
{
    return QFileInfo(path.toString()).lastModified();
}

} // namespace

ElfDwarfFiles::ElfDwarfFiles() = default;

ElfDwarfFiles::~ElfDwarfFiles() = default;

ElfDwarfFile* ElfDwarfFiles::open(const Path& path, bool loadDwarf, int addressOffset, bool skipAranges,
                                  bool skipFrameInfo, bool useSectionHeaders)
{
    // Taken before parsing, so a file rewritten during the parse shows a newer time at the next
    // lookup and is read again.
    const QDateTime modified = modificationTime(path);
    for (Entry& entry : m_entries) {
        if (entry.path == path && entry.modified == modified && entry.addressOffset == addressOffset &&
            entry.skipAranges == skipAranges && entry.skipFrameInfo == skipFrameInfo &&
            entry.useSectionHeaders == useSectionHeaders) {
            // Whether DWARF was loaded is not part of the match. An entry opened without it is
            // completed in place, and its earlier holders see the DWARF data too.
            if (loadDwarf && !entry.dwarfLoaded) {
                entry.file->readDwarf(entry.addressOffset, entry.skipAranges, entry.skipFrameInfo);
                entry.dwarfLoaded = true;
            }
            // Counted only after the DWARF read, so an exception from it leaves the count
            // unchanged.
            ++entry.references;
            return entry.file.get();
        }
    }
    std::unique_ptr<ElfDwarfFile> file =
        createFile(path, loadDwarf, addressOffset, skipAranges, skipFrameInfo, useSectionHeaders);
    if (!file)
        return nullptr;
    m_entries.push_back(
        {path, modified, std::move(file), loadDwarf, addressOffset, skipAranges, skipFrameInfo, useSectionHeaders, 1});
    return m_entries.back().file.get();
}

void ElfDwarfFiles::release(ElfDwarfFile* file)
{
    const auto entry = find(file);
    // Erasing the entry destroys the file with its symbols and DWARF entries, so pointers into it
    // end here as well.
    if (entry != m_entries.end() && --entry->references <= 0)
        m_entries.erase(entry);
}

void ElfDwarfFiles::addReference(ElfDwarfFile* file)
{
    const auto entry = find(file);
    if (entry != m_entries.end())
        ++entry->references;
}

int ElfDwarfFiles::references(const ElfDwarfFile* file) const
{
    const auto entry = find(file);
    return entry != m_entries.end() ? entry->references : 0;
}

std::unique_ptr<ElfDwarfFile> ElfDwarfFiles::createFile(const Path& path, bool loadDwarf, int addressOffset,
                                                        bool skipAranges, bool skipFrameInfo, bool useSectionHeaders)
{
    auto file = std::make_unique<ElfDwarfFile>(path);
    file->open(loadDwarf, addressOffset, skipAranges, skipFrameInfo, useSectionHeaders);
    return file;
}

std::list<ElfDwarfFiles::Entry>::iterator ElfDwarfFiles::find(const ElfDwarfFile* file)
{
    // Compares the object, not the path: an old and a rebuilt copy of the same path can be cached
    // side by side, each with its own count.
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->file.get() == file)
            return entry;
    }
    return m_entries.end();
}

std::list<ElfDwarfFiles::Entry>::const_iterator ElfDwarfFiles::find(const ElfDwarfFile* file) const
{
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->file.get() == file)
            return entry;
    }
    return m_entries.end();
}
