#include "ScriptHostObjects.h"

void ScriptHostObjects::install(ESContext* context)
{
    registerDebugObject(context, &debugClass);
    buildClass.install(context);
}
