/*
 * Gives documents their shared file handling: following the file's write permission, asking before
 * changes are lost, and keeping numbered backups. One process-wide depth, held within 0 to 9,
 * controls makeBackup, which first rotates the older backups and then moves the file itself to the
 * freed first name.
 */
#include "Edit.h"

#include "ToolkitHooks.h"

#include <QApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

int theBackupDepth = 1;

// Button words of the message box: code in the low byte, 0x100 default,
// 0x200 escape.
const int kYes = 3;
const int kNo = 4;
const int kCancel = 2;
const int kDefault = 0x100;
const int kEscape = 0x200;
const int kWarning = 2;

} // namespace

void Edit::syncReadOnlyWithFile()
{
    const Path file = path();
    if (file.exists())
        setReadOnly(file.isWritable() ? Editable : ReadOnly, false);
}

int Edit::querySave()
{
    if (!isModified())
        return 1;
    const Path file = path();
    const int answer = runMessageBox(kWarning, QApplication::activeWindow(), QString(),
                                     QStringLiteral("File %1 is modified").arg(file.fileName()),
                                     QStringLiteral("Do you want to save the changes made to %1?").arg(file.toString()),
                                     kYes | kDefault, kNo, kCancel | kEscape);
    // The answer is compared with the bare button codes, without the default and escape bits.
    // Anything but yes or no counts as cancelled.
    if (answer == kNo)
        return 0;
    if (answer == kYes)
        return save() ? 1 : -1;
    return -1;
}

void Edit::setBackupDepth(int depth)
{
    theBackupDepth = qBound(0, depth, 9);
}

int Edit::backupDepth()
{
    return theBackupDepth;
}

Path Edit::backupFileName(const Path& file, int n)
{
    const QString name = file.toString() + QLatin1String(".bak");
    return Path(n <= 1 ? name : name + QLatin1Char('.') + QString::number(n));
}

QString rotateBackupFiles(const QString& file, int depth)
{
    QString failure;
    if (depth <= 0)
        return failure;
    const Path path(file);
    QFile::remove(Edit::backupFileName(path, depth).toString());
    // Going from the highest number down frees each name before it is needed. With depth 3,
    // F.bak.3 is removed, F.bak.2 becomes F.bak.3, then F.bak becomes F.bak.2.
    for (int n = depth - 1; n >= 1; --n) {
        const QString from = Edit::backupFileName(path, n).toString();
        if (!QFile::exists(from))
            continue;
        const QString to = Edit::backupFileName(path, n + 1).toString();
        // An older backup that could not move up is never written over.
        int error = 0;
        if (QFile::exists(to))
            error = EEXIST;
        else if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            error = errno;
        // Only the first failure is kept: a backup that stays put also blocks the one below it.
        if (error && failure.isEmpty())
            failure = QStringLiteral("can't make %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(error)));
    }
    return failure;
}

void Edit::makeBackup(const Path& file)
{
    if (theBackupDepth == 0)
        return;
    rotateBackupFiles(file.toString(), theBackupDepth);
    // QFile::rename refuses an existing target, so when F.bak could not move up, the file keeps
    // its name and the old backup survives.
    QFile::rename(file.toString(), backupFileName(file, 1).toString());
}
