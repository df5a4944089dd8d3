#include "GdbServerQuandrelWindow.h"
#include "ProjectGdbServerDebugger.h"

#include "app/debugger/RezovoProjectTargetInterfaceHelperFunctions.h"
#include "app/debugger/TargetInterfaceRegistry.h"
#include "app/mainwindow/StartUp.h"
#include "debugger/ArmDisassembler.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfLoadFileFactory.h"
#include "debugger/GdbServerDebugger.h"
#include "debugger/GdbServerTargetInterface.h"
#include "toolchains/GCCDiagnosticParser.h"

namespace {

// One cache of parsed ELF files for the process: the window's object files,
// the debuggers' symbol files and the load files share it.
ElfDwarfFiles* processElfFiles()
{
    static ElfDwarfFiles files;
    return &files;
}

} // namespace

struct GdbServerQuandrelWindow::Parts {
    explicit Parts(QuandrelWindow* window)
        : services(window), registry(&services), loadFiles(processElfFiles(), "*.elf;*.axf")
    {
    }
    RezovoProjectTargetInterfaceHelperFunctions services;
    TargetInterfaceRegistry registry;
    ElfDwarfLoadFileFactory loadFiles;
    ArmDisassembler arm;
};

GdbServerQuandrelWindow::GdbServerQuandrelWindow()
    : ElfDwarfQuandrelWindow(processElfFiles()), m_parts(std::make_unique<Parts>(this))
{
    setTargetServices(&m_parts->services);
    setTargetInterfaceRegistry(&m_parts->registry);
    setLoadFileFactory(&m_parts->loadFiles);
}

GdbServerQuandrelWindow::~GdbServerQuandrelWindow()
{
    // The session's debuggers and the target go before the parts they use.
    if (currentTarget())
        connectTargetInterface(nullptr, false, nullptr, QString());
    setTargetServices(nullptr);
    setTargetInterfaceRegistry(nullptr);
    setLoadFileFactory(nullptr);
}

SymbolicDebuggerInterface* GdbServerQuandrelWindow::createDebugger(ProjectElement* project,
                                                                   const QString& configuration,
                                                                   TargetInterface* target, TargetIOServer* ioServer)
{
    if (auto* gdb = dynamic_cast<GdbServerTargetInterface*>(target))
        return new ProjectGdbServerDebugger(gdb, ioServer, processElfFiles(), this, project, configuration);
    return nullptr;
}

void GdbServerQuandrelWindow::disassembleLoadSection(ProjectElement* project, const QString& configuration,
                                                     uint32_t address, uint32_t size, const uint8_t* image,
                                                     QStringList& lines, DisassemblyLineMap& addressMap)
{
    (void)project;
    (void)configuration;
    m_parts->arm.disassembleThumbImage(image, size, address, lines, addressMap);
}

void GdbServerQuandrelWindow::disassembleArm(ProjectElement* project, const QString& configuration, const ElfFile& file,
                                             const ElfSection& section, QStringList& lines,
                                             DisassemblyLineMap& addressMap)
{
    (void)project;
    (void)configuration;
    m_parts->arm.disassembleSection(file, section, lines, addressMap);
}

DiagnosticParser* GdbServerQuandrelWindow::createDiagnosticParser()
{
    return new GCCDiagnosticParser;
}

void GdbServerQuandrelWindow::registerAsProductWindow()
{
    StartUp::setWindowFactory([] { return new GdbServerQuandrelWindow; });
}
