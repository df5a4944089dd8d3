/*
 * Turns the tool and option elements of a CDT tool chain into the text fields of a build
 * configuration. Four map functions, one for each tool chain flavour, walk the elements in
 * document order and write straight into strings the caller owns. Many rules fire only while their
 * string is empty, so what the caller passes in and the order of the elements both decide the
 * result. Small item helpers strip quotes and the leading "../", which makes paths relative to the
 * project directory, and lists are joined with semicolons. Apart from this, an index built from
 * the solution tells which configuration inherits a given one together with an external one.
 */
#include "DuvurovOptionMappings.h"

#include "ImporterHelpers.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionLookup.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kOption = QStringLiteral("option");
const QString kName = QStringLiteral("name");
const QString kValue = QStringLiteral("value");
const QString kSuperClass = QStringLiteral("superClass");
const QString kValueType = QStringLiteral("valueType");

// One row of the optimisation and debugging level table.
struct LevelRow {
    const char* option;
    const char* ac6Suffix;
    const char* atollicSuffix;
    const char* level; // null leaves the level unchanged
    // Carries its own leading semicolon because applyLevel appends it as it stands. It is null
    // only in rows whose level is null, where it is not read.
    const char* compilerOption;
};

// A row is picked by the option name and the end of the value. ".00" and ".0" belong to different
// options, and no value can end with two suffixes of the same option, so the order of the rows
// does not matter.
const LevelRow kLevelRows[] = {
    {"Optimization Level", "none", ".00", nullptr, nullptr},
    {"Optimization Level", "size", ".0s", "Optimize For Size", ";-Os"},
    {"Optimization Level", "optimize", ".01", "Level 1", ";-O1"},
    {"Optimization Level", "more", ".02", "Level 2", ";-O2"},
    {"Optimization Level", "most", ".03", "Level 3", ";-O3"},
    {"Optimization Level", "debug", ".0g", "Debug", ";-Os"},
    {"Debug Level", "none", ".0", nullptr, nullptr},
    {"Debug Level", "minimal", ".1", "Level 1", ";-g1"},
    {"Debug Level", "default", ".2", "Level 2", ";-g"},
    {"Debug Level", "max", ".3", "Level 3", ";-g3"},
};

// Selects which suffix column of kLevelRows applyLevel compares with.
enum class Vendor { Ac6, Atollic };

// The text fields a compiler option may fill.
struct CompilerFields {
    // References to the caller's strings, so a rule sees at once what an earlier option or tool
    // has filled in. An instance must not outlive those strings.
    QString& definitions;
    QString& includes;
};

QStringList listItems(const QDomElement& option)
{
    // The reader walks siblings, so it is given the first child rather than the option itself.
    return readListOptionValues(option.firstChild());
}

// Includes, then definitions, each only while its field is empty.
void applySharedCompilerRules(const QDomElement& option, CompilerFields& fields)
{
    // The first option that yields text wins, across the tools of one tool chain as well. An
    // option with an empty list leaves the field empty, and a later one can still fill it.
    const QString valueType = option.attribute(kValueType);
    if (valueType == QLatin1String("includePath") && fields.includes.isEmpty()) {
        const QStringList items = listItems(option);
        for (int i = 0; i < items.size(); ++i) {
            if (i > 0)
                fields.includes += QLatin1Char(';');
            fields.includes += includeItem(items.at(i));
        }
    } else if (valueType == QLatin1String("definedSymbols") && fields.definitions.isEmpty()) {
        fields.definitions = definitionItems(listItems(option));
    }
}

// Only a value ending in "hard" has an effect. Other values do not reset the field, so a "Hard"
// set earlier stays.
void applyFloatAbi(const QDomElement& option, QString& floatAbi)
{
    if (option.attribute(kValue).endsWith(QLatin1String("hard")))
        floatAbi = QStringLiteral("Hard");
}

