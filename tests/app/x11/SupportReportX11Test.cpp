// The real qvRezovo, run from a copy of the staged installation whose one
// file the test changed, driven with xdotool: Help > Support Report opens
// the report in an editor, whose text (copied through the clipboard) names
// the changed file with the CRC-32 values of perl's Digest::CRC; saved
// through the editor's Save command, the file says the same.

#include "QvRezovoX11.h"

#include "GuiTestSupport.h"
#include "base/BuildIdentity.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace supportreportx11 {
namespace {

using namespace qvx11;

// Gives the file's checksum as eight uppercase hex digits with leading zeros and no 0x, so 0x1A2B
// comes back as 00001A2B. With refin and refout at 0 this is the unreflected CRC-32, not the one
// zlib computes: the text 123456789 gives FC891918 here and CBF43926 there. Changing one of these
// parameters changes both values the test looks for in the report.
QString perlCrc(const QString& path)
{
    // The path is an argument of its own, so no shell quoting applies to it. Undefining $/ makes
    // the single read take the whole file, and binmode keeps its bytes untranslated.
    return runTool(QStringLiteral("perl"),
                   {QStringLiteral("-MDigest::CRC"), QStringLiteral("-e"),
                    QStringLiteral("open F,'<',$ARGV[0] or die; binmode F; local $/; my $d=<F>; "
                                   "my $c=Digest::CRC->new(width=>32,poly=>0x04C11DB7,init=>0xFFFFFFFF,"
                                   "xorout=>0xFFFFFFFF,refin=>0,refout=>0); $c->add($d); printf '%08X',$c->digest"),
                    path});
}

TEST(SupportReportEndToEnd, TheReportNamesTheChangedFileWithTheOraclesValues)
{
    // Declared before the process, so it is destroyed after it: when an ASSERT returns early,
    // QProcess's destructor ends the program before its installation is deleted.
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString installation = directory.filePath(QStringLiteral("rezovo"));
    // The target does not exist yet, so cp makes it the copy itself instead of placing a rezovo
    // folder inside it.
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("cp"),
                  {QStringLiteral("-a"), QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo"), installation}),
              0);
    // Has to run while the copy is still unchanged, because the report's expected value is
    // compared with the checksum taken before the edit.
    ASSERT_EQ(QProcess::execute(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/tools/manifest/zqmanifest"),
                                {installation}),
              0);
    const QString changed = installation + QStringLiteral("/bin/keyboard.xml");
    const QString expected = perlCrc(changed);
    // A perl that fails to start, lacks the module or cannot open the file prints no digits;
    // stopping here avoids searching the report for an empty value.
    ASSERT_EQ(expected.size(), 8);
    QFile file(changed);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // XML allows a comment after the root element, so these 17 bytes change the checksum without
    // changing what the document says.
    file.write("<!-- changed -->\n");
    // Closing flushes QFile's buffer; perl is another process and would otherwise still read the
    // old bytes.
    file.close();
    const QString read = perlCrc(changed);

    Environment environment;
    QProcess program;
    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
    // The last argument starts the program inside the changed copy; the crash test leaves it out.
    const QString window = environment.start(program, title, {}, installation + QStringLiteral("/bin/qvRezovo"));
    ASSERT_FALSE(window.isEmpty()) << "no main window";

    // Help > Support Report, by the menus' letters.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+h")});
    screenshot(window, QStringLiteral("help-menu"));
    // The letter counts as a menu choice only while the Help menu is open, so it must follow
    // alt+h.
    xdotool({QStringLiteral("key"), QStringLiteral("r")});
    QThread::msleep(2000);
    screenshot(window, QStringLiteral("support-report"));

    // The editor has the focus: its whole text through the clipboard.
    QString report;
    QElapsedTimer timer;
    timer.start();
    // Select and copy are repeated on each pass, since keys sent before the editor is ready are
    // lost and the clipboard may still hold something else. The first word of the report tells
    // when the right text has arrived.
    while (timer.elapsed() < 20000 && !report.startsWith(QLatin1String("Overview"))) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
        report = runTool(QStringLiteral("xclip"),
                         {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    }
    ASSERT_TRUE(report.startsWith(QLatin1String("Overview"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("System Files: MODIFIED")));
    // The value after the edit comes first, the one before it second. With read 1A2B3C4D and
    // expected 0000BEEF, the text sought is "bin/keyboard.xml: MODIFIED (read 0x1A2B3C4D expected
    // 0x0000BEEF)", and case matters.
    EXPECT_TRUE(report.contains(QStringLiteral("bin/keyboard.xml: MODIFIED (read 0x") + read +
                                QStringLiteral(" expected 0x") + expected + QLatin1Char(')')))
        << report.toStdString();

    // Saved with the editor's Save command: the file dialog takes a path,
    // and the saved report names the changed file with the same values.
    const QString saved = directory.filePath(QStringLiteral("report.txt"));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    // xdotool's --sync waits until a window matches, so timeout bounds it to 20 seconds. Several
    // windows may match; the first line keeps one id.
    const QString dialog =
        runTool(QStringLiteral("timeout"),
                {QStringLiteral("20"), QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--sync"),
                 QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("Save")})
            .section(QLatin1Char('\n'), 0, 0);
    ASSERT_FALSE(dialog.isEmpty()) << "no save dialog";
    screenshot(QStringLiteral("root"), QStringLiteral("support-report-save"));
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    // Selecting all first lets the typed path replace any name already in the field.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), saved});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    QString written;
    timer.restart();
    // Until the dialog has created the file, open fails, the text stays empty and the loop tries
    // again.
    while (timer.elapsed() < 20000 && !written.startsWith(QLatin1String("Overview"))) {
        QThread::msleep(200);
        QFile savedFile(saved);
        if (savedFile.open(QIODevice::ReadOnly))
            written = QString::fromUtf8(savedFile.readAll());
    }
    ASSERT_TRUE(written.startsWith(QLatin1String("Overview"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("System Files: MODIFIED")));
    EXPECT_TRUE(written.contains(QStringLiteral("bin/keyboard.xml: MODIFIED (read 0x") + read +
                                 QStringLiteral(" expected 0x") + expected + QLatin1Char(')')))
        << written.toStdString();
    // Text from runTool comes back without its outer whitespace while the file is read as it is,
    // so both are trimmed before comparing.
    EXPECT_EQ(written.trimmed(), report.trimmed());

    program.kill();
    program.waitForFinished(10000);
}

// The support report's text, opened by Help > Support Report and copied
// through the clipboard.
QString supportReportText(const QString& window, const char* step)
{
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+h")});
    xdotool({QStringLiteral("key"), QStringLiteral("r")});
    QThread::msleep(2000);
    screenshot(window, QString::fromLatin1(step));
    QString report;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 && !report.startsWith(QLatin1String("Overview"))) {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
        report = runTool(QStringLiteral("xclip"),
                         {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}, 5000);
    }
    // After 20 seconds without a report this is whatever the clipboard last gave, possibly
    // nothing; the caller's checks on the content then fail.
    return report;
}

// A crash of the real program (SIGSEGV from outside) leaves one dump in the
// user's dump folder, which the stand-in reporter files; a stale dump is
// pruned at start; the next start's support report lists the new dump.
TEST(SupportReportEndToEnd, ACrashLeavesADumpTheReporterFilesAndTheReportLists)
{
    // Both starts use this one environment, so the second finds the dump the first left behind.
    Environment environment;
    const QString userFolder = QFileInfo(environment.settingsFile()).absolutePath();
    const QString dumps = userFolder + QStringLiteral("/dumps");
    ASSERT_TRUE(QDir().mkpath(dumps));
    {
        QFile stale(dumps + QStringLiteral("/stale.dmp"));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(1024, 'x'));
        // Without the flush, closing the file would write the buffered bytes after the date is set
        // and make it look new again.
        stale.flush();
        ASSERT_TRUE(stale.setFileTime(QDateTime::currentDateTime().addDays(-20), QFileDevice::FileModificationTime));
    }
    const QString title = QString::fromUtf8(ideBranding()) + QStringLiteral(" V") + QString::fromUtf8(versionString());
    QProcess program;
    const QString window = environment.start(program, title);
    ASSERT_FALSE(window.isEmpty()) << "no main window";
    // Pruning must be done by the time the main window shows. It also lets the count of one
    // further down mean the new dump alone.
    EXPECT_FALSE(QFile::exists(dumps + QStringLiteral("/stale.dmp")));
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-SEGV"), QString::number(program.processId())}), 0);
    ASSERT_TRUE(program.waitForFinished(20000));
    // An unhandled SIGSEGV would be reported as CrashExit; a normal exit with code 1 shows that
    // the program caught the signal and ended itself.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QFileInfoList made = QDir(dumps).entryInfoList({QStringLiteral("*.dmp")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_GT(made[0].size(), 0);
    const QString filed = userFolder + QStringLiteral("/crash-reports/") + made[0].fileName();
    QElapsedTimer timer;
    timer.start();
    // The copy may appear after the program has ended, so it is awaited; if it never comes,
    // opening it below fails with its path.
    while (!QFile::exists(filed) && timer.elapsed() < 10000)
        QThread::msleep(100);
    QFile dump(made[0].absoluteFilePath());
    QFile copy(filed);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << filed.toStdString();
    // Compared inside EXPECT_TRUE, so a mismatch does not print the binary contents.
    EXPECT_TRUE(dump.readAll() == copy.readAll());

    QProcess again;
    const QString second = environment.start(again, title);
    ASSERT_FALSE(second.isEmpty()) << "no main window after the crash";
    const QString report = supportReportText(second, "support-report-dump");
    // Still one: the fresh dump outlives the pruning at this second start.
    EXPECT_TRUE(report.contains(QStringLiteral("Dump Files: 1"))) << report.toStdString();
    EXPECT_TRUE(report.contains(made[0].absoluteFilePath())) << report.toStdString();
    again.kill();
    again.waitForFinished(10000);
}

} // namespace
} // namespace supportreportx11
