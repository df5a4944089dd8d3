#include "TargetInterfaceRegistry.h"

#include "debugger/GdbServerTargetInterface.h"

namespace {
const char kGdbServer[] = "GDB Server";
}

TargetInterfaceRegistry::TargetInterfaceRegistry(TargetInterfaceHelperFunctions* services) : m_services(services) {}

TargetInterfaceRegistry::~TargetInterfaceRegistry() = default;

TargetInterface* TargetInterfaceRegistry::find(const QByteArray& name)
{
    if (name != kGdbServer)
        return nullptr;
    if (!m_gdbServer)
        m_gdbServer = std::make_unique<GdbServerTargetInterface>(m_services);
    return m_gdbServer.get();
}

QStringList TargetInterfaceRegistry::names() const
{
    return {QString::fromLatin1(kGdbServer)};
}
