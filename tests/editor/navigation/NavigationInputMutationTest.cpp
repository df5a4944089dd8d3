// Drag-and-drop payloads and #include lines from the fuzz seeds and their
// deterministic mutations, including a 10 KB include name: each keeps the
// editor's promises and ends within a second.
#include "ByteMutator.h"
#include "tests/editor/EditorTestSupport.h"

#include "tests/fuzz/EditorNavigationHarness.h"

#include <QDir>

#include <functional>
#include <string>

#include <ctime>

namespace {

// Files are read in name order, so the input numbers in a failure mean the same on each run. A
// missing folder gives an empty list, which mutateThrough reports.
std::vector<QByteArray> seedFiles(const char* name)
{
    std::vector<QByteArray> seeds;
    const QDir dir(QString::fromStdString(std::string(ZQ_EDITOR_TEST_DIR)) + "/../fuzz/seeds/" + QLatin1String(name));
    for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
        QFile in(dir.filePath(file));
        if (in.open(QIODevice::ReadOnly))
            seeds.push_back(in.readAll());
    }
    return seeds;
}

void mutateThrough(const char* name, std::vector<QByteArray> seeds,
                   const std::function<bool(const QByteArray&, QString*)>& run)
{
    ASSERT_FALSE(seeds.empty()) << name;
    // The fixed seed makes the mutations repeat exactly.
    ByteMutator mutator({"\x00", "\n", "\r\n", "#include", "<", ">", "\"", "%2e%2e/", "file://", "\xff"}, {32, 20},
                        20261218u, &seeds);
    for (int i = 0; i < 300; ++i) {
        // The seeds run unchanged first, then mutated in turn: with five seeds, inputs 0 to 4 are
        // plain and input 7 mutates seed 2.
        const QByteArray input =
            i < int(seeds.size()) ? seeds[size_t(i)] : mutator.mutate(seeds[size_t(i) % seeds.size()]);
        // std::clock counts processor time under POSIX, so a busy machine does not use up the
        // second.
        const std::clock_t start = std::clock();
        QString failure;
        ASSERT_TRUE(run(input, &failure)) << name << " input " << i << ": " << failure.toStdString() << "\n"
                                          << input.toHex().toStdString();
        ASSERT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 1.0) << name << " input " << i;
        // Each input starts from a fresh state, so a failure belongs to the input that is printed.
        resetEditorState();
    }
}

TEST_F(EditorTest, DropPayloadsKeepTheEditorsPromises)
{
    mutateThrough("editor_drop", seedFiles("editor_drop"), editornavigation::runEditorDrop);
}

TEST_F(EditorTest, IncludeLinesOpenNothingOrReportTheirName)
{
    std::vector<QByteArray> seeds = seedFiles("include_line");
    // Added as a seed, so the long name is tried unchanged and also mutated.
    seeds.push_back("\x09#include \"" + QByteArray(10240, 'n') + "\"");
    mutateThrough("include_line", seeds, editornavigation::runIncludeLine);
}

} // namespace
