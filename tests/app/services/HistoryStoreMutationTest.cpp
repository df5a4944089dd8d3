// The history store's loader under mutated setting texts: byte flips,
// truncations, spliced tokens and repeated runs over streams of real records,
// from a fixed-seed generator so every run reads the same inputs.
#include "ByteMutator.h"
#include "HistoryStoreInputHarness.h"
#include "QtTestSupport.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <vector>

namespace {

// The setting's stream of these records, with the harness's selector byte.
QByteArray streamSeed(const QList<Bookmark>& records)
{
    // The selector goes in front of the stream, and QDataStream writes big-endian, so the seed
    // without records is five bytes: 's' and then 00 00 00 0a.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(10);
    for (const Bookmark& record : records)
        record.writeTo(stream);
    return QByteArray("s") + bytes;
}

// Read as a big-endian quint32, ff ff ff ff is the length QDataStream writes for a null string,
// and 7f ff ff ff is the largest qint32, a length no short stream can back. The last token, d8 3d,
// is one half of a UTF-16 surrogate pair.
const char* const kHistoryMutationTokens[] = {"",
                                              "\xff\xff\xff\xff",
                                              "\x7f\xff\xff\xff",
                                              "\x0a\x0a\x0a\x0a",
                                              "\x80\x01\x01\x01",
                                              "/",
                                              "https://www.",
                                              "file:///",
                                              "#",
                                              ";",
                                              "\xd8\x3d"};

// Each of the five seeds runs unchanged and then as 300 mutants, 1500 in all. A mutant must pass
// the harness within a second; one that still starts with 's' is loaded again here to count how
// many yield records.
TEST(HistoryStoreMutation, MutatedSettingTextsKeepTheStoresPromises)
{
    const QDateTime now = QDateTime::currentDateTime();
    Bookmark page(QStringLiteral("https://www.example.org/news"), -1, -1, QStringLiteral("News"), 1, 2, 0,
                  QStringLiteral("Feed"), 0);
    page.published = now.addDays(-59);
    page.content = QStringLiteral("<p>text</p>");
    Bookmark file(QStringLiteral("/src/main.c"), 12, 0, QString(), 0, 0, 0, QString(), 0);
    file.lastVisited = now.addDays(-2);
    file.extraTexts = QStringList({QStringLiteral("a"), QStringLiteral("b")});
    file.key = QStringLiteral("CMSIS;CMSIS Core");
    // Differs from file in the title alone, so a list with both holds two records for one place.
    Bookmark same = file;
    same.title = QStringLiteral("Other");

    std::vector<QByteArray> seeds = {streamSeed({}), streamSeed({file}), streamSeed({page, file, same}),
                                     streamSeed({file, file, page, same, page})};
    // The three-record stream without its 's', as Base64 text behind a 't', so that mutations hit
    // the encoding itself. It reads seeds[2], so the list must be filled first.
    seeds.push_back(QByteArray("t") + toBase64Text(seeds[2].mid(1)).toLatin1());

    ByteMutator mutator({std::begin(kHistoryMutationTokens), std::end(kHistoryMutationTokens)}, {24, 40}, 20260317,
                        &seeds);
    int loaded = 0;
    for (const QByteArray& seed : seeds) {
        ASSERT_TRUE(runHistoryStoreInput(seed));
        for (int i = 0; i < 300; ++i) {
            const QByteArray input = mutator.mutate(seed);
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(runHistoryStoreInput(input)) << "mutant " << i << ": " << input.toHex().toStdString();
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "mutant " << i;
            if (input.startsWith('s')) {
                SingleTextSettingsStore settings;
                settings.text = toBase64Text(input.mid(1));
                // The global pointer must be put back before settings, a local of this block, is
                // destroyed. The temporary HistoryManager ends with its own statement, so it sees
                // the replaced store for its whole life.
                EnvironmentSettingsStore* const saved = environmentSettingsStore;
                environmentSettingsStore = &settings;
                loaded += HistoryManager(QStringLiteral("Fuzz/History"), 0).count() > 0 ? 1 : 0;
                environmentSettingsStore = saved;
            }
        }
    }
    // The mutants reach both the refused and the loaded road.
    EXPECT_GT(loaded, 100);
}

} // namespace
