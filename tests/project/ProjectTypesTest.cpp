/*
 * Checks how the build model classifies projects, folders and files, and which output paths it
 * derives from their properties. Two tables, one of project types and one of file names, drive the
 * first two tests; the others set up one tree and query it step by step. A test adds elements to
 * its own StandardTestTree, stores values with tree.set and then asks the tree's
 * StandardTestSystem for the answer under kCommon. Values must be stored before the query they
 * affect, and a later tree.set on the same property replaces the earlier value, which several
 * tests use to walk one project through variants.
 */
#include "ConfigurationNames.h"
#include "StandardTestSystem.h"

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// The command and file strings are stored on the project even when empty, so an empty field tests
// an explicitly empty property rather than one left unset.
struct ProjectCase {
    const char* type;
    const char* linkCommand;
    const char* archiveCommand;
    const char* loadFile;
    BuildKind kind;
    const char* output; // relative to the project directory; "" for none
};

// For an externally built executable the load file outranks the link command: "make link" alone
// gives Link with app.elf, but adding build/app.hex turns the same project into ExternalBuild with
// that file as its output. With neither, the kind is still ExternalBuild but there is no output
// name. The last row shows that type names are matched case-sensitively, since the lower-case
// spelling builds nothing.
const ProjectCase projectCases[] = {
    {"Executable", "", "", "", BuildKind::Link, "app.elf"},
    {"Library", "", "", "", BuildKind::Archive, "libapp.a"},
    {"Object file", "", "", "", BuildKind::None, ""},
    {"Staging", "", "", "", BuildKind::Stage, ""},
    {"Combining", "", "", "", BuildKind::Combine, "combined.bin"},
    {"Externally Built Executable", "make link", "", "", BuildKind::Link, "app.elf"},
    {"Externally Built Executable", "make link", "", "build/app.hex", BuildKind::ExternalBuild, "build/app.hex"},
    {"Externally Built Executable", "", "", "", BuildKind::ExternalBuild, ""},
    {"Externally Built Executable", "", "", "build/app.hex", BuildKind::ExternalBuild, "build/app.hex"},
    {"Externally Built Library", "", "ar rcs", "", BuildKind::Archive, "libapp.a"},
    {"Externally Built Library", "", "", "", BuildKind::ExternalBuild, ""},
    {"Externally Built Object file", "", "", "", BuildKind::None, ""},
    {"externally built executable", "make link", "", "", BuildKind::None, ""},
};

TEST(ProjectTypes, ProjectBuildKindsAndOutputs)
{
    for (const ProjectCase& c : projectCases) {
        // A fresh tree for each row keeps properties stored for one case from influencing the
        // next.
        StandardTestTree tree;
        StandardTestSystem& system = tree.system;
        ProjectElement* project = tree.project(QStringLiteral("app"), QString::fromLatin1(c.type));
        tree.set(project, system.builtin.build_output_file_name, QStringLiteral("app.elf"));
        tree.set(project, system.builtin.combine_output_filepath, QStringLiteral("combined.bin"));
        tree.set(project, system.external_link_command, QString::fromLatin1(c.linkCommand));
        tree.set(project, system.external_archive_command, QString::fromLatin1(c.archiveCommand));
        tree.set(project, system.external_build_file_name, QString::fromLatin1(c.loadFile));
        // Both build_output_file_name definitions share the stored value.
        ASSERT_EQ(system.builtin.build_library_file_name->name(), system.builtin.build_output_file_name->name());
        const QString library = QString::fromLatin1(c.type).endsWith(QLatin1String("Library"))
                                    ? QStringLiteral("libapp.a")
                                    : QStringLiteral("app.elf");
        // This overwrites the app.elf stored earlier in the loop. Because the library and
        // executable definitions have the same name, one stored value serves both, so a library
        // row needs libapp.a here or it would report app.elf as its output.
        tree.set(project, system.builtin.build_output_file_name, library);

        SCOPED_TRACE(QStringLiteral("%1 / %2 / %3").arg(c.type, c.linkCommand, c.loadFile).toStdString());
        EXPECT_EQ(system.buildKind(project, kCommon), c.kind);
        const QString output = QString::fromLatin1(c.output);
        EXPECT_EQ(system.outputFileName(project, kCommon, false), output);
        // With the last argument true the project directory is put in front, but a project without
        // output must give an empty string and not a bare directory with a trailing slash.
        EXPECT_EQ(system.outputFileName(project, kCommon, true),
                  output.isEmpty() ? QString() : project->directory() + QLatin1Char('/') + output);
        // Being executable depends on the type alone and not on the build kind: an externally
        // built executable counts even in the rows where its kind is ExternalBuild and nothing is
        // linked.
        const bool executable = QString::fromLatin1(c.type) == QLatin1String("Executable") ||
                                QString::fromLatin1(c.type) == QLatin1String("Externally Built Executable");
        EXPECT_EQ(system.isExecutableProject(project, kCommon), executable);
    }
}

