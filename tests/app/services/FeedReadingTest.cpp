/*
 * Reads RSS and Atom feeds into HistoryManager stores and checks the records that come out. Small
 * builders wrap fragments into whole documents for the field tests, which go through parseFeed.
 * The download tests hand raw bytes to readFeedDocument, parseFeedBytes and readFeedInto, and take
 * the records of the document route as the reference for the other two. Published sample feeds,
 * generated large feeds and randomly damaged bytes then check the same readers for content, time,
 * memory and the promises listed with runFeedInput. The stores here use SamePathAndTitle, so path
 * and title together decide whether a record is new or a replacement.
 */
#include "FeedInputHarness.h"
#include "app/services/FeedDocument.h"
#include "app/services/HistoryManager.h"
#include "tests/support/ZqPaths.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace {

// EXPECT_TRUE does not stop the caller: malformed text is reported here with its content, and the
// caller then goes on with whatever the document holds.
QDomDocument xml(const QString& text)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(text)) << qPrintable(text);
    return document;
}

// The arguments go in as markup, not as escaped text, so a caller can pass elements but must
// escape its own ampersands and angle brackets. Passing both values to one arg() call fills the
// two places in a single pass, so a percent sign followed by a digit inside the channel title is
// not taken for a placeholder.
QString rss(const QString& items, const QString& channel = QStringLiteral("Chan"))
{
    return QStringLiteral("<rss version=\"2.0\"><channel><title>%1</title>%2</channel></rss>").arg(channel, items);
}

// Further child elements, such as a description or a pubDate, go in through extra, after the link.
QString rssItem(const QString& title, const QString& link, const QString& extra = QString())
{
    return QStringLiteral("<item><title>%1</title><link>%2</link>%3</item>").arg(title, link, extra);
}

QString atom(const QString& entries, const QString& feedTitle = QStringLiteral("Atom Feed"))
{
    return QStringLiteral("<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>%1</title>%2</feed>")
        .arg(feedTitle, entries);
}

// Atom carries the address in the href attribute, where RSS has it as the text of the link
// element, so the two builders exercise different ways of finding a record's path.
QString atomEntry(const QString& title, const QString& link, const QString& extra = QString())
{
    return QStringLiteral("<entry><title>%1</title><link href=\"%2\"/>%3</entry>").arg(title, link, extra);
}

// The only record of a store that read the document.
Bookmark onlyRecord(const QString& text)
{
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    store.parseFeed(xml(text));
    const QList<Bookmark> records = store.items();
    EXPECT_EQ(records.size(), 1) << qPrintable(text);
    // value(0) gives a default Bookmark for an empty list, so a failed size check above leads to
    // failing field checks in the caller and not to a crash.
    return records.value(0);
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

} // namespace

