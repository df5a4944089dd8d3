// The build-step generator: walks an element of the solution tree, decides
// which steps are out of date and drives a Builder through them.

#include "BuildChecks.h"
#include "UnityFiles.h"
#include "UserCommands.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"
#include "project/options/OptionLookup.h"
#include "project/standard/StandardProjectSystem.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <functional>

namespace {

using optionvalues::kYes;
const QString kNo = QStringLiteral("No");

// The step's target as the out-of-date test found it.
struct Target {
    // The name as the options give it, used in messages and possibly relative; path is the same
    // name resolved against the project directory.
    QString name;
    QString path;
    // Holds a time only when existed is true.
    QDateTime time;
    // Stays false when no test was run, as for a stage or combine step without an output name.
    bool existed = false;
};

// The steps of one element for one request.
class ElementSteps {
public:
    ElementSteps(StandardProjectSystem* system, ProjectElement* element, const QString& configuration, Builder* builder,
                 Idler* idler, int flags, const QString& projectDirectory, bool force)
        : s(system), m_element(element), m_configuration(configuration), m_builder(builder), m_idler(idler),
          m_flags(flags), m_quiet((flags & BuildFlag::Quiet) != 0), m_clean((flags & BuildFlag::Clean) != 0),
          m_projectDirectory(projectDirectory), m_force(force)
    {
    }

    bool compile(BuildKind kind);
    bool link();
    bool archive();
    bool stageFile();
    bool postStage();
    bool combine();
    bool externalBuild();

private:
    using Test = std::function<bool(const Target&)>;

    // The shared test: true when the target must be made again. before runs
    // ahead of the options test, after behind it.
    bool outOfDate(BuildKind kind, Target& target, const QStringList& inputs, const Test& before, const Test& after,
                   const QString& upToDateText);
    // Neither a builder to drive nor commands wanted: decide and clean only.
    bool decideOnly() const { return !m_builder || (m_flags & BuildFlag::NoCommands); }
    // Asked after each command, so that a failure or a cancel request keeps the next command from
    // being issued.
    bool stopped() const { return s->buildFailed || s->buildCancelRequested; }
    void updateOperation()
    {
        if (m_idler)
            m_idler->updateOperation(m_element, m_configuration);
    }
    QString value(const PropertyClass* definition)
    {
        return s->inheritedPropertyValue(m_element, definition, m_configuration);
    }
    // Without a project directory a relative name is returned unchanged.
    QString absolute(const QString& name) const
    {
        if (name.isEmpty() || QDir::isAbsolutePath(name) || m_projectDirectory.isEmpty())
            return name;
        return m_projectDirectory + QLatin1Char('/') + name;
    }
    void remove(const QString& path) { s->removeOutputFile(path, m_quiet, m_builder); }
    // Collection starts at the project's first child and follows the same unity setting as the
    // compile steps, so that the list names the objects which those steps produce.
    QStringList objectFiles(ProjectElement* project, bool absolute)
    {
        QStringList files;
        s->collectObjectFiles(s->firstChildElement(project), m_configuration, files, absolute,
                              (m_flags & BuildFlag::NoUnityBuild) != 0);
        return files;
    }
    QStringList dependencyOutputs();
    QStringList linkerFiles();

