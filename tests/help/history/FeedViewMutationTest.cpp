// Mutated published feeds through the news store into both view modes.

#include "ByteMutator.h"
#include "FeedViewHarness.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>

// Runs each of the five seeds unchanged and then as 40 mutants, 205 inputs in all. A true answer
// means that no record was lost or invented; bytes that do not parse as a document also give true.
TEST(FeedViewMutation, MutatedFeedsKeepOneRowPerRecordInBothModes)
{
    std::vector<QByteArray> seeds;
    for (const char* name : {"hugo-rss.xml", "hexo-atom.xml", "gatsby-rss.xml", "octopress-atom.xml"}) {
        QFile file(QString::fromStdString(ZQ_FEED_DIR) + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        seeds.push_back(file.readAll());
    }
    // Written by hand to bring escaped markup into a description: a table left open, an image with
    // a local file address and a script link.
    seeds.push_back(QByteArray("<rss><channel><title>T</title><item><title>A</title><link>https://a.example/"
                               "</link><description>&lt;table&gt;&lt;tr&gt;&lt;td&gt;&lt;img src=\"file:///etc/"
                               "passwd\"&gt;&lt;a href=\"javascript:x\"&gt;x&lt;/a&gt;</description></item>"
                               "</channel></rss>"));
    ByteMutator mutator({"<item>", "</item>", "<entry>", "<title>", "</title>", "<![CDATA[", "]]>", "&lt;table&gt;",
                         "<pubDate>", "\xff\xfe", ""},
                        {16, 50}, 20261219, &seeds);
    for (size_t s = 0; s < seeds.size(); ++s) {
        ASSERT_TRUE(runFeedViewInput(seeds[s])) << "seed " << s;
        for (int i = 0; i < 40; ++i) {
            const QByteArray input = mutator.mutate(seeds[s]);
            // The time is checked after the call returns, so a slow input is reported with its
            // seed and mutant number, but an endless loop is not interrupted.
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(runFeedViewInput(input)) << "seed " << s << " mutant " << i;
            // A hang, not a speed: generous on a loaded machine.
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30))
                << "seed " << s << " mutant " << i << " size " << input.size();
        }
    }
}
