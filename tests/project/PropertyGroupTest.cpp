/*
 * Tests property groups: named choices read from XML files, where the entry a project picks
 * contributes defines, include directories, libraries, macros, packages and files. Most tests link
 * a project to a groups file through one option, get the file object back from the project
 * system's cache, store choices as ordinary option values per configuration, and then compare what
 * the chosen entries yield for Common, Debug, Release and the inheriting "Flash Debug". The
 * fixture builds a fresh solution for each test, but the system macro table and the trace mask are
 * process-wide, so values changed there are put back. PackagesDir has to be set before a groups
 * file is loaded, because loading is when package library groups join it.
 */
#include "ConfigurationNames.h"
#include "TestProjectSystem.h"
#include "base/Trace.h"
#include "project/macros/MacroTable.h"
#include "project/model/ProjectSystem.h"
#include "project/options/OptionLookup.h"
#include "project/standard/PropertyGroupCache.h"
#include "project/standard/PropertyValueGroupClass.h"
#include "project/standard/PropertyValueGroupFile.h"
#include "project/standard/PropertyValueGroupValue.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <memory>

namespace {

using testconfigurations::kCommon;
using testconfigurations::kDebug;
const QString kRelease = QStringLiteral("Release");
const QString kFlashDebug = QStringLiteral("Flash Debug");

// Plain concatenation, so an empty name yields the data directory itself with its trailing slash;
// PackageDependencies relies on that to define a macro for the directory.
QString fixture(const QString& name)
{
    return QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/propertygroups/") + name;
}

// QFile::copy does not overwrite, so this returns false when the target already exists, and also
// when the directory is missing. Callers wrap it in ASSERT_TRUE to stop early.
bool copyInto(const QString& name, const QString& directory)
{
    return QFile::copy(fixture(name), directory + QLatin1Char('/') + name);
}

// Creates missing parent directories first, so a nested path such as
// libraries/broken/propertyGroups.xml works in an empty temporary directory. The result of mkpath
// is not checked, because a missing directory makes the open fail anyway. A short write also
// counts as failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Shifts the time stamp relative to its present value instead of rewriting the file, so the change
// does not depend on the clock resolution of the file system or on how fast the test runs.
// setFileTime needs an open file, and ReadWrite opens it without truncating the content.
bool moveModificationTime(const QString& path, int seconds)
{
    QFile file(path);
    const QDateTime time = QFileInfo(path).lastModified().addSecs(seconds);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Keeps the order of groups() and repeats duplicate names, so comparisons against it check the
// load order and also show a library group that shares its name with one of the file's own.
QStringList groupNames(const PropertyValueGroupFile* file)
{
    QStringList names;
    for (const PropertyValueGroupClass* group : file->groups())
        names.append(group->name());
    return names;
}

// A project system with the standard options that property groups write,
// the system macro PackagesDir pointing at an empty directory, and a
// solution made with the project model: configurations Debug, Release and
// "Flash Debug" (which inherits Debug), and a project App with a folder
// "Board Files".
class PropertyGroupTest : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body. The steps build on each other: options are
    // registered before any element exists, and the configurations and their inheritance are in
    // place before the project is created.
    void SetUp() override
    {
        // Both directories are needed: work holds the solution and files written by tests,
        // noPackages stays empty so that no package library adds groups unless a test asks for it.
        ASSERT_TRUE(work.isValid() && noPackages.isValid());
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        // The flag is needed besides the saved value, because value() returns an empty string for
        // a missing macro and TearDown must tell "absent" from "defined as empty".
        hadPackagesDir = systemMacroTable->systemMacros.contains(QStringLiteral("PackagesDir"));
        savedPackagesDir = systemMacroTable->systemMacros.value(QStringLiteral("PackagesDir"));
        setPackagesDir(noPackages.path());
        // The system gets pointers to fixture members, not to heap objects, so the members have to
        // outlive it; see their declaration order.
        for (PropertyClass* option : {&defines, &includes, &libraries, &targetDevice, &traceLevel})
            system.addPropertyClass(option);

        solution = system.createSolution(QStringLiteral("Demo"), work.path());
        // Common gets a configuration element of its own like the others; it is the one whose
        // values the other configurations fall back to.
        for (const QString& name : {kCommon, kDebug, kRelease, kFlashDebug}) {
            ProjectElement* configuration = new ProjectElement(QStringLiteral("configuration"));
            configuration->setName(name);
            solution->appendChild(configuration);
        }
        // The relation is stored as a property on the solution, under the name of the inheriting
        // configuration, and the update call afterwards makes it take effect. Without it the
        // "Flash Debug" cases would not see values set for Debug.
        system.setProperty(solution, QStringLiteral("inherited_configurations"), kFlashDebug, kDebug);
        system.updateInheritedConfigurations(solution);
        project = system.createProject(solution, QStringLiteral("App"), work.path() + QStringLiteral("/app"),
                                       QStringLiteral("Executable"));
        folder = system.addFolder(project, QStringLiteral("Board Files"), QStringLiteral("c;h"));
    }

    // Puts the global macro table back as it was, since it outlives the fixture and would
    // otherwise carry a temporary path into the next test.
    void TearDown() override
    {
        if (hadPackagesDir)
            systemMacroTable->systemMacros.insert(QStringLiteral("PackagesDir"), savedPackagesDir);
        else
            systemMacroTable->systemMacros.remove(QStringLiteral("PackagesDir"));
    }

    // Affects files loaded afterwards. Call it before useGroups or loadPropertyGroups when a test
    // wants package library groups.
    static void setPackagesDir(const QString& path)
    {
        systemMacroTable->defineMacro(QStringLiteral("PackagesDir"), path, QString());
    }

    // Links the project to the groups file and returns the file.
    PropertyValueGroupFile* useGroups(const QString& path)
    {
        // The path is set for Common only. Lookups for Debug, Release and "Flash Debug" reach it
        // by inheritance, so one call links the project in every configuration. The result is null
        // when the file does not load.
        system.setPropertyValue(project, system.builtin.property_groups_file_path, kCommon, path);
        return system.propertyGroupsFile(project, kCommon);
    }

    // A choice is a normal option value whose option is the group itself. The group must exist in
    // the file, but the entry name is not checked here, which lets tests store names that no entry
    // has.
    void choose(PropertyValueGroupFile* file, const char* group, const QString& configuration, const char* entry)
    {
        system.setPropertyValue(project, file->findGroup(QLatin1String(group)), configuration, QLatin1String(entry));
    }

    // Looks at direct children only and returns the element pointers, so comparing two results
    // shows whether the same elements were kept, not merely equal names.
    QList<ProjectElement*> folderFiles() const
    {
        QList<ProjectElement*> files;
        for (ProjectElement* child : folder->childElements()) {
            if (child->isFile())
                files.append(child);
        }
        return files;
    }

    // Reads what is stored on the project for exactly this configuration, without inheritance.
    // Comparing the result with QString() does not tell null from empty, as Qt treats the two as
    // equal.
    QString own(const PropertyClass* option, const QString& configuration)
    {
        return system.ownPropertyValue(project, option, configuration);
    }

    // Members are destroyed in reverse order. The directories and the options come before the
    // system, so the system goes first, while the options it points to still exist.
    QTemporaryDir work;
    QTemporaryDir noPackages;
    bool hadPackagesDir = false;
    QString savedPackagesDir;
    PropertyClass defines{"c_preprocessor_definitions",
                          PropertyClass::StringList,
                          "Code",
                          "Preprocessor Options",
                          "Preprocessor Definitions",
                          "",
                          "",
                          0};
    PropertyClass includes{"c_user_include_directories",
                           PropertyClass::StringList,
                           "Code",
                           "Preprocessor Options",
                           "User Include Directories",
                           "",
                           "",
                           0};
    PropertyClass libraries{"linker_additional_files",
                            PropertyClass::StringList,
                            "Code",
                            "Linker Options",
                            "Additional Linker Input Files",
                            "",
                            "",
                            0};
    // Written by entries through "property" children; ChoosingAnEntrySetsOptionsAndFiles uses it
    // to see which configuration such a child lands in.
    PropertyClass targetDevice{
        "target_device", PropertyClass::String, "Debug", "Target Options", "Device", "", "none", 0};
    // No entry writes this one in the tests; PropertyConditions uses it as the option that a
    // condition looks at.
    PropertyClass traceLevel{"trace_level", PropertyClass::String, "Code", "Trace Options", "Trace Level", "", "", 0};
    // Declared after the options registered with it, so that it is destroyed before them.
    TestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* folder = nullptr;
};

TEST_F(PropertyGroupTest, ReadsGroupsThroughThePreprocessor)
{
    // Built directly, not through the project system, so no package library groups are appended
    // and nothing enters the cache. The constructor does not read the file; load() does, and its
    // argument marks the groups as coming from a library.
    PropertyValueGroupFile file(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file.load(false));
    EXPECT_TRUE(file.modificationTime.isValid());
    // The included file's group follows; groups nested below other elements are not groups.
    EXPECT_EQ(groupNames(&file), QStringList({"Board", "Trace", "Heap"}));

    const PropertyValueGroupClass* board = file.findGroup(QStringLiteral("Board"));
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->fromLibrary);
    // type() is compared as unsigned, hence the cast of the enumerator. A group behaves as an
    // enumeration option whose choices are its entries.
    EXPECT_EQ(board->type(), unsigned(PropertyClass::Enumeration));
    EXPECT_EQ(board->page(), QStringLiteral("Build"));
    EXPECT_EQ(board->group(), QStringLiteral("Board"));
    EXPECT_EQ(board->title(), QStringLiteral("Target Board"));
    EXPECT_EQ(board->description(), QStringLiteral("The evaluation board the project runs on."));
    EXPECT_EQ(board->defaultValue(), QStringLiteral("Nucleo-F401"));
    EXPECT_EQ(board->order(), 0);
    // Entries with a family give "name~~family" choices; the nested entry is no choice.
    EXPECT_EQ(board->choiceValues(), QStringList({"Nucleo-F401", "Discovery-F407"}));
    EXPECT_EQ(board->choiceTexts(), QStringList({"STM32F4", "STM32F4"}));

