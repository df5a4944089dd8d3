// installPackages on the real main window: the Downloads window under its
// role, the package system with its directory from the settings, the package
// service, and no network before the window is shown.

#include "ExplorerDouble.h"
#include "MainWindowTestSupport.h"
#include "NginxServer.h"

#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "app/webenv/JavaScriptRezovoObject.h"
#include "packages/PackagesInstaller.h"
#include "packages/core/PackageArchive.h"
#include "packages/downloads/DownloadsWindow.h"
#include "packages/manager/PackageManagerDialog.h"
#include "packages/system/PackageSystem.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"

#include "gui/output/BuildLog.h"
#include "gui/output/OutputWindow.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoStatusBar.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// The tests share one order: the start-up settings are written first, makeWindow then builds the
// main window, and installPackages(main) attaches the package parts to it. After that each test
// works through downloadsWindow(), packageSystem(), the service or the window's own commands.
// Transfers need the window to be shown, so the tests that fetch something call show() before they
// download.
class PackagesInstaller : public windowtest::MainWindowTest {};

// Checks the network gate on both sides of show(): requests are refused before it and allowed once
// it has returned.
TEST_F(PackagesInstaller, PublishesItsWindowsAndServiceAndWaitsForTheShownWindow)
{
    QTemporaryDir scratch;
    // The space in the name carries through the setting, the macro expansion and the created
    // folder, so a path split at blanks would fail the comparisons below.
    const QString directory = scratch.filePath(QStringLiteral("my packages"));
    settings->environmentPackageDestinationDirectory->setValue(directory);
    // Checking for packages is switched on, so the quiet start-up below cannot be explained by the
    // setting.
    settings->environmentInternetCheckPackages->setBoolValue(true);
    RezovoWindow* main = makeWindow();
    installPackages(main);

    // The cast gives null both for a missing window and for one of another class, so a single
    // assertion covers both.
    auto* downloads = qobject_cast<DownloadsWindow*>(main->toolWindow(QString::fromLatin1(ToolWindowRoles::Downloads)));
    ASSERT_NE(downloads, nullptr);
    EXPECT_EQ(downloadsWindow(), downloads);
    EXPECT_EQ(downloads->defaultDockSite(QString()), QStringLiteral("DockRightBottom"));
    PackageSystem* system = packageSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->objectName(), QStringLiteral("package-system"));
    EXPECT_EQ(services().packages()->signalSource(), system);
    EXPECT_EQ(system->packagesDirectory(), directory);
    EXPECT_EQ(expandMacrosInText(systemMacroTable, QStringLiteral("$(PackagesDir)")), directory);
    // The test never creates this directory itself; it has to come from the installation.
    EXPECT_TRUE(QFileInfo(directory + QStringLiteral("/targets")).isDir());

    // Nothing went to the network during start-up, and nothing can yet.
    EXPECT_FALSE(system->networkAllowed());
    EXPECT_EQ(downloads->listView()->childCount(), 0);
    // The call itself must report the refusal while the window is unshown. The loopback address
    // keeps a request that did get out on this machine.
    EXPECT_FALSE(services().packages()->download(QStringLiteral("http://127.0.0.1:9/x"), scratch.path(), 0, nullptr,
                                                 nullptr, QString()));

    // Both strings are filled in by the call.
    QString body, title;
    services().packages()->generatePackagesPage(QStringLiteral("dynamic://packages"), body, title);
    EXPECT_FALSE(body.isEmpty());

    main->show();
    // There is no wait here: the permission must be in place by the time show() returns.
    EXPECT_TRUE(system->networkAllowed());
    main->hide();
}

