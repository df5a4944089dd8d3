/*
 * Runs HistoryManager as a black box, from the text it loads to the records, signals and settings
 * it gives back. The fixture tests build a stream by hand or let one store save, then construct
 * another store on the same setting key and compare what it holds, so the settings store is the
 * only path between the two. The plain tests use stores without a key, which keep everything in
 * memory, and count the changed signal. Two ideas run through all of it: a record passed in by
 * reference gets a key that later calls use to find it, and a store's duplicate rule decides which
 * loaded records count as the same.
 */
#include "QtTestSupport.h"
#include "app/services/HistoryManager.h"
#include "tests/gui/core/SettingsTestSupport.h"

#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/Settings.h"
#include "qtx/TextHelpers.h"

#include <QDataStream>
#include <QDateTime>
#include <QSignalSpy>

#include <functional>

namespace {

// Gives a record with a path and perhaps a title but no key. The key is first set when an enabled
// store is handed the record, and several tests check uuidSet for exactly that.
Bookmark record(const QString& path, const QString& title = QString())
{
    return Bookmark(path, -1, -1, title, 0, 0, 0, QString(), 0);
}

// The setting text of a store holding these records, written as a store writes it.
QString storedText(const QList<Bookmark>& records, qint32 version = 10)
{
    // The stream is the version followed directly by the records, with no count in front, so a
    // reader has to go on until the bytes run out. That is why a list of no records still gives a
    // readable text, and why a cut stream can still yield records.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << version;
    for (const Bookmark& item : records)
        item.writeTo(stream);
    return toBase64Text(bytes);
}

QStringList paths(const QList<Bookmark>& records)
{
    // Keeps the order of the records, so comparing the result with a list checks the sorting as
    // well as the contents.
    QStringList result;
    for (const Bookmark& item : records)
        result.append(item.path);
    return result;
}

class HistoryStoreTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // The base class goes first here and last in TearDown, so the settings store lives
        // entirely within what the base class sets up.
        SettingsTest::SetUp();
        settings = publishedSettingsStore();
    }
    void TearDown() override
    {
        settings.reset();
        SettingsTest::TearDown();
    }

    // A store of that rule loading the given setting text.
    std::unique_ptr<HistoryManager> storeWithText(const QString& text, int rule)
    {
        // The text must be in place before the store is constructed, because nothing afterwards
        // tells the store to load.
        settings->setStoredValue(key, text);
        return std::make_unique<HistoryManager>(key, rule);
    }

    const QString key = QStringLiteral("Environment/File History");
    std::unique_ptr<EnvironmentSettings> settings;
};

