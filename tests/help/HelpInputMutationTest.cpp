/*
 * Feeds three help-side readers, for compiled contents, bookmark drops and style texts, with valid
 * seeds and then with damaged copies of them. Each test hands its seeds and a run function to
 * mutate, which runs a seed unchanged before its 400 mutants. A run must return true, and a
 * mutant's run must also end within two seconds. Failure messages name the seed and the mutant
 * number.
 */
#include "ByteMutator.h"
#include "HelpInputHarness.h"

#include <QDataStream>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

QByteArray compiledSeed()
{
    CompiledTopic root;
    root.title = QStringLiteral("Root");
    root.url = QStringLiteral("index.htm");
    root.pageNumber = 1;
    for (int i = 0; i < 4; ++i) {
        CompiledTopic child;
        child.title = QStringLiteral("Topic %1").arg(i);
        child.url = QStringLiteral("t%1.htm#a").arg(i);
        child.pageNumber = i + 2;
        root.children.append(child);
    }
    QMap<QString, QList<CompiledIndexEntry>> words;
    words.insert(QStringLiteral("timer"), {{2, 3}, {3, 1}, {9, 4}});
    words.insert(QStringLiteral("Start"), {{1, 2}});
    return writeCompiledContents({{QStringLiteral("q"), QStringLiteral("index.htm")}}, root, words);
}

// Fills the text fields and gives each number its place in the constructor call, so mutations fall
// on a payload with many parts. The extra texts are set afterwards, as a list of two.
QByteArray bookmarkSeed()
{
    Bookmark bookmark(QStringLiteral("file:///doc/a.htm#x"), 3, 4, QStringLiteral("A"), 1, 2, 3, QStringLiteral("P"),
                      5);
    bookmark.extraTexts = QStringList{QStringLiteral("one"), QStringLiteral("two")};
    return BookmarkDragObject::encodeBookmark(bookmark);
}

template <typename Run> void mutate(const std::vector<QByteArray>& seeds, int rounds, Run run)
{
    // The mutator is built once per call with constant arguments and keeps running across seeds,
    // so a mutant depends on the ones made before it.
    ByteMutator mutator({"\xff\xff\xff\x7f", "\x7f\xff\xff\xff", "\0", ";", ":", "em", "%", "'"}, {16, 50}, 20261218,
                        &seeds);
    for (size_t s = 0; s < seeds.size(); ++s) {
        // The untouched seed goes first: if it is already refused, the failure is in the seed or
        // the reader and not in a mutation.
        ASSERT_TRUE(run(seeds[s])) << "seed " << s;
        for (int i = 0; i < rounds; ++i) {
            const QByteArray input = mutator.mutate(seeds[s]);
            // The clock starts after the mutant is made, so only the run itself counts towards the
            // two seconds.
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(run(input)) << "seed " << s << " mutant " << i;
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
                << "seed " << s << " mutant " << i;
        }
    }
}

} // namespace

TEST(HelpInputMutation, CompiledContentsStayBounded)
{
    QTemporaryDir directory;
    mutate({compiledSeed()}, 400,
           [&](const QByteArray& bytes) { return runCompiledContentsInput(bytes, directory.path()); });
}

TEST(HelpInputMutation, BookmarkDropsDecodeAnyPayload)
{
    mutate({bookmarkSeed(), QByteArray("file:///a/one.c\r\nfile:///a/two.c\r\n")}, 400, runBookmarkDropInput);
}

TEST(HelpInputMutation, StyleTextsGiveSizesOnTheScreen)
{
    mutate({QByteArray("width: 40em; height: 50%; aspect-ratio: golden; alignment: top-left; resize: saved"),
            QByteArray("dock-site: edit-left; properties-dock-visibility: visible; caption: 'A: b'; opacity: 0.5")},
           400, runWebStyleInput);
}
