/*
 * Checks what the test system deletes after a link and how it runs the linker patch command, as
 * seen through the calls a Builder receives. A test sets up a temporary tree, passes a recording
 * builder to one method of the system and compares the whole list of recorded strings, so text,
 * order and number of calls are checked in one step. Files on disk are looked at separately, since
 * a quiet removal records nothing.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/builder/Builder.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// Turns every callback into one string in a single list, so the order between notes, errors and
// commands is kept too.
class LinkRecordingBuilder : public Builder {
public:
    void note(const QString& text) override { events.append(QStringLiteral("note ") + text); }
    void error(const QString& text) override { events.append(QStringLiteral("error ") + text); }
    void runCommand(const QString& directory, const QStringList& arguments, const QString& output) override
    {
        // The bar between arguments shows where they were split, which a blank could not, and the
        // brackets make an empty directory or output visible. Arguments "a" and "b c" run in /d
        // without an output give "run [/d] a|b c -> []".
        events.append(QStringLiteral("run [") + directory + QStringLiteral("] ") + arguments.join(QLatin1Char('|')) +
                      QStringLiteral(" -> [") + output + QLatin1Char(']'));
    }
    QStringList events;
};

TEST(LinkOutputs, RemoveOutputFile)
{
    StandardTestTree tree;
    const QString missing = tree.dir.path() + QStringLiteral("/gone.elf");
    struct Case {
        const char* what;
        bool create;
        bool quiet;
        QStringList events;
    };
    const QString path = tree.dir.path() + QStringLiteral("/out dir/app one.elf");
    const Case cases[] = {
        {"missing, loud", false, false, {}},
        {"missing, quiet", false, true, {}},
        {"removed, loud", true, false, {QStringLiteral("note Remove ") + path}},
        {"removed, quiet", true, true, {}},
    };
    for (const Case& c : cases) {
        // Rows that create the file also expect it gone afterwards, so each row starts without it.
        if (c.create)
            tree.write(QStringLiteral("out dir/app one.elf"), "ELF");
        LinkRecordingBuilder builder;
        tree.system.removeOutputFile(c.create ? path : missing, c.quiet, &builder);
        EXPECT_EQ(builder.events, c.events) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
    }
}

TEST(LinkOutputs, RemovalFailureIsReportedUnlessQuiet)
{
    StandardTestTree tree;
    // A directory in place of the output cannot be removed as a file, also by root.
    const QString path = tree.dir.path() + QStringLiteral("/app.elf");
    // Makes app.elf a directory with another one inside, so removing it as an empty directory
    // would fail as well.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/keep")));
    LinkRecordingBuilder builder;
    tree.system.removeOutputFile(path, false, &builder);
    EXPECT_EQ(builder.events, QStringList({QStringLiteral("error Cannot remove ") + path}));
    builder.events.clear();
    // Quiet silences the error as well as the note; the directory is still there after both calls.
    tree.system.removeOutputFile(path, true, &builder);
    EXPECT_TRUE(builder.events.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST(LinkOutputs, RemoveLinkOutputs)
{
    StandardTestTree tree;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    const QString output = tree.write(QStringLiteral("app/out/app.elf"), "ELF");
    QString map;
    const bool hasMap = tree.system.linkerMapFileName(project, kCommon, output, map);
    // write() is given a path relative to the tree, so the root and its slash are cut off: with
    // root /t, mid(3) turns /t/app/out/app.map into app/out/app.map.
    if (hasMap)
        tree.write(QFileInfo(map).absoluteFilePath().mid(tree.dir.path().size() + 1), "map");
    LinkRecordingBuilder builder;
    tree.system.removeLinkOutputs(project, kCommon, output, false, &builder);
    // The order matters here: the output is reported before its map file.
    QStringList expected = {QStringLiteral("note Remove ") + output};
    if (hasMap)
        expected.append(QStringLiteral("note Remove ") + map);
    EXPECT_EQ(builder.events, expected);
    EXPECT_FALSE(QFileInfo::exists(output));

    // Both files are gone now, and absent outputs give no note and no error even when not quiet.
    builder.events.clear();
    tree.system.removeLinkOutputs(project, kCommon, output, false, &builder);
    EXPECT_TRUE(builder.events.isEmpty());
}

TEST(LinkOutputs, LinkerPatchCommand)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    const QString output = tree.dir.path() + QStringLiteral("/out dir/app one.elf");
    const QString directory = tree.dir.path() + QStringLiteral("/app");

    struct Case {
        const char* what;
        QString command;
        bool failed;
        bool cancelled;
        QStringList events;
    };
    const QString run = QStringLiteral("run [") + directory + QStringLiteral("] ");
    // The quotes must keep a path with blanks in one argument after $(TargetPath) is replaced. The
    // last two rows have a command that could run, so only the flags can hold it back.
    const Case cases[] = {
        {"target path with blanks",
         QStringLiteral("patch-tool -o \"$(TargetPath).bin\" \"$(TargetPath)\""),
         false,
         false,
         {run + QStringLiteral("patch-tool|-o|") + output + QStringLiteral(".bin|") + output +
          QStringLiteral(" -> []")}},
        {"empty command", QString(), false, false, {}},
        {"blank command", QStringLiteral("   "), false, false, {}},
        {"build failed", QStringLiteral("patch-tool"), true, false, {}},
        {"cancelled", QStringLiteral("patch-tool"), false, true, {}},
    };
    tree.set(project, system.linker_patch_build_command_wd, QStringLiteral("$(ProjectDir)"));
    for (const Case& c : cases) {
        tree.set(project, system.linker_patch_build_command, c.command);
        // The system is shared by all rows, so both flags are written each time and nothing
        // carries over from the row before.
        system.buildFailed = c.failed;
        system.buildCancelled = c.cancelled;
        LinkRecordingBuilder builder;
        system.runLinkerPatchCommand(project, kCommon, output, &builder);
        EXPECT_EQ(builder.events, c.events) << c.what;
    }
}

} // namespace
