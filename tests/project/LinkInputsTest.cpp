/*
 * Finds the files and memory ranges that the link step of a project works with. The tests write
 * files into a temporary tree, set project properties, and then ask for a resolved name, a loaded
 * memory map, a list of ranges or the full list of link inputs. Relative names are resolved
 * against the project directory. A memory map gives the ranges when one is set, and a text
 * property gives them otherwise. Loaded maps are cached by the system, so the cache test depends
 * on the order of its edits and loads.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"
#include "base/MemoryRange.h"
#include "project/standard/MemoryMap.h"

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// Returns an empty array when the data file cannot be opened. No failure is reported here; it
// shows up in the checks of the calling test.
QByteArray fixture(const char* name)
{
    QFile file(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/linkinputs/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Moves the file time forward from its present value, because two writes in quick succession can
// leave equal times and hide a change from the cache. A failed assertion ends just this function,
// and the calling test goes on.
void shiftModificationTime(const QString& path, int seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime time = QFileInfo(path).lastModified().addSecs(seconds);
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

struct LinkInputsTree : StandardTestTree {
    LinkInputsTree() { project = StandardTestTree::project(QStringLiteral("app"), QStringLiteral("Executable")); }
    QString projectDirectory() const { return dir.path() + QStringLiteral("/app"); }
    ProjectElement* project = nullptr;
};

TEST(LinkInputs, ResolvesLinkerInputFileNames)
{
    LinkInputsTree tree;
    StandardTestSystem& system = tree.system;
    const QString inProject = tree.write(QStringLiteral("app/flash script.ld"), "SECTIONS {}\n");
    const QString absoluteMap = tree.write(QStringLiteral("maps/board map.xml"), fixture("board.xml"));
    ProjectElement* file = tree.file(tree.project, QStringLiteral("main.c"));

    using Lookup = bool (StandardProjectSystem::*)(ProjectElement*, const QString&, QString&);
    // The three lookups have the same signature, so one table can call each through a member
    // pointer. They return whether the file was found and write the name through the last
    // parameter.
    struct Case {
        const char* what;
        Lookup lookup;
        PropertyClass* option;
        QString value;
        bool useScript;
        bool found;
        QString name;
    };
    // A marker value shows whether a lookup wrote the name or left it alone.
    const QString untouched = QStringLiteral("untouched");
    // A disabled script or an empty placement leaves the name as it was, while a missing map still
    // writes the project path and returns false. An empty script value resolves to the project
    // directory, which exists but does not count as a file.
    const Case cases[] = {
        {"script not enabled", &StandardProjectSystem::linkerScriptFileName, system.link_linker_script_file,
         QStringLiteral("flash script.ld"), false, false, untouched},
        {"script in project directory", &StandardProjectSystem::linkerScriptFileName, system.link_linker_script_file,
         QStringLiteral("flash script.ld"), true, true, inProject},
        {"empty script name is not the project directory", &StandardProjectSystem::linkerScriptFileName,
         system.link_linker_script_file, QString(), true, false, tree.projectDirectory() + QStringLiteral("/")},
        {"script through a macro", &StandardProjectSystem::linkerScriptFileName, system.link_linker_script_file,
         QStringLiteral("$(ProjectDir)/flash script.ld"), true, true, inProject},
        {"missing map keeps the project form", &StandardProjectSystem::memoryMapFileName, system.linker_memory_map_file,
         QStringLiteral("no such map.xml"), false, false, tree.projectDirectory() + QStringLiteral("/no such map.xml")},
        {"absolute map as given", &StandardProjectSystem::memoryMapFileName, system.linker_memory_map_file, absoluteMap,
         false, true, absoluteMap},
        {"empty placement", &StandardProjectSystem::sectionPlacementFileName, system.linker_section_placement_file,
         QString(), false, false, untouched},
        {"placement beside the project", &StandardProjectSystem::sectionPlacementFileName,
         system.linker_section_placement_file, QStringLiteral("flash script.ld"), false, true, inProject},
    };
    for (const Case& c : cases) {
        // Set in every round, since all cases share one project and a "Yes" would otherwise last
        // into the next case.
        tree.set(tree.project, system.link_use_linker_script_file,
                 c.useScript ? QStringLiteral("Yes") : QStringLiteral("No"));
        tree.set(tree.project, c.option, c.value);
        QString name = untouched;
        // The lookup starts at the source file although the properties are set on the project, so
        // it relies on inherited values.
        EXPECT_EQ((system.*c.lookup)(file, kCommon, name), c.found) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        tree.set(tree.project, c.option, QString());
    }
}

// A relative input name is under the project directory, never the process's
// current directory, even when a same-named file lies there.
TEST(LinkInputs, RelativeNamesIgnoreTheCurrentDirectory)
{
    LinkInputsTree tree;
    StandardTestSystem& system = tree.system;
    // flash.ld exists both in the project and in the later current directory, and stray.ld in the
    // latter alone. A lookup that used the current directory would find stray.ld.
    const QString inProject = tree.write(QStringLiteral("app/flash.ld"), "SECTIONS {}\n");
    tree.write(QStringLiteral("elsewhere/flash.ld"), "SECTIONS { stray }\n");
    tree.write(QStringLiteral("elsewhere/stray.ld"), "SECTIONS { stray }\n");
    // The current directory belongs to the whole process, so it is saved here for the tests that
    // run afterwards.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tree.dir.path() + QStringLiteral("/elsewhere")));
    tree.set(tree.project, system.link_use_linker_script_file, QStringLiteral("Yes"));

    const struct {
        QString value;
        bool found;
        QString name;
    } cases[] = {
        {QStringLiteral("flash.ld"), true, inProject},
        {QStringLiteral("stray.ld"), false, tree.projectDirectory() + QStringLiteral("/stray.ld")},
    };
    for (const auto& c : cases) {
        tree.set(tree.project, system.link_linker_script_file, c.value);
        QString name;
        EXPECT_EQ(system.linkerScriptFileName(tree.project, kCommon, name), c.found) << c.value.toStdString();
        EXPECT_EQ(name, c.name);
    }
    // Runs before the tree goes out of scope, since some platforms cannot remove a directory that
    // is still the current one.
    QDir::setCurrent(previous);
}

TEST(LinkInputs, MemoryMapCacheReloadsOnlyWhenNeeded)
{
    LinkInputsTree tree;
    StandardTestSystem& system = tree.system;
    const QString path = tree.write(QStringLiteral("app/board map.xml"), fixture("board.xml"));
    tree.set(tree.project, system.linker_memory_map_file, QStringLiteral("board map.xml"));
    // The board file gives the size of SRAM as a macro, so this text decides the size seen after
    // loading.
    tree.set(tree.project, system.linker_memory_map_macros, QStringLiteral("SRAM_SIZE=0x100"));

    MemoryMap* first = system.loadMemoryMap(tree.project, kCommon);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->segment("SRAM")->size(), 0x100u);
    // File and macros are unchanged, so the same object comes back and no second map is created.
    EXPECT_EQ(system.loadMemoryMap(tree.project, kCommon), first);
    EXPECT_EQ(system.memoryMapCache.count(), 1);

    // The file is untouched; new macro text alone makes the cached map out of date. The count
    // stays at 1 because the new map takes the place of the old one.
    tree.set(tree.project, system.linker_memory_map_macros, QStringLiteral("SRAM_SIZE=0x200"));
    MemoryMap* second = system.loadMemoryMap(tree.project, kCommon);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->segment("SRAM")->size(), 0x200u);
    EXPECT_EQ(system.memoryMapCache.count(), 1);

    QByteArray changed = fixture("board.xml");
    // Renaming one segment makes it visible which version of the file a loaded map came from.
    changed.replace("name=\"FIFO\"", "name=\"QUEUE\"");
    tree.write(QStringLiteral("app/board map.xml"), changed);
    shiftModificationTime(path, 10);
    MemoryMap* third = system.loadMemoryMap(tree.project, kCommon);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->segment("FIFO"), nullptr);
    EXPECT_NE(third->segment("QUEUE"), nullptr);

    tree.write(QStringLiteral("app/board map.xml"), "<Root><unclosed></Root>");
    // A larger shift than before keeps this time apart from the one set for the previous version.
    shiftModificationTime(path, 20);
    // The tags do not match, so loading fails. The old map is dropped as well, and later calls
    // cannot be given content that is no longer in the file.
    EXPECT_EQ(system.loadMemoryMap(tree.project, kCommon), nullptr);
    EXPECT_EQ(system.memoryMapCache.count(), 0);
}

TEST(LinkInputs, MemorySegmentsOfAMemoryMap)
{
    LinkInputsTree tree;
    StandardTestSystem& system = tree.system;
    tree.write(QStringLiteral("app/board.xml"), fixture("board.xml"));
    tree.set(tree.project, system.linker_memory_map_file, QStringLiteral("board.xml"));
    // With a size of 0x8000 from address 0x20000000, the last address of SRAM is 0x20007FFF. The
    // high end of a range is inclusive.
    tree.set(tree.project, system.linker_memory_map_macros, QStringLiteral("SRAM_SIZE=0x8000"));
    // Ignored while a map is loaded.
    tree.set(tree.project, system.linker_section_placements_segments, QStringLiteral("x RX 0x90000000 0x10"));

    MemoryRangeList ranges;
    ASSERT_TRUE(system.memorySegments(tree.project, kCommon, ranges));
    struct Expected {
        const char* name;
        quint32 low;
        quint32 high;
        int access;
    };
    const Expected expected[] = {
        {"FLASH", 0x08000000, 0x08001FFF, 1}, {"SRAM", 0x20000000, 0x20007FFF, 0},
        {"FIFO", 0x40000000, 0x4000000F, 2},  {"Reserved", 0x50000000, 0x500000FF, 3},
        {"Odd", 0x60000000, 0x6000001F, 0},
    };
    ASSERT_EQ(ranges.count(), 5);
    for (const Expected& e : expected) {
        // Ranges are looked up by address, so this test does not depend on their order in the
        // list.
        const MemoryRange* range = ranges.find(e.low);
        ASSERT_NE(range, nullptr) << e.name;
        EXPECT_STREQ(range->name(), e.name);
        EXPECT_EQ(range->high(), e.high) << e.name;
        EXPECT_EQ(range->access(), e.access) << e.name;
    }
    // This address lies between SRAM and FIFO and belongs to no range.
    EXPECT_EQ(ranges.find(0x30000000), nullptr);
}

TEST(LinkInputs, MemorySegmentsFromTheFallbackList)
{
    struct Range {
        const char* name;
        quint32 low;
        quint32 high;
        int access;
    };
    struct Case {
        const char* value;
        bool result;
        std::vector<Range> ranges;
    };
    // Each entry is a name, access letters, a start and a size, separated by one or more blanks,
    // and the ranges come out sorted by start. "010" is read as octal 8, so a size of 0x10 ends at
    // 0x17. A missing or zero size gives no range, yet the call succeeds. 0xFFFFFF00 plus 0x1000
    // passes 32 bits and is cut at 0xFFFFFFFF. "zz" counts as 0. R and RX give access 1, RW and WX
    // give 0. Just the empty value returns false.
    const Case cases[] = {
        {"ram RW 0x20000000 0x8000;flash RX 0 0x40000",
         true,
         {{"flash", 0, 0x3FFFF, 1}, {"ram", 0x20000000, 0x20007FFF, 0}}},
        {"rom  R   010   0x10", true, {{"rom", 8, 0x17, 1}}},
        {"ram RW 0x20000000", true, {}},
        {"ram RW 0x20000000 0", true, {}},
        {"top RW 0xFFFFFF00 0x1000", true, {{"top", 0xFFFFFF00, 0xFFFFFFFF, 0}}},
        {"odd WX zz 0x10", true, {{"odd", 0, 0xF, 0}}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        // A new tree for each case keeps an earlier list of segments from having any effect.
        LinkInputsTree tree;
        tree.set(tree.project, tree.system.linker_section_placements_segments, QString::fromLatin1(c.value));
        MemoryRangeList ranges;
        EXPECT_EQ(tree.system.memorySegments(tree.project, kCommon, ranges), c.result) << c.value;
        // The loop below reads by index, so a wrong count has to stop the test first.
        ASSERT_EQ(ranges.count(), int(c.ranges.size())) << c.value;
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            const MemoryRange* range = ranges.at(int(i));
            EXPECT_STREQ(range->name(), c.ranges[i].name) << c.value;
            EXPECT_EQ(range->low(), c.ranges[i].low) << c.value;
            EXPECT_EQ(range->high(), c.ranges[i].high) << c.value;
            EXPECT_EQ(range->access(), c.ranges[i].access) << c.value;
        }
    }
}

TEST(LinkInputs, RegisterDescriptionIsReadWithoutPreprocessing)
{
    LinkInputsTree tree;
    StandardTestSystem& system = tree.system;
    // With no definition file set there is nothing to load, and the result is null.
    EXPECT_EQ(system.loadRegisterDescription(tree.project, kCommon), nullptr);
    const QString path = tree.write(QStringLiteral("regs/chip regs.xml"), fixture("board.xml"));
    tree.set(tree.project, system.debug_register_definition_file, path);
    MemoryMap* map = system.loadRegisterDescription(tree.project, kCommon);
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->preprocess());
    // The size is still the macro text. The memory map tests above see a number for the same
    // segment, because macros are expanded there.
    EXPECT_STREQ(map->segment("SRAM")->sizeText(), "$(SRAM_SIZE)");
}

TEST(LinkInputs, FindsTheFirstIncludedFileOfAKind)
{
    LinkInputsTree tree;
    StandardTestSystem& system = tree.system;
    const QString kind = QStringLiteral("Target Script");
    ProjectElement* scripts = tree.folder(tree.project, QStringLiteral("Scripts"));
    // This file has the right kind and comes first in the tree, but it is excluded from the build,
    // so the search has to pass it by.
    ProjectElement* excluded = tree.file(scripts, QStringLiteral("old target.js"));
    tree.set(excluded, system.builtin.file_type, kind);
    tree.set(excluded, system.builtin.build_exclude_from_build, QStringLiteral("Yes"));
    // No kind is chosen for this one, so it does not match the wanted kind either.
    tree.file(scripts, QStringLiteral("reset.js"));
    ProjectElement* more = tree.folder(tree.project, QStringLiteral("More"));
    ProjectElement* wanted = tree.file(more, QStringLiteral("target.js"));
    tree.set(wanted, system.builtin.file_type, kind);
    tree.set(wanted, system.builtin.build_exclude_from_build, QStringLiteral("No"));

    // The search starts at the solution and goes down through projects and folders, reaching the
    // match in the second folder.
    EXPECT_EQ(system.findFileOfKind(tree.solution, kCommon, kind), wanted);
    EXPECT_EQ(system.findFileOfKind(tree.project, kCommon, QStringLiteral("Threads Script")), nullptr);
    // A null start element is allowed and finds nothing.
    EXPECT_EQ(system.findFileOfKind(nullptr, kCommon, kind), nullptr);
}

TEST(LinkInputs, LinkStepInputs)
{
    LinkInputsTree tree;
    StandardTestSystem& system = tree.system;
    // The base class name is needed because the member project hides the function.
    ProjectElement* library = tree.StandardTestTree::project(QStringLiteral("lib"), QStringLiteral("Library"));
    ProjectElement* libraryFile = tree.file(library, QStringLiteral("util.c"));
    // The dependency is what brings the library's archive into the link inputs of the application.
    system.addProjectDependency(tree.project, kCommon, QStringLiteral("lib"));
    ProjectElement* source = tree.file(tree.project, QStringLiteral("main file.c"));
    tree.write(QStringLiteral("app/flash.ld"), "SECTIONS {}\n");
    tree.write(QStringLiteral("app/placement.xml"), "<Root/>\n");
    tree.write(QStringLiteral("app/memory map.xml"), fixture("board.xml"));
    tree.set(tree.project, system.link_linker_script_file, QStringLiteral("flash.ld"));
    tree.set(tree.project, system.linker_section_placement_file, QStringLiteral("placement.xml"));
    tree.set(tree.project, system.linker_memory_map_file, QStringLiteral("memory map.xml"));

    // The expected names come from the system itself, so the test checks which files are listed
    // and in what order, not where output is placed.
    const QString object = system.stepOutputFileName(BuildKind::CompileC, source, kCommon, true);
    const QString archive = system.stepOutputFileName(BuildKind::Archive, library, kCommon, true);
    // Empty names could match empty entries by accident, so both must be real before they are
    // compared.
    ASSERT_FALSE(object.isEmpty());
    ASSERT_FALSE(archive.isEmpty());

    // With the script enabled the order is object, archive, script. The placement and memory map
    // files are left out although both are set.
    tree.set(tree.project, system.link_use_linker_script_file, QStringLiteral("Yes"));
    QStringList inputs;
    system.collectLinkInputs(tree.project, kCommon, 1, false, 1, inputs);
    EXPECT_EQ(inputs, QStringList({object, archive, tree.projectDirectory() + QStringLiteral("/flash.ld")}));

    tree.set(tree.project, system.link_use_linker_script_file, QStringLiteral("No"));
    inputs.clear();
    // With the script disabled, the placement and memory map files take its place. The last
    // argument is 0 here instead of 1, and the archive of the dependency is not listed.
    system.collectLinkInputs(tree.project, kCommon, 1, false, 0, inputs);
    EXPECT_EQ(inputs, QStringList({object, tree.projectDirectory() + QStringLiteral("/placement.xml"),
                                   tree.projectDirectory() + QStringLiteral("/memory map.xml")}));
    inputs.clear();
    // With 0 as the third argument the two files are listed as written in the properties, not as
    // full paths. The object name, which comes first, is left out of this comparison.
    system.collectLinkInputs(tree.project, kCommon, 0, false, 0, inputs);
    EXPECT_EQ(inputs.mid(1), QStringList({QStringLiteral("placement.xml"), QStringLiteral("memory map.xml")}));

    inputs.clear();
    // The library has no dependencies and none of the linker files set, so its one object file is
    // the whole list.
    system.collectLinkInputs(library, kCommon, 1, false, 1, inputs);
    EXPECT_EQ(inputs, QStringList({system.stepOutputFileName(BuildKind::CompileC, libraryFile, kCommon, true)}));

    // No dependency file yet: a compile step has no inputs to check.
    inputs.clear();
    system.collectLinkInputs(source, kCommon, 1, false, 1, inputs);
    EXPECT_TRUE(inputs.isEmpty());
}

} // namespace
