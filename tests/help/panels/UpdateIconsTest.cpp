// The release icon over release lists on disk and fetched from nginx on
// loopback, and the package icon over package records.

#include "help/updates/UpdateIcons.h"

#include "NginxServer.h"
#include "ReadWithin.h"

#include "app/services/Services.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/environment/UserDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sys/stat.h>

namespace {

// The downloads window as the icon reaches it: each download is fetched for
// real and the receiver's path slot gets the written file.
class DownloadingPackageService : public PackageService {
public:
    bool downloadFile(const QString& url, const QString& folder, int options, QObject* receiver, const char* pathSlot,
                      const QString&) override
    {
        // Noted before the fetch starts, so a request counts even when the transfer fails later.
        requests << url;
        lastOptions = options;
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
        // The slot arrives in the form the SLOT macro makes, a digit followed by the signature.
        // Skipping the digit and cutting at the parenthesis leaves the bare name that invokeMethod
        // wants: "1setPath(QString)" becomes "setPath". The bytes are copied because the lambda
        // runs after this call has returned.
        QByteArray slot(pathSlot + 1);
        slot.truncate(slot.indexOf('('));
        // The receiver is also the context object, so the connection ends when it is destroyed and
        // the lambda cannot call into a dead icon.
        QObject::connect(reply, &QNetworkReply::finished, receiver, [reply, folder, receiver, slot, url] {
            // The reply is still emitting its signal here, so it is deleted from the event loop
            // and not at once.
            reply->deleteLater();
            // After a failed transfer nothing is written and the slot is not called, so an older
            // file in the folder stays as it was.
            if (reply->error() != QNetworkReply::NoError)
                return;
            QDir().mkpath(folder);
            const QString path = folder + QLatin1Char('/') + QUrl(url).fileName();
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return;
            file.write(reply->readAll());
            // Closing flushes the data; the slot is called next and may open the same path at
            // once.
            file.close();
            QMetaObject::invokeMethod(receiver, slot.constData(), Q_ARG(QString, path));
        });
        // True means that the request was started; the outcome is known only when the reply
        // finishes.
        return true;
    }
    QList<PackageRecord> packageRecords() const override { return records; }

    QStringList requests;
    int lastOptions = 0;
    QList<PackageRecord> records;
    QNetworkAccessManager network;
};

class UpdateIcons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function returns a reference, and assigning to it moves the user directory into the
        // temporary folder. This comes before the settings are initialized.
        cachedRootUserDir() = root.path();
        settings = std::make_unique<EnvironmentSettings>(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        settings->setSavingEnabled(false);
        services().setPackages(&packages);
    }
    void TearDown() override
    {
        // The services and the environment hold plain pointers to members of this fixture, so both
        // are cleared before those members go away.
        services().setPackages(nullptr);
        setEnvironmentSettings(nullptr);
        settings.reset();
        cachedRootUserDir().clear();
    }
    void setChecking(bool on) { settings->environmentInternetCheckUpdates->setValue(on ? 1 : 0); }
    QString writeList(const QString& path, const QByteArray& downloads)
    {
        // The parent folders are created first, since opening a file for writing does not make
        // them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // The entries are pasted in unchecked, so a caller can break the document on purpose, for
        // instance with an element that is never closed.
        file.write("<?xml version=\"1.0\"?><releases>" + downloads + "</releases>");
        return path;
    }
    QString localCopy() const
    {
        return releaseDownloadsDirectory() + QStringLiteral("/latest_linux_x64_downloads.xml");
    }

    // Declared first and therefore destroyed last: the folder outlives the settings and the
    // package service that use paths in it.
    QTemporaryDir root;
    std::unique_ptr<EnvironmentSettings> settings;
    DownloadingPackageService packages;
};

// Without a url the version becomes the last part of the address, so a test can tell from the
// address which entry was taken. Neither value is escaped; both must be fit for an XML attribute.
QByteArray download(const char* version, const char* url = nullptr)
{
    const QByteArray address = url ? QByteArray(url) : "https://example.com/" + QByteArray(version);
    return "<download version=\"" + QByteArray(version) + "\" url=\"" + address + "\"/>";
}

} // namespace