TEST_F(HistoryStoreTest, SavedRecordsComeBackWithTheirFieldsAndNewKeys)
{
    HistoryManager store(key, HistoryManager::SamePath);
    Bookmark full = record(QStringLiteral("/src/main.c"), QStringLiteral("main.c"));
    full.line = 41;
    full.project = QStringLiteral("Blinky");
    full.content = QStringLiteral("<p>body</p>");
    full.contentType = QStringLiteral("html");
    full.published = QDateTime::currentDateTime().addDays(-3);
    full.colour = 5;
    // addItem has to come before the setters: it puts the key into full, and the setters find the
    // stored record by that key. Called earlier, they would change nothing in the store.
    store.addItem(full);
    store.setRating(full, 4);
    store.setCategory(full, QStringLiteral("Sources"));
    store.setPinned(full, true);
    store.setTextList(full, {QStringLiteral("a"), QStringLiteral("b")});
    store.setPackages(full, QStringLiteral("CMSIS;CMSIS Core"));
    Bookmark web = record(QStringLiteral("https://example.org/page"), QStringLiteral("Page"));
    Bookmark plain = record(QStringLiteral("/src/util.h"));
    store.addItem(web);
    store.addItem(plain);
    store.save();

    HistoryManager loaded(key, HistoryManager::SamePath);
    ASSERT_EQ(loaded.count(), 3);
    // Column 4 puts these records in path order, and '/' sorts before 'h', so index 0 is the fully
    // filled record whatever order they were added in.
    QList<Bookmark> items = loaded.items(4, 0, 0);
    EXPECT_EQ(paths(items), QStringList({"/src/main.c", "/src/util.h", "https://example.org/page"}));
    const Bookmark& back = items.at(0);
    EXPECT_EQ(back.title, QStringLiteral("main.c"));
    EXPECT_EQ(back.line, 41);
    // One addItem makes one visit; the five setter calls after it do not count as visits.
    EXPECT_EQ(back.hits, 1);
    EXPECT_EQ(back.importance, 4);
    EXPECT_EQ(back.category, QStringLiteral("Sources"));
    EXPECT_TRUE(back.pinned);
    EXPECT_EQ(back.extraTexts, QStringList({"a", "b"}));
    EXPECT_EQ(back.key, QStringLiteral("CMSIS;CMSIS Core"));
    EXPECT_EQ(back.project, QStringLiteral("Blinky"));
    EXPECT_EQ(back.content, QStringLiteral("<p>body</p>"));
    EXPECT_EQ(back.contentType, QStringLiteral("html"));
    EXPECT_EQ(back.colour, 5);
    // Compared in whole seconds, so the test does not depend on the milliseconds of the date
    // surviving.
    EXPECT_EQ(back.published.toSecsSinceEpoch(), full.published.toSecsSinceEpoch());
    // The test sets no visit date itself; this one comes from addItem.
    EXPECT_TRUE(back.lastVisited.isValid());
    // An empty category is written as the default one.
    EXPECT_EQ(items.at(1).category, QStringLiteral("Uncategorized"));
    // Keys are not kept: every load gives new ones.
    for (Bookmark& item : items)
        EXPECT_NE(item.uuid(), full.uuid());
}

TEST_F(HistoryStoreTest, LoadingDropsDuplicatesByTheStoresRule)
{
    // Five records with two repeats. By path alone the second /a.c and the second /b.c both go,
    // leaving 3. By path and title only the second /b.c goes, since "A" and "Other title" differ,
    // leaving 4.
    const QList<Bookmark> records = {record("/a.c", "A"), record("/b.c", "B"), record("/c.c", "C"),
                                     record("/a.c", "Other title"), record("/b.c", "B")};
    struct Case {
        int rule;
        int kept;
    };
    for (const Case& c : {Case{HistoryManager::SamePath, 3}, Case{HistoryManager::SamePathAndTitle, 4}}) {
        const auto store = storeWithText(storedText(records), c.rule);
        EXPECT_EQ(store->count(), c.kept) << "rule " << c.rule;
        // The first of the duplicates stays.
        for (const Bookmark& item : store->items())
            EXPECT_FALSE(c.rule == HistoryManager::SamePath && item.title == QStringLiteral("Other title"));
    }
}

TEST_F(HistoryStoreTest, LoadingForgetsRecordsOlderThanSixtyDays)
{
    // One moment serves for all records, so their ages differ by exact days.
    const QDateTime now = QDateTime::currentDateTime();
    QList<Bookmark> records;
    auto add = [&](const char* path, const QDateTime& visited, const QDateTime& published) {
        Bookmark item = record(QString::fromLatin1(path));
        item.lastVisited = visited;
        item.published = published;
        records.append(item);
    };
    // The limit is inclusive: 60 days stays, 61 goes. A visit date and a publication date are each
    // checked when valid, and one that is too old is enough, so the last record goes for its 100
    // days although it was visited just now. A record with neither date has no age and stays.
    add("/visited-61", now.addDays(-61), QDateTime());
    add("/visited-60", now.addDays(-60), QDateTime());
    add("/published-61", QDateTime(), now.addDays(-61));
    add("/published-60", QDateTime(), now.addDays(-60));
    add("/never", QDateTime(), QDateTime());
    add("/old-news-new-visit", now, now.addDays(-100));
    const auto store = storeWithText(storedText(records), HistoryManager::SamePath);
    EXPECT_EQ(paths(store->items(4, 0, 0)), QStringList({"/never", "/published-60", "/visited-60"}));
}

