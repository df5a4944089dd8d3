// The GUI definition loaders and the document type sniffing under mutated
// input: byte flips, truncations, spliced tokens, repeated and spliced runs
// over the test definitions and the installation's own files, drawn from a
// fixed-seed generator so every run reads the same inputs.
#include "ByteMutator.h"
#include "GuiInputHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <chrono>
#include <vector>

namespace {

// Splice material for the mutator: XML punctuation, openings without their closings, macro pieces
// and elements. Whole fragments like these bring the readers into states that single byte flips
// would rarely build, such as a CDATA section that is opened and not closed.
const std::vector<const char*> kGuiMutationTokens = {"<",
                                                     ">",
                                                     "/>",
                                                     "</",
                                                     "\"",
                                                     "'",
                                                     "=",
                                                     "&amp;",
                                                     "&#x",
                                                     "<!--",
                                                     "-->",
                                                     "<![CDATA[",
                                                     "]]>",
                                                     "$(",
                                                     ")",
                                                     "$(REZOVO_NAME)",
                                                     "<item>",
                                                     "</item>",
                                                     "<messagescheme name=\"Main\">",
                                                     "<keyscheme>",
                                                     "<definemenu name=\"EditMenu\">",
                                                     "<include filename=\"input.xml\"/>",
                                                     "<if REZOVO_NAME=\"x\">",
                                                     "</if>",
                                                     "insert-before=\"EditCopy\"",
                                                     "<!DOCTYPE ",
                                                     "<?xml?>",
                                                     "Board_Memory_Definition_File",
                                                     "\0",
                                                     "\n",
                                                     "\xff"};

// Gathers the starting inputs in a fixed order: the test definitions sorted by name, then the
// installation's two files, then one joined input. The sorting matters because mutants are drawn
// seed after seed from one generator, so a different order would give different mutants.
std::vector<QByteArray> guiSeeds()
{
    std::vector<QByteArray> seeds;
    const QDir own(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/gui"));
    for (const QString& name : own.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        seeds.push_back(readSeedFile(own.filePath(name)));
    for (const char* name : {"gui.xml", "keyboard.xml"})
        seeds.push_back(readSeedFile(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../../data/bin/") +
                                     QLatin1String(name)));
    // Two complete documents with a zero byte between them, so a reader meets a NUL in mid-input
    // and a second root after it. The byte is built with a count because a plain "\0" literal
    // would be taken as an empty C string and add nothing.
    seeds.push_back(readSeedFile(own.filePath(QStringLiteral("definition.xml"))) + QByteArray(1, '\0') +
                    readSeedFile(own.filePath(QStringLiteral("customisation.xml"))));
    return seeds;
}

// Feeds each seed, first untouched and then mutated, to run, which takes the bytes and a scratch
// directory and returns false on a broken promise. The ASSERT macros leave the function at the
// first failure, which is why it returns void.
template <typename Run> void runGuiMutants(int mutantsPerSeed, Run run)
{
    const std::vector<QByteArray> seeds = guiSeeds();
    // Three seeds are added whatever the directory holds, so seven means at least four test
    // definitions were found. A missing data directory would otherwise shrink the test without
    // failing it.
    ASSERT_GE(seeds.size(), 7u);
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // One mutator serves the whole run and is handed a pointer to the seeds, so the vector must
    // stay alive and unchanged while it is used.
    ByteMutator mutator(kGuiMutationTokens, {64, 50}, 20261217, &seeds);
    for (size_t s = 0; s < seeds.size(); ++s) {
        ASSERT_FALSE(seeds[s].isEmpty()) << s;
        // The untouched seed has to pass first, so that a later failure can be put down to the
        // mutation.
        ASSERT_TRUE(run(seeds[s], directory.path())) << "seed " << s;
        // The installation's definition is large: fewer of its mutants.
        const int mutants = seeds[s].size() > 16384 ? mutantsPerSeed / 5 : mutantsPerSeed;
        // Asked for 50, a seed above 16384 bytes gets 50 / 5 = 10 mutants; asked for 300, it gets
        // 60.
        for (int i = 0; i < mutants; ++i) {
            const QByteArray input = mutator.mutate(seeds[s]);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(run(input, directory.path())) << "seed " << s << " mutant " << i;
            const auto elapsed = std::chrono::steady_clock::now() - start;
            // Catches an input that is answered correctly but at runaway cost.
            ASSERT_LT(elapsed, std::chrono::seconds(2)) << "seed " << s << " mutant " << i;
        }
    }
}

} // namespace

TEST(GuiMutation, DefinitionLoaders)
{
    runGuiMutants(50, runGuiDefinitionInput);
}

TEST(GuiMutation, DocumentTypeSniffing)
{
    // Files are slow to write: every tenth input is also read from one.
    int count = 0;
    // The counter is captured by reference and runs on across seeds, untouched ones included.
    // Inputs 10, 20, 30 and so on get the directory; the others get a null string.
    runGuiMutants(300, [&count](const QByteArray& input, const QString& directory) {
        return runFileTypeSniffInput(input, ++count % 10 == 0 ? directory : QString());
    });
}
