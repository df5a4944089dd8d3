/*
 * Makes the -I arguments for a compile step and finds the file that an include name refers to. The
 * search tries the name itself, then the given directory, then the configured directories in the
 * order user, property group, system, and stops at the first readable hit. Macros and list
 * splitting are applied to the directories before they reach the shared search routine.
 */
#include "IncludeDirectories.h"

#include "project/options/EscapedList.h"
#include "project/standard/PropertyValueGroupFile.h"
#include "project/standard/StandardProjectSystem.h"

#include "qtx/Path.h"

#include <QFileInfo>

bool isReadableCandidate(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isReadable();
}

// With quote set, each directory is put in double quotes inside its argument;
// buildCompilerCommandLine asks for the plain form.
QStringList StandardProjectSystem::userIncludeArguments(ProjectElement* element, const QString& configuration,
                                                        bool escapedSplit, bool quote)
{
    QStringList arguments;
    const QStringList directories =
        listPropertyValues(QString(), element, c_user_include_directories, configuration, true, escapedSplit, false);
    for (QString directory : directories) {
        const QFileInfo info(directory);
        // A relative directory stays as written instead of being tied to this process's current
        // directory.
        if (info.isAbsolute())
            directory = info.absoluteFilePath();
        if (quote)
            arguments.append(QStringLiteral("-I\"") + directory + QLatin1Char('"'));
        else
            arguments.append(QStringLiteral("-I") + directory);
    }
    return arguments;
}

QString StandardProjectSystem::searchIncludeDirectories(const QString& projectDirectory, const QString& fileDirectory,
                                                        const QString& name, const QStringList& directories)
{
    const QChar slash(QLatin1Char('/'));
    for (const QString& directory : directories) {
        if (directory.isNull())
            continue;
        // For "inc" and "a.h" the order is the including file's directory, "inc/a.h" as it stands,
        // then the project directory. The middle form is the one that serves absolute directories.
        const QString candidates[] = {
            fileDirectory + slash + directory + slash + name,
            directory + slash + name,
            projectDirectory + slash + directory + slash + name,
        };
        for (const QString& candidate : candidates) {
            if (isReadableCandidate(candidate))
                return candidate;
        }
    }
    return QString();
}

// Returns a null string when nothing is found; without an element only the first two attempts are
// made.
QString StandardProjectSystem::includeDirectories(const QString& directory, const QString& name,
                                                  ProjectElement* element, const QString& configuration)
{
    if (isReadableCandidate(name))
        return name;
    if (!directory.isNull()) {
        const QString candidate = directory + QLatin1Char('/') + name;
        if (isReadableCandidate(candidate))
            return candidate;
    }
    if (!element)
        return QString();

    ProjectElement* project = enclosingProject(element);
    const QString projectDirectory = project ? project->filePath() : QString();
    // Must precede resolvedPath, which takes no configuration of its own.
    element->resolveFilePath(configuration);
    const QString fileDirectory = element->resolvedPath().dirPath(true);
    const auto directoriesOf = [&](const PropertyClass* option) {
        return expandMacrosInList(element, splitEscapedList(expandedValue(element, option, configuration), false),
                                  configuration);
    };

    QStringList directories = directoriesOf(c_user_include_directories);
    QString found = searchIncludeDirectories(projectDirectory, fileDirectory, name, directories);
    if (!found.isEmpty())
        return found;
    if (PropertyValueGroupFile* groups = propertyGroupsFile(element, configuration)) {
        // The list grows rather than being replaced, so user directories keep their precedence in
        // the later searches.
        directories += groups->includeDirectories(element, configuration);
        found = searchIncludeDirectories(projectDirectory, fileDirectory, name, directories);
        if (!found.isEmpty())
            return found;
    }
    directories += directoriesOf(c_system_include_directories);
    return searchIncludeDirectories(projectDirectory, fileDirectory, name, directories);
}
