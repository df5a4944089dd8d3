// Each reader of outside files runs on a fixed number of mutations of its
// seed inputs (byte flips, truncations, insertions, spliced tokens), drawn
// from a fixed-seed generator so every run reads the same inputs. A reader
// may reject an input only through its own error types, and must answer in
// bounded time.
#include "Harnesses.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace {

// One row per reader. The harness text must be a name findHarness knows. Empty patterns mean that
// no files are searched, and the reader starts from the built-in seed in seedsOf. Files above
// maxBytes are left out as seeds, but mutated inputs may grow past it.
struct ReaderSeeds {
    const char* harness;
    QStringList patterns;
    qint64 maxBytes;
    // Must not be empty, because mutate always indexes into it. An empty string here stands for a
    // single NUL byte.
    std::vector<const char*> tokens; // spliced into the inputs
};

// Delimiters that open or close XML constructs, plus awkward numbers: 99999999999 does not fit in
// 32 bits.
const std::vector<const char*> kXmlTokens = {"<",     ">",   "/>",   "</",  "\"",          "'",   "=",
                                             "&amp;", "&#x", "<!--", "-->", "<![CDATA[",   "]]>", "$(",
                                             ")",     ";",   "0x",   "-1",  "99999999999", "\\"};

// A row's position is the test parameter and also shifts the random seed, so reordering rows
// changes the inputs each reader gets. A new row also needs the range of the
// INSTANTIATE_TEST_SUITE_P below raised.
std::vector<ReaderSeeds> readerSeeds()
{
    return {
        {"cdt", {QStringLiteral(".cproject")}, 200000, kXmlTokens},
        {"ldscript",
         {QStringLiteral("*.ld")},
         65536,
         {"{",  "}",  "(",  ")",  ";",      "=",        ":",       ",",      "+",
          "-",  "*",  "/",  "K",  "M",      "0x",       "ORIGIN",  "LENGTH", ">",
          "AT", "/*", "*/", "\"", "MEMORY", "SECTIONS", "INCLUDE", ".",      "18446744073709551615",
          "\n"}},
        {"solution", {QStringLiteral("*.qvProject")}, 65536, kXmlTokens},
        {"svd", {QStringLiteral("*.svd")}, 65536, kXmlTokens},
        {"placement", {QStringLiteral("*.icf")}, 65536, {"{",       "}",
                                                         "[",       "]",
                                                         ";",       "=",
                                                         ",",       "-",
                                                         "+",       "block",
                                                         "section", "place in",
                                                         "define",  "symbol",
                                                         "region",  "mem:",
                                                         "0x",      "with",
                                                         "size",    "alignment",
                                                         "\"",      "/*",
                                                         "*/",      "//",
                                                         "4G",      "0xFFFFFFFFFFFFFFFF"}},
        {"iar", {QStringLiteral("*.ewp")}, 262144, kXmlTokens},
        {"keil", {QStringLiteral("*.uvprojx"), QStringLiteral("*.uvproj")}, 262144, kXmlTokens},
        {"gpdsc", {QStringLiteral("*.gpdsc")}, 262144, kXmlTokens},
        {"bytereader", {}, 0, {"\x80", "\xff", "\x7f", "\0"}},
        {"plainxml", {QStringLiteral(".project"), QStringLiteral(".cproject")}, 65536, kXmlTokens},
    };
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The seeds of a reader from the test data and the corpus, in a fixed order;
// a CDT seed is its .project, a NUL and the .cproject.
std::vector<QByteArray> seedsOf(const ReaderSeeds& reader)
{
    QStringList files;
    for (const std::string& root : {std::string(ZQ_TEST_DATA_DIR), std::string(ZQ_CORPUS_DIR)}) {
        // QDirIterator takes an empty filter list as "all files", so a reader without patterns has
        // to leave before the search.
        if (reader.patterns.isEmpty())
            break;
        // Hidden is needed for .project and .cproject, whose leading dot hides them on Unix.
        QDirIterator it(QString::fromStdString(root), reader.patterns, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().size() <= reader.maxBytes)
                files.append(path);
        }
    }
    // Directory order depends on the file system. Without the sort, the same random draws would
    // pick different seeds on another machine.
    files.sort();
    std::vector<QByteArray> seeds;
    for (const QString& path : files) {
        QByteArray bytes = readFile(path);
        if (QString::fromLatin1(reader.harness) == QLatin1String("cdt")) {
            // sizeof counts the literal's closing NUL, giving 9, which is the length of
            // ".cproject" with its dot. "a/.cproject" has 11 characters, so "a/" remains and the
            // path becomes "a/.project".
            const QString project = path.left(path.size() - int(sizeof "cproject")) + QStringLiteral(".project");
            if (!QFile::exists(project))
                continue;
            bytes = readFile(project) + kCdtSeparator + bytes;
        }
        seeds.push_back(bytes);
    }
    // Keeps the result non-empty, as mutate relies on at least one seed. The explicit length of 15
    // (ten bytes, then five) carries the embedded NUL through, and splitting the literal stops
    // \x06 from taking "ab" as further hex digits.
    if (seeds.empty())
        seeds.push_back(QByteArray("\x01\x04\xe5\x8e\x26\x05\xc0\xbb\x78\x06"
                                   "ab\0cd",
                                   15));
    return seeds;
}