    // Without "page" the page is "General", normalised like every option's.
    const PropertyValueGroupClass* trace = file.findGroup(QStringLiteral("Trace"));
    ASSERT_TRUE(trace);
    // Compare with Board above, whose page "Build" is kept as given: only the missing page ends up
    // as "Code", by way of the default "General".
    EXPECT_EQ(trace->page(), QStringLiteral("Code"));
    EXPECT_EQ(trace->group(), QStringLiteral("Debug"));
    EXPECT_TRUE(trace->defaultValue().isEmpty());
    EXPECT_EQ(trace->choiceValues(), QStringList({"Off", "RTT"}));
    EXPECT_TRUE(trace->choiceTexts().isEmpty());
    EXPECT_EQ(file.findGroup(QStringLiteral("Heap"))->page(), QStringLiteral("Code"));

    EXPECT_FALSE(file.findGroup(QStringLiteral("Nested")));
    // Group names are case-sensitive: "Board" exists, "board" does not.
    EXPECT_FALSE(file.findGroup(QStringLiteral("board")));

    PropertyValueGroupFile library(fixture(QStringLiteral("packages/libraries/alpha/propertyGroups.xml")));
    ASSERT_TRUE(library.load(true));
    EXPECT_TRUE(library.findGroup(QStringLiteral("Alpha"))->fromLibrary);

    PropertyValueGroupFile none(fixture(QStringLiteral("no-groups.xml")));
    // A readable file without groups is a success with an empty list. That differs from a
    // malformed file, for which load() returns false.
    EXPECT_TRUE(none.load(false));
    EXPECT_TRUE(none.groups().isEmpty());
}

