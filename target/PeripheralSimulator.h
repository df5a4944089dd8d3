#pragma once
// PeripheralSimulator: the peripherals of a simulated target, taken from a
// JavaScript file that defines reset, pollForInterrupts, loadPeripheral and
// storePeripheral. It owns the file's script context, in which its owner's
// "TargetInterface" object is installed, and its three debug options.
#include "script/host/BuiltinScript.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class ESContext;
class ESObject;
class PropertyClass;
class TargetInterface;

class PeripheralSimulator : public BuiltinScript {
public:
    // What every event answers without a context, or when the script's value is undefined.
    static constexpr int32_t NoResult = 205;

    PeripheralSimulator(TargetInterface* owner, const QString& defaultFileName);
    ~PeripheralSimulator() override;
    PeripheralSimulator(const PeripheralSimulator&) = delete;
    PeripheralSimulator& operator=(const PeripheralSimulator&) = delete;

    // Loads the peripheral file and calls its connect with the connection
    // text, when simulation is enabled; an earlier context is dropped first.
    void connect(const QString& connection);
    void disconnect();
    bool isConnected() const { return context != nullptr; }

    void reset();
    // The interrupt number, or -1 when none is outstanding.
    int32_t pollForInterrupts(uint32_t elapsedCycles);
    int32_t loadPeripheral(uint32_t address, uint32_t size, bool debug);
    void storePeripheral(uint32_t address, uint32_t size, uint32_t value);
    unsigned interruptPollInterval();

    // Runs the text in the context; its value as a 32-bit integer. A script
    // exception becomes an HException with the Error's message, or
    // "Uncaught exception: " and the thrown value.
    int32_t evaluate(const QString& text);

    TargetInterface* owner;
    std::unique_ptr<ESContext> context;
    ESObject* installedObject = nullptr;
    PropertyClass* peripheralFileClass;
    PropertyClass* enablePeripheralFileClass;
    PropertyClass* interruptPollIntervalClass;

private:
    int m_runDepth = 0;
    std::vector<std::unique_ptr<ESContext>> m_retiredContexts;
};
