#pragma once

// The ELF file types and their view. ElfDisassemblyCodeEdit lists an ELF
// object or executable: optionally its header tables, then every loadable
// section with file contents, executable ones disassembled and data ones as
// rows of hexadecimal bytes.

#include "DisassemblyCodeEdit2.h"

#include "gui/core/FileType.h"

#include <QStringList>

#include <memory>

class ElfFile;
class ElfSection;

class ElfDisassemblyCodeEdit : public DisassemblyCodeEdit2 {
    Q_OBJECT
public:
    ElfDisassemblyCodeEdit(QWidget* parent, const Path& path, DisassemblyLineMap* map, unsigned flags);
    ~ElfDisassemblyCodeEdit() override;

    // Rebuilds the whole listing; false after an error, which is shown in a
    // box when asked, and then the view is empty.
    bool build(bool showErrors);
    // Rebuilds without error boxes, under the wait cursor.
    void refresh() override;

protected:
    // The parsed file of the view's path; null when none could be had.
    // Reader errors throw HException.
    virtual std::unique_ptr<ElfFile> loadElfFile();
    // "ElfDwarf/Environment/Show ELF Header": the listing starts with the
    // header, program and section tables.
    virtual bool showElfHeader() const;
};

// The rows of a data section: 16 bytes a row, " %02X" each, two blanks, then
// the printable bytes of the C locale as themselves and the others as ".";
// columns past the section's end are blank. Each row's line number and
// address go to the map.
void appendHexRows(const ElfSection& section, QStringList& lines, DisassemblyLineMap& map);

class ElfObjectFileType : public FileType {
public:
    explicit ElfObjectFileType(FileTypeHandler* handler);
    ~ElfObjectFileType() override;

    // Opens the listing in the main window; false when it cannot be built.
    bool disassemble(const Path& path, ProjectElement* element) override;
};

class ElfExecutableFileType : public ElfObjectFileType {
public:
    explicit ElfExecutableFileType(FileTypeHandler* handler);
    ~ElfExecutableFileType() override;
};

class ElfArchiveFileType : public FileType {
public:
    explicit ElfArchiveFileType(FileTypeHandler* handler);
    ~ElfArchiveFileType() override;

    bool disassemble(const Path& path, ProjectElement* element) override;
};
