// The script-visible "Rezovo" object of the main window and the objects
// every script context of the environment gets.

#include "app/mainwindow/RezovoWindow.h"
#include "base/HException.h"
#include "qtx/Directories.h"
#include "script/engine/ESClass.h"
#include "script/engine/ESContext.h"
#include "script/engine/ESNatives.h"
#include "script/engine/ESObject.h"
#include "script/host/BinaryFileESClass.h"
#include "script/host/BuildESClass.h"
#include "script/host/BuiltinScript.h"
#include "script/host/DebugScriptObjectClass.h"
#include "script/host/HSSysESClass.h"

#include <chrono>
#include <thread>

namespace {

// These numbers go into the method descriptors in install() and come back as methodId in call(),
// which chooses the action by them.
enum RezovoMethod { DelayMethod = 0, SetErrorMethod = 1 };

// The longest pause handed to the sleep function at once: the system takes
// microseconds as a 32-bit count.
const quint32 longestSleepMilliseconds = 4000000;

void sleepMicroseconds(quint32 microseconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

// The function that Delay pauses through. It is shared by all windows, so replacing it affects
// every script that calls Delay.
RezovoWindow::ScriptSleep scriptSleep = sleepMicroseconds;

} // namespace

// Null brings back the real sleep, so scriptSleep can always be called without a check.
void RezovoWindow::setScriptSleep(ScriptSleep sleep)
{
    scriptSleep = sleep ? sleep : sleepMicroseconds;
}

ESObject* RezovoWindow::install(ESContext* context)
{
    ESClass* rezovoClass = m_scriptClass.get();
    // Each context gets its own object, while the class behind it is the window's and is shared
    // between contexts.
    ESObject* object = context->newObject(context->objectPrototype, rezovoClass);
    context->putProperty(context->globalObject, internAtom(QStringLiteral("Rezovo")), ESValue(object));
    static const ESMethodDescriptor delay("Delay", "Rezovo.prototype.Delay", 1, 0, DelayMethod, nullptr);
    static const ESMethodDescriptor setError("SetError", "Rezovo.prototype.SetError", 1, 0, SetErrorMethod, nullptr);
    context->defineHostMethod(object, delay, context->functionPrototype, rezovoClass);
    context->defineHostMethod(object, setError, context->functionPrototype, rezovoClass);
    context->globalClass->addLoadPath(rezovoDir());
    return object;
}

void RezovoWindow::call(ESContext* context, ESObject* function, ESObject* thisObject, int argumentCount,
                        ESValue* arguments)
{
    (void)thisObject;
    const ESValue argument = ESContext::argument(argumentCount, arguments, 0);
    switch (function->methodId) {
    case DelayMethod: {
        // Long pauses go in steps, so none wraps the system's count.
        quint32 remaining = context->toUint32(argument);
        // A delay of 10,000,000 ms is passed on as 4,000,000, 4,000,000 and 2,000,000 ms. The
        // largest step makes 4,000,000,000 microseconds, which still fits below the 32-bit limit
        // of 4,294,967,295. A delay of 0 does not call the sleep function at all.
        while (remaining > 0) {
            const quint32 step = qMin(remaining, longestSleepMilliseconds);
            scriptSleep(step * 1000u);
            remaining -= step;
        }
        return;
    }
    case SetErrorMethod:
        // The script's text becomes the message of a C++ exception, so control leaves call() here
        // and does not return to the script statement normally.
        throw HException(context->toString(argument).toStdString());
    default:
        return;
    }
}

// Runs once for a context before its scripts need these objects; the installers use members of the
// window, which must therefore be set by then.
void RezovoWindow::initializeScriptContext(ESContext* context)
{
    install(context);
    m_builtinScript->defineScriptObject(context, 0, nullptr);
    registerDebugObject(context, m_debugScriptObject.get());
    m_hssysObject->install(context);
    m_binaryFileObject->install(context);
    m_buildObject->install(context);
}
