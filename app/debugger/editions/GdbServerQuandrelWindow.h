#pragma once

// GdbServerQuandrelWindow: the product window of qvRezovo: the ELF/DWARF
// edition window debugging programs on a GDB server, with the ARM
// disassembler (Thumb for Cortex-M), the GCC diagnostic parser, the target
// registry, the environment's target services, the ELF/DWARF load-file
// factory and the shared ELF cache.

#include "ElfDwarfQuandrelWindow.h"

#include <memory>

class ArmDisassembler;
class ElfDwarfLoadFileFactory;

class GdbServerQuandrelWindow : public ElfDwarfQuandrelWindow {
    Q_OBJECT
public:
    GdbServerQuandrelWindow();
    ~GdbServerQuandrelWindow() override;

    SymbolicDebuggerInterface* createDebugger(ProjectElement* project, const QString& configuration,
                                              TargetInterface* target, TargetIOServer* ioServer) override;
    void disassembleLoadSection(ProjectElement* project, const QString& configuration, uint32_t address, uint32_t size,
                                const uint8_t* data, QStringList& lines, DisassemblyLineMap& addressMap) override;
    void disassembleArm(ProjectElement* project, const QString& configuration, const ElfFile& file,
                        const ElfSection& section, QStringList& lines, DisassemblyLineMap& addressMap) override;
    DiagnosticParser* createDiagnosticParser() override;

    // Makes qvRezovo create this window as its main window.
    static void registerAsProductWindow();

private:
    // Built before the window's bases need them.
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