TEST_F(HistoryStoreTest, UnreadableTextsGiveAnEmptyStore)
{
    QByteArray bytes;
    int firstEnd = 0;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << qint32(10);
        record("/first.c", "First").writeTo(stream);
        // Marks where the second record begins, so the cut below can be worked out from there.
        // QDataStream writes a QString as a 4-byte length and 2 bytes per UTF-16 unit: the path
        // takes 4 + 18, the title 4 + 12 and the visit count 4, so 42 bytes of the second record
        // remain.
        firstEnd = bytes.size();
        Bookmark second = record("/second.c", "Second");
        // A value other than zero, so that it can be told apart from the zeros that fill up a cut
        // record.
        second.hits = 7;
        second.writeTo(stream);
    }
    // The second record ends after its path, title and visit count.
    const QByteArray firstAndHalf = bytes.left(firstEnd + (4 + 2 * 9) + (4 + 2 * 6) + 4);

    struct Case {
        const char* name;
        QString text;
        QStringList paths;
    };
    // The first four texts give no records for different reasons. A stream with version 9 is
    // refused as a whole, even though its record is written in the same way as the ones that load.
    const Case cases[] = {
        {"empty", QString(), {}},
        {"not base64", QStringLiteral("this is no stream!!"), {}},
        {"other version", storedText({record("/a.c")}, 9), {}},
        {"version only", storedText({}), {}},
        {"cut in a record", toBase64Text(firstAndHalf), {"/first.c", "/second.c"}},
    };
    for (const Case& c : cases) {
        const auto store = storeWithText(c.text, HistoryManager::SamePath);
        EXPECT_EQ(paths(store->items(4, 0, 0)), c.paths) << c.name;
    }
    // The cut record is completed with zero and empty values.
    const auto store = storeWithText(toBase64Text(firstAndHalf), HistoryManager::SamePath);
    const QList<Bookmark> items = store->items(4, 0, 0);
    // Stops here if the cut record was dropped, as at(1) below would then be out of range.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(1).title, QStringLiteral("Second"));
    EXPECT_EQ(items.at(1).hits, 7);
    // The visit date lies past the cut and so comes back invalid. That also means the 60-day rule
    // has no date to drop the record by.
    EXPECT_FALSE(items.at(1).lastVisited.isValid());
}

TEST_F(HistoryStoreTest, StoreWithoutKeyIsNeverKept)
{
    {
        // The inner block destroys this store before the next one is built, so a record that
        // turned up again could only have come from something kept outside the store.
        HistoryManager store(QString(), HistoryManager::SamePath);
        EXPECT_EQ(store.settingValue(), nullptr);
        Bookmark item = record("/kept.c");
        store.addItem(item);
        store.save();
        HistoryManager::saveAll();
    }
    HistoryManager again(QString(), HistoryManager::SamePath);
    EXPECT_TRUE(again.isEmpty());
    // Looks through the written entries too, since a stray entry would not show in the second
    // store if it were saved under some other name.
    for (const QString& name : settings->store(1)->allEntries().keys())
        EXPECT_FALSE(name.contains(QStringLiteral("History"))) << name.toStdString();
}

