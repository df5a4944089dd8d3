// The package manager wizard against nginx: archives downloaded in parallel,
// checked against the list's MD5 sums (md5sum is the oracle) and read whole
// before anything is removed, installed, updated over modified files, and
// the failures that must leave the installed version alone.

#include "tests/packages/downloads/DownloadServer.h"

#include "packages/core/PackageArchive.h"
#include "packages/downloads/DownloadsWindow.h"
#include "packages/manager/PackageManagerDialog.h"
#include "packages/manager/PackageManagerPackagesWidget.h"
#include "packages/system/PackageSystem.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GuiUtilities.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoProgressBar.h"
#include "project/macros/MacroTable.h"
#include "qtx/Settings.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace downloadtest;

namespace {

// Drives the package manager dialog page by page against archives packed on the spot and served
// from loopback. serve() packs an archive into the server's root and returns its sum, offer()
// writes the list of available packages and has the package system read it, and preinstall()
// installs a served archive without the dialog. Serving a name again with a higher version and
// offering it is what makes an update. Tests then give rows an action and call next(), which
// returns after downloads and installation have run, with timers and signals still delivered
// meanwhile. The results are read from the pages, the package records and the installed files.
QString md5sumOf(const QString& path)
{
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), {path});
    md5sum.waitForFinished(30000);
    // md5sum prints the 32 hex digits first and the path after them. If it fails, the result is
    // empty.
    return QString::fromLatin1(md5sum.readAllStandardOutput().left(32));
}

// One entry of the package list. The sum is whatever the list shall claim, which the failure cases
// make differ from the archive.
struct Offer {
    QString name;
    QString version;
    QString md5;
};

class PackageManagerDialogTest : public ::testing::Test {
protected:
    // Each test gets its own settings, server and packages folder, and the global pointers are set
    // to the fixture's objects before a dialog is made.
    void SetUp() override
    {
        setEnvironmentSettings(&settings);
        settings.initialize();
        // Keeps refreshes from asking the server for a list, so the one written by offer() is
        // used. The refresh test turns this on again.
        settings.environmentInternetCheckPackages->setBoolValue(false);
        settings.environmentPackageShowCheckForPackagesDialog->setBoolValue(false);
        settings.environmentPackageVerifyDownloads->setBoolValue(true);
        // The macro table is global to the process: the first test creates it and the later ones
        // find it there.
        if (!systemMacroTable)
            systemMacroTable = new MacroTable;
        // Message boxes are answered here and their headings noted. A real modal box would stop
        // the test until somebody clicked it.
        setMessageBoxTestHook([this](const QString& heading, const QString&) {
            boxes << heading;
            return boxAnswer;
        });
        ASSERT_TRUE(server.isRunning());
        settings.environmentPackageSourceURL->setValue(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
        setDownloadsWindow(&downloads);
        setPackageSystem(&system);
        packages = scratch.filePath(QStringLiteral("packages"));
        system.setPackagesDirectory(packages);
        // The list is loaded in the background; without the wait a lookup could come before the
        // load is done.
        system.waitForList();
    }
    void TearDown() override
    {
        // The globals point into the fixture and the hook captures it, so they are cleared while
        // the members still exist.
        setPackageSystem(nullptr);
        setDownloadsWindow(nullptr);
        setMessageBoxTestHook({});
        setEnvironmentSettings(nullptr);
    }

    // Serves "<name>.qvPackage" with two files and its description; the
    // MD5 sum as md5sum writes it.
    QString serve(const QString& name, const QString& version, const QByteArray& content)
    {
        PackageArchive archive;
        archive.setVersion(2);
        // A fixed time keeps the entries' timestamps independent of when the test runs.
        const QDateTime time = QDateTime::fromSecsSinceEpoch(1300000000);
        archive.addData(content, time, 0644, name + QStringLiteral("/source.c"));
        archive.addData("notes " + version.toUtf8() + '\n', time, 0644, name + QStringLiteral("/notes.txt"));
        // The name fills both the name and the title, and the pages show the title, hence the
        // "alpha board support" looked for later.
        archive.addData(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package name=\"%1\" "
                                       "title=\"%1 board support\" version=\"%2\" type=\"board\" author=\"Test\" "
                                       "ovl_versions=\"8:4.20-\"/>\n")
                            .arg(name, version)
                            .toUtf8(),
                        time, 0644, name + QStringLiteral("_package.xml"));
        const QString path = server.root() + QLatin1Char('/') + name + QStringLiteral(".qvPackage");
        // Serving the same name again replaces the archive, so the server offers one version of a
        // package at a time.
        archive.write(path, -1);
        return md5sumOf(path);
    }

