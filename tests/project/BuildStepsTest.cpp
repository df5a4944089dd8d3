/*
 * Runs the build step generator on small projects and checks which steps it chooses, in what
 * order, with which commands and which messages. A recording builder replaces the real tools: it
 * logs the calls it gets and creates the output files, so a later build finds real files with real
 * times. The typical test builds once, sets the file times so that nothing is out of date, changes
 * one thing, builds again and compares the log. The builder and the generator share the failure
 * and cancel flags of the project system, and these persist between builds of one tree.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"
#include "project/environment/PunctuationProvider.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <utime.h>

namespace {

using testconfigurations::kDebug;

// Expected titles are quoted through the provider, so the tests do not fix which quote character
// is in use.
QString q(const QString& name)
{
    return g_punctuationProvider.singleQuoted(name);
}

// Sets access and modification time to now minus the given seconds. The tests use ages of 0, 60
// and 120, far enough apart that whole-second times and the running time of a test do not blur the
// order. A missing file fails the test, but the assertion leaves only this helper and the caller
// goes on.
void setAge(const QString& path, int secondsAgo)
{
    const time_t when = time(nullptr) - secondsAgo;
    utimbuf times{when, when};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0) << path.toStdString();
}

// Logs every call the generator makes. Each command "makes" its output file,
// except one that names failOn, which fails the build.
class RecordingBuilder : public Builder {
public:
    explicit RecordingBuilder(ProjectSystem* givenSystem) : system(givenSystem) {}

    void beginGroup(ProjectElement*, const QString& title, const QString&, int logFlags) override
    {
        // The generator is expected to open its groups without any log flags.
        EXPECT_EQ(logFlags, 0);
        // The first word of a log line is its kind. groups(), runs() and texts() sort the lines by
        // it, so a changed prefix needs a matching change there.
        log.append(QStringLiteral("begin ") + title);
    }
    void endGroup(ProjectElement*, const QString&) override { log.append(QStringLiteral("end")); }
    void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
    {
        // The bar makes the boundaries between arguments visible: "cc", "-c" and "a b.c" become
        // "run cc|-c|a b.c".
        log.append(QStringLiteral("run ") + arguments.join(QLatin1Char('|')));
        // Directories and outputs are recorded for failing commands too, so on a fresh tree index
        // i in both lists belongs to entry i of runs().
        directories.append(directory);
        outputs.append(output);
        for (const QString& argument : arguments) {
            // An empty suffix matches any argument, so without the first condition every command
            // with arguments would fail.
            if (!failOn.isEmpty() && argument.endsWith(failOn)) {
                system->buildFailed = true;
                // Returning here leaves no output file behind, as a failed tool would.
                return;
            }
        }
        if (output.isEmpty() || !makeOutputs)
            return;
        // Output directories need not exist yet, and opening the file does not create them.
        QDir().mkpath(QFileInfo(output).absolutePath());
        // The file is left empty and gets the current time, which makes it newer than sources aged
        // by setAge.
        QFile file(output);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << output.toStdString();
    }
    void error(const QString& text) override { log.append(QStringLiteral("error ") + text); }
    void note(const QString& text) override { log.append(QStringLiteral("note ") + text); }
    void message(const QString& text) override { log.append(QStringLiteral("message ") + text); }
    void verboseMessage(const QString& text) override { log.append(QStringLiteral("verbose ") + text); }
    // Only the file name is logged, but the answer depends on the full path: an output that was
    // not written is refused.
    bool acceptOutput(const QString& path) override
    {
        log.append(QStringLiteral("accept ") + QFileInfo(path).fileName());
        return QFileInfo::exists(path);
    }

    // The group titles in order.
    QStringList groups() const
    {
        QStringList titles;
        // The mid(6) below cuts off "begin ", which is six characters long.
        for (const QString& line : log)
            if (line.startsWith(QLatin1String("begin ")))
                titles.append(line.mid(6));
        return titles;
    }
    // One entry for each command, in order, with "run " cut off and the arguments still joined by
    // bars.
    QStringList runs() const
    {
        QStringList lines;
        for (const QString& line : log)
            if (line.startsWith(QLatin1String("run ")))
                lines.append(line.mid(4));
        return lines;
    }
    // Keeps what the other filters leave over, that is the error, note, message and verbose lines.
    // Their prefix stays, so a test can tell the kinds apart.
    QStringList texts() const
    {
        QStringList lines;
        for (const QString& line : log)
            if (!line.startsWith(QLatin1String("begin ")) && !line.startsWith(QLatin1String("run ")) &&
                line != QLatin1String("end") && !line.startsWith(QLatin1String("accept ")))
                lines.append(line);
        return lines;
    }

    // Not owned. runCommand returns nothing, so a failure is reported by setting buildFailed here.
    ProjectSystem* system;
    QStringList log;
    QStringList directories;
    QStringList outputs;
    // A command fails if one of its arguments ends with this text. While it is empty, no command
    // fails.
    QString failOn;
    // When false, commands appear to succeed but write nothing, which only acceptOutput can
    // reveal.
    bool makeOutputs = true;
};

// Counts the callbacks so that tests can tell how many elements were walked and how many steps
// were announced.
class CountingIdler : public Idler {
public:
    void idle() override { ++idles; }
    void updateOperation(ProjectElement*, const QString&) override { ++updates; }
    int idles = 0;
    int updates = 0;
};

// An executable project "app" with a.c, b.c and c.c (a.c and c.c include
// h.h); the tools are stand-ins that only create their outputs.
struct BuildTree : StandardTestTree {
    // The system belongs to the base class and so is constructed before the builder that keeps its
    // address.
    BuildTree() : builder(&system)
    {
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        // The order here fixes the indexes: 0 is a.c, 1 is b.c and 2 is c.c in object(),
        // compiling() and the dependency files.
        for (const char* name : {"a.c", "b.c", "c.c"}) {
            sources.append(file(app, QLatin1String(name)));
            write(QStringLiteral("app/") + QLatin1String(name), "int x;\n");
        }
        // The header is a file on disk but no element of the project, so only a dependency file
        // can connect it to an object.
        header = write(QStringLiteral("app/h.h"), "\n");
        projectDirectory = app->filePath();
        // The link makes no further outputs.
        set(app, system.linker_output_format, QStringLiteral("None"));
        set(app, system.linker_map_file, QStringLiteral("No"));
    }

    // Returns the generator's result: true if a step was needed, false if nothing was out of date
    // but also if the build failed, so tests look at buildFailed to tell these apart. A null
    // element means the application project and a null builder means the tree's own. Only the log
    // of that own builder is cleared; its directories and outputs grow from build to build.
    bool build(int flags = 0, ProjectElement* element = nullptr, Builder* with = nullptr)
    {
        builder.log.clear();
        return system.generateBuildSteps(element ? element : app, kDebug, with ? with : &builder, &idler, flags);
    }
    QString object(int index) { return objectName(sources.at(index)); }
    QString objectName(ProjectElement* element)
    {
        // The last argument false asks for the name relative to the project directory, as it
        // appears in messages. path() turns it into an absolute name.
        return system.stepOutputFileName(system.buildKind(element, kDebug), element, kDebug, false);
    }
    QString path(const QString& name) const { return projectDirectory + QLatin1Char('/') + name; }
    QString linkName() { return system.stepOutputFileName(BuildKind::Link, app, kDebug, false); }
    QString compiling(int index) const { return QStringLiteral("Compiling ") + q(sources.at(index)->fileName()); }
    QString linking() { return QStringLiteral("Linking ") + q(QFileInfo(linkName()).fileName()); }
    // Sources two minutes old, every output one minute old.
    void settle()
    {
        // Works because the sources lie directly in the project directory. Files that a test adds
        // without appending them to sources are not aged here.
        for (ProjectElement* source : qAsConst(sources))
            setAge(path(source->fileName()), 120);
        setAge(header, 120);
        // setAge fails on a missing file, so outputs that have not been built are passed over.
        for (int i = 0; i < sources.size(); ++i)
            if (QFileInfo::exists(path(object(i))))
                setAge(path(object(i)), 60);
        if (QFileInfo::exists(path(linkName())))
            setAge(path(linkName()), 60);
    }
    // The dependency file gcc -MD would write for source index: the source, then h.h.
    void writeDependencyFile(int index)
    {
        const QString objectPath = path(object(index));
        // The generator itself supplies the name, so the file lies where the next build looks for
        // it.
        const QString dependencyFile = system.dependencyFileName(sources.at(index), kDebug, objectPath, true);
        QDir().mkpath(QFileInfo(dependencyFile).absolutePath());
        QFile out(dependencyFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // In make syntax an unescaped space ends a file name, so spaces inside names need a
        // backslash.
        const auto escaped = [](QString name) { return name.replace(QLatin1Char(' '), QStringLiteral("\\ ")); };
        // For index 0 this writes the object, a colon and a.c, then a continued line with h.h.
        // After a blank line h.h follows again as a target without prerequisites, a form the
        // reader of the file has to accept as well.
        out.write((escaped(object(index)) + QStringLiteral(": ") + escaped(path(sources.at(index)->fileName())) +
                   QStringLiteral(" \\\n ") + escaped(header) + QStringLiteral("\n\n") + escaped(header) +
                   QStringLiteral(":\n"))
                      .toLocal8Bit());
        // Closing flushes the text and so changes the file time. It has to happen before the age
        // is set.
        out.close();
        setAge(dependencyFile, 60);
    }

    RecordingBuilder builder;
    CountingIdler idler;
    ProjectElement* app = nullptr;
    QList<ProjectElement*> sources;
    QString header;
    QString projectDirectory;
};

TEST(BuildSteps, FirstBuildThenUpToDate)
{
    BuildTree tree;
    // No object exists yet, so each step is due whatever the file times are.
    EXPECT_TRUE(tree.build());
    EXPECT_EQ(tree.builder.groups(),
              QStringList({tree.compiling(0), tree.compiling(1), tree.compiling(2), tree.linking()}));
    EXPECT_EQ(tree.builder.texts(),
              QStringList({QStringLiteral("message ") + tree.object(0) + QStringLiteral(" does not exist."),
                           QStringLiteral("message ") + tree.object(1) + QStringLiteral(" does not exist."),
                           QStringLiteral("message ") + tree.object(2) + QStringLiteral(" does not exist."),
                           QStringLiteral("message ") + tree.linkName() + QStringLiteral(" does not exist.")}));
    // Every group is closed, the link output is confirmed.
    EXPECT_EQ(tree.builder.log.count(QStringLiteral("end")), 4);
    EXPECT_TRUE(tree.builder.log.contains(QStringLiteral("accept ") + QFileInfo(tree.linkName()).fileName()));
    EXPECT_EQ(tree.builder.outputs.last(), tree.path(tree.linkName()));
    // The result true does not rule out a failure by itself, so the flag is checked too.
    EXPECT_FALSE(tree.system.buildFailed);
    // One idle per element walked; one operation per step.
    EXPECT_EQ(tree.idler.idles, 4);
    EXPECT_EQ(tree.idler.updates, 4);

    tree.settle();
    // With sources at 120 seconds and outputs at 60, nothing is older than its inputs, so no step
    // is due and the result is false.
    EXPECT_FALSE(tree.build());
    EXPECT_TRUE(tree.builder.groups().isEmpty());
    EXPECT_EQ(tree.builder.texts(),
              QStringList({QStringLiteral("verbose '") + tree.object(0) + QStringLiteral("' is up to date"),
                           QStringLiteral("verbose '") + tree.object(1) + QStringLiteral("' is up to date"),
                           QStringLiteral("verbose '") + tree.object(2) + QStringLiteral("' is up to date"),
                           QStringLiteral("verbose '") + tree.linkName() + QStringLiteral("' is up to date")}));

    // Quiet: the same decision without a word.
    EXPECT_FALSE(tree.build(BuildFlag::Quiet));
    // The log is empty as a whole: without a link step there is no output to accept either.
    EXPECT_TRUE(tree.builder.log.isEmpty());
}

TEST(BuildSteps, TouchedHeaderRecompilesItsDependantsOnly)
{
    BuildTree tree;
    ASSERT_TRUE(tree.build());
    // b.c gets no dependency file, so a change to the header must not touch its object.
    tree.writeDependencyFile(0);
    tree.writeDependencyFile(2);
    tree.settle();
    // Makes sure that the dependency files alone cause no rebuild. Otherwise the checks below
    // would prove nothing about the header.
    ASSERT_FALSE(tree.build(BuildFlag::Quiet));

    setAge(tree.header, 0);
    // Both times are read before the build, because building creates the object anew and changes
    // its time.
    const QString headerTime = QFileInfo(tree.header).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    const QString objectTime =
        QFileInfo(tree.path(tree.object(0))).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    EXPECT_TRUE(tree.build());
    EXPECT_EQ(tree.builder.groups(), QStringList({tree.compiling(0), tree.compiling(2), tree.linking()}));
    EXPECT_TRUE(tree.builder.log.contains(QStringLiteral("message ") + tree.header + QStringLiteral(" (") + headerTime +
                                          QStringLiteral(") is newer than ") + tree.object(0) + QStringLiteral(" (") +
                                          objectTime + QStringLiteral(").")))
        << tree.builder.log.join(QLatin1Char('\n')).toStdString();
    // The object of b.c is still reported as current, even though the link runs again for the
    // other two.
    EXPECT_TRUE(
        tree.builder.log.contains(QStringLiteral("verbose '") + tree.object(1) + QStringLiteral("' is up to date")));

    // A header the dependency file names that is gone rebuilds too.
    tree.settle();
    // The header is removed after settling, since settle() sets its age and would fail without it.
    // Its absence is then the only reason left to compile.
    QFile::remove(tree.header);
    EXPECT_TRUE(tree.build());
    EXPECT_EQ(tree.builder.groups(), QStringList({tree.compiling(0), tree.compiling(2), tree.linking()}));
    EXPECT_TRUE(
        tree.builder.log.contains(QStringLiteral("message ") + tree.header + QStringLiteral(" does not exist.")));
}

TEST(BuildSteps, ChangedOptionRecompiles)
{
    BuildTree tree;
    ASSERT_TRUE(tree.build());
    tree.settle();
    // All file times are settled, so only the changed property can make the object of b.c out of
    // date.
    tree.system.setPropertyValue(tree.sources.at(1), tree.system.c_preprocessor_definitions, kDebug,
                                 QStringLiteral("X=1"));
    EXPECT_TRUE(tree.build());
    EXPECT_EQ(tree.builder.groups(), QStringList({tree.compiling(1), tree.linking()}));
    // The note uses the display name of the property, not its identifier.
    EXPECT_TRUE(tree.builder.log.contains(QStringLiteral("note Preprocessor Definitions property has changed.")));
    // The new definition reaches the command.
    EXPECT_TRUE(tree.builder.runs().first().contains(QStringLiteral("|-DX=1|")));
}

TEST(BuildSteps, RebuildQuietlyRebuildsEverythingWithoutTexts)
{
    BuildTree tree;
    ASSERT_TRUE(tree.build());
    tree.settle();
    // The objects are all current after settle(), so the rebuild flag alone causes the four steps.
    EXPECT_TRUE(tree.build(BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner));
    EXPECT_EQ(tree.builder.groups(),
              QStringList({tree.compiling(0), tree.compiling(1), tree.compiling(2), tree.linking()}));
    EXPECT_TRUE(tree.builder.texts().isEmpty()) << tree.builder.texts().join(QLatin1Char('\n')).toStdString();

    // Always rebuild on one file: that file and the link.
    tree.set(tree.sources.at(2), tree.system.builtin.build_always_rebuild, QStringLiteral("Yes"));
    // The other two objects are current and stay. The link follows because one of its inputs is
    // made again.
    EXPECT_TRUE(tree.build(BuildFlag::Quiet));
    EXPECT_EQ(tree.builder.groups(), QStringList({tree.compiling(2), tree.linking()}));
}

TEST(BuildSteps, FailedCompileStopsTheWalk)
{
    BuildTree tree;
    // The suffix matches the absolute path of b.c in the compile command and not that of a.c or
    // c.c.
    tree.builder.failOn = QStringLiteral("/b.c");
    // The result is false although a.c was compiled: a failure outweighs the steps already done.
    EXPECT_FALSE(tree.build());
    EXPECT_EQ(tree.builder.groups(), QStringList({tree.compiling(0), tree.compiling(1)}));
    EXPECT_TRUE(tree.system.buildFailed);

    // Already failed: nothing is walked, though the idler was told.
    tree.idler.idles = 0;
    // buildFailed is still set from the build before, and that alone keeps this one from starting.
    EXPECT_FALSE(tree.build());
    EXPECT_TRUE(tree.builder.log.isEmpty());
    EXPECT_EQ(tree.idler.idles, 1);
}

TEST(BuildSteps, CancelStopsBeforeTheNextStep)
{
    BuildTree tree;
    // Lets the first command finish normally and only then asks for a cancel, so the request
    // arrives while a step is under way.
    struct CancellingBuilder : RecordingBuilder {
        using RecordingBuilder::RecordingBuilder;
        void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
        {
            RecordingBuilder::runCommand(directory, arguments, output);
            system->buildCancelRequested = true;
        }
    } cancelling(&tree.system);
    // The tree's build() does not clear the log of a builder passed in, which is harmless here
    // because this one is new.
    EXPECT_FALSE(tree.build(0, nullptr, &cancelling));
    EXPECT_EQ(cancelling.groups(), QStringList({tree.compiling(0)}));
    // buildCancelRequested is the wish set by the builder. buildCancelled is how the generator
    // shows that it stopped because of it.
    EXPECT_TRUE(tree.system.buildCancelled);
}

TEST(BuildSteps, DuplicateObjectFileFailsTheLink)
{
    BuildTree tree;
    // Two sources share one object name. The generator notices this when it collects the objects
    // for the link, so all three compiles still run.
    tree.set(tree.sources.at(1), tree.system.builtin.build_object_file_name, QStringLiteral("same.o"));
    tree.set(tree.sources.at(2), tree.system.builtin.build_object_file_name, QStringLiteral("same.o"));
    EXPECT_FALSE(tree.build(BuildFlag::Quiet | BuildFlag::AlwaysRebuild));
    EXPECT_EQ(tree.builder.groups(), QStringList({tree.compiling(0), tree.compiling(1), tree.compiling(2)}));
    // Quiet does not suppress errors. The link group is never opened, since the error comes before
    // it.
    EXPECT_EQ(tree.builder.texts(),
              QStringList(QStringLiteral("error The object file same.o has been supplied more than once")));
    EXPECT_TRUE(tree.system.buildFailed);
}

TEST(BuildSteps, MissingOptionsFileFailsTheCompile)
{
    BuildTree tree;
    const QString missing = tree.dir.path() + QStringLiteral("/none.txt");
    // The option is set on the project but takes effect when its files are compiled.
    tree.set(tree.app, tree.system.c_additional_options_from_file, missing);
    EXPECT_FALSE(tree.build(BuildFlag::Quiet));
    // The whole log is this one line: the options file is read before a group is opened or a
    // command is run.
    EXPECT_EQ(tree.builder.log, QStringList(QStringLiteral("error Cannot load options file: ") + missing));
    EXPECT_TRUE(tree.system.buildFailed);
}

TEST(BuildSteps, LinkOutputNotConfirmed)
{
    BuildTree tree;
    // Set so that the test can show that the post-link command is skipped when the link output is
    // refused.
    tree.set(tree.app, tree.system.linker_post_build_command, QStringLiteral("post"));
    // Overrides the "No" from the tree's constructor. Without a map file there would be no
    // leftover to remove.
    tree.set(tree.app, tree.system.linker_map_file, QStringLiteral("Yes"));
    // An old map file stands for what a failed link leaves behind.
    QString map;
    ASSERT_TRUE(tree.system.linkerMapFileName(tree.app, kDebug, tree.path(tree.linkName()), map));
    // write() takes a path relative to the root of the tree, while the map name is made for the
    // disk, so it is converted first.
    tree.write(QDir(tree.dir.path()).relativeFilePath(map), "old");
    // The compiles write nothing either, yet the walk reaches the link, because only the link
    // output is confirmed.
    tree.builder.makeOutputs = false;
    EXPECT_FALSE(tree.build(BuildFlag::Quiet));
    EXPECT_TRUE(tree.system.buildFailed);
    // The link is the last group, so the post-link command was not started.
    EXPECT_EQ(tree.builder.groups().last(), tree.linking());
    EXPECT_EQ(tree.builder.log.last(), QStringLiteral("accept ") + QFileInfo(tree.linkName()).fileName());
    // The old map file must not survive a refused link, where it could pass for a result of it.
    EXPECT_FALSE(QFileInfo::exists(map));
}

TEST(BuildSteps, UserCommandsAroundCompileAndLink)
{
    BuildTree tree;
    // The two compile commands are set on a.c alone, so b.c and c.c are compiled without any
    // commands around them.
    tree.set(tree.sources.at(0), tree.system.compile_pre_build_command, QStringLiteral("pre $(InputFileName)"));
    tree.set(tree.sources.at(0), tree.system.compile_post_build_command, QStringLiteral("post $(RelTargetPath)"));
    tree.set(tree.app, tree.system.linker_pre_build_command, QStringLiteral("prelink"));
    // The text is split at && into two separate commands, "one" with its path and "two", both
    // within one group.
    tree.set(tree.app, tree.system.linker_post_build_command, QStringLiteral("one $(TargetPath) && two"));
    EXPECT_TRUE(tree.build(BuildFlag::Quiet));
    // The space at the end of the user command titles is part of the title and has to match.
    EXPECT_EQ(tree.builder.groups(),
              QStringList({QStringLiteral("Pre-compile command "), tree.compiling(0),
                           QStringLiteral("Post-compile command "), tree.compiling(1), tree.compiling(2),
                           QStringLiteral("Pre-link command "), tree.linking(), QStringLiteral("Post-link command ")}));
    const QStringList runs = tree.builder.runs();
    EXPECT_EQ(runs.first(), QStringLiteral("pre|a.c"));
    // Run 0 is the pre-compile command, run 1 the compile of a.c and run 2 its post-compile
    // command, which receives the object name relative to the project.
    EXPECT_EQ(runs.at(2), QStringLiteral("post|") + tree.object(0));
    EXPECT_EQ(runs.at(runs.size() - 2), QStringLiteral("one|") + tree.path(tree.linkName()));
    EXPECT_EQ(runs.last(), QStringLiteral("two"));
}

TEST(BuildSteps, ExternalCompileAndLinkKeepFileNamesWhole)
{
    BuildTree tree;
    // The name holds spaces, quotes, a redirection sign and a semicolon, all of which could split
    // or alter a command line. It is not appended to sources, so its object is found through
    // objectName().
    ProjectElement* odd = tree.file(tree.app, QStringLiteral("we ird \"q\" >x; y.c"));
    tree.write(QStringLiteral("app/we ird \"q\" >x; y.c"), "int y;\n");
    // Only the input path is quoted in the template. The other macros must keep their values whole
    // without quotes, while $(Defines) has to become several arguments.
    tree.set(tree.app, tree.system.external_c_compile_command,
             QStringLiteral("cc -c $(Defines) -MF $(DependencyPath) -o $(RelTargetPath) \"$(InputPath)\""));
    tree.set(tree.app, tree.system.external_link_command, QStringLiteral("ld -o $(TargetPath) $(Objects)"));
    // The list "A;B=2" turns into the two arguments -DA and -DB=2.
    tree.set(tree.app, tree.system.c_preprocessor_definitions, QStringLiteral("A;B=2"));
    EXPECT_TRUE(tree.build(BuildFlag::Quiet));
    const QStringList runs = tree.builder.runs();
    // Four compiles and one link. The assertion stops the test before the indexes below could go
    // out of range.
    ASSERT_EQ(runs.size(), 5);
    const QString oddObject = tree.objectName(odd);
    EXPECT_EQ(runs.at(3), QStringLiteral("cc|-c|-DA|-DB=2|-MF|") +
                              tree.system.dependencyFileName(odd, kDebug, tree.path(oddObject), true) +
                              QStringLiteral("|-o|") + oddObject + QLatin1Char('|') +
                              tree.path(QStringLiteral("we ird \"q\" >x; y.c")));
    // $(Objects) becomes one argument per object in project order, so the added file comes last.
    EXPECT_EQ(runs.at(4),
              QStringLiteral("ld|-o|") + tree.path(tree.linkName()) + QLatin1Char('|') +
                  QStringList({tree.object(0), tree.object(1), tree.object(2), oddObject}).join(QLatin1Char('|')));
    // Shares its index with the runs, and shows that the compile is run in the project directory.
    EXPECT_EQ(tree.builder.directories.at(3), tree.projectDirectory);
    EXPECT_EQ(tree.builder.groups().at(3), QStringLiteral("Compiling ") + q(odd->fileName()));
}

TEST(BuildSteps, NullBuilderAndNoCommandsDecideOnly)
{
    BuildTree tree;
    // Called directly because build() would replace a null builder by its own. The result is still
    // true, as the outputs are missing.
    EXPECT_TRUE(tree.system.generateBuildSteps(tree.app, kDebug, nullptr, nullptr, 0));
    // True once more: the call before had no builder to make anything, and NoCommands only
    // decides.
    EXPECT_TRUE(tree.build(BuildFlag::NoCommands));
    EXPECT_TRUE(tree.builder.groups().isEmpty());
    EXPECT_TRUE(tree.builder.runs().isEmpty());

    // A configuration element yields nothing, not even an idle.
    tree.idler.idles = 0;
    ProjectElement* configuration = tree.system.configurationChild(tree.solution, QStringLiteral("Common"));
    // The lookup may give null, in which case this check is skipped.
    if (configuration) {
        EXPECT_FALSE(tree.build(0, configuration));
        EXPECT_EQ(tree.idler.idles, 0);
    }
    // A solution returns false whatever its projects did.
    EXPECT_FALSE(tree.build(0, tree.solution));
    EXPECT_EQ(tree.builder.groups().size(), 4);
}

TEST(BuildSteps, CleanWithNoCommandsRemovesOutOfDateOutputsOnly)
{
    BuildTree tree;
    ASSERT_TRUE(tree.build());
    tree.writeDependencyFile(0);
    tree.writeDependencyFile(1);
    tree.settle();
    const QString dependency0 =
        tree.system.dependencyFileName(tree.sources.at(0), kDebug, tree.path(tree.object(0)), true);
    const QString dependency1 =
        tree.system.dependencyFileName(tree.sources.at(1), kDebug, tree.path(tree.object(1)), true);

    // Clean without rebuild: up-to-date outputs stay.
    EXPECT_FALSE(tree.build(BuildFlag::Clean | BuildFlag::NoCommands));
    EXPECT_TRUE(QFileInfo::exists(tree.path(tree.object(0))));

    // Only a.c becomes newer than its object. Its object and dependency file must go, and so must
    // the link output that depends on them, while the files of b.c stay.
    setAge(tree.path(QStringLiteral("a.c")), 0);
    EXPECT_TRUE(tree.build(BuildFlag::Clean | BuildFlag::NoCommands));
    EXPECT_TRUE(tree.builder.groups().isEmpty());
    EXPECT_TRUE(tree.builder.runs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tree.path(tree.object(0))));
    EXPECT_FALSE(QFileInfo::exists(dependency0));
    EXPECT_TRUE(QFileInfo::exists(tree.path(tree.object(1))));
    EXPECT_TRUE(QFileInfo::exists(dependency1));
    EXPECT_FALSE(QFileInfo::exists(tree.path(tree.linkName())));
    // The note shows the path with the separators of the platform, so the expected text is
    // converted the same way.
    EXPECT_TRUE(tree.builder.log.contains(QStringLiteral("note Remove ") +
                                          QDir::toNativeSeparators(tree.path(tree.object(0)))));

    // Clean and rebuild quietly removes everything, says nothing.
    EXPECT_TRUE(tree.build(BuildFlag::Clean | BuildFlag::NoCommands | BuildFlag::AlwaysRebuild | BuildFlag::Quiet));
    EXPECT_TRUE(tree.builder.log.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(tree.path(tree.object(1))));
    EXPECT_FALSE(QFileInfo::exists(dependency1));
}

TEST(BuildSteps, ElementOnlyLinksWithoutWalking)
{
    BuildTree tree;
    ASSERT_TRUE(tree.build());
    tree.settle();
    // A full build would compile a.c now, which is what makes the next result meaningful.
    setAge(tree.path(QStringLiteral("a.c")), 0);
    // The changed file is not looked at; the link is up to date.
    EXPECT_FALSE(tree.build(BuildFlag::ElementOnly | BuildFlag::Quiet));
    // The rebuild flag applies to the link alone. No compile is started, because the files are not
    // walked.
    EXPECT_TRUE(tree.build(BuildFlag::ElementOnly | BuildFlag::Quiet | BuildFlag::AlwaysRebuild));
    EXPECT_EQ(tree.builder.groups(), QStringList(tree.linking()));
}

TEST(BuildSteps, LibrariesAndDependentProjects)
{
    BuildTree tree;
    ProjectElement* lib = tree.project(QStringLiteral("lib"), QStringLiteral("Library"));
    tree.file(lib, QStringLiteral("l.c"));
    tree.write(QStringLiteral("lib/l.c"), "int l;\n");
    // The dependency is entered under Common, while the builds here use the debug configuration.
    tree.system.addProjectDependency(tree.app, QStringLiteral("Common"), QStringLiteral("lib"));
    const QString existing = tree.write(QStringLiteral("app/libx.a"), "!<arch>\n");
    // One name exists and one does not, both relative to the project directory.
    tree.set(tree.app, tree.system.linker_additional_files, QStringLiteral("libx.a;missing.a"));
    tree.set(tree.app, tree.system.external_link_command, QStringLiteral("ld $(Objects)"));
    tree.set(tree.app, tree.system.link_dependent_projects, QStringLiteral("No"));

    // Building the solution also makes the archive of the library project. The result is ignored,
    // as it is false for a solution in any case, so the failure flag is checked instead.
    tree.build(BuildFlag::Quiet, tree.solution);
    ASSERT_FALSE(tree.system.buildFailed);
    // The last argument true gives a name that can be used on disk without path().
    const QString libraryOutput = tree.system.stepOutputFileName(BuildKind::Archive, lib, kDebug, true);
    ASSERT_TRUE(QFileInfo::exists(libraryOutput));
    tree.settle();
    // settle() knows only the application's own files, so both libraries are aged by hand to be
    // older than the link output.
    setAge(existing, 120);
    setAge(libraryOutput, 120);

    // A missing library is reported even when quiet and does not relink.
    EXPECT_FALSE(tree.build(BuildFlag::Quiet));
    EXPECT_EQ(tree.builder.texts(), QStringList(QStringLiteral("message missing.a does not exist.")));

    // A newer library relinks, but reaches the linker only with link_dependent_projects.
    setAge(libraryOutput, 0);
    EXPECT_TRUE(tree.build(BuildFlag::Quiet));
    // missing.a is left out of the command, and libx.a is passed just as it was written in the
    // property.
    QStringList objects = {tree.object(0), tree.object(1), tree.object(2), QStringLiteral("libx.a")};
    EXPECT_EQ(tree.builder.runs(), QStringList(QStringLiteral("ld|") + objects.join(QLatin1Char('|'))));
    tree.set(tree.app, tree.system.link_dependent_projects, QStringLiteral("Yes"));
    // ElementOnly leaves the compiles out, so the link is the only run. The rebuild flag is needed
    // because the link output was just made.
    EXPECT_TRUE(tree.build(BuildFlag::Quiet | BuildFlag::AlwaysRebuild | BuildFlag::ElementOnly));
    objects.append(libraryOutput);
    EXPECT_EQ(tree.builder.runs(), QStringList(QStringLiteral("ld|") + objects.join(QLatin1Char('|'))));

    // An excluded dependency contributes nothing.
    tree.set(lib, tree.system.builtin.build_exclude_from_build, QStringLiteral("Yes"));
    EXPECT_TRUE(tree.build(BuildFlag::Quiet | BuildFlag::AlwaysRebuild | BuildFlag::ElementOnly));
    // The library was appended last, so this gives back the list from before the dependent project
    // was linked in.
    objects.removeLast();
    EXPECT_EQ(tree.builder.runs(), QStringList(QStringLiteral("ld|") + objects.join(QLatin1Char('|'))));
}

// Staging and combining projects: files s1 and s2 and s3 below the project.
struct CommandProjectTree : StandardTestTree {
    explicit CommandProjectTree(const QString& type) : builder(&system)
    {
        // The member named project hides the base class function of the same name, so the call has
        // to be qualified.
        project = StandardTestTree::project(QStringLiteral("p"), type);
        for (const char* name : {"s1.txt", "s2.txt", "s3.txt"}) {
            files.append(file(project, QLatin1String(name)));
            // Each file holds its own name as content and is aged at once, so outputs made by a
            // build are newer without a settle step.
            setAge(write(QStringLiteral("p/") + QLatin1String(name), name), 120);
        }
    }
    bool build(int flags = 0)
    {
        builder.log.clear();
        // No idler is passed; the generator accepts null for it.
        return system.generateBuildSteps(project, kDebug, &builder, nullptr, flags);
    }
    QString path(const QString& name) { return project->filePath() + QLatin1Char('/') + name; }

    RecordingBuilder builder;
    ProjectElement* project = nullptr;
    QList<ProjectElement*> files;
};

TEST(BuildSteps, StagingCopiesOutOfDateFilesThenPostStage)
{
    CommandProjectTree tree(QStringLiteral("Staging"));
    // $(InputFileName) gives each file a copy of its own: s1.txt goes to out/s1.txt.
    tree.set(tree.project, tree.system.builtin.stage_output_filepath, QStringLiteral("out/$(InputFileName)"));
    tree.set(tree.project, tree.system.builtin.stage_command, QStringLiteral("cp $(InputPath) $(StageOutputFilePath)"));
    // With this value the access rights are left alone, so no chmod command joins the copies.
    tree.set(tree.project, tree.system.builtin.stage_set_readonly, QStringLiteral("Don't"));
    tree.set(tree.project, tree.system.builtin.stage_post_build_command, QStringLiteral("post"));
    const QString copy = tree.path(QStringLiteral("out/"));

    struct Case {
        const char* description;
        int flags;
        const char* touched; // a source made newer than its copy
        QStringList groups;
        bool result;
    };
    // The rows run in order on one tree and build on each other: the second needs the copies made
    // by the first. The post-stage command runs only if at least one file was copied.
    const Case cases[] = {
        {"first build",
         BuildFlag::Quiet,
         nullptr,
         {"Copying " + q("s1.txt"), "Copying " + q("s2.txt"), "Copying " + q("s3.txt"), "Post-stage command"},
         true},
        {"all copies up to date", BuildFlag::Quiet, nullptr, {}, false},
        {"one file newer", BuildFlag::Quiet, "s2.txt", {"Copying " + q("s2.txt"), "Post-stage command"}, true},
        {"rebuild",
         BuildFlag::Quiet | BuildFlag::AlwaysRebuild,
         nullptr,
         {"Copying " + q("s1.txt"), "Copying " + q("s2.txt"), "Copying " + q("s3.txt"), "Post-stage command"},
         true},
    };
    for (const Case& c : cases) {
        if (c.touched)
            setAge(tree.path(QLatin1String(c.touched)), 0);
        EXPECT_EQ(tree.build(c.flags), c.result) << c.description;
        EXPECT_EQ(tree.builder.groups(), c.groups) << c.description;
        // Puts the copies at 60 seconds, between untouched sources at 120 and a touched one at 0.
        for (const QString& output : QDir(copy).entryList(QDir::Files))
            setAge(copy + output, 60);
    }
    // The first run of the last row, the rebuild. Both paths in it are absolute, although the
    // output property is relative.
    EXPECT_EQ(tree.builder.runs().first(), QStringLiteral("cp|") + tree.path(QStringLiteral("s1.txt")) +
                                               QLatin1Char('|') + copy + QStringLiteral("s1.txt"));

    // Not quiet, up to date: the text ends with a full stop.
    setAge(tree.path(QStringLiteral("s2.txt")), 120);
    // s2.txt was still newer than its copy after the loop, so it is aged back before this build to
    // make all three current.
    EXPECT_FALSE(tree.build());
    EXPECT_TRUE(tree.builder.log.contains(QStringLiteral("verbose 'out/s1.txt' is up to date.")));
}

TEST(BuildSteps, StagedFileEdgeCases)
{
    struct Case {
        const char* description;
        const char* output;
        const char* command;
        const char* readonly;
        QStringList runs;
        bool result;
    };
    // "No" makes the copy writable with chmod +w and "Yes" read-only with chmod -w, each after the
    // parts of the command. Without an output path the macro is empty and no chmod runs, even with
    // "Yes". A command of only "&&" consists of two empty parts, so nothing runs and the result is
    // false.
    const Case cases[] = {
        // Without an output path a file is copied every time.
        {"no output path", "", "copy [$(StageOutputFilePath)]", "Yes", {"copy|[]"}, true},
        {"two parts", "o/$(InputFileName)", "a&&b", "No", {"a", "b", "chmod|+w|OUT"}, true},
        {"made read-only", "o/$(InputFileName)", "a", "Yes", {"a", "chmod|-w|OUT"}, true},
        {"nothing to do", "o/$(InputFileName)", "&&", "Yes", {}, false},
    };
    for (const Case& c : cases) {
        // Each row gets a new tree, so the output of one row cannot make the next one current.
        CommandProjectTree tree(QStringLiteral("Staging"));
        tree.set(tree.project, tree.system.builtin.stage_output_filepath, QLatin1String(c.output));
        tree.set(tree.project, tree.system.builtin.stage_command, QLatin1String(c.command));
        tree.set(tree.project, tree.system.builtin.stage_set_readonly, QLatin1String(c.readonly));
        // The generator is called on a single file and not through build(), which would build the
        // project.
        tree.builder.log.clear();
        EXPECT_EQ(tree.system.generateBuildSteps(tree.files.first(), kDebug, &tree.builder, nullptr, 0), c.result)
            << c.description;
        QStringList runs = c.runs;
        // OUT is a marker for the absolute output path, which is known only once the tree exists.
        // The row is constant, so a copy is changed.
        runs.replaceInStrings(QStringLiteral("OUT"), tree.path(QStringLiteral("o/s1.txt")));
        EXPECT_EQ(tree.builder.runs(), runs) << c.description;
        // Every group that was opened is closed.
        EXPECT_EQ(tree.builder.groups().size(), tree.builder.log.count(QStringLiteral("end"))) << c.description;
    }
}

TEST(BuildSteps, CombiningProject)
{
    struct Case {
        const char* description;
        const char* output;
        const char* command;
        // Used only as a yes or no: any value other than zero makes the command "one" fail.
        int failAt;
        QStringList runs;
        bool result;
    };
    // The relative inputs become one argument for each file. If the first part fails, neither the
    // second part nor the chmod is run. Without an output name there is no file to protect, so the
    // chmod is left out, and the command still counts as a step.
    const Case cases[] = {
        {"combined",
         "all.txt",
         "cat $(CombiningRelInputPaths) -o $(CombiningOutputFilePath)",
         0,
         {"cat|s1.txt|s2.txt|s3.txt|-o|OUT", "chmod|-w|OUT"},
         true},
        {"first part fails", "all.txt", "one&&two", 1, {"one"}, false},
        {"no output name", "", "make", 0, {"make"}, true},
    };
    for (const Case& c : cases) {
        CommandProjectTree tree(QStringLiteral("Combining"));
        tree.set(tree.project, tree.system.builtin.combine_output_filepath, QLatin1String(c.output));
        tree.set(tree.project, tree.system.builtin.combine_command, QLatin1String(c.command));
        tree.set(tree.project, tree.system.builtin.combine_set_readonly, QStringLiteral("Yes"));
        if (c.failAt)
            tree.builder.failOn = QStringLiteral("one");
        EXPECT_EQ(tree.build(BuildFlag::Quiet), c.result) << c.description;
        QStringList runs = c.runs;
        runs.replaceInStrings(QStringLiteral("OUT"), tree.path(QStringLiteral("all.txt")));
        EXPECT_EQ(tree.builder.runs(), runs) << c.description;
        // One group holds all parts of the command and is opened even if the first part fails.
        EXPECT_EQ(tree.builder.groups(), QStringList(QStringLiteral("Combining ") + q(QStringLiteral("p"))))
            << c.description;
    }

    // Up to date once made; a newer input combines again.
    CommandProjectTree tree(QStringLiteral("Combining"));
    tree.set(tree.project, tree.system.builtin.combine_output_filepath, QStringLiteral("all.txt"));
    tree.set(tree.project, tree.system.builtin.combine_command, QStringLiteral("cat"));
    ASSERT_TRUE(tree.build());
    // The inputs are 120 seconds old, so an output of 60 is current. Setting s3.txt to 0 further
    // down makes it outdated again.
    setAge(tree.path(QStringLiteral("all.txt")), 60);
    EXPECT_FALSE(tree.build());
    EXPECT_EQ(tree.builder.texts(), QStringList(QStringLiteral("verbose 'all.txt' is up to date")));
    setAge(tree.path(QStringLiteral("s3.txt")), 0);
    EXPECT_TRUE(tree.build(BuildFlag::Quiet));
}

TEST(BuildSteps, ExternallyBuiltProject)
{
    struct Case {
        const char* description;
        const char* build;
        int flags;
        QStringList groups;
        bool result;
    };
    // The clean command runs even with NoCommands, which holds back only the build command.
    // Cleaning alone does not count as a build, so that row gives false.
    const Case cases[] = {
        {"build", "make all", 0, {"Running Build command p"}, true},
        {"clean only", "make all", BuildFlag::Clean | BuildFlag::NoCommands, {"Running Clean command p"}, false},
        {"clean and build", "make all", BuildFlag::Clean, {"Running Clean command p", "Running Build command p"}, true},
        {"no build command", "", 0, {}, false},
    };
    for (const Case& c : cases) {
        CommandProjectTree tree(QStringLiteral("Externally Built Executable"));
        tree.set(tree.project, tree.system.external_build_command, QLatin1String(c.build));
        tree.set(tree.project, tree.system.external_clean_command, QStringLiteral("make clean"));
        tree.set(tree.project, tree.system.external_build_file_name, QStringLiteral("out/p.elf"));
        EXPECT_EQ(tree.build(c.flags), c.result) << c.description;
        EXPECT_EQ(tree.builder.groups(), c.groups) << c.description;
        // Without a build command nothing is recorded, and last() must not be called on an empty
        // list.
        if (c.result) {
            EXPECT_EQ(tree.builder.outputs.last(), tree.path(QStringLiteral("out/p.elf"))) << c.description;
        }
    }

    // A failing clean command keeps the build command back.
    CommandProjectTree tree(QStringLiteral("Externally Built Library"));
    tree.set(tree.project, tree.system.external_build_command, QStringLiteral("make all"));
    tree.set(tree.project, tree.system.external_clean_command, QStringLiteral("make clean"));
    // Matches the last argument of "make clean" and nothing in "make all", so only the clean can
    // fail.
    tree.builder.failOn = QStringLiteral("clean");
    // Clean without NoCommands would run both commands, as the "clean and build" row shows, so the
    // missing second group is due to the failure.
    EXPECT_FALSE(tree.build(BuildFlag::Clean));
    EXPECT_EQ(tree.builder.groups(), QStringList(QStringLiteral("Running Clean command p")));
}

TEST(BuildSteps, UnityFolderCompilesOneFile)
{
    BuildTree tree;
    ProjectElement* folder = tree.folder(tree.app, QStringLiteral("u"));
    tree.file(folder, QStringLiteral("u1.c"));
    ProjectElement* u2 = tree.file(folder, QStringLiteral("u2.c"));
    // The files are written next to the other sources: the folder element adds no directory to
    // their paths.
    tree.write(QStringLiteral("app/u1.c"), "int u1;\n");
    tree.write(QStringLiteral("app/u2.c"), "int u2;\n");
    tree.set(folder, tree.system.unity_build_file_name, QStringLiteral("unity/u.c"));
    // The filter takes u2.c out of the combined file, so it is compiled by itself and only u1.c is
    // included.
    tree.set(folder, tree.system.unity_build_exclude_filter, QStringLiteral("*u2*"));
    tree.set(tree.app, tree.system.external_c_compile_command, QStringLiteral("cc $(InputPath)"));
    tree.set(tree.app, tree.system.external_link_command, QStringLiteral("ld $(Objects)"));

    EXPECT_TRUE(tree.build(BuildFlag::Quiet));
    const QString unity = tree.path(QStringLiteral("unity/u.c"));
    // The two orders differ. u2.c is compiled before the combined file, but in the link the object
    // of the folder comes before that of u2.c.
    EXPECT_EQ(tree.builder.runs(),
              QStringList({QStringLiteral("cc|") + tree.path(QStringLiteral("a.c")),
                           QStringLiteral("cc|") + tree.path(QStringLiteral("b.c")),
                           QStringLiteral("cc|") + tree.path(QStringLiteral("c.c")),
                           QStringLiteral("cc|") + tree.path(QStringLiteral("u2.c")), QStringLiteral("cc|") + unity,
                           QStringLiteral("ld|") + QStringList({tree.object(0), tree.object(1), tree.object(2),
                                                                tree.objectName(folder), tree.objectName(u2)})
                                                       .join(QLatin1Char('|'))}));
    QFile written(unity);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The generated source has one include line, with the absolute path of u1.c. The excluded u2.c
    // must not appear.
    EXPECT_EQ(QString::fromLocal8Bit(written.readAll()),
              QStringLiteral("#include \"") + tree.path(QStringLiteral("u1.c")) + QStringLiteral("\"\n"));

    // Without unity builds every file is compiled on its own.
    EXPECT_TRUE(tree.build(BuildFlag::Quiet | BuildFlag::AlwaysRebuild | BuildFlag::NoUnityBuild));
    // u1.c had no compile of its own above, so finding one here proves that the flag overrides the
    // folder's property.
    EXPECT_TRUE(tree.builder.runs().contains(QStringLiteral("cc|") + tree.path(QStringLiteral("u1.c"))));
}

} // namespace