struct FileCase {
    const char* projectType;
    const char* fileName;
    const char* externalCCommand;
    const char* exclude;
    BuildKind kind;
};

// The exclusion is decided before the file type, so main.h with "Yes" is Excluded although a
// header otherwise gives None. In externally built projects a C file needs an external C command
// to be compiled, and that command does not carry over to main.cpp, which stays None. Object files
// and archives are used as they are and give ExternalBuild, while a staging project stages even a
// C source instead of compiling it.
const FileCase fileCases[] = {
    {"Executable", "main.c", "", "No", BuildKind::CompileC},
    {"Executable", "main.c", "gcc -c", "No", BuildKind::CompileC},
    {"Executable", "main.cpp", "", "No", BuildKind::CompileCpp},
    {"Executable", "boot.S", "", "No", BuildKind::Assemble},
    {"Executable", "main.h", "", "No", BuildKind::None},
    {"Executable", "flash.ld", "", "No", BuildKind::None},
    {"Executable", "crt0.o", "", "No", BuildKind::ExternalBuild},
    {"Executable", "libm.a", "", "No", BuildKind::ExternalBuild},
    {"Executable", "notes.txt", "", "No", BuildKind::None},
    {"Executable", "main.h", "", "Yes", BuildKind::Excluded},
    {"Externally Built Library", "main.c", "", "No", BuildKind::None},
    {"Externally Built Library", "main.c", "gcc -c", "No", BuildKind::CompileC},
    {"Externally Built Executable", "main.cpp", "gcc -c", "No", BuildKind::None},
    {"Externally Built Executable", "crt0.o", "", "No", BuildKind::ExternalBuild},
    {"Staging", "main.c", "", "No", BuildKind::Stage},
    {"Staging", "main.c", "", "Yes", BuildKind::Excluded},
    {"Combining", "main.c", "", "No", BuildKind::None},
};

TEST(ProjectTypes, FileBuildKinds)
{
    for (const FileCase& c : fileCases) {
        StandardTestTree tree;
        StandardTestSystem& system = tree.system;
        ProjectElement* project = tree.project(QStringLiteral("app"), QString::fromLatin1(c.projectType));
        ProjectElement* folder = tree.folder(project, QStringLiteral("src"));
        ProjectElement* file = tree.file(folder, QString::fromLatin1(c.fileName));
        // The command is stored on the file itself, not on its project, so the lookup is tested at
        // the level closest to the query.
        tree.set(file, system.external_c_compile_command, QString::fromLatin1(c.externalCCommand));
        tree.set(file, system.builtin.build_exclude_from_build, QString::fromLatin1(c.exclude));

        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.projectType, c.fileName).toStdString());
        EXPECT_EQ(system.buildKind(file, kCommon), c.kind);
        const bool compiled =
            c.kind == BuildKind::CompileC || c.kind == BuildKind::CompileCpp || c.kind == BuildKind::Assemble;
        // An excluded file still counts as a file step but not as a producing one, so the two
        // predicates differ in exactly that case. Headers and ready-made objects such as crt0.o
        // are neither.
        EXPECT_EQ(system.isFileStep(file, kCommon),
                  compiled || c.kind == BuildKind::Stage || c.kind == BuildKind::Excluded);
        EXPECT_EQ(system.isProducingFileStep(file, kCommon), compiled || c.kind == BuildKind::Stage);
        EXPECT_EQ(system.isExcludedFromBuild(file, kCommon), c.kind == BuildKind::Excluded);
        // A step is internal when the project type does not start with "Externally Built". For
        // main.c compiled with "gcc -c" in an externally built library, isFileStep is true and
        // this is false.
        EXPECT_EQ(system.isInternalFileStep(file, kCommon),
                  system.isFileStep(file, kCommon) &&
                      !QString::fromLatin1(c.projectType).startsWith(QLatin1String("Externally Built")));
    }
}

