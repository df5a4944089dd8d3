#pragma once
// Starting programs from toolkit strings, and showing a file in the desktop's
// file manager.
#include <QString>
#include <QStringList>

#include <cstddef>

class Path;

// Runs `args` (program first, redirection words last). With `wait` returns
// the exit status as a signed 8-bit value and fills the given line lists;
// without, returns 0 once the program has started. -1 when nothing can run.
int runCommand(const QStringList& args, bool wait, const QString& workingDir, QStringList* outLines = nullptr,
               QStringList* errLines = nullptr);
// Runs and waits as above, keeping at most about `outputLimit` bytes of lines;
// past them the program is stopped and `*outputLimitReached` set.
int runCommand(const QStringList& args, const QString& workingDir, QStringList* outLines, QStringList* errLines,
               size_t outputLimit, bool* outputLimitReached);

// Opens the folder that holds `path` in the desktop's file manager.
bool revealInFinder(const Path& path);
