#pragma once

// PackageArchiveSink: a package archive as the project model fills it: files
// gathered under names inside the archive, then written out in one piece.
// The archive format provides the implementation and registers its factory.

#include <QDateTime>
#include <QString>

// One file of an archive: its name inside the archive and its time.
class PackageArchiveEntry {
public:
    virtual ~PackageArchiveEntry();

    virtual QString name() const = 0;
    virtual QDateTime lastModified() const = 0;
};

class PackageArchiveSink {
public:
    typedef PackageArchiveSink* (*Factory)();

    virtual ~PackageArchiveSink();

    virtual PackageArchiveEntry* addFile(const QString& file, const QString& name) = 0;
    virtual const PackageArchiveEntry* findFile(const QString& name) const = 0;
    // A negative level means level 7.
    virtual void write(const QString& path, int compressionLevel) = 0;

    static void setFactory(Factory factory);
    // A new empty archive, owned by the caller; throws HException when no
    // archive implementation is registered.
    static PackageArchiveSink* create();
    // Whether a name stays inside the directory the archive is unpacked
    // into: not empty, not absolute, no ".." component.
    static bool isSafeEntryName(const QString& name);
};
