#pragma once

// TargetInterfaceRegistry: the target interfaces of the edition by name. It
// knows "GDB Server" only, makes that interface on first request and owns it.

#include <QByteArray>
#include <QStringList>

#include <memory>

class GdbServerTargetInterface;
class TargetInterface;
class TargetInterfaceHelperFunctions;

class TargetInterfaceRegistry {
public:
    explicit TargetInterfaceRegistry(TargetInterfaceHelperFunctions* services);
    ~TargetInterfaceRegistry();
    TargetInterfaceRegistry(const TargetInterfaceRegistry&) = delete;
    TargetInterfaceRegistry& operator=(const TargetInterfaceRegistry&) = delete;

    // The interface of that name; null for any other name.
    TargetInterface* find(const QByteArray& name);
    QStringList names() const;

private:
    TargetInterfaceHelperFunctions* m_services;
    std::unique_ptr<GdbServerTargetInterface> m_gdbServer;
};
