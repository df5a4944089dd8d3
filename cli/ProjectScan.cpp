#include "ProjectScan.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Symbolic links to directories are followed, so canonical paths already
// searched end a link cycle.
void collect(const QString& directory, QStringList& projects, QSet<QString>& visited)
{
    const QString canonical = QFileInfo(directory).canonicalFilePath();
    if (canonical.isEmpty() || visited.contains(canonical))
        return;
    visited.insert(canonical);

    QDir dir(directory);
    dir.setSorting(QDir::Unsorted);
    dir.setNameFilters({QStringLiteral(".project")});
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::Readable, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        if (QFileInfo::exists(file.path() + "/.cproject"))
            projects.append(file.absoluteFilePath());
    }

    dir.setNameFilters(QStringList());
    const QFileInfoList directories = dir.entryInfoList(QDir::Dirs | QDir::Readable, QDir::Unsorted);
    for (const QFileInfo& sub : directories) {
        const QString name = sub.fileName();
        if (name == "." || name == ".." || name == "TrueREZOVO")
            continue;
        collect(sub.absoluteFilePath(), projects, visited);
    }
}

}  // namespace

QStringList collectDuvurovProjects(const QString& directory)
{
    QStringList projects;
    QSet<QString> visited;
    collect(directory, projects, visited);
    return projects;
}
