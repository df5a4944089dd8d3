/*
 * Turns an imported project into a native one by settling its device, picking a project template
 * for that device's core and toolchain, and instantiating the template. The device name is written
 * into the shared templates for the length of one import, and TemplateEdits restores them on every
 * way out of importProject. Answers the user gives for one project are remembered in the globals
 * and reused for the next ones, so resetImportState has to run before a new group of projects is
 * imported. With no chooser installed, the command-line device name and the first candidate
 * template take the place of the dialogs.
 */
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
#include "qtx/Path.h"

#include <QFile>

#include <cstdint>
#include <cstring>
#include <list>
#include <sys/stat.h>
#include <vector>

// Null means there is nobody to ask, and the import then decides without dialogs.
ImportProjectChooser* importProjectChooser = nullptr;
// Consulted just when no chooser is set and the project's own device can't be found.
const char* commandLineDeviceName = nullptr;
// Device and core are stored together after each successful look-up; importProject falls back on
// them when a later project's device is unknown.
QString lastImportDevice;
QString lastImportCore;
QString lastImportTemplate;
// True from resetImportState until the import properties are first asked for. While it is false
// and a chooser exists, lastImportTemplate is used as it is.
bool importPropertiesPending = false;
QMap<QString, QByteArray> pendingImportFiles;

namespace {

// STM32 part numbers carry package letters that the library's names leave out.
QString repairedStm32Name(const QString& name)
{
    // An empty result means there is nothing to repair, so the caller skips the second look-up.
    if (!name.startsWith("STM32"))
        return QString();
    // "STM32F407VGTx" becomes "STM32F407VG"; with the "xP" ending below, "STM32L476RGTxP" becomes
    // "STM32L476RG".
    if (name.endsWith("x"))
        return name.left(name.size() - 2);
    if (name.endsWith("xP"))
        return name.left(name.size() - 3);
    return QString();
}

// A template property's "value" before the import wrote the device name into it.
struct SavedValue {
    // Not owned. The element belongs to the kept templates, which must not be reloaded while an
    // edit is outstanding.
    XMLElement* element;
    // Tells a missing attribute from an empty one, so that restoring removes the first and
    // rewrites the second.
    bool present;
    QByteArray value;
};

// The templates are kept for the next import, so what one import writes into
// them is put back when it ends.
class TemplateEdits {
public:
    TemplateEdits() = default;
    // A copy would hold the same saved values and put them back a second time, possibly over a
    // later edit.
    TemplateEdits(const TemplateEdits&) = delete;
    TemplateEdits& operator=(const TemplateEdits&) = delete;
    ~TemplateEdits()
    {
        // Goes backwards so that an element edited twice ends with its oldest value: after "A" to
        // "B" to "C", it restores "B" and then "A".
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->present)
                it->element->setAttribute(duplicateString("value", 5),
                                          duplicateString(it->value.constData(), size_t(it->value.size())));
            else
                it->element->removeAttribute("value");
        }
    }
    void setValue(XMLElement* element, const QByteArray& value)
    {
        const char* old = element->attribute("value");
        // The old value is copied before setAttribute replaces it, since the pointer from
        // attribute() may not outlive the change.
        m_saved.push_back({element, old != nullptr, old ? QByteArray(old) : QByteArray()});
        element->setAttribute(duplicateString("value", 5), duplicateString(value.constData(), size_t(value.size())));
    }

private:
    std::vector<SavedValue> m_saved;
};

// Writes the device name into every arm_target_device_name property of the
// template; true when it has one.
bool setTemplateDevice(XMLElement* templateElement, const QString& deviceName, TemplateEdits& edits)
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
        edits.setValue(child, value);
        hasProperty = true;
    }
    return hasProperty;
}

// The files a templates list names, each with its size and modification time.
QByteArray templatesSignature(const QString& templateFiles)
{
    // A file of 120 bytes modified at 50 s and 7 ns adds its name, a NUL, "120:50.7" and a
    // newline. The order in which listFiles gives the files is part of the result.
    QByteArray signature;
    for (const QString& entry : templateFiles.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        std::list<Path> found;
        Path(entry).listFiles(found);
        for (const Path& file : found) {
            const QByteArray name = QFile::encodeName(file.toString());
            struct stat status;
            signature += name + '\0';
            // A file that can't be examined still adds its name, so the signature changes once
            // stat succeeds for it.
            if (stat(name.constData(), &status) == 0)
                signature += QByteArray::number(qint64(status.st_size)) + ':' +
                             QByteArray::number(qint64(status.st_mtim.tv_sec)) + '.' +
                             QByteArray::number(qint64(status.st_mtim.tv_nsec));
            signature += '\n';
        }
    }
    return signature;
}

// The project system's templates, read again only when its list or one of
// its files changed since the last import. Kept to the end of the process.
ProjectTemplates& importTemplates()
{
    static ProjectTemplates* templates = nullptr;
    static QString files;
    static QByteArray signature;
    const QString wanted = g_projectSystem->projectTemplatesFile();
    // Taken before the templates are read, so a file changed during the read gives a different
    // signature next time and causes a reload.
    QByteArray current = templatesSignature(wanted);
    if (!templates || files != wanted || signature != current) {
        delete templates;
        // Reset before the constructor runs: if that throws, the next call finds null and loads
        // again instead of using a deleted object.
        templates = nullptr;
        templates = new ProjectTemplates(wanted);
        files = wanted;
        signature = std::move(current);
    }
    return *templates;
}

