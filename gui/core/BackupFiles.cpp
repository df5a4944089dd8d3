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
    return Edit::backupFileName(file, n);
}

void rotateBackupFiles(const Path& file)
{
    const QString name = file.toString();
    const int depth = backupDepth();
    if (depth <= 0 || name.isEmpty() || !QFile::exists(name))
        return;
    ::rotateBackupFiles(name, depth);
    // A second name for the file costs nothing and leaves it in place; a
    // file system without hard links gets a copy.
    const QString newest = backupFileName(file, 1).toString();
    QFile::remove(newest);
    if (::link(QFile::encodeName(name).constData(), QFile::encodeName(newest).constData()) != 0)
        QFile::copy(name, newest);
}
