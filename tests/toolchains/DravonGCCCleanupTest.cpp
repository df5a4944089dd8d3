/*
 * Checks which by-products intermediateFileNames reports for a build step, and in which order.
 * Each test makes its own CleanupTree, sets project options, creates files where the step depends
 * on them, and compares the whole returned list. Options and files stay in the tree for the rest
 * of a test, so later expectations build on earlier ones.
 */
#include "DravonGCCCompileTestSupport.h"

#include "ConfigurationNames.h"
#include "QtTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using testconfigurations::kCommon;

struct CleanupTree : CompileTree {
    // Starts from an empty list on each call, so a result holds the names of that call alone and
    // can be compared directly.
    QStringList clean(ProjectElement* element, BuildKind kind, const QString& output)
    {
        QStringList files;
        system.intermediateFileNames(element, kCommon, kind, output, files);
        return files;
    }
    void setAll(const std::map<QString, QString>& options)
    {
        for (const auto& option : options)
            system.setProperty(project, option.first, kCommon, option.second);
    }
    // Leaves an empty file at the path. QFile creates no directories, so the parent must exist
    // first.
    void touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }
};

TEST(DravonGCCCleanup, CompileStepsNameKeptAssemblyPreprocessedCopyAndListing)
{
    CleanupTree tree;
    ProjectElement* source = tree.file(QStringLiteral("src/main.c"));
    const QString object = tree.intermediate(QStringLiteral("main.o"));
    EXPECT_TRUE(tree.clean(source, BuildKind::CompileC, object).isEmpty());

    tree.setAll(
        {{"arm_keep_assembly", "Yes"}, {"arm_keep_preprocessor_output", "Yes"}, {"asm_generate_listing_file", "Yes"}});
    const QStringList expected{tree.intermediate(QStringLiteral("main.asm")),
                               tree.intermediate(QStringLiteral("main_PP.c")),
                               tree.intermediate(QStringLiteral("main.lst"))};
    // None of these files was created: for a compile step the options alone decide the names,
    // unlike the link step below.
    EXPECT_EQ(tree.clean(source, BuildKind::CompileC, object), expected);
    EXPECT_EQ(tree.clean(source, BuildKind::CompileCpp, object), expected);
    // Assembly steps keep no compiler output; their copy keeps the source's full suffix.
    ProjectElement* start = tree.file(QStringLiteral("start.x.s"));
    // The copy is named after the source: "start.x.s" splits into "start.x" and ".x.s" around
    // "_PP". The listing is named after the object, so "start.x.o" gives "start.x.lst".
    EXPECT_EQ(tree.clean(start, BuildKind::Assemble, tree.intermediate(QStringLiteral("start.x.o"))),
              QStringList({tree.intermediate(QStringLiteral("start.x_PP.x.s")),
                           tree.intermediate(QStringLiteral("start.x.lst"))}));
    // The kept assembly and the listing follow the object's name, as the commands that write them do.
    EXPECT_EQ(
        tree.clean(source, BuildKind::CompileC, tree.intermediate(QStringLiteral("main.c.o"))),
        QStringList({tree.intermediate(QStringLiteral("main.c.asm")), tree.intermediate(QStringLiteral("main_PP.c")),
                     tree.intermediate(QStringLiteral("main.c.lst"))}));
}

