#pragma once

// Unity builds: which files of a unity-build folder its generated unity file
// includes and which are still built one by one.

#include <QString>
#include <QStringList>

// Whether one of the ";"-separated wildcard patterns is found anywhere in the
// name (case-sensitive; not anchored). Returns the first such pattern's index,
// or -1.
int findUnityExcludePattern(const QStringList& patterns, const QString& name);
