// The real qvRezovo with two pinned favourites that are published feeds on
// nginx (an RSS and an Atom feed), driven with xdotool: Options (Ctrl+,),
// "RSS Update" switched on by keyboard; the feeds come through the
// Downloads window, and the news store saved at exit holds every entry,
// once even after "RSS Update" is switched off and on and the feeds are
// read again. The next start keeps only the entries of the last 60 days,
// and entries of an earlier reading keep their pin and rating.

#include "QvRezovoX11.h"

#include "GuiTestSupport.h"
#include "NginxServer.h"
#include "app/services/HistoryManager.h"
#include "base/BuildIdentity.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/UserDirectory.h"
#include "qtx/Settings.h"
#include "qtx/TextHelpers.h"

#include <QDateTime>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

#include <memory>

namespace feedsx11 {
namespace {

using namespace qvx11;

// The titles of a feed's entries as the store reads them.
QStringList feedTitles(const QString& path)
{
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    store.parseFeed(document);
    QStringList titles;
    for (const Bookmark& item : store.items())
        titles << item.title;
    return titles;
}

// A settings store of this process, in a folder of its own, for writing and
// reading the history stores' setting texts as the application does.
class StoreTexts {
public:
    // The news store is loaded from the given text.
    explicit StoreTexts(const QString& news = QString())
    {
        cachedRootUserDir() = directory.path();
        settings = std::make_unique<EnvironmentSettings>(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        settings->setSavingEnabled(false);
        if (!news.isEmpty())
            settings->store(1)->setValue(QStringLiteral("Environment/RSS History"), news);
        stores = createHistoryStores();
    }
    ~StoreTexts()
    {
        stores.clear();
        setEnvironmentSettings(nullptr);
        settings.reset();
        cachedRootUserDir().clear();
    }
    QString text(const char* key) const { return settings->store(1)->value(QLatin1String(key), QString()); }

    QTemporaryDir directory;
    std::unique_ptr<EnvironmentSettings> settings;
    std::vector<std::unique_ptr<HistoryManager>> stores;
};

QString xmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

TEST(FeedsEndToEnd, PinnedFeedsComeThroughTheDownloadsWindowAndOnlyRecentEntriesOutliveARestart)
{
    const QString feeds = QString::fromStdString(std::string(ZQ_SOURCE_DIR)) + QStringLiteral("/tests/data/feeds");
    QTemporaryDir site;
    ASSERT_TRUE(QFile::copy(feeds + QStringLiteral("/hugo-rss.xml"), site.filePath(QStringLiteral("news.rss"))));
    ASSERT_TRUE(QFile::copy(feeds + QStringLiteral("/hexo-atom.xml"), site.filePath(QStringLiteral("blog.atom"))));
    // A feed of the test's own with entries from yesterday.
    {
        const QString yesterday = QLocale::c().toString(QDateTime::currentDateTimeUtc().addDays(-1),
                                                        QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
        QFile recent(site.filePath(QStringLiteral("recent.rss")));
        ASSERT_TRUE(recent.open(QIODevice::WriteOnly));
        recent.write(QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Recent</title>"
                                    "<item><title>Recent one</title><link>http://recent.example/1</link>"
                                    "<pubDate>%1</pubDate></item><item><title>Recent two</title>"
                                    "<link>http://recent.example/2</link><pubDate>%1</pubDate></item>"
                                    "</channel></rss>\n")
                         .arg(yesterday)
                         .toUtf8());
    }
    NginxServer server(site.path());
    if (!server.isRunning())
        GTEST_SKIP() << "nginx is not available";
    const QStringList wanted =
        feedTitles(feeds + QStringLiteral("/hugo-rss.xml")) + feedTitles(feeds + QStringLiteral("/hexo-atom.xml"));
    ASSERT_GT(wanted.size(), 10);

    // The news store as one reading of the three feeds leaves it.
    QString readOnce;
    {
        StoreTexts texts;
        for (const char* name : {"news.rss", "blog.atom", "recent.rss"}) {
            QFile file(site.filePath(QString::fromLatin1(name)));
            QDomDocument document;
            ASSERT_TRUE(file.open(QIODevice::ReadOnly) && document.setContent(&file)) << name;
            g_rssHistory->parseFeed(document);
        }
        g_rssHistory->save();
        readOnce = texts.text("Environment/RSS History");
    }
    ASSERT_FALSE(readOnce.isEmpty());

    // Two entries of an earlier reading, of no feed read here, one pinned
    // and one rated 4, as the news store saves them.
    QString earlierNews;
    {
        StoreTexts texts;
        for (const char* name : {"Kept pinned", "Kept rated"}) {
            Bookmark entry(QStringLiteral("http://kept.example/") + QString::fromLatin1(name).section(' ', 1), -1, -1,
                           QString::fromLatin1(name), 0, 0, 0, QStringLiteral("Kept"), 0);
            entry.published = QDateTime::currentDateTimeUtc().addDays(-2);
            g_rssHistory->storeItem(entry);
            if (entry.title == QLatin1String("Kept pinned"))
                g_rssHistory->setPinned(entry, true);
            else
                g_rssHistory->setRating(entry, 4);
        }
        g_rssHistory->save();
        earlierNews = texts.text("Environment/RSS History");
    }
    ASSERT_FALSE(earlierNews.isEmpty());

    // The favourites as the application stores them.
    QString favourites;
    {
        StoreTexts texts;
        for (const char* name : {"news.rss", "blog.atom", "recent.rss"}) {
            Bookmark feed(server.url(QString::fromLatin1(name)).toString(), -1, -1, QString::fromLatin1(name), 3, 0, 0,
                          QString(), 0);
            feed.pinned = true;
            g_browserFavorites->storeItem(feed);
        }
        g_browserFavorites->save();
        favourites = texts.text("Environment/Browser/Favorites");
    }
    ASSERT_FALSE(favourites.isEmpty());

    Environment environment;
    const QString settingsFile = environment.settingsFile();
    QDir().mkpath(QFileInfo(settingsFile).path());
    {
        QFile file(settingsFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<settings>\n"
                                  "<setting name=\"Environment/Internet/RSS Update\">No</setting>\n"
                                  "<setting name=\"Environment/Browser/Favorites\">%1</setting>\n"
                                  "<setting name=\"Environment/RSS History\">%2</setting>\n"
                                  "</settings>\n")
                       .arg(xmlText(favourites), xmlText(earlierNews))
                       .toUtf8());
    }

    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
    QProcess program;
    const QString window = environment.start(program, title);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    screenshot(window, QStringLiteral("feeds-started"));
    // Nothing is fetched while the setting stays as it was.
    QThread::msleep(1000);
    auto downloaded = [&] {
        QStringList names;
        QDirIterator it(environment.rootUser(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.contains(QLatin1String("news.rss")) || name.contains(QLatin1String("blog.atom")) ||
                name.contains(QLatin1String("recent.rss")))
                names << name;
        }
        return names;
    };
    EXPECT_TRUE(downloaded().isEmpty()) << downloaded().join(' ').toStdString();

