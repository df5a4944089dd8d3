/*
 * Turns an Eclipse CDT project, a project file with a ".cproject" beside it, into a solution
 * holding one executable project. importDuvurovProject loads both documents, collects
 * configuration names, variables and links, and passes each storage module to importModule, which
 * maps the tool chain's options to texts and writes them as properties. The DuvurovImport object
 * carries the state between modules: the first executable configuration creates the project, and
 * exclusions and output folders pile up until importSourceTree uses them. The source tree
 * therefore comes after all modules, and saving comes last.
 */
#include "DuvurovImport.h"

#include "DuvurovOptionMappings.h"
#include "ImportNames.h"
#include "ImporterHelpers.h"
#include "LinkerScript.h"
#include "ProjectCreation.h"
#include "SourceTreeImport.h"
#include "base/HException.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "qtx/Path.h"

#include <QDir>
#include <QDomNodeList>
#include <QFileInfo>
#include <QPair>

namespace {

using importnames::kCommon;
using importnames::kInternal;
// Names both a configuration looked up in the solution and the fallback target when a build
// configuration has no external counterpart.
const QString kExternalGnu = QStringLiteral("External GNU");
const QString kExecutable = QStringLiteral("Executable");
const QString kProjectDirMacro = QStringLiteral("$(ProjectDir)/");

// The option texts one build configuration fills.
struct OptionTexts {
    // Lists in these texts are joined with ";". Options added later each bring their own leading
    // ";", as in ";-g2".
    QString deviceName;
    QString definitions;
    QString includes;
    QString floatAbi;
    QString linkerFiles;
    // May hold several scripts in link order until importModule cuts it down to the last one.
    QString linkerScript;
    QString libraryDirectory;
    // The two levels keep these defaults for tool chains whose mapping does not receive them, such
    // as NXP and RISC-V.
    QString optimizationLevel = QStringLiteral("Optimize For Size");
    QString debuggingLevel = QStringLiteral("Level 2");
    QString compilerOptions;
    QString linkerOptions;
    QString assemblerOptions;
    // postBuildCommand recognises calls to tool chain programs by this prefix.
    QString toolPrefix = QStringLiteral("arm-none-eabi-");
};

// What one "cdtBuildSystem" configuration says outside its tool options.
struct BuildConfiguration {
    // Also the configuration name under which the project's properties are written, and the build
    // directory in the STM32 layouts.
    QString name;
    QString preBuild;
    QString postBuild;
    QString projectType;
    QString artifactExtension;
    QString artifactName;

