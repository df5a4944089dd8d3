#include "AtomicSave.h"

#include "LockFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const unsigned kLockTimeoutMs = 1000;

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

bool failWithError(QString* reason, int error)
{
    return fail(reason, QString::fromLocal8Bit(std::strerror(error)));
}

// The file a save replaces: the one a symbolic link names, else the path itself.
QString savedFileName(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? path : target;
}

bool writeAll(int handle, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(handle, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// True when the file holds exactly the bytes (its size already checked).
bool holdsBytes(const QByteArray& fileName, const QByteArray& bytes)
{
    const int handle = ::open(fileName.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    char buffer[16384];
    const char* expected = bytes.constData();
    qint64 left = bytes.size();
    bool same = true;
    for (;;) {
        const ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            same = got == 0 && left == 0;
            break;
        }
        if (got > left || std::memcmp(buffer, expected, size_t(got)) != 0) {
            same = false;
            break;
        }
        expected += got;
        left -= got;
    }
    ::close(handle);
    return same;
}

// A writable regular file that holds exactly the bytes.
bool unchangedFile(const QByteArray& fileName, const QByteArray& bytes)
{
    struct stat status;
    return ::stat(fileName.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == bytes.size() &&
           ::access(fileName.constData(), W_OK) == 0 && holdsBytes(fileName, bytes);
}

// Makes the renames durable; a failure here leaves the new file in place
// all the same, so it is not reported.
void syncDirectory(const QByteArray& fileName)
{
    const int slash = fileName.lastIndexOf('/');
    const QByteArray directory = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : fileName.left(slash);
    const int handle = ::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return;
    ::fsync(handle);
    ::close(handle);
}

} // namespace

bool fileHoldsBytes(const QString& path, const QByteArray& bytes)
{
    return !path.isEmpty() && unchangedFile(QFile::encodeName(savedFileName(path)), bytes);
}

bool saveFileAtomically(const QString& path, const QByteArray& bytes, SaveBackup backup, QString* reason)
{
    // Leaving a file as it is needs no lock: a save by another process
    // replaces it whole, before or after.
    if (backup == SaveBackup::None && fileHoldsBytes(path, bytes))
        return true;
    const QString lockName = savedFileName(path) + QLatin1String(".lck");
    QTx::LockFile lock(lockName);
    if (!lock.lock(kLockTimeoutMs))
        return fail(reason, QStringLiteral("cannot take the lock file ") + lockName);
    return saveFileAtomicallyLocked(path, bytes, backup, reason);
}

bool saveFileAtomicallyLocked(const QString& path, const QByteArray& bytes, SaveBackup backup, QString* reason)
{
    if (path.isEmpty())
        return fail(reason, QStringLiteral("no file name"));
    const QByteArray name = QFile::encodeName(savedFileName(path));
    const QByteArray newName = name + ".new";
    const QByteArray backupName = name + ".bak";

    struct stat previous;
    const bool hadFile = ::stat(name.constData(), &previous) == 0;
    if (hadFile && !S_ISREG(previous.st_mode))
        return fail(reason, QStringLiteral("not a regular file"));
    if (hadFile && ::access(name.constData(), W_OK) != 0)
        return failWithError(reason, errno);

    // A ".new" left by an interrupted save is replaced, never written through.
    ::unlink(newName.constData());
    // A file that already holds the bytes, made durable by the save that
    // wrote it, stays as it is; a requested backup is the same file.
    if (hadFile && unchangedFile(name, bytes)) {
        if (backup == SaveBackup::None)
            return true;
        ::unlink(backupName.constData());
        if (::link(name.constData(), backupName.constData()) == 0)
            return true;
    }
    const int handle = ::open(newName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle < 0)
        return failWithError(reason, errno);
    bool written = writeAll(handle, bytes.constData(), bytes.size());
    if (written && hadFile)
        written = ::fchmod(handle, previous.st_mode & 07777) == 0;
    if (written)
        written = ::fsync(handle) == 0;
    int error = errno;
    if (::close(handle) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(newName.constData());
        return failWithError(reason, error);
    }

    // The previous file stays under its name until the new one replaces it;
    // only where hard links are missing does it move to ".bak" first.
    bool moved = false;
    if (hadFile && backup == SaveBackup::Keep) {
        ::unlink(backupName.constData());
        if (::link(name.constData(), backupName.constData()) != 0)
            moved = ::rename(name.constData(), backupName.constData()) == 0;
    }
    if (::rename(newName.constData(), name.constData()) != 0) {
        error = errno;
        if (moved)
            ::rename(backupName.constData(), name.constData());
        ::unlink(newName.constData());
        return failWithError(reason, error);
    }
    syncDirectory(name);
    return true;
}