    // Writes the whole list anew, so a package left out is no longer on offer. The sums are taken
    // as given, without a look at the archives. The file is closed before the refresh so that the
    // list is read complete.
    void offer(const QList<Offer>& offers)
    {
        QString list = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<packages>\n");
        for (const Offer& entry : offers)
            list += QStringLiteral("<package name=\"%1\" title=\"%1 board support\" version=\"%2\" type=\"board\" "
                                   "author=\"Test\" ovl_versions=\"8:4.20-\" md5=\"%3\"/>\n")
                        .arg(entry.name, entry.version, entry.md5);
        list += QStringLiteral("</packages>\n");
        // In a fresh folder nothing has created the downloads directory yet, and opening the list
        // for writing would fail.
        QDir().mkpath(packages + QStringLiteral("/downloads"));
        QFile file(system.availableListPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list.toUtf8());
        file.close();
        system.refreshPackageList();
        system.waitForList();
    }

    // Installs the served archive directly, as an earlier session would have.
    void preinstall(const QString& name)
    {
        QString shown = name;
        ASSERT_TRUE(system.installPackage(server.root() + QLatin1Char('/') + name + QStringLiteral(".qvPackage"), shown,
                                          false));
        // The records are read again, so that findPackage() reports the package as installed when
        // the helper returns.
        system.refreshPackageList();
        system.waitForList();
    }

    // Finds rows the filter hides as well, since items() holds them too. Null means the package
    // has no row; some waits use that to see whether a new list has come in.
    static PackageManagerListViewItem* row(PackageManagerDialog& dialog, const QString& name)
    {
        for (PackageManagerListViewItem* each : dialog.listView()->items())
            if (each->package->name == name)
                return each;
        return nullptr;
    }

    // Empty both for an unknown package and for one that is known but not installed. Versions come
    // back with two decimals, so "1.0" in the list reads "1.00".
    QString installedVersion(const QString& name) const
    {
        const PackageSystemPackageInfo* package = system.findPackage(name);
        return package ? package->installedVersion.text() : QString();
    }