TEST_F(HistoryStoreTest, EnvironmentStoresPersistThroughTheSettingsFile)
{
    struct Expected {
        HistoryManager** global;
        const char* key;
        int rule;
    };
    // The rows stand in the order in which createHistoryStores returns its stores, because the
    // loops match them by index. A store added or moved there needs the same change here. The
    // tenth store has no row and is checked on its own below.
    const Expected expected[] = {
        {&g_fileHistory, "Environment/File History", 0},
        {&g_projectHistory, "Environment/Project History", 0},
        {&g_browserHistory, "Environment/Browser/History", 1},
        {&g_browserFavorites, "Environment/Browser/Favorites", 1},
        {&g_browserFavoritesAutoAdded, "Environment/Browser/Favorites Auto Added", 1},
        {&g_packageFiles, "", 1},
        {&g_taskHistory, "Environment/Task History", 1},
        {&g_rssHistory, "Environment/RSS History", 1},
        {&g_waypoints, "", 1},
    };
    {
        // The returned container owns the stores and the globals merely point into it. Leaving
        // this block destroys the stores, which is what the null checks after it depend on.
        auto stores = createHistoryStores();
        ASSERT_EQ(stores.size(), 10u);
        EXPECT_EQ(HistoryManager::liveStores().size(), 10);
        for (size_t i = 0; i < std::size(expected); ++i) {
            HistoryManager* store = stores[i].get();
            EXPECT_EQ(*expected[i].global, store) << expected[i].key;
            EXPECT_EQ(store->duplicateRule(), expected[i].rule) << expected[i].key;
            const QString settingKey = QString::fromLatin1(expected[i].key);
            ASSERT_EQ(store->settingValue() != nullptr, !settingKey.isEmpty()) << expected[i].key;
            if (store->settingValue()) {
                EXPECT_EQ(store->settingValue()->propertyClass()->name(), settingKey);
            }
            // A different path for each store, so records saved under the wrong setting would show
            // up as a wrong name, not just a wrong count.
            Bookmark item = record(QStringLiteral("/file-%1.c").arg(i));
            store->addItem(item);
        }
        EXPECT_EQ(stores[9]->duplicateRule(), 0);
        EXPECT_EQ(stores[9]->settingValue(), nullptr);
        // The order matters: saveAll moves the records into the setting values, and saveSettings
        // then writes those values to the file. The other way round, the file would lack the new
        // records.
        HistoryManager::saveAll();
        settings->saveSettings();
    }
    // The globals do not outlive their stores.
    for (const Expected& e : expected)
        EXPECT_EQ(*e.global, nullptr) << e.key;
    EXPECT_TRUE(HistoryManager::liveStores().isEmpty());

    // Drops the settings object and builds a new one, so the records below have to come from the
    // file and not from values still in memory.
    settings.reset();
    setEnvironmentSettings(nullptr);
    settings = publishedSettingsStore();
    const auto stores = createHistoryStores();
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Rows without a key expect an empty store, since nothing was saved for them.
        const QStringList expectedPaths =
            *expected[i].key ? QStringList(QStringLiteral("/file-%1.c").arg(i)) : QStringList();
        EXPECT_EQ(paths(stores[i]->items()), expectedPaths) << expected[i].key;
    }
    EXPECT_TRUE(contents(userFile()).contains("Environment/RSS History"));
}

