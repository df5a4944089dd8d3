#pragma once
// The load-file formats with "elf" first: ELF images come from the shared
// cache of parsed files, every other format from the base factory.
#include "ElfDwarfFile.h"

#include "objfile/LoadFileFactory.h"

#include <QByteArray>

class ElfDwarfFiles;

// One holder's view of a cached ELF/DWARF file as a load file: it holds one
// cache reference, given back when it is deleted, and its own sections, so
// that a holder may delete it like any other load file.
class ElfDwarfLoadFile : public LoadFileInterface {
public:
    // Takes over one reference to the file.
    ElfDwarfLoadFile(ElfDwarfFiles* files, ElfDwarfFile* file);
    ~ElfDwarfLoadFile() override;

    bool hasEntryPoint() const override { return true; }
    void setEntryPoint(uint32_t) override {}
    uint32_t entryPoint() const override { return m_file->entryPoint(); }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override {}
    bool hasDebugSymbols() const override { return true; }
    uint32_t debugSymbolsParameter() const override { return 0; }
    bool load() override;

    ElfDwarfFile* file() const { return m_file; }

private:
    ElfDwarfFiles* m_files;
    ElfDwarfFile* m_file;
};

class ElfDwarfLoadFileFactory : public LoadFileFactory {
public:
    // The cache is shared, not owned; patterns is the "elf" format's filter.
    ElfDwarfLoadFileFactory(ElfDwarfFiles* files, const char* patterns);

    // "elf": the file through the cache with DWARF, offset 0, both skip
    // flags clear and section-header mode.
    std::unique_ptr<LoadFileInterface> createLoadFile(const char* path, const char* format) override;
    // A file of the cache loses one holder; any other is deleted.
    void destroyLoadFile(LoadFileInterface* file) override;
    // "elf" for a file that starts with the ELF magic, else by the name's extension.
    const char* formatForFileName(const char* fileName) const override;

private:
    ElfDwarfFiles* m_files;
    QByteArray m_patterns;
};
