#pragma once

// Translation of the tool options of the Duvurov CDT vendor tool chains into
// the option texts the Duvurov importer writes on the imported project.

#include <QDomElement>
#include <QDomNode>
#include <QHash>
#include <QString>
#include <QStringList>

class ProjectElement;

// "Ac6 STM32 MCU GCC".
void mapAc6Options(const QString& projectDir, const QDomElement& toolChain, QString& deviceName,
                   QString& preprocessorDefinitions, QString& includeDirectories, QString& floatAbi,
                   QString& linkerFiles, QString& linkerScript, QString& libraryDirectory, QString& optimizationLevel,
                   QString& debuggingLevel, QString& compilerOptions, QString& linkerOptions);

// "Atollic ARM Tools".
void mapAtollicOptions(const QString& projectDir, const QDomElement& toolChain, QString& deviceName,
                       QString& preprocessorDefinitions, QString& includeDirectories, QString& floatAbi,
                       QString& linkerFiles, QString& linkerScript, QString& optimizationLevel, QString& debuggingLevel,
                       QString& compilerOptions);

// "NXP MCU Tools".
void mapNxpOptions(const QString& configurationName, const QDomElement& toolChain, QString& preprocessorDefinitions,
                   QString& includeDirectories, QString& floatAbi, QString& linkerFiles, QString& linkerScript,
                   QString& libraryDirectory);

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

// findExternalConfiguration for every configuration name at once, for an
// import that asks for each of many configurations.
class ExternalConfigurationIndex {
public:
    ExternalConfigurationIndex() = default;
    ExternalConfigurationIndex(ProjectElement* project, const QString& externalName);

    QString find(const QString& configurationName) const;

private:
    QHash<QString, QString> m_external;
};

// A build-directory-relative include item ("../Inc") as "$(ProjectDir)/Inc".
QString projectIncludeDirectory(const QString& item);

// A list item without the double quotes Eclipse may write around it, its
// white space simplified.
QString unquotedItem(const QString& item);

// A compiler include item, quoted or not: "$(ProjectDir)/Inc" for "../Inc";
// a macro form ("${ProjDirPath}/...", "${workspace_loc:...}") is kept for the
// importer, which knows the project's links.
QString includeItem(const QString& item);

// Preprocessor definitions joined with ";", each without quotes around the
// whole item.
QString definitionItems(const QStringList& items);

// The project-relative path that "${ProjDirPath}/X" or
// "${workspace_loc:/${ProjName}/X}" names ("." for the project folder itself);
// a null string for any other text.
QString projectMacroPath(const QString& text);

// A build-directory-relative path item ("../Lib", quoted or not) or a macro
// form naming the project's folder, relative to the project directory.
QString projectRelativeItem(const QString& item);

// A build-directory-relative ("../x.ld") or project macro
// ("${workspace_loc:/${ProjName}/x.ld}", "${ProjDirPath}/x.ld", quoted or not)
// script option value relative to the project directory; a bare file name,
// which the linker searches for, stays as it is.
QString projectLinkerScript(const QString& value);

// Several script items, each as projectLinkerScript, joined with ";".
QString projectLinkerScripts(const QStringList& items);

// A "linker.otherobjs" item relative to the project directory.
QString projectObjectFile(const QString& item);