// The main window's package commands open the package manager through the
// service, each with its default action, filter and marks.
TEST_F(PackagesInstaller, PackageCommandsOpenTheManagerInTheirMode)
{
    QTemporaryDir scratch;
    const QString directory = scratch.filePath(QStringLiteral("packages"));
    // Opening a QFile for writing does not create missing folders, so the path is made first.
    QDir().mkpath(directory + QStringLiteral("/downloads"));
    {
        // The inner scope closes the file, which puts its contents on disk before installPackages
        // starts reading the list.
        QFile list(directory + QStringLiteral("/downloads/available_packages.xml"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<packages><package name=\"one\" title=\"One\" version=\"1.0\" type=\"library\" author=\"T\" "
                   "ovl_versions=\"8\"/><package name=\"two\" title=\"Two\" version=\"1.0\" type=\"library\" "
                   "author=\"T\" ovl_versions=\"8\"/></packages>");
    }
    settings->environmentPackageDestinationDirectory->setValue(directory);
    // With the check off, the list has to come from the local file written above.
    settings->environmentInternetCheckPackages->setBoolValue(false);
    settings->environmentPackageShowCheckForPackagesDialog->setBoolValue(false);
    RezovoWindow* main = makeWindow();
    installPackages(main);
    // The local copy is read on a thread: the first command waits for it.
    EXPECT_TRUE(packageSystem()->listPending());

    // What the inspector saw in one dialog. The defaults double as "no dialog was seen": -1 is no
    // action or filter, and an empty page title means the manager never opened.
    struct Seen {
        QString page;
        int defaultAction = -1;
        bool filtered = false;
        int filter = -1;
        QStringList marked;
    };
    // Looks until the manager shows: a command may first wait for the list.
    QObject inspectors;
    // The commands block in a modal dialog, so the inspector is started before the command and
    // runs from a timer inside the dialog's event loop. It writes through a reference, so each
    // Seen must live as long as its timer can still fire. Timers are children of inspectors, which
    // also removes one that never met a dialog.
    auto inspect = [&inspectors](Seen& seen) {
        auto* timer = new QTimer(&inspectors);
        QObject::connect(timer, &QTimer::timeout, [&seen, timer]() {
            // With no modal widget, or one of another class, the cast gives null and the timer
            // simply tries again 10 ms later.
            auto* dialog = qobject_cast<PackageManagerDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            // The timer is deleted later because this code runs inside its own timeout signal.
            timer->deleteLater();
            PackageManagerListView* list = dialog->listView();
            seen.page = dialog->currentPage()->title;
            seen.defaultAction = list->defaultAction();
            seen.filtered = list->statusFilterEnabled();
            seen.filter = int(list->statusFilter());
            // Rows without an action are skipped, so marked holds entries such as "two=Install"
            // for just the packages the command has preselected.
            for (PackageManagerListViewItem* row : list->items())
                if (row->action != NoAction)
                    seen.marked << row->package->name + QLatin1Char('=') + row->actionText();
            // Closing the dialog lets the blocked command return to the test.
            dialog->reject();
        });
        timer->start(10);
    };

    Seen install;
    inspect(install);
    // Naming a package skips the selection page: the manager opens on the summary with "two"
    // already marked and "one" left alone.
    main->installPackages(QStringList{QStringLiteral("two")});
    EXPECT_EQ(install.page, QStringLiteral("Summary"));
    EXPECT_EQ(install.marked, QStringList({"two=Install"}));
    // The record must exist now, which shows that the first command did wait for the list to be
    // read.
    ASSERT_NE(packageSystem()->findPackage(QStringLiteral("two")), nullptr);

    Seen manage;
    inspect(manage);
    main->managePackages();
    EXPECT_EQ(manage.page, QStringLiteral("Select Packages"));
    EXPECT_FALSE(manage.filtered);
    EXPECT_TRUE(manage.marked.isEmpty());

    Seen missing;
    inspect(missing);
    // "unknown" is not in the list, so only "one" can be marked. The result is false because the
    // inspector rejects the dialog and nothing gets installed.
    EXPECT_FALSE(main->installMissingPackages({QStringLiteral("one"), QStringLiteral("unknown")}));
    // Seen stores plain integers so that -1 can stand for "not seen"; the enum values are
    // converted to match.
    EXPECT_EQ(missing.defaultAction, int(Install));
    EXPECT_TRUE(missing.filtered);
    EXPECT_EQ(missing.filter, int(PackageSystemPackageInfo::NotInstalled));
    EXPECT_EQ(missing.marked, QStringList({"one=Install"}));

    // Nothing installed: remove says so instead of opening the manager.
    QStringList boxes;
    // The hook notes each heading and supplies the return value 1. It is reset right after the
    // command because it refers to the local list.
    setMessageBoxTestHook([&boxes](const QString& heading, const QString&) {
        boxes << heading;
        return 1;
    });
    Seen remove;
    // An inspector runs here too: if the manager did open, it would fill in the page title and the
    // last expectation would fail.
    inspect(remove);
    main->removePackages();
    setMessageBoxTestHook({});
    EXPECT_EQ(boxes, QStringList({"No packages installed"}));
    EXPECT_TRUE(remove.page.isEmpty());
}

// Two archives chosen in the file dialog: both installed, the note counts
// them and the loaded solution is opened again.
TEST_F(PackagesInstaller, ManualInstallationOfTwoFiles)
{
    QTemporaryDir scratch;
    // The list of available packages offers a newer "first".
    QDir().mkpath(scratch.filePath(QStringLiteral("packages/downloads")));
    {
        QFile list(scratch.filePath(QStringLiteral("packages/downloads/available_packages.xml")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("<packages><package name=\"first\" title=\"first\" version=\"1.2\" type=\"library\" "
                   "author=\"T\" ovl_versions=\"8\"/></packages>");
    }
    settings->environmentPackageShowCheckForPackagesDialog->setBoolValue(false);
    settings->environmentPackageDestinationDirectory->setValue(scratch.filePath(QStringLiteral("packages")));
    settings->environmentInternetCheckPackages->setBoolValue(false);
    RezovoWindow* main = makeWindow();
    installPackages(main);
    ExplorerDouble explorer;
    // The double is registered before the solution is opened, so it records the first load as well
    // as the one after the installation.
    services().setProjectExplorer(&explorer);

    QStringList archives;
    for (const QString name : {"first", "second"}) {
        PackageArchive archive;
        const QDateTime time = QDateTime::fromSecsSinceEpoch(1300000000);
        // Each archive holds one source file in a folder named after the package, and beside that
        // folder the description, for example first/file.c and first_package.xml.
        archive.addData("int " + name.toUtf8() + ";\n", time, 0644, name + QStringLiteral("/file.c"));
        archive.addData(QStringLiteral("<package name=\"%1\" title=\"%1\" version=\"1.0\" type=\"library\" "
                                       "author=\"T\" ovl_versions=\"8\"/>\n")
                            .arg(name)
                            .toUtf8(),
                        time, 0644, name + QStringLiteral("_package.xml"));
        archives << scratch.filePath(name + QStringLiteral(".qvPackage"));
        archive.write(archives.last(), -1);
    }
    QFile solution(scratch.filePath(QStringLiteral("Demo.qvProject")));
    ASSERT_TRUE(solution.open(QIODevice::WriteOnly));
    solution.write("<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"Demo\" version=\"2\">\n"
                   "  <configuration Name=\"Common\"/>\n  <project Name=\"One\"/>\n</solution>\n");
    solution.close();
    main->openSolution(solution.fileName());
    // One load is the starting point; a second one later can then be put down to the installation.
    ASSERT_EQ(explorer.loads.size(), 1);

    // manualInstallPackages blocks in the file dialog, so the timer that answers it must be
    // running before the call.
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&]() {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        answer.stop();
        // fileNameEdit is the name field inside Qt's own file dialog. Several files are entered as
        // quoted names with a blank between them, such as "/tmp/x/first.qvPackage"
        // "/tmp/x/second.qvPackage".
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QLatin1Char('"') + archives.join(QStringLiteral("\" \"")) + QLatin1Char('"'));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
        // If the dialog did not take the names it stays open; rejecting it makes the test fail
        // instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    answer.start();
    QStringList notes;
    // All messages are collected, since a later one may replace the note before the command
    // returns.
    QObject::connect(main->rezovoStatusBar(), &QStatusBar::messageChanged,
                     [&notes](const QString& text) { notes << text; });
    main->manualInstallPackages();

    EXPECT_TRUE(notes.contains(QStringLiteral("Installed 2 packages"))) << notes.join('|').toStdString();
    for (const QString name : {"first", "second"}) {
        const PackageSystemPackageInfo* package = packageSystem()->findPackage(name);
        ASSERT_NE(package, nullptr) << name.toStdString();
        EXPECT_TRUE(package->isInstalled()) << name.toStdString();
    }
    // The same path twice: once from openSolution and once from the reload after the installation.
    EXPECT_EQ(explorer.loads, QStringList({solution.fileName(), solution.fileName()}));

    // The web pages' package methods over the real records.
    JavaScriptRezovoObject page(main, nullptr);
    EXPECT_EQ(page.getNumberOfPackagesInstalled(), 2u);
    const QVariantMap second = page.getPackageDetails(QStringLiteral("second"));
    EXPECT_EQ(second.value(QStringLiteral("type")).toString(), QStringLiteral("library"));
    // The part after the point is shown with two digits: the description's 1.0 becomes "1.00", and
    // the list's 1.2 becomes "1.02" for "first".
    EXPECT_EQ(second.value(QStringLiteral("version_installed")).toString(), QStringLiteral("1.00"));
    // "second" is not in the available list, so there is no newer version to report.
    EXPECT_FALSE(second.contains(QStringLiteral("update_version_available")));
    EXPECT_EQ(page.getPackageDetails(QStringLiteral("first")).value(QStringLiteral("update_version_available")),
              QStringLiteral("1.02"));
    const QVariantList updates = page.getPackageUpdates(0);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates.at(0).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("first"));
    EXPECT_TRUE(page.getPackageDetails(QStringLiteral("third")).isEmpty());
    // The double is a local object, so the service must let go of it before it is destroyed.
    services().setProjectExplorer(nullptr);
}

// The first title of each item or entry of a feed file.
QStringList feedTitles(const QString& path)
{
    QFile file(path);
    QStringList titles;
    // An unreadable file gives an empty list; the callers assert on the number of titles, so this
    // does not pass unnoticed.
    if (!file.open(QIODevice::ReadOnly))
        return titles;
    QXmlStreamReader reader(&file);
    // Set from the start of an item or entry until its first title. The feed's own title comes
    // while it is false and is skipped, and so is a second title in the same item: a feed "Site"
    // with items "A" and "B" gives just "A" and "B".
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() &&
            (reader.name() == QLatin1String("item") || reader.name() == QLatin1String("entry")))
            inItem = true;
        else if (inItem && reader.isStartElement() && reader.name() == QLatin1String("title")) {
            titles << reader.readElementText().trimmed();
            inItem = false;
        }
    }
    return titles;
}