TEST_F(PropertyGroupTest, EntryLookups)
{
    PropertyValueGroupFile file(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file.load(false));
    const PropertyValueGroupClass* board = file.findGroup(QStringLiteral("Board"));
    // Turns a null entry into a visible marker, so that "not found" can be compared like any other
    // result and shows up clearly in a failure message.
    auto nameOf = [](const XMLElement* entry) {
        return entry ? groupAttribute(entry, "name") : QStringLiteral("<none>");
    };
    // The exact lookup wants the full name in the right case and sees only direct entries: a
    // different case, a shortened name and the nested "Hidden" all give null.
    EXPECT_EQ(nameOf(board->findGroupEntry(QStringLiteral("Nucleo-F401"))), QStringLiteral("Nucleo-F401"));
    EXPECT_EQ(nameOf(board->findGroupEntry(QStringLiteral("nucleo-f401"))), QStringLiteral("<none>"));
    EXPECT_EQ(nameOf(board->findGroupEntry(QStringLiteral("Nucleo"))), QStringLiteral("<none>"));
    EXPECT_EQ(nameOf(board->findGroupEntry(QStringLiteral("Hidden"))), QStringLiteral("<none>"));

    EXPECT_EQ(nameOf(board->findGroupEntryByPrefix(QStringLiteral("Discovery-F407"))),
              QStringLiteral("Discovery-F407"));
    // Here case is ignored and the argument may be longer than the entry name: "NUCLEO-F401RE"
    // begins with "Nucleo-F401". The reverse does not hold, so the shorter "Nucleo" finds nothing.
    // "Disco-Board" reaches Discovery-F407 although that name is no prefix of it, so the full name
    // is not the only thing matched.
    EXPECT_EQ(nameOf(board->findGroupEntryByPrefix(QStringLiteral("NUCLEO-F401RE"))), QStringLiteral("Nucleo-F401"));
    EXPECT_EQ(nameOf(board->findGroupEntryByPrefix(QStringLiteral("Disco-Board"))), QStringLiteral("Discovery-F407"));
    EXPECT_EQ(nameOf(board->findGroupEntryByPrefix(QStringLiteral("Nucleo"))), QStringLiteral("<none>"));
    EXPECT_EQ(nameOf(board->findGroupEntryByPrefix(QStringLiteral("Hidden"))), QStringLiteral("<none>"));
}

