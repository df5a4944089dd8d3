/*
 * Builds paths for member names below a given directory and looks at what stands there without
 * following a final link. confinedMemberPathOrNull does the checking, and confinedMemberPath turns
 * its null result into an exception. The link tests see the file system as it is at the call, so a
 * path should be used soon after it was made.
 */
#include "ConfinedPath.h"

#include "base/Checksums.h"
#include "base/HException.h"
#include "project/model/PackageArchiveSink.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool isSafeMemberName(const QString& name)
{
    return PackageArchiveSink::isSafeEntryName(name) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString confinedMemberPathOrNull(const QString& directory, const QString& name)
{
    // Without a directory the name would be taken from the file-system root.
    if (directory.isEmpty() || !isSafeMemberName(name))
        return QString();
    const QString path = directory + QLatin1Char('/') + name;
    // Each parent component below the directory must not be a link; one that
    // does not exist yet ends the test, as nothing below it exists either.
    for (int slash = name.indexOf(QLatin1Char('/')); slash >= 0; slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
        // For the name a/b/c.txt this looks at directory/a and then directory/a/b, but not at
        // c.txt.
        const QByteArray component = QFile::encodeName(directory + QLatin1Char('/') + name.left(slash));
        struct stat status;
        if (::lstat(component.constData(), &status) != 0)
            break;
        if (S_ISLNK(status.st_mode))
            return QString();
    }
    return path;
}

QString confinedMemberPath(const QString& directory, const QString& name)
{
    const QString path = confinedMemberPathOrNull(directory, name);
    if (path.isNull())
        throw HException("unsafe file name " + name.toStdString());
    return path;
}

bool pathExists(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool regularFileCrc32(const QString& path, quint32& crc)
{
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; fstat then refuses
    // whatever is not a regular file.
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status;
    bool ok = ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
    quint32 running = crc32Init();
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(handle, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        running = crc32Update(buffer, int(got), running);
    }
    ::close(handle);
    // After a failure the caller's value stays as it was.
    if (ok)
        crc = crc32Final(running);
    return ok;
}