// Pinned feed favourites fetched from nginx through the real Downloads
// window: published RSS and Atom files fill the news store, and a changed
// feed replaces the downloaded file.
// The network log exists only once debugging is on; its status lines say
// what curl's own headers say.
TEST_F(PackagesInstaller, NetworkLogOnlyWhileDebuggingAndItsStatusMatchesCurl)
{
    QTemporaryDir site;
    {
        QFile file(site.filePath(QStringLiteral("a.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100000, 'a'));
    }
    NginxServer server(site.path());
    if (!server.isRunning())
        GTEST_SKIP() << "nginx is not available";
    settings->environmentInternetCheckPackages->setBoolValue(false);
    settings->environmentInternetEnableDebugging->setBoolValue(false);
    RezovoWindow* main = makeWindow();
    installPackages(main);
    // Downloads are refused until the window has been shown.
    main->show();
    DownloadsWindow* downloads = downloadsWindow();
    ASSERT_NE(downloads, nullptr);
    QTemporaryDir into;
    int ended = 0;
    QObject::connect(downloads, &DownloadsWindow::finished, main, [&] { ++ended; });
    // Downloads one file and waits up to 20 seconds for the count of finished signals to rise. The
    // signal is not matched to a file, so only one download may run at a time. Overwrite is passed
    // because a.txt is fetched again into the same directory.
    auto fetch = [&](const char* name) {
        const int before = ended;
        downloads->download(server.url(QString::fromLatin1(name)), into.path(), nullptr, DownloadInfo::Overwrite);
        return QTest::qWaitFor([&] { return ended > before; }, 20000);
    };
    // curl writes the headers to standard output and the body to /dev/null, so the second word of
    // the output is the status: "HTTP/1.1 404 Not Found" gives "404".
    auto curlStatus = [&](const char* name) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-sD-"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                            server.url(QString::fromLatin1(name)).toString()});
        curl.waitForFinished(20000);
        return QString::fromLatin1(curl.readAllStandardOutput()).section(QLatin1Char(' '), 1, 1);
    };

    // The output window is made first, so a missing log after the next fetch is due to the
    // debugging setting and not to a missing place for it.
    main->createBuildSlots();
    ASSERT_NE(main->toolWindow(QString::fromLatin1(ToolWindowRoles::Output)), nullptr);
    ASSERT_TRUE(fetch("a.txt"));
    EXPECT_EQ(main->findChild<BuildLog*>(QStringLiteral("network-log")), nullptr);

    // Changed while the window is up: logging must start with the next download, without a
    // restart.
    settings->environmentInternetEnableDebugging->setBoolValue(true);
    for (const QString backend : {"Qt", "Curl"}) {
        settings->environmentInternetHTTPBackend->setValue(backend);
        for (const char* name : {"a.txt", "missing.txt"}) {
            SCOPED_TRACE((backend + QLatin1Char(' ') + QLatin1String(name)).toStdString());
            ASSERT_TRUE(fetch(name));
            auto* log = main->findChild<BuildLog*>(QStringLiteral("network-log"));
            ASSERT_NE(log, nullptr);
            const QString text = log->textView()->text(false);
            const QString url = server.url(QString::fromLatin1(name)).toString();
            EXPECT_TRUE(text.contains(QStringLiteral("download: ") + url)) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("downloadComplete"))) << text.toStdString();
            if (backend == QLatin1String("Qt")) {
                // The expected number is not written into the test: a.txt gives 200 and
                // missing.txt 404 in both the log and curl's headers.
                const QString status = curlStatus(name);
                ASSERT_FALSE(status.isEmpty());
                EXPECT_TRUE(text.contains(QStringLiteral("readData: (statusCode = %1)").arg(status)))
                    << status.toStdString() << "\n"
                    << text.toStdString();
            }
        }
    }
    // The last fetch was the missing file, so finding the success line as well shows that the log
    // keeps the lines of earlier downloads.
    const QString text = main->findChild<BuildLog*>(QStringLiteral("network-log"))->textView()->text(false);
    EXPECT_TRUE(text.contains(QStringLiteral("readFinished: success, renaming ")));
    EXPECT_TRUE(text.contains(QStringLiteral("readFinished: error, removing file ")));
}