TEST(ProjectTypes, ElementsWithoutABuildStep)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    // Both queries have to accept a null element and answer it like an element that builds
    // nothing.
    EXPECT_EQ(system.buildKind(nullptr, kCommon), BuildKind::None);
    EXPECT_FALSE(system.isExecutableProject(nullptr, kCommon));
    EXPECT_EQ(system.buildKind(tree.solution, kCommon), BuildKind::None);
    // A file outside any project and a folder without a file name build nothing.
    ProjectElement* loose = tree.file(tree.solution, QStringLiteral("loose.c"));
    EXPECT_EQ(system.buildKind(loose, kCommon), BuildKind::None);
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    ProjectElement* folder = tree.folder(project, QStringLiteral("src"));
    EXPECT_EQ(system.buildKind(folder, kCommon), BuildKind::None);
    // A folder excluded from the build is excluded; a project by its own option.
    tree.set(folder, system.builtin.build_exclude_from_build, QStringLiteral("Yes"));
    EXPECT_TRUE(system.isExcludedFromBuild(folder, kCommon));
    // The "Yes" stored on the folder must not travel up to its parent project.
    EXPECT_FALSE(system.isExcludedFromBuild(project, kCommon));
}

TEST(ProjectTypes, OutputNamesOfFiles)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* project = tree.project(QStringLiteral("p"), QStringLiteral("Executable"));
    ProjectElement* main = tree.file(project, QStringLiteral("main.c"));
    tree.set(main, system.builtin.build_object_file_name, QStringLiteral("obj/main.o"));
    EXPECT_EQ(system.outputFileName(main, kCommon, false), QStringLiteral("obj/main.o"));
    EXPECT_EQ(system.outputFileName(main, kCommon, true), project->directory() + QStringLiteral("/obj/main.o"));
    // An object name that is already absolute is returned unchanged; putting the project directory
    // in front, as for obj/main.o above, would give a path that does not exist.
    tree.set(main, system.builtin.build_object_file_name, QStringLiteral("/abs/main.o"));
    EXPECT_EQ(system.outputFileName(main, kCommon, true), QStringLiteral("/abs/main.o"));

    // A file used unchanged is its own output; a header has none.
    ProjectElement* object = tree.file(project, QStringLiteral("lib/crt0.o"));
    // No object file name is stored for crt0.o, so the result comes from the file's own name, with
    // its lib/ part kept.
    EXPECT_EQ(system.outputFileName(object, kCommon, false), QStringLiteral("lib/crt0.o"));
    ProjectElement* header = tree.file(project, QStringLiteral("main.h"));
    EXPECT_EQ(system.outputFileName(header, kCommon, true), QString());
    QStringList outputs{QStringLiteral("before")};
    system.collectOutputFiles(header, kCommon, outputs);
    // collectOutputFiles appends to the caller's list without clearing it, and it adds an entry
    // even for a header without output. Callers therefore have to cope with empty strings in the
    // list.
    EXPECT_EQ(outputs, QStringList({QStringLiteral("before"), QString()}));
}

TEST(ProjectTypes, PostLinkAndMapFiles)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    // The second dot shows that only the last suffix is replaced: app.release.elf becomes
    // app.release.hex, not app.hex.
    const QString output = QStringLiteral("/p/out/app.release.elf");
    QString name;

    tree.set(project, system.linker_output_format, QStringLiteral("hex"));
    ASSERT_TRUE(system.postLinkOutputFileName(project, kCommon, output, name));
    EXPECT_EQ(name, QStringLiteral("/p/out/app.release.hex"));
    // An empty format is not the same as "None": the suffix is removed and nothing follows the
    // dot, and the call still succeeds.
    tree.set(project, system.linker_output_format, QString());
    ASSERT_TRUE(system.postLinkOutputFileName(project, kCommon, output, name));
    EXPECT_EQ(name, QStringLiteral("/p/out/app.release."));

    tree.set(project, system.linker_output_format, QStringLiteral("None"));
    EXPECT_FALSE(system.postLinkOutputFileName(project, kCommon, output, name));
    // The format is still "None" here, so the name now comes from the post-build command's output
    // file, resolved against that command's working directory and not against the directory of the
    // linked file.
    tree.set(project, system.linker_post_build_command_output_file, QStringLiteral("app.bin"));
    tree.set(project, system.linker_post_build_command_wd, QStringLiteral("/p/post"));
    ASSERT_TRUE(system.postLinkOutputFileName(project, kCommon, output, name));
    EXPECT_EQ(name, QStringLiteral("/p/post/app.bin"));

    tree.set(project, system.linker_map_file, QStringLiteral("No"));
    EXPECT_FALSE(system.linkerMapFileName(project, kCommon, output, name));
    tree.set(project, system.linker_map_file, QStringLiteral("Yes"));
    ASSERT_TRUE(system.linkerMapFileName(project, kCommon, output, name));
    EXPECT_EQ(name, QStringLiteral("/p/out/app.release.map"));
}