    QByteArray installedFile(const QString& path) const
    {
        QFile file(packages + QLatin1Char('/') + path);
        // The marker tells a file that is gone from one that is there but empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Members are destroyed in reverse order, so the package system and the downloads window go
    // before the server and the settings they work with.
    EnvironmentSettings settings{false};
    DownloadServer server;
    QTemporaryDir scratch;
    QString packages;
    DownloadsWindow downloads;
    PackageSystem system;
    QStringList boxes;
    // 3 answers Yes and 4 answers No, as the cancel test shows. Yes is the default.
    int boxAnswer = 3;
};

TEST_F(PackageManagerDialogTest, InstallsThreeThenUpdatesOverAModifiedFile)
{
    // Upper-case sums in the list: compared without regard to case.
    QList<Offer> offers;
    for (const QString name : {"alpha", "beta", "gamma"})
        offers << Offer{name, QStringLiteral("1.0"),
                        serve(name, QStringLiteral("1.0"), "int " + name.toUtf8() + ";\n").toUpper()};
    offer(offers);

    PackageManagerDialog dialog;
    dialog.setDefaultAction(Install);
    dialog.show();
    EXPECT_EQ(dialog.currentPage()->title, QStringLiteral("Select Packages"));
    // Next is held back until at least one row has an action.
    EXPECT_FALSE(dialog.nextButton()->isEnabled());
    dialog.listView()->installItems({row(dialog, "alpha"), row(dialog, "beta"), row(dialog, "gamma")});
    EXPECT_TRUE(dialog.nextButton()->isEnabled());
    // A row hidden by the search keeps its action.
    dialog.setFilterText(QStringLiteral("beta"));
    // Makes sure the filter really hides the row; the summary below must list it all the same.
    ASSERT_FALSE(row(dialog, "alpha")->isVisible());

    dialog.next();
    ASSERT_EQ(dialog.currentPage()->title, QStringLiteral("Summary"));
    const QString summary = dialog.summaryPage()->contentHtml();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("<p>Download and install:<ul><li>alpha board support 1.00</li>")))
        << summary.toStdString();
    EXPECT_TRUE(summary.endsWith(QStringLiteral("<li>gamma board support 1.00</li></ul></p>")))
        << summary.toStdString();

    // Each installation moves the bar within its own 100 of the 300 steps.
    QStringList badSteps;
    // Checks the bar inside the progress signal. With beta being installed and position 50 of 200
    // it must stand at 1 × 100 + 25 = 125 of 300. This relies on the dialog having moved the bar
    // before this slot runs; Qt calls slots in the order they were connected.
    QObject::connect(&system, &PackageSystem::progress, &dialog, [&](int total, int position) {
        const QString status = dialog.progressPage()->statusText();
        const int index = status.endsWith(QLatin1String("gamma board support"))  ? 2
                          : status.endsWith(QLatin1String("beta board support")) ? 1
                                                                                 : 0;
        RezovoProgressBar* bar = dialog.progressPage()->progressBar();
        // Index 0 stands for alpha but also for every text that names neither beta nor gamma, so
        // reports outside an installation are dropped before the comparison.
        if (!status.startsWith(QLatin1String("Installing")))
            return;
        // The share is cut to an integer, not rounded: position 2 of 3 gives 66. Mismatches are
        // collected and reported together after the run.
        if (bar->totalSteps() != 300 || bar->progress() != index * 100 + int(double(position) / total * 100))
            badSteps << QStringLiteral("%1 %2/%3 -> %4").arg(status).arg(position).arg(total).arg(bar->progress());
    });
    dialog.next();
    ASSERT_EQ(dialog.currentPage()->title, QStringLiteral("Finished"));
    EXPECT_TRUE(badSteps.isEmpty()) << badSteps.join('\n').toStdString();
    const QString results = dialog.finishedPage()->contentHtml();
    EXPECT_EQ(results.count(QStringLiteral(" : <b>OK</b>")), 3) << results.toStdString();
    // Once the downloads are over the label is cleared, so an old rate does not stay on the page.
    EXPECT_TRUE(dialog.progressPage()->rateText().isEmpty());
    for (const QString name : {"alpha", "beta", "gamma"})
        EXPECT_EQ(installedVersion(name), QStringLiteral("1.00")) << name.toStdString();
    EXPECT_EQ(installedFile(QStringLiteral("beta/source.c")), QByteArray("int beta;\n"));
    // One request per archive.
    int archiveRequests = 0;
    for (const LoggedRequest& request : server.requests())
        archiveRequests += request.request.contains(QLatin1String(".qvPackage")) ? 1 : 0;
    EXPECT_EQ(archiveRequests, 3);

    // Version 2 of alpha over a locally edited file: the modified files first.
    {
        // The added line makes the file differ from what the package installed, which the update
        // has to notice before it overwrites it.
        QFile edited(packages + QStringLiteral("/alpha/source.c"));
        ASSERT_TRUE(edited.open(QIODevice::Append));
        edited.write("// mine\n");
    }
    // serve() runs while the entry is built, so archive and sum both belong to version 2.0. Beta
    // and gamma keep their 1.0 entries and must not be touched.
    offers[0] =
        Offer{QStringLiteral("alpha"), QStringLiteral("2.0"), serve("alpha", QStringLiteral("2.0"), "int alpha2;\n")};
    offer(offers);
    PackageManagerDialog update;
    update.setDefaultAction(Update);
    update.setStatusFilter(PackageSystemPackageInfo::UpdateAvailable);
    update.show();
    // Goes straight to the Summary page, with alpha marked for the update.
    update.selectForUpdate(QStringLiteral("alpha"));
    ASSERT_EQ(update.currentPage()->title, QStringLiteral("Summary"));
    EXPECT_TRUE(update.summaryPage()->contentHtml().startsWith(QStringLiteral("<p>Download and update:<ul>")));
    update.next();
    ASSERT_EQ(update.currentPage()->title, QStringLiteral("Modified Files"));
    // The list of modified files is shown in the same page object as the summary, with other
    // contents.
    EXPECT_EQ(update.summaryPage()->contentHtml(),
              QStringLiteral("<p><b>alpha board support</b></p><ul><li>alpha/source.c</li></ul>"));
    // At this point the archive has been fetched but the user has not agreed yet, so version 1
    // must still be installed.
    EXPECT_EQ(installedVersion(QStringLiteral("alpha")), QStringLiteral("1.00"));
    // Going on is the consent: the local edit is lost and the file is that of version 2.
    update.next();
    ASSERT_EQ(update.currentPage()->title, QStringLiteral("Finished"));
    EXPECT_TRUE(update.finishedPage()->contentHtml().contains(QStringLiteral(" : <b>OK</b>")));
    EXPECT_EQ(installedVersion(QStringLiteral("alpha")), QStringLiteral("2.00"));
    EXPECT_EQ(installedFile(QStringLiteral("alpha/source.c")), QByteArray("int alpha2;\n"));
    // Nothing on this way may ask a question; the hook would have noted the heading.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Each failure leaves version 1 installed and its files in place.
