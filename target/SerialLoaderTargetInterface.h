#pragma once
// SerialLoaderTargetInterface: the loader target over a serial port, whose
// line settings are settings of the target interface.
#include "LoaderTargetInterface.h"

class PropertyClass;
class TargetInterfacePropertyValue;

class SerialLoaderTargetInterface : public LoaderTargetInterface {
public:
    explicit SerialLoaderTargetInterface(TargetInterfaceHelperFunctions* helperFunctions);
    ~SerialLoaderTargetInterface() override;

    // The four serial values, then what the base appends.
    void propertyValues(PropertyValueList& list) override;
    // Opens the "port" setting's device with its line settings; the arguments
    // play no part. The "timeout" setting becomes the link time-out.
    HDataLink* createDataLink(const QString& connection, bool flag) override;

    PropertyClass* portClass;
    PropertyClass* baudRateClass;
    PropertyClass* bitsClass;
    PropertyClass* timeoutClass;
    TargetInterfacePropertyValue* portValue;
    TargetInterfacePropertyValue* baudRateValue;
    TargetInterfacePropertyValue* bitsValue;
    TargetInterfacePropertyValue* timeoutValue;
};