TEST(FeedReading, RssAndAtomFieldsAndTheirDifferences)
{
    // The title is escaped twice. Parsing the XML removes one layer, and RSS keeps the remaining
    // one as text, with line breaks and repeated spaces reduced to single spaces. The description
    // turns into an empty paragraph followed by "Hello"; the empty paragraph is dropped and the
    // bare text is wrapped in a paragraph of its own.
    const Bookmark item =
        onlyRecord(rss(rssItem(QStringLiteral(" Tom &amp;amp;\n  Jerry "), QStringLiteral("http://a/1"),
                               QStringLiteral("<description>&lt;p&gt;&amp;nbsp;&lt;/p&gt;Hello</description>"))));
    EXPECT_EQ(item.title, QStringLiteral("Tom &amp; Jerry"));
    EXPECT_EQ(item.path, QStringLiteral("http://a/1"));
    EXPECT_EQ(item.category, QStringLiteral("Chan"));
    EXPECT_EQ(item.project, QStringLiteral("Chan"));
    EXPECT_EQ(item.content, QStringLiteral("<p>Hello</p>"));
    EXPECT_TRUE(item.contentType.isEmpty());
    EXPECT_FALSE(item.published.isValid());
    EXPECT_FALSE(item.pinned);

    // A category element of the item takes the place of the channel title, which filled the
    // category in the case above.
    EXPECT_EQ(
        onlyRecord(rss(rssItem(QStringLiteral("T"), QStringLiteral("l"), QStringLiteral("<category>News</category>"))))
            .category,
        QStringLiteral("News"));

    // The same twice-escaped title as in the RSS case, but for Atom the second layer is removed
    // too, leaving a plain ampersand. The feed title is empty here, so both category and project
    // fall back to "(No channel)".
    const Bookmark entry =
        onlyRecord(atom(atomEntry(QStringLiteral("Tom &amp;amp; Jerry"), QStringLiteral("http://b/1"),
                                  QStringLiteral("<published>2024-08-13T02:29:42Z</published>"
                                                 "<content type=\"html\"><![CDATA[<p>&nbsp;</p><b>x</b>]]></content>")),
                        QString()));
    EXPECT_EQ(entry.title, QStringLiteral("Tom & Jerry"));
    EXPECT_EQ(entry.path, QStringLiteral("http://b/1"));
    EXPECT_EQ(entry.category, QStringLiteral("(No channel)"));
    EXPECT_EQ(entry.project, QStringLiteral("(No channel)"));
    EXPECT_EQ(entry.content, QStringLiteral("<b>x</b>"));
    EXPECT_EQ(entry.contentType, QStringLiteral("html"));
    EXPECT_EQ(entry.published, utc(2024, 8, 13, 2, 29, 42));

    // Only "html" content loses its empty paragraphs; content that is not
    // character data first is not taken.
    EXPECT_EQ(
        onlyRecord(atom(atomEntry(QStringLiteral("T"), QStringLiteral("l"),
                                  QStringLiteral("<content type=\"text\">&lt;p&gt;&amp;nbsp;&lt;/p&gt;</content>"))))
            .content,
        QStringLiteral("<p>&nbsp;</p>"));
    EXPECT_TRUE(onlyRecord(atom(atomEntry(QStringLiteral("T"), QStringLiteral("l"),
                                          QStringLiteral("<content type=\"xhtml\"><div>x</div></content>"))))
                    .content.isEmpty());

    // A "feed" element anywhere makes the document Atom.
    const Bookmark mixed =
        onlyRecord(QStringLiteral("<rss><channel><title>C</title><item><title>I</title></item></channel>"
                                  "<feed><title>F</title><entry><title>E</title></entry></feed></rss>"));
    // The RSS item "I" is not read as well: onlyRecord already expects a single record, and it has
    // to be the Atom entry with the title of its own feed.
    EXPECT_EQ(mixed.title, QStringLiteral("E"));
    EXPECT_EQ(mixed.category, QStringLiteral("F"));
}

