/*
 * Connects the load-file factory to the shared ELF cache. Creating an "elf" load file opens it in
 * the cache and wraps it in a view that owns that one reference; deleting the view gives the
 * reference back. The cache must therefore outlive the factory and the views it made.
 */
#include "ElfDwarfLoadFileFactory.h"

#include "ElfDwarfFiles.h"

#include <QString>

#include <cstring>

ElfDwarfLoadFile::ElfDwarfLoadFile(ElfDwarfFiles* files, ElfDwarfFile* file) : m_files(files), m_file(file) {}

ElfDwarfLoadFile::~ElfDwarfLoadFile()
{
    m_files->release(m_file);
}

bool ElfDwarfLoadFile::load()
{
    addElfLoadSections(*m_file->elf(), m_file->usesSectionHeaders(), m_sections);
    return true;
}

ElfDwarfLoadFileFactory::ElfDwarfLoadFileFactory(ElfDwarfFiles* files, const char* patterns)
    : m_files(files), m_patterns(patterns)
{
    m_formats.insert(m_formats.begin(), {"elf", m_patterns.constData(), "Elf"});
}

std::unique_ptr<LoadFileInterface> ElfDwarfLoadFileFactory::createLoadFile(const char* path, const char* format)
{
    if (!path || !format || std::strcmp(format, "elf") != 0)
        return LoadFileFactory::createLoadFile(path, format);
    ElfDwarfFile* file = m_files->open(Path(QString::fromLocal8Bit(path)), true, 0, false, false, true);
    if (!file)
        return nullptr;
    // The reference that open() counted passes to the view, so it is not released here.
    return std::make_unique<ElfDwarfLoadFile>(m_files, file);
}

void ElfDwarfLoadFileFactory::destroyLoadFile(LoadFileInterface* file)
{
    // A cached file is the cache's: it only loses a holder.
    auto* cached = dynamic_cast<ElfDwarfFile*>(file);
    // The cast fails for a view, which the base factory handles. An ElfDwarfFile that is not in
    // the cache has no references and goes there too.
    if (cached && m_files->references(cached) > 0) {
        m_files->release(cached);
        return;
    }
    LoadFileFactory::destroyLoadFile(file);
}

const char* ElfDwarfLoadFileFactory::formatForFileName(const char* fileName) const
{
    if (fileName && isElfFile(Path(QString::fromLocal8Bit(fileName))))
        return "elf";
    return LoadFileFactory::formatForFileName(fileName);
}
