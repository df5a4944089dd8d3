#pragma once

// Translation of the tool options of the Duvurov CDT vendor tool chains into
// the option texts the Duvurov importer writes on the imported project.

#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <QStringList>

class ProjectElement;

// "Ac6 STM32 MCU GCC".
void mapAc6Options(const QString& projectDir, const QDomElement& toolChain, QString& deviceName,
                   QString& preprocessorDefinitions, QString& includeDirectories, QString& floatAbi,
                   QString& linkerFiles, QString& linkerScript, QString& libraryDirectory,
                   QString& optimizationLevel, QString& debuggingLevel, QString& compilerOptions,
                   QString& linkerOptions);

// "Atollic ARM Tools".
void mapAtollicOptions(const QString& projectDir, const QDomElement& toolChain, QString& deviceName,
                       QString& preprocessorDefinitions, QString& includeDirectories, QString& floatAbi,
                       QString& linkerFiles, QString& linkerScript, QString& optimizationLevel,
                       QString& debuggingLevel, QString& compilerOptions);

// "NXP MCU Tools".
void mapNxpOptions(const QString& configurationName, const QDomElement& toolChain,
                   QString& preprocessorDefinitions, QString& includeDirectories, QString& floatAbi,
                   QString& linkerFiles, QString& linkerScript, QString& libraryDirectory);

// "RISC-V Cross GCC".
void mapRiscVOptions(const QDomElement& toolChain, QString& deviceName, QString& preprocessorDefinitions,
                     QString& includeDirectories, QString& linkerFiles, QString& linkerScript);

// The "value" of every "listOptionValue" element among the node and its
// following siblings.
QStringList readListOptionValues(const QDomNode& node);

// The project's first platform configuration whose inherited list holds both
// names; empty when there is none.
QString findExternalConfiguration(ProjectElement* project, const QString& configurationName,
                                  const QString& externalName);

// A build-directory-relative include item ("../Inc") as "$(ProjectDir)/Inc".
QString projectIncludeDirectory(const QString& item);

// A build-directory-relative ("../x.ld") or workspace-relative
// ("${workspace_loc:/${ProjName}/x.ld}", quoted or not) script option value
// relative to the project directory.
QString projectLinkerScript(const QString& value);

// A "linker.otherobjs" item relative to the project directory.
QString projectObjectFile(const QString& item);
