// The support report: the manifest scan over a copy of the staged
// installation whose manifest the installation's own tool wrote, checked
// against perl's Digest::CRC, and the report's overview and sections.

#include "app/support/SupportReport.h"
#include "gui/widgets/RezovoProgressBar.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/options/PropertyClass.h"
#include "tests/app/mainwindow/LinkTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

namespace doctest {
namespace {

// CRC-32/BZIP2 of the file by perl's Digest::CRC, eight upper-case digits.
QString perlCrc(const QString& path)
{
    // The path goes in as an argument, not spliced into the script, so quotes or spaces in it need
    // no escaping.
    QProcess perl;
    perl.start(QStringLiteral("perl"),
               {QStringLiteral("-MDigest::CRC"), QStringLiteral("-e"),
                QStringLiteral("open F,'<',$ARGV[0] or die; binmode F; local $/; my $d=<F>; "
                               "my $c=Digest::CRC->new(width=>32,poly=>0x04C11DB7,init=>0xFFFFFFFF,"
                               "xorout=>0xFFFFFFFF,refin=>0,refout=>0); $c->add($d); printf '%08X',$c->digest"),
                path});
    // A missing perl or a missing Digest::CRC module ends here too. The empty string is the sign
    // of failure, so a caller must check for eight digits before it uses the result.
    if (!perl.waitForFinished(30000) || perl.exitCode() != 0)
        return QString();
    return QString::fromLatin1(perl.readAllStandardOutput());
}

// Points the program's installation directory at a private copy for the length of one test, so a
// test may alter a file or delete the manifest and leave the staged installation as it was.
class SupportReportTest : public LinkWindowTest {
protected:
    void SetUp() override
    {
        LinkWindowTest::SetUp();
        ASSERT_TRUE(copy.isValid());
        // A copy of the staged installation's data files and its program.
        const QString staged = rezovoDir();
        QDir().mkpath(copy.path() + "/bin");
        for (const char* name : {"bin/gui.xml", "bin/keyboard.xml", "bin/qvRezovo"})
            ASSERT_TRUE(QFile::copy(staged + "/" + name, copy.path() + "/" + name)) << name;
        // Must run after the files are copied: the manifest has to describe the copy as it stands
        // now, so that a later edit shows up as a difference.
        QProcess tool;
        tool.start(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/tools/manifest/zqmanifest"), {copy.path()});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0);
        // Kept before the switch on the next line, because TearDown needs the old directory to
        // switch back.
        stagedDir = staged;
        setRezovoDirFromExecutable(copy.path() + "/bin/qvRezovo", 1);
    }
    void TearDown() override
    {
        // The directory outlives the fixture while the temporary copy is deleted with it, so it is
        // set back here; later tests in the same process would otherwise look in a removed
        // directory.
        setRezovoDirFromExecutable(stagedDir + "/bin/qvRezovo", 1);
        LinkWindowTest::TearDown();
    }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a failed
    // write the caller still gets the text written so far.
    QString report()
    {
        QString text;
        QTextStream stream(&text);
        EXPECT_TRUE(window->writeSupportReport(stream));
        stream.flush();
        return text;
    }

    QTemporaryDir copy;
    QString stagedDir;
};

TEST_F(SupportReportTest, ModifiedSystemFilesAgreeWithTheOracle)
{
    // The untouched copy must report OK first; otherwise the MODIFIED below could not be put down
    // to the edit.
    QString text = report();
    EXPECT_TRUE(text.contains("\nSystem Files: OK\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("Modified System Files"));

    const QString file = copy.path() + "/bin/keyboard.xml";
    // Taken before the edit, so it must equal the CRC the manifest holds and serves as the
    // expected value in the report line.
    const QString before = perlCrc(file);
    ASSERT_EQ(before.size(), 8);
    QFile edit(file);
    ASSERT_TRUE(edit.open(QIODevice::ReadWrite));
    edit.seek(10);
    char byte = 0;
    edit.getChar(&byte);
    // Reading the byte moved the position to 11, so it goes back to 10 to overwrite the same byte.
    edit.seek(10);
    // Flips a single bit, for example 0x61 to 0x41. The file keeps its length, and a CRC-32 always
    // changes on a one-bit difference, so the scan has to notice it.
    edit.putChar(char(byte ^ 0x20));
    // Closing writes out the buffered byte; without it perl and the scan could still read the old
    // content.
    edit.close();
    const QString after = perlCrc(file);

    text = report();
    EXPECT_TRUE(text.contains("\nSystem Files: MODIFIED\n"));
    EXPECT_TRUE(text.contains("Modified System Files\n-------------------------\nbin/keyboard.xml: MODIFIED (read 0x" +
                              after + " expected 0x" + before + ")\n\n"))
        << text.toStdString();
}

TEST_F(SupportReportTest, OverviewWithoutSolutionOrManifest)
{
    QFile::remove(copy.path() + "/bin/manifest.xml");
    const QString text = report();
    EXPECT_TRUE(text.startsWith("Overview\n--------\nVersion: "));
    EXPECT_TRUE(text.contains("\nVariant: Linux x86_64 "));
    EXPECT_TRUE(text.contains("\nSystem Files: NO MANIFEST FILE\n"));
    EXPECT_TRUE(text.contains("\nCurrent Solution: NO SOLUTION LOADED\n"));
    // Parts with nothing to tell are left out whole, heading included, rather than shown empty.
    EXPECT_FALSE(text.contains("Active Project"));
    EXPECT_FALSE(text.contains("Build Command Lines"));
    EXPECT_FALSE(text.contains("Modified System Files"));
}

// With a solution, a changed option, an installed package and a crash
// dump, the overview names them and each has its section.
TEST_F(SupportReportTest, SolutionOptionsPackagesAndDumpsHaveTheirSections)
{
    const QString solution = writeSolution(QStringLiteral("demo.qvProject"), "Target=\"STM32F407VG\"");
    window->openSolution(solution);
    ASSERT_TRUE(g_projectSystem->hasSolution());
    // The active project is set by hand in the test's service, so the window has to be told
    // through activeProjectChanged before it has a build configuration.
    solutions.active = solutions.project(QStringLiteral("First"));
    ASSERT_NE(solutions.active, nullptr);
    window->activeProjectChanged(solutions.active);
    ASSERT_FALSE(window->buildConfiguration().isEmpty());

    EnvironmentPropertyValue* option = setting("Environment/Error Display Mode");
    ASSERT_NE(option, nullptr);
    option->setPropertyValue(QStringLiteral("Message Box"));

    // Equal installed and available versions keep the "NOT LATEST VERSION" note away, and with no
    // installed files listed there is nothing to find modified. The minor number 9 is printed with
    // two digits, giving 5.09.
    PackageService::PackageRecord package;
    package.name = QStringLiteral("CMSIS");
    package.installed = {5, 9, 0, 0};
    package.available = package.installed;
    packages.records = {package};
    browsing.dumps = QStringList{QStringLiteral("/tmp/crash-1.dmp: 12 Jun 2025")};

    const QString text = report();
    EXPECT_TRUE(text.contains("\nCurrent Solution: " + solution + "\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nActive Project: First\nTarget Processor: STM32F407VG\nActive Build Configuration: " +
                              window->buildConfiguration() + "\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nEnvironment Options: MODIFIED\n"));
    EXPECT_TRUE(text.contains("Modified Environment Options\n-----------------------------\n"));
    EXPECT_TRUE(text.contains(option->propertyClass()->page() + " > " + option->propertyClass()->group() + " > " +
                              option->propertyClass()->title() + ": Message Box (default value is " +
                              option->propertyClass()->defaultValue() + ")"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nInstalled Packages: 1\n"));
    EXPECT_TRUE(text.contains("Installed Packages\n------------------\nCMSIS version 5.09: OK\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\nDump Files: 1\n"));
    EXPECT_TRUE(text.contains("Dump Files\n----------\n/tmp/crash-1.dmp: 12 Jun 2025\n"));
    const int build = text.indexOf("Build Command Lines\n-------------------\n");
    // Stops the test if the heading is absent: mid(-1) would return the whole report, and one.c
    // could then be found outside this section.
    ASSERT_GE(build, 0) << text.toStdString();
    EXPECT_TRUE(text.mid(build).contains("one.c")) << text.mid(build).toStdString();
}

TEST_F(SupportReportTest, TheReportOpensInAnEditorUnlessCancelled)
{
    window->helpSupportReportClicked();
    ASSERT_EQ(textFactory.created.size(), 1);
    EXPECT_TRUE(textFactory.created.at(0)->toPlainText().startsWith("Overview\n"));

    // Cancel as soon as the scan lets events through.
    QTimer::singleShot(0, window.get(), [this]() {
        // The dialog does not exist yet when the timer is set, so it is looked up among the
        // window's children when the timer fires.
        for (RezovoProgressDialog* dialog : window->findChildren<RezovoProgressDialog*>())
            dialog->cancelClicked();
    });
    window->helpSupportReportClicked();
    // Still the one editor of the first run. Had the scan not let events through, the timer would
    // have fired too late and a second editor would be here.
    EXPECT_EQ(textFactory.created.size(), 1);
}

TEST(SupportReportScan, ManifestEntriesTable)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QFile file(root.path() + "/a.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("123456789");
    file.close();
    // CRC-32/BZIP2 of "123456789" is FC891918.
    struct Case {
        // The name and crc are the manifest's texts and line is the expected report line, empty
        // when there is nothing to report. Hex digits may be in either case; a non-hex digit or a
        // ninth digit is invalid, a short value such as 1 is padded to 00000001, and an entry
        // without a name is passed over.
        const char* name;
        const char* crc;
        const char* line;
    } cases[] = {
        {"a.txt", "fc891918", ""},
        {"a.txt", "FC891918", ""},
        {"a.txt", "FC89191g", "a.txt: INVALID CRC-32 IN MANIFEST"},
        {"a.txt", "1FC891918", "a.txt: INVALID CRC-32 IN MANIFEST"},
        {"a.txt", "", "a.txt: NO CRC-32 IN MANIFEST"},
        {"a.txt", "1", "a.txt: MODIFIED (read 0xFC891918 expected 0x00000001)"},
        {"gone.txt", "1", "gone.txt: MISSING"},
        {"", "1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkSystemFile(root.path(), {QString::fromLatin1(c.name), QString::fromLatin1(c.crc)}),
                  QString::fromLatin1(c.line))
            << c.name << " " << c.crc;

    QList<ManifestEntry> entries;
    EXPECT_EQ(readManifest(root.path() + "/none.xml", &entries), QStringLiteral("NO MANIFEST FILE"));
    EXPECT_EQ(parseManifest("<manifest><file", &entries), QStringLiteral("ERROR IN MANIFEST"));
    // The root's name does not matter, file elements are found inside other elements, and unknown
    // ones are skipped. Entries come in document order, so the nested b precedes a, whose absent
    // crc32 gives an empty text. The count of two also shows that the failed calls above added
    // nothing.
    EXPECT_EQ(
        parseManifest("<m><x><file file_name=\"b\" crc32=\"2\"/></x><file file_name=\"a\"/><other/></m>", &entries),
        QString());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("b"));
    EXPECT_EQ(entries.at(1).crc, QString());

    // Nesting is bounded: a deep file under the size cap is refused at once
    // and adds nothing; a shallow nest is still read.
    auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + "<file file_name=\"deep\" crc32=\"1\"/>" +
               QByteArray("</a>").repeated(depth);
    };
    // Emptied so that the check after the refusal sees what that call added.
    entries.clear();
    QElapsedTimer timer;
    timer.start();
    // Four million levels make about 28 MB of well-formed text, 7 bytes of tags per level. The
    // timer also covers building it.
    EXPECT_EQ(parseManifest(nested(4 * 1000 * 1000), &entries), QStringLiteral("ERROR IN MANIFEST"));
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_EQ(parseManifest(nested(8), &entries), QString());
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("deep"));
}

TEST(SupportReportScan, PackageFilesAndCommandLine)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QFile file(root.path() + "/lib.c");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("123456789");
    file.close();
    PackageService::PackageRecord package;
    package.name = QStringLiteral("CMSIS");
    package.installationDirectory = root.path();
    package.installed.major = 4;
    package.installed.minor = 5;
    package.installed.revision = 2;
    package.available = package.installed;
    package.available.minor = 6;
    package.installedFiles.insert(QStringLiteral("lib.c"), 0xFC891918);
    package.installedFiles.insert(QStringLiteral("CMSIS_package.xml"), 1);
    // Version 4, 5, 2 reads 4.05b: a two-digit minor and the revision as a letter, 2 being b. The
    // available minor 6 adds the note. CMSIS_package.xml is not on disk, yet the result is OK, so
    // the package's own description file is not checked.
    EXPECT_EQ(checkPackageFiles(package), QStringList{"CMSIS version 4.05b (NOT LATEST VERSION): OK"});
    package.installedFiles.insert(QStringLiteral("gone.h"), 5);
    package.available = package.installed;
    // One missing file turns the heading to MODIFIED and gets an indented line of its own; lib.c
    // still matches and is not listed.
    EXPECT_EQ(checkPackageFiles(package), QStringList({"CMSIS version 4.05b: MODIFIED", "  gone.h: MISSING"}));
    package.installed = PackageService::PackageRecord::Version();
    // A default version stands for a package that is not installed, so nothing is reported even
    // though its file list is still filled.
    EXPECT_TRUE(checkPackageFiles(package).isEmpty());

    // A space precedes each argument, the first included, and quotes go around the one that holds
    // a space.
    EXPECT_EQ(commandLineText({"qvRezovo", "my file.c", "-x"}), QStringLiteral(" qvRezovo \"my file.c\" -x"));
}

} // namespace
} // namespace doctest
