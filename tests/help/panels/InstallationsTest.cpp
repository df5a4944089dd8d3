// Installed versions found in folders written on disk, their order and the
// chooser's remembered choice in a real settings file.

#include "help/updates/Installations.h"
#include "help/updates/RezovoChooserDialog.h"

#include "ReadWithin.h"

#include "base/BuildIdentity.h"
#include "qtx/Directories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>

namespace {

// One folder holding installations, each "Name version" with bin/qvRezovo.
class ApplicationsFolder {
public:
    // A null versionFile writes no version file at all, while an empty but non-null one writes an
    // empty file.
    void install(const QString& folder, const QByteArray& versionFile = QByteArray(), bool executable = true)
    {
        const QString bin = dir.path() + QLatin1Char('/') + folder + QStringLiteral("/bin");
        QDir().mkpath(bin);
        if (executable) {
            // Opening for writing is enough to create the file. It gets no execute permission, and
            // the scan accepts it all the same.
            QFile program(bin + QStringLiteral("/qvRezovo"));
            program.open(QIODevice::WriteOnly);
        }
        if (!versionFile.isNull()) {
            QFile version(bin + QStringLiteral("/version.txt"));
            version.open(QIODevice::WriteOnly);
            version.write(versionFile);
        }
    }
    QStringList folders() const { return {dir.path()}; }

    QTemporaryDir dir;
};

// Versions appear in their normal form and not as in the folder name: a folder ending in 4.5 gives
// 4.05.
QStringList describe(const RezovoInstallations& installations)
{
    QStringList lines;
    for (const InstallationRecord* record : installations.records())
        lines << record->name + QLatin1Char(' ') + record->version.toString();
    return lines;
}

// Most folders in these tests carry the first name. The running program's own record is listed
// under the second, although no folder holds it.
const QString kOwn = QString::fromUtf8(ideName());
const QString kGeneric = QString::fromUtf8(ideProductGenericName());

} // namespace

