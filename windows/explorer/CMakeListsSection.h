#pragma once

// CMakeListsSection: the part of a CMakeLists.txt between two marker texts
// that the explorer manages: the source list of target app and its compile
// definitions, include directories and options. Everything before the
// start marker and from the end marker on is kept byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>

class CMakeListsSection {
public:
    // Splits the file's bytes (8-bit text). An empty or absent start marker
    // makes the section begin at the start, an empty or absent end marker
    // makes it run to the end.
    void read(const QByteArray& bytes, const QString& startMarker, const QString& endMarker);
    // The whole file: head, the generated blocks, the other lines, tail.
    QByteArray write() const;

    // Removes the first source entry that names the file (relative entries
    // taken from the directory); false when none does.
    bool removeSource(const QString& directory, const QString& file);

    QString head;
    QString tail;
    QStringList sources;
    QStringList definitions;
    QStringList includeDirectories;
    QStringList compileOptions;
    QStringList otherLines;
};
