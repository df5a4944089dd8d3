/*
 * Turns a Keil µVision project, or the projects a workspace lists, into projects of a newly
 * created solution. The two import functions load their XML before the solution is created, then
 * read and save inside runImport, so a failure in there closes the solution unsaved. One
 * KeilProjectReader handles one project file: its first target creates the project and the later
 * targets add to it. A Target carries the XML branches and the growing option lists from step to
 * step, and writeOptions joins and stores those lists, so the steps depend on the order in read().
 * Some settings go to the target's own configuration and others to the matching external one.
 */
#include "KeilImport.h"

#include "ImportNames.h"
#include "ImporterHelpers.h"
#include "ProjectCreation.h"
#include "base/HException.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/ConfigurationSets.h"
#include "project/options/OptionLookup.h"
#include "project/standard/ProjectTemplates.h"
#include "qtx/Path.h"

#include <QDomNodeList>
#include <QRegularExpression>

namespace {

using importnames::kCommon;
using importnames::kInternal;

// A missing element and an empty one both give an empty text, also when the node itself is null,
// so callers can look up optional settings without testing for the branch first.
QString text(const QDomNode& node, const char* tagName)
{
    return childElementText(node, QLatin1String(tagName));
}

// Takes its argument by value because normalizeSlashes edits in place; the caller's text stays as
// it was. For example ".\Objects\" becomes "./Objects".
QString normalized(QString path)
{
    return normalizeSlashes(path);
}

// Options given as one blank-separated text.
QStringList splitOptions(const QString& options)
{
    return options.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// µVision separates definitions with commas, blanks or both ("A, B").
QString definitionList(const QString& definitions)
{
    // A run of separators counts as one, so "A, B C" gives "A;B;C". The expression is static so
    // that it is built only once.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return definitions.split(separators, Qt::SkipEmptyParts).join(QLatin1Char(';'));
}

QString includeList(const QString& includes)
{
    QStringList parts;
    for (const QString& part : includes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Blanks around an entry are dropped and runs inside it shrink to one; an entry of blanks
        // alone disappears instead of leaving an empty directory in the list.
        const QString directory = part.simplified();
        if (!directory.isEmpty())
            parts.append(directory);
    }
    return parts.join(QLatin1Char(';'));
}

// The directory and the file name, without a leading "/" when the directory is empty.
QString outputFile(const QString& directory, const QString& name, const QString& suffix)
{
    // With "Objects", "app" and ".axf" this gives "Objects/app.axf"; a name that already ends in
    // the suffix does not get it twice.
    QString file = directory.isEmpty() ? name : directory + QLatin1Char('/') + name;
    if (!file.endsWith(suffix))
        file += suffix;
    return file;
}

// The project's first visible configuration made for both the target and
// the external toolchain, else the fallback.
QString externalConfiguration(ProjectElement* project, const QString& configuration, const QString& fallback)
{
    // Both tests are case-sensitive substring matches, so the order of configurationNames decides
    // between several candidates, and an empty configuration name matches every "External" one.
    for (const QString& name : configurationNames(project, ListPlatformVisible)) {
        if (name.contains(QLatin1String("External")) && name.contains(configuration))
            return name;
    }
    return fallback;
}

// The first file name of a fromelf "--output=" argument, quoted or not.
QString postBuildOutputFile(const QString& command)
{
    // The command must contain "--output=", which the caller tests first: a failed indexOf would
    // return -1 and the text would be cut at an unrelated place.
    static const QLatin1String kOutput("--output=");
    QString rest = command.mid(command.indexOf(kOutput) + kOutput.size());
    if (rest.startsWith(QLatin1Char('"'))) {
        // The search starts at 1 to pass the opening quote. For "a.bin" in quotes the closing one
        // is at 6, and mid(1, 5) is the bare name; without a closing quote the whole rest is
        // taken.
        const int close = rest.indexOf(QLatin1Char('"'), 1);
        return close < 0 ? rest.mid(1) : rest.mid(1, close - 1);
    }
    const int blank = rest.indexOf(QRegularExpression(QStringLiteral("\\s")));
    return blank < 0 ? rest : rest.left(blank);
}

// One µVision project file being read into the solution.
class KeilProjectReader {
public:
    // Takes the project system from the global without testing it, so readKeilProject does that
    // before it constructs a reader. The external name is the kind with a prefix, as in "External
    // Keil ARMCLANG".
    KeilProjectReader(const Path& projectPath, ProjectElement* givenSolution, const QString& givenKind)
        : system(g_projectSystem), solution(givenSolution), kind(givenKind),
          externalName(QStringLiteral("External ") + givenKind), projectName(projectPath.baseName(false)),
          projectDirectory(projectPath.dirPath(false))
    {
    }

    void read(const QDomDocument& document);

private:
    // The settings of one target, gathered before they are written.
    struct Target {
        // The five elements are handles into the loaded document. A branch the file lacks is a
        // null element, and its settings then read as empty texts.
        QDomElement element;
        QDomElement common;
        QDomElement misc;
        QDomElement compiler;
        QDomElement linker;
        bool library = false;
        // The target's name, except that a library target may be moved to "Common" by readTarget.
        QString configuration;
        QString cpu;
        // The three option lists hold one argument per entry, in command order. Several steps
        // append to them, and nothing reaches the project before writeOptions joins them with ";".
        QStringList cOptions;
        QStringList asmOptions;
        QStringList linkerOptions;
        // Where the build output file name was written; empty when it was not.
        QString outputConfiguration;
    };

    Target readTarget(const QDomElement& element) const;
    void createLibraryProject(const Target& target);
    void writeLibraryOutput(Target& target);
    bool writeExecutableOutput(Target& target);
    void writeCompilerSettings(Target& target);
    void addSourceGroups(const Target& target);
    void writeOptions(Target& target);
    void writeBuildSteps(const Target& target);

    ProjectSystem* system;
    ProjectElement* solution;
    // Null until the first target creates it; the null test is also how the later targets know
    // that they must not create another.
    ProjectElement* project = nullptr;
    const QString kind;
    const QString externalName;
    const QString projectName;
    const QString projectDirectory;
    // Filled completely before the first target is read, because creating the project needs the
    // names of all targets, not just those read so far.
    QStringList targetNames;
};

void KeilProjectReader::read(const QDomDocument& document)
{
    const QDomElement targets =
        findChildElementByPath(document, {QStringLiteral("Project"), QStringLiteral("Targets")});
    const QList<QDomElement> elements = findChildElements(targets, QStringLiteral("Target"));
    for (const QDomElement& element : elements) {
        if (!findChildElement(element, QStringLiteral("TargetName")).isNull())
            targetNames.append(text(element, "TargetName"));
    }

    for (const QDomElement& element : elements) {
        // A fresh Target for each element keeps options of one target from leaking into the next;
        // only the project and the list of names live on in the reader.
        Target target = readTarget(element);
        if (target.library) {
            if (!project)
                createLibraryProject(target);
            writeLibraryOutput(target);
        } else if (!writeExecutableOutput(target)) {
            // A cancelled creation is not treated as an error: the remaining targets are skipped,
            // no exception is thrown, and the caller goes on to save the solution.
            return;
        }
        // This step still appends compiler options, so it has to run before writeOptions. The
        // build steps come last and rely on the output file name written above.
        writeCompilerSettings(target);
        addSourceGroups(target);
        writeOptions(target);
        writeBuildSteps(target);
    }
}

KeilProjectReader::Target KeilProjectReader::readTarget(const QDomElement& element) const
{
    Target t;
    t.element = element;
    t.common = findChildElementByPath(element, {QStringLiteral("TargetOption"), QStringLiteral("TargetCommonOption")});
    const QDomElement ads =
        findChildElementByPath(element, {QStringLiteral("TargetOption"), QStringLiteral("TargetArmAds")});
    t.misc = findChildElement(ads, QStringLiteral("ArmAdsMisc"));
    t.compiler = findChildElement(ads, QStringLiteral("Cads"));
    t.linker = findChildElement(ads, QStringLiteral("LDads"));
    t.library = text(t.common, "CreateLib") == QLatin1String("1");
    t.configuration = text(element, "TargetName");
    t.cpu = text(t.misc, "AdsCpuType").remove(QLatin1Char('"'));

    // For "Cortex-M4" this kind gets the single arguments "-mcpu=Cortex-M4" for C and
    // "--cpu=Cortex-M4" for the assembler. Other kinds get two entries, which end up as
    // "--cpu;Cortex-M4".
    if (kind == QLatin1String("Keil ARMCLANG")) {
        t.cOptions.append(QStringLiteral("-mcpu=") + t.cpu);
        t.asmOptions.append(QStringLiteral("--cpu=") + t.cpu);
    } else {
        t.cOptions << QStringLiteral("--cpu") << t.cpu;
        t.asmOptions = t.cOptions;
    }
    // Copied while the assembler list holds only the processor choice, so assembler options added
    // later, such as the one for microlib, do not reach the linker.
    t.linkerOptions = t.asmOptions;

    // Library targets keep their name only if it is Common, Debug or Release. A target called
    // "Flash" therefore writes its settings to "Common".
    if (t.library && t.configuration != kCommon && t.configuration != QLatin1String("Debug") &&
        t.configuration != QLatin1String("Release"))
        t.configuration = kCommon;
    return t;
}

void KeilProjectReader::createLibraryProject(const Target& target)
{
    project = system->createProject(solution, projectName, projectDirectory, QStringLiteral("Library"));
    ProjectTemplates templates(system->projectTemplatesFile());
    // The template is optional: when it is not found, the project stays as createProject made it
    // and the import goes on.
    if (XMLElement* libraryTemplate = templates.findTemplate(QStringLiteral("ARM_KEIL_LIB")))
        templates.instantiate(solution, project, libraryTemplate, targetNames);
    // Runs only for the target that creates the project, so the core type in "Common" comes from
    // that first target.
    system->setProperty(project, QStringLiteral("arm_core_type"), kCommon, target.cpu);
}

// Unlike an executable, a library has its output written straight to the target's configuration,
// with no search for an external one. The directory is part of the file name, as in
// "Lib/driver.lib".
void KeilProjectReader::writeLibraryOutput(Target& target)
{
    const QString directory = normalized(text(target.common, "OutputDirectory"));
    system->setProperty(project, QStringLiteral("build_output_file_name"), target.configuration,
                        outputFile(directory, text(target.common, "OutputName"), QStringLiteral(".lib")));
    target.outputConfiguration = target.configuration;
}

// False when the user cancelled the project's creation.
bool KeilProjectReader::writeExecutableOutput(Target& target)
{
    if (!project) {
        project = system->createProject(solution, projectName, projectDirectory, QStringLiteral("Executable"));
        QString device = text(target.common, "Device");
        if (!importProject(device, solution, project, targetNames, kind))
            return false;
    }
    // With an Internal configuration and no external one, the linker, microlib and output settings
    // below are skipped. Returning true lets the other steps run, and the empty
    // outputConfiguration tells writeBuildSteps that there is no output name to insert.
    const bool internalOnly = solution->findChildByName(kInternal) && !solution->findChildByName(externalName);
    if (internalOnly)
        return true;

    QString scatterFile = text(target.linker, "LinkerInputFile");
    if (scatterFile.isEmpty())
        scatterFile = text(target.linker, "ScatterFile");
    // A scatter file describes the memory layout itself, so the base addresses and the --first
    // option are passed only without one. The quotes keep a path with blanks in one argument.
    if (!scatterFile.isEmpty()) {
        target.linkerOptions.append(QStringLiteral("--scatter=\"") + scatterFile + QLatin1Char('"'));
    } else {
        const QString textAddress = text(target.linker, "TextAddressRange");
        const QString dataAddress = text(target.linker, "DataAddressRange");
        if (!textAddress.isEmpty())
            target.linkerOptions.append(QStringLiteral("--ro_base=") + textAddress);
        if (!dataAddress.isEmpty())
            target.linkerOptions.append(QStringLiteral("--rw_base=") + dataAddress);
        target.linkerOptions.append(QStringLiteral("--first=__Vectors"));
    }
    target.linkerOptions += splitOptions(text(target.linker, "Misc"));

    // Microlib has to be announced to the assembler, the compiler and the linker alike, so that
    // startup code, C code and the linked library agree.
    if (text(target.misc, "useUlib") == QLatin1String("1")) {
        // Joined with ";" this is the two arguments --pd and the quoted assignment.
        target.asmOptions.append(QStringLiteral("--pd;\"__MICROLIB SETA 1\""));
        target.cOptions.append(QStringLiteral("-D__MICROLIB"));
        target.linkerOptions.append(QStringLiteral("--library_type=microlib"));
    }

    // Falls back to the target's own configuration, whereas writeOptions falls back to the
    // external name. Without a match the output and the options therefore land in different
    // configurations.
    const QString configuration = externalConfiguration(project, target.configuration, target.configuration);
    const QString directory = normalized(text(target.common, "OutputDirectory"));
    system->setProperty(project, QStringLiteral("build_output_directory"), configuration, directory);
    system->setProperty(project, QStringLiteral("build_intermediate_directory"), configuration, directory);
    system->setProperty(project, QStringLiteral("build_output_file_name"), configuration,
                        outputFile(directory, text(target.common, "OutputName"), QStringLiteral(".axf")));
    // Remembered so that writeBuildSteps reads the file name back from the configuration that
    // received it.
    target.outputConfiguration = configuration;
    return true;
}

void KeilProjectReader::writeCompilerSettings(Target& target)
{
    const QDomElement controls = findChildElement(target.compiler, QStringLiteral("VariousControls"));
    const QString& configuration = target.configuration;

    // Slashes are converted on the whole text before it is split, so "..\Inc; ..\Drivers" becomes
    // "../Inc;../Drivers". As with the definitions below, an empty result leaves the property
    // untouched.
    const QString includes = includeList(normalized(text(controls, "IncludePath")));
    if (!includes.isEmpty())
        system->setProperty(project, QStringLiteral("c_user_include_directories"), configuration, includes);
    system->setProperty(project, QStringLiteral("CMSIS_CORE"), configuration, QStringLiteral("Yes"));
    const QString definitions = definitionList(text(controls, "Define"));
    if (!definitions.isEmpty())
        system->setProperty(project, QStringLiteral("c_preprocessor_definitions"), configuration, definitions);
    const QString undefinitions = definitionList(text(controls, "Undefine"));
    if (!undefinitions.isEmpty())
        system->setProperty(project, QStringLiteral("c_preprocessor_undefinitions"), configuration, undefinitions);

    // Free-form options come after the processor and microlib options but before those derived
    // from the settings below.
    target.cOptions += splitOptions(text(controls, "MiscControls"));
    // Added whatever the toolchain is, like --split_sections further down; writeOptions takes both
    // out again for ARMCLANG.
    if (text(target.compiler, "uC99") == QLatin1String("1"))
        target.cOptions.append(QStringLiteral("--C99"));
    static const char* const kOptimizations[] = {"-O0", "-O1", "-O2", "-O3"};
    const QString optimization = text(target.compiler, "Optim");
    // The stored value is one higher than the level: "1" selects -O0 and "4" selects -O3. Any
    // other value, including an empty one, adds no optimization option.
    for (int level = 0; level < 4; ++level) {
        if (optimization == QString::number(level + 1))
            target.cOptions.append(QLatin1String(kOptimizations[level]));
    }
    if (text(target.compiler, "OneElfS") == QLatin1String("1"))
        target.cOptions.append(QStringLiteral("--split_sections"));
    if (text(target.common, "DebugInformation") == QLatin1String("1"))
        target.cOptions.append(QStringLiteral("-g"));
}

void KeilProjectReader::addSourceGroups(const Target& target)
{
    // elementsByTagName searches at any depth, so the groups are found without naming the elements
    // between them and the target.
    const QDomNodeList groups = target.element.elementsByTagName(QStringLiteral("Group"));
    for (int i = 0; i < groups.size(); ++i) {
        const QDomElement group = groups.at(i).toElement();
        const QString groupName = text(group, "GroupName");
        if (groupName.isEmpty())
            continue;
        ProjectElement* folder = system->addFolder(project, groupName, QString());
        const QDomNodeList files = group.elementsByTagName(QStringLiteral("File"));
        for (int j = 0; j < files.size(); ++j) {
            const QDomElement entry = files.at(j).toElement();
            const QString path = normalized(text(entry, "FilePath"));
            // A path the folder already has is skipped before its type is read, so a file listed
            // twice in a group keeps what its first entry gave it. Paths are normalized first, so
            // both slash styles compare equal.
            if (path.isEmpty() || system->findFile(folder, path))
                continue;
            ProjectElement* file = system->addFile(folder, path);
            const QString fileType = text(entry, "FileType");
            // Type 2 is left out of the Internal build only, and type 4 is marked as a library for
            // the external configuration only. Files of other types get no property here.
            if (fileType == QLatin1String("2"))
                system->setPropertyValue(file, system->builtin.build_exclude_from_build, kInternal,
                                         QStringLiteral("Yes"));
            else if (fileType == QLatin1String("4"))
                system->setPropertyValue(file, system->builtin.file_type, externalName, QStringLiteral("Library"));
        }
    }
}

void KeilProjectReader::writeOptions(Target& target)
{
    // Without a matching configuration the options go to the external name itself and not to the
    // target's configuration, since they are written in the syntax of the external tools.
    const QString configuration = externalConfiguration(project, target.configuration, externalName);
    if (!target.asmOptions.isEmpty())
        system->setProperty(project, QStringLiteral("asm_additional_options"), configuration,
                            target.asmOptions.join(QLatin1Char(';')));
    if (!target.cOptions.isEmpty()) {
        if (kind.contains(QLatin1String("ARMCLANG"))) {
            // These are switches of the older compiler. removeAll also catches copies that came in
            // through the free-form options.
            target.cOptions.removeAll(QStringLiteral("--C99"));
            target.cOptions.removeAll(QStringLiteral("--split_sections"));
        }
        system->setProperty(project, QStringLiteral("c_additional_options"), configuration,
                            target.cOptions.join(QLatin1Char(';')));
    }
    if (!target.linkerOptions.isEmpty())
        system->setProperty(project, QStringLiteral("linker_additional_options"), configuration,
                            target.linkerOptions.join(QLatin1Char(';')));
}

void KeilProjectReader::writeBuildSteps(const Target& target)
{
    const QString projectDirMacro = QStringLiteral("$(ProjectDir)");
    QString before = text(findChildElement(target.common, QStringLiteral("BeforeMake")), "UserProg1Name");
    if (!before.isEmpty()) {
        // A batch file needs the command interpreter to run it. The test looks for ".bat" anywhere
        // in the command, so arguments after the file name do not matter.
        if (before.contains(QLatin1String(".bat")))
            before.prepend(QStringLiteral("cmd /c "));
        system->setPropertyValue(project, system->builtin.pre_build_command, kCommon, before);
        system->setProperty(project, QStringLiteral("pre_build_command_wd"), kCommon, projectDirMacro);
    }

    QString after = text(findChildElement(target.common, QStringLiteral("AfterMake")), "UserProg1Name");
    if (after.isEmpty())
        return;
    // Read where it was written: the external configuration inherits the
    // target's one, not the other way round.
    const QString output = target.outputConfiguration.isEmpty()
                               ? QString()
                               : system->propertyValueByName(project, QStringLiteral("build_output_file_name"),
                                                             target.outputConfiguration);
    // Replaces the markers for the output file: with "Objects/app.axf", "#L" becomes that whole
    // path, "$L" its directory with a closing slash and "@L" its base name. Without a known output
    // the markers stay in the command as they are.
    if (!output.isEmpty()) {
        const Path outputPath(output);
        after.replace(QLatin1String("#L"), output);
        after.replace(QLatin1String("$L"), outputPath.dirPath(false) + QLatin1Char('/'));
        after.replace(QLatin1String("@L"), outputPath.baseName(false));
    }
    // fromelf belongs to the Keil toolkit, so it gets the toolkit's path and goes to the external
    // configuration only. Any other command goes to "Common" and runs in the project directory.
    if (after.startsWith(QLatin1String("fromelf"))) {
        system->setProperty(project, QStringLiteral("linker_post_build_command"), externalName,
                            QStringLiteral("$(KEIL_TOOLKIT_DIR)/ARMCC/bin/") + after);
        // The markers are already replaced here, so the recorded output file is a real name and
        // not one with "$L" or "@L" in it.
        if (after.contains(QLatin1String("--output=")))
            system->setProperty(project, QStringLiteral("linker_post_build_command_output_file"), externalName,
                                postBuildOutputFile(after));
    } else {
        if (after.contains(QLatin1String(".bat")))
            after.prepend(QStringLiteral("cmd /c "));
        system->setProperty(project, QStringLiteral("linker_post_build_command"), kCommon, after);
        system->setProperty(project, QStringLiteral("linker_post_build_command_wd"), kCommon, projectDirMacro);
    }
}

} // namespace

// Adds one project file to a solution that is already open; resetting the import state before and
// saving afterwards are left to the caller.
void readKeilProject(const Path& projectPath, const QDomDocument& document, ProjectElement* solution,
                     const QString& kind)
{
    if (!g_projectSystem)
        failImport(QStringLiteral("No project system to import ") + projectPath.toString());
    // A new reader for each file, so the project pointer and target names of one project cannot
    // reach the next in a workspace.
    KeilProjectReader(projectPath, solution, kind).read(document);
}

QString importKeilProject(const QString& projectPath, const QString& kind)
{
    resetImportState();
    ProjectSystem* system = importProjectSystem(projectPath);
    const Path path(projectPath);
    // Loaded before the solution is created: a file that cannot be read or parsed throws while
    // there is nothing to close yet.
    const QDomDocument document = loadDomDocument(projectPath);
    ProjectElement* solution = system->createSolution(path.baseName(false), path.dirPath(false));
    // The lambda may capture locals by reference because runImport calls it before returning.
    return runImport([&] {
        readKeilProject(path, document, solution, kind);
        return saveImportedSolution(solution, projectPath);
    });
}

QString importKeilWorkspace(const QString& workspacePath, const QString& kind)
{
    resetImportState();
    ProjectSystem* system = importProjectSystem(workspacePath);
    const Path path(workspacePath);
    const QDomDocument document = loadDomDocument(workspacePath);
    const QDomElement workspace = findChildElement(document, QStringLiteral("ProjectWorkspace"));
    const QString directory = path.dirPath(false);
    ProjectElement* solution = system->createSolution(path.baseName(false), directory);
    return runImport([&] {
        const QDomNodeList projects = workspace.elementsByTagName(QStringLiteral("project"));
        for (int i = 0; i < projects.size(); ++i) {
            const QString projectPath = normalized(text(projects.at(i), "PathAndName"));
            if (projectPath.isEmpty())
                continue;
            // A relative project path is relative to the workspace, also for
            // the project's directory.
            const QString file =
                Path(projectPath).isRelative() ? directory + QLatin1Char('/') + projectPath : projectPath;
            // One project that cannot be loaded ends the whole import: the exception leaves the
            // loop, and runImport closes the solution with the projects read so far unsaved.
            readKeilProject(Path(file), loadDomDocument(file), solution, kind);
        }
        // Saved once after the last project, because saving also closes the solution.
        return saveImportedSolution(solution, workspacePath);
    });
}
