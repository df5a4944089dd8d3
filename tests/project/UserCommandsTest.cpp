/*
 * Exercises UserCommands, which turns the command texts of project options into argument lists and
 * hands them to a Builder. A test sets options on a CommandTree, gets a UserCommands for the
 * project or one of its files, supplies values such as target, objects or stage output through the
 * define methods, and then calls issue(). CommandsRecordingBuilder runs nothing: it keeps the
 * directory, arguments and output of the commands and a log of their order. The define calls come
 * before issue(), since their values fill the macros in the command text.
 */
#include "project/buildsteps/UserCommands.h"

#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/builder/Builder.h"
#include "project/environment/PunctuationProvider.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using testconfigurations::kCommon;

// The arguments stay a list, so a test can see where one argument ends and the next begins.
struct Command {
    QString directory;
    QStringList arguments;
    QString output;
};

// Records every call; fails the build at the command numbered failAt.
class CommandsRecordingBuilder : public Builder {
public:
    explicit CommandsRecordingBuilder(ProjectSystem* givenSystem) : system(givenSystem) {}

    void beginGroup(ProjectElement*, const QString& title, const QString&, int) override
    {
        log.append(QStringLiteral("begin ") + title);
    }
    void endGroup(ProjectElement*, const QString&) override { log.append(QStringLiteral("end")); }
    // The base method returns nothing, so a failure is passed on through buildFailed in the
    // system, as the tests of a failing command rely on.
    void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
    {
        commands.append({directory, arguments, output});
        log.append(QStringLiteral("run ") + arguments.join(QLatin1Char('|')));
        // The command was appended just before, so failAt counts from 1; the default 0 matches no
        // command.
        if (commands.size() == failAt)
            system->buildFailed = true;
    }
    void verboseMessage(const QString& text) override { log.append(QStringLiteral("verbose ") + text); }
    void error(const QString& text) override { log.append(QStringLiteral("error ") + text); }

    ProjectSystem* system;
    QStringList log;
    QList<Command> commands;
    int failAt = 0;
};

// The base class is constructed first, so system exists by the time builder takes its address.
struct CommandTree : StandardTestTree {
    CommandTree() : builder(&system)
    {
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        source = file(app, QStringLiteral("main.c"));
        projectDirectory = app->filePath();
    }
    // The result works with pointers to this tree's system and builder, so it must not be used
    // after the tree is gone.
    UserCommands commands(ProjectElement* element, int flags = 0)
    {
        return UserCommands(&system, element, kCommon, &builder, flags);
    }

    CommandsRecordingBuilder builder;
    ProjectElement* app = nullptr;
    ProjectElement* source = nullptr;
    QString projectDirectory;
};

// A file name that a shell or a plain split would tear apart.
const QString kAwkwardName = QStringLiteral("out dir/a \"b\" >c;d && e\\.o");

} // namespace

