#include "LockFile.h"

#include "base/HostServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool setRecordLock(int handle, short type)
{
    if (handle < 0)
        return false;
    struct flock request = {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 0;
    return fcntl(handle, F_SETLK, &request) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

namespace QTx {

LockFile::LockFile(const QString& path) : file(path) {}

LockFile::~LockFile()
{
    unlock();
}

bool LockFile::tryLock()
{
    if (held)
        return true;
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // A lock on a file that its holder has meanwhile deleted guards nothing:
    // the path must still name the file that carries the lock.
    if (!setRecordLock(file.handle(), F_WRLCK) || !namesLockedFile()) {
        file.close();
        return false;
    }
    held = true;
    return true;
}

bool LockFile::lock(unsigned timeoutMs)
{
    if (held)
        return true;
    const unsigned attempts = timeoutMs / 10 + 1;
    for (unsigned attempt = 1;; ++attempt) {
        if (tryLock())
            return true;
        if (attempt >= attempts)
            return false;
        sleepMs(10);
    }
}

void LockFile::unlock()
{
    if (!held)
        return;
    // Deleted while still locked, so that a process waiting on this file
    // finds it gone once the lock drops and starts over on a new one.
    if (namesLockedFile())
        ::unlink(QFile::encodeName(file.fileName()).constData());
    file.close();
    held = false;
}

bool LockFile::namesLockedFile() const
{
    struct stat locked;
    struct stat named;
    return fstat(file.handle(), &locked) == 0 && stat(QFile::encodeName(file.fileName()).constData(), &named) == 0 &&
           sameFile(locked, named);
}

} // namespace QTx

bool lockOpenFile(QFile& file)
{
    return setRecordLock(file.handle(), F_WRLCK);
}

bool unlockOpenFile(QFile& file)
{
    return setRecordLock(file.handle(), F_UNLCK);
}