TEST(VersionRecord, ParsesShowsAndCompares)
{
    // The minor number is padded to two digits, so 4.5 is 4.05 and older than 4.40. A third number
    // is shown as a letter: the 3 in 4.40.3 becomes c. A version without a minor number stays as
    // it is.
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {{"4.5", "4.05"}, {"4.40b", "4.40b"}, {"4.40.3", "4.40c"}, {"5", "5"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(VersionRecord(QString::fromLatin1(c.text)).toString(), QString::fromLatin1(c.shown)) << c.text;

    auto compare = [](const char* a, const char* b) {
        return VersionRecord::compare(VersionRecord(QString::fromLatin1(a)), VersionRecord(QString::fromLatin1(b)));
    };
    EXPECT_GT(compare("5", "4.40"), 0);
    // A missing minor number matches any, so 4 equals 4.40. A missing letter does not behave like
    // that: it sorts before a, as the next line shows.
    EXPECT_EQ(compare("4", "4.40"), 0);
    EXPECT_LT(compare("4.40", "4.40a"), 0);
    // Numbers are compared by value: 2 is less than 10, although the text "2" sorts after "10".
    EXPECT_LT(compare("1.2", "1.10"), 0);
    EXPECT_TRUE(VersionRecord(QString()).isNull());
}

TEST(RezovoInstallations, ScansMatchingFoldersInNameThenNewestOrder)
{
    ApplicationsFolder applications;
    // Installed out of order, so the newest-first result cannot come from the order of creation.
    // The 4.5 below is 4.05 and ends up last of the three.
    applications.install(kOwn + QStringLiteral(" 4.40"));
    applications.install(kOwn + QStringLiteral(" 4.42"));
    applications.install(kOwn + QStringLiteral(" 4.5"));
    applications.install(QStringLiteral("Zarqin Orvelle for AVR 2.10"));
    // Not installations: no version, no blank, an unknown product, no program.
    applications.install(kOwn + QLatin1Char(' '));
    applications.install(QStringLiteral("ZarqinOrvelle4.40"));
    applications.install(QStringLiteral("Other Tool 1.00"));
    applications.install(kOwn + QStringLiteral(" 4.50"), QByteArray(), false);

    // The first argument selects the product, where 0 takes them all. The second keeps just the
    // newest version of each product.
    const RezovoInstallations all(0, false, applications.folders());
    const QStringList expected{kOwn + QStringLiteral(" 4.42"), kOwn + QStringLiteral(" 4.40"),
                               kOwn + QStringLiteral(" 4.05"), kGeneric + QStringLiteral(" 4.40"),
                               QStringLiteral("Zarqin Orvelle for AVR 2.10")};
    EXPECT_EQ(describe(all), expected);
    EXPECT_EQ(all.productNames(), (QStringList{kOwn, kGeneric, QStringLiteral("Zarqin Orvelle for AVR")}));
    // The running program's own record points at this program.
    EXPECT_EQ(all.records()[3]->executablePath, applicationFilePath());

    // One record per product is left: 4.42 wins over 4.40 and 4.05.
    const RezovoInstallations newest(0, true, applications.folders());
    EXPECT_EQ(describe(newest), (QStringList{kOwn + QStringLiteral(" 4.42"), kGeneric + QStringLiteral(" 4.40"),
                                             QStringLiteral("Zarqin Orvelle for AVR 2.10")}));

    // Product kind 2 selects one other product: no record of this program.
    const RezovoInstallations avr(2, false, applications.folders());
    EXPECT_EQ(describe(avr), QStringList{QStringLiteral("Zarqin Orvelle for AVR 2.10")});
    // A kind that matches no product gives an empty list, without even the running program.
    EXPECT_TRUE(RezovoInstallations(20, false, applications.folders()).records().empty());
}

TEST(RezovoInstallations, VersionFileAndRunningReleaseAreHonoured)
{
    ApplicationsFolder applications;
    // The version file's first line replaces the folder's version; an empty
    // first line leaves it.
    applications.install(kOwn + QStringLiteral(" 4.40"), "4.41b\nignored\n");
    // Only the first line counts: it is empty, so the folder's 4.30 stands and the 4.99 below it
    // is not used.
    applications.install(kOwn + QStringLiteral(" 4.30"), "\n4.99\n");
    // A scanned copy of this very release: no extra record for the running program.
    applications.install(kGeneric + QLatin1Char(' ') + QString::fromUtf8(versionString()));
    const RezovoInstallations installations(0, false, applications.folders());
    EXPECT_EQ(describe(installations), (QStringList{kOwn + QStringLiteral(" 4.41b"), kOwn + QStringLiteral(" 4.30"),
                                                    kGeneric + QLatin1Char(' ') + QString::fromUtf8(versionString())}));
    // The one record for this release points at the copy found on disk and not at the running
    // program.
    EXPECT_NE(installations.records()[2]->executablePath, applicationFilePath());
}

// A version file that is a pipe without a writer or a link to a device
// gives no version: the scan neither waits nor reads the device.
TEST(RezovoInstallations, AVersionFileThatIsNoRegularFileIsPassedOver)
{
    ApplicationsFolder applications;
    const QString bin = applications.dir.path() + QLatin1Char('/') + kOwn + QStringLiteral(" 4.40/bin");
    // Installed without a version file, because each round of the loop puts its own link in that
    // place.
    applications.install(kOwn + QStringLiteral(" 4.40"));
    const QString versionFile = bin + QStringLiteral("/version.txt");
    const QString fifo = applications.dir.path() + QStringLiteral("/fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Opening a pipe that has no writer blocks, and /dev/zero never ends and has no line break, so
    // reading a first line from either would not finish.
    for (const QString& target : {fifo, QStringLiteral("/dev/zero")}) {
        // Removes the link from the round before, not its target. In the first round there is
        // nothing to remove and the failure is ignored.
        QFile::remove(versionFile);
        ASSERT_TRUE(QFile::link(target, versionFile));
        const QStringList folders = applications.folders();
        // The scan gets 20 seconds, and an empty result means that it did not finish. The list of
        // folders is captured by value, so the scan does not depend on this loop's variable.
        const std::optional<QStringList> found = readWithin(
            [folders] { return describe(RezovoInstallations(8, false, folders)); }, fifo, std::chrono::seconds(20));
        if (!found) {
            ADD_FAILURE() << target.toStdString() << " was waited on";
            continue;
        }
        ASSERT_FALSE(found->isEmpty()) << target.toStdString();
        // With the version file passed over, the version comes from the folder name.
        EXPECT_EQ(found->first(), kOwn + QStringLiteral(" 4.40")) << target.toStdString();
    }
}

// Sends each QSettings made without arguments, in the dialog as well as in the tests, to an ini
// file in a temporary folder. Each test has its own folder and so starts with nothing remembered.
// The calls apply to the whole process and must come before the first QSettings object is created.
class ChooserDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        QCoreApplication::setOrganizationName(QStringLiteral("ChooserTest"));
        QCoreApplication::setApplicationName(QStringLiteral("Chooser"));
    }
    QTemporaryDir settingsDir;
};

TEST_F(ChooserDialog, PreselectsTheRememberedChoiceAndStoresTheNewOne)
{
    ApplicationsFolder applications;
    applications.install(kOwn + QStringLiteral(" 4.40"));
    applications.install(kOwn + QStringLiteral(" 4.5"));
    const RezovoInstallations installations(1, false, applications.folders());
    ASSERT_EQ(installations.records().size(), 0u);
    const RezovoInstallations own(8, false, applications.folders());
    // Two versions from disk, 4.40 and 4.05, and after them the running program's own record. The
    // indexes below depend on that order.
    ASSERT_EQ(describe(own).size(), 3);

    {
        // Nothing remembered: the first button.
        RezovoChooserDialog dialog(own, 3);
        EXPECT_EQ(dialog.selectedRecord(), own.records()[0]);
        EXPECT_EQ(dialog.objectName(), QStringLiteral("quandrel-chooser-dialog"));
        EXPECT_EQ(dialog.windowTitle(), kOwn + QStringLiteral(" Launcher"));
    }
    {
        // The inner scope destroys the object before the dialog is built, so the values are
        // written by then.
        QSettings settings;
        settings.setValue(lastSelectedKey(3, QStringLiteral("Product")), kOwn);
        // Remembered versions are in their normal form: 4.05, although the folder says 4.5.
        settings.setValue(lastSelectedKey(3, QStringLiteral("Version")), QStringLiteral("4.05"));
    }
    RezovoChooserDialog dialog(own, 3);
    ASSERT_EQ(dialog.selectedRecord(), own.records()[1]);
    const QList<RezovoChooserRadioButton*> buttons = dialog.findChildren<RezovoChooserRadioButton*>();
    ASSERT_EQ(buttons.size(), 3);
    // The radio buttons stand in the same order as the records, so button 1 belongs to record 1.
    EXPECT_TRUE(buttons[1]->isChecked());
    EXPECT_EQ(buttons[1]->text(), kOwn + QStringLiteral(" 4.05"));

    // Moves the choice from 4.05 to 4.40, so the value read back below cannot be the one stored
    // earlier.
    buttons[0]->click();
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&OK"))
            button->click();
    EXPECT_EQ(dialog.result(), 1);
    const QSettings settings;
    // The key is spelled out and not built with lastSelectedKey(), so a change to the layout of
    // the stored keys shows up here. The 3 is the slot given to the dialog.
    EXPECT_EQ(settings.value(QStringLiteral("Zarqin/Quandrel Launcher/Last Selected/3/Version")).toString(),
              QStringLiteral("4.40"));
    // Another slot keeps nothing.
    EXPECT_FALSE(settings.contains(lastSelectedKey(4, QStringLiteral("Product"))));
}

// Kind 2 is used because it leaves out the running program. With kind 0 its own record would be
// listed even for an empty folder.
TEST_F(ChooserDialog, AnEmptyListClosesWithOneAndWritesNothing)
{
    QTemporaryDir empty;
    const RezovoInstallations none(2, false, {empty.path()});
    RezovoChooserDialog dialog(none, 1);
    EXPECT_EQ(dialog.selectedRecord(), nullptr);
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&OK"))
            button->click();
    // OK still closes the dialog as accepted, so the result alone does not say that something was
    // chosen. The selected record is null in that case.
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}
