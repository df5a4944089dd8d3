#include "GdbServerTargetInterfaceImpl.h"

#include "target/TargetInterface.h"
#include "target/TargetInterfaceHelperFunctions.h"

const char* const GdbServerTargetInterfaceImpl::tWyreCommandLine =
    "\"$(TWyreDir)/TWyreGDBServerCLExe\" -device \"$(DeviceName)\" -silent";

GdbServerProcess::GdbServerProcess(TargetInterfaceHelperFunctions* helperFunctions) : m_helperFunctions(helperFunctions)
{
}
GdbServerProcess::~GdbServerProcess() = default;
bool GdbServerProcess::startServer(const QStringList&)
{
    return false;
}
void GdbServerProcess::onStandardError() {}
void GdbServerProcess::onStandardOutput() {}

GdbServerTargetInterfaceImpl::GdbServerTargetInterfaceImpl(TargetInterface* owner,
                                                           TargetInterfaceHelperFunctions* helperFunctions)
    : hostnameClass(nullptr), typeClass(nullptr), commandLineClass(nullptr), autostartServerClass(nullptr),
      portClass(nullptr), resetCommandClass(nullptr), ignoreChecksumErrorsClass(nullptr),
      allowMemoryAccessDuringExecutionClass(nullptr), registerAccessClass(nullptr), logFileClass(nullptr),
      targetXmlFileClass(nullptr), connectTimeoutClass(nullptr), readTimeoutClass(nullptr), writeTimeoutClass(nullptr),
      m_owner(owner), m_helperFunctions(helperFunctions)
{
}
GdbServerTargetInterfaceImpl::~GdbServerTargetInterfaceImpl() = default;
void GdbServerTargetInterfaceImpl::connect(int, int) {}
void GdbServerTargetInterfaceImpl::disconnect() {}
QString GdbServerTargetInterfaceImpl::connectionString()
{
    return QString();
}
void GdbServerTargetInterfaceImpl::resetAndStop() {}
void GdbServerTargetInterfaceImpl::go() {}
void GdbServerTargetInterfaceImpl::step() {}
void GdbServerTargetInterfaceImpl::stop(bool) {}
bool GdbServerTargetInterfaceImpl::isStopped(bool*)
{
    return true;
}
bool GdbServerTargetInterfaceImpl::readMemory(uint32_t, uint32_t, uint8_t*)
{
    return false;
}
bool GdbServerTargetInterfaceImpl::writeMemory(uint32_t, uint32_t, const uint8_t*)
{
    return false;
}
void GdbServerTargetInterfaceImpl::beginFlash() {}
void GdbServerTargetInterfaceImpl::eraseRange(uint32_t, uint32_t, uint32_t*, uint32_t*) {}
void GdbServerTargetInterfaceImpl::eraseAll() {}
void GdbServerTargetInterfaceImpl::endFlash() {}
GdbServerBreakpoint* GdbServerTargetInterfaceImpl::addBreakpoint(int, uint64_t, uint64_t)
{
    return nullptr;
}
void GdbServerTargetInterfaceImpl::releaseBreakpoint(GdbServerBreakpoint*) {}
void GdbServerTargetInterfaceImpl::deleteBreakpoints() {}
void GdbServerTargetInterfaceImpl::insertAllBreakpoints() {}
void GdbServerTargetInterfaceImpl::removeAllBreakpoints() {}
void GdbServerTargetInterfaceImpl::consoleOutput(const char*) {}
void GdbServerTargetInterfaceImpl::propertyChanged(ProjectElement*, const QString&, const PropertyClass*) {}
QString GdbServerTargetInterfaceImpl::option(PropertyClass*, bool)
{
    return QString();
}
