#pragma once

// The folder of the crash dumps the crash handler writes: where it is, the
// handler that writes into it and hands each dump to the crash reporter,
// the dump list of the support report, and the pruning that keeps the
// folder at most 16 MiB and two weeks deep.

#include <QString>
#include <QStringList>

// The user's "dumps" folder.
QString crashDumpDirectory();
// $(RezovoDir)/bin/crashreporter; fixed, never taken from outside.
QString crashReporterPath();
// Creates the folder and the process's one crash handler: on a crash a dump
// is written there; without passCrashOn the reporter (with
// useCrashReporter) gets the dump's path and the process exits with 1.
void installCrashHandler(bool passCrashOn, bool useCrashReporter);
// "yyyy-MM-dd hh:mm:ss  size  path" per dump, oldest first.
QStringList listCrashDumps();
// Deletes the oldest dumps while the folder holds more than 16 MiB of them,
// and every dump dated over 14 days ago or in the future.
void pruneCrashDumps();