TEST_F(HistoryStoreTest, ItemsSortByTheGivenColumns)
{
    // The rows are chosen so that different columns give different orders. The ages end at 9 days,
    // well inside the 60-day limit, so loading drops none of them.
    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        const char* path;
        const char* title;
        int rating;
        const char* category;
        int ageDays;
    } rows[] = {{"/a.c", "a", 5, "Zeta", 0},
                {"/b.c", "b", 0, "Alpha", 2},
                {"/c.c", "c", 3, "", 3},
                {"/d.c", "B", 1, "Alpha", 4},
                {"/e.c", "e", 2, "Mid", 9}};
    QList<Bookmark> records;
    for (const auto& row : rows) {
        Bookmark item = record(QString::fromLatin1(row.path), QString::fromLatin1(row.title));
        item.importance = row.rating;
        item.category = QString::fromLatin1(row.category);
        item.lastVisited = now.addDays(-row.ageDays);
        records.append(item);
    }
    const auto store = storeWithText(storedText(records), HistoryManager::SamePath);

    struct Case {
        int columns[3];
        int maximum;
        QStringList paths;
    };
    // A zero column is passed over, so {0, 2, 4} sorts like {2, 4, 0}. With column 2 the ratings
    // 5, 0, 3, 1, 2 count as 5, 3, 3, 1, 2: /b.c and /c.c tie and column 4 separates them, then
    // come /e.c and /d.c. In the category case "B" comes before "b" because upper case has the
    // lower code unit. The maximum cuts after sorting, so the last case loses /e.c, which has the
    // highest title.
    const Case cases[] = {
        // Most recently visited first.
        {{7, 0, 0}, 9999, {"/a.c", "/b.c", "/c.c", "/d.c", "/e.c"}},
        // Categories ascending ("Uncategorized" for none), titles by code unit within them.
        {{9, 1, 0}, 9999, {"/d.c", "/b.c", "/e.c", "/c.c", "/a.c"}},
        // Five stars before unrated.
        {{3, 0, 0}, 9999, {"/a.c", "/c.c", "/e.c", "/d.c", "/b.c"}},
        {{3, 0, 0}, 2, {"/a.c", "/c.c"}},
        // Importance counts unrated as 3; ties go to the next column.
        {{2, 4, 0}, 9999, {"/a.c", "/b.c", "/c.c", "/e.c", "/d.c"}},
        {{0, 2, 4}, 9999, {"/a.c", "/b.c", "/c.c", "/e.c", "/d.c"}},
        // A column the records work out when asked (all in one folder), then titles.
        {{11, 1, 0}, 4, {"/d.c", "/a.c", "/b.c", "/c.c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths(store->items(c.columns[0], c.columns[1], c.columns[2], c.maximum)), c.paths)
            << c.columns[0] << "," << c.columns[1] << "," << c.columns[2];
    // Without a first or second column: key order, not cut.
    EXPECT_EQ(store->items(0, 0, 3, 1).size(), 5);

    // All given columns equal: ordered neither way.
    Bookmark x = record("/x.c", "same");
    Bookmark y = record("/y.c", "same");
    const int byTitle[3] = {1, 0, 0};
    // Equal records must compare false both ways. A comparison that put each before the other
    // would not be a valid ordering for a sort.
    EXPECT_FALSE(HistoryManager::itemLessThan(x, y, byTitle));
    EXPECT_FALSE(HistoryManager::itemLessThan(y, x, byTitle));
}

TEST(HistoryManager, AddItemCountsVisitsOnTheRecordsOfAPath)
{
    // The spy is connected before the first call, so its count covers every addItem: three calls
    // give three signals although only the first adds a record.
    HistoryManager store(QString(), HistoryManager::SamePath);
    QSignalSpy changed(&store, &HistoryManager::changed);
    Bookmark first = record("/main.c", "main.c");
    first.line = 10;
    store.addItem(first);
    ASSERT_EQ(store.count(), 1);
    EXPECT_TRUE(first.uuidSet);
    EXPECT_EQ(changed.count(), 1);

    // The same path again: no new record; line and title follow where given.
    Bookmark again = record("/main.c", "Renamed");
    store.addItem(again);
    Bookmark noLine = record("/main.c");
    // Cleared explicitly so that the record surely offers no title. The stored one then has to
    // stay "Renamed".
    noLine.title.clear();
    store.addItem(noLine);
    ASSERT_EQ(store.count(), 1);
    const Bookmark stored = store.items().first();
    EXPECT_EQ(stored.hits, 3);
    // Only the first record set a line, so the later two visits must leave the 10 alone.
    EXPECT_EQ(stored.line, 10);
    EXPECT_EQ(stored.title, QStringLiteral("Renamed"));
    // Leaves five seconds for a slow run, since the visit time is taken inside addItem.
    EXPECT_LE(stored.lastVisited.secsTo(QDateTime::currentDateTime()), 5);
    EXPECT_EQ(changed.count(), 3);

    // A caller reusing its record for another path keeps the first record.
    first.path = QStringLiteral("/other.c");
    // This record already carries the key of /main.c. The path decides whether addItem makes a new
    // record, so the one held under the old path is left as it was.
    store.addItem(first);
    EXPECT_EQ(paths(store.items(4, 0, 0)), QStringList({"/main.c", "/other.c"}));

    // Disabled: nothing recorded, no key given.
    store.setEnabled(false);
    Bookmark ignored = record("/ignored.c");
    store.addItem(ignored);
    EXPECT_EQ(store.count(), 2);
    EXPECT_FALSE(ignored.uuidSet);
}

TEST(HistoryManager, KeyedChangesEmitOnlyWhenTheyChangeAStoredRecord)
{
    // apply takes the record by reference because a setter may write a key into it. applied looks
    // at the copy read back from the store, so a change made only to the caller's record does not
    // pass.
    struct Change {
        const char* name;
        std::function<void(HistoryManager&, Bookmark&)> apply;
        std::function<bool(const Bookmark&)> applied;
    };
    // One row per setter, all put through the same steps. A new row needs a value that a freshly
    // added record does not have, such as 9 visits against the 1 from addItem, or applied would be
    // true before the change.
    const Change changes[] = {
        {"text list", [](HistoryManager& h, Bookmark& b) { h.setTextList(b, {QStringLiteral("t")}); },
         [](const Bookmark& b) { return b.extraTexts == QStringList(QStringLiteral("t")); }},
        {"packages", [](HistoryManager& h, Bookmark& b) { h.setPackages(b, QStringLiteral("p;P")); },
         [](const Bookmark& b) { return b.key == QStringLiteral("p;P"); }},
        {"rating", [](HistoryManager& h, Bookmark& b) { h.setRating(b, 5); },
         [](const Bookmark& b) { return b.importance == 5; }},
        {"content",
         [](HistoryManager& h, Bookmark& b) { h.setContent(b, QStringLiteral("body"), QStringLiteral("html")); },
         [](const Bookmark& b) {
             // One call sets both fields, so both have to have arrived.
             return b.content == QStringLiteral("body") && b.contentType == QStringLiteral("html");
         }},
        {"category", [](HistoryManager& h, Bookmark& b) { h.setCategory(b, QStringLiteral("Docs")); },
         [](const Bookmark& b) { return b.category == QStringLiteral("Docs"); }},
        {"visit count", [](HistoryManager& h, Bookmark& b) { h.setVisitCount(b, 9); },
         [](const Bookmark& b) { return b.hits == 9; }},
        {"pin", [](HistoryManager& h, Bookmark& b) { h.setPinned(b, true); },
         [](const Bookmark& b) { return b.pinned; }},
        {"colour", [](HistoryManager& h, Bookmark& b) { h.setColor(b, 3); },
         [](const Bookmark& b) { return b.colour == 3; }},
    };
    for (const Change& change : changes) {
        HistoryManager store(QString(), HistoryManager::SamePath);
        Bookmark held = record("/held.c");
        store.addItem(held);
        // Created after addItem, so the signal of that call is not counted.
        QSignalSpy changed(&store, &HistoryManager::changed);

        // A record the store does not hold: nothing, but the caller's record gets its key.
        Bookmark stranger = record("/held.c");
        // The stranger has the same path as the held record but a key of its own. That nothing
        // changes shows that the setters look up by key and not by path.
        change.apply(store, stranger);
        EXPECT_TRUE(stranger.uuidSet) << change.name;
        EXPECT_EQ(changed.count(), 0) << change.name;
        EXPECT_FALSE(change.applied(store.items().first())) << change.name;

        // The held record: once, and not again for the same value.
        change.apply(store, held);
        change.apply(store, held);
        EXPECT_EQ(changed.count(), 1) << change.name;
        EXPECT_TRUE(change.applied(store.items().first())) << change.name;

        // Disabled: ignored, and a record without a key gets none.
        HistoryManager other(QString(), HistoryManager::SamePath);
        Bookmark fresh = record("/fresh.c");
        other.addItem(fresh);
        // A copy from the store carries the stored key, so it would be found. Only the disabled
        // state can keep the change from being applied.
        Bookmark copy = other.items().first();
        Bookmark keyless = record("/fresh.c");
        other.setEnabled(false);
        change.apply(other, copy);
        change.apply(other, keyless);
        EXPECT_FALSE(change.applied(other.items().first())) << change.name;
        EXPECT_FALSE(keyless.uuidSet) << change.name;
    }
}

TEST(HistoryManager, IsPinnedAnswersAlsoWhileDisabled)
{
    // Unlike the setters, isPinned still looks up by key while the store is disabled, and it gives
    // a key to a record without one even then. The stranger shares the path of the pinned record,
    // yet gets false.
    HistoryManager store(QString(), HistoryManager::SamePath);
    Bookmark held = record("/held.c");
    store.addItem(held);
    store.setPinned(held, true);
    store.setEnabled(false);
    EXPECT_TRUE(store.isPinned(held));
    Bookmark stranger = record("/held.c");
    EXPECT_FALSE(store.isPinned(stranger));
    EXPECT_TRUE(stranger.uuidSet);
}

TEST(HistoryManager, RemovingByKeyPathAndPackage)
{
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    // A package matches a whole name on either side of the semicolon. Removing CMSIS takes /first
    // and /later, but not /prefix, where CMSIS is just the start of a longer name.
    const struct {
        const char* path;
        const char* packages;
    } rows[] = {{"/first", "CMSIS;CMSIS Core"},
                {"/later", "Board;CMSIS"},
                {"/prefix", "CMSIS-RTOS;RTOS"},
                {"/none", ""},
                {"/twice", "Board"}};
    QList<Bookmark> held;
    for (const auto& row : rows) {
        Bookmark item = record(QString::fromLatin1(row.path));
        store.addItem(item);
        store.setPackages(item, QString::fromLatin1(row.packages));
        // Appended after addItem, so the copies carry the keys that remove needs further down.
        held.append(item);
    }
    QSignalSpy changed(&store, &HistoryManager::changed);

    store.removePackage(QStringLiteral("CMSIS"));
    EXPECT_EQ(paths(store.items(4, 0, 0)), QStringList({"/none", "/prefix", "/twice"}));
    // Two records went but one signal came: the signal stands for the call, not for each record. A
    // call that matches nothing sends none.
    EXPECT_EQ(changed.count(), 1);
    store.removePackage(QStringLiteral("Absent"));
    EXPECT_EQ(changed.count(), 1);

    // Returns the number of records removed and sends no signal, unlike removePackage and
    // removeByPath. A caller that needs listeners to know must see to that itself.
    EXPECT_EQ(store.remove(held[2].uuid()), 1);
    EXPECT_EQ(store.remove(held[2].uuid()), 0);
    EXPECT_EQ(changed.count(), 1);

    store.removeByPath(QStringLiteral("/twice"));
    store.removeByPath(QStringLiteral("/missing"));
    EXPECT_EQ(paths(store.items()), QStringList({"/none"}));
    EXPECT_EQ(changed.count(), 2);

    // clearItems empties the store silently. clear sends the signal even here, where the store is
    // already empty.
    store.clearItems();
    EXPECT_TRUE(store.isEmpty());
    EXPECT_EQ(changed.count(), 2);
    store.clear();
    EXPECT_EQ(changed.count(), 3);
}

TEST(HistoryManager, DocumentedFilesAreRecordedOncePerPathAndTitle)
{
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    const QString page = QStringLiteral("dynamic://packages/docs/CMSIS/index.htm");
    // Both calls have the same title and path, so the second one updates the record: the visits go
    // to 2, the category from "Guides" to "Package Documentation" and the rating from 0 to 2.
    store.addDocumentedFile(QStringLiteral("Overview"), page, QStringLiteral("Guides"), 0, true,
                            QStringLiteral("CMSIS;CMSIS Core"));
    store.addDocumentedFile(QStringLiteral("Overview"), page, QStringLiteral("Package Documentation"), 2, true,
                            QStringLiteral("CMSIS;CMSIS Core"));
    ASSERT_EQ(store.count(), 1);
    Bookmark stored = store.items().first();
    EXPECT_EQ(stored.hits, 2);
    EXPECT_EQ(stored.category, QStringLiteral("Package Documentation"));
    EXPECT_EQ(stored.importance, 2);
    EXPECT_TRUE(stored.pinned);
    EXPECT_EQ(stored.key, QStringLiteral("CMSIS;CMSIS Core"));
    EXPECT_EQ(stored.line, -1);

    // The same page under another title only takes the new title.
    store.addDocumentedFile(QStringLiteral("Start"), page, QStringLiteral("Other"), 5, false, QStringLiteral("X;Y"));
    // The path alone finds the record here, although the store's rule is SamePathAndTitle, so no
    // second record appears. The visit is still counted, making 3, while the category and packages
    // of this call are not taken over.
    ASSERT_EQ(store.count(), 1);
    stored = store.items().first();
    EXPECT_EQ(stored.title, QStringLiteral("Start"));
    EXPECT_EQ(stored.hits, 3);
    EXPECT_EQ(stored.category, QStringLiteral("Package Documentation"));
    EXPECT_EQ(stored.key, QStringLiteral("CMSIS;CMSIS Core"));
}

} // namespace
