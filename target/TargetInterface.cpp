/*
 * Gives a debug target connection its construction, teardown and the neutral behaviour a back end
 * may keep. The constructor declares the options through the helper and the destructor withdraws
 * the connection option again, so the helper must outlive the interface. Optional features such as
 * the cycle counter answer false or zero until a back end overrides them, while the debug session
 * and attach hooks run the project's scripts.
 */
#include "TargetInterface.h"

#include "TargetInterfaceHelperFunctions.h"
#include "TargetMemoryInterface.h"
#include "TargetPropertyTypes.h"

#include "base/HException.h"

namespace {

// The callback starts out as this function, so invoking it before one is set does no harm.
void noCallback(TargetInterface*) {}

} // namespace

TargetInterface::TargetInterface(unsigned capabilities, const char* displayName,
                                 TargetInterfaceHelperFunctions* helperFunctions)
    : ESClass("TargetInterface"), name(QString::fromUtf8(displayName)), capabilityFlags(capabilities),
      helper(helperFunctions), callback(noCallback)
{
    // This reads name and helper, so it has to come after the initialisers.
    declareOptions();
}

TargetInterface::~TargetInterface()
{
    // The registry must not keep a pointer to the connection option past its owner.
    if (m_connectionRegistered)
        helper->removeDebugOption(connectionClass);
    // The value goes before its definition. The shared project options are not deleted here,
    // because they belong to the process.
    delete deviceTypeValue;
    delete deviceTypeClass;
    delete connectionClass;
}

void TargetInterface::reconnect()
{
    if (!isConnected())
        return;
    disconnect();
    // The connection string is asked for anew, so a changed setting takes effect here. The flag is
    // true, where the one-argument connect passes false.
    connect(connectionString(), true);
}

bool TargetInterface::hasConnectionChoices()
{
    return false;
}

const char* TargetInterface::connectionDescription()
{
    return nullptr;
}

QStringList TargetInterface::connectionChoices()
{
    return QStringList();
}

QString TargetInterface::connectionString()
{
    return helper->propertyValue(connectionClass, true, QString());
}

void TargetInterface::connect(const QString& connection)
{
    connect(connection, false);
}

void TargetInterface::beginDebug()
{
    debugging = true;
    runDebugBeginScript();
}

void TargetInterface::endDebug()
{
    runDebugEndScript();
    debugging = false;
}

bool TargetInterface::canDetectDisconnection()
{
    return false;
}

bool TargetInterface::connectionLost()
{
    return false;
}

bool TargetInterface::isAvailable()
{
    return isConnected();
}

bool TargetInterface::isBusy()
{
    return false;
}

TargetMemoryInterface* TargetInterface::dataMemoryInterface()
{
    return nullptr;
}

QStringList TargetInterface::memoryTypes()
{
    return QStringList();
}

void TargetInterface::selectMemoryType(const QString&) {}

TargetMemoryInterface* TargetInterface::memory()
{
    return memoryInterface();
}

void TargetInterface::downloadFinished() {}

bool TargetInterface::cycleCounterRunning()
{
    return false;
}

void TargetInterface::setCycleCounter(bool, bool) {}

unsigned TargetInterface::cycleCount()
{
    return 0;
}

unsigned TargetInterface::capabilities()
{
    return capabilityFlags;
}

void TargetInterface::setCapability(unsigned mask, bool on)
{
    // From flags 0x14F, switching mask 0x8 off gives 0x147 and switching 0x200 on gives 0x34F.
    if (on)
        capabilityFlags |= mask;
    else
        capabilityFlags &= ~mask;
}

void TargetInterface::attach()
{
    runAttachScript();
}

int TargetInterface::interruptCount()
{
    return 0;
}

// The outputs stay untouched; with a count of 0 there is no valid index to ask for.
void TargetInterface::interrupt(int, int*, QString*, QString*) {}

QString TargetInterface::deviceTypeText() const
{
    return deviceTypeValue ? deviceTypeValue->value() : QString();
}

void TargetInterface::loadBegin() {}

void TargetInterface::loadEnd() {}

void TargetInterface::blankCheck()
{
    // The method returns nothing, so only an exception can tell the caller that no check took
    // place.
    throw HException("Blank check not possible on this target interface");
}

void TargetInterface::prepareLoadFile(LoadFileInterface*) {}

QString TargetInterface::formatAddress(uint32_t address)
{
    return helper->formatAddress(address);
}

void TargetInterface::projectChanged() {}

QString TargetInterface::configurationName()
{
    return QString();
}
