#pragma once

// File and directory helpers that QFile and QDir leave out: directories with
// their parents, tree removal and copy, times and modes, symbolic links and a
// small compressed-file format. Names go to the system in the local 8-bit
// encoding; failures come back as false, 0, empty or null, never as exceptions.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

FILE* openFile(const QString& name, const char* mode);
int openFileDescriptor(const QString& name, int flags, mode_t permissions);
// Opens a log file whose name comes from outside for writing, truncated or
// appended to: never through a symbolic link put where it was, and only a
// regular file. False, with the file closed, when that fails.
bool openLogFile(QFile& file, const QString& name, bool truncate);
// Opens a file named from outside for reading when it is a regular file:
// the open never waits for a pipe's writer, and a device is refused. The
// descriptor reads blocking again; -1 otherwise, opened telling a name that
// opened but is no regular file from one that did not open at all, and
// status given the file's status.
int openRegularFileDescriptor(const QString& name, bool followLinks = true, bool* opened = nullptr,
                              struct stat* status = nullptr);
// The same as file, opened in mode (read only, perhaps as text); false, with
// the file closed, otherwise.
bool openRegularFile(QFile& file, const QString& name, QIODevice::OpenMode mode = QIODevice::ReadOnly,
                     bool* opened = nullptr);
// Opens a file named from outside, its name in the system's bytes, without
// waiting for the other end of a pipe: a pipe or a socket is refused with
// ENXIO. A regular file then reads and writes blocking; a device stays
// non-blocking, so that a read with nothing to give ends. -1, with errno
// set, on failure.
int openWithoutWaiting(const char* name, int flags, mode_t permissions);
// How a read of a whole regular file ended: size is the file's size when it
// is too large (or the bytes it had when it grew past the maximum), error
// the reason a read failed.
struct RegularFileRead {
    enum Status { Read, NotOpened, TooLarge, Failed };
    Status status = NotOpened;
    qint64 size = 0;
    QString error;
};
// Reads a whole regular file of at most maximumSize bytes, never blocking on
// a pipe or reading a device, and through a symbolic link only when
// followLinks. Anything but Read leaves bytes empty.
RegularFileRead readRegularFileStatus(const QString& name, qint64 maximumSize, bool followLinks, QByteArray& bytes);
// The same, true only when the file was read.
bool readRegularFile(const QString& name, qint64 maximumSize, bool followLinks, QByteArray& bytes);
// Writes all count bytes to the open descriptor, again after an interrupted
// write; false when a write fails or writes nothing.
bool writeAllToDescriptor(int handle, const char* bytes, qint64 count);

bool makeDirectory(const QString& name);
bool makeDirectoryPath(const QDir& directory);
void makeParentDirectory(const QString& fileName);
QDir parentDirectory(const QDir& directory);
bool removeDirectory(const QString& name);
bool removeDirectoryContents(const QString& name);
bool removeDirectoryTree(const QString& name);
bool removeEmptyDirectories(const QString& name);
// Copies the contents of one existing directory into another, following
// symbolic links; false for a link cycle or a target inside the source.
bool copyDirectory(const QString& from, const QString& to);
void findFilesWithSuffix(const QString& directory, const QString& suffix, QStringList& names);
qint64 directorySize(const QString& directory);

// One entry of a directory listing; a symbolic link counts as what it points to.
struct DirectoryEntry {
    QString name;
    bool isDirectory;
};

// The device and inode of a directory: the same directory under any name.
struct DirectoryIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator<(const DirectoryIdentity& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// The directory read in one pass, as QDir::entryInfoList lists it with the
// default sorting (by name, letter case ignored) and without hidden or system
// entries: its files, with withDirectories also its sub-directories, "." and
// ".." among them. Fills identity from the open directory; false when it
// cannot be opened.
bool listDirectoryEntries(const QString& directory, bool withDirectories, std::vector<DirectoryEntry>& entries,
                          DirectoryIdentity& identity);

bool removeFile(const QString& name);
bool removeFileIn(const QString& directory, const QString& name);
bool renameFile(const QString& from, const QString& to, bool overwrite);
bool copyFileTimesAndMode(const QString& from, const QString& to);
bool setFileWritable(const QString& name, bool writable);
bool setFileWritableIn(const QString& directory, const QString& name, bool writable);
// The modification time as gmtime's calendar fields read back by mktime; 0
// when the file's status cannot be read.
qint64 fileModificationTime(const QString& name);
// The modification time in milliseconds since the epoch, from one stat and
// without the local-time conversion of QFileInfo::lastModified; false when
// the file's status cannot be read (it does not exist).
bool fileModifiedMSecs(const QString& name, qint64& msecs);
bool writeFileWithTime(const QString& name, qint64 count, const char* bytes, bool readOnly, qint64 time);
bool writeFileWithTime(const QString& name, const QByteArray& bytes, bool readOnly, qint64 time);
bool filesEqual(const QString& first, const QString& second);
bool makeSymbolicLink(const QString& target, const QString& linkName);
QString readSymbolicLink(const QString& linkName);

// Compressed files: an 8-byte header (0xB231F47A, 1, little-endian) and a
// qCompress block of the whole content.
bool isCompressedFile(const QString& name);
bool compressFile(const QString& from, const QString& to);
bool uncompressFile(const QString& from, const QString& to);

void toForwardSlashes(QString& text);
QString portablePath(const QString& name, bool absolute);
