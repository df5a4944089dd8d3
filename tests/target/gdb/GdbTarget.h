// A target interface owning a GDB-server back end and forwarding to it, as a
// probe-specific target interface does.
#pragma once

#include "target/TargetInterface.h"
#include "target/gdb/GdbServerTargetInterfaceImpl.h"

#include <QString>

namespace gdbtest {

class GdbTarget : public TargetInterface {
public:
    // The back end gets this object while it is still being built: the base class is complete by
    // then, the back end itself is not.
    explicit GdbTarget(TargetInterfaceHelperFunctions* helperFunctions)
        : TargetInterface(0x14F, "GDB Server", helperFunctions), backEnd(this, helperFunctions)
    {
    }
    // Disconnects while the back end and the base class still exist, since both are destroyed only
    // after this body.
    ~GdbTarget() override { backEnd.disconnect(); }

    using TargetInterface::connect;
    // The connection string and the flag are ignored; the back end gets the same two values each
    // time.
    void connect(const QString&, bool) override { backEnd.connect(0, 32); }
    void disconnect() override { backEnd.disconnect(); }
    bool isConnected() override { return backEnd.isConnected(); }
    bool isStopped() override { return backEnd.isStopped(nullptr); }
    QString connectionString() override { return backEnd.connectionString(); }
    TargetMemoryInterface* memoryInterface() override { return nullptr; }
    TargetMemoryInterface* eraseMemoryInterface() override { return nullptr; }
    // Both flags are ignored: each reset also stops the target.
    void reset(bool, bool) override { backEnd.resetAndStop(); }
    void go() override { backEnd.go(); }
    void stop() override { backEnd.stop(true); }
    bool eraseAllBeforeDownload() override { return false; }

    GdbServerTargetInterfaceImpl backEnd;
};

} // namespace gdbtest
