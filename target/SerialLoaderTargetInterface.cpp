/*
 * Puts a loader target on a serial port, with the port, speed, byte size and time-out kept as
 * settings. The constructor makes an option definition for each and then a value on top of it, and
 * propertyValues puts those values in front of the base's. createDataLink reads them at the moment
 * a link is made, so a changed setting counts from the next link on.
 */
#include "SerialLoaderTargetInterface.h"

#include "TargetPropertyTypes.h"

#include "base/HSerialLink.h"
#include "project/options/PropertyValueList.h"

#include <algorithm>

namespace {

const QString kGroup = QStringLiteral("Serial Port");

PropertyClass* rangeOption(const char* name, int minimum, int maximum, const char* title, const char* description,
                           int defaultNumber)
{
    return new PropertyClass(QLatin1String(name), PropertyClass::IntegerRange, minimum, maximum, QString(), kGroup,
                             QLatin1String(title), QLatin1String(description), defaultNumber, 0);
}

// The setting's number held to its option's limits.
int boundedValue(const PropertyValue* value)
{
    const PropertyClass* option = value->propertyClass();
    // With the time-out's limits of 0 and 10000, a stored 20000 becomes 10000 and a stored -5
    // becomes 0.
    return std::clamp(value->intValue(), option->minimum(), option->maximum());
}

} // namespace

// Members are initialised in the order of their declaration in the class, so the definitions must
// stay declared ahead of the values that take them.
SerialLoaderTargetInterface::SerialLoaderTargetInterface(TargetInterfaceHelperFunctions* helperFunctions)
    : LoaderTargetInterface("Serial Loader Target Interface", helperFunctions),
      portClass(new PropertyClass(QStringLiteral("port"), PropertyClass::String, QString(), kGroup,
                                  QStringLiteral("Serial Port"), QStringLiteral("The serial port to use."),
                                  QStringLiteral("/dev/tty.usbserial"), 0)),
      baudRateClass(rangeOption("baudrate", 0, 115200, "Baud Rate", "The baud rate to use.", 9600)),
      bitsClass(rangeOption("bits", 5, 8, "Byte Size", "The number of bits of a byte transmitted and received.", 8)),
      timeoutClass(
          rangeOption("timeout", 0, 10000, "Timeout", "The communication timeout value in milliseconds.", 5000)),
      portValue(new TargetInterfacePropertyValue(this, portClass)),
      baudRateValue(new TargetInterfacePropertyValue(this, baudRateClass)),
      bitsValue(new TargetInterfacePropertyValue(this, bitsClass)),
      timeoutValue(new TargetInterfacePropertyValue(this, timeoutClass))
{
}

SerialLoaderTargetInterface::~SerialLoaderTargetInterface()
{
    // The values were built on the definitions, so they go first.
    delete portValue;
    delete baudRateValue;
    delete bitsValue;
    delete timeoutValue;
    delete portClass;
    delete baudRateClass;
    delete bitsClass;
    delete timeoutClass;
}

void SerialLoaderTargetInterface::propertyValues(PropertyValueList& list)
{
    list.append(portValue);
    list.append(baudRateValue);
    list.append(bitsValue);
    list.append(timeoutValue);
    LoaderTargetInterface::propertyValues(list);
}

HDataLink* SerialLoaderTargetInterface::createDataLink(const QString&, bool)
{
    // The time-out is no argument of the link; it is left in the inherited linkTimeout.
    linkTimeout = boundedValue(timeoutValue);
    // The Latin-1 bytes live only until this statement ends, so the port name pointer is good for
    // the constructor call and no longer.
    return new HSerialLink(portValue->value().toLatin1().constData(), baudRateValue->intValue(), bitsValue->intValue(),
                           0, 0, 0);
}