TEST(ProjectTypes, LinkOutputsListOnlyFilesThatExist)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    tree.set(project, system.builtin.build_output_file_name, QStringLiteral("out/app.elf"));
    tree.set(project, system.linker_output_format, QStringLiteral("bin"));
    tree.set(project, system.linker_map_file, QStringLiteral("Yes"));
    const QString elf = project->directory() + QStringLiteral("/out/app.elf");

    QStringList files;
    system.collectOutputFiles(project, kCommon, files);
    // The linked file is listed although this test does not write it, while the .bin and .map
    // names that the properties call for are left out.
    EXPECT_EQ(files, QStringList({elf}));

    const QString map = tree.write(QStringLiteral("app/out/app.map"), "map");
    // Needed because collectOutputFiles appends; the entry from the first call would otherwise
    // still be at the front.
    files.clear();
    system.collectOutputFiles(project, kCommon, files);
    EXPECT_EQ(files, QStringList({elf, map}));
}

TEST(ProjectTypes, ObjectAndBuildFilesBelowAProject)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    ProjectElement* src = tree.folder(project, QStringLiteral("src"));
    for (const char* name : {"a.c", "b.cpp", "c.h", "d.c"}) {
        ProjectElement* file = tree.file(src, QString::fromLatin1(name));
        tree.set(file, system.builtin.build_object_file_name,
                 QStringLiteral("obj/") + QString::fromLatin1(name) + ".o");
    }
    // Index 3 is d.c, so this line depends on the order of the names in the loop above.
    tree.set(src->childElements().at(3), system.builtin.build_exclude_from_build, QStringLiteral("Yes"));
    ProjectElement* crt = tree.file(project, QStringLiteral("crt0.o"));
    tree.set(crt, system.builtin.build_exclude_from_build, QStringLiteral("No"));

    QStringList objects;
    system.collectObjectFiles(src, kCommon, objects, false, false);
    // Starting at src also picks up crt0.o, which is a sibling of src and not its child. The
    // header is dropped even though it has an object file name, because it builds nothing, and d.c
    // is dropped because it is excluded.
    EXPECT_EQ(objects,
              QStringList({QStringLiteral("obj/a.c.o"), QStringLiteral("obj/b.cpp.o"), QStringLiteral("crt0.o")}));

    QStringList sources;
    system.collectBuildFiles(src, kCommon, sources);
    // Unlike the object list, this one keeps c.h, since it holds the files themselves and not what
    // they produce. The excluded d.c is missing from both.
    EXPECT_EQ(sources, QStringList({QStringLiteral("a.c"), QStringLiteral("b.cpp"), QStringLiteral("c.h"),
                                    QStringLiteral("crt0.o")}));
}

TEST(ProjectTypes, LibrariesFromLinkerAdditionalFiles)
{
    StandardTestTree tree;
    StandardTestSystem& system = tree.system;
    ProjectElement* project = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    // The double semicolon makes an empty entry, which must be dropped, and $(ProjectName) must be
    // expanded to "app" before the list is returned.
    tree.set(project, system.linker_additional_files, QStringLiteral("libm.a;;$(ProjectName)/libc.a"));
    EXPECT_EQ(system.libraries(project, kCommon),
              QStringList({QStringLiteral("libm.a"), QStringLiteral("app/libc.a")}));
}

} // namespace
