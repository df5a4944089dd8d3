/*
 * Checks how the build system handles a folder whose C files are compiled through one generated
 * file: which files go in, which keep a step of their own, how many build steps follow and which
 * object files are expected. UnityTree sets up the sample project on top of StandardTestTree, and
 * the tests query its system object for the kCommon configuration without compiling anything. The
 * state flags buildFailed and buildCancelled live in that system and change the counts. The last
 * test needs no project and calls the pattern search directly.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "project/builder/Builder.h"
#include "project/buildsteps/UnityBuild.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// Keeps the order of the list, so comparisons with the result also check the order of the files.
QStringList unityNames(const QList<ProjectElement*>& elements)
{
    QStringList result;
    for (ProjectElement* element : elements)
        result.append(element->fileName());
    return result;
}

// A project with a unity-build folder of four C files: one excluded, one
// matched by the filter.
struct UnityTree : StandardTestTree {
    UnityTree()
    {
        app = project(QStringLiteral("app"), QStringLiteral("Executable"));
        unity = folder(app, QStringLiteral("drivers"));
        set(unity, system.unity_build_file_name, QStringLiteral("$(IntDir)/drivers_unity.c"));
        set(unity, system.unity_build_exclude_filter, QStringLiteral("*_isr.c"));
        // The order matters: the exclusion set after the loop goes to the last child, so dma.c has
        // to stay at the end.
        for (const char* name : {"uart.c", "spi.c", "timer_isr.c", "dma.c"})
            file(unity, QString::fromLatin1(name));
        set(unity->childElements().last(), system.builtin.build_exclude_from_build, QStringLiteral("Yes"));
    }

    ProjectElement* app;
    ProjectElement* unity;
};

TEST(UnityBuild, PartitionAndStepCount)
{
    UnityTree tree;
    StandardTestSystem& system = tree.system;
    QList<ProjectElement*> included;
    QList<ProjectElement*> separate;
    // The filter is passed in here, not read from the folder's property. dma.c ends up in neither
    // list because it is excluded from the build.
    system.partitionUnityFiles(tree.unity, kCommon, {QStringLiteral("*_isr.c")}, included, separate);
    EXPECT_EQ(unityNames(included), QStringList({QStringLiteral("uart.c"), QStringLiteral("spi.c")}));
    EXPECT_EQ(unityNames(separate), QStringList({QStringLiteral("timer_isr.c")}));

    EXPECT_TRUE(system.isUnityBuildFolder(tree.unity, kCommon, 0));
    EXPECT_FALSE(system.isUnityBuildFolder(tree.unity, kCommon, BuildFlag::NoUnityBuild));
    // Two steps: one for the unity file, which stands for uart.c and spi.c, and one for
    // timer_isr.c.
    EXPECT_EQ(system.buildStepCount(tree.unity, kCommon, 0), 2);
    // Without the unity build uart.c, spi.c and timer_isr.c count one step each; dma.c still
    // counts none.
    EXPECT_EQ(system.buildStepCount(tree.unity, kCommon, BuildFlag::NoUnityBuild), 3);
    // The folder has no step of its own apart from its files, so ElementOnly leaves nothing to
    // count.
    EXPECT_EQ(system.buildStepCount(tree.unity, kCommon, BuildFlag::ElementOnly), 0);
    // The project's own link step and its unity folder.
    EXPECT_EQ(system.buildStepCount(tree.app, kCommon, 0), 3);
    EXPECT_EQ(system.buildStepCount(tree.app->configurationChild(kCommon), kCommon, 0), 0);

    EXPECT_TRUE(system.isInUnityBuild(system.findFile(tree.unity, QStringLiteral("uart.c")), kCommon, 0));
    EXPECT_FALSE(system.isInUnityBuild(system.findFile(tree.unity, QStringLiteral("timer_isr.c")), kCommon, 0));
    EXPECT_FALSE(
        system.isInUnityBuild(system.findFile(tree.unity, QStringLiteral("uart.c")), kCommon, BuildFlag::NoUnityBuild));
}

TEST(UnityBuild, FailedOrCancelledBuildStopsCounting)
{
    UnityTree tree;
    StandardTestSystem& system = tree.system;
    system.buildFailed = true;
    // The project's own step is still counted, but the two steps of its folder are not, so 3
    // becomes 1.
    EXPECT_EQ(system.buildStepCount(tree.app, kCommon, 0), 1);
    // Reset first, so that the second count depends on the cancelled state alone.
    system.buildFailed = false;
    system.buildCancelled = true;
    EXPECT_EQ(system.buildStepCount(tree.app, kCommon, 0), 1);
}

TEST(UnityBuild, ObjectFilesOfAUnityFolder)
{
    UnityTree tree;
    StandardTestSystem& system = tree.system;
    // No generation runs in this test, so the folder gets its file name by hand. The object name
    // is derived from it: drivers_unity.c gives obj/drivers_unity.o.
    tree.unity->setProperty(QStringLiteral("file_name"), QStringLiteral("drivers_unity.c"));
    system.setProperty(tree.app, system.builtin.build_object_file_name->name(), kCommon,
                       QStringLiteral("obj/$(InputName).o"));
    QStringList objects;
    system.collectObjectFiles(tree.unity, kCommon, objects, false, false);
    EXPECT_EQ(objects, QStringList({QStringLiteral("obj/drivers_unity.o"), QStringLiteral("obj/timer_isr.o")}));

    objects.clear();
    // With the last argument true the objects of the included files are listed too, between the
    // unity object and the separate one. dma.c has no object in either list.
    system.collectObjectFiles(tree.unity, kCommon, objects, false, true);
    EXPECT_EQ(objects, QStringList({QStringLiteral("obj/drivers_unity.o"), QStringLiteral("obj/uart.o"),
                                    QStringLiteral("obj/spi.o"), QStringLiteral("obj/timer_isr.o")}));
}

TEST(UnityBuild, SiblingUnityFoldersAndSubFolders)
{
    UnityTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* other = tree.folder(tree.app, QStringLiteral("board"));
    tree.set(other, system.unity_build_file_name, QStringLiteral("board_unity.c"));
    tree.file(other, QStringLiteral("board.c"));
    ProjectElement* nested = tree.folder(other, QStringLiteral("nested"));
    // A sub-folder's own unity settings play no part.
    tree.set(nested, system.unity_build_file_name, QStringLiteral("nested_unity.c"));
    tree.file(nested, QStringLiteral("pins.cpp"));

    QList<ProjectElement*> included;
    QList<ProjectElement*> separate;
    // The partition descends into the sub-folder, so pins.cpp is judged by the same pattern as
    // board.c.
    system.partitionUnityFiles(other, kCommon, {QStringLiteral("*.c")}, included, separate);
    EXPECT_EQ(unityNames(included), QStringList());
    // The pattern is searched, not matched against the whole name.
    EXPECT_EQ(unityNames(separate), QStringList({QStringLiteral("board.c"), QStringLiteral("pins.cpp")}));
}

TEST(UnityBuild, ExcludePatterns)
{
    // The expected result is the index of the matching pattern in the list, or -1 when none
    // matches.
    struct Case {
        const char* patterns;
        const char* name;
        int found;
    };
    // A pattern may match in the middle of a name: a?c finds abc in xabcx. Case counts, so *.C
    // misses main.c. For t_isr.c the pattern *.S fails and the second one matches, which gives
    // index 1. An empty text splits into no patterns at all.
    const Case cases[] = {
        {"*_isr.c", "src/timer_isr.c", 0}, {"*.c", "main.cpp", 0}, {"a?c", "xabcx", 0}, {"[xy]z", "yz", 0},
        {"*.S;*_isr.c", "t_isr.c", 1},     {"*.C", "main.c", -1},  {"", "main.c", -1},  {"isr", "main.c", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findUnityExcludePattern(QString::fromLatin1(c.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts),
                                          QString::fromLatin1(c.name)),
                  c.found)
            << c.patterns << " " << c.name;
}

} // namespace