    StandardProjectSystem* s;
    ProjectElement* m_element;
    QString m_configuration;
    Builder* m_builder;
    Idler* m_idler;
    int m_flags;
    bool m_quiet;
    bool m_clean;
    QString m_projectDirectory;
    // Set when a rebuild was requested or something below the element was made again; it skips all
    // tests but the one for the target's existence.
    bool m_force;
};

// The first test that fails ends the search, so one reason is reported, not all of them. A false
// result means that every test passed and the step can be skipped.
bool ElementSteps::outOfDate(BuildKind kind, Target& target, const QStringList& inputs, const Test& before,
                             const Test& after, const QString& upToDateText)
{
    // Runs even when force is set, because the callers need the resolved path to clean and to
    // build.
    target.existed = checkTargetFile(m_projectDirectory, target.name, target.path, target.time, m_builder, m_quiet);
    if (m_force || !target.existed)
        return true;
    if (!checkInputsNotNewer(m_projectDirectory, target.name, target.time, inputs, m_builder, m_quiet))
        return true;
    if (before && !before(target))
        return true;
    if (!s->optionsUnchangedSince(m_element, m_configuration, kind, target.time, m_builder, m_quiet))
        return true;
    if (after && !after(target))
        return true;
    if (!m_quiet && m_builder)
        m_builder->verboseMessage(upToDateText);
    return false;
}

// Returns true whenever the object was found out of date, even if no command was issued or one
// failed, since the caller uses the result to force the enclosing element. Failure is told through
// buildFailed instead.
bool ElementSteps::compile(BuildKind kind)
{
    updateOperation();
    Target target;
    target.name = s->stepOutputFileName(kind, m_element, m_configuration, false);
    const QString sourceName = s->expandedFileName(m_element, m_configuration);
    const QString ownPath = s->absoluteFilePath(m_element, m_configuration);

    // Has to run after the target is resolved, because the dependency file is located from its
    // path. When that file yields no names, the source alone is checked.
    const auto prerequisites = [&](const Target& t) {
        QStringList files = s->readDependencyFile(m_element, m_configuration, m_projectDirectory, t.path);
        if (files.isEmpty())
            files.append(ownPath);
        return checkInputsNotNewer(m_projectDirectory, t.name, t.time, files, m_builder, m_quiet);
    };
    if (!outOfDate(kind, target, {sourceName}, prerequisites, nullptr,
                   QLatin1Char('\'') + target.name + QStringLiteral("' is up to date")))
        return false;

    // The dependency file goes together with the object, so that a later test does not read
    // prerequisites of an object that is gone.
    if (m_clean) {
        remove(target.path);
        remove(s->dependencyFileName(m_element, m_configuration, target.path, true));
        QStringList intermediates;
        s->intermediateFileNames(m_element, m_configuration, kind, target.path, intermediates);
        for (const QString& file : qAsConst(intermediates))
            remove(file);
    }
    // Placed after the cleaning, so that a run without commands still removes old files. Below
    // this line m_builder is not null.
    if (decideOnly())
        return true;

    UserCommands commands(s, m_element, m_configuration, m_builder, m_flags);
    commands.issue(UserCommand::PreCompile);
    // When the pre-compile command names an output file, that file is compiled in place of the
    // element's own source.
    const QString generated = commands.preCompileOutputFile();
    const QString source = generated.isEmpty() ? ownPath : generated;
    if (stopped())
        return true;

    commands.defineTarget(target.name, target.path);
    const PropertyClass* external = kind == BuildKind::Assemble   ? s->external_assemble_command
                                    : kind == BuildKind::CompileC ? s->external_c_compile_command
                                                                  : s->external_cpp_compile_command;
    // A non-empty external command replaces the built-in command line entirely; the two are never
    // both issued.
    if (!value(external).isEmpty()) {
        commands.defineCompileMacros(kind);
        commands.issue(kind == BuildKind::Assemble   ? UserCommand::ExternalAssemble
                       : kind == BuildKind::CompileC ? UserCommand::ExternalCCompile
                                                     : UserCommand::ExternalCppCompile);
    } else {
        s->buildCompilerCommandLine(m_element, m_configuration, kind, target.name, target.path, {source}, m_builder,
                                    m_flags, m_quiet, m_clean, !(m_flags & BuildFlag::NoDependencyFiles));
    }
    if (stopped())
        return true;

    commands.issue(UserCommand::PostCompile);
    return true;
}

// Turns each project in the dependency closure into the files a link would take from it: a library
// gives its output, an object file project its objects, and another executable its additional link
// output. Other types give nothing.
QStringList ElementSteps::dependencyOutputs()
{
    QList<ProjectElement*> closure;
    s->collectDependencyClosure(m_element, m_configuration, closure);
    QStringList outputs;
    for (ProjectElement* project : qAsConst(closure)) {
        // Only the exact value "No" keeps a project in; an empty value leaves it out as well.
        if (s->inheritedPropertyValue(project, s->builtin.build_exclude_from_build, m_configuration) != kNo)
            continue;
        const QString type = s->inheritedPropertyValue(project, s->builtin.project_type, m_configuration);
        if (type == QLatin1String("Library") || type == QLatin1String("Externally Built Library")) {
            const QString output = s->outputFileName(project, m_configuration, true);
            if (!output.isEmpty())
                outputs.append(output);
        } else if (type == QLatin1String("Object file") || type == QLatin1String("Externally Built Object file")) {
            // The paths are absolute because the objects belong to a project whose directory may
            // differ from this one's.
            outputs += objectFiles(project, true);
        } else if (type == QLatin1String("Executable") && project != m_element) {
            // The closure may hold the element itself, whose own link output must not become its
            // input.
            const QString output = s->additionalLinkOutput(project, m_configuration, true);
            if (!output.isEmpty())
                outputs.append(output);
        }
    }
    return outputs;
}

// A linker script stands alone: when there is one, neither the memory map nor the section
// placement file counts as an input.
QStringList ElementSteps::linkerFiles()
{
    QString name;
    if (s->linkerScriptFileName(m_element, m_configuration, name))
        return {name};
    QStringList files;
    if (s->memoryMapFileName(m_element, m_configuration, name))
        files.append(name);
    if (s->sectionPlacementFileName(m_element, m_configuration, name))
        files.append(name);
    return files;
}

// Order matters here: the inputs are gathered before the test, old outputs are removed before the
// commands run, and the builder has to accept the new file before the post-link command sees it.
bool ElementSteps::link()
{
    updateOperation();
    Target target;
    target.name = s->stepOutputFileName(BuildKind::Link, m_element, m_configuration, false);

    QStringList objects = objectFiles(m_element, false);
    // Sorting brings equal names together for adjacent_find: a.o, b.o, a.o becomes a.o, a.o, b.o.
    // It is done on a copy because the linker should get the objects in their collected order.
    QStringList sorted = objects;
    std::sort(sorted.begin(), sorted.end());
    const auto duplicate = std::adjacent_find(sorted.cbegin(), sorted.cend());
    if (duplicate != sorted.cend()) {
        if (m_builder)
            m_builder->error(QStringLiteral("The object file ") + *duplicate +
                             QStringLiteral(" has been supplied more than once"));
        // The result false also stands for "up to date", so buildFailed is what tells the caller
        // to stop.
        s->buildFailed = true;
        return false;
    }

    const QStringList dependencies = dependencyOutputs();
    for (const QString& library : s->libraries(m_element, m_configuration)) {
        QString path;
        QDateTime time;
        // quiet is passed as false, so a missing library is reported even in a quiet run; only
        // libraries that were found join the objects.
        if (checkTargetFile(m_projectDirectory, library, path, time, m_builder, false))
            objects.append(library);
    }

    // Runs last, once the main target has passed: a missing post-link output or map file also
    // calls for a new link.
    const auto furtherOutputs = [&](const Target& t) {
        return s->checkPostLinkOutput(m_element, m_configuration, t.path, m_builder, m_quiet) &&
               s->checkLinkerMapFile(m_element, m_configuration, t.path, m_builder, m_quiet);
    };
    if (!outOfDate(BuildKind::Link, target, objects + dependencies + linkerFiles(), nullptr, furtherOutputs,
                   QLatin1Char('\'') + target.name + QStringLiteral("' is up to date")))
        return false;

    // The dependencies' outputs took part in the test above in any case, but they reach the linker
    // only with this option set to Yes.
    if (value(s->link_dependent_projects) == kYes)
        objects += dependencies;
    if (m_clean)
        s->removeLinkOutputs(m_element, m_configuration, target.path, m_quiet, m_builder);
    if (decideOnly())
        return true;

    UserCommands commands(s, m_element, m_configuration, m_builder, m_flags);
    commands.issue(UserCommand::PreLink);
    if (stopped())
        return true;

    commands.defineTarget(target.name, target.path);
    if (!value(s->external_link_command).isEmpty()) {
        // If the object list cannot be defined, the external command would run without its inputs,
        // so the build fails before it is issued.
        if (!commands.defineObjects(objects)) {
            s->buildFailed = true;
            return true;
        }
        commands.defineLinkMacros();
        commands.issue(UserCommand::ExternalLink);
    } else {
        s->buildCompilerCommandLine(m_element, m_configuration, BuildKind::Link, target.name, target.path, objects,
                                    m_builder, m_flags, m_quiet, m_clean, !(m_flags & BuildFlag::NoDependencyFiles));
    }
    if (stopped())
        return true;
    // A refused output is removed, so that the next run finds no target and links again instead of
    // taking the file as up to date.
    if (!m_builder->acceptOutput(target.path)) {
        s->removeLinkOutputs(m_element, m_configuration, target.path, m_quiet, m_builder);
        s->buildFailed = true;
        return false;
    }
    if (stopped())
        return true;

    commands.definePostLinkOutput();
    commands.issue(UserCommand::PostLink);
    return true;
}

// Has the course of a compile step, but with the project's objects as its only inputs and with no
// command ahead of the archiver.
bool ElementSteps::archive()
{
    updateOperation();
    Target target;
    target.name = s->stepOutputFileName(BuildKind::Archive, m_element, m_configuration, false);
    const QStringList objects = objectFiles(m_element, false);
    if (!outOfDate(BuildKind::Archive, target, objects, nullptr, nullptr,
                   QLatin1Char('\'') + target.name + QStringLiteral("' is up to date")))
        return false;

    // The old archive is removed before the new one is made, so no members of it can carry over.
    if (m_clean) {
        remove(target.path);
        QStringList intermediates;
        s->intermediateFileNames(m_element, m_configuration, BuildKind::Archive, target.path, intermediates);
        for (const QString& file : qAsConst(intermediates))
            remove(file);
    }
    if (decideOnly())
        return true;

    UserCommands commands(s, m_element, m_configuration, m_builder, m_flags);
    commands.defineTarget(target.name, target.path);
    if (!value(s->external_archive_command).isEmpty()) {
        if (!commands.defineObjects(objects)) {
            s->buildFailed = true;
            return true;
        }
        commands.issue(UserCommand::ExternalArchive);
    } else {
        s->buildCompilerCommandLine(m_element, m_configuration, BuildKind::Archive, target.name, target.path, objects,
                                    m_builder, m_flags, m_quiet, m_clean, !(m_flags & BuildFlag::NoDependencyFiles));
    }
    if (stopped())
        return true;

    commands.issue(UserCommand::PostArchive);
    return true;
}

bool ElementSteps::stageFile()
{
    updateOperation();
    Target target;
    target.name = s->stepOutputFileName(BuildKind::Stage, m_element, m_configuration, false);
    // Without an output name there is nothing to compare, so the test is skipped and the step runs
    // each time.
    if (!target.name.isEmpty()) {
        const QString source = absolute(s->expandedFileName(m_element, m_configuration));
        if (!outOfDate(BuildKind::Stage, target, {source}, nullptr, nullptr,
                       QLatin1Char('\'') + target.name + QStringLiteral("' is up to date.")))
            return false;
    }
    if (m_clean && target.existed)
        remove(target.path);
    if (decideOnly())
        return true;

    UserCommands commands(s, m_element, m_configuration, m_builder, m_flags);
    commands.defineStageOutput(target.path);
    // Unlike compile, this passes on the result of the command, so the enclosing element is forced
    // only when issue returns true.
    return commands.issue(UserCommand::Stage);
}

// Has no target of its own to test. It runs only when force is set, that is after a child was
// staged again or on a requested rebuild, and only if the command is not empty once its macros are
// expanded.
bool ElementSteps::postStage()
{
    if (s->expandMacros(m_element, value(s->builtin.stage_post_build_command), m_configuration).isEmpty() || !m_force)
        return false;
    if (decideOnly())
        return true;
    UserCommands commands(s, m_element, m_configuration, m_builder, m_flags);
    commands.issue(UserCommand::PostStage);
    return true;
}

bool ElementSteps::combine()
{
    updateOperation();
    Target target;
    target.name = s->stepOutputFileName(BuildKind::Combine, m_element, m_configuration, false);
    QStringList inputs;
    // The inputs serve twice: their times decide whether to combine again, and the same list is
    // handed to the command.
    s->collectBuildFiles(s->firstChildElement(m_element), m_configuration, inputs);
    // An empty name skips the test through the short circuit, and the step then always goes on.
    if (!target.name.isEmpty() && !outOfDate(BuildKind::Combine, target, inputs, nullptr, nullptr,
                                             QLatin1Char('\'') + target.name + QStringLiteral("' is up to date")))
        return false;
    if (m_clean && target.existed)
        remove(target.path);
    if (decideOnly())
        return true;

    UserCommands commands(s, m_element, m_configuration, m_builder, m_flags);
    commands.defineCombining(target.path, inputs);
    return commands.issue(UserCommand::Combine);
}

// Makes no test of its own, since the times of the external project's files are not known here;
// the command is issued on each request.
bool ElementSteps::externalBuild()
{
    if (!m_element->isProject() || !m_builder)
        return false;
    UserCommands commands(s, m_element, m_configuration, m_builder, m_flags);
    // Issued ahead of the check below, so that cleaning also happens when NoCommands is set; a
    // failed clean then prevents the build.
    if (m_clean)
        commands.issue(UserCommand::ExternalClean);
    if (s->buildFailed || (m_flags & BuildFlag::NoCommands) || s->buildCancelRequested)
        return false;
    return commands.issue(UserCommand::ExternalBuild);
}

} // namespace

