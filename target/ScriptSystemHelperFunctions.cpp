#include "ScriptSystemHelperFunctions.h"

#include "base/HException.h"
#include "script/host/ScriptSystem.h"

namespace {

ScriptSystem* requireScriptSystem()
{
    if (!scriptSystem)
        throw HException("No script system to run the target script");
    return scriptSystem;
}

} // namespace

bool runTargetScriptInScriptSystem(const QString& script, const QString& fileName, const QString& name)
{
    ScriptSystem* system = requireScriptSystem();
    if (system->isRunning())
        return true;
    return system->runScript(script, true, fileName, name);
}

QStringList runTargetScriptOutputInScriptSystem(const QString& script, const QString& fileName, const QString& name)
{
    return requireScriptSystem()->runScriptOutput(script, true, fileName, name);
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
