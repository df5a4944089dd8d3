#pragma once
// What the edition's main window offers the file disassembly views: the
// load-file view reads images through the window's load-file factory and
// has the window disassemble each section; the ELF view opens its file in
// the window's shared cache with the window's options and has the window
// list the header and disassemble each executable section by processor.
#include "base/DisassemblyLineMap.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class ElfDwarfFiles;
class ElfFile;
class ElfSection;
class LoadFileFactory;
class ProjectElement;

class LoadFileDisassemblyHost {
public:
    virtual ~LoadFileDisassemblyHost() = default;

    virtual LoadFileFactory* loadFileFactory() = 0;
    // Appends the lines of the section's bytes at the address, and a map
    // entry per instruction line. Throws HException.
    virtual void disassembleLoadSection(ProjectElement* project, const QString& configuration, uint32_t address,
                                        uint32_t size, const uint8_t* data, QStringList& lines,
                                        DisassemblyLineMap& addressMap) = 0;
};

class ElfDisassemblyHost {
public:
    virtual ~ElfDisassemblyHost() = default;

    // The cache the window opens its object files in; null without one.
    virtual ElfDwarfFiles* elfFiles() const = 0;
    // The open options of the window's object files.
    virtual int debugAddressOffset(ProjectElement* project, const QString& configuration) = 0;
    virtual bool skipArangesSection(ProjectElement* project, const QString& configuration) = 0;
    virtual bool skipFrameSection(ProjectElement* project, const QString& configuration) = 0;
    virtual bool useSectionHeaders(const QString& path, ProjectElement* project, const QString& configuration) = 0;
    // The header lines of the file, appended.
    virtual void elfHeaderText(const ElfFile& file, QStringList& lines) = 0;
    // Appends the listing of an executable section; throws HException for
    // a processor without a disassembler.
    virtual void disassembleSection(ProjectElement* project, const QString& configuration, const ElfFile& file,
                                    const ElfSection& section, QStringList& lines, DisassemblyLineMap& addressMap) = 0;
};
