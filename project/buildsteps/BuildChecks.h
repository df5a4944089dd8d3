#pragma once

// File checks of a build step's up-to-date test: whether the target exists
// and whether every input is no newer than it, reported through a Builder.

#include <QDateTime>
#include <QString>
#include <QStringList>

class Builder;

// Resolves name against directory into path; true when the file exists, its
// time then stored in time. A missing file is reported unless quiet.
bool checkTargetFile(const QString& directory, const QString& name, QString& path, QDateTime& time, Builder* builder,
                     bool quiet);

// True when every input exists and is, in whole seconds, no newer than
// targetTime; stops at the first that fails. Unless quiet, reports the
// failure and any input dated in the future.
bool checkInputsNotNewer(const QString& directory, const QString& targetName, const QDateTime& targetTime,
                         const QStringList& inputs, Builder* builder, bool quiet);
