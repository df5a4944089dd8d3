// A concrete target interface for tests: a connection flag, settable program
// and data memories, and a record of the load hooks it was given.
#pragma once

#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"

#include "base/HException.h"

class TestTarget : public TargetInterface {
public:
    // The display name is more than a label: "Generic" changes how the base class registers and
    // groups its options.
    explicit TestTarget(TargetInterfaceHelperFunctions* helperFunctions, const char* displayName = "Test Target",
                        unsigned capabilities = 0x14F)
        : TargetInterface(capabilities, displayName, helperFunctions)
    {
    }

    using TargetInterface::connect;
    // This override would hide the base's other connect overloads, so the using declaration brings
    // them back. The arguments are recorded for tests to inspect.
    void connect(const QString& connection, bool flag) override
    {
        connected = true;
        lastConnection = connection;
        lastConnectFlag = flag;
        ++connects;
    }
    void disconnect() override
    {
        connected = false;
        ++disconnects;
    }
    bool isConnected() override { return connected; }
    bool isStopped() override { return true; }
    // Reading and erasing share one memory, so its record shows both kinds of call.
    TargetMemoryInterface* memoryInterface() override { return program; }
    TargetMemoryInterface* eraseMemoryInterface() override { return program; }
    TargetMemoryInterface* dataMemoryInterface() override { return data; }
    void reset(bool, bool) override {}
    void go() override {}
    void stop() override {}
    bool eraseAllBeforeDownload() override { return false; }
    void loadBegin() override { ++loadBegins; }
    void loadEnd() override
    {
        // The call is counted before it may throw, so a failed load end still shows in loadEnds.
        ++loadEnds;
        if (failLoadEnd)
            throw HException("load end failed");
    }

    bool connected = false;
    QString lastConnection;
    bool lastConnectFlag = false;
    int connects = 0;
    int disconnects = 0;
    // Both memories belong to the test, must outlive their use here, and are null until it sets
    // them.
    TargetMemoryInterface* program = nullptr;
    TargetMemoryInterface* data = nullptr;
    int loadBegins = 0;
    int loadEnds = 0;
    bool failLoadEnd = false;
};
