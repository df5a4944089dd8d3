/*
 * Builds one Boolean environment setting on the first request and returns the same object to later
 * callers.
 */
#include "DebugTerminalSettings.h"

#include "EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"

EnvironmentPropertyValue& allowHostCommandsSetting()
{
    // The value keeps a pointer to this definition, so it must be static too.
    static PropertyClass definition(
        QStringLiteral("Debug Terminal/Allow Host Commands"), QStringLiteral("Debug Terminal"),
        QStringLiteral("Debug Terminal"), QStringLiteral("Allow Host Commands"),
        QStringLiteral("Lets the program on the target run commands on this computer. Turn it on only for programs "
                       "you trust."),
        false, 0);
    static EnvironmentPropertyValue value(&definition, 1);
    return value;
}
