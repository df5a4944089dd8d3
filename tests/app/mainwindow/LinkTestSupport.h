/*
 * Recording doubles of the package and help services answer from fields a test fills in and keep
 * what the main window asks of them. The fixture installs both after the base setup and points the
 * external browser setting at a shell script that appends its first argument to browser.log beside
 * it. A test drives the window, then reads the doubles at once, or calls externalAddresses,
 * because the browser is a separate process and its log fills later.
 */
#pragma once

// The main window with recording package and help services and an external
// web browser that is a real program writing each address it gets to a log.

#include "SolutionTestSupport.h"
#include "app/services/HistoryManager.h"
#include "qtx/Directories.h"

#include <QElapsedTimer>
#include <QThread>

namespace doctest {

class LinkPackagesDouble : public PackageService {
public:
    struct Run {
        int mode;
        QStringList packages;
    };
    bool runPackageManager(QWidget*, ManagerMode mode, const QStringList& packages) override
    {
        // The request is kept even when accept is false, so a test can tell a refused dialog from
        // one that was not asked for.
        runs.append({int(mode), packages});
        return accept;
    }
    bool needsInstalling(const QString& name, QString* title) const override
    {
        // The title may be null; a name without an entry in titles gives an empty title.
        if (title)
            *title = titles.value(name);
        return missing.contains(name);
    }
    QStringList missingDependencies() const override { return dependencies; }
    bool hasListedPackages(ManagerMode mode) const override { return listed.contains(int(mode)); }
    void installPackageFiles(QWidget*) override { ++manualInstalls; }
    void refreshPackageList() override { ++listRefreshes; }
    void generatePackagesPage(const QString&, QString& body, QString& title) override
    {
        body = QStringLiteral("<p>body</p>");
        title = QStringLiteral("Packages");
    }
    QList<PackageRecord> packageRecords() const override { return records; }
    QStringList packageIdentity(const PackageSystemPackageInfo* package) const override
    {
        return identities.value(package);
    }
    bool downloadFile(const QString& url, const QString&, int options, QObject*, const char*, const QString&) override
    {
        // Nothing is fetched and the receiver is not called back, so tests hand feed files to the
        // window themselves.
        downloads.append(url);
        lastOptions = options;
        return true;
    }

    QList<Run> runs;
    QStringList missing;
    QStringList dependencies;
    QMap<QString, QString> titles;
    QList<int> listed;
    QList<PackageRecord> records;
    // Keyed by the pointer value alone: the package behind it is not read.
    QMap<const PackageSystemPackageInfo*, QStringList> identities;
    QStringList downloads;
    int lastOptions = 0;
    int manualInstalls = 0;
    int listRefreshes = 0;
    bool accept = true;
};

class LinkHelpDouble : public HelpService {
public:
    struct Shown {
        QString address;
        QString title;
        QString html;
    };
    bool showHtml(const QString& html, const QString& title, const QString& baseUrl) override
    {
        shown.append({baseUrl, title, html});
        return true;
    }
    bool showUrl(const QString& url, const QString& title) override
    {
        shown.append({url, title, QString()});
        return true;
    }
    bool findContentsItem(const QString& address, QString* url, QString* title) const override
    {
        // The match is exact, so an address that still has its fragment is not found, and the
        // outputs then stay untouched.
        if (!contents.contains(address))
            return false;
        *url = address;
        *title = contents.value(address);
        return true;
    }
    void refreshReleaseUpdate() override { ++releaseChecks; }
    void populatePackages() override { ++packageDocRefreshes; }
    QStringList crashDumpList() const override { return dumps; }

    QList<Shown> shown;
    QMap<QString, QString> contents;
    QStringList dumps;
    int releaseChecks = 0;
    int packageDocRefreshes = 0;
};

class LinkWindowTest : public SolutionTest {
protected:
    void SetUp() override
    {
        SolutionTest::SetUp();
        services().setHelp(&browsing);
        services().setPackages(&packages);
        browserLog = folder.path() + QStringLiteral("/browser.log");
        // The script finds the log through its own path, and printf with %s writes an address
        // unchanged even if it contains percent signs or backslashes.
        const QString script = writeFile(QStringLiteral("browser.sh"),
                                         "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/browser.log\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setting("Environment/External Web Browser")->setPropertyValue(script);
    }
    void TearDown() override
    {
        // The double is a member of this fixture, so the services let go of it before the base
        // teardown.
        services().setPackages(nullptr);
        SolutionTest::TearDown();
    }

    // The addresses the external browser got, after waiting for count of them.
    QStringList externalAddresses(int count)
    {
        QElapsedTimer timer;
        timer.start();
        QStringList lines;
        // The whole log is read again every 20 ms for up to 10 seconds. On timeout the lines found
        // so far are returned, so the caller's comparison fails instead of hanging.
        while (timer.elapsed() < 10000) {
            QFile log(browserLog);
            lines.clear();
            // Until the first browser process has written, the log does not exist and counts as
            // empty.
            if (log.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
            QThread::msleep(20);
        }
        return lines;
    }

    LinkHelpDouble browsing;
    LinkPackagesDouble packages;
    QString browserLog;
};

} // namespace doctest
