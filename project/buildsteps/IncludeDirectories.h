#pragma once

// Include-path arguments and the include-file search of the standard project
// system; the operations are StandardProjectSystem members.

#include <QString>

// True when a file exists at path and can be read.
bool isReadableCandidate(const QString& path);
