#pragma once

// The installation and bin directories fixed at start-up from the running
// executable, the user's folders, the environment, the working directory and
// the temporary directory. Texts cross to the system in the local 8-bit encoding.

#include <QString>

QString applicationFilePath();
QString applicationDirPath();
// Sets the bin directory (the executable's canonical directory) and the
// installation directory (that directory moved up levelsUp times by text).
void setRezovoDirFromExecutable(const QString& executablePath, int levelsUp);
QString rezovoDir();
QString binDir();

QString homeDir();
QString documentsDir();
QString desktopDir();
QString libraryDir();
QString librarySubdirectory(const QString& name);
QString applicationsDir();
// "$HOME/.local/share/applications", made when missing; empty when HOME is
// unset or the folder cannot be made.
QString userApplicationsFolder();

QString environmentValue(const QString& name, const QString& defaultValue = QString());
bool setEnvironmentValue(const QString& name, const QString& value);
QString currentDirectory();
bool changeDirectory(const QString& path);
QString tempDirectory();
QString separatorText();
