#pragma once
// The walk of a project folder for the source folder that covers the folder
// itself: which symbolic links that folder must not follow, so that it stays
// inside the project folder and lists each directory once.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// A part of a project folder that its scan cannot take: "<path>: <reason>".
struct ProjectScanError {
    QString path;
    QString reason;
};

struct ProjectFolderScan {
    // Links to directories, relative to the folder: those that lead outside
    // it and those whose directory the walk has already met elsewhere.
    QStringList leftOut;
    // Directories that cannot be read and links that lead outside.
    QList<ProjectScanError> errors;
};

// Walks directory as a dynamic folder lists it (no hidden entries), real
// directories first, then each link to a directory; the relative paths in
// skipped are not entered.
ProjectFolderScan scanProjectFolder(const QString& directory, const QSet<QString>& skipped);
