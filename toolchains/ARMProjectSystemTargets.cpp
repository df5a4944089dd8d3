// Target operations of the ARM project system that the layers below call
// while they compose command lines, option lists, libraries and build macros.
// Until the ARM arguments are composed here, each keeps the behaviour of the
// layer below or contributes nothing.

#include "ARMProjectSystem.h"

// The library name passes through unchanged, so the directory is whatever the DravonGCC layer
// returns for it.
QString ARMProjectSystem::libraryDirectory(const QByteArray& libraryName)
{
    return DravonGCCProjectSystem::libraryDirectory(libraryName);
}

// Leaves the map as received: macros already in it survive and no ARM-specific one is added.
void ARMProjectSystem::addTargetMacros(ProjectElement*, const QString&, MacroMap&) {}

// The same list object goes down by reference, so the caller sees exactly what the layer below
// makes of it. The option class methods that follow work the same way.
void ARMProjectSystem::cOptionClasses(ProjectElement* element, const QString& configuration,
                                      PropertyClassList& list)
{
    DravonGCCProjectSystem::cOptionClasses(element, configuration, list);
}

void ARMProjectSystem::asmOptionClasses(ProjectElement* element, const QString& configuration,
                                        PropertyClassList& list)
{
    DravonGCCProjectSystem::asmOptionClasses(element, configuration, list);
}

void ARMProjectSystem::linkerOptionClasses(ProjectElement* element, const QString& configuration,
                                           PropertyClassList& list)
{
    DravonGCCProjectSystem::linkerOptionClasses(element, configuration, list);
}

void ARMProjectSystem::debugOptionClasses(ProjectElement* element, const QString& configuration,
                                          PropertyClassList& list)
{
    DravonGCCProjectSystem::debugOptionClasses(element, configuration, list);
}

void ARMProjectSystem::targetOptionClasses(ProjectElement* element, const QString& configuration,
                                           PropertyClassList& list)
{
    DravonGCCProjectSystem::targetOptionClasses(element, configuration, list);
}

// The result is passed back as it is; the debug I/O library is not part of it, because
// debugIoLibrary appends that to a list of its caller's.
QStringList ARMProjectSystem::libraries(ProjectElement* element, const QString& configuration)
{
    return DravonGCCProjectSystem::libraries(element, configuration);
}

// The absolute flag is handed on without being interpreted here, so the form of the path is
// settled by the layer below.
QString ARMProjectSystem::additionalLinkOutput(ProjectElement* element, const QString& configuration, bool absolute)
{
    return DravonGCCProjectSystem::additionalLinkOutput(element, configuration, absolute);
}

bool ARMProjectSystem::checkTargetOptions(ProjectElement*, const QString&, BuildKind, QStringList&, Builder*)
{
    return true;
}

bool ARMProjectSystem::debugIoLibrary(ProjectElement*, const QString&, const QString&, QStringList&, Builder*)
{
    return true;
}

bool ARMProjectSystem::targetOptionsUnchanged(ProjectElement*, const QString&, const QDateTime&, Builder*)
{
    return true;
}

QStringList ARMProjectSystem::linkerSymbolDefinitions(ProjectElement*, const QString&)
{
    return QStringList();
}

void ARMProjectSystem::linkerOptions(ProjectElement*, const QString&, QStringList&) {}

void ARMProjectSystem::codeGenerationOptions(bool, ProjectElement*, const QString&, QStringList&) {}

void ARMProjectSystem::extraCompilerOptions(bool, ProjectElement*, const QString&, QStringList&) {}

// Adds nothing, because GCC-style architecture arguments come from gccArchitectureOptions, reached
// through codeGenerationOptions and extraCompilerOptions.
void ARMProjectSystem::architectureOptions(bool, ProjectElement*, const QString&, QStringList&) {}

// Entries already in the list are neither cleared nor changed.
void ARMProjectSystem::predefinedMacros(ProjectElement*, const QString&, QStringList&) {}

// gccCpuOptions emits -mfloat-abi and -mfpu together with the CPU argument; this hook contributes
// none of its own.
void ARMProjectSystem::floatAbiOptions(bool, ProjectElement*, const QString&, QStringList&) {}

// The triple is not adjusted for the ARM core or byte order at this level.
void ARMProjectSystem::targetTripleOptions(ProjectElement* element, const QString& configuration,
                                           QStringList& arguments)
{
    DravonGCCProjectSystem::targetTripleOptions(element, configuration, arguments);
}
