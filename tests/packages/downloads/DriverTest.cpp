// The zqdownload driver against nginx, with curl as the oracle: the same
// URL gives byte-identical files with both backends; a 404 exits 1 with the
// error text. The pkginstall driver installs and removes an archive packed
// from installed headers, with diff as the oracle.

#include "DownloadServer.h"
#include "ZqPaths.h"
#include "packages/core/PackageArchive.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace downloadtest;

namespace {

// Runs the two command-line drivers as child processes and judges them by exit code, by what they
// print and by the files they leave. run() starts a program, waits for it and returns both results
// in a DriverRun, whose exit code stays -1 if the program never ended properly within the wait.
// The system's own curl and diff go through the same function, so their verdicts are read the same
// way. Each test works in a temporary folder, and later steps build on what earlier ones left
// there.
struct DriverRun {
    int exitCode = -1;
    QString output;
};

// Waits up to two minutes. A program that cannot be started or takes longer leaves -1 and an empty
// text, which no check here takes for success. Standard error is not part of the output, so the
// messages compared below are those printed to standard output.
DriverRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    DriverRun result;
    if (process.waitForFinished(120000)) {
        result.exitCode = process.exitCode();
        result.output = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    }
    return result;
}

// An unreadable file gives an empty array, so the exit codes are asserted before two results are
// compared.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ZqDownloadDriver, MatchesCurlWithBothBackends)
{
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    server.addFile(QStringLiteral("image.bin"), 3 << 20);
    QTemporaryDir scratch;
    const QString url = server.url(QStringLiteral("image.bin")).toString();
    const QString reference = scratch.filePath(QStringLiteral("curl.bin"));
    ASSERT_EQ(run(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), reference, url}).exitCode, 0);
    const QString driver = QString::fromStdString(std::string(ZQ_ZQDOWNLOAD));
    for (const char* backend : {"Qt", "Curl"}) {
        SCOPED_TRACE(backend);
        // A folder for each backend keeps the second download from meeting the first one's
        // image.bin and getting a numbered name. Nothing here creates it; that is left to the
        // driver.
        const QString folder = scratch.filePath(QString::fromLatin1(backend));
        const DriverRun result = run(driver, {QStringLiteral("--backend"), QString::fromLatin1(backend), url, folder});
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
        EXPECT_EQ(result.output, folder + QStringLiteral("/image.bin"));
        EXPECT_TRUE(contents(result.output) == contents(reference));
        const DriverRun missing = run(driver, {QStringLiteral("--backend"), QString::fromLatin1(backend),
                                               server.url(QStringLiteral("missing")).toString(), folder});
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_EQ(missing.output, QStringLiteral("HTTP status 404"));
    }
}

// Installed, compared with the tree by diff, removed without a trace; a
// damaged archive changes nothing and fails.
TEST(PkgInstallDriver, InstallsAndRemovesARealTree)
{
    const QString tree = QStringLiteral("/usr/include/x86_64-linux-gnu/qt5/QtXml");
    if (!QFileInfo(tree).isDir())
        GTEST_SKIP() << "no Qt XML headers";
    QTemporaryDir scratch;
    PackageArchive archive;
    archive.setVersion(2);
    QDirIterator it(tree, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Stored relative to the tree under xmlheaders/, so the installed folder has the same
        // layout as the source and diff can compare the two directly.
        archive.addFile(file, QStringLiteral("xmlheaders/") + QDir(tree).relativeFilePath(file));
    }
    // The name attribute, xml_headers, is what --remove is given later. The description's file
    // name is what the driver prints, with its installed path, after both installing and removing.
    archive.addData("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package name=\"xml_headers\" title=\"XML "
                    "Headers\" version=\"1.0\" type=\"library\" author=\"Test\" ovl_versions=\"8\"/>\n",
                    QDateTime::currentDateTimeUtc(), 0644, QStringLiteral("xml_headers_package.xml"));
    const QString packed = scratch.filePath(QStringLiteral("xml_headers.qvPackage"));
    archive.write(packed, -1);
    const QString packages = scratch.filePath(QStringLiteral("packages"));
    const QString tool = QString::fromStdString(std::string(ZQ_PKGINSTALL));

    const DriverRun installed = run(tool, {packages, packed});
    ASSERT_EQ(installed.exitCode, 0) << installed.output.toStdString();
    const QString description = packages + QStringLiteral("/packages/xml_headers_package.xml");
    EXPECT_EQ(installed.output, description);
    EXPECT_TRUE(QFileInfo::exists(description));
    // diff -r exits with 0 if both trees hold the same files with the same contents; a missing,
    // extra or changed file gives 1.
    const DriverRun compared = run(QStringLiteral("diff"), {QStringLiteral("-r"), tree, packages + "/xmlheaders"});
    EXPECT_EQ(compared.exitCode, 0) << compared.output.toStdString();

    const DriverRun removed = run(tool, {QStringLiteral("--remove"), packages, QStringLiteral("xml_headers")});
    ASSERT_EQ(removed.exitCode, 0) << removed.output.toStdString();
    EXPECT_EQ(removed.output, description);
    EXPECT_FALSE(QFileInfo::exists(description));
    EXPECT_FALSE(QFileInfo::exists(packages + QStringLiteral("/xmlheaders")));
    // The targets folder is not the package's own and outlasts the removal.
    EXPECT_TRUE(QFileInfo(packages + QStringLiteral("/targets")).isDir());
    // Nothing installed any more.
    EXPECT_NE(run(tool, {QStringLiteral("--remove"), packages, QStringLiteral("xml_headers")}).exitCode, 0);

    // Half the archive is cut off. The removal above took away both the tree and the description,
    // so finding either now would mean the failed installation had written something.
    QFile::resize(packed, QFileInfo(packed).size() / 2);
    EXPECT_NE(run(tool, {packages, packed}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(packages + QStringLiteral("/xmlheaders")));
    EXPECT_FALSE(QFileInfo::exists(description));
}

} // namespace
