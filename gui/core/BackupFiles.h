#pragma once

// Numbered backups of a file before it is overwritten: F.bak holds the newest
// previous contents, F.bak.2, F.bak.3 ... older ones, as many as the
// editors' backup depth, Edit::backupDepth (1 until the main window applies
// the setting "Text Editor/Backup File Depth"; 0 keeps none).

#include "qtx/Path.h"

int backupDepth();
void setBackupDepth(int depth);

// F.bak for n = 1, F.bak.<n> above.
Path backupFileName(const Path& file, int n);

// Drops the oldest backup, moves each younger one up a number and copies the
// file to F.bak. The file itself stays where it is, so that a save that
// fails afterwards leaves it whole; failures here never stop the save. A
// file that does not exist gets no backup. Empty when every backup was made;
// else the first one that was not, as the words after "Saved F " of a save
// warning: "without a backup: can't make F.bak: <reason>" or "without its
// older backups: can't make F.bak.<n>: <reason>".
QString rotateBackupFiles(const Path& file);
