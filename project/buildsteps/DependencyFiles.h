#pragma once

// Reading of make-style dependency files ("gcc -MD -MP" output): one name as
// the compiler escapes it, turned back into a path.

#include <QString>
#include <QStringList>

// Undoes the make escaping of name ("$$", "\ ", "\#"), places a relative
// result under baseDirectory when that is not empty, and appends the
// normalised path to paths.
void addDependencyPath(const QString& baseDirectory, QStringList& paths, const QString& name);
