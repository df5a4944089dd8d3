/*
 * Runs target scripts in the environment's script system and turns a host method's exception into
 * a visible message and a plain failure result. The class methods only forward to the free
 * functions, so both ways in behave alike. Each free function first fetches the script system,
 * outside its try block, so a missing system reaches the caller as an exception and is not shown
 * as a script error.
 */
#include "ScriptSystemHelperFunctions.h"

#include "base/HException.h"
#include "script/host/ScriptEnvironment.h"
#include "script/host/ScriptSystem.h"

#include <cstdio>

namespace {

ScriptSystem* requireTargetScriptSystem()
{
    if (!scriptSystem)
        throw HException("No script system to run the target script");
    return scriptSystem;
}

// A host method's failure ends the outermost run like a fatal script error.
void reportTargetScriptFailure(const HException& failure)
{
    const QString heading = QStringLiteral("Script Fatal Error");
    const QString text = QString::fromStdString(failure.message);
    // Without a dialog service the same heading and text go to standard error, so the failure
    // still leaves a trace.
    if (scriptDialogs)
        scriptDialogs->showMessageBox(
            ScriptDialogs::ErrorBadge, QString(), heading, text,
            ScriptDialogs::OkButton | ScriptDialogs::DefaultButton | ScriptDialogs::EscapeButton, 0, 0);
    else
        std::fprintf(stderr, "%s: %s\n", qPrintable(heading), qPrintable(text));
}

} // namespace

bool runTargetScriptInScriptSystem(const QString& script, const QString& fileName, const QString& name)
{
    ScriptSystem* system = requireTargetScriptSystem();
    // A nested request is not run at all, unlike in the output variant below; true here does not
    // mean that this script ran.
    if (system->isRunning())
        return true;
    try {
        return system->runScript(script, true, fileName, name);
    } catch (const HException& failure) {
        reportTargetScriptFailure(failure);
        return false;
    }
}

QStringList runTargetScriptOutputInScriptSystem(const QString& script, const QString& fileName, const QString& name)
{
    ScriptSystem* system = requireTargetScriptSystem();
    // Inside another run a failure goes on to that run's caller.
    if (system->isRunning())
        return system->runScriptOutput(script, true, fileName, name);
    try {
        return system->runScriptOutput(script, true, fileName, name);
    } catch (const HException& failure) {
        // No outer script run is there to take the failure, so it is shown here and the caller
        // gets an empty list.
        reportTargetScriptFailure(failure);
        return QStringList();
    }
}

bool ScriptSystemTargetInterfaceHelperFunctions::runScript(const QString& script, const QString& fileName,
                                                           const QString& name)
{
    return runTargetScriptInScriptSystem(script, fileName, name);
}

QStringList ScriptSystemTargetInterfaceHelperFunctions::runScriptOutput(const QString& script, const QString& fileName,
                                                                        const QString& name)
{
    return runTargetScriptOutputInScriptSystem(script, fileName, name);
}
