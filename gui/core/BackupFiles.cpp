#include "BackupFiles.h"

#include "Edit.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

// One depth for every editor: the one the editor settings give.
int backupDepth()
{
    return Edit::backupDepth();
}

void setBackupDepth(int newDepth)
{
    Edit::setBackupDepth(newDepth);
}

Path backupFileName(const Path& file, int n)
{
    return Edit::backupFileName(file, n);
}

QString rotateBackupFiles(const Path& file)
{
    const QString name = file.toString();
    const int depth = backupDepth();
    if (depth <= 0 || name.isEmpty() || !QFile::exists(name))
        return QString();
    const QString older = ::rotateBackupFiles(name, depth);
    // A second name for the file costs nothing and leaves it in place; a
    // file system without hard links gets a copy.
    const QString newest = backupFileName(file, 1).toString();
    QFile::remove(newest);
    const QByteArray newestName = QFile::encodeName(newest);
    if (::link(QFile::encodeName(name).constData(), newestName.constData()) != 0) {
        const int error = errno;
        QFile copy(name);
        if (!copy.copy(newest)) {
            // Where links are not to be had, the copy says what failed.
            const QString reason = error == EPERM || error == EMLINK || error == ENOTSUP
                                       ? copy.errorString()
                                       : QString::fromLocal8Bit(std::strerror(error));
            return QStringLiteral("without a backup: can't make %1: %2").arg(newest, reason);
        }
    }
    return older.isEmpty() ? older : QStringLiteral("without its older backups: ") + older;
}