// Sets one level and appends the matching compiler switch. With Vendor::Ac6, an "Optimization
// Level" value ending in "more" gives "Level 2" and appends ";-O2". A later match overwrites the
// level, while the switches accumulate.
void applyLevel(const QDomElement& option, Vendor vendor, QString& optimizationLevel, QString& debuggingLevel,
                QString& compilerOptions)
{
    const QString name = option.attribute(kName);
    const QString value = option.attribute(kValue);
    for (const LevelRow& row : kLevelRows) {
        if (name != QLatin1String(row.option))
            continue;
        if (!value.endsWith(QLatin1String(vendor == Vendor::Ac6 ? row.ac6Suffix : row.atollicSuffix)))
            continue;
        // The "none" rows match but have no level, so both the level and the switches keep what
        // they had.
        if (row.level) {
            QString& level = name == QLatin1String("Debug Level") ? debuggingLevel : optimizationLevel;
            level = QLatin1String(row.level);
            compilerOptions += QLatin1String(row.compilerOption);
        }
        return;
    }
}

// Library search directories and names of one linker tool, resolved to the
// files that exist below the project directory.
struct LibrarySearch {
    QStringList directories;
    QStringList names;

    void addDirectories(const QStringList& items)
    {
        // Stored relative to the project directory: "../Lib" becomes "Lib", and the project
        // directory itself, written as a macro, becomes ".".
        for (const QString& item : items)
            directories.append(projectRelativeItem(item));
    }

    void addNames(const QStringList& items)
    {
        // Drops the first character, the colon of the ":file" form: ":libx.a" becomes "libx.a".
        // The rest is used as the complete file name; no "lib" prefix or extension is added.
        for (const QString& item : items)
            names.append(item.mid(1));
    }

    // Tries each name in each directory and appends the hits to linkerFiles, directory by
    // directory. A pair without a file is skipped silently, and a name found in two directories is
    // listed twice.
    void appendExisting(const QString& projectDir, QString& linkerFiles) const
    {
        const QDir base(QFileInfo(projectDir).absoluteFilePath());
        for (const QString& directory : directories) {
            for (const QString& name : names) {
                const QFileInfo file(projectDir + QLatin1Char('/') + directory + QLatin1Char('/') + name);
                if (!file.exists())
                    continue;
                // Testing the string itself, not a loop index, also separates the new entries from
                // those an earlier linker tool left there.
                if (!linkerFiles.isEmpty())
                    linkerFiles += QLatin1Char(';');
                linkerFiles += QDir::cleanPath(base.relativeFilePath(file.absoluteFilePath()));
            }
        }
    }
};

// Calls visit at once for each option, so lambdas may capture locals by reference. A return inside
// the visitor ends only the current option, not the walk.
template <typename Visit> void forEachOption(const QDomElement& tool, Visit visit)
{
    for (const QDomElement& option : findChildElements(tool, kOption))
        visit(option);
}