    // Tools > Options by its shortcut, the setting found by its name,
    // switched by keyboard.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")});
    const QString options =
        runTool(QStringLiteral("timeout"),
                {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(" - Options$")})
            .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(options.isEmpty()) << "no Options dialog";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), options});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("rss update")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(800);
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    screenshot(options, QStringLiteral("feeds-rss-update-on"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

    QElapsedTimer clock;
    clock.start();
    while (downloaded().size() < 3 && clock.elapsed() < 30000)
        QThread::msleep(200);
    EXPECT_EQ(downloaded().size(), 3) << downloaded().join(' ').toStdString();
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("feeds-downloaded"));

    // "RSS Update" switched off and on again: the feeds are fetched and
    // read a second time.
    auto fetchedSince = [&](const QDateTime& since) {
        int count = 0;
        QDirIterator it(environment.rootUser(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            const QString name = file.fileName();
            if ((name.contains(QLatin1String("news.rss")) || name.contains(QLatin1String("blog.atom")) ||
                 name.contains(QLatin1String("recent.rss"))) &&
                file.lastModified() > since)
                ++count;
        }
        return count;
    };
    QThread::msleep(1100);
    const QDateTime beforeRereading = QDateTime::currentDateTime();
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")});
    const QString optionsAgain =
        runTool(QStringLiteral("timeout"),
                {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral(" - Options$")})
            .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(optionsAgain.isEmpty()) << "no Options dialog the second time";
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), optionsAgain});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("rss update")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(800);
    xdotool({QStringLiteral("key"), QStringLiteral("Up")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(500);
    screenshot(optionsAgain, QStringLiteral("feeds-rss-update-off"));
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QThread::msleep(800);
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    screenshot(optionsAgain, QStringLiteral("feeds-rss-update-on-again"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    clock.restart();
    while (fetchedSince(beforeRereading) < 3 && clock.elapsed() < 30000)
        QThread::msleep(200);
    EXPECT_EQ(fetchedSince(beforeRereading), 3);
    QThread::msleep(1500);
    screenshot(window, QStringLiteral("feeds-downloaded-again"));

    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(program, 20000)) {
        program.kill();
        program.waitForFinished();
    }

    // The saved news store holds every entry of both feeds (read back here
    // from its bytes: loading would drop the entries older than 60 days,
    // as the next start does).
    const QString saved = environment.savedSettings().value(QStringLiteral("Environment/RSS History"));
    ASSERT_FALSE(saved.isEmpty()) << "no news store saved";
    auto holds = [](const QString& text, const QString& entry) {
        QByteArray utf16;
        for (const QChar c : entry) {
            utf16 += char(c.unicode() >> 8);
            utf16 += char(c.unicode() & 0xff);
        }
        return fromBase64Text(text).contains(utf16);
    };
    for (const QString& entry : wanted + QStringList{"Recent one", "Recent two"})
        EXPECT_TRUE(holds(saved, entry)) << entry.toStdString();
    // Read twice, each entry still has one record: its title as often in
    // the saved store as after one reading.
    auto occurrences = [](const QString& text, const QString& entry) {
        QByteArray utf16;
        for (const QChar c : entry) {
            utf16 += char(c.unicode() >> 8);
            utf16 += char(c.unicode() & 0xff);
        }
        return fromBase64Text(text).count(utf16);
    };
    for (const QString& entry : wanted + QStringList{"Recent one", "Recent two"})
        EXPECT_EQ(occurrences(saved, entry), occurrences(readOnce, entry)) << entry.toStdString();

    // The next start drops the entries older than 60 days (all of the
    // published feeds') and keeps yesterday's.
    QProcess again;
    const QString restarted = environment.start(again, title);
    ASSERT_FALSE(restarted.isEmpty()) << "no main window after the restart";
    QThread::msleep(1000);
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), restarted});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    if (!waitForExit(again, 20000)) {
        again.kill();
        again.waitForFinished();
    }
    const QString kept = environment.savedSettings().value(QStringLiteral("Environment/RSS History"));
    EXPECT_TRUE(holds(kept, QStringLiteral("Recent one")));
    EXPECT_TRUE(holds(kept, QStringLiteral("Recent two")));
    for (const QString& entry : wanted)
        EXPECT_FALSE(holds(kept, entry)) << entry.toStdString();
    // The earlier entries, which no feed read again, keep their pin and
    // their rating through both readings and the restart.
    StoreTexts restored(kept);
    int earlier = 0;
    for (const Bookmark& entry : g_rssHistory->items()) {
        if (entry.title == QLatin1String("Kept pinned")) {
            ++earlier;
            EXPECT_TRUE(entry.pinned);
        } else if (entry.title == QLatin1String("Kept rated")) {
            ++earlier;
            EXPECT_EQ(entry.importance, 4);
            EXPECT_FALSE(entry.pinned);
        }
    }
    EXPECT_EQ(earlier, 2);
}

} // namespace
} // namespace feedsx11
