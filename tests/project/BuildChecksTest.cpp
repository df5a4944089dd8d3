/*
 * Exercises the checks that decide whether a build output is still current, from file times,
 * recorded option changes, option files and the files beside a linked executable. Tests set file
 * times explicitly, ask one check, and compare both its verdict and the exact texts collected by a
 * recording builder. Those texts pile up over several calls, so a test either clears them or
 * expects the sum. The last argument of the checks silences messages, and for the link outputs it
 * changes the verdict as well.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/builder/Builder.h"
#include "project/buildsteps/BuildChecks.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "project/standard/PropertyValueGroupFile.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;
using testconfigurations::kDebug;
// Has to match the format used in the messages. It stops at seconds, so milliseconds do not show
// in the expected texts.
const QString kTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

class ChecksRecordingBuilder : public Builder {
public:
    // The prefix lets a test tell a note from a plain message, as both end up in one list in the
    // order they arrive.
    void note(const QString& text) override { texts.append(QStringLiteral("note: ") + text); }
    void message(const QString& text) override { texts.append(text); }
    QStringList texts;
};

// Sets the modification time and creates the file if needed; its folder must exist. The result is
// false if opening or setting the time fails, so callers assert it.
bool touch(const QString& path, const QDateTime& time)
{
    QFile file(path);
    // Opening for writing only would empty an existing file, hence the check for existence first.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    // The file must be open for its time to be set. Read-write mode keeps the content, so option
    // files written beforehand are not emptied.
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Whole seconds, so that file systems keep the times exactly.
QDateTime secondsAgo(int seconds)
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - seconds);
}

TEST(BuildChecks, InputsAreComparedInWholeSeconds)
{
    QTemporaryDir dir;
    const QDateTime target = secondsAgo(100);
    // 600 milliseconds later is still the same second as the target, so this file does not count
    // as newer. The one a full second later does.
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("same.c")), target.addMSecs(600)));
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("older.h")), target.addSecs(-50)));
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("newer.c")), target.addSecs(1)));
    // Inputs may be absolute or relative to the folder; the second call below mixes both.
    const QString absolute = dir.filePath(QStringLiteral("older.h"));

    ChecksRecordingBuilder builder;
    // No inputs at all means nothing can be newer.
    EXPECT_TRUE(checkInputsNotNewer(dir.path(), QStringLiteral("main.o"), target, {}, &builder, false));
    EXPECT_TRUE(checkInputsNotNewer(dir.path(), QStringLiteral("main.o"), target, {QStringLiteral("same.c"), absolute},
                                    &builder, false));
    EXPECT_TRUE(builder.texts.isEmpty());

    // The check stops at the first offending input: older.h passes, newer.c fails, and gone.h is
    // not reported although it is missing too.
    EXPECT_FALSE(checkInputsNotNewer(dir.path(), QStringLiteral("main.o"), target,
                                     {QStringLiteral("older.h"), QStringLiteral("newer.c"), QStringLiteral("gone.h")},
                                     &builder, false));
    EXPECT_EQ(builder.texts, QStringList({QStringLiteral("newer.c (") + target.addSecs(1).toString(kTimeFormat) +
                                          QStringLiteral(") is newer than main.o (") + target.toString(kTimeFormat) +
                                          QStringLiteral(").")}));

    builder.texts.clear();
    // With the order reversed, the missing file is the one reported, and newer.c is not reached.
    EXPECT_FALSE(checkInputsNotNewer(dir.path(), QStringLiteral("main.o"), target,
                                     {QStringLiteral("gone.h"), QStringLiteral("newer.c")}, &builder, false));
    EXPECT_EQ(builder.texts, QStringList({QStringLiteral("gone.h does not exist.")}));

    builder.texts.clear();
    // Being quiet changes only the output: a missing input still fails.
    EXPECT_FALSE(
        checkInputsNotNewer(dir.path(), QStringLiteral("main.o"), target, {QStringLiteral("gone.h")}, &builder, true));
    // A null builder is accepted even when messages are not silenced; the verdict is the same and
    // there is nowhere to report.
    EXPECT_FALSE(
        checkInputsNotNewer(dir.path(), QStringLiteral("main.o"), target, {QStringLiteral("newer.c")}, nullptr, false));
    EXPECT_TRUE(builder.texts.isEmpty());
}

TEST(BuildChecks, FutureInputReportsClockSkew)
{
    QTemporaryDir dir;
    // An hour ahead leaves ample room, so the clock cannot catch up with the file while the test
    // runs.
    const QDateTime future = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 3600);
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("late.c")), future));
    ChecksRecordingBuilder builder;
    // Not newer than a target dated later still: only the skew text.
    EXPECT_TRUE(checkInputsNotNewer(dir.path(), QStringLiteral("t"), future.addSecs(10), {QStringLiteral("late.c")},
                                    &builder, false));
    EXPECT_EQ(builder.texts, QStringList({QStringLiteral("clock skew detected on late.c.")}));
    builder.texts.clear();
    // The target is dated now, so the same file is both ahead of the clock and newer than the
    // target. The skew text comes first and does not end the check.
    EXPECT_FALSE(checkInputsNotNewer(dir.path(), QStringLiteral("t"), secondsAgo(0), {QStringLiteral("late.c")},
                                     &builder, false));
    ASSERT_EQ(builder.texts.size(), 2);
    EXPECT_EQ(builder.texts.at(0), QStringLiteral("clock skew detected on late.c."));
    // Only part of the text is compared, because the target time was made inside the call and is
    // not kept here.
    EXPECT_TRUE(builder.texts.at(1).contains(QStringLiteral(") is newer than t (")));
}

TEST(BuildChecks, TargetFileIsResolvedAndTimed)
{
    QTemporaryDir dir;
    const QDateTime time = secondsAgo(30);
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("out.elf")), time));
    ChecksRecordingBuilder builder;
    // Both are filled in by the check: the full path of the target and its modification time.
    QString path;
    QDateTime found;
    EXPECT_TRUE(checkTargetFile(dir.path(), QStringLiteral("out.elf"), path, found, &builder, false));
    EXPECT_EQ(path, dir.filePath(QStringLiteral("out.elf")));
    EXPECT_EQ(found, time);
    // An absolute target is taken as it stands, not placed under the folder. The path is filled in
    // even though the file is missing, so a caller can still name it.
    EXPECT_FALSE(checkTargetFile(dir.path(), QStringLiteral("/nowhere/x.o"), path, found, &builder, false));
    EXPECT_EQ(path, QStringLiteral("/nowhere/x.o"));
    EXPECT_FALSE(checkTargetFile(dir.path(), QStringLiteral("x.o"), path, found, &builder, true));
    // One text only, as the last call was quiet.
    EXPECT_EQ(builder.texts, QStringList({QStringLiteral("/nowhere/x.o does not exist.")}));
}

// Times are read without the zone; a message shows them in the local time of
// whatever zone the user has (here nine hours east of UTC).
TEST(BuildChecks, MessagesShowLocalTimesInAnyZone)
{
    // The zone goes back however the test ends.
    struct ZoneGuard {
        // Needed besides the value, because qgetenv returns an empty array for an unset variable
        // as well. Restoring from the value alone would leave TZ set but empty.
        bool had = qEnvironmentVariableIsSet("TZ");
        QByteArray zone = qgetenv("TZ");
        ~ZoneGuard()
        {
            if (had)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
        }
    } guard;
    // The sign in this notation is reversed: -9 means nine hours ahead of UTC. It is set before
    // the times are made, so that they are converted in this zone.
    qputenv("TZ", "JST-9");
    QTemporaryDir dir;
    const QDateTime time = secondsAgo(200);
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("app.elf")), time));
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("late.o")), time.addSecs(5)));
    ChecksRecordingBuilder builder;
    QString path;
    QDateTime found;
    EXPECT_TRUE(checkTargetFile(dir.path(), QStringLiteral("app.elf"), path, found, &builder, false));
    // Compared as milliseconds since the epoch, which do not depend on the zone, so this checks
    // the moment and not how it is displayed.
    EXPECT_EQ(found.toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
    EXPECT_FALSE(
        checkInputsNotNewer(dir.path(), QStringLiteral("app.elf"), found, {QStringLiteral("late.o")}, &builder, false));
    const QDateTime local = QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch(), Qt::LocalTime);
    // 9 * 3600 = 32400 seconds. This confirms that the zone setting took effect; without it the
    // text comparison could pass in the machine's own zone and prove nothing.
    EXPECT_EQ(local.offsetFromUtc(), 9 * 3600);
    EXPECT_EQ(builder.texts, QStringList({QStringLiteral("late.o (") + local.addSecs(5).toString(kTimeFormat) +
                                          QStringLiteral(") is newer than app.elf (") + local.toString(kTimeFormat) +
                                          QStringLiteral(").")}));
}

// Configurations Common, Base, Debug (inheriting Base) and Release; a
// project with a folder holding two C files.
struct CheckTree : StandardTestTree {
    CheckTree()
    {
        // All three must exist before the inheritance is set up below, since Debug refers to Base
        // by name.
        for (const char* name : {"Base", "Debug", "Release"}) {
            ProjectElement* configuration = new ProjectElement(QStringLiteral("configuration"));
            configuration->setName(QString::fromLatin1(name));
            solution->appendChild(configuration);
        }
        solution->configurationChild(kDebug)->setProperty(QStringLiteral("inherited_configurations"),
                                                          QStringLiteral("Base"));
        // Called once the property is in place, because an earlier update would have found no
        // parent for Debug.
        solution->updateInheritedConfigurations();
        // Built from the top down, as each element is created under its parent. The two C files
        // are siblings, which lets a test change one and ask about the other.
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        drivers = folder(app, QStringLiteral("drivers"));
        uart = file(drivers, QStringLiteral("uart.c"));
        spi = file(drivers, QStringLiteral("spi.c"));
    }

    ProjectElement* app;
    ProjectElement* drivers;
    ProjectElement* uart;
    ProjectElement* spi;
};

TEST(BuildChecks, OptionChangesCountOnTheElementAndItsAncestors)
{
    struct Case {
        // A row names the element and configuration to change, whether to use the debug option,
        // and the verdict expected when asking about compiling uart.c in Debug. Changes on the
        // file or its ancestors count, and so do those in Common, Debug or the inherited Base.
        // Release, the sibling spi.c and an option that compiling does not use leave the file
        // current.
        const char* changed;
        const char* changedConfiguration;
        bool debugOption;
        bool unchanged;
    };
    const Case cases[] = {
        {"app", "Common", false, false}, {"drivers", "Debug", false, false}, {"uart", "Base", false, false},
        {"app", "Release", false, true}, {"spi", "Debug", false, true},      {"solution", "Debug", false, false},
        {"uart", "Debug", true, true},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so that a change recorded by one cannot make the next look out
        // of date.
        CheckTree tree;
        StandardTestSystem& system = tree.system;
        const PropertyClass* option =
            c.debugOption ? system.debug_register_definition_file : system.c_preprocessor_definitions;
        // Guards the table itself: the preprocessor option must belong to C compilation and the
        // debug option must not, or the last row would test something else.
        ASSERT_EQ(system.hasStageOption(option, BuildKind::CompileC), !c.debugOption);
        const QString changed = QString::fromLatin1(c.changed);
        // Any name not listed here falls through to the solution, so a misspelt row would silently
        // change that instead.
        ProjectElement* element = changed == QLatin1String("app")       ? tree.app
                                  : changed == QLatin1String("drivers") ? tree.drivers
                                  : changed == QLatin1String("uart")    ? tree.uart
                                  : changed == QLatin1String("spi")     ? tree.spi
                                                                        : tree.solution;
        // Five seconds back, so that the change made next is clearly later even if times are
        // compared in whole seconds.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
        system.setPropertyValue(element, option, QString::fromLatin1(c.changedConfiguration), QStringLiteral("X=1"));
        ChecksRecordingBuilder builder;
        EXPECT_EQ(system.optionsUnchangedSince(tree.uart, kDebug, BuildKind::CompileC, before, &builder, false),
                  c.unchanged)
            << c.changed << " " << c.changedConfiguration;
        if (c.unchanged)
            EXPECT_TRUE(builder.texts.isEmpty());
        else
            EXPECT_EQ(builder.texts, QStringList({QStringLiteral("note: ") + option->title() +
                                                  QStringLiteral(" property has changed.")}));
        // A change made before the output counts for nothing; quiet reports nothing.
        EXPECT_TRUE(system.optionsUnchangedSince(tree.uart, kDebug, BuildKind::CompileC,
                                                 QDateTime::currentDateTime().addSecs(5), &builder, false));
        builder.texts.clear();
        // Quiet must give the same verdict as before and add no text.
        EXPECT_EQ(system.optionsUnchangedSince(tree.uart, kDebug, BuildKind::CompileC, before, &builder, true),
                  c.unchanged);
        EXPECT_TRUE(builder.texts.isEmpty());
    }
}

TEST(BuildChecks, PropertyGroupChangesCountForEveryKind)
{
    CheckTree tree;
    StandardTestSystem& system = tree.system;
    // The group has a name and a different short name, so the message can show which one is used.
    // Its default is A, and the test sets B, a real departure from the default.
    const QString groupsFile =
        tree.write(QStringLiteral("propertyGroups.xml"),
                   "<propertyGroups>\n  <group name=\"Board\" short=\"Target Board\" default=\"A\">\n"
                   "    <groupEntry name=\"A\"/>\n    <groupEntry name=\"B\"/>\n  </group>\n</propertyGroups>\n");
    PropertyValueGroupFile groups(groupsFile);
    ASSERT_TRUE(groups.load(false));
    PropertyValueGroupClass* board = groups.findGroup(QStringLiteral("Board"));
    ASSERT_TRUE(board);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    // Set on the project in Common, so it has to reach both the file below it and the project
    // itself when asked in Debug.
    system.setPropertyValue(tree.app, board, kCommon, QStringLiteral("B"));
    ChecksRecordingBuilder builder;
    EXPECT_FALSE(system.optionsUnchangedSince(tree.uart, kDebug, BuildKind::CompileC, before, &builder, false));
    // The same change counts for linking, although a property group is not tied to one build
    // stage.
    EXPECT_FALSE(system.optionsUnchangedSince(tree.app, kDebug, BuildKind::Link, before, &builder, false));
    EXPECT_EQ(builder.texts.size(), 2);
    // The text uses the short name "Target Board", not "Board". Reading with value() gives an
    // empty text instead of an assertion if the list is shorter than expected.
    EXPECT_EQ(builder.texts.value(0), QStringLiteral("note: Target Board property has changed."));
}

TEST(BuildChecks, ModifiedOptionFilesMakeStepsOutOfDate)
{
    CheckTree tree;
    StandardTestSystem& system = tree.system;
    // The supposed time of the output. Both option files have just been written and would look
    // newer, so they are moved to ten seconds before it.
    const QDateTime built = secondsAgo(100);
    const QString cppOptions = tree.write(QStringLiteral("cpp.opt"), "-fno-rtti\n");
    const QString linkOptions = tree.write(QStringLiteral("link.opt"), "-Wl,--gc-sections\n");
    ASSERT_TRUE(touch(cppOptions, built.addSecs(-10)));
    ASSERT_TRUE(touch(linkOptions, built.addSecs(-10)));
    tree.set(tree.app, system.cpp_only_additional_options_from_file, cppOptions);
    tree.set(tree.app, system.linker_additional_options_from_file, linkOptions);
    // A named option file that does not exist is not treated as a change: the checks below still
    // succeed and report nothing.
    tree.set(tree.app, system.c_additional_options_from_file, tree.dir.filePath(QStringLiteral("missing.opt")));

    ChecksRecordingBuilder builder;
    // The options were assigned well after the output time, yet true is expected, so it is the
    // times of the files that decide here.
    EXPECT_TRUE(system.optionsUnchangedSince(tree.uart, kDebug, BuildKind::CompileC, built, &builder, false));
    EXPECT_TRUE(system.optionsUnchangedSince(tree.app, kDebug, BuildKind::Link, built, &builder, false));

    // Every compile kind consults the C++ option file too.
    ASSERT_TRUE(touch(cppOptions, built.addSecs(5)));
    EXPECT_FALSE(system.optionsUnchangedSince(tree.uart, kDebug, BuildKind::CompileC, built, &builder, false));
    // Quiet, so it adds nothing to the texts compared at the end.
    EXPECT_FALSE(system.optionsUnchangedSince(tree.uart, kDebug, BuildKind::Assemble, built, &builder, true));
    // Archiving and linking do not look at the C++ option file, so its new time leaves them
    // current.
    EXPECT_TRUE(system.optionsUnchangedSince(tree.app, kDebug, BuildKind::Archive, built, &builder, false));
    EXPECT_TRUE(system.optionsUnchangedSince(tree.app, kDebug, BuildKind::Link, built, &builder, false));
    ASSERT_TRUE(touch(linkOptions, built.addSecs(5)));
    // Asks about one option directly instead of about a whole build stage. The next call names an
    // option without a file, which counts as unchanged.
    EXPECT_FALSE(system.optionFileUnchanged(tree.app, kDebug, built, system.linker_additional_options_from_file,
                                            &builder, false));
    EXPECT_TRUE(system.optionFileUnchanged(tree.app, kDebug, built, system.c_only_additional_options_from_file,
                                           &builder, false));
    EXPECT_EQ(builder.texts, QStringList({cppOptions + QStringLiteral(" has been modified."),
                                          linkOptions + QStringLiteral(" has been modified.")}));
}

TEST(BuildChecks, LinkOutputsBesideTheExecutable)
{
    CheckTree tree;
    StandardTestSystem& system = tree.system;
    // The executable itself is not created in this test; the path serves to derive the names
    // beside it, app.hex for the "hex" format and app.map.
    const QString output = tree.dir.filePath(QStringLiteral("app/app.elf"));
    tree.set(tree.app, system.linker_output_format, QStringLiteral("hex"));
    tree.set(tree.app, system.linker_map_file, QStringLiteral("No"));
    ChecksRecordingBuilder builder;
    const QString hex = tree.dir.filePath(QStringLiteral("app/app.hex"));
    const QString map = tree.dir.filePath(QStringLiteral("app/app.map"));
    // With the map file switched off, its absence is no reason to link again.
    EXPECT_TRUE(system.checkLinkerMapFile(tree.app, kDebug, output, &builder, false));
    EXPECT_FALSE(system.checkPostLinkOutput(tree.app, kDebug, output, &builder, false));
    // Unlike the input checks, quiet changes the verdict here: the hex file is still missing, but
    // the result is true. The map file check behaves the same way, so a quiet call cannot be used
    // to find out whether these outputs exist.
    EXPECT_TRUE(system.checkPostLinkOutput(tree.app, kDebug, output, &builder, true));
    tree.set(tree.app, system.linker_map_file, QStringLiteral("Yes"));
    EXPECT_FALSE(system.checkLinkerMapFile(tree.app, kDebug, output, &builder, false));
    EXPECT_TRUE(system.checkLinkerMapFile(tree.app, kDebug, output, &builder, true));
    // One text for each missing file, both from the calls that were not quiet.
    EXPECT_EQ(builder.texts,
              QStringList({hex + QStringLiteral(" does not exist."), map + QStringLiteral(" does not exist.")}));
    // Empty files are enough to satisfy both checks, so neither the size nor the content of these
    // outputs matters.
    tree.write(QStringLiteral("app/app.hex"), "");
    tree.write(QStringLiteral("app/app.map"), "");
    EXPECT_TRUE(system.checkPostLinkOutput(tree.app, kDebug, output, &builder, false));
    EXPECT_TRUE(system.checkLinkerMapFile(tree.app, kDebug, output, &builder, false));
}

} // namespace
