// Mutated text, URI-list and bookmark payloads dropped into a history view.

#include "ByteMutator.h"
#include "HistoryDropHarness.h"

#include <gtest/gtest.h>

#include <chrono>

// The harness offers every payload under all three types, whatever it was made for, so a bookmark
// record also arrives as plain text and as a URI list.
TEST(HistoryDropMutation, AnyPayloadGivesAtMostOneInboxEntry)
{
    Bookmark bookmark(QStringLiteral("https://example.org/a"), 3, 4, QStringLiteral("A <b>"), 0, 2, 3,
                      QStringLiteral("P"), 5);
    bookmark.content = QStringLiteral("<p>&nbsp;</p><p>Hello <a href=\"x\">link</a></p>");
    bookmark.published = QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::UTC);
    // One seed for each type: an encoded bookmark, a list with two addresses, and text whose first
    // line is a path and whose second holds unclosed markup.
    const std::vector<QByteArray> seeds = {
        BookmarkDragObject::encodeBookmark(bookmark),
        QByteArray("https://example.org/one\r\nfile:///a/two.c\r\n"),
        QByteArray("/home/user/notes.txt\nsecond line <table><tr><td>x"),
    };
    ByteMutator mutator({"\xff\xff\xff\x7f", "\x7f\xff\xff\xff", "", "\n", "file://", "http://", "<p>", "&amp;"},
                        {16, 50}, 20261218, &seeds);
    for (size_t s = 0; s < seeds.size(); ++s) {
        ASSERT_TRUE(runHistoryDropInput(seeds[s])) << "seed " << s;
        for (int i = 0; i < 150; ++i) {
            const QByteArray input = mutator.mutate(seeds[s]);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(runHistoryDropInput(input)) << "seed " << s << " mutant " << i;
            // The limit covers one whole harness call, that is three drops with both view modes
            // each.
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
                << "seed " << s << " mutant " << i << " size " << input.size();
        }
    }
}