TEST(DravonGCCCleanup, LinkStepNamesOnlyExistingFiles)
{
    CleanupTree tree;
    const QString output = tree.projectDirectory() + QStringLiteral("/bin/app.elf");
    // The log is created in bin further down, which needs the directory.
    QDir().mkpath(tree.projectDirectory() + QStringLiteral("/bin"));
    EXPECT_TRUE(tree.clean(tree.project, BuildKind::Link, output).isEmpty());

    const QStringList endings{".ind", "_link.ind", "_lto.o", ".res", "_lto.ind", "_lto.txt", ".ld"};
    for (const QString& ending : endings)
        tree.touch(tree.intermediate(QStringLiteral("app") + ending));
    // The log exists both beside the output and in the intermediate directory, and only the first
    // is expected, which pins where it is looked for.
    tree.touch(tree.projectDirectory() + QStringLiteral("/bin/app.log"));
    tree.touch(tree.intermediate(QStringLiteral("app.log")));

    // No option set: the link options file and the generated script.
    EXPECT_EQ(tree.clean(tree.project, BuildKind::Link, output),
              QStringList({tree.intermediate(QStringLiteral("app.ind")), tree.intermediate(QStringLiteral("app.ld"))}));

    // Keeping the link-time files has no effect while link_time_optimization is "No": they all
    // exist, yet just the log joins the list.
    tree.setAll({{"link_keep_lto_files", "Yes"}, {"link_time_optimization", "No"}, {"linker_log_file", "Yes"}});
    EXPECT_EQ(tree.clean(tree.project, BuildKind::Link, output),
              QStringList({tree.intermediate(QStringLiteral("app.ind")), tree.intermediate(QStringLiteral("app.ld")),
                           tree.projectDirectory() + QStringLiteral("/bin/app.log")}));

    const struct {
        const char* variant;
        QStringList endings;
    } cases[] = {
        {"clang", {".ind", "_link.ind", "_lto.o", ".ld"}},
        {"gcc", {".ind", "_link.ind", "_lto.o", ".res", "_lto.ind", "_lto.txt", ".ld"}},
    };
    for (const auto& c : cases) {
        // Overrides the earlier "No". The keep and log options still hold from above, so the log
        // closes both expected lists.
        tree.setAll({{"link_time_optimization", "Yes"}, {"arm_compiler_variant", c.variant}});
        QStringList expected;
        for (const QString& ending : c.endings)
            expected.append(tree.intermediate(QStringLiteral("app") + ending));
        expected.append(tree.projectDirectory() + QStringLiteral("/bin/app.log"));
        EXPECT_EQ(tree.clean(tree.project, BuildKind::Link, output), expected) << c.variant;
    }
}

TEST(DravonGCCCleanup, OwnLinkerScriptIsNeverNamed)
{
    CleanupTree tree;
    const QString output = tree.projectDirectory() + QStringLiteral("/app.elf");
    tree.touch(tree.intermediate(QStringLiteral("app.ld")));
    const QString script = tree.write(QStringLiteral("flash.ld"), "SECTIONS {}\n");
    tree.set(tree.project, tree.system.link_use_linker_script_file, QStringLiteral("Yes"));
    tree.set(tree.project, tree.system.link_linker_script_file, script);
    // app.ld exists in the intermediate directory, but with a project script in use neither it nor
    // flash.ld may be listed for removal.
    EXPECT_TRUE(tree.clean(tree.project, BuildKind::Link, output).isEmpty());
}

TEST(DravonGCCCleanup, ArchiveNamesItsOptionsFileAndOtherKindsNothing)
{
    CleanupTree tree;
    tree.setAll({{"arm_keep_assembly", "Yes"},
                 {"arm_keep_preprocessor_output", "Yes"},
                 {"asm_generate_listing_file", "Yes"},
                 {"linker_log_file", "Yes"}});
    const QString library = tree.projectDirectory() + QStringLiteral("/libutil.a");
    EXPECT_TRUE(tree.clean(tree.project, BuildKind::Archive, library).isEmpty());
    tree.touch(tree.intermediate(QStringLiteral("libutil.ind")));
    tree.touch(tree.intermediate(QStringLiteral("libutil.ld")));
    // The archive step picks up its .ind file once it exists and ignores the .ld file that a link
    // step would name.
    EXPECT_EQ(tree.clean(tree.project, BuildKind::Archive, library),
              QStringList{tree.intermediate(QStringLiteral("libutil.ind"))});

    ProjectElement* source = tree.file(QStringLiteral("main.c"));
    // The keep and listing options are still on, so a kind wrongly handled as a compile step would
    // return names here.
    for (BuildKind kind : {BuildKind::None, BuildKind::Excluded, BuildKind::ExternalBuild, static_cast<BuildKind>(6),
                           BuildKind::Stage, BuildKind::Combine})
        EXPECT_TRUE(tree.clean(source, kind, tree.intermediate(QStringLiteral("main.o"))).isEmpty())
            << static_cast<int>(kind);
}

} // namespace
