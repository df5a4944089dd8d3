// The zqdownload driver against nginx, with curl as the oracle: the same
// URL gives byte-identical files with both backends; a 404 exits 1 with the
// error text.

#include "DownloadServer.h"
#include "ZqPaths.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace downloadtest;

namespace {

struct DriverRun {
    int exitCode = -1;
    QString output;
};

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

} // namespace
