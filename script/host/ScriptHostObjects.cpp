#include "ScriptHostObjects.h"

void ScriptHostObjects::install(ESContext* context)
{
    scriptClass.defineScriptObject(context, 0, nullptr);
    registerDebugObject(context, &debugClass);
    systemClass.install(context);
    binaryFileClass.install(context);
    buildClass.install(context);
}
