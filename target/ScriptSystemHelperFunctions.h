#pragma once
// Target scripts run in the environment's script system: the script runs of
// a helper whose surroundings have one (log, progress and questions are left
// to the class that derives from it).
#include "TargetInterfaceHelperFunctions.h"

#include <QString>
#include <QStringList>

// True at once while another script runs; otherwise whether the script
// completed. A host method's HException is shown as a fatal script error and
// answers false. Throws HException when there is no script system.
bool runTargetScriptInScriptSystem(const QString& script, const QString& fileName, const QString& name);
// The completion value as texts (see ScriptSystem::runScriptOutput).
QStringList runTargetScriptOutputInScriptSystem(const QString& script, const QString& fileName, const QString& name);

class ScriptSystemTargetInterfaceHelperFunctions : public ProjectTargetInterfaceHelperFunctions {
public:
    using ProjectTargetInterfaceHelperFunctions::ProjectTargetInterfaceHelperFunctions;

    bool runScript(const QString& script, const QString& fileName, const QString& name) override;
    QStringList runScriptOutput(const QString& script, const QString& fileName, const QString& name) override;
};
