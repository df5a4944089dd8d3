// A small tmpfs mounted for the length of a test, so that saves run into a
// really full disk. Mounting needs root (as in CI); tests skip without it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

class SmallFileSystem {
public:
    explicit SmallFileSystem(int kilobytes)
    {
        if (!directory.isValid()) {
            failure = "no temporary directory for the mount";
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        if (::mount("tmpfs", mountPoint().constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0)
            failure = std::string("mounting a tmpfs is not permitted here: ") + std::strerror(errno);
        else
            mounted = true;
    }
    ~SmallFileSystem()
    {
        if (mounted)
            ::umount2(mountPoint().constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return mounted; }
    const std::string& whyNotMounted() const { return failure; }
    QString path() const { return directory.path(); }

    // Takes every free block with one file, so that the next write of new
    // data fails with ENOSPC.
    bool fill()
    {
        const int handle = ::open(QFile::encodeName(fillerName()).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (handle < 0)
            return false;
        static const char block[4096] = {};
        while (::write(handle, block, sizeof block) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(handle);
        return full;
    }
    // Gives back what fill took.
    void drain() { QFile::remove(fillerName()); }

private:
    QByteArray mountPoint() const { return QFile::encodeName(directory.path()); }
    QString fillerName() const { return directory.path() + QStringLiteral("/filler"); }

    QTemporaryDir directory;
    bool mounted = false;
    std::string failure;
};
