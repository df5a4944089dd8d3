#pragma once
// Fuzz targets that write files keep them in memory where the system offers
// a RAM file system: syncing saved files to a disk would take most of a run.
// A TMPDIR given by the caller is kept.
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

inline void preferMemoryTempDirectory()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    if (qEnvironmentVariableIsEmpty("TMPDIR") && memory.isDir() && memory.isWritable())
        qputenv("TMPDIR", "/dev/shm");
}
