/*
 * Both checks resolve names against the directory in the same way, query the file system on each
 * call and give their verdict as the return value, with the builder used only for messages.
 */
#include "OutOfDateChecks.h"

#include "Builder.h"

#include <QFileInfo>

namespace {

// An empty directory or an absolute file name gives the name back unchanged.
QString resolved(const QString& directory, const QString& file)
{
    if (directory.isEmpty() || !QFileInfo(file).isRelative())
        return file;
    return directory + QLatin1Char('/') + file;
}

void report(Builder* builder, bool quiet, const QString& text)
{
    if (!quiet && builder)
        builder->message(text);
}

const QString kTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

}

bool checkSourceExists(const QString& directory, const QString& file, QString& path, QDateTime& time,
                       Builder* builder, bool quiet)
{
    // path is set even when the file is missing, while time is written only on success.
    path = resolved(directory, file);
    QFileInfo info(path);
    if (info.exists()) {
        time = info.lastModified();
        return true;
    }
    report(builder, quiet, file + QStringLiteral(" does not exist."));
    return false;
}

bool dependenciesUpToDate(const QString& directory, const QString& targetName, const QDateTime& targetTime,
                          const QStringList& dependencies, Builder* builder, bool quiet)
{
    for (const QString& name : dependencies) {
        QFileInfo info(resolved(directory, name));
        if (!info.exists()) {
            report(builder, quiet, name + QStringLiteral(" does not exist."));
            return false;
        }
        QDateTime time = info.lastModified();
        // A modification time in the future is only reported; it does not by itself end the check.
        if (QDateTime::currentDateTime() < time)
            report(builder, quiet, QStringLiteral("clock skew detected on ") + name + QLatin1Char('.'));
        // Fractions of a second are dropped: a dependency at 10:00:05.9 is not newer than a target
        // at 10:00:05.2.
        if (quint64(time.toSecsSinceEpoch()) > quint64(targetTime.toSecsSinceEpoch())) {
            report(builder, quiet,
                   name + QStringLiteral(" (") + time.toString(kTimeFormat) + QStringLiteral(") is newer than ") +
                       targetName + QStringLiteral(" (") + targetTime.toString(kTimeFormat) +
                       QStringLiteral(")."));
            return false;
        }
    }
    return true;
}
