#pragma once

// The command-line build's names for the build checks of the standard layer:
// whether an input exists and whether any dependency is newer than a step's
// output.

#include "BuildChecks.h"

inline bool checkSourceExists(const QString& directory, const QString& file, QString& path, QDateTime& time,
                              Builder* builder, bool quiet)
{
    return checkTargetFile(directory, file, path, time, builder, quiet);
}

inline bool dependenciesUpToDate(const QString& directory, const QString& targetName, const QDateTime& targetTime,
                                 const QStringList& dependencies, Builder* builder, bool quiet)
{
    return checkInputsNotNewer(directory, targetName, targetTime, dependencies, builder, quiet);
}