    // The output file's name; without an extension it ends at the name, not
    // at a dot.
    QString artifactFileName() const
    {
        return artifactExtension.isEmpty() ? artifactName : artifactName + QLatin1Char('.') + artifactExtension;
    }
};

BuildConfiguration readBuildConfiguration(const QDomElement& configuration, const QString& projectName)
{
    BuildConfiguration build;
    build.name = configuration.attribute(QStringLiteral("name"));
    build.preBuild = configuration.attribute(QStringLiteral("prebuildStep"));
    build.postBuild = configuration.attribute(QStringLiteral("postbuildStep"));
    // Only the end of the artefact type is compared, so whatever precedes ".exe" is ignored; every
    // other type, or none, counts as a library.
    build.projectType = configuration.attribute(QStringLiteral("buildArtefactType")).endsWith(QLatin1String(".exe"))
                            ? kExecutable
                            : QStringLiteral("Library");
    // Without these attributes Eclipse names the output after the project,
    // and executables of the GNU tool chains are ELF files.
    build.artifactExtension =
        configuration.attribute(QStringLiteral("artifactExtension"), build.projectType == kExecutable ? "elf" : "");
    // The default replaces only a missing attribute; one that is present but empty stays empty.
    // For a project "blinky" the default becomes "blinky", and an executable is then "blinky.elf".
    build.artifactName = configuration.attribute(QStringLiteral("artifactName"), QStringLiteral("${ProjName}"));
    build.artifactName.replace(QLatin1String("${ProjName}"), projectName);
    return build;
}

QList<DuvurovVariable> readVariables(const QDomElement& projectRoot)
{
    QList<DuvurovVariable> variables;
    const QDomElement list = findChildElement(projectRoot, QStringLiteral("variableList"));
    for (const QDomElement& variable : findChildElements(list, QStringLiteral("variable"))) {
        const QString name = childElementText(variable, QStringLiteral("name"));
        QString value = childElementText(variable, QStringLiteral("value"));
        // "%7B" and "%7D" are the URL-encoded braces, so "$%7BPROJECT_LOC%7D" is reduced to the
        // bare variable name "PROJECT_LOC".
        if (value.startsWith(QLatin1String("$%7B")))
            value.remove(0, 4);
        if (value.endsWith(QLatin1String("%7D")))
            value.chop(3);
        // A variable lacking a name or a value is dropped, so later link resolution never sees a
        // half-filled one.
        if (!name.isEmpty() && !value.isEmpty())
            variables.append(DuvurovVariable(name, value));
    }
    return variables;
}

// The linker finds a script given by bare name in its search directories.
QString findInSearchDirectories(const QString& projectDir, const QString& script, const QStringList& directories)
{
    // A script with a slash is already a path and is not searched for.
    if (script.contains(QLatin1Char('/')))
        return script;
    // The first directory holding the file wins, as list order is search order. The file test
    // needs the project directory in front, but the result stays relative to it.
    for (const QString& directory : directories) {
        const QString candidate = directory + QLatin1Char('/') + script;
        if (QFileInfo(projectDir + QLatin1Char('/') + candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    // A name found nowhere is returned unchanged, which leaves the search to the linker.
    return script;
}

void mapCrossArmOptions(const QString& projectDir, const QDomElement& toolChain, OptionTexts& texts)
{
    // Scripts and search directories are only collected while walking the tools, because the paths
    // option may come after the script option. They are combined once the loop has seen
    // everything.
    QStringList scripts;
    QStringList searchDirectories;
    for (const QDomElement& tool : findChildElements(toolChain, QStringLiteral("tool"))) {
        const QString name = tool.attribute(QStringLiteral("name"));
        const QList<QDomElement> options = findChildElements(tool, QStringLiteral("option"));
        if (name == QLatin1String("Cross ARM C Compiler") || name == QLatin1String("Cross ARM C++ Compiler")) {
            for (const QDomElement& option : options) {
                const QString valueType = option.attribute(QStringLiteral("valueType"));
                const QStringList items = readListOptionValues(option.firstChild());
                // The first compiler with a non-empty list supplies it. The C and C++ compilers
                // commonly repeat the same paths and symbols, and taking both would list them
                // twice.
                if (valueType == QLatin1String("includePath") && texts.includes.isEmpty()) {
                    QStringList includes;
                    for (const QString& item : items)
                        includes.append(includeItem(item));
                    texts.includes = includes.join(QLatin1Char(';'));
                } else if (valueType == QLatin1String("definedSymbols") && texts.definitions.isEmpty()) {
                    texts.definitions = definitionItems(items);
                }
            }
        } else if (name == QLatin1String("Cross ARM C Linker") || name == QLatin1String("Cross ARM C++ Linker")) {
            for (const QDomElement& option : options) {
                const QString superClass = option.attribute(QStringLiteral("superClass"));
                const QStringList items = readListOptionValues(option.firstChild());
                // The option is recognised by the end of its superClass, so the C and C++ linker
                // variants match alike.
                if (superClass.endsWith(QLatin1String("linker.scriptfile"))) {
                    // As with the compilers, the first linker tool that names scripts decides; a
                    // second one does not add to them.
                    if (scripts.isEmpty()) {
                        for (const QString& item : items)
                            scripts.append(projectLinkerScript(item));
                    }
                } else if (superClass.endsWith(QLatin1String("linker.otherobjs")) && texts.linkerFiles.isEmpty()) {
                    QStringList files;
                    for (const QString& item : items)
                        files.append(projectObjectFile(item));
                    texts.linkerFiles = files.join(QLatin1Char(';'));
                } else if (superClass.endsWith(QLatin1String("linker.paths")) && searchDirectories.isEmpty()) {
                    for (const QString& item : items)
                        searchDirectories.append(projectRelativeItem(item));
                }
            }
        }
    }
    // Edits the list in place, keeping the order of the scripts, which the linker depends on.
    for (QString& script : scripts)
        script = findInSearchDirectories(projectDir, script, searchDirectories);
    texts.linkerScript = scripts.join(QLatin1Char(';'));
    // Scripts may name libraries and other scripts found on these paths.
    for (const QString& directory : searchDirectories)
        texts.linkerOptions += QStringLiteral(";-L$(ProjectDir)/") + directory;
}

// Fills the texts through the toolchain's mapping; returns stm32Layout.
bool mapToolchainOptions(const QString& projectDir, const BuildConfiguration& build, const QDomElement& toolChain,
                         OptionTexts& t)
{
    // The tool chain's exact name selects the mapping. The result is true for the two STM32 tool
    // chains, and buildDirectory and the linker script conversion depend on it.
    const QString toolchainName = toolChain.attribute(QStringLiteral("name"));
    if (toolchainName == QLatin1String("Ac6 STM32 MCU GCC")) {
        mapAc6Options(projectDir, toolChain, t.deviceName, t.definitions, t.includes, t.floatAbi, t.linkerFiles,
                      t.linkerScript, t.libraryDirectory, t.optimizationLevel, t.debuggingLevel, t.compilerOptions,
                      t.linkerOptions);
        return true;
    }
    // This mapping receives neither linker options nor a library directory, so both stay empty
    // here.
    if (toolchainName == QLatin1String("Atollic ARM Tools")) {
        mapAtollicOptions(projectDir, toolChain, t.deviceName, t.definitions, t.includes, t.floatAbi, t.linkerFiles,
                          t.linkerScript, t.optimizationLevel, t.debuggingLevel, t.compilerOptions);
        return true;
    }
    if (toolchainName == QLatin1String("Cross ARM GCC")) {
        mapCrossArmOptions(projectDir, toolChain, t);
        return false;
    }
    if (toolchainName == QLatin1String("NXP MCU Tools")) {
        // The only mapping that is given the configuration's name; device name, levels and
        // compiler options keep their initial values.
        mapNxpOptions(build.name, toolChain, t.definitions, t.includes, t.floatAbi, t.linkerFiles, t.linkerScript,
                      t.libraryDirectory);
        return false;
    }
    if (toolchainName == QLatin1String("RISC-V Cross GCC")) {
        mapRiscVOptions(toolChain, t.deviceName, t.definitions, t.includes, t.linkerFiles, t.linkerScript);
        return false;
    }
    // failImport must not return, as no value follows it.
    failImport(QStringLiteral("Unsupported toolchain ") + toolchainName);
}

QString buildDirectory(bool stm32Layout, const BuildConfiguration& build, const QDomElement& builder)
{
    // In the STM32 layouts the directory is named after the configuration and the builder's
    // buildPath is not read.
    if (stm32Layout)
        return build.name;
    // "${workspace_loc:/<project>}" stands for the project folder, whose
    // folders the build directory is relative to; the reference may hold
    // ${ProjName}. One left open is kept as written.
    static const QString kWorkspace = QStringLiteral("${workspace_loc:");
    QString path = builder.attribute(QStringLiteral("buildPath"));
    // A path without the reference, including an empty one, is used as it stands.
    if (!path.startsWith(kWorkspace))
        return path;
    // Depth starts at 1 because the prefix has already opened a brace. In
    // "${workspace_loc:/${ProjName}}/Debug" the inner brace raises it to 2, the first "}" brings
    // it to 1 and the second to 0, so the search stops at the reference's own end and "/Debug"
    // remains.
    int depth = 1;
    int close = kWorkspace.size();
    for (; close < path.size(); ++close) {
        const QChar c = path.at(close);
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && --depth == 0)
            break;
    }
    if (close == path.size())
        return path;
    path.remove(0, close + 1);
    // Without its leading slash "/Debug" becomes the relative "Debug". A reference with nothing
    // behind it leaves an empty path, which the callers treat as the project directory itself.
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

// "${workspace_loc:/${ProjName}/X}" (or the project's own name for
// ${ProjName}) through the project's links, else the folder X of the project
// itself, as Eclipse resolves it; "${ProjDirPath}/X" is the project folder's X.
QString translateIncludeDirectories(const QString& includes, const QString& projectName,
                                    const QList<QDomElement>& links, const QList<DuvurovVariable>& variables)
{
    // Left without its closing brace, so that the same prefix matches both the project alone and a
    // path inside it.
    static const QString kWorkspaceProject = QStringLiteral("${workspace_loc:/${ProjName}");
    static const QString kProjDirPath = QStringLiteral("${ProjDirPath}");
    const QString namedProject = QStringLiteral("${workspace_loc:/") + projectName;
    QStringList translated;
    for (QString entry : includes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // A null path means the macro could not be turned into one, and the entry is kept as
        // written; "." is the project folder itself.
        if (entry.startsWith(kProjDirPath)) {
            const QString path = projectMacroPath(entry);
            translated.append(path.isNull()                ? entry
                              : path == QLatin1String(".") ? QStringLiteral("$(ProjectDir)")
                                                           : kProjectDirMacro + path);
            continue;
        }
        // The character after the name must end it. For a project "app",
        // "${workspace_loc:/app/Inc}" is rewritten to the ${ProjName} form, while
        // "${workspace_loc:/app2/Inc}" belongs to another project and is left alone.
        if (!projectName.isEmpty() && entry.startsWith(namedProject) &&
            (entry.size() == namedProject.size() || entry.at(namedProject.size()) == QLatin1Char('/') ||
             entry.at(namedProject.size()) == QLatin1Char('}')))
            entry.replace(0, namedProject.size(), kWorkspaceProject);
        // Plain paths and references to other projects pass through unchanged.
        if (!entry.startsWith(kWorkspaceProject)) {
            translated.append(entry);
            continue;
        }
        // For "${workspace_loc:/${ProjName}/Inc}" this is "/Inc}"; the steps below reduce it to
        // "Inc".
        QString rest = entry.mid(kWorkspaceProject.size());
        if (rest == QLatin1String("}")) {
            translated.append(QStringLiteral("$(ProjectDir)"));
            continue;
        }
        // Remembered before the slash is removed, because only a path below the project may fall
        // back to a project folder when no link matches.
        const bool inProject = rest.startsWith(QLatin1Char('/'));
        if (inProject)
            rest.remove(0, 1);
        if (rest.endsWith(QLatin1Char('}')))
            rest.chop(1);
        QString result;
        // Exact names are tried over all links first, so a link "Drivers/CMSIS" wins over a link
        // "Drivers" even when the shorter one is listed earlier.
        for (const QDomElement& link : links) {
            const QString location = resolveLinkLocation(variables, link);
            if (childElementText(link, QStringLiteral("name")) == rest && !location.isEmpty()) {
                result = kProjectDirMacro + location;
                break;
            }
        }
        // Next, a link may name just the beginning of the path: with "Drivers" located at "../fw",
        // "Drivers/Inc" becomes "$(ProjectDir)/../fw/Inc". The first such link in document order
        // is taken.
        if (result.isEmpty()) {
            for (const QDomElement& link : links) {
                const QString name = childElementText(link, QStringLiteral("name"));
                const QString location = resolveLinkLocation(variables, link);
                // An unnamed link is a prefix of everything and names nothing.
                if (!name.isEmpty() && rest.startsWith(name) && !location.isEmpty()) {
                    result = kProjectDirMacro + QString(rest).replace(name, location);
                    break;
                }
            }
        }
        // No link matched, so the path is a real folder: "Inc/" gives "$(ProjectDir)/Inc", and
        // slashes alone give the project directory.
        if (result.isEmpty() && inProject) {
            while (rest.endsWith(QLatin1Char('/')))
                rest.chop(1);
            result = rest.isEmpty() ? QStringLiteral("$(ProjectDir)") : kProjectDirMacro + rest;
        }
        // An entry that could not be resolved is kept as written, so the number and order of
        // include directories do not change.
        translated.append(result.isEmpty() ? entry : result);
    }
    return translated.join(QLatin1Char(';'));
}

QString postBuildCommand(QString text, const BuildConfiguration& build, const QString& toolPrefix)
{
    // Decoded before cutting: the ";" of "&quot;" separates no steps.
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    QStringList steps;
    // "&&" is looked for first, so in a text that has it a ";" stays inside its step.
    if (text.contains(QLatin1String("&&")))
        steps = text.split(QStringLiteral(" && "), Qt::SkipEmptyParts);
    else if (text.contains(QLatin1Char(';')))
        steps = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    else
        steps.append(text);

    QStringList commands;
    for (QString step : steps) {
        // Everything from "#" to the end of the step is dropped as a comment. A step that was only
        // a comment ends up empty and is skipped, which avoids a dangling "&&" in the result.
        const int hash = step.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            step.truncate(hash);
        step = step.simplified();
        if (step.isEmpty())
            continue;
        // For "blinky" with extension "elf" the first macro gives "blinky" and the second
        // "blinky.elf".
        step.replace(QLatin1String("${BuildArtifactFileBaseName}"), build.artifactName);
        step.replace(QLatin1String("${BuildArtifactFileName}"), build.artifactFileName());
        // A tool chain program needs its directory, as in "$(ToolChainDir)/arm-none-eabi-objcopy".
        // Batch files are run by the command interpreter, and other steps stay as they are.
        if (step.startsWith(toolPrefix))
            step.prepend(QStringLiteral("$(ToolChainDir)/"));
        else if (step.contains(QLatin1String(".bat")))
            step.prepend(QStringLiteral("cmd /c "));
        commands.append(step);
    }
    // Joined with "&&" whatever the original separator was, so a failing step stops those after
    // it.
    return commands.join(QStringLiteral(" && "));
}

// The core and FPU options every external tool receives.
void appendTargetOptions(ProjectSystem* system, ProjectElement* project, OptionTexts& t)
{
    QString extra;
    // Read back from the project's common configuration, so the project must exist and have its
    // device properties by now. A core type "Cortex-M4" gives ";-mcpu=cortex-m4"; an empty or
    // unknown one adds nothing.
    const QString core = system->propertyValueByName(project, QStringLiteral("arm_core_type"), kCommon);
    if (!core.isEmpty() && core != QLatin1String("unknownCoreType"))
        extra += QStringLiteral(";-mcpu=") + core.toLower();
    // Only the hard float ABI adds options, and only together with a known FPU; other ABIs leave
    // the command lines without float options.
    if (t.floatAbi.toLower() == QLatin1String("hard")) {
        const QString fpu = system->propertyValueByName(project, QStringLiteral("arm_fpu_type"), kCommon);
        if (!fpu.isEmpty())
            extra += QStringLiteral(";-mfloat-abi=hard;-mfpu=") + fpu.toLower();
    }
    // Appends to the caller's texts, so it may run only once for each configuration; a second run
    // would double the options.
    t.assemblerOptions += extra;
    t.compilerOptions += extra;
    t.linkerOptions += extra;
}

void writeExternalOptions(ProjectSystem* system, ProjectElement* project, const QString& configuration,
                          const BuildConfiguration& build, const QString& buildDir, OptionTexts& t)
{
    // Must precede the writes below, which store the texts it extends.
    appendTargetOptions(system, project, t);
    // Binds project and configuration, so each call below names just the option and its value.
    auto set = [&](const char* name, const QString& value) {
        system->setProperty(project, QLatin1String(name), configuration, value);
    };
    set("asm_additional_options", t.assemblerOptions);
    set("build_output_directory", buildDir);
    set("build_intermediate_directory", buildDir);
    set("build_output_file_name",
        buildDir.isEmpty() ? build.artifactFileName() : buildDir + QLatin1Char('/') + build.artifactFileName());
    set("c_additional_options", t.compilerOptions);
    set("link_linker_script_file", t.linkerScript);
    set("link_use_linker_script_file", QStringLiteral("Yes"));
    // A copy, so the library directory is added to the written value alone and the caller's text
    // keeps its content.
    QString linkerOptions = t.linkerOptions;
    if (!t.libraryDirectory.isEmpty())
        linkerOptions += QStringLiteral(";-L;") + t.libraryDirectory;
    // With nothing to add, the property is not touched and keeps what it inherits.
    if (!linkerOptions.isEmpty())
        set("linker_additional_options", linkerOptions);
}

void writeBuildSteps(ProjectSystem* system, ProjectElement* project, const QString& configuration,
                     const BuildConfiguration& build, const QString& buildDir, const QString& toolPrefix)
{
    // Eclipse runs build steps in the build directory, so relative paths in the commands resolve
    // as they did there. An empty build directory means the project folder.
    const QString workingDirectory = buildDir.isEmpty() ? QStringLiteral("$(ProjectDir)") : kProjectDirMacro + buildDir;
    if (!build.preBuild.isEmpty()) {
        // Unlike the post-build text, this command is neither split nor has its macros replaced; a
        // batch file just gets its interpreter.
        QString command = build.preBuild;
        if (command.contains(QLatin1String(".bat")))
            command.prepend(QStringLiteral("cmd /c "));
        system->setProperty(project, QStringLiteral("linker_pre_build_command"), configuration, command);
        system->setProperty(project, QStringLiteral("linker_pre_build_command_wd"), configuration, workingDirectory);
    }
    if (!build.postBuild.isEmpty()) {
        system->setProperty(project, QStringLiteral("linker_post_build_command"), configuration,
                            postBuildCommand(build.postBuild, build, toolPrefix));
        system->setProperty(project, QStringLiteral("linker_post_build_command_wd"), configuration, workingDirectory);
    }
}

// One import's working state.
struct DuvurovImport {
    ProjectSystem* system = nullptr;
    QString projectDir;
    QString projectName;
    QDomDocument projectDocument;
    QDomDocument cprojectDocument;
    // Names of all configurations in the ".cproject", libraries included; they go to importProject
    // and also serve as output folder names.
    QStringList configurationNames;
    QList<DuvurovVariable> variables;
    // Gathered from every module before its project type is known, so library configurations
    // contribute too.
    QList<DuvurovExclusion> exclusions;
    SourceFolderInput sourceFolders;
    QList<QDomElement> links;
    ProjectElement* solution = nullptr;
    // Null until the first executable configuration creates it; later ones add their options to
    // the same project.
    ProjectElement* project = nullptr;
    // Built from the project, hence filled right after its creation and not usable before.
    ExternalConfigurationIndex externalConfigurations;
    // The scripts converted last, with their layout.
    QString lastConversion;

    void importModule(const QDomElement& module);
    void addOutputFolders();
    QString linkerScriptFile(const QString& linkerScript) const;
};

// The script to convert for the internal toolchain, relative to the project
// directory, read through a linked folder when its first component names one;
// empty when it is no file here (one made at build time),
// which leaves it to the external toolchain instead of failing the import.
QString DuvurovImport::linkerScriptFile(const QString& linkerScript) const
{
    if (linkerScript.isEmpty())
        return QString();
    QString script = linkerScript;
    normalizeSlashes(script);
    // For a name without a slash the first component is the whole script, which the loop below
    // rules out, since a bare file name cannot lie inside a linked folder.
    const QString first = script.section(QLatin1Char('/'), 0, 0);
    for (const QDomElement& link : links) {
        const QString location = resolveLinkLocation(variables, link);
        if (!first.isEmpty() && first != script && childElementText(link, QStringLiteral("name")) == first &&
            !location.isEmpty()) {
            // With a link "shared" located at "../common", "shared/ld/flash.ld" becomes
            // "../common/ld/flash.ld".
            script = location + script.mid(first.size());
            break;
        }
    }
    if (!QFileInfo(projectDir + QLatin1Char('/') + script).isFile())
        return QString();
    return script;
}

void DuvurovImport::importModule(const QDomElement& module)
{
    const QDomElement configuration = findChildElement(module, QStringLiteral("configuration"));
    // Storage modules hold other settings as well; only build system modules with a configuration
    // are imported, the rest are passed over silently.
    if (module.attribute(QStringLiteral("moduleId")) != QLatin1String("cdtBuildSystem") || configuration.isNull())
        return;
    const BuildConfiguration build = readBuildConfiguration(configuration, projectName);
    const QDomElement toolChain =
        findChildElementByPath(configuration, {QStringLiteral("folderInfo"), QStringLiteral("toolChain")});
    if (toolChain.isNull())
        return;

    const QDomElement sourceEntries = findChildElement(configuration, QStringLiteral("sourceEntries"));
    for (QDomElement entry = sourceEntries.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        if (!entry.hasAttribute(QStringLiteral("excluding")))
            continue;
        // Every exclusion goes to the general list, but only those of source path entries are also
        // kept with the entry's name for the source folders.
        const bool sourcePath = entry.tagName() == QLatin1String("entry") &&
                                entry.attribute(QStringLiteral("kind")) == QLatin1String("sourcePath");
        // One attribute holds several patterns: "test|lib/old" yields two exclusions, each tied to
        // this configuration.
        for (const QString& part :
             entry.attribute(QStringLiteral("excluding")).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            exclusions.append(DuvurovExclusion(part, build.name));
            if (sourcePath)
                sourceFolders.exclusions.append({entry.attribute(QStringLiteral("name")), part, build.name});
        }
    }

    OptionTexts t;
    // Runs before the project type is checked, so an unsupported tool chain fails the import even
    // when the configuration builds a library.
    const bool stm32Layout = mapToolchainOptions(projectDir, build, toolChain, t);
    // Defaults are added only where the mapping set no such option, so a "-g3" or "-O2" already
    // there stays the only one.
    if (!t.compilerOptions.contains(QLatin1String("-g")))
        t.compilerOptions += QStringLiteral(";-g2");
    if (!t.compilerOptions.contains(QLatin1String("-O")))
        t.compilerOptions += QStringLiteral(";-Os");

    const QDomElement builder = findChildElement(toolChain, QStringLiteral("builder"));
    if (builder.isNull())
        return;
    const QString buildDir = buildDirectory(stm32Layout, build, builder);
    // Recorded before the library check below, so that a library configuration's build folder also
    // counts as output.
    sourceFolders.outputFolders.append(buildDir);
    if (build.projectType != kExecutable)
        return;

    // The first executable configuration fixes the device for the whole project; the device names
    // of later ones are not applied.
    if (!project) {
        project = system->createProject(solution, projectName, projectDir, kExecutable);
        if (!importProject(t.deviceName, solution, project, configurationNames, QStringLiteral("GNU")))
            failImport(QStringLiteral("Failed to create project for ") + t.deviceName);
        externalConfigurations = ExternalConfigurationIndex(project, kExternalGnu);
    }

    // The linker reads several scripts in the order given; all but the last
    // go before it on its command line.
    QStringList scripts = t.linkerScript.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Keeps the full list, because the next step takes scripts away and the internal conversion
    // needs all of them.
    const QStringList scriptList = scripts;
    if (scripts.size() > 1) {
        // For "mem.ld;libs.ld;ld/sections.ld" the script option keeps "ld/sections.ld", and the
        // linker options gain ";-Tmem.ld;-Tlibs.ld".
        t.linkerScript = scripts.takeLast();
        // A bare name is left to the linker's own search.
        for (const QString& script : scripts) {
            const QString directory = script.contains(QLatin1Char('/')) ? kProjectDirMacro : QString();
            t.linkerOptions += QStringLiteral(";-T") + directory + script;
        }
    }

    const QString& name = build.name;
    system->setProperty(project, QStringLiteral("c_user_include_directories"), name,
                        translateIncludeDirectories(t.includes, projectName, links, variables));
    system->setProperty(project, QStringLiteral("c_preprocessor_definitions"), name, t.definitions);
    // Written only when the mapping found one, so an ABI set elsewhere is not overwritten with
    // nothing.
    if (!t.floatAbi.isEmpty())
        system->setProperty(project, QStringLiteral("arm_fp_abi"), name, t.floatAbi);
    system->setProperty(project, QStringLiteral("linker_additional_files"), name, t.linkerFiles);
    system->setProperty(project, QStringLiteral("gcc_optimization_level"), name, t.optimizationLevel);
    system->setProperty(project, QStringLiteral("gcc_debugging_level"), name, t.debuggingLevel);

    // The properties above go to the configuration's own name, the external build's to its
    // matching external configuration, or to the general one when there is no match.
    QString external = externalConfigurations.find(name);
    if (external.isEmpty())
        external = kExternalGnu;
    const bool hasInternal = solution->findChildByName(kInternal) != nullptr;
    const bool hasExternal = solution->findChildByName(kExternalGnu) != nullptr;
    // External settings are skipped only when the solution has the internal configuration and no
    // external one.
    if (!hasInternal || hasExternal)
        writeExternalOptions(system, project, external, build, buildDir, t);
    if (hasInternal) {
        // The internal build gets a folder of its own, apart from the build directory taken over
        // from Eclipse.
        system->setProperty(project, QStringLiteral("build_output_directory"), kInternal,
                            QStringLiteral("$(Configuration)"));
        system->setProperty(project, QStringLiteral("build_intermediate_directory"), kInternal,
                            QStringLiteral("$(Configuration)"));
        // Converted together, as the linker reads them; not at all when one
        // of them is no file of the project.
        QStringList files;
        for (const QString& listed : scriptList) {
            // An empty result marks a script that cannot be converted. Clearing the list then
            // prevents a conversion from just part of the layout.
            files.append(linkerScriptFile(listed));
            if (files.last().isEmpty()) {
                files.clear();
                break;
            }
        }
        // Configurations mostly share their scripts: converting them again
        // would write the same options and placement file once more.
        const QString conversion = QString::number(stm32Layout) + QLatin1Char('\n') + files.join(QLatin1Char('\n'));
        // The key holds the layout flag besides the files, since both are passed to the
        // conversion. Only the last key is remembered, so a return to earlier scripts converts
        // them again.
        if (!files.isEmpty() && conversion != lastConversion) {
            convertLinkerScripts(stm32Layout, project, kInternal, projectDir, files);
            lastConversion = conversion;
        }
    }
    if (!hasInternal || hasExternal)
        writeBuildSteps(system, project, external, build, buildDir, t.toolPrefix);
}

} // namespace

// The folders builds write into: Eclipse's, named after its configurations,
// and those of every configuration the project builds here.
void DuvurovImport::addOutputFolders()
{
    // A reference, so the appends below extend the list that importModule began with the build
    // directories.
    QStringList& folders = sourceFolders.outputFolders;
    folders.append(configurationNames);
    // The leading "::" is needed because the member of the same name hides the free function here.
    for (const QString& configuration : ::configurationNames(project, ListPlatformVisible)) {
        for (const char* option : {"build_output_directory", "build_intermediate_directory"}) {
            const QString value = system->propertyValueByName(project, QLatin1String(option), configuration);
            // Expanded for its own configuration, so a value like "$(Configuration)" turns into a
            // different folder for each.
            folders.append(system->expandMacros(project, value, configuration));
        }
    }
}

QString importDuvurovProject(const QString& projectFile, QList<ProjectScanError>* scanErrors)
{
    // Clears what an earlier import left behind, so it comes before any other import helper is
    // called.
    resetImportState();
    DuvurovImport in;
    in.system = importProjectSystem(projectFile);
    in.projectDocument = loadDomDocument(projectFile);
    const QDomElement projectRoot = in.projectDocument.documentElement();
    in.projectName = childElementText(projectRoot, QStringLiteral("name"));
    in.projectDir = Path(projectFile).dirPath(false);
    in.solution = in.system->createSolution(QStringLiteral("project"), in.projectDir);
    return runImport([&] {
        const QString cprojectFile = in.projectDir + QStringLiteral("/.cproject");
        in.cprojectDocument = loadDomDocument(cprojectFile);
        const QDomNodeList modules = in.cprojectDocument.elementsByTagName(QStringLiteral("storageModule"));
        // Searches at any depth, so elements without a name turn up too; the check below leaves
        // them out.
        const QDomNodeList configurations = in.cprojectDocument.elementsByTagName(QStringLiteral("configuration"));
        for (int i = 0; i < configurations.size(); ++i) {
            const QDomElement configuration = configurations.at(i).toElement();
            if (configuration.hasAttribute(QStringLiteral("name")))
                in.configurationNames.append(configuration.attribute(QStringLiteral("name")));
        }
        // Variables and links must be in place before the modules are read, as include paths and
        // linker scripts are resolved through them.
        in.variables = readVariables(projectRoot);
        in.links =
            findChildElements(findChildElement(projectRoot, QStringLiteral("linkedResources")), QStringLiteral("link"));

        // Document order matters: the first executable configuration found here creates the
        // project.
        for (int i = 0; i < modules.size(); ++i)
            in.importModule(modules.at(i).toElement());

        // The source tree needs a project to hold its folders.
        if (!in.project)
            failImport(QStringLiteral("No executable build configuration in ") + cprojectFile);

        // Needs the finished project, because it reads back the output directories that the
        // modules have written.
        in.addOutputFolders();
        in.sourceFolders.scanErrors = scanErrors;
        importSourceTree(in.project, in.solution, in.projectDocument, in.cprojectDocument, in.variables, in.exclusions,
                         in.sourceFolders);

        return saveImportedSolution(in.solution, projectFile);
    });
}