// The current release is 4.40.
TEST_F(UpdateIcons, ReleaseListsOfferTheExpectedRelease)
{
    // An empty offered text means that no release is shown. The rows fix the choice: 4.42 wins
    // over 5.00 and also over 4.44, whichever comes first in the list, while 5.10, 6.00 and 6.02
    // without a newer 4.x give 6.00. A letter counts, so 4.40a is newer than 4.40, but a plain 4
    // is not.
    struct Case {
        QByteArray list;
        const char* offered;
    } cases[] = {
        {download("4.42") + download("5.00"), "4.42"},
        {download("4.44") + download("4.42"), "4.42"},
        {download("5.10") + download("6.00") + download("6.02"), "6.00"},
        {download("4.40a"), "4.40a"},
        {download("4") + download("4.40") + download("3.99"), ""},
        // Nested at any depth; an entry without a version is skipped.
        {"<group><group>" + download("4.50") + "</group></group><download url=\"https://x/\"/>", "4.50"},
        // An empty address in the same line falls back to the higher major.
        {download("5.00") + "<download version=\"4.42\" url=\"\"/>", "5.00"},
        // Addresses that would reach the environment's own links are never offered.
        {download("4.42", "action://BuildBuildSolution") + download("4.44", "sw://update-packages") +
             download("4.46", "project:///tmp/a.qvProject") + download("5.00", "file:///etc/passwd"),
         ""},
        {download("4.42", "javascript:alert(1)") + download("4.41", "HTTP://example.com/4.41"), "4.41"},
    };
    // One icon serves all rows. Both rows that expect nothing follow a row that offered a release,
    // so a version or visibility left over from the row before would fail them.
    ReleaseUpdateIcon icon;
    for (const Case& c : cases) {
        icon.refresh();
        icon.readReleaseList(writeList(root.path() + QStringLiteral("/list.xml"), c.list));
        EXPECT_EQ(icon.version().toString(), QString::fromLatin1(c.offered)) << c.list.constData();
        EXPECT_EQ(!icon.isHidden(), c.offered[0] != 0) << c.list.constData();
    }
    icon.refresh();
    icon.readReleaseList(writeList(root.path() + QStringLiteral("/list.xml"), download("4.42")));
    EXPECT_EQ(icon.url(), QStringLiteral("https://example.com/4.42"));
    EXPECT_EQ(icon.toolTip(), QStringLiteral("<p><b>Zarqin Orvelle for ARM Version 4.42 Available</b></p>"
                                             "<p>Click here to download the new update.</p>"));
}

TEST_F(UpdateIcons, BrokenOrHugeListsOfferNothing)
{
    QList<ReleaseEntry> entries;
    // The entry itself is complete and only the closing root tag is absent, yet the whole list is
    // refused.
    EXPECT_FALSE(readReleaseEntries("<releases>" + download("4.42"), &entries));
    EXPECT_FALSE(readReleaseEntries(QByteArray(), &entries));
    QByteArray huge = "<releases>";
    // Entries are added until the text has passed 1048576 bytes. With its closing tag the list is
    // well formed, so its size is what gets it refused.
    while (huge.size() <= (1 << 20))
        huge += download("4.42");
    EXPECT_FALSE(readReleaseEntries(huge + "</releases>", &entries));
    // The three refused reads share this list; it being empty shows that none of them left partial
    // results behind.
    EXPECT_TRUE(entries.isEmpty());

    ReleaseUpdateIcon icon;
    icon.readReleaseList(root.path() + QStringLiteral("/missing.xml"));
    icon.readReleaseList(writeList(root.path() + QStringLiteral("/broken.xml"), download("4.42") + "<open>"));
    EXPECT_TRUE(icon.url().isEmpty());
    EXPECT_TRUE(icon.isHidden());
}

// The copy replaced by a pipe without a writer or a link to a device:
// read with checks off, it offers nothing and never waits.
TEST_F(UpdateIcons, ACopyThatIsNoRegularFileOffersNothing)
{
    setChecking(false);
    const QString fifo = root.path() + QStringLiteral("/fifo");
    // Opening a pipe for reading normally blocks until a writer appears, and this one has none.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(releaseDownloadsDirectory()));
    ReleaseUpdateIcon icon;
    for (const QString& target : {fifo, QStringLiteral("/dev/zero")}) {
        // Linking fails when the name is already taken, so the link of the previous round is
        // removed first. Removing a link leaves its target alone. In the first round there is
        // nothing to remove.
        QFile::remove(localCopy());
        ASSERT_TRUE(QFile::link(target, localCopy()));
        // The list is read before anything of the widget is touched.
        const QString copy = localCopy();
        const std::optional<bool> read = readWithin(
            [&icon, copy] {
                icon.readReleaseList(copy);
                return icon.url().isEmpty();
            },
            fifo, std::chrono::seconds(20));
        // No value means that the read did not end within the 20 seconds. The refresh below is
        // then skipped, because with checks off it reads the same copy and could wait on it again,
        // this time in the test itself.
        if (!read) {
            ADD_FAILURE() << target.toStdString() << " was waited on";
            continue;
        }
        EXPECT_TRUE(*read) << target.toStdString();
        icon.refresh();
        EXPECT_TRUE(icon.isHidden()) << target.toStdString();
        EXPECT_TRUE(packages.requests.isEmpty());
    }
}

