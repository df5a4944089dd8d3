// Target queries, the target device upgrade, the platform name, register
// descriptions of the ARM project system.

#include "ARMProjectSystem.h"

#include "SVDFile.h"
#include "project/model/ProjectElement.h"

#include <QList>

QString ARMProjectSystem::value(ProjectElement* element, const PropertyClass* definition, const QString& configuration)
{
    return inheritedPropertyValue(element, definition, configuration);
}

bool ARMProjectSystem::isYes(ProjectElement* element, const PropertyClass* definition, const QString& configuration)
{
    return value(element, definition, configuration) == QLatin1String("Yes");
}

QString ARMProjectSystem::sizeValue(ProjectElement* element, const PropertyClass* definition,
                                    const QString& configuration)
{
    const QString text = value(element, definition, configuration);
    return text.isEmpty() ? QStringLiteral("0") : text;
}

ARMCoreType ARMProjectSystem::coreTypeOf(ProjectElement* element, const QString& configuration)
{
    return coreTypeFromName(value(element, arm_core_type, configuration));
}

ARMArchitecture ARMProjectSystem::architectureOf(ProjectElement* element, const QString& configuration)
{
    const ARMCoreType coreType = coreTypeOf(element, configuration);
    if (coreType != unknownCoreType)
        return coreTypeArchitecture(coreType);
    return architectureFromName(value(element, arm_architecture, configuration));
}

bool ARMProjectSystem::isBigEndian(ProjectElement* element, const QString& configuration)
{
    return value(element, arm_endian, configuration) != QLatin1String("Little");
}

bool ARMProjectSystem::isBE8(ProjectElement* element, const QString& configuration)
{
    return value(element, arm_endian, configuration) == QLatin1String("BE-8");
}

QString ARMProjectSystem::floatAbiOf(ProjectElement* element, const QString& configuration, int architecture)
{
    if (isSoftFloatArchitecture(architecture))
        return QStringLiteral("Soft");
    return value(element, arm_fp_abi, configuration);
}

bool ARMProjectSystem::hasFpu(ProjectElement* element, const QString& configuration)
{
    return value(element, arm_fpu_type, configuration) != QLatin1String("None");
}

bool ARMProjectSystem::hasCmse(ProjectElement* element, const QString& configuration)
{
    return isYes(element, arm_v8M_has_cmse, configuration);
}

void ARMProjectSystem::setCoreType(ProjectElement* element, const QString& configuration, const QString& value)
{
    setPropertyValue(element, arm_core_type, configuration, value);
}

bool ARMProjectSystem::isKnownCoreType(const QString& name) const
{
    return arm_core_type->choices().contains(name, Qt::CaseSensitive);
}

void ARMProjectSystem::targetDeviceChanged(ProjectElement* element)
{
    const QString oldKey = QStringLiteral("Target");
    const QString newKey = QStringLiteral("arm_target_device_name");
    // Depth first, children first to last, without recursion: solution trees
    // come from files and may nest deeply.
    QList<ProjectElement*> pending;
    if (element)
        pending.append(element);
    while (!pending.isEmpty()) {
        ProjectElement* current = pending.takeLast();
        if (current->isConfiguration() && elementHasOwnProperty(current, oldKey) &&
            !elementHasOwnProperty(current, newKey))
            setElementOwnProperty(current, newKey, elementOwnProperty(current, oldKey));
        QList<ProjectElement*> children;
        for (XMLNode* node = current->firstChild(); node; node = node->nextSibling()) {
            if (ProjectElement* child = dynamic_cast<ProjectElement*>(node))
                children.append(child);
        }
        for (int i = children.size() - 1; i >= 0; --i)
            pending.append(children.at(i));
    }
}

void ARMProjectSystem::upgradeLoadedSolution(ProjectElement* element)
{
    targetDeviceChanged(element);
}

QString ARMProjectSystem::platformName()
{
    return QStringLiteral("ARM");
}

MemoryMap* ARMProjectSystem::loadRegisterDescription(ProjectElement* element, const QString& configuration)
{
    const QString fileType = expandedValue(element, debug_register_definition_file_type, configuration);
    const QString fileName = expandedValue(element, debug_register_definition_file, configuration);
    if (!RegisterDescriptionCache::takesSVDRoute(fileType, fileName))
        return DravonGCCProjectSystem::loadRegisterDescription(element, configuration);
    return svdFileCache.loadRegisterDescription(fileName);
}
