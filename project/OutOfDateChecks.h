#pragma once

// The build-step generator's file checks: whether an input exists and whether
// any dependency is newer than a step's output. Reports go to the builder's
// message unless quiet.

#include <QDateTime>
#include <QString>
#include <QStringList>

class Builder;

// Resolves file against directory into path; true with its modification time
// when it exists, else reports "<file> does not exist.".
bool checkSourceExists(const QString& directory, const QString& file, QString& path, QDateTime& time,
                       Builder* builder, bool quiet);
// False at the first dependency that is missing or newer, by whole seconds,
// than targetTime; true when none is.
bool dependenciesUpToDate(const QString& directory, const QString& targetName, const QDateTime& targetTime,
                          const QStringList& dependencies, Builder* builder, bool quiet);
