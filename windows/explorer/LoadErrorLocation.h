#pragma once

// Where a solution load that failed points the user: the CMake or
// device-tree error among the load's messages.

#include <QString>
#include <QStringList>

// Where a failed load points: the file and the 0-based line and column.
struct LoadErrorLocation {
    QString file;
    int line = -1;
    int column = 0;
    bool deviceTree = false;
};

// Scans the collected messages for a CMake error ("CMake Error at
// file:line:") or the device-tree compiler's parse failure; a bare
// "CMakeLists.txt" becomes cmakeListsFile.
LoadErrorLocation locateLoadError(const QStringList& messages, const QString& cmakeListsFile);
