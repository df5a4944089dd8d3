// Auto-recovery copies: the copy of a modified document under the user
// directory, written on a timer under an advisory lock, offered when the
// file is opened again, and removed when it is no longer needed.

#include "CodeEdit.h"
#include "MessageButtons.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/UserDirectory.h"
#include "qtx/FileHelpers.h"
#include "qtx/LockFile.h"
#include "qtx/TextFileHelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString backupsRoot()
{
    return defaultRootUserDir() + QStringLiteral("/backups");
}

int settingValue(EnvironmentPropertyValue* EnvironmentSettings::*member, int high)
{
    EnvironmentSettings* settings = environmentSettings();
    return settings ? qBound(0, (settings->*member)->intValue(), high) : 0;
}

// Whether another process holds a lock on the file.
bool lockedElsewhere(const QString& name)
{
    const int handle = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct flock query = {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    const bool locked = ::fcntl(handle, F_GETLK, &query) == 0 && query.l_type != F_UNLCK;
    ::close(handle);
    return locked;
}

bool heldByThisProcess(const QString& name)
{
    const QString canonical = QFileInfo(name).canonicalFilePath();
    for (CodeEdit* edit : CodeEdit::allCodeEdits) {
        if (edit->autoRecoveryFile.isOpen() &&
            QFileInfo(edit->autoRecoveryFile.fileName()).canonicalFilePath() == canonical)
            return true;
    }
    return false;
}

// Opens the copy for reading and writing under its lock: a regular file
// only, never through a symbolic link put in its place, else it is left
// closed.
bool openLockedCopy(QFile& file, const QString& name, bool create)
{
    file.close();
    file.setFileName(name);
    // Another editor of this process holds it: a second handle and lock of
    // the process would be given up with the first closed.
    if (heldByThisProcess(name))
        return false;
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0);
    const int checked = openFileDescriptor(name, flags, 0666);
    if (checked < 0)
        return false;
    // The file opened by its name must be the one checked. That handle is
    // closed before the lock is taken: closing any handle of a file drops
    // the process's locks on it.
    struct stat expected, opened;
    const bool regular = ::fstat(checked, &expected) == 0 && S_ISREG(expected.st_mode);
    const bool same = regular && file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) &&
                      ::fstat(file.handle(), &opened) == 0 && opened.st_dev == expected.st_dev &&
                      opened.st_ino == expected.st_ino;
    ::close(checked);
    if (!same || !lockOpenFile(file))
        file.close();
    return file.isOpen();
}

} // namespace

int CodeEdit::autoRecoveryMillisecondsPerMinute = 60000;

QString CodeEdit::autoRecoveryFileName(const Path& path)
{
    const QString root = backupsRoot();
    if (path.isRelative())
        return root + QStringLiteral("/unsaved/") + path.fileName();
    const QString text = path.toString();
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    const QString directory = slash <= 0 ? text.left(slash + 1) : text.left(slash);
    return root + QLatin1Char('/') + md5Hex(directory) + QLatin1Char('/') + path.fileName();
}

bool CodeEdit::recoveryCopyCurrent() const
{
    return recoveryTransaction != 0 && !m_undoList.isEmpty() && m_undoList.first()->identity() == recoveryTransaction;
}

void CodeEdit::restartAutoRecoveryTimer()
{
    const int minutes = settingValue(&EnvironmentSettings::textEditorAutoRecoveryBackupTime, 1440);
    if (minutes > 0)
        autoRecoveryTimer.start(minutes * autoRecoveryMillisecondsPerMinute);
}

void CodeEdit::autoRecoveryTimeout()
{
    if (!autoRecoveryFile.isOpen()) {
        const QString name = autoRecoveryFileName(path());
        makeDirectory(QFileInfo(name).absolutePath());
        openLockedCopy(autoRecoveryFile, name, true);
    }
    if (autoRecoveryFile.isOpen() && !recoveryCopyCurrent()) {
        const QByteArray bytes = encodedText();
        const int handle = autoRecoveryFile.handle();
        // The new length is reserved before the old copy is overwritten, so a
        // full disk leaves the last good copy whole and the next tick retries.
        bool written = bytes.isEmpty() || ::posix_fallocate(handle, 0, bytes.size()) == 0;
        if (written)
            written =
                ::lseek(handle, 0, SEEK_SET) == 0 && writeAllToDescriptor(handle, bytes.constData(), bytes.size());
        if (written)
            written = ::ftruncate(handle, bytes.size()) == 0 && ::fsync(handle) == 0;
        if (written)
            recoveryTransaction = m_undoList.isEmpty() ? 0 : m_undoList.first()->identity();
    }
    restartAutoRecoveryTimer();
}

void CodeEdit::dropAutoRecoveryCopy()
{
    if (autoRecoveryFile.isOpen()) {
        const QString name = autoRecoveryFile.fileName();
        autoRecoveryFile.close();
        QFile::remove(name);
        removeEmptyDirectories(QFileInfo(name).absolutePath());
    }
    recoveryTransaction = 0;
    autoRecoveryTimer.stop();
}

void CodeEdit::offerAutoRecoveryCopy(const Path& path, QTextCodec* codec)
{
    const QString name = autoRecoveryFileName(path);
    if (!openLockedCopy(autoRecoveryFile, name, false))
        return;
    if (autoRecoveryFile.size() > maximumFileSize) {
        autoRecoveryFile.close();
        return;
    }
    const int answer = showRezovoMessageBox(
        RezovoMessageBox::Warning, this, QString(), QStringLiteral("Recover File"),
        QStringLiteral("An unsaved version of ") + path.toString() +
            QStringLiteral(" from another session has been found.\n\nDo you want to recover this file or discard "
                           "the changes?"),
        messagebutton::Recover | messagebutton::Default, messagebutton::Discard);
    if (answer == messagebutton::Recover) {
        const QByteArray bytes = autoRecoveryFile.readAll();
        // Bytes the file's encoding does not allow make the save ask first,
        // as they do in a loaded file.
        bool replaced = false;
        QString text = decodeDocumentBytes(bytes, codec, &replaced);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        replaceDocumentText(text, true);
        decodingReplaced = decodingReplaced || replaced;
        recoveryTransaction = m_undoList.isEmpty() ? 0 : m_undoList.first()->identity();
    } else if (answer == messagebutton::Discard) {
        autoRecoveryFile.close();
        QFile::remove(name);
        removeEmptyDirectories(QFileInfo(name).absolutePath());
    } else {
        autoRecoveryFile.close();
    }
}

void CodeEdit::removeExpiredAutoRecoveryFiles()
{
    const int days = settingValue(&EnvironmentSettings::textEditorAutoRecoveryKeepTime, 365);
    if (days == 0)
        return;
    const QDir root(backupsRoot());
    const QDate today = QDate::currentDate();
    for (const QFileInfo& directory : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool removed = false;
        for (const QFileInfo& file : QDir(directory.filePath()).entryInfoList(QDir::Files)) {
            if (file.lastModified().date().daysTo(today) <= days)
                continue;
            // A copy that a running editor holds is that editor's, however old.
            // This process's own are known first: the look at the lock opens
            // and closes the file, which drops this process's lock on it.
            if (heldByThisProcess(file.filePath()) || lockedElsewhere(file.filePath()))
                continue;
            removed = QFile::remove(file.filePath()) || removed;
        }
        if (removed)
            removeEmptyDirectories(directory.filePath());
    }
}