// Filtering also edits: each template that passes the name tests and has a device property gets
// the device name at once, through edits.
QStringList candidateTemplates(ProjectTemplates& templates, const QString& deviceName, const QString& core,
                               const QString& toolchainKind, TemplateEdits& edits)
{
    const bool cortexM = core.startsWith("Cortex-M");
    const auto all = templates.templates();
    QStringList candidates;
    for (const auto& entry : all) {
        // For a Cortex-M core the name must contain "CM" as well as the toolchain kind; other
        // cores need just the toolchain kind.
        if ((cortexM && !entry.first.contains("CM")) || !entry.first.contains(toolchainKind))
            continue;
        if (setTemplateDevice(entry.second, deviceName, edits))
            candidates.append(entry.first);
    }
    // With no device-aware template, fall back on those of the toolchain whose names lack "LIB".
    // The "CM" condition is dropped here, and no device name is written into them.
    if (candidates.isEmpty()) {
        for (const auto& entry : all) {
            if (entry.first.contains(toolchainKind) && !entry.first.contains("LIB"))
                candidates.append(entry.first);
        }
    }
    return candidates;
}

// For "IAR" and "/opt/iar", configuration "External IAR" gets the macro
// IAR_TOOLKIT_DIR=/opt/iar/arm. GNU sets the toolchain directory property instead of a macro, and
// other kinds write nothing.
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
    // The properties were already asked for since the last reset, so the earlier choice stands and
    // the candidates of this project are not consulted.
    if (!importPropertiesPending) {
        chosen = lastImportTemplate;
        return true;
    }
    // Cleared before the dialog opens, so it is shown once per reset even if the user cancels.
    importPropertiesPending = false;
    ImportProjectChooser::Toolchains toolchains = ImportProjectChooser::Both;
    QString directory;
    if (!importProjectChooser->chooseImportProperties(toolchainKind, toolchains, directory))
        return false;
    chosen.clear();
    // Takes the first candidate that fits: External needs "EXT" in the name, Internal needs "INT",
    // and Both accepts the first one whatever its name. If none fits, chosen stays empty.
    for (const QString& candidate : candidates) {
        if ((candidate.contains("INT") && toolchains == ImportProjectChooser::Internal) ||
            (candidate.contains("EXT") && toolchains == ImportProjectChooser::External) ||
            toolchains == ImportProjectChooser::Both) {
            chosen = candidate;
            break;
        }
    }
    lastImportTemplate = chosen;
    // Both includes the external toolchain, so the directory is written for it too.
    if (toolchains != ImportProjectChooser::Internal)
        writeInstallationDirectory(solution, toolchainKind, directory);
    return true;
}

} // namespace

// Forgets the remembered device, so an unknown device in the next import leads to a question again
// rather than to the previous answer.
void resetImportState()
{
    lastImportDevice.clear();
    lastImportCore.clear();
    lastImportTemplate.clear();
    importPropertiesPending = true;
    pendingImportFiles.clear();
}

// Returns false when the user cancels and throws when no device can be settled. deviceName is also
// an output: it ends as the library's canonical name or the remembered one.
bool importProject(QString& deviceName, ProjectElement* solution, ProjectElement* project,
                   const QStringList& configurationNames, const QString& toolchainKind)
{
    ProbeDeviceFacts found;
    QString core;
    bool resolved = findProbeDevice(deviceName, found);
    // The remembered device comes before the STM32 repair and the dialog, so one answer covers
    // later projects with unknown devices.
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
            // The user's or command line's name is checked like the project's own, with no further
            // question if it fails.
            resolved = findProbeDevice(other, found);
            if (!resolved) {
                // The solution is closed before the throw, so the half-imported one does not stay
                // open.
                g_projectSystem->closeSolution();
                throw HException(("Device " + deviceName + " is not supported by ").toStdString() + probeLibraryPath());
            }
        }
        deviceName = found.canonicalName;
        lastImportDevice = deviceName;
        core = found.core;
        lastImportCore = core;
    }

    ProjectTemplates& templates = importTemplates();
    // Declared after the templates are fetched and kept alive past instantiate, which needs the
    // device name in place; its destructor then restores the old values.
    TemplateEdits edits;
    const QStringList candidates = candidateTemplates(templates, deviceName, core, toolchainKind, edits);
    QString chosen;
    if (!chooseTemplate(candidates, solution, toolchainKind, chosen))
        return false;
    // Without a matching template the project is left as it is, and the import still returns true.
    if (XMLElement* projectTemplate = templates.findTemplate(chosen)) {
        templates.instantiate(solution, project, projectTemplate, configurationNames);
        solution->updateInheritedConfigurations();
        applyDeviceProperties(project, "Common", deviceName);
    }
    return true;
}
