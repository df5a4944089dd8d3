#pragma once

// QTx::LockFile: an exclusive POSIX record lock on a lock file beside a file
// that several processes share, taken with bounded retries and released by
// deleting the lock file. It excludes other processes, not threads.

#include <QFile>
#include <QString>

namespace QTx {

class LockFile {
public:
    explicit LockFile(const QString& path);
    virtual ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // One attempt, without waiting.
    bool tryLock();
    // timeoutMs / 10 + 1 attempts, 10 ms apart.
    bool lock(unsigned timeoutMs);
    void unlock();
    bool isHeld() const { return held; }

private:
    bool namesLockedFile() const;

    QFile file;
    bool held = false;
};

} // namespace QTx

// Exclusive whole-file record lock on a file the caller has open; no waiting.
bool lockOpenFile(QFile& file);
bool unlockOpenFile(QFile& file);
