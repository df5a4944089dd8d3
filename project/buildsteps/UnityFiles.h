#pragma once

// Unity files: writing the file that #includes a unity-build folder's sources
// and turning the folder into the element that compiles it.

#include <QList>
#include <QString>

class Builder;
class Idler;
class ProjectElement;
class StandardProjectSystem;

// The project directory, "/", and the folder's unity_build_file_name with its
// macros expanded.
QString unityFilePath(StandardProjectSystem* system, ProjectElement* folder, const QString& configuration);

// Writes one #include line per file, naming its absolute resolved path. A
// file that cannot be written is reported through the builder (when there is
// one) and fails the build.
bool writeUnityFile(StandardProjectSystem* system, const QString& path, const QList<ProjectElement*>& files,
                    const QString& configuration, Builder* builder);

// The build-step generator's handling of a unity folder: removes the unity
// file when cleaning, rewrites it when missing, older than the solution file
// or forced, points the folder's file_name at it and generates the steps of
// the files the exclude filter keeps out. Returns force, made true when one
// of those steps ran. The caller does not walk the folder's children again.
bool generateUnityFolder(StandardProjectSystem* system, ProjectElement* folder, const QString& configuration,
                         Builder* builder, Idler* idler, int flags, bool force);