// Works depth first: the children are built before the element that uses their outputs. The result
// is true when something was made again or would have to be, and this forces the parent. A false
// result may mean up to date, failed or cancelled, which buildFailed and buildCancelRequested tell
// apart.
bool StandardProjectSystem::generateBuildSteps(ProjectElement* element, const QString& configuration, Builder* builder,
                                               Idler* idler, int flags)
{
    if (!element || element->isConfiguration())
        return false;
    if (idler)
        idler->idle();
    loadGenericOptions(element, configuration);
    ProjectElement* project = enclosingProject(element);
    const QString projectDirectory = project ? project->filePath() : QString();

    // The value starts from the request and the element's own property; children and unity folders
    // can only add to it or replace it before the steps are created.
    bool force = (flags & BuildFlag::AlwaysRebuild) ||
                 inheritedPropertyValue(element, builtin.build_always_rebuild, configuration) == kYes;
    bool childrenHandled = (flags & BuildFlag::ElementOnly) != 0;
    if (isUnityBuildFolder(element, configuration, flags)) {
        // The unity generator deals with the folder's files itself, so the loop below must not
        // compile them a second time.
        force = generateUnityFolder(this, element, configuration, builder, idler, flags, force);
        childrenHandled = true;
    }

    const BuildKind kind = buildKind(element, configuration);
    // An external project's children are not visited, as its own command builds them.
    if (kind != BuildKind::ExternalBuild && !childrenHandled) {
        if (buildFailed)
            return false;
        for (ProjectElement* child : element->childElements()) {
            if (buildCancelRequested)
                break;
            // One rebuilt child is enough: if only b.c of a.c and b.c is out of date, the project
            // is still linked again. The loop goes on, because the remaining children need their
            // own tests.
            if (generateBuildSteps(child, configuration, builder, idler, flags))
                force = true;
            if (buildFailed)
                return false;
        }
    } else if (buildFailed) {
        return false;
    }
    if (buildCancelRequested)
        return false;

    // Created only now because it copies force, which is final once the children are done.
    ElementSteps steps(this, element, configuration, builder, idler, flags, projectDirectory, force);
    switch (kind) {
    case BuildKind::None:
        // A folder has no step but hands the flag upwards, so that a file compiled inside it still
        // forces the project's link.
        return element->isFolder() && force;
    case BuildKind::Excluded:
        return false;
    case BuildKind::CompileC:
    case BuildKind::CompileCpp:
    case BuildKind::Assemble:
        return steps.compile(kind);
    case BuildKind::ExternalBuild:
        return steps.externalBuild();
    case BuildKind::Link:
        return steps.link();
    case BuildKind::Archive:
        return steps.archive();
    case BuildKind::Stage:
        // Files are staged one by one as children; the project itself then only runs the command
        // that follows them.
        return element->isProject() ? steps.postStage() : steps.stageFile();
    case BuildKind::Combine:
        return steps.combine();
    }
    return false;
}
