#include "StandardProjectSystem.h"

StandardProjectSystem* standardProjectSystem = nullptr;

StandardProjectSystem::StandardProjectSystem(const QString& projectTemplatesFile, const QStringList& loadFileTypes,
                                             const QString& genericOptionsFileDefault)
    : ProjectSystem(standardFileKindNames(), standardProjectTypeNames(), projectTemplatesFile)
{
    standardProjectSystem = this;
    defineStandardOptions(this, loadFileTypes, genericOptionsFileDefault);
}

StandardProjectSystem::~StandardProjectSystem()
{
    // Retires the definitions of a still loaded generic options file too.
    resetGenericOptions();
    qDeleteAll(retiredToolOptions);
    retiredToolOptions.clear();
    debugOptionList.clear();
    if (standardProjectSystem == this)
        standardProjectSystem = nullptr;
}

void StandardProjectSystem::addStageOption(const PropertyClass* definition, BuildKind kind)
{
    StandardOptions::addStageOption(definition, static_cast<int>(kind));
}

void StandardProjectSystem::addDebugOptionClass(PropertyClass* definition)
{
    if (!definition || findDebugOptionClass(definition->name()))
        return;
    debugOptionList.append(definition);
}

void StandardProjectSystem::removeDebugOptionClass(const PropertyClass* definition)
{
    if (!definition)
        return;
    for (int i = 0; i < debugOptionList.size(); ++i) {
        if (debugOptionList.at(i)->name() == definition->name()) {
            debugOptionList.removeAt(i);
            return;
        }
    }
}

PropertyClass* StandardProjectSystem::findDebugOptionClass(const QString& name) const
{
    for (PropertyClass* definition : debugOptionList) {
        if (definition->name() == name)
            return definition;
    }
    return nullptr;
}

void StandardProjectSystem::closeSolution()
{
    ProjectSystem::closeSolution();
    resetGenericOptions();
}

QString StandardProjectSystem::expandedValue(ProjectElement* element, const PropertyClass* definition,
                                             const QString& configuration)
{
    if (!element || !definition)
        return QString();
    return expandMacros(element, inheritedPropertyValue(element, definition, configuration), configuration);
}

bool StandardProjectSystem::isExternallyBuiltType(const QString& projectType)
{
    return projectType.startsWith(QLatin1String("Externally Built"));
}

// Hooks of the toolchain layers; the standard layer adds nothing.

void StandardProjectSystem::intermediateFileNames(ProjectElement*, const QString&, BuildKind, const QString&,
                                                  QStringList&)
{
}

void StandardProjectSystem::compilerOptions(ProjectElement*, const QString&, BuildKind, QStringList&) {}

bool StandardProjectSystem::isOwnToolchain(ProjectElement*, const QString&)
{
    return false;
}

QString StandardProjectSystem::additionalLinkOutput(ProjectElement*, const QString&, bool)
{
    return QString();
}
