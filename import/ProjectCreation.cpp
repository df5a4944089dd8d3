#include "ProjectCreation.h"

#include "DeviceProperties.h"
#include "ProbeDevices.h"
#include "base/HException.h"
#include "base/XMLElement.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/standard/ProjectTemplates.h"

#include <cstdint>
#include <cstring>

ImportProjectChooser* importProjectChooser = nullptr;
const char* commandLineDeviceName = nullptr;
QString lastImportDevice;
QString lastImportCore;
QString lastImportTemplate;
bool importPropertiesPending = false;
QMap<QString, QByteArray> pendingImportFiles;

namespace {

// STM32 part numbers carry package letters that the library's names leave out.
QString repairedStm32Name(const QString& name)
{
    if (!name.startsWith("STM32"))
        return QString();
    if (name.endsWith("x"))
        return name.left(name.size() - 2);
    if (name.endsWith("xP"))
        return name.left(name.size() - 3);
    return QString();
}

// Writes the device name into every arm_target_device_name property of the
// template; true when it has one.
bool setTemplateDevice(XMLElement* templateElement, const QString& deviceName)
{
    const QByteArray value = deviceName.toUtf8();
    bool hasProperty = false;
    for (XMLNode* node = templateElement->firstChild(); node; node = node->nextSibling()) {
        XMLElement* child = dynamic_cast<XMLElement*>(node);
        if (!child)
            break;
        const char* name = child->name();
        const char* propertyName = child->attribute("name");
        if (!name || strcmp(name, "property") != 0 || !propertyName ||
            strcmp(propertyName, "arm_target_device_name") != 0)
            continue;
        child->setAttribute(duplicateString("value", 5), duplicateString(value.constData(), value.size()));
        hasProperty = true;
    }
    return hasProperty;
}

QStringList candidateTemplates(ProjectTemplates& templates, const QString& deviceName, const QString& core,
                               const QString& toolchainKind)
{
    const bool cortexM = core.startsWith("Cortex-M");
    const auto all = templates.templates();
    QStringList candidates;
    for (const auto& entry : all) {
        if ((cortexM && !entry.first.contains("CM")) || !entry.first.contains(toolchainKind))
            continue;
        if (setTemplateDevice(entry.second, deviceName))
            candidates.append(entry.first);
    }
    if (candidates.isEmpty()) {
        for (const auto& entry : all) {
            if (entry.first.contains(toolchainKind) && !entry.first.contains("LIB"))
                candidates.append(entry.first);
        }
    }
    return candidates;
}

void writeInstallationDirectory(ProjectElement* solution, const QString& toolchainKind, const QString& directory)
{
    ProjectSystem* system = g_projectSystem;
    const QString configuration = "External " + toolchainKind;
    if (toolchainKind == "IAR")
        system->setPropertyValue(solution, system->builtin.macros, configuration,
                                 "IAR_TOOLKIT_DIR=" + directory + "/arm");
    else if (toolchainKind.startsWith("Keil"))
        system->setPropertyValue(solution, system->builtin.macros, configuration, "KEIL_TOOLKIT_DIR=" + directory);
    else if (toolchainKind == "GNU")
        system->setPropertyValue(solution, system->builtin.build_toolchain_directory, configuration,
                                 directory + "/bin");
}

// Returns false when the user cancelled the import properties.
bool chooseTemplate(const QStringList& candidates, ProjectElement* solution, const QString& toolchainKind,
                    QString& chosen)
{
    if (!importProjectChooser) {
        chosen = candidates.isEmpty() ? QString() : candidates.first();
        return true;
    }
    if (!importPropertiesPending) {
        chosen = lastImportTemplate;
        return true;
    }
    importPropertiesPending = false;
    ImportProjectChooser::Toolchains toolchains = ImportProjectChooser::Both;
    QString directory;
    if (!importProjectChooser->chooseImportProperties(toolchainKind, toolchains, directory))
        return false;
    chosen.clear();
    for (const QString& candidate : candidates) {
        if ((candidate.contains("INT") && toolchains == ImportProjectChooser::Internal) ||
            (candidate.contains("EXT") && toolchains == ImportProjectChooser::External) ||
            toolchains == ImportProjectChooser::Both) {
            chosen = candidate;
            break;
        }
    }
    lastImportTemplate = chosen;
    if (toolchains != ImportProjectChooser::Internal)
        writeInstallationDirectory(solution, toolchainKind, directory);
    return true;
}

} // namespace

void resetImportState()
{
    lastImportDevice.clear();
    lastImportCore.clear();
    lastImportTemplate.clear();
    importPropertiesPending = true;
    pendingImportFiles.clear();
}

bool importProject(QString& deviceName, ProjectElement* solution, ProjectElement* project,
                   const QStringList& configurationNames, const QString& toolchainKind)
{
    ProbeDeviceFacts found;
    QString core;
    bool resolved = findProbeDevice(deviceName, found);
    if (!resolved && !lastImportDevice.isEmpty() && !lastImportCore.isEmpty()) {
        deviceName = lastImportDevice;
        core = lastImportCore;
    } else {
        if (!resolved) {
            const QString repaired = repairedStm32Name(deviceName);
            if (!repaired.isEmpty())
                resolved = findProbeDevice(repaired, found);
        }
        if (!resolved) {
            QString other;
            if (importProjectChooser) {
                if (!importProjectChooser->chooseDevice(project, deviceName, other))
                    return false;
            } else {
                other = QString::fromLatin1(commandLineDeviceName ? commandLineDeviceName : "");
            }
            resolved = findProbeDevice(other, found);
            if (!resolved) {
                g_projectSystem->closeSolution();
                throw HException(("Device " + deviceName + " is not supported by ").toStdString() + probeLibraryPath());
            }
        }
        deviceName = found.canonicalName;
        lastImportDevice = deviceName;
        core = found.core;
        lastImportCore = core;
    }

    ProjectTemplates templates(g_projectSystem->projectTemplatesFile());
    const QStringList candidates = candidateTemplates(templates, deviceName, core, toolchainKind);
    QString chosen;
    if (!chooseTemplate(candidates, solution, toolchainKind, chosen))
        return false;
    if (XMLElement* projectTemplate = templates.findTemplate(chosen)) {
        templates.instantiate(solution, project, projectTemplate, configurationNames);
        solution->updateInheritedConfigurations();
        applyDeviceProperties(project, "Common", deviceName);
    }
    return true;
}
