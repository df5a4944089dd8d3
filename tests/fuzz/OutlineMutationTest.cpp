// Mutated XML, device-tree and documentation-markup texts through the
// outline builders: no crash, rows that match the input, bounded time.
#include "OutlineHarness.h"

#include "ByteMutator.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace outlinemutation {

// run answers false when an outline does not match its input. The tokens are handed to the mutator
// together with the seed.
struct Case {
    const char* name;
    bool (*run)(const QByteArray&);
    QByteArray seed;
    std::vector<const char*> tokens;
};

TEST(OutlineMutation, MutatedTextsKeepTheOutlineConsistent)
{
    // Each seed exercises its reader's special cases; the device-tree one, for example, has braces
    // inside a quoted value.
    const Case cases[] = {
        {"xml",
         outlineharness::runXmlOutline,
         "<?xml version=\"1.0\"?>\n<Processor name=\"P\">\n <!-- c -->\n <Register name=\"R\" size=\"0x4\" "
         "b=\"2\" a=\"1\">text<![CDATA[x]]></Register>\n</Processor>\n",
         {"<a>", "</a>", "<!--", "-->", "\"", "=", "&amp;", "<![CDATA[", "", "\xd0\x96"}},
        {"device tree",
         outlineharness::runDeviceTreeOutline,
         "/dts-v1/;\n\n/ {\n\tmodel = \"a {b}\";\n\tnode@1 {\n\t\treg = <0x1 0x2>;\n\t};\n};\n&l {\n\tx = [01];\n};\n",
         {"{", "}", "\"", "=", ";", "\n", "/dts-v1/;", "\\\"", ""}},
        {"documentation markup",
         outlineharness::runDocMarkupOutline,
         "\\split\n\\title T\n\\section S\n\\contents down\n\\split\n\\subsection U\n\\contents up\n\\task K\n",
         {"\\split\n", "\\title", "\\contents down\n", "\\contents up\n", "\\section", "\\subsection", "\\task", "\n",
          ""}},
    };
    QElapsedTimer timer;
    timer.start();
    // The cases get the seeds 210, 211 and 212 in turn, so inserting a case changes the inputs of
    // those after it.
    unsigned seed = 210;
    for (const Case& c : cases) {
        // The unchanged text must pass first, which tells a broken check from a failure caused by
        // mutation.
        EXPECT_TRUE(c.run(c.seed)) << c.name;
        ByteMutator mutator(c.tokens, {40, 8}, seed++);
        for (int i = 0; i < 400; ++i) {
            const QByteArray input = mutator.mutate(c.seed);
            // ASSERT leaves the whole test at the first bad input, so later cases do not run.
            ASSERT_TRUE(c.run(input)) << c.name << " " << i << ": " << input.toStdString();
        }
    }
    // Sixty seconds for all 3 × 401 runs together, not for each one.
    EXPECT_LT(timer.elapsed(), 60000);
}

} // namespace outlinemutation