TEST_F(PropertyGroupTest, MalformedFilesGiveNoGroupSet)
{
    // The length is passed explicitly because the data starts with a zero byte; without it
    // QByteArray would stop there and the file would be empty, which is a case the list already
    // has.
    ASSERT_TRUE(writeFile(work.path() + QStringLiteral("/binary.xml"), QByteArray("\x00\xff\xfe<\x01>", 6)));
    // Covers different ways to fail: broken XML, no element at all, a path that does not exist,
    // binary content, and a directory in place of a file.
    const QStringList paths = {
        fixture(QStringLiteral("unclosed.xml")),     fixture(QStringLiteral("empty.xml")),
        fixture(QStringLiteral("comment-only.xml")), fixture(QStringLiteral("missing.xml")),
        work.path() + QStringLiteral("/binary.xml"), fixture(QStringLiteral("packages")),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        PropertyValueGroupFile file(path);
        EXPECT_FALSE(file.load(false));
        EXPECT_TRUE(file.groups().isEmpty());
        EXPECT_FALSE(system.loadPropertyGroups(path));
        EXPECT_FALSE(system.findPropertyGroupInFile(path, QStringLiteral("Board")));
    }
    // Failed loads must not be cached; otherwise a file corrected later could be answered from a
    // stale, empty object.
    EXPECT_TRUE(system.propertyGroups.loadedFiles.isEmpty());

    // A project naming such a file has no groups, no defines and no packages from groups.
    useGroups(fixture(QStringLiteral("unclosed.xml")));
    EXPECT_FALSE(system.propertyGroupsFile(project, kDebug));
    QStringList names;
    // The call has to cope with a project whose groups file gives no object; names stays empty
    // because the project sets no packages itself either.
    system.collectPackageDependencies(project, kDebug, names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(PropertyGroupTest, PreprocessorWarningsAreTracedOnlyWhenEnabled)
{
    // The mask is global. Only non-fatal EXPECT checks are used in the loop, so control always
    // reaches the line that restores it.
    const int savedMask = messageMask;
    // With mask 0 the same faulty directives must load silently; with 2 the warnings appear. In
    // both rounds the file still loads and the group "Kept" is found, so bad directives are
    // skipped and not fatal.
    for (int mask : {0, 2}) {
        setMessageMask(mask);
        testing::internal::CaptureStdout();
        PropertyValueGroupFile file(fixture(QStringLiteral("bad-directives.xml")));
        const bool loaded = file.load(false);
        // Flushed before the capture ends, so that buffered trace text lands in this round's
        // output and not in the next one's.
        traceFlush();
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(loaded);
        EXPECT_TRUE(file.findGroup(QStringLiteral("Kept")));
        if (mask == 0) {
            EXPECT_EQ(output, "");
        } else {
            EXPECT_NE(output.find("warning: "), std::string::npos) << output;
            EXPECT_NE(output.find("missing name in <define>"), std::string::npos) << output;
            EXPECT_NE(output.find("missing-include.xml"), std::string::npos) << output;
        }
    }
    setMessageMask(savedMask);
}

// The chosen entries' defines per configuration: "Flash Debug" inherits
// Debug, Release has its own Heap choice.
TEST_F(PropertyGroupTest, DefineAndIncludeOptionsPerConfiguration)
{
    PropertyValueGroupFile* file = useGroups(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file);
    // Only Release gets its own choice. The others use the default entry "Small", which is why
    // HEAP_SIZE is 1024 in three rows below and 65536 in the Release row.
    choose(file, "Heap", kRelease, "Large");

    // Common gets neither DEBUG=1 nor NDEBUG, since those children belong to one configuration
    // each. "Flash Debug" has no children of its own and gets DEBUG=1 through Debug. The order is
    // that of the groups, then of the children in an entry.
    const struct {
        QString configuration;
        QStringList defines;
    } cases[] = {
        {kCommon, {"-DBOARD_NUCLEO", "-DHSE_VALUE=8000000", "-DUSE_FULL_ASSERT", "-DHEAP_SIZE=1024"}},
        {kDebug, {"-DBOARD_NUCLEO", "-DHSE_VALUE=8000000", "-DDEBUG=1", "-DUSE_FULL_ASSERT", "-DHEAP_SIZE=1024"}},
        {kFlashDebug, {"-DBOARD_NUCLEO", "-DHSE_VALUE=8000000", "-DDEBUG=1", "-DUSE_FULL_ASSERT", "-DHEAP_SIZE=1024"}},
        {kRelease, {"-DBOARD_NUCLEO", "-DHSE_VALUE=8000000", "-DNDEBUG", "-DUSE_FULL_ASSERT", "-DHEAP_SIZE=65536"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configuration.toStdString());
        // Starts with an argument already present to show that defineOptions appends and leaves
        // earlier arguments alone.
        QStringList arguments{"-O2"};
        file->defineOptions(project, c.configuration, arguments);
        EXPECT_EQ(arguments, QStringList{"-O2"} + c.defines);
    }

    // Include directories expand the project's macros; libraries too.
    const QString projectDir = project->directory();
    // The expected paths below are built from this directory, so it must be the absolute form that
    // macro expansion produces.
    ASSERT_TRUE(QDir::isAbsolutePath(projectDir)) << projectDir.toStdString();
    QStringList includeArguments;
    file->includeOptions(project, kDebug, includeArguments);
    // "boards/trace" has no macro and stays relative, while $(ProjectDir) is expanded. It is a
    // Debug child, so the Release list in the next check has one directory only.
    EXPECT_EQ(includeArguments, QStringList({"-I" + projectDir + "/boards/nucleo", "-Iboards/trace"}));
    EXPECT_EQ(file->includeDirectories(project, kRelease), QStringList({projectDir + "/boards/nucleo"}));
    EXPECT_EQ(file->libraryFiles(project, kDebug), QStringList({projectDir + "/lib/libnucleo.a"}));
    EXPECT_EQ(file->libraryFiles(project, kRelease), QStringList({projectDir + "/lib/libnucleo.a"}));
    // "Small" has a library meant for Release. Debug uses "Small" too, by default, yet did not
    // list libheap_small.a above. The choice is set back to "Large" afterwards for the checks that
    // follow.
    choose(file, "Heap", kRelease, "Small");
    EXPECT_EQ(file->libraryFiles(project, kRelease), QStringList({projectDir + "/lib/libnucleo.a", "libheap_small.a"}));
    choose(file, "Heap", kRelease, "Large");

    // Another board in Debug only; macros in define values stay as written.
    choose(file, "Board", kDebug, "Discovery-F407");
    QStringList debug;
    file->defineOptions(project, kDebug, debug);
    // DEBUG=1 and USE_FULL_ASSERT vanish with the Nucleo entry they belonged to. Only the Heap
    // define, from a group whose choice did not change, remains beside the new board's.
    EXPECT_EQ(debug, QStringList({"-DBOARD_DISCOVERY", "-DHSE_VALUE=$(HseValue)", "-DBOARD_NAME=\"Disco<1>\"",
                                  "-DHEAP_SIZE=1024"}));
    QStringList release;
    file->defineOptions(project, kRelease, release);
    EXPECT_TRUE(release.contains(QStringLiteral("-DBOARD_NUCLEO")));

    // A choice that names no entry contributes nothing.
    choose(file, "Board", kDebug, "Unknown");
    QStringList unknown;
    file->defineOptions(project, kDebug, unknown);
    // There is no fall-back to the default entry when reading: the unknown name silences the Board
    // group alone, and Heap still adds its define.
    EXPECT_EQ(unknown, QStringList({"-DHEAP_SIZE=1024"}));
}

TEST_F(PropertyGroupTest, PropertyConditions)
{
    PropertyValueGroupFile* file = useGroups(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file);
    choose(file, "Trace", kCommon, "RTT");
    // Builds the list anew on every call, so each check sees conditions evaluated against the
    // current option values. The filter drops defines of other groups.
    auto traceDefines = [&]() {
        QStringList arguments;
        file->defineOptions(project, kDebug, arguments);
        return arguments.filter(QStringLiteral("TRACE"));
    };
    // An empty option without "property_value" holds; an undefined option never does.
    system.setPropertyValue(project, system.builtin.build_quietly, kCommon, QStringLiteral("No"));
    EXPECT_EQ(traceDefines(), QStringList({"-DTRACE_VERBOSE"}));
    // The condition is evaluated for the configuration asked for: "No" in Common kept TRACE_RTT
    // out, and the value "Yes" set for Debug overrides it.
    system.setPropertyValue(project, system.builtin.build_quietly, kDebug, QStringLiteral("Yes"));
    EXPECT_EQ(traceDefines(), QStringList({"-DTRACE_RTT", "-DTRACE_VERBOSE"}));
    // The condition on the trace level held while the option was empty. With "3" it fails, and
    // TRACE_VERBOSE goes away.
    system.setPropertyValue(project, &traceLevel, kCommon, QStringLiteral("3"));
    EXPECT_EQ(traceDefines(), QStringList({"-DTRACE_RTT"}));
}

TEST_F(PropertyGroupTest, GroupMacros)
{
    PropertyValueGroupFile* file = useGroups(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file);
    MacroMap macros;
    system.applyGroupEntry(file, project, kDebug, macros);
    // Every group enters its choice, also an empty one.
    EXPECT_EQ(macros.value(QStringLiteral("Board")), QStringLiteral("Nucleo-F401"));
    // contains() is checked separately, because value() would return an empty string for a macro
    // that was never entered too.
    EXPECT_TRUE(macros.contains(QStringLiteral("Trace")));
    EXPECT_EQ(macros.value(QStringLiteral("Trace")), QString());
    EXPECT_EQ(macros.value(QStringLiteral("Heap")), QStringLiteral("Small"));
    EXPECT_EQ(macros.value(QStringLiteral("BoardDir")), QStringLiteral("boards/nucleo"));
    EXPECT_EQ(macros.value(QStringLiteral("Vendor")), QStringLiteral("ST"));

    // The later group wins; macro values stay as written.
    choose(file, "Trace", kCommon, "RTT");
    choose(file, "Board", kRelease, "No-Such-Board");
    MacroMap release;
    system.applyGroupEntry(file, project, kRelease, release);
    // The chosen name is entered even if no entry has it, but the entry's own macros, such as
    // BoardDir, are then missing. Vendor comes from the RTT entry of the Trace group; with Debug's
    // choices above it was "ST", from Board.
    EXPECT_EQ(release.value(QStringLiteral("Board")), QStringLiteral("No-Such-Board"));
    EXPECT_FALSE(release.contains(QStringLiteral("BoardDir")));
    EXPECT_EQ(release.value(QStringLiteral("Vendor")), QStringLiteral("SEGGER"));
    EXPECT_EQ(release.value(QStringLiteral("TraceSink")), QStringLiteral("$(ProjectDir)/rtt"));

    // A null file is accepted and does nothing; this call passes by not crashing.
    system.applyGroupEntry(nullptr, project, kRelease, release);
}

// Writing the choices into plain options, per configuration: each child goes
// into its own configuration when that applies to the one being applied.
TEST_F(PropertyGroupTest, ApplyAllGroupsWritesOptionsPerConfiguration)
{
    // Must precede useGroups, as the library groups are attached while the file loads. The check
    // for "Alpha" confirms that they are there, so that their absence from the written options
    // below means something.
    setPackagesDir(fixture(QStringLiteral("packages")));
    PropertyValueGroupFile* file = useGroups(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->findGroup(QStringLiteral("Alpha")));
    choose(file, "Heap", kRelease, "Large");
    const int before = system.changeHistory.size();

    system.applyPropertyGroups(file, project, kDebug);
    // Values for Debug are read from Debug's choices, so Heap gives 1024 here although Release has
    // chosen "Large". The children without a configuration are written to Common, not to Debug.
    EXPECT_EQ(own(&defines, kCommon), QStringLiteral("BOARD_NUCLEO;HSE_VALUE=8000000;USE_FULL_ASSERT;HEAP_SIZE=1024"));
    EXPECT_EQ(own(&defines, kDebug), QStringLiteral("DEBUG=1"));
    // NDEBUG is a Release child and does not apply to Debug, so nothing is written there yet.
    EXPECT_EQ(own(&defines, kRelease), QString());
    EXPECT_EQ(own(&includes, kCommon), QStringLiteral("$(ProjectDir)/boards/nucleo"));
    EXPECT_EQ(own(&includes, kDebug), QStringLiteral("boards/trace"));
    EXPECT_EQ(own(&libraries, kCommon), QStringLiteral("$(ProjectDir)/lib/libnucleo.a"));
    // Library groups leave no trace.
    EXPECT_EQ(own(system.builtin.macros, kCommon),
              QStringLiteral("Board=Nucleo-F401;BoardDir=boards/nucleo;Vendor=ST;Trace=;Heap=Small"));
    EXPECT_GT(system.changeHistory.size(), before);

    // The lookup through configurations now gives every define of Debug.
    const QStringList debug =
        system.inheritedPropertyValue(project, &defines, kFlashDebug).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(QSet<QString>(debug.begin(), debug.end()),
              QSet<QString>({"BOARD_NUCLEO", "HSE_VALUE=8000000", "USE_FULL_ASSERT", "HEAP_SIZE=1024", "DEBUG=1"}));

    // Applying again, for Release, appends: Common receives its children a second time.
    system.applyPropertyGroups(file, project, kRelease);
    EXPECT_EQ(own(&defines, kRelease), QStringLiteral("NDEBUG"));
    EXPECT_EQ(own(&defines, kDebug), QStringLiteral("DEBUG=1"));
    // Existing values are kept and duplicates are not removed. The first half stems from the Debug
    // pass with HEAP_SIZE=1024, the second from the Release pass, where "Large" gives 65536.
    // Callers who apply more than once must expect this growth.
    EXPECT_EQ(own(&defines, kCommon), QStringLiteral("BOARD_NUCLEO;HSE_VALUE=8000000;USE_FULL_ASSERT;HEAP_SIZE=1024;"
                                                     "BOARD_NUCLEO;HSE_VALUE=8000000;USE_FULL_ASSERT;HEAP_SIZE=65536"));
    EXPECT_EQ(own(&libraries, kRelease), QString());
    EXPECT_EQ(own(&libraries, kCommon), QStringLiteral("$(ProjectDir)/lib/libnucleo.a;$(ProjectDir)/lib/libnucleo.a"));
}

TEST_F(PropertyGroupTest, LoaderSharesFilesUntilTheyChange)
{
    // Works on copies, since the test changes the time stamp and later deletes the file.
    ASSERT_TRUE(copyInto(QStringLiteral("propertyGroups.xml"), work.path()));
    ASSERT_TRUE(copyInto(QStringLiteral("extra-groups.xml"), work.path()));
    const QString path = work.path() + QStringLiteral("/propertyGroups.xml");
    PropertyGroupCache& cache = system.propertyGroups;

    // Every call for an unchanged path returns the same object, which the cache keeps. Callers
    // hold plain pointers and must not delete them.
    PropertyValueGroupFile* first = system.loadPropertyGroups(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(system.loadPropertyGroups(path), first);
    EXPECT_EQ(system.findPropertyGroupInFile(path, QStringLiteral("Heap")), first->findGroup(QStringLiteral("Heap")));
    EXPECT_EQ(cache.loadedFiles, QList<PropertyValueGroupFile*>({first}));

    // A second project naming the same path gets the same object.
    ProjectElement* other =
        system.createProject(solution, QStringLiteral("Other"), work.path() + "/other", QStringLiteral("Executable"));
    system.setPropertyValue(other, system.builtin.property_groups_file_path, kCommon, path);
    useGroups(path);
    EXPECT_EQ(system.propertyGroupsFile(other, kDebug), first);
    EXPECT_EQ(system.propertyGroupsFile(project, kRelease), first);

    // A changed file gives a new object; the old one stays usable.
    PropertyValueGroupClass* oldBoard = first->findGroup(QStringLiteral("Board"));
    // The content stays the same: a different modification time is enough to make the object
    // outdated. Nothing is reloaded until the next request.
    ASSERT_TRUE(moveModificationTime(path, 10));
    EXPECT_FALSE(first->isUpToDate());
    PropertyValueGroupFile* second = system.loadPropertyGroups(path);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(cache.retiredFiles, QList<PropertyValueGroupFile*>({first}));
    EXPECT_EQ(cache.loadedFiles, QList<PropertyValueGroupFile*>({second}));
    // The outdated object was moved to retiredFiles instead of being deleted, which keeps group
    // and entry pointers taken from it valid. Option values may still refer to such groups.
    EXPECT_TRUE(oldBoard->findGroupEntry(QStringLiteral("Nucleo-F401")));

    // A deleted file: the next request retires the object and gives none.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(system.loadPropertyGroups(path));
    EXPECT_EQ(cache.retiredFiles, QList<PropertyValueGroupFile*>({first, second}));
    EXPECT_TRUE(cache.loadedFiles.isEmpty());
    EXPECT_FALSE(system.propertyGroupsFile(project, kDebug));

    // An empty path is no file for the element's own lookup.
    system.setPropertyValue(project, system.builtin.property_groups_file_path, kCommon, QString());
    EXPECT_FALSE(system.propertyGroupsFile(project, kDebug));

    // Fills the lists again, including the object used for an empty path, so that closing the
    // solution has something in each of these to release. After closeSolution no pointer to a
    // groups file, group or project element may be used.
    ASSERT_TRUE(system.loadPropertyGroups(fixture(QStringLiteral("propertyGroups.xml"))));
    ASSERT_TRUE(system.loadPropertyGroups(QString()));
    system.closeSolution();
    EXPECT_TRUE(cache.loadedFiles.isEmpty() && cache.retiredFiles.isEmpty() && cache.libraryGroupFiles.isEmpty());
    EXPECT_FALSE(cache.noFileGroups);
}

TEST_F(PropertyGroupTest, PackageLibrariesAddTheirGroups)
{
    setPackagesDir(fixture(QStringLiteral("packages")));
    PropertyGroupCache& cache = system.propertyGroups;

    // "." reads the libraries directory's own file and ".." the packages
    // directory's; a library without the file is passed over.
    PropertyValueGroupFile* none = system.loadPropertyGroups(QString());
    // An empty path still gives an object when asked for directly: it has no file of its own and
    // carries library groups only. The name "None" leads to the same object.
    ASSERT_TRUE(none);
    EXPECT_EQ(system.loadPropertyGroups(QStringLiteral("None")), none);
    EXPECT_EQ(cache.noFileGroups, none);
    EXPECT_TRUE(none->fileName.isEmpty());
    EXPECT_TRUE(none->isUpToDate());
    EXPECT_EQ(groupNames(none), QStringList({"Libraries", "Packages", "Alpha", "Board", "Beta"}));
    // Five groups from four library files, so at least one file holds more than one group.
    EXPECT_EQ(cache.libraryGroupFiles.size(), 4);
    for (const PropertyValueGroupClass* group : none->groups())
        EXPECT_TRUE(group->fromLibrary);

    // A named file comes first; its own Board is the one found by name.
    PropertyValueGroupFile* file = system.loadPropertyGroups(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file);
    EXPECT_EQ(groupNames(file),
              QStringList({"Board", "Trace", "Heap", "Libraries", "Packages", "Alpha", "Board", "Beta"}));
    // Two groups are called "Board" now. findGroup returns the first, and the file's own groups
    // stand before those of the libraries, so a project file takes precedence over a package.
    EXPECT_FALSE(file->findGroup(QStringLiteral("Board"))->fromLibrary);
    // Each loaded file reads its own set of library files: four for the empty path and four more
    // here.
    EXPECT_EQ(cache.libraryGroupFiles.size(), 8);
    EXPECT_EQ(cache.loadedFiles, QList<PropertyValueGroupFile*>({none, file}));

    // Package library groups apply like the file's own.
    system.setPropertyValue(project, system.builtin.property_groups_file_path, kCommon,
                            fixture(QStringLiteral("propertyGroups.xml")));
    QStringList arguments;
    file->defineOptions(project, kDebug, arguments);
    // Library groups come last in the group order, hence their defines are the last two arguments.
    EXPECT_EQ(arguments.mid(arguments.size() - 2), QStringList({"-DUSE_ALPHA", "-DBETA_FAST"}));
    MacroMap macros;
    file->applyGroupEntry(project, kDebug, macros);
    EXPECT_EQ(macros.value(QStringLiteral("AlphaDir")), QStringLiteral("$(PackagesDir)/libraries/alpha"));

    // A library file that does not load adds nothing and is kept.
    QTemporaryDir packages;
    ASSERT_TRUE(writeFile(packages.path() + QStringLiteral("/libraries/broken/propertyGroups.xml"), "<library>"));
    setPackagesDir(packages.path());
    PropertyValueGroupFile* broken = system.loadPropertyGroups(fixture(QStringLiteral("no-groups.xml")));
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->groups().isEmpty());
    // Eight from before plus the broken one. It is kept in the list although it has no groups to
    // offer.
    EXPECT_EQ(cache.libraryGroupFiles.size(), 9);

    // Clearing takes library groups out of the other lists before deleting anything.
    cache.clear();
    EXPECT_FALSE(cache.noFileGroups);
    EXPECT_TRUE(cache.loadedFiles.isEmpty() && cache.libraryGroupFiles.isEmpty());
    PropertyValueGroupFile* again = system.loadPropertyGroups(QString());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->groups().isEmpty());
}

TEST_F(PropertyGroupTest, PackageDependencies)
{
    setPackagesDir(fixture(QStringLiteral("packages")));
    systemMacroTable->defineMacro(QStringLiteral("PropertyGroupTestDir"), fixture(QString()), QString());
    // Contains an empty part and a repeated name on purpose, to show how the option's own list is
    // cleaned up.
    system.setPropertyValue(project, system.builtin.package_dependencies, kCommon,
                            QStringLiteral("CMSIS;STM32F4xx_CMSIS;;CMSIS"));
    // The path holds a macro, so the lookup has to expand it before the file can be found.
    system.setPropertyValue(project, system.builtin.property_groups_file_path, kCommon,
                            QStringLiteral("$(PropertyGroupTestDir)/propertyGroups.xml"));

    QStringList debug{"CMSIS"};
    system.collectPackageDependencies(project, kDebug, debug);
    // Packages from the option are skipped if empty or already in the list, so the CMSIS passed in
    // stays the only one. Packages from chosen entries are appended without that check, which
    // gives STM32F4xx_CMSIS a second time. Segger_RTT applies to Debug and is missing from the
    // Release list.
    EXPECT_EQ(debug, QStringList({"CMSIS", "STM32F4xx_CMSIS", "STM32F4xx_CMSIS", "Segger_RTT", "alpha"}));
    QStringList release;
    system.collectPackageDependencies(project, kRelease, release);
    EXPECT_EQ(release, QStringList({"CMSIS", "STM32F4xx_CMSIS", "STM32F4xx_CMSIS", "alpha"}));

    // Projects in folders are not seen; imported solutions are walked.
    ProjectElement* group = system.addFolder(solution, QStringLiteral("Group"), QString());
    ProjectElement* hidden =
        system.createProject(group, QStringLiteral("Hidden"), work.path() + "/hidden", QStringLiteral("Executable"));
    system.setPropertyValue(hidden, system.builtin.package_dependencies, kCommon, QStringLiteral("hidden_pkg"));
    // An imported solution is an ordinary child element of kind "solution"; appending it to the
    // tree is all the walk needs to find its projects.
    ProjectElement* imported = new ProjectElement(QStringLiteral("solution"));
    solution->appendChild(imported);
    ProjectElement* library =
        system.createProject(imported, QStringLiteral("Lib"), work.path() + "/lib", QStringLiteral("Library"));
    system.setPropertyValue(library, system.builtin.package_dependencies, kCommon, QStringLiteral("lib_pkg;CMSIS"));

    QStringList all;
    system.collectSolutionPackageDependencies(solution, kRelease, all);
    // One list is shared by all projects: Lib's CMSIS is dropped because App already added it. The
    // second "alpha" comes from Lib, which names no groups file, so package library groups count
    // for such a project as well.
    EXPECT_EQ(all, QStringList({"CMSIS", "STM32F4xx_CMSIS", "STM32F4xx_CMSIS", "alpha", "lib_pkg", "alpha"}));
}

TEST_F(PropertyGroupTest, ChoosingAnEntrySetsOptionsAndFiles)
{
    PropertyValueGroupFile* file = useGroups(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file);
    PropertyValueGroupClass* board = file->findGroup(QStringLiteral("Board"));
    // Ties a group to one configuration of one element. Reading gives the default as long as
    // nothing is chosen; setValue stores the choice and also carries out the entry's property and
    // file children.
    PropertyValueGroupValue value(board, kDebug, project);
    EXPECT_EQ(value.value(), QStringLiteral("Nucleo-F401"));

    value.setValue(QStringLiteral("Discovery-F407"));
    EXPECT_EQ(own(board, kDebug), QStringLiteral("Discovery-F407"));
    EXPECT_EQ(own(board, kCommon), QString());
    QList<ProjectElement*> files = folderFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0)->name(), QStringLiteral("board.c"));
    EXPECT_EQ(files.at(0)->fileName(), QStringLiteral("boards/discovery/board.c"));
    EXPECT_EQ(files.at(1)->name(), QStringLiteral("leds.c"));
    // Counts the whole project, so it also shows that the entry's third file, ignored.c, was not
    // added anywhere else.
    EXPECT_EQ(system.countFiles(project), 2);

    // The same file name is renamed in place; files of the earlier choice stay.
    files.at(0)->setModified(false);
    value.setValue(QStringLiteral("Nucleo-F401"));
    // The lists hold pointers, so equality means that the element for board.c was reused. Its
    // settings survive a change of board, and leds.c from the other entry is left in place.
    EXPECT_EQ(folderFiles(), files);
    EXPECT_EQ(files.at(0)->fileName(), QStringLiteral("boards/nucleo/board.c"));
    EXPECT_TRUE(files.at(0)->isModified());
    // A "property" child without configuration sets the value's configuration.
    EXPECT_EQ(own(&targetDevice, kDebug), QStringLiteral("STM32F401RE"));
    // The same entry has another target_device child bound to Common, and it is written there
    // although the value belongs to Debug. Release gets nothing from either.
    EXPECT_EQ(own(&targetDevice, kCommon), QStringLiteral("STM32F4"));
    EXPECT_EQ(own(&targetDevice, kRelease), QString());

    files.at(0)->setModified(false);
    // Choosing the same entry again finds the paths already right and must not mark the file as
    // modified.
    value.setValue(QStringLiteral("Nucleo-F401"));
    EXPECT_EQ(folderFiles(), files);
    EXPECT_FALSE(files.at(0)->isModified());

    // A name no entry has stores the default, after applying its entry.
    PropertyValueGroupValue release(board, kRelease, project);
    release.setValue(QStringLiteral("Nucleo-F999"));
    EXPECT_EQ(own(board, kRelease), QStringLiteral("Nucleo-F401"));
    EXPECT_EQ(own(&targetDevice, kRelease), QStringLiteral("STM32F401RE"));

    // When the default names no entry either, only the default is stored.
    PropertyValueGroupValue trace(file->findGroup(QStringLiteral("Trace")), kRelease, project);
    // Trace has an empty default that matches no entry. Exactly one new change is expected:
    // storing the default, with no options or files written. The count is what proves the store,
    // since an empty string compares equal to a missing value.
    const int before = system.changeHistory.size();
    trace.setValue(QStringLiteral("Serial"));
    EXPECT_EQ(system.changeHistory.size(), before + 1);
    EXPECT_EQ(system.ownPropertyValue(project, trace.propertyClass(), kRelease), QStringLiteral(""));

    // clone() hands ownership to the caller. The cast checks that the copy is still a group value
    // and not just a plain PropertyValue.
    std::unique_ptr<PropertyValue> copy(value.clone());
    ASSERT_TRUE(dynamic_cast<PropertyValueGroupValue*>(copy.get()));
    EXPECT_EQ(copy->value(), QStringLiteral("Nucleo-F401"));
}

