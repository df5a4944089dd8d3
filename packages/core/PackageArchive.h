#pragma once
// PackageArchive: the member list of one package archive or packaged
// solution. Reads it from an archive file of either format version, delivers
// and unpacks members, builds a list from files on disk or bytes in memory
// and writes it out as an archive.

#include "project/model/PackageArchiveSink.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>

class PackageArchiveCompressedInputFile;
class PackageArchiveCompressedOutputFile;
class PackageArchiveFilePrivate;
class PackageArchiveIOFileInterface;

// One member: its name (a relative "/"-separated path), size, POSIX mode and
// time, and where its bytes come from.
class PackageArchiveFile : public PackageArchiveEntry {
public:
    enum Source { None = 0, Archive = 1, DiskFile = 2, Memory = 3 };

    PackageArchiveFile(const QString& name, quint32 size, int mode, const QDateTime& lastModified);
    ~PackageArchiveFile() override;
    PackageArchiveFile(const PackageArchiveFile&) = delete;
    PackageArchiveFile& operator=(const PackageArchiveFile&) = delete;

    QString name() const override;
    QDateTime lastModified() const override;
    void setLastModified(const QDateTime& time);
    quint32 size() const;
    void setSize(quint32 size);
    int mode() const;
    void setMode(int mode);
    // No write bit (0222) in the mode.
    bool isReadOnly() const;
    bool isMarked() const { return m_marked; }
    void mark() { m_marked = true; }
    Source source() const;
    QString diskPath() const;

    // Name order by character codes.
    static bool lessThan(const PackageArchiveFile* a, const PackageArchiveFile* b);

private:
    friend class PackageArchive;

    std::unique_ptr<PackageArchiveFilePrivate> d;
    bool m_marked = false;
};

// The archive's state: its open input stream, members and format settings.
class PackageArchiveData {
public:
    PackageArchiveData();
    virtual ~PackageArchiveData();

    std::unique_ptr<PackageArchiveIOFileInterface> input;
    QList<PackageArchiveFile*> files;
    // The members by name, kept only when reading asked for it.
    QList<PackageArchiveFile*> nameIndex;
    bool useNameIndex = false;
    int version = 1;
    int compression = 0;
};

class PackageArchive : public QObject, public PackageArchiveSink {
    Q_OBJECT

public:
    // Archives holding more members, or longer names in all, are refused
    // ("bad table of contents"), so that a hostile table of contents cannot
    // take unbounded memory.
    static constexpr int kMaxMembers = 200000;
    static constexpr qint64 kMaxNameCharacters = 8 << 20;
    // readFile refuses larger members ("member too large"); extraction
    // streams members of any size.
    static constexpr quint32 kMaxReadFileSize = 256u << 20;

    // An empty archive, or one read from the file (throws as readContents).
    explicit PackageArchive(const QString& fileName = QString(), QObject* parent = nullptr);
    ~PackageArchive() override;

    // Replaces the members by the table of contents of the archive file.
    void readContents(const QString& fileName, quint64 startOffset = 0, bool useNameIndex = false);
    void clear();
    const QList<PackageArchiveFile*>& files() const { return d->files; }
    int version() const { return d->version; }
    void setVersion(int version) { d->version = version; }
    // 0 zlib, 1 bzip2; used when writing version 2.
    int compression() const { return d->compression; }
    void setCompression(int compression) { d->compression = compression; }

    QByteArray readFile(const PackageArchiveFile* file);
    // Reads every member's data once, in blocks, and drops it; throws as
    // readFile when a member is short or its stream damaged.
    void readAllMembers();
    QByteArray readFile(const QString& name);
    // Writes one member to a full path; the file gets the member's time and
    // permission bits. The path's last component is replaced, never followed.
    void extractFile(const PackageArchiveFile* file, const QString& path, bool overwrite);
    // extractFile to directory + "/" + the member name, which must stay
    // inside the directory (confinedMemberPath); nothing for a null member.
    void extractFileTo(const PackageArchiveFile* file, const QString& directory, bool overwrite);
    void extractAll(const QString& directory, bool overwrite);
    void extractMarked(const QString& directory, bool overwrite);

    PackageArchiveFile* addFile(const QString& diskPath, const QString& name) override;
    PackageArchiveFile* addFile(const QString& diskPath);
    PackageArchiveFile* addData(const QByteArray& bytes, const QDateTime& time, int mode, const QString& name);
    bool removeFile(const QString& name);

    PackageArchiveFile* findFile(const QString& name) const override;
    // Case-sensitive wildcards over the whole name ("*" also matches "/").
    QList<PackageArchiveFile*> findFiles(const QString& pattern) const;
    PackageArchiveFile* findFirstFile(const QString& pattern) const;
    // The first member named "*_package.xml".
    PackageArchiveFile* findPackageManifest() const;

    // Writes the members as an archive of the object's version (level -1
    // means 7, above 9 means 9). The archive is written beside the file and
    // renamed over it at the end, so a failed write leaves any old file as
    // it was, and the file being read may be written.
    void write(const QString& fileName, int level) override;

    static bool isArchive(const QString& fileName);

    struct Opened {
        std::unique_ptr<PackageArchiveIOFileInterface> stream;
        int version = 0;
        quint32 count = 0;
    };
    // Recognises the archive at the offset: the stream stands at the first
    // table record (version 1) or the contents header (version 2); no stream
    // when the file is not an archive.
    Opened open(const QString& fileName, quint64 startOffset);

protected:
    // Take the file, also when they throw.
    virtual PackageArchiveCompressedInputFile* createInputStream(int method, FILE* file);
    virtual PackageArchiveCompressedOutputFile* createOutputStream(int method, FILE* file, int level);
    virtual void outputFileOpened(FILE* file);
    virtual void inputFileOpened(FILE* file);

private:
    class MemberReader;

    void readTableOfContents(PackageArchiveIOFileInterface& stream, int version, quint32 count);
    // Reads the records; returns where the member data begins.
    quint64 readMembers(PackageArchiveIOFileInterface& stream, int version, quint32 count);
    void appendMember(PackageArchiveFile* file);
    void writeArchive(FILE* file, int level);

    std::unique_ptr<PackageArchiveData> d;
};

// Makes PackageArchive the archive the project model writes packaged
// solutions with (PackageArchiveSink::create).
void registerPackageArchiveFactory();