// One mutation of a seed: a few edits, each a flipped byte, a cut, an
// inserted byte run, a spliced token or a piece of another seed.
QByteArray mutate(std::mt19937& random, const std::vector<QByteArray>& seeds, const ReaderSeeds& reader)
{
    // Gives 0 to n - 1, or 0 without drawing a number when n is not positive. Plain modulo on
    // mt19937, whose sequence the standard fixes, repeats everywhere; the standard distributions
    // may differ between libraries.
    auto below = [&](int n) { return n > 0 ? static_cast<int>(random() % static_cast<unsigned>(n)) : 0; };
    QByteArray data = seeds[static_cast<size_t>(below(static_cast<int>(seeds.size())))];
    const int edits = 1 + below(4);
    for (int i = 0; i < edits; ++i) {
        // The extra 1 lets the position equal the size, so insertions can also append. For empty
        // data it is 0.
        const int at = below(data.size() + 1);
        switch (below(5)) {
        case 0:
            if (!data.isEmpty())
                data[below(data.size())] = static_cast<char>(data[below(data.size())] ^ (1 << below(8)));
            break;
        case 1:
            data.truncate(at);
            break;
        case 2:
            data.insert(at, QByteArray(1 + below(8), static_cast<char>(below(256))));
            break;
        case 3: {
            const char* token = reader.tokens[static_cast<size_t>(below(static_cast<int>(reader.tokens.size())))];
            // strlen of the token "\0" is 0, so the length is set to 1 and the literal's NUL byte
            // itself is inserted.
            data.insert(at, QByteArray(token, *token ? static_cast<int>(strlen(token)) : 1));
            break;
        }
        default: {
            const QByteArray& other = seeds[static_cast<size_t>(below(static_cast<int>(seeds.size())))];
            const int from = below(other.size());
            data.insert(at, other.mid(from, below(256)));
            // Half the time, up to 255 bytes are also removed, starting one past the insertion
            // point. This can eat into the piece just inserted; remove clips at the end of the
            // data.
            if (below(2))
                data.remove(at + 1, below(256));
            break;
        }
        }
    }
    return data;
}

class Mutation : public ::testing::TestWithParam<size_t> {
protected:
    // Runs once before the first parameterized test, not once per reader.
    static void SetUpTestSuite() { prepareHarnesses(); }
};

// Runs and time limits: the imports write and reopen a solution each run.
const int kRuns = 40;
const auto kRunLimit = std::chrono::seconds(10);

TEST_P(Mutation, ReaderSurvivesMutatedSeeds)
{
    const ReaderSeeds reader = readerSeeds()[GetParam()];
    SCOPED_TRACE(reader.harness);
    const Harness* harness = findHarness(reader.harness);
    ASSERT_NE(harness, nullptr);
    const std::vector<QByteArray> seeds = seedsOf(reader);
    // Each reader has its own generator, so its inputs stay the same when it is run alone through
    // a test filter.
    std::mt19937 random(20240611u + static_cast<unsigned>(GetParam()));
    for (int run = 0; run < kRuns; ++run) {
        // Up to four runs use the seeds unchanged, the rest are mutations. With a single seed, run
        // 0 is that seed and runs 1 to 39 are mutated.
        const QByteArray input = run < static_cast<int>(seeds.size()) && run < 4 ? seeds[static_cast<size_t>(run)]
                                                                                 : mutate(random, seeds, reader);
        const auto start = std::chrono::steady_clock::now();
        // A harness returns normally when its reader rejects the input, so whatever arrives here
        // is a failure. ADD_FAILURE does not end the test, and the remaining runs still take
        // place.
        try {
            harness->run(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "run " << run << ": " << e.what();
        } catch (...) {
            ADD_FAILURE() << "run " << run << ": an exception of another type";
        }
        // Compared after the harness has returned, so it reports a slow run but does not interrupt
        // one.
        EXPECT_LT(std::chrono::steady_clock::now() - start, kRunLimit) << "run " << run;
    }
}

// The range covers indices 0 to 9, one for each row of readerSeeds.
INSTANTIATE_TEST_SUITE_P(Readers, Mutation, ::testing::Range<size_t>(0, 10));

// A plain TEST does not use the fixture, so prepareHarnesses is not called for it. It only looks
// up harnesses and gathers seeds, and runs no reader.
TEST(Mutation, EveryHarnessHasSeeds)
{
    // Fails when a harness is added without a row of seeds, which would otherwise leave it
    // untested.
    ASSERT_EQ(readerSeeds().size(), kHarnessCount);
    for (const ReaderSeeds& reader : readerSeeds()) {
        EXPECT_NE(findHarness(reader.harness), nullptr) << reader.harness;
        EXPECT_FALSE(seedsOf(reader).empty()) << reader.harness;
    }
}

} // namespace
