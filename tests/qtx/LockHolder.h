#pragma once

// A child process that holds a lock file while a test works beside it.

#include "TestSupport.h"
#include "qtx/LockFile.h"

#include <QString>

// Forks a child that takes the lock at path, raises locked, keeps the lock
// until release is raised and exits 0; 1 when the lock was already taken.
inline pid_t forkLockHolder(const QString& path, PipeSignal& locked, PipeSignal& release)
{
    return forkChild([&] {
        QTx::LockFile lock(path);
        if (!lock.tryLock())
            return 1;
        locked.raise();
        release.wait();
        lock.unlock();
        return 0;
    });
}
