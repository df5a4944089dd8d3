#include "CrashDumps.h"

#include "project/environment/UserDirectory.h"
#include "qtx/CrashHandler.h"
#include "qtx/Directories.h"
#include "qtx/FileHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

const qint64 kSizeLimit = 0x1000000;
const qint64 kAgeLimitDays = 14;

// Oldest first.
QFileInfoList dumpFiles()
{
    const QDir folder(crashDumpDirectory());
    if (!folder.exists())
        return {};
    return folder.entryInfoList({QStringLiteral("*.dmp")}, QDir::Files, QDir::Time | QDir::Reversed);
}

} // namespace

QString crashDumpDirectory()
{
    return defaultRootUserDir() + QStringLiteral("/dumps");
}

QString crashReporterPath()
{
    return rezovoDir() + QStringLiteral("/bin/crashreporter");
}

void installCrashHandler(bool passCrashOn, bool useCrashReporter)
{
    makeDirectory(crashDumpDirectory());
    // Lives as long as the process: a crash may come at any moment.
    new CrashHandler(crashDumpDirectory(), useCrashReporter ? crashReporterPath() : QString(), passCrashOn);
}

QStringList listCrashDumps()
{
    QStringList lines;
    for (const QFileInfo& dump : dumpFiles()) {
        const QDateTime modified = dump.lastModified();
        lines << modified.date().toString(Qt::ISODate) + QLatin1Char(' ') + modified.time().toString(Qt::TextDate) +
                     QStringLiteral("  ") + QString::number(dump.size()) + QStringLiteral("  ") +
                     dump.absoluteFilePath();
    }
    return lines;
}

void pruneCrashDumps()
{
    const QFileInfoList dumps = dumpFiles();
    // 64 bits: a folder of many large dumps must not wrap below the limit.
    qint64 total = 0;
    for (const QFileInfo& dump : dumps)
        total += dump.size();
    const QDateTime now = QDateTime::currentDateTime();
    for (const QFileInfo& dump : dumps) {
        const qint64 age = dump.lastModified().daysTo(now);
        // A dump dated in the future counts as too old.
        if (total > kSizeLimit || age > kAgeLimitDays || age < 0) {
            removeFile(dump.absoluteFilePath());
            total -= dump.size();
        }
    }
}