TEST_F(PropertyGroupTest, DescriptionAndEntryProperties)
{
    PropertyValueGroupFile* file = useGroups(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file);
    PropertyValueGroupClass* board = file->findGroup(QStringLiteral("Board"));
    choose(file, "Board", kRelease, "Discovery-F407");
    PropertyValueGroupValue release(board, kRelease, project);
    // The text is HTML: the group's description, then one item per child of the chosen entry.
    // Names are escaped, so "Disco<1>" cannot break the markup, and macros stay unexpanded. All
    // children are listed, including ignored.c, which choosing the entry does not add.
    EXPECT_EQ(release.description(), QStringLiteral("The evaluation board the project runs on.<ul>"
                                                    "<li><b>cdefine</b> BOARD_DISCOVERY</li>"
                                                    "<li><b>cdefine</b> HSE_VALUE=$(HseValue)</li>"
                                                    "<li><b>cdefine</b> BOARD_NAME=&quot;Disco&lt;1&gt;&quot;</li>"
                                                    "<li><b>file</b> board.c</li>"
                                                    "<li><b>file</b> leds.c</li>"
                                                    "<li><b>file</b> ignored.c</li></ul>"));

    PropertyValueGroupValue debug(board, kDebug, project);
    const QString text = debug.description();
    // Children of every configuration are listed, not only those for Debug; the name in brackets
    // tells which one a child is bound to.
    EXPECT_NE(text.indexOf(QStringLiteral("<li><b>cdefine</b> DEBUG=1(Debug)</li>")), -1);
    EXPECT_NE(text.indexOf(QStringLiteral("<li><b>cdefine</b> NDEBUG(Release)</li>")), -1);
    EXPECT_NE(text.indexOf(QStringLiteral("<li><b>cinclude</b> $(ProjectDir)/boards/nucleo</li>")), -1);

    // An entry without children, or no entry, adds nothing.
    choose(file, "Trace", kDebug, "Off");
    EXPECT_EQ(PropertyValueGroupValue(file->findGroup(QStringLiteral("Trace")), kDebug, project).description(),
              QStringLiteral("Where trace output goes."));

    // Entry properties: exact name and configuration, no fall-back to Common.
    EXPECT_EQ(debug.entryPropertyValue(QStringLiteral("target_device"), QString()), QStringLiteral("STM32F401RE"));
    EXPECT_EQ(debug.entryPropertyValue(QStringLiteral("target_device"), kCommon), QStringLiteral("STM32F4"));
    EXPECT_EQ(debug.entryPropertyValue(QStringLiteral("target_device"), kDebug), QString());
    EXPECT_EQ(debug.entryPropertyValue(QStringLiteral("Target_Device"), QString()), QString());
    EXPECT_EQ(release.entryPropertyValue(QStringLiteral("target_device"), QString()), QString());
}

