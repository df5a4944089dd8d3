// Project-template files under deterministic mutation of the wizard's
// fixtures and the staged templates: nothing written outside the project,
// bounded time, and deep folder nesting read without deep recursion.

#include "tests/fuzz/ProjectTemplateHarness.h"

#include "ByteMutator.h"
#include "ZqPaths.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Feeds project-template XML to a harness that reports whether an input was handled within its
// rules. The seeds have to pass unchanged first, so a failure in the loop after them comes from a
// mutation. The second test adds hand-written inputs for nesting and for paths that lead outside.
TEST(ProjectTemplateMutation, MutatedTemplatesStayInTheProject)
{
    std::vector<QByteArray> seeds;
    const QString data = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR));
    for (const QString& path : {data + "/templates/wizard/create.xml", data + "/templates/wizard/list.xml",
                                data + "/../../data/targets/project_templates.xml"})
        seeds.push_back(readSeedFile(path));
    const std::clock_t start = std::clock();
    for (const QByteArray& seed : seeds)
        ASSERT_TRUE(runProjectTemplateInput(seed));
    // The tokens are pieces of template syntax, parent paths and directory macros, so mutants are
    // likely to touch names, sources and nesting.
    ByteMutator mutator({"<folder name=\"", "<file name=\"", "\" source=\"", "../", "/", "$(ProjectDir)",
                         "$(RezovoDir)", "\">", "</folder>", "<![CDATA[x]]>", "\"", ""},
                        {16, 24}, 20261218, &seeds);
    // The seeds are taken in turn, so the 300 mutants are spread as 100 for each of the three
    // files.
    for (int i = 0; i < 300; ++i) {
        const QByteArray input = mutator.mutate(seeds[size_t(i) % seeds.size()]);
        ASSERT_TRUE(runProjectTemplateInput(input)) << "mutant " << i << ": " << input.toStdString();
    }
    // std::clock() measures processor time, so waiting for other programs is not meant to use up
    // the limit.
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 120.0);
}

TEST(ProjectTemplateMutation, DeepFoldersAndEscapes)
{
    // One file sits below 10000 nested folders, so a reader that calls itself for each level would
    // need as many stack frames.
    QByteArray deep = "<projects><project template_name=\"D\" type=\"Executable\" caption=\"D\">";
    for (int i = 0; i < 10000; ++i)
        deep += "<folder name=\"f\">";
    deep += "<file name=\"x.c\" source=\"\"><![CDATA[x]]></file>";
    for (int i = 0; i < 10000; ++i)
        deep += "</folder>";
    deep += "</project></projects>";
    // The ways out tried here are parent steps in a file name, parent steps after a macro, a
    // folder named "..", and a source that points outside the installation.
    const QByteArray escapes = "<projects><project template_name=\"E\" type=\"Executable\" caption=\"E\">"
                               "<file name=\"../../x.c\" source=\"\"><![CDATA[x]]></file>"
                               "<file name=\"$(ProjectDir)/../y.c\" source=\"\"><![CDATA[x]]></file>"
                               "<folder name=\"..\"><file name=\"../z.c\" source=\"\"><![CDATA[x]]></file></folder>"
                               "<file name=\"w.c\" source=\"$(RezovoDir)/../../../etc/passwd\"/>"
                               "</project></projects>";
    const std::clock_t start = std::clock();
    EXPECT_TRUE(runProjectTemplateInput(deep));
    EXPECT_TRUE(runProjectTemplateInput(escapes));
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 60.0);
}

} // namespace