TEST(UserCommands, PostLinkListSplitsOnlyAtBlankAmpersands)
{
    // A split needs blanks on both sides of the ampersands: "1&&two" remains a single argument. A
    // list that has no parts, such as " && ", opens no group and issues nothing.
    const struct {
        const char* command;
        QStringList log;
    } cases[] = {
        {"one 1 && two 2", {"begin Post-link command ", "run one|1", "run two|2", "end"}},
        {"one 1&&two 2", {"begin Post-link command ", "run one|1&&two|2", "end"}},
        {" && ", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        CommandTree tree;
        tree.set(tree.app, tree.system.linker_post_build_command, QString::fromLatin1(c.command));
        tree.set(tree.app, tree.system.linker_post_build_command_wd, tree.dir.path() + QStringLiteral("/post/wd"));
        UserCommands commands = tree.commands(tree.app);
        // issue() tells whether there was anything to run, which here is the same as a log that is
        // not empty.
        EXPECT_EQ(commands.issue(UserCommand::PostLink), !c.log.isEmpty()) << c.command;
        EXPECT_EQ(tree.builder.log, c.log) << c.command;
        if (!c.log.isEmpty()) {
            // The working directory is expected to exist after the call, including its parent,
            // though the test does not create either.
            EXPECT_TRUE(QFileInfo(tree.dir.path() + QStringLiteral("/post/wd")).isDir());
            EXPECT_EQ(tree.builder.commands.value(0).directory, tree.dir.path() + QStringLiteral("/post/wd"));
        }
    }
}

TEST(UserCommands, StageCommandPartsAndReadOnlyMarking)
{
    // "Yes" removes the write permission of the staged file, "No" adds it, and the third value
    // leaves the file as it is with no chmod command.
    const struct {
        const char* readonly;
        QStringList chmod;
    } cases[] = {
        {"Yes", {"chmod", "-w"}},
        {"No", {"chmod", "+w"}},
        {"Don't", {}},
    };
    for (const auto& c : cases) {
        CommandTree tree;
        ProjectElement* staged = tree.file(tree.app, QStringLiteral("data.bin"));
        const QString target = tree.dir.path() + QStringLiteral("/stage/data.bin");
        // Unlike a post-link list, this one is split at ampersands without blanks around them, so
        // cp and sync become two commands.
        tree.set(tree.app, tree.system.builtin.stage_command,
                 QStringLiteral("cp $(InputPath) $(StageOutputFilePath)&&sync"));
        tree.set(tree.app, tree.system.builtin.stage_set_readonly, QString::fromLatin1(c.readonly));
        UserCommands commands = tree.commands(staged);
        // Supplies $(StageOutputFilePath), and also the path that chmod gets as its last argument.
        commands.defineStageOutput(target);
        EXPECT_TRUE(commands.issue(UserCommand::Stage)) << c.readonly;

        // The quotes come from the punctuation provider, so the test does not depend on which
        // quote characters it uses.
        const QString title = QStringLiteral("Copying ") + g_punctuationProvider.singleQuoted(staged->name());
        QStringList log{QStringLiteral("begin ") + title,
                        QStringLiteral("run cp|") + tree.system.absoluteFilePath(staged, kCommon) + QLatin1Char('|') +
                            target,
                        QStringLiteral("run sync")};
        // chmod comes after the parts of the command, as the file has to be in place before its
        // permissions can change.
        if (!c.chmod.isEmpty())
            log.append(QStringLiteral("run ") + (c.chmod + QStringList(target)).join(QLatin1Char('|')));
        log.append(QStringLiteral("end"));
        EXPECT_EQ(tree.builder.log, log) << c.readonly;
        // The stage output is given as the output of each command in the group, chmod included.
        for (const Command& command : tree.builder.commands)
            EXPECT_EQ(command.output, target);
    }
}

TEST(UserCommands, FailedPartStopsCopyAndCombine)
{
    CommandTree tree;
    // The first command marks the build as failed, so "second" must not be issued.
    tree.builder.failAt = 1;
    tree.set(tree.app, tree.system.builtin.combine_command, QStringLiteral("first&&second"));
    UserCommands commands = tree.commands(tree.app);
    commands.defineCombining(tree.dir.path() + QStringLiteral("/all.hex"), {});
    // The result is false although one command was issued, because that command failed.
    EXPECT_FALSE(commands.issue(UserCommand::Combine));
    // An assertion, not an expectation: the next line reads element 0.
    ASSERT_EQ(tree.builder.commands.size(), 1);
    EXPECT_EQ(tree.builder.commands.at(0).arguments, QStringList(QStringLiteral("first")));
    // After a failure issue() returns without closing the group.
    EXPECT_FALSE(tree.builder.log.contains(QStringLiteral("end")));
}

TEST(UserCommands, EmptyCombineHasNothingToDo)
{
    // Combining opens its group even when there is nothing to run, which differs from the
    // post-link command. "&&&&" leaves no parts and so counts as empty; Quiet drops the message
    // but keeps the group.
    const struct {
        const char* command;
        int flags;
        QStringList log;
    } cases[] = {
        {"", 0, {"begin Combining ", "verbose nothing to do", "end"}},
        {"&&&&", 0, {"begin Combining ", "verbose nothing to do", "end"}},
        {"&&", BuildFlag::Quiet, {"begin Combining ", "end"}},
    };
    for (const auto& c : cases) {
        CommandTree tree;
        tree.set(tree.app, tree.system.builtin.combine_command, QString::fromLatin1(c.command));
        UserCommands commands = tree.commands(tree.app, c.flags);
        commands.defineCombining(QString(), {});
        EXPECT_FALSE(commands.issue(UserCommand::Combine)) << c.command;
        QStringList log = c.log;
        // The quoted project name is added here because it depends on the punctuation provider and
        // cannot be part of a constant table.
        log[0] += g_punctuationProvider.singleQuoted(QStringLiteral("app"));
        EXPECT_EQ(tree.builder.log, log) << c.command;
    }

    // A part of blanks only is issued with no arguments; no target, no chmod.
    CommandTree tree;
    tree.set(tree.app, tree.system.builtin.combine_command, QStringLiteral("a&&  "));
    UserCommands commands = tree.commands(tree.app);
    commands.defineCombining(QString(), {});
    EXPECT_TRUE(commands.issue(UserCommand::Combine));
    // "a&&  " gives two commands. A part of blanks differs from an empty part, which is dropped.
    ASSERT_EQ(tree.builder.commands.size(), 2);
    EXPECT_TRUE(tree.builder.commands.at(1).arguments.isEmpty());
}

TEST(UserCommands, PreCompileHasNoStepMacros)
{
    CommandTree tree;
    const QString wd = tree.dir.path() + QStringLiteral("/gen");
    // $(TargetPath) is in the command on purpose, to show that it is passed on as text, while
    // $(InputFileName) is replaced by main.c.
    tree.set(tree.app, tree.system.compile_pre_build_command, QStringLiteral("gen [$(TargetPath)] $(InputFileName)"));
    tree.set(tree.app, tree.system.compile_pre_build_command_wd, wd);
    // A relative output name is resolved against the command's working directory, not against the
    // project's.
    tree.set(tree.app, tree.system.compile_pre_build_command_output_file_name, QStringLiteral("out/made.c"));
    UserCommands commands = tree.commands(tree.source);
    // The target is known before the pre-compile command runs, so its macro stays unexpanded by
    // rule and not for want of a value.
    commands.defineTarget(QStringLiteral("obj/main.o"), tree.projectDirectory + QStringLiteral("/obj/main.o"));
    EXPECT_TRUE(commands.issue(UserCommand::PreCompile));
    ASSERT_EQ(tree.builder.commands.size(), 1);
    EXPECT_EQ(tree.builder.commands.at(0).arguments,
              QStringList({QStringLiteral("gen"), QStringLiteral("[$(TargetPath)]"), QStringLiteral("main.c")}));
    EXPECT_EQ(tree.builder.commands.at(0).directory, wd);
    EXPECT_EQ(tree.builder.commands.at(0).output, wd + QStringLiteral("/out/made.c"));
    // The same path is available to callers that need the generated file.
    EXPECT_EQ(commands.preCompileOutputFile(), wd + QStringLiteral("/out/made.c"));

    // The post-compile command sees the step's target.
    tree.set(tree.app, tree.system.compile_post_build_command, QStringLiteral("post $(TargetPath) $(RelTargetPath)"));
    // The option was set after this object was made, so issue() must read it at the time of the
    // call. Relative and absolute target give two different macros.
    EXPECT_TRUE(commands.issue(UserCommand::PostCompile));
    EXPECT_EQ(tree.builder.commands.value(1).arguments,
              QStringList({QStringLiteral("post"), tree.projectDirectory + QStringLiteral("/obj/main.o"),
                           QStringLiteral("obj/main.o")}));

    // Unset commands open no group.
    tree.set(tree.app, tree.system.linker_pre_build_command, QStringLiteral("   "));
    // A command of blanks alone counts as unset, just like the post-archive command, which has no
    // value at all.
    EXPECT_FALSE(commands.issue(UserCommand::PreLink));
    EXPECT_FALSE(commands.issue(UserCommand::PostArchive));
    EXPECT_EQ(tree.builder.commands.size(), 2);
}

TEST(UserCommands, FileNamesStayWholeArguments)
{
    CommandTree tree;
    const QString target = tree.dir.path() + QLatin1Char('/') + kAwkwardName;
    // A blank, a quote in the middle and a backslash at the end: three names that would change if
    // they were put into a text and split again.
    const QStringList objects{QStringLiteral("x y.o"), QStringLiteral("q\"uote.o"), QStringLiteral("back\\")};
    // Tries the macros in three positions: inside quotes, in the middle of an argument and as a
    // list. The tail contains shell operators, which must have no effect since no shell takes
    // part.
    tree.set(tree.app, tree.system.external_link_command,
             QStringLiteral("ld -o \"$(TargetPath)\" -Map=$(RelTargetPath).map $(Objects) > log; rm -rf x"));
    UserCommands commands = tree.commands(tree.app);
    commands.defineTarget(kAwkwardName, target);
    ASSERT_TRUE(commands.defineObjects(objects));
    EXPECT_TRUE(commands.issue(UserCommand::ExternalLink));
    ASSERT_EQ(tree.builder.commands.size(), 1);
    const Command& link = tree.builder.commands.at(0);
    // The quotes of the command text are gone, but those inside the file name remain. "-Map=", the
    // name and ".map" form one argument, the list gives one argument per object, and ">" and
    // "log;" are passed on as plain words.
    EXPECT_EQ(link.arguments,
              QStringList({QStringLiteral("ld"), QStringLiteral("-o"), target,
                           QStringLiteral("-Map=") + kAwkwardName + QStringLiteral(".map"), objects.at(0),
                           objects.at(1), objects.at(2), QStringLiteral(">"), QStringLiteral("log;"),
                           QStringLiteral("rm"), QStringLiteral("-rf"), QStringLiteral("x")}));
    EXPECT_EQ(link.output, target);
    // Without a working directory option the command runs in the project directory.
    EXPECT_EQ(link.directory, tree.projectDirectory);
    // The title shows the part after the last slash, so "out dir/" is missing.
    EXPECT_EQ(tree.builder.log.value(0),
              QStringLiteral("begin Linking ") +
                  g_punctuationProvider.singleQuoted(QStringLiteral("a \"b\" >c;d && e\\.o")));
    // As text, the names are put in quotes and joined by blanks, with inner quotes left as they
    // are. The arguments checked above keep their exact names, so they do not depend on splitting
    // this text.
    EXPECT_EQ(commands.macros.value(QStringLiteral("Objects")), QStringLiteral("\"x y.o\" \"q\"uote.o\" \"back\\\""));

    // A separator inside a file name does not split a command list.
    tree.set(tree.app, tree.system.linker_post_build_command, QStringLiteral("post $(TargetPath)"));
    EXPECT_TRUE(commands.issue(UserCommand::PostLink));
    // One command with two arguments: the list is split before the name, which contains a
    // separator with blanks, is put in.
    EXPECT_EQ(tree.builder.commands.value(1).arguments, QStringList({QStringLiteral("post"), target}));

    // A name that looks like the internal marking is inserted as it is.
    const QString marked = QChar(0xE000) + QStringLiteral("0") + QChar(0xE001);
    UserCommands again = tree.commands(tree.app);
    again.defineTarget(marked, marked);
    EXPECT_TRUE(again.issue(UserCommand::PostLink));
    // Index 2, because both UserCommands objects report to the same builder and two commands have
    // gone before.
    EXPECT_EQ(tree.builder.commands.value(2).arguments, QStringList({QStringLiteral("post"), marked}));
}

// An imported post-link step names its program through the tool chain directory.
TEST(UserCommands, ToolChainDirectoryStaysOneArgument)
{
    CommandTree tree;
    // The blank in the directory name is the point of the test: splitting after the expansion
    // would cut the program path in two.
    const QString tools = tree.dir.path() + QStringLiteral("/gcc arm/bin");
    tree.set(tree.app, tree.system.builtin.build_toolchain_directory, tools);
    tree.set(tree.app, tree.system.linker_post_build_command,
             QStringLiteral("$(ToolChainDir)/arm-none-eabi-objcopy -O binary a.elf a.bin"));
    UserCommands commands = tree.commands(tree.app);
    EXPECT_TRUE(commands.issue(UserCommand::PostLink));
    // The directory and the program name after it form the first argument; the rest of the text is
    // split at its blanks as usual.
    EXPECT_EQ(tree.builder.commands.value(0).arguments,
              QStringList({tools + QStringLiteral("/arm-none-eabi-objcopy"), QStringLiteral("-O"),
                           QStringLiteral("binary"), QStringLiteral("a.elf"), QStringLiteral("a.bin")}));
}

TEST(UserCommands, ObjectsFileBelowTheProjectDirectory)
{
    CommandTree tree;
    // A relative name, expected below the project directory.
    tree.set(tree.app, tree.system.external_objects_file_name, QStringLiteral("lists/objects.txt"));
    tree.set(tree.app, tree.system.external_archive_command,
             QStringLiteral("ar @$(ObjectsFilePath) $(RelObjectsFilePath) $(TargetPath)"));
    UserCommands commands = tree.commands(tree.app);
    const QString target = tree.projectDirectory + QStringLiteral("/libapp.a");
    commands.defineTarget(QStringLiteral("libapp.a"), target);
    // The directory has to exist before defineObjects() writes the list into it.
    QDir().mkpath(tree.projectDirectory + QStringLiteral("/lists"));
    // The file is written by this call and not by issue(), and the result tells whether that
    // worked.
    ASSERT_TRUE(commands.defineObjects({QStringLiteral("a.o"), QStringLiteral("b c.o")}));

    const QString list = tree.projectDirectory + QStringLiteral("/lists/objects.txt");
    QFile written(list);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // One quoted name per line, so "b c.o" with its blank remains a single entry.
    EXPECT_EQ(written.readAll(), QByteArray("\"a.o\"\n\"b c.o\"\n"));
    EXPECT_EQ(commands.macros.value(QStringLiteral("RelObjectsFilePath")), QStringLiteral("lists/objects.txt"));

    EXPECT_TRUE(commands.issue(UserCommand::ExternalArchive));
    ASSERT_EQ(tree.builder.commands.size(), 1);
    // The "@" and the path after it stay together as one argument.
    EXPECT_EQ(tree.builder.commands.at(0).arguments, QStringList({QStringLiteral("ar"), QStringLiteral("@") + list,
                                                                  QStringLiteral("lists/objects.txt"), target}));

    // Without the option the objects file macros stay undefined.
    CommandTree plain;
    UserCommands other = plain.commands(plain.app);
    ASSERT_TRUE(other.defineObjects({QStringLiteral("a.o")}));
    EXPECT_TRUE(other.macros.isDefined(QStringLiteral("Objects")));
    EXPECT_FALSE(other.macros.isDefined(QStringLiteral("ObjectsFilePath")));
}

TEST(UserCommands, ExternalCompileWithOptionMacros)
{
    CommandTree tree;
    // List options separate their entries by semicolons. "A=1;B" becomes the two arguments -DA=1
    // and -DB, and the undefinition gets -U in the same way.
    tree.set(tree.app, tree.system.c_preprocessor_definitions, QStringLiteral("A=1;B"));
    tree.set(tree.app, tree.system.c_preprocessor_undefinitions, QStringLiteral("C"));
    tree.set(tree.app, tree.system.c_additional_options, QStringLiteral("-Wall;-O2"));
    tree.set(tree.app, tree.system.c_only_additional_options, QStringLiteral("-std=c99"));
    tree.set(tree.app, tree.system.external_c_compile_command,
             QStringLiteral("cc $(Defines) $(Undefines) $(COptions) $(COnlyOptions) -c $(InputPath) -o $(TargetPath)"));
    // The options are set on the project but the commands belong to the source file, so the values
    // must be inherited.
    UserCommands commands = tree.commands(tree.source);
    const QString target = tree.projectDirectory + QStringLiteral("/main.o");
    commands.defineTarget(QStringLiteral("main.o"), target);
    // The build kind decides which language-specific macro exists: compiling C defines
    // COnlyOptions and leaves CppOnlyOptions undefined.
    commands.defineCompileMacros(BuildKind::CompileC);
    EXPECT_FALSE(commands.macros.isDefined(QStringLiteral("CppOnlyOptions")));
    EXPECT_TRUE(commands.issue(UserCommand::ExternalCCompile));
    ASSERT_EQ(tree.builder.commands.size(), 1);
    // The macros that stand for lists give one argument per entry, in the order in which they
    // appear in the command.
    EXPECT_EQ(tree.builder.commands.at(0).arguments,
              QStringList({"cc", "-DA=1", "-DB", "-UC", "-Wall", "-O2", "-std=c99", "-c",
                           tree.system.absoluteFilePath(tree.source, kCommon), "-o", target}));
    EXPECT_EQ(tree.builder.commands.at(0).output, target);
    EXPECT_EQ(tree.builder.log.value(0),
              QStringLiteral("begin Compiling ") + g_punctuationProvider.singleQuoted(QStringLiteral("main.c")));
}

TEST(UserCommands, ExternalBuildAndClean)
{
    CommandTree tree;
    tree.set(tree.app, tree.system.external_build_command, QStringLiteral("make all"));
    tree.set(tree.app, tree.system.external_build_file_name, QStringLiteral("out/app.elf"));
    UserCommands commands = tree.commands(tree.app);
    // No clean command is set, so nothing is issued; the exact log below also shows that no group
    // was opened for it.
    EXPECT_FALSE(commands.issue(UserCommand::ExternalClean));
    EXPECT_TRUE(commands.issue(UserCommand::ExternalBuild));
    EXPECT_EQ(tree.builder.log, QStringList({"begin Running Build command app", "run make|all", "end"}));
    EXPECT_EQ(tree.builder.commands.at(0).directory, tree.projectDirectory);
    // The output comes from the separate file name option, relative to the project directory.
    EXPECT_EQ(tree.builder.commands.at(0).output, tree.projectDirectory + QStringLiteral("/out/app.elf"));
}
