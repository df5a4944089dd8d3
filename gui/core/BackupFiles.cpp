#include "BackupFiles.h"

#include "Edit.h"

#include <QFile>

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
    QString name = file.toString() + QStringLiteral(".bak");
    if (n >= 2)
        name += QLatin1Char('.') + QString::number(n);
    return Path(name);
}

void rotateBackupFiles(const Path& file)
{
    const QString name = file.toString();
    const int depth = backupDepth();
    if (depth <= 0 || name.isEmpty() || !QFile::exists(name))
        return;
    QFile::remove(backupFileName(file, depth).toString());
    for (int n = depth - 1; n >= 1; --n) {
        const QString older = backupFileName(file, n).toString();
        if (QFile::exists(older))
            ::rename(QFile::encodeName(older).constData(), QFile::encodeName(backupFileName(file, n + 1).toString()));
    }
    // A second name for the file costs nothing and leaves it in place; a
    // file system without hard links gets a copy.
    const QString newest = backupFileName(file, 1).toString();
    QFile::remove(newest);
    if (::link(QFile::encodeName(name).constData(), QFile::encodeName(newest).constData()) != 0)
        QFile::copy(name, newest);
}