// The path under test runs from a pinned favourite through updateFeeds, the Downloads window and a
// file on disk to the items in g_rssHistory. Both ends are compared with the source files, first
// for two feeds and then after one of them has changed.
TEST_F(PackagesInstaller, FeedsComeThroughTheDownloadsWindowFromNginx)
{
    QTemporaryDir site;
    const QString feeds = QString::fromStdString(std::string(ZQ_FEED_DIR));
    ASSERT_TRUE(QFile::copy(feeds + QStringLiteral("/hugo-rss.xml"), site.filePath(QStringLiteral("news.rss"))));
    ASSERT_TRUE(QFile::copy(feeds + QStringLiteral("/hexo-atom.xml"), site.filePath(QStringLiteral("blog.atom"))));
    NginxServer server(site.path());
    if (!server.isRunning())
        GTEST_SKIP() << "nginx is not available";
    settings->environmentInternetCheckPackages->setBoolValue(false);
    RezovoWindow* main = makeWindow();
    installPackages(main);
    ASSERT_TRUE(g_browserFavorites && g_rssHistory);
    // Starts with an empty store, so items left from before cannot satisfy the waits below.
    g_rssHistory->clearItems();
    for (const char* name : {"news.rss", "blog.atom"}) {
        Bookmark feed(server.url(QString::fromLatin1(name)).toString(), -1, -1, QString::fromLatin1(name), 3, 0, 0,
                      QString(), 0);
        feed.pinned = true;
        g_browserFavorites->storeItem(feed);
    }
    main->show();
    auto storedTitles = [] {
        QStringList titles;
        for (const Bookmark& item : g_rssHistory->items())
            titles << item.title;
        return titles;
    };
    // A subset check: order, duplicates and additional stored items do not matter. The store is
    // read anew on each call, so it can be polled while the feeds arrive.
    auto holdsAll = [&](const QStringList& wanted) {
        const QStringList stored = storedTitles();
        for (const QString& title : wanted) {
            if (!stored.contains(title))
                return false;
        }
        return true;
    };
    // The expected titles come from the source files through feedTitles, not from the
    // application's own reading of the feeds.
    QStringList wanted =
        feedTitles(feeds + QStringLiteral("/hugo-rss.xml")) + feedTitles(feeds + QStringLiteral("/hexo-atom.xml"));
    // An empty list would satisfy holdsAll at once, so enough titles must be there before the wait
    // means anything.
    ASSERT_GT(wanted.size(), 10);
    main->updateFeeds();
    QTRY_VERIFY_WITH_TIMEOUT(holdsAll(wanted), 20000);

    // The download went to the user's downloads folder, named by its address.
    const QString downloads =
        systemMacroTable->systemMacro(QStringLiteral("RezovoUserDir")) + QStringLiteral("/downloads");
    // Finds the file by a part of its name, since the stored name is built from the whole address.
    // The result is empty when there is no such file.
    auto downloadedFeed = [&] {
        QByteArray bytes;
        for (const QFileInfo& info : QDir(downloads).entryInfoList(QDir::Files)) {
            QFile file(info.filePath());
            if (info.fileName().contains(QLatin1String("news.rss")) && file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        return bytes;
    };
    QFile original(feeds + QStringLiteral("/hugo-rss.xml"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(downloadedFeed(), original.readAll());

    // The site's feed changes: the next update replaces the file and adds
    // the new items.
    QFile::remove(site.filePath(QStringLiteral("news.rss")));
    // QFile::copy refuses to write over an existing file, which is why the old feed is removed
    // first.
    ASSERT_TRUE(QFile::copy(feeds + QStringLiteral("/gatsby-rss.xml"), site.filePath(QStringLiteral("news.rss"))));
    const QStringList changed = feedTitles(feeds + QStringLiteral("/gatsby-rss.xml"));
    ASSERT_FALSE(changed.isEmpty());
    main->updateFeeds();
    QTRY_VERIFY_WITH_TIMEOUT(holdsAll(changed), 20000);
    QFile replacement(feeds + QStringLiteral("/gatsby-rss.xml"));
    ASSERT_TRUE(replacement.open(QIODevice::ReadOnly));
    QTRY_COMPARE_WITH_TIMEOUT(downloadedFeed(), replacement.readAll(), 5000);
    main->hide();
}

} // namespace
