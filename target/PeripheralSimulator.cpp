#include "PeripheralSimulator.h"

#include "TargetInterface.h"
#include "TargetInterfaceHelperFunctions.h"

#include "base/HException.h"
#include "project/options/PropertyClass.h"
#include "script/engine/ESContext.h"
#include "script/engine/ESNatives.h"
#include "script/host/HostFileReading.h"

#include <QFileInfo>

namespace {

const QString kSimulatorPage = QStringLiteral("Debugging");
const QString kSimulatorGroup = QStringLiteral("Simulator Options");

const char kPeripheralFileDescription[] =
    "JavaScript file that simulates peripherals which contains the following functions: <ul>  <li><b>reset()</b> "
    "&#8212; this is called on reset and should reset all state.</li>  <li><b>pollForInterrupts(elapsedCycleCount)</b> "
    "&#8212; this is called to check    for interrupts. It is passed the elapsed number of cycles since the last time  "
    "  "
    "it was called. It should return -1 if no interrupt is outstanding or the interrupt    number if an interrupt is "
    "outstanding.</li>  <li><b>loadPeripheral(address, size, debug)</b> &#8212; this is called when a memory read    "
    "is made to the peripheral memory region and should return a value.    The address and size of the memory access "
    "are supplied as the first two parameters.    If the access is for debug purposes the third parameter is set to "
    "1.</li>  <li><b>storePeripheral(address, size, value)</b> &#8212; this is called when a memory    write is made "
    "to the peripheral memory region.</li></ul>";

QString simulatorHex(uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

} // namespace

PeripheralSimulator::PeripheralSimulator(TargetInterface* ownerInterface, const QString& defaultFileName)
    : owner(ownerInterface),
      peripheralFileClass(new PropertyClass(QStringLiteral("peripheralFile"), PropertyClass::FileName, kSimulatorPage,
                                            kSimulatorGroup, QStringLiteral("Peripheral File"),
                                            QString::fromLatin1(kPeripheralFileDescription), defaultFileName, 0)),
      enablePeripheralFileClass(
          new PropertyClass(QStringLiteral("enablePeripheralFile"), PropertyClass::Boolean, kSimulatorPage,
                            kSimulatorGroup, QStringLiteral("Enable Peripheral File"),
                            QStringLiteral("Enable JavaScript simulation of peripherals."), QStringLiteral("No"), 0)),
      interruptPollIntervalClass(new PropertyClass(
          QStringLiteral("interruptPollInterval"), PropertyClass::Integer, 0, 1000, kSimulatorPage, kSimulatorGroup,
          QStringLiteral("Interrupt poll interval"), QStringLiteral("Poll for interrupts every N cycles."), 100, 0))
{
    owner->helper->addDebugOption(peripheralFileClass);
    owner->helper->addDebugOption(enablePeripheralFileClass);
    owner->helper->addDebugOption(interruptPollIntervalClass);
}

PeripheralSimulator::~PeripheralSimulator()
{
    // The option registry must not keep pointers to the deleted options.
    owner->helper->removeDebugOption(peripheralFileClass);
    owner->helper->removeDebugOption(enablePeripheralFileClass);
    owner->helper->removeDebugOption(interruptPollIntervalClass);
    delete peripheralFileClass;
    delete enablePeripheralFileClass;
    delete interruptPollIntervalClass;
}

void PeripheralSimulator::connect(const QString& connection)
{
    disconnect();
    TargetInterfaceHelperFunctions* helper = owner->helper;
    if (helper->propertyValue(enablePeripheralFileClass, false, QString()) == QLatin1String("No"))
        return;
    const QString fileName = helper->propertyValue(peripheralFileClass, true, QString());

    context.reset(new ESContext);
    ESContext::initialize(context.get());
    defineScriptObject(context.get(), 0, nullptr);
    installedObject = owner->install(context.get());

    QByteArray bytes;
    if (readWholeFileForScript(context.get(), fileName, 2, bytes)) {
        context->globalClass->addLoadPath(QFileInfo(fileName).absolutePath());
        evaluate(QString::fromUtf8(bytes) + QLatin1Char('\n'));
    }
    evaluate(QStringLiteral("connect(\"") + connection + QStringLiteral("\")\n"));
}

void PeripheralSimulator::disconnect()
{
    installedObject = nullptr;
    // A context whose script is running (an event that reached the owner,
    // which disconnects) is deleted once the outermost event returns.
    if (m_runDepth > 0 && context)
        m_retiredContexts.push_back(std::move(context));
    context.reset();
}

void PeripheralSimulator::reset()
{
    evaluate(QStringLiteral("reset()\n"));
}

int32_t PeripheralSimulator::pollForInterrupts(uint32_t elapsedCycles)
{
    return evaluate(QStringLiteral("pollForInterrupts(") + simulatorHex(elapsedCycles) + QStringLiteral(")\n"));
}

int32_t PeripheralSimulator::loadPeripheral(uint32_t address, uint32_t size, bool debug)
{
    return evaluate(QStringLiteral("loadPeripheral(") + simulatorHex(address) + QStringLiteral(", ") +
                    simulatorHex(size) + (debug ? QStringLiteral(", true)\n") : QStringLiteral(", false)\n")));
}

void PeripheralSimulator::storePeripheral(uint32_t address, uint32_t size, uint32_t value)
{
    evaluate(QStringLiteral("storePeripheral(") + simulatorHex(address) + QStringLiteral(", ") + simulatorHex(size) +
             QStringLiteral(", ") + simulatorHex(value) + QStringLiteral(")\n"));
}

unsigned PeripheralSimulator::interruptPollInterval()
{
    return owner->helper->propertyValue(interruptPollIntervalClass, false, QString()).toUInt();
}

int32_t PeripheralSimulator::evaluate(const QString& text)
{
    if (!context)
        return NoResult;
    ESContext* c = context.get();
    // A value whose conversion runs script code that throws converts to "".
    auto textOfValue = [c](const ESValue& value) {
        try {
            return c->toString(value);
        } catch (const ESException&) {
            return QString();
        }
    };
    struct RunDepth {
        PeripheralSimulator* simulator;
        explicit RunDepth(PeripheralSimulator* s) : simulator(s) { ++simulator->m_runDepth; }
        ~RunDepth()
        {
            if (--simulator->m_runDepth == 0)
                simulator->m_retiredContexts.clear();
        }
    } depth(this);
    ESValue thrown;
    try {
        const ESCompletion completion = c->evaluate(QString(), text);
        if (completion.kind == ESCompletion::Normal) {
            if (completion.value.isUndefined())
                return NoResult;
            return c->toInt32(completion.value);
        }
        thrown = completion.value;
    } catch (const ESException& exception) {
        thrown = exception.value;
    } catch (const ESFatalError& error) {
        throw HException(error.message.toStdString());
    }
    if (ESContext::isInstanceOf(c->errorClass->prototypeObject(), thrown)) {
        ESObject* error = thrown.object;
        ESValue message;
        try {
            message = error->esClass->get(c, error, internAtom(QStringLiteral("message")));
        } catch (const ESException&) {
        }
        throw HException(textOfValue(message).toStdString());
    }
    throw HException((QStringLiteral("Uncaught exception: ") + textOfValue(thrown)).toStdString());
}