TEST_F(PackageManagerDialogTest, FailedUpdatesKeepTheInstalledVersion)
{
    // One way an update can fail. The error is the start of the message that must follow "ERROR"
    // on the Finished page, so it may end before details such as the rest of the HTTP status.
    struct Case {
        const char* label;
        bool verify;
        // Breaks the served version 2; returns the sum the list gives.
        std::function<QString(const QString& archive, const QString& goodSum)> spoil;
        const char* error;
    };
    // The two truncated archives differ in what could stop them. The first is listed with the sum
    // of its shortened form, so the MD5 check passes; for the second the check is off. In both the
    // damage shows when the archive is read, which therefore has to happen before the old version
    // is removed.
    const Case cases[] = {
        {"wrong sum", true, [](const QString&, const QString&) { return QString(32, QLatin1Char('0')); },
         "MD5 verification failed"},
        {"missing on the server", true,
         [](const QString& archive, const QString& goodSum) {
             QFile::remove(archive);
             return goodSum;
         },
         "Cannot download package (HTTP status 404"},
        {"truncated, listed with its own sum", true,
         [](const QString& archive, const QString&) {
             QFile::resize(archive, QFileInfo(archive).size() - 40);
             return md5sumOf(archive);
         },
         "Downloaded package is damaged"},
        {"truncated, no verification", false,
         [](const QString& archive, const QString& goodSum) {
             QFile::resize(archive, QFileInfo(archive).size() - 40);
             return goodSum;
         },
         "Downloaded package is damaged"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        settings.environmentPackageVerifyDownloads->setBoolValue(test.verify);
        // Version 1 is served in each round because preinstall() takes it from the server's
        // folder. From the second round on it is normally still installed, as the failure before
        // left it alone, and the step is skipped.
        serve(QStringLiteral("delta"), QStringLiteral("1.0"), "int one;\n");
        if (system.findPackage(QStringLiteral("delta")) == nullptr ||
            !system.findPackage(QStringLiteral("delta"))->isInstalled())
            preinstall(QStringLiteral("delta"));
        const QString good = serve(QStringLiteral("delta"), QStringLiteral("2.0"), "int two;\n");
        const QString archive = server.root() + QStringLiteral("/delta.qvPackage");
        // spoil runs while the entry is built, so the archive is already broken when the list is
        // written.
        offer({Offer{QStringLiteral("delta"), QStringLiteral("2.0"), test.spoil(archive, good)}});
        // The round proves nothing unless version 1 is installed before the dialog starts.
        ASSERT_EQ(installedVersion(QStringLiteral("delta")), QStringLiteral("1.00"));

        PackageManagerDialog dialog;
        dialog.show();
        dialog.selectForUpdate(QStringLiteral("delta"));
        dialog.next();
        ASSERT_EQ(dialog.currentPage()->title, QStringLiteral("Finished"));
        const QString results = dialog.finishedPage()->contentHtml();
        EXPECT_TRUE(
            results.contains(QStringLiteral(" : <font color=\"#ff0000\"><b>ERROR</b> - ") + QLatin1String(test.error)))
            << results.toStdString();
        EXPECT_EQ(installedVersion(QStringLiteral("delta")), QStringLiteral("1.00"));
        // The version alone could still be right with the files gone or replaced, so the contents
        // are checked as well.
        EXPECT_EQ(installedFile(QStringLiteral("delta/source.c")), QByteArray("int one;\n"));
    }
}

// Every kind of action in one run: the summary's groups in their order,
// then each carried out.
TEST_F(PackageManagerDialogTest, SummaryGroupsEveryActionInItsOrder)
{
    // These three are installed with lower-case contents. The archives served next have upper-case
    // ones, so a file shows which archive it came from even where the version is the same.
    for (const QString name : {"c_update", "d_remove", "e_reinstall"}) {
        serve(name, QStringLiteral("1.0"), "int " + name.toUtf8() + ";\n");
        preinstall(name);
    }
    QList<Offer> offers;
    for (const QString name : {"a_install", "b_download", "c_update", "d_remove", "e_reinstall", "f_install"})
        offers << Offer{name, name == QLatin1String("c_update") ? QStringLiteral("2.0") : QStringLiteral("1.0"),
                        serve(name, name == QLatin1String("c_update") ? QStringLiteral("2.0") : QStringLiteral("1.0"),
                              "int " + name.toUpper().toUtf8() + ";\n")};
    offer(offers);
    ASSERT_EQ(installedVersion(QStringLiteral("c_update")), QStringLiteral("1.00"));

    PackageManagerDialog dialog;
    dialog.show();
    PackageManagerListView* list = dialog.listView();
    list->installItems({row(dialog, "a_install"), row(dialog, "f_install")});
    list->downloadItems({row(dialog, "b_download")});
    list->updateItems({row(dialog, "c_update")});
    list->removeItems({row(dialog, "d_remove")});
    list->reinstallItems({row(dialog, "e_reinstall")});
    dialog.next();
    ASSERT_EQ(dialog.currentPage()->title, QStringLiteral("Summary"));
    auto entry = [](const char* name, const char* version) {
        return QStringLiteral("<li>%1 board support %2</li>").arg(QLatin1String(name), QLatin1String(version));
    };
    const QString download =
        QStringLiteral("<p>Download:<ul>") + entry("b_download", "1.00") + QStringLiteral("</ul></p>");
    // The update is listed with 1.00, the version installed now, although the list offers 2.0.
    const QString rest = QStringLiteral("<p>Download and update:<ul>") + entry("c_update", "1.00") +
                         QStringLiteral("</ul></p><p>Remove:<ul>") + entry("d_remove", "1.00") +
                         QStringLiteral("</ul></p><p>Reinstall:<ul>") + entry("e_reinstall", "1.00") +
                         QStringLiteral("</ul></p>");
    EXPECT_EQ(dialog.summaryPage()->contentHtml(), QStringLiteral("<p>Download and install:<ul>") +
                                                       entry("a_install", "1.00") + entry("f_install", "1.00") +
                                                       QStringLiteral("</ul></p>") + download + rest);
    // An installation without a download has a group of its own, after the
    // downloads.
    PackageManagerListViewItem* local = row(dialog, "f_install");
    // The operations are a set of flags that decides the group. Without the download flag
    // f_install leaves the first group for one named "Install", between "Download" and "Download
    // and update".
    local->operations = PackageManagerDialog::InstallOperation;
    EXPECT_EQ(dialog.actionSummaryHtml(false), QStringLiteral("<p>Download and install:<ul>") +
                                                   entry("a_install", "1.00") + QStringLiteral("</ul></p>") + download +
                                                   QStringLiteral("<p>Install:<ul>") + entry("f_install", "1.00") +
                                                   QStringLiteral("</ul></p>") + rest);
    // Put back before going on: the archive of f_install has not been fetched yet, so an
    // installation without a download would find nothing.
    local->operations = PackageManagerDialog::DownloadOperation | PackageManagerDialog::InstallOperation;

    dialog.next();
    ASSERT_EQ(dialog.currentPage()->title, QStringLiteral("Finished"));
    // Six results, one for each row given an action, download and removal included.
    EXPECT_EQ(dialog.finishedPage()->contentHtml().count(QStringLiteral(" : <b>OK</b>")), 6)
        << dialog.finishedPage()->contentHtml().toStdString();
    EXPECT_EQ(installedVersion(QStringLiteral("a_install")), QStringLiteral("1.00"));
    EXPECT_EQ(installedVersion(QStringLiteral("b_download")), QString());
    // A plain download leaves the archive in the downloads folder and the package not installed.
    EXPECT_TRUE(QFileInfo::exists(packages + QStringLiteral("/downloads/b_download.qvPackage")));
    EXPECT_EQ(installedVersion(QStringLiteral("c_update")), QStringLiteral("2.00"));
    EXPECT_EQ(installedFile(QStringLiteral("c_update/source.c")), QByteArray("int C_UPDATE;\n"));
    EXPECT_EQ(installedVersion(QStringLiteral("d_remove")), QString());
    EXPECT_EQ(installedFile(QStringLiteral("d_remove/source.c")), QByteArray("<missing>"));
    // Same version as before, so the upper-case text is the proof that the reinstallation used the
    // newly served archive.
    EXPECT_EQ(installedFile(QStringLiteral("e_reinstall/source.c")), QByteArray("int E_REINSTALL;\n"));
    EXPECT_EQ(installedVersion(QStringLiteral("f_install")), QStringLiteral("1.00"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// Two rate-limited archives of some seconds each: nginx's log shows them
// sent at the same time. The rate is shown again only after more than a
// second: however late the label is looked at, it cannot change more often
// than the downloads' time allows, while a rate written at every report
// would.
TEST_F(PackageManagerDialogTest, SlowDownloadsRunTogetherAndTheRateChangesAtMostOncePerSecond)
{
    // At 64 KiB a second an archive of about 200 KiB takes some three seconds, long enough for
    // several rates to be shown.
    DownloadServer slow(64 * 1024);
    QDir().mkpath(slow.root() + QStringLiteral("/slow"));
    QList<Offer> offers;
    for (const QString name : {"rho", "sigma"}) {
        // Random bytes, which no compression makes smaller.
        QByteArray noise(200 * 1024, '\0');
        // Seeded with the length of the name, 3 for rho and 5 for sigma, so the two differ from
        // each other but are the same in each run.
        QRandomGenerator random(name.size());
        // fillRange() counts 32-bit words: 204800 bytes are 51200 of them.
        random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        serve(name, QStringLiteral("1.0"), noise);
        const QString served = slow.root() + QStringLiteral("/slow/") + name + QStringLiteral(".qvPackage");
        // serve() writes to the fixture's unlimited server, so the archive is copied to the path
        // where the slow one limits the rate.
        ASSERT_TRUE(QFile::copy(server.root() + QLatin1Char('/') + name + QStringLiteral(".qvPackage"), served));
        offers << Offer{name, QStringLiteral("1.0"), md5sumOf(served)};
    }
    offer(offers);
    // The downloads now go to the slow server; the list was read from disk before and does not
    // depend on this address.
    settings.environmentPackageSourceURL->setValue(QStringLiteral("http://127.0.0.1:%1/slow").arg(slow.port()));

    PackageManagerDialog dialog;
    dialog.show();
    dialog.listView()->installItems({row(dialog, "rho"), row(dialog, "sigma")});
    dialog.next();
    QStringList changes;
    QString last;
    int reports = 0;
    QTimer probe;
    // With an interval of 0 the timer fires on each pass of the event loop, so the label is looked
    // at far more often than it should change. The comparison starts from an empty text, and thus
    // the empty label at the beginning is not counted.
    QObject::connect(&probe, &QTimer::timeout, &dialog, [&] {
        const QString now = dialog.progressPage()->rateText();
        if (now != last)
            changes << now;
        last = now;
    });
    // The number of reports is for the failure message; no check depends on it.
    QObject::connect(&downloads, &DownloadsWindow::progress, &dialog, [&] { ++reports; });
    probe.start(0);
    QElapsedTimer clock;
    clock.start();
    // The timer and the progress signal above are served while this call runs the downloads.
    dialog.next();
    const qint64 took = clock.elapsed();
    probe.stop();
    ASSERT_EQ(dialog.currentPage()->title, QStringLiteral("Finished"));
    EXPECT_EQ(dialog.finishedPage()->contentHtml().count(QStringLiteral(" : <b>OK</b>")), 2);

    const std::string shown =
        (changes.join(QStringLiteral(" | ")) + QStringLiteral(" in %1 ms, %2 reports").arg(took).arg(reports))
            .toStdString();
    // The least possible is one rate and the clearing at the end, which is why the last text must
    // be empty and those before it must be rates.
    ASSERT_GE(changes.size(), 2) << shown;
    EXPECT_TRUE(changes.last().isEmpty()) << shown;
    for (int i = 0; i + 1 < changes.size(); ++i)
        EXPECT_TRUE(changes[i].endsWith(QLatin1String("B/sec"))) << shown;
    // One change for each full second, one for the first rate and one for the clearing: a run of
    // 3400 ms allows 3 + 2 = 5.
    EXPECT_LE(changes.size(), took / 1000 + 2) << shown;

    QList<QPair<double, double>> spans;
    // nginx writes a line when a request has ended, so the log is waited for. A line gives the end
    // and the duration, and the start is the difference.
    for (const LoggedRequest& request : slow.requestsOnceLogged(2))
        if (request.request.contains(QLatin1String(".qvPackage")))
            spans << qMakePair(request.finishedAt - request.seconds, request.finishedAt);
    ASSERT_EQ(spans.size(), 2);
    // Rules out a transfer so short that an overlap would say little.
    EXPECT_GT(spans[0].second - spans[0].first, 1.0);
    // Each began before the other ended.
    EXPECT_LT(spans[0].first, spans[1].second);
    EXPECT_LT(spans[1].first, spans[0].second);
}

// A cancel keeps the stored place unless the dialog was moved or resized.
TEST_F(PackageManagerDialogTest, CancelStoresTheGeometryOnlyWhenMovedOrResized)
{
    const QString key = QStringLiteral("Environment/Package Manager Dialog/Geometry");
    for (const bool moved : {false, true}) {
        // With the key removed, reading it back with "none" as the default shows whether the
        // cancel wrote anything.
        settings.store(1)->remove(key);
        PackageManagerDialog dialog;
        dialog.show();
        // The move has to be made after show(), since it is compared with the place at which the
        // dialog was opened.
        if (moved)
            dialog.move(dialog.pos() + QPoint(30, 20));
        dialog.reject();
        EXPECT_EQ(settings.store(1)->value(key, QStringLiteral("none")),
                  moved ? rectToString(dialog.geometry()) : QStringLiteral("none"))
            << moved;
    }
}

TEST_F(PackageManagerDialogTest, CancelAsksOnlyWhileInstalling)
{
    offer({Offer{QStringLiteral("omega"), QStringLiteral("1.0"), serve("omega", QStringLiteral("1.0"), "int o;\n")}});
    {
        PackageManagerDialog dialog;
        dialog.show();
        dialog.listView()->installItems({row(dialog, "omega")});
        dialog.next();
        // On the Summary page nothing has started yet, so the dialog closes as rejected without a
        // question.
        dialog.reject();
        EXPECT_TRUE(boxes.isEmpty());
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        EXPECT_FALSE(dialog.isVisible());
    }

    // A slow server keeps the Progress page up: No goes on, Yes stops.
    DownloadServer slow(16 * 1024);
    QDir().mkpath(slow.root() + QStringLiteral("/slow"));
    QFile::copy(server.root() + QStringLiteral("/omega.qvPackage"),
                slow.root() + QStringLiteral("/slow/omega.qvPackage"));
    {
        QFile grow(slow.root() + QStringLiteral("/slow/omega.qvPackage"));
        ASSERT_TRUE(grow.open(QIODevice::Append));
        // The longer file no longer matches its listed sum, which does not matter here: the
        // download is stopped before it could be checked.
        grow.write(QByteArray(1 << 20, 'x'));
    }
    settings.environmentPackageSourceURL->setValue(QStringLiteral("http://127.0.0.1:%1/slow").arg(slow.port()));
    PackageManagerDialog dialog;
    dialog.show();
    dialog.listView()->installItems({row(dialog, "omega")});
    dialog.next();
    // Has to be set up before next(), which does not return while the download runs; the timer
    // fires inside that call. The first reject() is answered No and must leave the run going, the
    // second is answered Yes and ends it.
    QTimer::singleShot(300, &dialog, [&]() {
        boxAnswer = 4;
        dialog.reject();
        EXPECT_EQ(boxes, QStringList({"Cancel Installation?"}));
        EXPECT_FALSE(dialog.isCancelled());
        boxAnswer = 3;
        dialog.reject();
    });
    dialog.next();
    // next() has come back because of the cancel. Two boxes mean one question for each reject(),
    // and the dialog stays on Progress instead of reporting results on Finished.
    EXPECT_TRUE(dialog.isCancelled());
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(dialog.currentPage()->title, QStringLiteral("Progress"));
    EXPECT_FALSE(system.findPackage(QStringLiteral("omega"))->isInstalled());
}

// A refresh deletes the records and makes new ones. On the first page the
// rows follow at once, also while the new list is still on its way; beyond
// it (downloads, installation, the Finished page) the refresh waits until
// the rows let go of their records.
TEST_F(PackageManagerDialogTest, RefreshesNeverLeaveRowsOnDeletedRecords)
{
    QList<Offer> offers;
    for (const QString name : {"kappa", "lambda"})
        offers << Offer{name, QStringLiteral("1.0"),
                        serve(name, QStringLiteral("1.0"), "int " + name.toUtf8() + ";\n")};
    offer(offers);
    // The list just written is served under the name the package system asks for, so a refresh
    // over the network brings back the same two packages.
    QFile::copy(system.availableListPath(), server.root() + QStringLiteral("/available_packages.xml"));
    settings.environmentInternetCheckPackages->setBoolValue(true);
    system.allowNetwork();
    system.refreshPackageList();
    // Counts the fetches of the list in the server's log. This tells a refresh that was carried
    // out from one that is still held back.
    auto listRequests = [&]() {
        int count = 0;
        for (const LoggedRequest& request : server.requests())
            count += request.request.contains(QLatin1String("available_packages.xml")) ? 1 : 0;
        return count;
    };
    // The first fetch is the starting point for the counts 2 and 3 expected below.
    ASSERT_TRUE(waitFor([&] { return listRequests() == 1 && system.findPackage(QStringLiteral("kappa")); }));

    QStringList stale;
    // Looks up each row's pointer among the live records without following it, so a row left on a
    // deleted record can be found without reading that record. Hits are collected with the moment
    // they occurred and judged at the end.
    auto check = [&](PackageManagerDialog& dialog, const char* when) {
        const QList<PackageSystemPackageInfo*> live = system.packageList().byName().values();
        for (PackageManagerListViewItem* each : dialog.listView()->items())
            if (!live.contains(each->package))
                stale << QString::fromLatin1(when);
    };
    {
        PackageManagerDialog dialog;
        dialog.show();
        ASSERT_EQ(dialog.listView()->items().size(), 2);
        // Nothing is installed, so the list is empty until the new one comes.
        system.refreshPackageList();
        check(dialog, "list on its way");
        ASSERT_TRUE(waitFor([&] { return listRequests() == 2 && row(dialog, "kappa") && row(dialog, "lambda"); }));
        check(dialog, "list arrived");

        dialog.listView()->installItems({row(dialog, "kappa"), row(dialog, "lambda")});
        dialog.next();
        ASSERT_EQ(dialog.currentPage()->title, QStringLiteral("Summary"));
        // Beyond the first page now: this refresh must be put off, so the rows keep the records
        // they were given their actions on.
        system.refreshPackageList();
        check(dialog, "summary");
        bool refreshedWhileDownloading = false;
        bool refreshedWhileInstalling = false;
        QTimer probe;
        // Runs inside next() on each pass of the event loop and acts once, when the status text
        // shows that the downloads have begun.
        QObject::connect(&probe, &QTimer::timeout, &dialog, [&]() {
            if (refreshedWhileDownloading ||
                dialog.progressPage()->statusText() != QLatin1String("Downloading Packages"))
                return;
            refreshedWhileDownloading = true;
            system.refreshPackageList();
            check(dialog, "downloading");
        });
        probe.start(0);
        QObject::connect(&system, &PackageSystem::progress, &dialog, [&]() {
            if (refreshedWhileInstalling)
                return;
            // Set before the refresh, so that a progress signal sent meanwhile does not start
            // another one.
            refreshedWhileInstalling = true;
            system.refreshPackageList();
            check(dialog, "installing");
        });
        dialog.next();
        ASSERT_EQ(dialog.currentPage()->title, QStringLiteral("Finished"));
        EXPECT_TRUE(refreshedWhileDownloading);
        EXPECT_TRUE(refreshedWhileInstalling);
        EXPECT_EQ(dialog.finishedPage()->contentHtml().count(QStringLiteral(" : <b>OK</b>")), 2)
            << dialog.finishedPage()->contentHtml().toStdString();
        // The refreshes asked for beyond the first page waited for the
        // Finished page, and run there once.
        probe.stop();
        // The refreshes asked for on the Summary page, during the downloads and during the
        // installation are joined into one fetch: 2 before, 3 now, not 5.
        ASSERT_TRUE(waitFor([&] { return listRequests() == 3 && row(dialog, "kappa"); }));
        check(dialog, "finished");
        // The new records are read after the installation, so they must show the package as
        // installed.
        EXPECT_TRUE(system.findPackage(QStringLiteral("kappa"))->isInstalled());
    }
    EXPECT_TRUE(stale.isEmpty()) << stale.join(QStringLiteral(", ")).toStdString();
}

} // namespace
