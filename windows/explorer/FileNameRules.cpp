#include "FileNameRules.h"

#include "qtx/Path.h"

#include <QDir>
#include <QFileInfo>

namespace FileNameRules {

QString storedFileName(const QString& fileName, const QStringList& macros, const MacroLookup& lookup,
                       const QString& projectDirectory)
{
    if (QDir::isRelativePath(fileName))
        return fileName;
    const QFileInfo info(fileName);
    for (const QString& macro : macros) {
        const QString directory = lookup(macro);
        if (directory.isEmpty())
            continue;
        QString relative;
        if (!relativeDirPath(directory, info.path(), relative) || relative.startsWith(QLatin1String("..")))
            continue;
        const QString prefix = QStringLiteral("$(") + macro + QStringLiteral(")/");
        return relative.isEmpty() ? prefix + info.fileName() : prefix + relative + QLatin1Char('/') + info.fileName();
    }
    return relativeOrAbsoluteFilePath(projectDirectory, fileName);
}

QString storedFolderPath(const QString& directory, const QStringList& macros, const MacroLookup& lookup,
                         const QString& projectDirectory)
{
    if (QDir::isRelativePath(directory))
        return directory;
    for (const QString& macro : macros) {
        const QString value = lookup(macro);
        QString relative;
        if (value.isEmpty() || !relativeFilePath(value, directory, relative) ||
            relative.startsWith(QLatin1String("..")))
            continue;
        const QString prefix = QStringLiteral("$(") + macro + QLatin1Char(')');
        return relative.isEmpty() ? prefix : prefix + QLatin1Char('/') + relative;
    }
    QString relative;
    if (!projectDirectory.isEmpty() && relativeDirPath(projectDirectory, directory, relative))
        return relative.isEmpty() ? QStringLiteral(".") : relative;
    return directory;
}

QString pasteName(const QString& name, const NameTaken& taken)
{
    if (!taken(name))
        return name;
    QString candidate = QStringLiteral("Copy of ") + name;
    for (int n = 2; taken(candidate); ++n)
        candidate = QStringLiteral("Copy (%1) ").arg(n) + name;
    return candidate;
}

} // namespace FileNameRules