TEST_F(PropertyGroupTest, FlattenTurnsChoicesIntoOptions)
{
    const int before = system.changeHistory.size();
    // Without a groups file there is nothing to flatten, and the unchanged history shows that not
    // even an empty value is written.
    system.flattenPropertyGroups(project);
    EXPECT_EQ(system.changeHistory.size(), before);

    PropertyValueGroupFile* file = useGroups(fixture(QStringLiteral("propertyGroups.xml")));
    ASSERT_TRUE(file);
    system.flattenPropertyGroups(project);
    // The same Common values that applyPropertyGroups writes, now for every group with its default
    // entry.
    EXPECT_EQ(own(&defines, kCommon), QStringLiteral("BOARD_NUCLEO;HSE_VALUE=8000000;USE_FULL_ASSERT;HEAP_SIZE=1024"));
    // Children for other configurations are not written when flattening for "Common".
    EXPECT_EQ(own(&defines, kDebug), QString());
    EXPECT_EQ(own(system.builtin.macros, kCommon),
              QStringLiteral("Board=Nucleo-F401;BoardDir=boards/nucleo;Vendor=ST;Trace=;Heap=Small"));
    // isNull is needed here: a stored empty path would compare equal to QString(). The path must
    // really be gone, since the choices are plain options now and would otherwise contribute a
    // second time through the groups.
    EXPECT_TRUE(system.ownPropertyValue(project, system.builtin.property_groups_file_path, kCommon).isNull());
    EXPECT_FALSE(system.propertyGroupsFile(project, kCommon));
}

} // namespace
