/*
 * Answers a target interface's requests from the project model: option values, macro expansion,
 * the script file, the memory layout and the option registry. The helper is tied to one project
 * and configuration, and lookups that need both test isBound first and give an empty or null
 * result instead of an error. The lookups by name and through the Target group fall back on
 * propertyValue, which puts in the helper's own configuration when none is given. Registering
 * options needs the global project system but no bound project.
 */
#include "TargetInterfaceHelperFunctions.h"

#include "base/MemoryRange.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/EscapedList.h"
#include "project/options/OptionRegistry.h"
#include "project/standard/ProjectTemplates.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "project/standard/PropertyValueGroupValue.h"
#include "project/standard/StandardProjectSystem.h"
#include "qtx/NumberText.h"

TargetInterfaceHelperFunctions::~TargetInterfaceHelperFunctions() = default;

ProjectTargetInterfaceHelperFunctions::ProjectTargetInterfaceHelperFunctions(ProjectElement* project,
                                                                             const QString& configuration)
    : m_project(project), m_configuration(configuration)
{
}

QString ProjectTargetInterfaceHelperFunctions::propertyValue(PropertyClass* option, bool expand,
                                                             const QString& configuration)
{
    if (!isBound() || !option)
        return QString();
    // With a helper set to "Debug", an empty argument gives "Debug" and "Release" gives "Release".
    const QString chosen = configuration.isEmpty() ? m_configuration : configuration;
    if (expand)
        return expandedPropertyValue(m_project, option, chosen);
    return g_projectSystem->inheritedPropertyValue(m_project, option, chosen);
}

QString ProjectTargetInterfaceHelperFunctions::propertyValueByName(const QString& name, bool expand,
                                                                   const QString& configuration)
{
    if (!isBound())
        return QString();
    PropertyClass* option = g_projectSystem->findPropertyClass(name);
    // Property groups are searched only when no registered option has the name, so a registered
    // option hides a group of the same name.
    if (!option)
        option = findPropertyGroup(m_project, configuration.isEmpty() ? m_configuration : configuration, name);
    if (!option)
        return QString();
    // The configuration is passed on as it came, since propertyValue replaces an empty one itself.
    return propertyValue(option, expand, configuration);
}

QString ProjectTargetInterfaceHelperFunctions::targetGroupPropertyValue(PropertyClass* option, bool expand,
                                                                        const QString& configuration)
{
    if (isBound() && option) {
        // A nonempty entry in the Target group wins over the option's ordinary value. Without the
        // group, or with an empty entry, the lookup at the end decides.
        if (PropertyValueGroupClass* group = findPropertyGroup(m_project, m_configuration, QStringLiteral("Target"))) {
            const PropertyValueGroupValue value(group, m_configuration, m_project);
            const QString candidate = value.entryPropertyValue(option->name(), configuration);
            // The group's setting is expanded whatever the caller asked for.
            if (!candidate.isEmpty())
                return g_projectSystem->expandMacros(m_project, candidate, m_configuration);
        }
    }
    return propertyValue(option, expand, configuration);
}

QString ProjectTargetInterfaceHelperFunctions::expandMacros(const QString& text)
{
    // The map is empty, so no project macros take part and the helper need not be bound.
    // expandSystemMacros differs only in the first flag.
    return expandMacroReferences(systemMacroTable, MacroMap(), text, true, true);
}

QString ProjectTargetInterfaceHelperFunctions::expandSystemMacros(const QString& text)
{
    return expandMacroReferences(systemMacroTable, MacroMap(), text, false, true);
}

QString ProjectTargetInterfaceHelperFunctions::expandProjectMacros(const QString& text)
{
    // An unbound helper still expands the text, with an empty map, which gives the same result as
    // expandMacros.
    const MacroMap macros = isBound() ? g_projectSystem->projectMacros(m_project, m_configuration) : MacroMap();
    return expandMacroReferences(systemMacroTable, macros, text, true, true);
}

QString ProjectTargetInterfaceHelperFunctions::expandMacrosWith(const QString& definitions, const QString& text)
{
    // The macros besides the system table come from the caller's definitions alone; the project's
    // own are left out.
    const MacroMap macros = parseMacroAssignments(splitEscapedList(definitions, false));
    return expandMacroReferences(systemMacroTable, macros, text, false, false);
}

QString ProjectTargetInterfaceHelperFunctions::targetScriptFile()
{
    if (!isBound() || !standardProjectSystem)
        return QString();
    ProjectElement* file =
        standardProjectSystem->findFileOfKind(m_project, m_configuration, QStringLiteral("Target Script"));
    // The second kind is searched only when the first finds nothing, so a "Target Script" file
    // wins when the project has both.
    if (!file)
        file = standardProjectSystem->findFileOfKind(m_project, m_configuration, QStringLiteral("Reset Script"));
    if (!file)
        return QString();
    return g_projectSystem->elementFilePath(file, m_configuration);
}

void ProjectTargetInterfaceHelperFunctions::memorySegments(MemoryRangeList& segments)
{
    // Clearing comes before the test, so an unbound helper leaves an empty list and not the
    // caller's earlier ranges.
    segments.clear();
    if (isBound())
        g_projectSystem->memorySegments(m_project, m_configuration, segments);
}

MemoryMap* ProjectTargetInterfaceHelperFunctions::memoryMap()
{
    // Callers must be ready for null, which also comes back when a project is bound but there is
    // no standard project system.
    if (!isBound() || !standardProjectSystem)
        return nullptr;
    return standardProjectSystem->loadMemoryMap(m_project, m_configuration);
}

void ProjectTargetInterfaceHelperFunctions::addDebugOption(PropertyClass* option)
{
    if (!option || !g_projectSystem)
        return;
    g_projectSystem->addPropertyClass(option);
    if (standardProjectSystem)
        standardProjectSystem->addDebugOptionClass(option);
}

void ProjectTargetInterfaceHelperFunctions::removeDebugOption(PropertyClass* option)
{
    if (!option || !g_projectSystem)
        return;
    // The option leaves both places that addDebugOption put it in. TargetInterface's destructor
    // counts on this before it deletes its connection option.
    g_projectSystem->removePropertyClass(option);
    if (standardProjectSystem)
        standardProjectSystem->removeDebugOptionClass(option);
}

QString ProjectTargetInterfaceHelperFunctions::formatAddress(uint32_t address)
{
    // The text has at least eight lowercase hex digits and no prefix: 0x8000 gives "00008000".
    return QString::asprintf("%08x", address);
}

QString ProjectTargetInterfaceHelperFunctions::formatSize(uint64_t bytes)
{
    // Unit style 0 until the environment settings offer "Environment/Size Display Unit".
    return formatByteSize(bytes, 0, QStringLiteral("bytes"), QStringLiteral("B"), true, false);
}

QString ProjectTargetInterfaceHelperFunctions::projectName()
{
    // Only the project is needed, so the name is available even while the configuration is empty.
    return m_project ? m_project->name() : QString();
}
