#pragma once

// ElfDwarfQuandrelWindow: the edition window of toolchains that produce ELF
// files with DWARF information: the ELF file-dialog filters, object files
// for the symbol and memory windows through the shared ELF cache, the filter
// of "Load Symbols", and the ELF view's disassembly by processor. The product
// window supplies the debugger, the diagnostic parser and the disassemblers.

#include "app/debugger/QuandrelWindow.h"

#include <QStringList>

class DisassemblyLineMap;
class ElfDwarfFiles;
class ElfFile;
class ElfSection;

class ElfDwarfQuandrelWindow : public QuandrelWindow, public ElfDisassemblyHost {
    Q_OBJECT
public:
    explicit ElfDwarfQuandrelWindow(ElfDwarfFiles* files);
    ~ElfDwarfQuandrelWindow() override;

    ElfDwarfFiles* elfFiles() const override { return m_files; }

    // RezovoWindow
    ObjectFileInterface* loadObjectFile(const QString& path, bool symbolsOnly) override;
    void releaseObjectFile(ObjectFileInterface* objectFile) override;
    QString symbolFileFilter() override { return m_symbolFileFilter; }

    // The ELF reader's header listing of the file, appended to lines.
    void elfHeaderText(const ElfFile& file, QStringList& lines) override;
    // Lists the section by the file's processor; an unsupported one throws
    // HException, one without a disassembler lists nothing.
    void disassembleSection(ProjectElement* project, const QString& configuration, const ElfFile& file,
                            const ElfSection& section, QStringList& lines, DisassemblyLineMap& addressMap) override;
    // The open options of the object files the window opens.
    int debugAddressOffset(ProjectElement* project, const QString& configuration) override;
    bool skipArangesSection(ProjectElement* project, const QString& configuration) override;
    bool skipFrameSection(ProjectElement* project, const QString& configuration) override;
    bool useSectionHeaders(const QString& path, ProjectElement* project, const QString& configuration) override;
    virtual void disassembleArm(ProjectElement* project, const QString& configuration, const ElfFile& file,
                                const ElfSection& section, QStringList& lines, DisassemblyLineMap& addressMap);
    virtual void disassembleRiscV(ProjectElement* project, const QString& configuration, const ElfFile& file,
                                  const ElfSection& section, QStringList& lines, DisassemblyLineMap& addressMap);

private:
    // Adds the filters of one kind of ELF file; the open-file patterns.
    QString addElfFilters(const char* settingKey, const char* listPrefix, const char* openName);

    ElfDwarfFiles* m_files;
    QString m_symbolFileFilter;
};