TEST_F(UpdateIcons, RefreshFetchesTheListFromTheServerOncePerCalendarDay)
{
    QTemporaryDir site;
    // The served list holds 4.46 and the local copy 4.42, so the version shown tells which of the
    // two was read.
    writeList(site.path() + QStringLiteral("/releases/latest_linux_x64_downloads.xml"), download("4.46"));
    NginxServer server(site.path());
    ASSERT_TRUE(server.isRunning());
    rezovoConfiguration()->setSetting(QStringLiteral("release-server"),
                                      server.url(QStringLiteral("releases")).toString());

    ReleaseUpdateIcon icon;
    // Checks off: an old copy is still read and nothing is fetched.
    writeList(localCopy(), download("4.42"));
    setChecking(false);
    icon.refresh();
    EXPECT_EQ(icon.version().toString(), QStringLiteral("4.42"));
    EXPECT_TRUE(packages.requests.isEmpty());

    // A copy dated yesterday 23:59 is fetched again, hidden and replacing.
    setChecking(true);
    {
        QFile copy(localCopy());
        // Setting the time needs an open file. Opening for reading and writing keeps the contents,
        // where opening for writing alone would empty the file.
        ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
        // The copy may be just minutes old: at 00:10 it has an age of 11 minutes. A rule based on
        // 24 hours would keep it, while the change of date makes it stale.
        ASSERT_TRUE(copy.setFileTime(QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59)),
                                     QFileDevice::FileModificationTime));
    }
    icon.refresh();
    // The old copy's 4.42 is not shown while the new list is on its way.
    EXPECT_TRUE(icon.isHidden());
    ASSERT_EQ(packages.requests,
              QStringList{server.url(QStringLiteral("releases/latest_linux_x64_downloads.xml")).toString()});
    EXPECT_EQ(packages.lastOptions, 5);
    // The reply arrives through the event loop, which this wait keeps running. The version changes
    // once the file is written and the slot has been called.
    QTRY_COMPARE_WITH_TIMEOUT(icon.version().toString(), QStringLiteral("4.46"), 10000);
    EXPECT_FALSE(icon.isHidden());

    // Fetched today: read again without a download.
    icon.refresh();
    EXPECT_EQ(icon.version().toString(), QStringLiteral("4.46"));
    // The downloaded file carries today's date, so this refresh adds no second request.
    EXPECT_EQ(packages.requests.size(), 1);
    // Undoes the setting made above, so that later tests do not turn to a server that is gone.
    rezovoConfiguration()->setSetting(QStringLiteral("release-server"), QString());
}

TEST_F(UpdateIcons, PackageIconShowsForAnInstalledPackageWithANewerVersion)
{
    // The first three numbers are the installed version and the last three the available one. The
    // fourth part is -1 in both, and a version made of -1 throughout stands for none.
    auto record = [](int im, int in, int ir, int am, int an, int ar) {
        PackageService::PackageRecord package;
        package.installed = {im, in, ir, -1};
        package.available = {am, an, ar, -1};
        return package;
    };
    // Parts compare as numbers: 1.10.0 is newer than 1.2.0, though as text it would sort before
    // it. A package that is not installed does not count, however new the available one. In the
    // last row the first two records do not qualify and the third, 1.0.0 to 1.1.0, does, so the
    // search must go on past the others.
    struct Case {
        QList<PackageService::PackageRecord> records;
        bool shown;
    } cases[] = {
        {{record(1, 2, 0, 1, 10, 0)}, true},
        {{record(1, 2, 0, 1, 2, 1)}, true},
        {{record(1, 2, 0, 1, 2, 0)}, false},
        {{record(-1, -1, -1, 9, 0, 0)}, false},
        {{record(1, 2, 0, -1, -1, -1)}, false},
        {{record(2, 0, 0, 1, 9, 0), record(-1, -1, -1, 3, 0, 0), record(1, 0, 0, 1, 1, 0)}, true},
    };
    PackageUpdateIcon icon;
    for (const Case& c : cases) {
        // The icon gets the records through the service when it refreshes, so they are replaced
        // before the call.
        packages.records = c.records;
        icon.refresh();
        EXPECT_EQ(!icon.isHidden(), c.shown);
    }
}