// The linker options of NXP and RISC-V tool chains, told by "superClass".
void applyScriptFileAndObjects(const QDomElement& option, QString& linkerScript, QString& linkerFiles)
{
    const QString superClass = option.attribute(kSuperClass);
    if (superClass.endsWith(QLatin1String("linker.scriptfile")) && linkerScript.isEmpty()) {
        // Filled once: a second script option is ignored while the first left any text.
        linkerScript = projectLinkerScripts(listItems(option));
    } else if (superClass.endsWith(QLatin1String("linker.otherobjs")) && linkerFiles.isEmpty()) {
        QStringList files;
        for (const QString& item : listItems(option))
            files.append(projectObjectFile(item));
        linkerFiles = files.join(QLatin1Char(';'));
    }
}

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names) {
        if (name == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace

// Cuts the first three characters without looking at them, so the item must start with "../":
// "../Inc" becomes "$(ProjectDir)/Inc".
QString projectIncludeDirectory(const QString& item)
{
    QString path = item.simplified();
    return QStringLiteral("$(ProjectDir)/") + normalizeSlashes(path).mid(3);
}

// Removes quotes anywhere in the text, trims the ends and turns inner runs of whitespace into one
// space.
QString unquotedItem(const QString& item)
{
    QString text = item;
    text.remove(QLatin1Char('"'));
    return text.simplified();
}

// Quotes have to go before the test for "$", or a quoted macro would be taken for a "../" path and
// lose its first three characters.
QString includeItem(const QString& item)
{
    const QString plain = unquotedItem(item);
    // Macro forms are translated once the project's links are known.
    if (plain.startsWith(QLatin1Char('$')))
        return plain;
    return projectIncludeDirectory(plain);
}

// Joins the definitions with semicolons. A quoted "A=1" loses its outer quotes, while V="1.0"
// starts with a letter and keeps its own. The size check leaves a lone quote character as it is.
QString definitionItems(const QStringList& items)
{
    QStringList definitions;
    for (const QString& item : items) {
        // Only quotes around the whole item: those inside belong to the value.
        if (item.size() >= 2 && item.startsWith(QLatin1Char('"')) && item.endsWith(QLatin1Char('"')))
            definitions.append(item.mid(1, item.size() - 2));
        else
            definitions.append(item);
    }
    return definitions.join(QLatin1Char(';'));
}

// Returns the path below the project directory for the two macro forms, or a null string for other
// text. Callers test isNull, so the project directory itself must come back as "." and not as an
// empty string.
QString projectMacroPath(const QString& text)
{
    static const QString kProjDirPath = QStringLiteral("${ProjDirPath}");
    static const QString kWorkspaceProject = QStringLiteral("${workspace_loc:/${ProjName}");
    QString rest;
    if (text.startsWith(kProjDirPath)) {
        rest = text.mid(kProjDirPath.size());
    } else if (text.startsWith(kWorkspaceProject) && text.endsWith(QLatin1Char('}'))) {
        // The closing brace of the outer macro is cut off here:
        // "${workspace_loc:/${ProjName}/Inc}" leaves "/Inc}" after the prefix, then "/Inc", and in
        // the end "Inc".
        rest = text.mid(kWorkspaceProject.size()).chopped(1);
    } else {
        return QString();
    }
    // The macro must be followed by a slash or by nothing. "${ProjDirPath}Old" names a sibling of
    // the project directory, not something inside it.
    if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')))
        return QString();
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    while (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    return rest.isEmpty() ? QStringLiteral(".") : rest;
}

// Macro forms are tried first; other text is taken as relative to a build folder one level below
// the project, so "../Lib" becomes "Lib".
QString projectRelativeItem(const QString& item)
{
    QString path = item;
    path.remove(QLatin1Char('"'));
    const QString macroPath = projectMacroPath(path.trimmed());
    if (!macroPath.isNull())
        return macroPath;
    return path.mid(3);
}

QString projectLinkerScript(const QString& value)
{
    // A bare name is searched for by the linker, not relative to the build folder.
    const QString script = QString(value).remove(QLatin1Char('"')).trimmed();
    // Without this early return, projectRelativeItem would cut three characters off a bare name.
    // "../app.ld" and "${ProjDirPath}/app.ld" go on and both become "app.ld".
    if (!script.contains(QLatin1Char('/')) && !script.contains(QLatin1Char('\\')) &&
        !script.startsWith(QLatin1Char('$')))
        return script;
    return projectRelativeItem(value);
}

QString projectLinkerScripts(const QStringList& items)
{
    QStringList scripts;
    for (const QString& item : items)
        scripts.append(projectLinkerScript(item));
    return scripts.join(QLatin1Char(';'));
}

QString projectObjectFile(const QString& item)
{
    return projectRelativeItem(item);
}

// Expects the first of the sibling nodes, not their parent; a null node gives an empty list. Text
// and comment nodes are skipped.
QStringList readListOptionValues(const QDomNode& node)
{
    QStringList values;
    for (QDomNode at = node; !at.isNull(); at = at.nextSibling()) {
        if (!at.isElement())
            continue;
        const QDomElement element = at.toElement();
        // An entry without the attribute is dropped, but one whose value is an empty string is
        // kept.
        if (element.tagName() == QLatin1String("listOptionValue") && element.hasAttribute(kValue))
            values.append(element.attribute(kValue));
    }
    return values;
}

// Reads options that sit directly under the tool chain as well as those inside its tools. Device
// name and linker script may be replaced by later elements, whereas includes and definitions keep
// the first text found.
void mapAc6Options(const QString& projectDir, const QDomElement& toolChain, QString& deviceName,
                   QString& preprocessorDefinitions, QString& includeDirectories, QString& floatAbi,
                   QString& linkerFiles, QString& linkerScript, QString& libraryDirectory, QString& optimizationLevel,
                   QString& debuggingLevel, QString& compilerOptions, QString& linkerOptions)
{
    CompilerFields compiler{preprocessorDefinitions, includeDirectories};
    for (QDomElement child = toolChain.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        const QString name = child.attribute(kName);
        if (tag == kOption) {
            if (name == QLatin1String("Mcu"))
                deviceName = child.attribute(kValue);
            else if (name == QLatin1String("Floating-point ABI"))
                applyFloatAbi(child, floatAbi);
            continue;
        }
        if (tag != QLatin1String("tool"))
            continue;
        if (name == QLatin1String("MCU GCC Compiler")) {
            forEachOption(child, [&](const QDomElement& option) {
                applySharedCompilerRules(option, compiler);
                applyLevel(option, Vendor::Ac6, optimizationLevel, debuggingLevel, compilerOptions);
            });
        } else if (isOneOf(name, {"MCU GCC Linker", "MCU G++ Linker"})) {
            // One search for each linker tool, so the directories of one tool are not combined
            // with the library names of another.
            LibrarySearch search;
            forEachOption(child, [&](const QDomElement& option) {
                const QString optionName = option.attribute(kName);
                if (optionName == QLatin1String("Library search path (-L)")) {
                    search.addDirectories(listItems(option));
                } else if (optionName == QLatin1String("Libraries (-l)")) {
                    search.addNames(listItems(option));
                } else if (optionName == QLatin1String("Linker Script (-T)")) {
                    // Upstream projects may keep a stale script in the C++ linker
                    // tool; a missing file does not replace one that exists.
                    const QString script = projectLinkerScript(option.attribute(kValue));
                    // The old script stays only when it exists and the new one does not. If both
                    // exist, or neither does, the later one wins.
                    if (linkerScript.isEmpty() || QFileInfo::exists(projectDir + QLatin1Char('/') + script) ||
                        !QFileInfo::exists(projectDir + QLatin1Char('/') + linkerScript))
                        linkerScript = script;
                } else if (optionName == QLatin1String("Other options (-Xlinker [option])")) {
                    for (const QString& item : listItems(option)) {
                        if (!libraryDirectory.isEmpty())
                            libraryDirectory += QLatin1Char(';');
                        // The six characters of "-L ../" are cut: "-L ../Lib" adds "Lib".
                        if (item.startsWith(QLatin1String("-L ../")))
                            libraryDirectory += item.mid(6);
                    }
                } else if (optionName == QLatin1String("Linker flags")) {
                    if (option.attribute(kValue).contains(QLatin1String("-specs=rdimon.specs")))
                        linkerOptions = QStringLiteral("-specs=rdimon.specs");
                }
            });
            // Runs after the option walk because directories and names come from separate options,
            // in whatever order the project lists them.
            search.appendExisting(projectDir, linkerFiles);
        }
    }
}

// Differs from mapAc6Options in that the float ABI is read from the compiler tools and the device
// name from the linker tools. For the device name and the script, the first non-empty value is
// kept.
void mapAtollicOptions(const QString& projectDir, const QDomElement& toolChain, QString& deviceName,
                       QString& preprocessorDefinitions, QString& includeDirectories, QString& floatAbi,
                       QString& linkerFiles, QString& linkerScript, QString& optimizationLevel, QString& debuggingLevel,
                       QString& compilerOptions)
{
    CompilerFields compiler{preprocessorDefinitions, includeDirectories};
    for (const QDomElement& tool : findChildElements(toolChain, QStringLiteral("tool"))) {
        const QString name = tool.attribute(kName);
        if (isOneOf(name, {"C Compiler", "C++ Compiler"})) {
            forEachOption(tool, [&](const QDomElement& option) {
                applySharedCompilerRules(option, compiler);
                applyLevel(option, Vendor::Atollic, optimizationLevel, debuggingLevel, compilerOptions);
                if (option.attribute(kName) == QLatin1String("Floating point"))
                    applyFloatAbi(option, floatAbi);
            });
        } else if (isOneOf(name, {"C Linker", "C++ Linker"})) {
            LibrarySearch search;
            forEachOption(tool, [&](const QDomElement& option) {
                const QString optionName = option.attribute(kName);
                if (optionName == QLatin1String("Library search path")) {
                    search.addDirectories(listItems(option));
                } else if (optionName == QLatin1String("Libraries")) {
                    search.addNames(listItems(option));
                } else if (optionName == QLatin1String("Linker script")) {
                    if (linkerScript.isEmpty())
                        linkerScript = projectLinkerScript(option.attribute(kValue));
                } else if (optionName == QLatin1String("Microcontroller")) {
                    if (deviceName.isEmpty())
                        deviceName = option.attribute(kValue);
                }
            });
            search.appendExisting(projectDir, linkerFiles);
        }
    }
}

// Works on text alone and does not check that a script or object file exists.
void mapNxpOptions(const QString& configurationName, const QDomElement& toolChain, QString& preprocessorDefinitions,
                   QString& includeDirectories, QString& floatAbi, QString& linkerFiles, QString& linkerScript,
                   QString& libraryDirectory)
{
    CompilerFields compiler{preprocessorDefinitions, includeDirectories};
    for (const QDomElement& tool : findChildElements(toolChain, QStringLiteral("tool"))) {
        const QString name = tool.attribute(kName);
        if (name == QLatin1String("MCU C Compiler")) {
            forEachOption(tool, [&](const QDomElement& option) {
                applySharedCompilerRules(option, compiler);
                if (option.attribute(kSuperClass).endsWith(QLatin1String(".gcc.fpu")))
                    applyFloatAbi(option, floatAbi);
            });
        } else if (name == QLatin1String("MCU Linker")) {
            forEachOption(tool, [&](const QDomElement& option) {
                const QString superClass = option.attribute(kSuperClass);
                if (superClass.endsWith(QLatin1String("link.script")) && linkerScript.isEmpty()) {
                    // The script is placed in a folder named after the configuration: "Debug" with
                    // "app.ld" gives "Debug/app.ld", and "Debug" becomes the library directory.
                    // Both are set together, and only while no script is known.
                    libraryDirectory = configurationName;
                    linkerScript = configurationName + QLatin1Char('/') + option.attribute(kValue);
                    return;
                }
                applyScriptFileAndObjects(option, linkerScript, linkerFiles);
            });
        }
    }
}

// Script and object files follow the same "superClass" rules as in mapNxpOptions; there is no
// float ABI or level handling.
void mapRiscVOptions(const QDomElement& toolChain, QString& deviceName, QString& preprocessorDefinitions,
                     QString& includeDirectories, QString& linkerFiles, QString& linkerScript)
{
    // Set unconditionally, replacing whatever name the caller passed in.
    deviceName = QStringLiteral("RV32");
    CompilerFields compiler{preprocessorDefinitions, includeDirectories};
    for (const QDomElement& tool : findChildElements(toolChain, QStringLiteral("tool"))) {
        const QString name = tool.attribute(kName);
        if (name == QLatin1String("GNU RISC-V Cross C Compiler")) {
            forEachOption(tool, [&](const QDomElement& option) { applySharedCompilerRules(option, compiler); });
        } else if (name == QLatin1String("GNU RISC-V Cross C Linker")) {
            forEachOption(
                tool, [&](const QDomElement& option) { applyScriptFileAndObjects(option, linkerScript, linkerFiles); });
        }
    }
}

// Does all the lookup work up front, so later changes to the solution do not show in find. Suppose
// the external name is "Ext", "A" inherits "Ext" and "Debug", and "B" inherits "Ext", "Debug" and
// "Release". Then "Debug" maps to "A" and "Release" to "B". "Ext" is itself a key and maps to "A".
ExternalConfigurationIndex::ExternalConfigurationIndex(ProjectElement* project, const QString& externalName)
{
    ProjectSystem* system = g_projectSystem;
    // Without a project system, project or enclosing solution the index stays empty, which is not
    // treated as an error.
    if (!system || !project)
        return;
    ProjectElement* solution = system->enclosingSolution(project);
    if (!solution)
        return;
    QStringList names;
    system->collectConfigurationNames(project, names, ListPlatformVisible);
    // Each inherited name maps to the first configuration, in list order, that
    // inherits it together with the external one.
    for (const QString& name : names) {
        const QStringList inherited = solution->inheritedConfigurations(name);
        if (!inherited.contains(externalName))
            continue;
        for (const QString& configuration : inherited) {
            // Keeps the earlier entry; a plain insert would let the last configuration in the list
            // win.
            if (!m_external.contains(configuration))
                m_external.insert(configuration, name);
        }
    }
}

// Gives a null string when no listed configuration inherits both names.
QString ExternalConfigurationIndex::find(const QString& configurationName) const
{
    return m_external.value(configurationName);
}

// Builds a whole index for a single answer. For several lookups with the same external name, keep
// one ExternalConfigurationIndex and call find on it.
QString findExternalConfiguration(ProjectElement* project, const QString& configurationName,
                                  const QString& externalName)
{
    return ExternalConfigurationIndex(project, externalName).find(configurationName);
}
