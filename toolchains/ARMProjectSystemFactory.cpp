/*
 * Creates an ARM project system on the heap; any non-zero options value becomes true.
 */
#include "ARMProjectSystem.h"

ARMProjectSystem* createArmProjectSystem(const QString& projectTemplatesFile, const QStringList& loadFileTypes,
                                         int options)
{
    return new ARMProjectSystem(projectTemplatesFile, loadFileTypes, options != 0);
}