TEST(FeedReading, RssPublicationTimesKeepTheirZone)
{
    // The expected times are worked out by hand: 15:36:31 at +0900 is nine hours earlier in UTC,
    // 06:36:31, and 15:36:31 at -0130 is an hour and a half later, 17:06:31. EDT adds four hours
    // and pst, in lower case, eight. A missing zone or the offset +9999 leaves the time as local
    // time, while a missing time of day, an unknown month or an impossible day gives an invalid
    // date.
    const struct {
        const char* pubDate;
        QDateTime expected;
    } cases[] = {
        {"Tue, 10 Jun 2003 04:00:00 GMT", utc(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 UT", utc(2003, 6, 10, 4, 0, 0)},
        {"Tue, 01 Dec 2015 15:36:31 +0900", utc(2015, 12, 1, 6, 36, 31)},
        {"Tue,01 Dec 2015 15:36:31 -0130", utc(2015, 12, 1, 17, 6, 31)},
        {"Tue, 10 Jun 2003 04:00:00 EDT", utc(2003, 6, 10, 8, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 pst", utc(2003, 6, 10, 12, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00", QDateTime(QDate(2003, 6, 10), QTime(4, 0, 0), Qt::LocalTime)},
        {"Tue, 10 Jun 2003 04:00:00 +9999", QDateTime(QDate(2003, 6, 10), QTime(4, 0, 0), Qt::LocalTime)},
        {"Tue, 10 Jun 2003", QDateTime()},
        {"Tue, 10 Foo 2003 04:00:00 GMT", QDateTime()},
        {"", QDateTime()},
        // Fields the date reader takes as the toolkit's text dates did.
        {"Tue, 10 jun 2003 04:00 GMT", utc(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 04:00:00 2003 GMT", utc(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:07.250 Z", QDateTime(QDate(2003, 6, 10), QTime(4, 0, 7, 250), Qt::UTC)},
        {"Tue, 31 Feb 2003 04:00:00 GMT", QDateTime()},
        {"Tue, 10 Jun 2003 24:00:00 GMT", QDateTime()},
        {"Tue, 10 Jun 0 04:00:00 GMT", QDateTime()},
        {"Tue, 10 Jun 2003 04:00:00:00:00 GMT", QDateTime()},
        {"Tue, x Jun 2003 04:00:00 GMT", QDateTime()},
        {"Tue, 10 Jun 2003 4 GMT", QDateTime()},
    };
    for (const auto& c : cases) {
        const Bookmark item =
            onlyRecord(rss(rssItem(QStringLiteral("T"), QStringLiteral("l"),
                                   QStringLiteral("<pubDate>%1</pubDate>").arg(QLatin1String(c.pubDate)))));
        // QDateTime compares instants, so a time stored with its own offset equals the UTC form in
        // the table; this check does not see which zone the record kept.
        EXPECT_EQ(item.published, c.expected) << c.pubDate;
    }
}

TEST(FeedReading, RereadingReplacesRecordsAndSkipsUntitledEntries)
{
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    int changed = 0;
    QObject::connect(&store, &HistoryManager::changed, [&changed] { ++changed; });
    // Four items go in and two records come out: the title of blanks counts as no title, and the
    // second B has the path and title of the first, so it replaces it.
    const QString feed = rss(
        rssItem(QStringLiteral("A"), QStringLiteral("http://x/a")) +
        rssItem(QStringLiteral("  "), QStringLiteral("http://x/untitled")) +
        rssItem(QStringLiteral("B"), QStringLiteral("http://x/b"), QStringLiteral("<description>first</description>")) +
        rssItem(QStringLiteral("B"), QStringLiteral("http://x/b"),
                QStringLiteral("<description>second</description>")));
    store.parseFeed(xml(feed));
    // One signal for the whole reading, not one for each record stored.
    EXPECT_EQ(changed, 1);
    QList<Bookmark> records = store.items(1);
    ASSERT_EQ(records.size(), 2);
    // The later of two equal items wins, and its plain text is wrapped in a paragraph.
    EXPECT_EQ(records[1].content, QStringLiteral("<p>second</p>"));

    // Marks the record by hand so that the next reading can show that replacement is complete: the
    // pin and the rating are not carried over to the new record.
    store.setPinned(records[0], true);
    store.setRating(records[0], 4);
    store.parseFeed(xml(feed));
    records = store.items(1);
    ASSERT_EQ(records.size(), 2);
    for (const Bookmark& record : records) {
        EXPECT_FALSE(record.pinned);
        EXPECT_EQ(record.importance, 0);
    }

    // Records no longer in the feed stay; an empty document still signals.
    store.parseFeed(xml(rss(QString())));
    EXPECT_EQ(store.count(), 2);
    // Five is one signal for each of the three readings plus one each for setPinned and setRating.
    EXPECT_EQ(changed, 5);
}

TEST(FeedReading, RealPublishedFeeds)
{
    // One store takes the three feeds in turn, so the 32 records below are their sum: 2 and 10 are
    // counted by project name, and the remaining 20 must pass the checks of the last branch.
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    for (const char* name : {"hugo-rss.xml", "hexo-atom.xml", "gatsby-rss.xml"}) {
        QFile file(QString::fromStdString(ZQ_FEED_DIR) + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        QDomDocument document;
        ASSERT_TRUE(document.setContent(&file)) << name;
        store.parseFeed(document);
    }
    const QList<Bookmark> records = store.items(1);
    ASSERT_EQ(records.size(), 32);
    int hugo = 0;
    int gatsby = 0;
    for (const Bookmark& record : records) {
        EXPECT_FALSE(record.title.isEmpty());
        EXPECT_TRUE(record.path.startsWith(QLatin1String("http://")));
        EXPECT_TRUE(record.published.isValid()) << qPrintable(record.title);
        if (record.project == QStringLiteral("개발지식저장소")) {
            ++hugo;
            EXPECT_EQ(record.category, record.project);
            EXPECT_TRUE(record.content.startsWith(QLatin1String("<p>")));
        } else if (record.project == QStringLiteral("なにもわからない")) {
            ++gatsby;
            EXPECT_EQ(record.published.time(), QTime(0, 0)) << qPrintable(record.title);
            EXPECT_EQ(record.published.timeSpec(), Qt::UTC);
        } else {
            EXPECT_EQ(record.project, QStringLiteral("Jiliuke"));
            EXPECT_EQ(record.contentType, QStringLiteral("html"));
            EXPECT_TRUE(record.content.startsWith(QLatin1Char('<'))) << qPrintable(record.title);
        }
    }
    EXPECT_EQ(hugo, 2);
    EXPECT_EQ(gatsby, 10);
    const auto found = std::find_if(records.begin(), records.end(), [](const Bookmark& record) {
        return record.path == QLatin1String("http://brannpark.github.io/blog/posts/new/");
    });
    // Fatal on purpose, because the lines below dereference the iterator.
    ASSERT_NE(found, records.end());
    EXPECT_EQ(found->title, QStringLiteral("블로그를 시작합니다"));
    EXPECT_EQ(found->published, utc(2015, 12, 1, 2, 47, 56));

    // An Atom entry with "updated" only: kept, without a publication time.
    QFile octopress(QString::fromStdString(ZQ_FEED_DIR) + QStringLiteral("/octopress-atom.xml"));
    ASSERT_TRUE(octopress.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&octopress));
    // A fresh store, so the count of one is not mixed with the 32 records above.
    HistoryManager single(QString(), HistoryManager::SamePathAndTitle);
    single.parseFeed(document);
    ASSERT_EQ(single.count(), 1);
    const Bookmark entry = single.items().first();
    EXPECT_EQ(entry.title, QStringLiteral("分享最新的博客到LinkedIn Timeline"));
    EXPECT_EQ(entry.path, QStringLiteral("http://www.huangbowen.net/blog/2014/09/07/share-latest-post-to-linkedin/"));
    EXPECT_EQ(entry.project, QStringLiteral("Category: Octopress | 黄博文的地盘"));
    EXPECT_EQ(entry.category, entry.project);
    EXPECT_FALSE(entry.published.isValid());
    EXPECT_TRUE(entry.content.startsWith(QStringLiteral("<p>使用Octopress作为我的博客框架有两年了。")));
    EXPECT_TRUE(entry.content.contains(QStringLiteral("<code>_custom\\linkedin_config.yml</code>")));
}

// Whether AddressSanitizer's redzones and quarantine make peak memory
// meaningless and times several times longer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The query sits in an #if of its own because a preprocessor without __has_feature could not parse
// the call, even behind a defined() test in the same condition.
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

TEST(FeedReading, LargeFeedsParseInBoundedTime)
{
    // The links repeat, since i % 10 gives ten values for 100000 items, so only the titles keep
    // the records apart and a lookup by path alone would meet 10000 records for each. The dates
    // have stray commas, an impossible time and a bare sign, which sends the date reader through
    // its failing paths.
    QString items;
    for (int i = 0; i < 100000; ++i)
        items += QStringLiteral(
                     "<item><title>t%1</title><link>l%2</link><pubDate>Mon, 1 , , Jan 2024 99:99 +</pubDate></item>")
                     .arg(i)
                     .arg(i % 10);
    // A title of 1048576 characters, which makes handling of a single long text part of the
    // measured time.
    const QString hugeTitle(1 << 20, QLatin1Char('x'));
    items += rssItem(hugeTitle, QStringLiteral("big"));
    const QDomDocument document = xml(rss(items));
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    // std::clock counts processor time of this process, so waiting for other processes does not
    // add to the figure.
    const std::clock_t start = std::clock();
    store.parseFeed(document);
    store.parseFeed(document);
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    // 100000 numbered items and the one with the huge title; the second reading must not add to
    // them.
    EXPECT_EQ(store.count(), 100001);

    // Items nested 5000 deep: each is read without its nested items, so the
    // outer ones have no title and only the innermost is kept.
    const int depth = 5000;
    // The items open one inside the other and stay open, so the title appended after the loop
    // belongs to the innermost, whose link is l4999.
    QString opening;
    for (int level = 0; level < depth; ++level)
        opening += QStringLiteral("<item><link>l%1</link>").arg(level);
    const QDomDocument nested =
        xml(rss(opening + QStringLiteral("<title>inner</title>") + QStringLiteral("</item>").repeated(depth)));
    HistoryManager nestedStore(QString(), HistoryManager::SamePathAndTitle);
    const std::clock_t nestedStart = std::clock();
    nestedStore.parseFeed(nested);
    // Walking the whole subtree again for each item would mean 5000 + 4999 + ... + 1 visits, about
    // 12.5 million, which this limit is there to notice.
    EXPECT_LT(double(std::clock() - nestedStart) / CLOCKS_PER_SEC, 5.0);
    ASSERT_EQ(nestedStore.count(), 1);
    EXPECT_EQ(nestedStore.items().first().title, QStringLiteral("inner"));
    // Both readings take about 2 s of processor time in an optimised build
    // on a loaded machine (the second replaces every record); generous for
    // sanitizers.
    RecordProperty("seconds_for_two_readings", QString::number(seconds).toStdString());
    EXPECT_LT(seconds, addressSanitizer ? 20.0 : 8.0);
}

// Downloaded bytes nested deeper than 256 elements are refused before the
// document reader sees them, however the markup hides or shows its tags:
// read from the markup where that is safe, by a reader where entities or
// another encoding could change it.
TEST(FeedReading, DownloadedDocumentsNestedTooDeepAreRefused)
{
    // The rss root counts as a level too: a depth of 255 makes 256 levels and is still read, while
    // 256 makes 257 and is refused. The closing tags are fixed, so open has to start a b element,
    // with or without attributes.
    const auto nested = [](int depth, const QByteArray& open) {
        return "<rss>" + open.repeated(depth) + QByteArray("</b>").repeated(depth) + "</rss>";
    };
    // The two leading bytes are the little-endian byte order mark. The text after it is copied as
    // it lies in memory, so the helper relies on a little-endian host. Each UTF-16 unit takes two
    // bytes, hence size() * 2.
    const auto utf16 = [](const QByteArray& latin1) {
        const QString text = QString::fromLatin1(latin1);
        return QByteArray("\xff\xfe", 2) +
               QByteArray(reinterpret_cast<const char*>(text.utf16()), int(text.size() * 2));
    };
    // 300 levels, above the limit of 256, so a case built on this is refused as soon as its tags
    // are counted as elements.
    const QByteArray deepMarkup = QByteArray("<b>").repeated(300) + QByteArray("</b>").repeated(300);
    // Each case sets apparent depth against real depth. Attribute values holding "/>" or ">" must
    // not end a tag early, or the elements would seem empty and 257 levels would pass. A thousand
    // siblings stay shallow only if closing tags and empty elements are counted off again. Tags in
    // comments, CDATA and instructions are text, while those in an entity become elements once it
    // is used. The shallow case that declares UTF-16 is refused because its bytes are not in that
    // encoding.
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"256 levels", nested(255, "<b>"), true},
        {"257 levels", nested(256, "<b>"), false},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding='UTF-8'?>" + nested(256, "<b>"), false},
        {"quoted > and />", nested(256, "<b a=\"/>\" c='x>y'>"), false},
        {"siblings", "<rss>" + QByteArray("<b><c></c ></b>").repeated(1000) + "</rss>", true},
        {"empty elements", "<rss>" + QByteArray("<b/><c a='1' />").repeated(1000) + "</rss>", true},
        {"inside a comment", "<rss><!--" + deepMarkup + "--></rss>", true},
        {"inside CDATA", "<rss><![CDATA[" + deepMarkup + "]]></rss>", true},
        {"inside an instruction", "<rss><?pi " + deepMarkup + "?></rss>", true},
        {"entity of markup", "<!DOCTYPE rss [<!ENTITY e \"" + deepMarkup + "\">]><rss>&e;</rss>", false},
        {"document type", "<!DOCTYPE rss SYSTEM \"rss.dtd\">" + nested(3, "<b>"), true},
        {"UTF-16", utf16(nested(256, "<b>")), false},
        {"UTF-16 shallow", utf16(nested(3, "<b>")), true},
        {"declared UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + nested(3, "<b>"), false},
        {"not well formed", "<rss><b></rss>", false},
    };
    // Both entry points have to give the same verdict for the same bytes.
    for (const auto& testCase : cases) {
        QDomDocument document;
        EXPECT_EQ(readFeedDocument(testCase.bytes, document), testCase.read) << testCase.name;
        HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
        EXPECT_EQ(readFeedInto(testCase.bytes, store), testCase.read) << testCase.name;
    }

    // A device above 32 MiB is refused before it is read.
    QByteArray huge = nested(1, "<b>");
    // Position 5 is just behind the opening rss tag, so the comment lies inside the root and the
    // document stays well formed and shallow. The filler alone is one byte over 32 MiB, which
    // leaves size as the reason for refusal.
    huge.insert(5, "<!--" + QByteArray((32 << 20) + 1, ' ') + "-->");
    QBuffer device(&huge);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QDomDocument document;
    EXPECT_FALSE(readFeedDocument(device, document));
    // An untouched position shows that the size was checked before the first read.
    EXPECT_EQ(device.pos(), 0);
}

// A downloaded feed is read straight from its bytes where the stream reader
// reads them as the document reader does; where the two readers differ
// (line ends, white space in attribute values and in texts, names, a
// document type, a "feed" below another root, text outside the documents
// that the stream reader accepts) the records must still be the document's.
TEST(FeedReading, ReadingStraightFromTheBytesGivesTheDocumentsRecords)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const QByteArray rssHead = "<rss version=\"2.0\"><channel><title>Chan</title>";
    const QByteArray rssTail = "</channel></rss>";
    const QByteArray atomHead = "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Feed</title>";
    // The flag direct says whether parseFeedBytes has to take the bytes itself. Where it is false
    // the call must decline, and readFeedInto has to reach the same records by way of the
    // document. Each case must be readable as a document and give at least one record, as the loop
    // below requires both.
    const struct {
        const char* name;
        QByteArray bytes;
        bool direct;
    } cases[] = {
        {"plain RSS", head + rssHead + "<item><title>A</title><link>l</link></item>" + rssTail, true},
        {"plain Atom", head + atomHead + "<entry><title>A</title><link href=\"h\"/></entry></feed>", true},
        {"carriage returns", rssHead + "<item><title>A</title><link>l\r\n</link></item>" + rssTail, false},
        {"tab in an address", atomHead + "<entry><title>A</title><link href=\"h\tx\"/></entry></feed>", false},
        {"line feed in a type", atomHead + "<entry><title>A</title><content type=\"ht\nml\">c</content></entry></feed>",
         false},
        {"white space only texts",
         rssHead +
             "<item><title>A</title><link>\xc2\xa0</link><category>\xe3\x80\x80</category>"
             "<description> <!-- --> x </description></item>" +
             rssTail,
         true},
        {"empty CDATA and comments",
         rssHead + "<item><title>A<!--c--></title><link><![CDATA[]]></link><category><!----></category></item>" +
             rssTail,
         true},
        {"first content child",
         atomHead + "<entry><title>A</title><content type=\"html\"> <!--k-->z</content></entry>"
                    "<entry><title>B</title><content><?p d?>y</content></entry>"
                    "<entry><title>C</title><content type=\"html\">\n<![CDATA[<p>&nbsp;</p>q]]></content></entry>"
                    "</feed>",
         true},
        {"nested entries",
         rssHead + "<item><title>out<item><title>in</title></item> side</title><link>a<b>b</b></link></item>" + rssTail,
         true},
        {"channel inside an item", "<rss><item><channel><title>T</title></channel><link>x</link></item></rss>", true},
        {"feed below the root",
         rssHead + "<item><title>A</title></item><x><feed/><entry><title>E</title></entry></x>" + rssTail, false},
        {"document type",
         "<!DOCTYPE rss [<!ENTITY t \"Title\">]>" + rssHead + "<item><title>&t;</title></item>" + rssTail, false},
        {"name outside ASCII", rssHead + "<item><title>A</title><\xc3\x80/></item>" + rssTail, false},
        {"declared latin1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + rssHead + "<item><title>\xe9</title></item>" + rssTail,
         false},
        {"control character", rssHead + "<item><title>A\x01</title></item>" + rssTail, false},
    };
    for (const auto& testCase : cases) {
        QDomDocument document;
        ASSERT_TRUE(readFeedDocument(testCase.bytes, document)) << testCase.name;
        HistoryManager fromDocument(QString(), HistoryManager::SamePathAndTitle);
        fromDocument.parseFeed(document);
        HistoryManager direct(QString(), HistoryManager::SamePathAndTitle);
        EXPECT_EQ(direct.parseFeedBytes(testCase.bytes), testCase.direct) << testCase.name;
        // A declined reading must leave its store empty; records stored before the reader gave up
        // would show here.
        EXPECT_EQ(direct.count(), testCase.direct ? fromDocument.count() : 0) << testCase.name;
        HistoryManager downloaded(QString(), HistoryManager::SamePathAndTitle);
        EXPECT_TRUE(readFeedInto(testCase.bytes, downloaded)) << testCase.name;
        // Two empty stores would pass the comparison below, so the case has to yield something.
        EXPECT_GT(downloaded.count(), 0) << testCase.name;
        // streamedRecords sorts the stream forms, so the comparison covers the fields and not the
        // order in which the two routes stored the records.
        EXPECT_EQ(streamedRecords(downloaded), streamedRecords(fromDocument)) << testCase.name;
        EXPECT_TRUE(runFeedInput(testCase.bytes)) << testCase.name;
    }

    // Names that the stream reader takes and the document reader refuses:
    // nothing is stored.
    for (const QByteArray& bytes : {rssHead + "<item $=\"1\"><title>A</title></item>" + rssTail,
                                    rssHead + "<item><title>A</title><x\xc2\xb7/></item>" + rssTail}) {
        QDomDocument document;
        EXPECT_FALSE(readFeedDocument(bytes, document)) << bytes.constData();
        // The same store goes through both refusals, so the count at the end covers parseFeedBytes
        // and readFeedInto together.
        HistoryManager direct(QString(), HistoryManager::SamePathAndTitle);
        EXPECT_FALSE(direct.parseFeedBytes(bytes)) << bytes.constData();
        EXPECT_FALSE(readFeedInto(bytes, direct)) << bytes.constData();
        EXPECT_EQ(direct.count(), 0) << bytes.constData();
    }
}

// Kibibytes of the process's peak resident set.
qint64 peakResidentKiB()
{
    // Linux reports the figure in this file; where it cannot be opened the answer is -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // From a line such as "VmHWM:    51200 kB", mid(6) drops the label, trimmed() the padding, and
    // the first word gives 51200.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// 20 MB of distinct items with escaped descriptions, from the bytes to the
// store: every item kept, and memory within a few copies of the document.
// The time is measured by bench_feeds.
TEST(FeedReading, TwentyMegabyteFeedStaysWithinMemory)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Big</title>";
    // Roughly 1 kB of escaped text. With the tags around it an item takes a little over 1100
    // bytes, so the loop below makes some 18000 items.
    const QByteArray description =
        "&lt;p&gt;" + QByteArray("Some words of a longer description, with &amp;amp; entities. ").repeated(16) +
        "&lt;/p&gt;";
    int count = 0;
    // The shift binds tighter than the comparison, so the loop runs until the text reaches 20 MiB,
    // 20971520 bytes.
    while (bytes.size() < 20 << 20) {
        bytes += "<item><title>Entry " + QByteArray::number(count) + "</title><link>https://big.example/" +
                 QByteArray::number(count) + "</link><pubDate>Tue, 03 Jun 2008 11:05:30 GMT</pubDate><description>" +
                 description + "</description></item>";
        ++count;
    }
    bytes += "</channel></rss>";
    // Taken after the bytes are built, so the input is not part of the growth. The peak never
    // falls, so a higher peak left by an earlier test in the same process makes the growth look
    // smaller.
    const qint64 before = peakResidentKiB();
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    {
        // The document is gone before the checks, but its memory still counts, because the peak
        // keeps the highest value reached.
        QDomDocument document;
        ASSERT_TRUE(readFeedDocument(bytes, document));
        store.parseFeed(document);
    }
    EXPECT_EQ(store.count(), count);
    const qint64 growth = peakResidentKiB() - before;
    RecordProperty("peak_growth_kib", int(growth));
    // The bytes as text, the document and the records: a few times 20 MB
    // (about six here).
    if (!addressSanitizer) {
        // Both sides are in KiB: about 20480 for the input, so the limit is near 204800 KiB.
        EXPECT_LT(growth, 10 * (bytes.size() >> 10)) << growth << " KiB for " << (bytes.size() >> 10) << " KiB";
    }
}

TEST(FeedReading, MutatedFeedsKeepTheStoresPromises)
{
    // The fixed seed gives the same numbers on each run, so a failing round can be repeated with
    // the same build. The two draws inside mid() below have no fixed order of evaluation, so
    // another compiler may build other mutations.
    std::mt19937 random(90);
    for (const char* name : {"hugo-rss.xml", "hexo-atom.xml"}) {
        QFile file(QString::fromStdString(ZQ_FEED_DIR) + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray original = file.readAll();
        // The undamaged feed has to pass first, so that a failure in the rounds points to the
        // mutation.
        ASSERT_TRUE(runFeedInput(original)) << name;
        for (int round = 0; round < 200; ++round) {
            QByteArray mutated = original;
            for (int edit = 0; edit < 4; ++edit) {
                // The remainder keeps the position inside the text and needs a text that is not
                // empty. The four edits of a round remove at most 4 * 63 = 252 bytes, so a sample
                // larger than that cannot run out.
                const int at = int(random() % unsigned(mutated.size()));
                switch (random() % 3) {
                case 0:
                    mutated[at] = char(random());
                    break;
                case 1:
                    mutated.remove(at, int(random() % 64));
                    break;
                default:
                    // Copies up to 255 bytes of the feed to another place, which can repeat tags
                    // and whole fragments and so upset the nesting or produce duplicates.
                    mutated.insert(at, mutated.mid(int(random() % unsigned(mutated.size())), int(random() % 256)));
                }
            }
            // Many mutations are no longer well formed. For those runFeedInput only asks that the
            // direct reading refuse them too; the others go through its full set of checks.
            ASSERT_TRUE(runFeedInput(mutated)) << name << " round " << round;
        }
    }
}
