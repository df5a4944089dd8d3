#include "FileHelpers.h"
#include "base/HostServices.h"

#include "Path.h"
#include "TextFileHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned char kCompressedHeader[8] = {0x7A, 0xF4, 0x31, 0xB2, 0x01, 0x00, 0x00, 0x00};
constexpr int kCompareChunk = 1024;
// qCompress needs the input plus about 1% in one byte array.
constexpr qint64 kMaxCompressInput = 2000000000;
// Deflate cannot expand more than about 1032 to 1; a larger stated length
// marks a damaged block and must not drive the allocation.
constexpr qint64 kMaxInflateRatio = 1100;

QByteArray systemName(const QString& name)
{
    return QFile::encodeName(name);
}

QByteArray compressedHeader()
{
    return QByteArray(reinterpret_cast<const char*>(kCompressedHeader), sizeof kCompressedHeader);
}

// The default listing of a directory (files and directories by name, letter
// case ignored, no hidden entries); false when the directory cannot be read,
// which an empty listing would hide.
bool listDirectory(const QString& name, QFileInfoList& entries)
{
    DIR* handle = opendir(systemName(name).constData());
    if (!handle)
        return false;
    closedir(handle);
    entries = QDir(name).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    return true;
}

QString absoluteName(const QString& name)
{
    return QDir::cleanPath(QDir(name).absolutePath());
}

bool isSameOrInside(const QString& inner, const QString& outer)
{
    if (inner == outer)
        return true;
    const QString prefix = outer.endsWith(pathSeparator) ? outer : outer + pathSeparator;
    return inner.startsWith(prefix);
}

// Canonical names of the directories being walked, from the top down: a
// directory reached again through a link is a cycle.
using DirectoryChain = QStringList;

bool enterDirectory(const QString& name, DirectoryChain& chain)
{
    const QString canonical = QFileInfo(name).canonicalFilePath();
    if (canonical.isEmpty() || chain.contains(canonical))
        return false;
    chain.append(canonical);
    return true;
}

bool copyDirectoryContents(const QString& from, const QString& to, DirectoryChain& chain)
{
    const QFileInfo source(from);
    const QFileInfo target(to);
    if (!source.isDir() || !target.isDir())
        return false;
    const QString canonical = source.canonicalFilePath();
    // Copying a directory into itself or below itself would copy the copy again.
    if (chain.contains(canonical) || isSameOrInside(target.canonicalFilePath(), canonical))
        return false;
    QFileInfoList entries;
    if (!listDirectory(from, entries))
        return false;
    chain.append(canonical);
    bool copied = true;
    for (const QFileInfo& entry : entries) {
        const QString sourceName = from + pathSeparator + entry.fileName();
        if (entry.isDir()) {
            const QString targetName = to + pathSeparator + entry.fileName();
            const QFileInfo targetEntry(targetName);
            if (!targetEntry.exists())
                QDir(to).mkdir(entry.fileName());
            else if (!targetEntry.isDir())
                copied = false;
            copied = copied && QFileInfo(targetName).isDir() &&
                     copyDirectoryContents(QFileInfo(sourceName).absoluteFilePath(),
                                           QFileInfo(targetName).absoluteFilePath(), chain);
        } else if (entry.isFile()) {
            copied = copyFile(sourceName, to, false);
        }
        if (!copied)
            break;
    }
    chain.removeLast();
    return copied;
}

void findFilesBelow(const QString& directory, const QString& suffix, QStringList& names, DirectoryChain& chain)
{
    QFileInfoList entries;
    if (!enterDirectory(directory, chain) || !listDirectory(directory, entries))
        return;
    for (const QFileInfo& entry : entries) {
        const QString name = directory + pathSeparator + entry.fileName();
        if (entry.isDir())
            findFilesBelow(name, suffix, names, chain);
        else if (entry.isFile() && entry.suffix() == suffix)
            names.append(name);
    }
    chain.removeLast();
}

qint64 sizeBelow(const QString& directory, DirectoryChain& chain)
{
    QFileInfoList entries;
    if (!enterDirectory(directory, chain) || !listDirectory(directory, entries))
        return 0;
    qint64 total = 0;
    for (const QFileInfo& entry : entries) {
        total += entry.size();
        if (entry.isDir())
            total += sizeBelow(directory + pathSeparator + entry.fileName(), chain);
    }
    chain.removeLast();
    return total;
}

// Runs an operation on a descriptor of the directory, so that relative names
// resolve there without changing the process's working directory.
template <typename Operation> bool inDirectory(const QString& directory, Operation operation)
{
    const int handle = open(systemName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        return false;
    const bool result = operation(handle);
    close(handle);
    return result;
}

bool setWritableAt(int directoryHandle, const QString& name, bool writable)
{
    const int handle = openat(directoryHandle, systemName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status;
    bool changed = fstat(handle, &status) == 0;
    if (changed) {
        const mode_t mode = writable ? (status.st_mode | S_IWUSR) : (status.st_mode & ~mode_t(S_IWUSR));
        changed = fchmod(handle, mode & 07777) == 0;
    }
    close(handle);
    return changed;
}

} // namespace

bool writeAllToDescriptor(int handle, const char* bytes, qint64 count)
{
    while (count > 0) {
        const ssize_t written = write(handle, bytes, size_t(count));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= written;
    }
    return true;
}

FILE* openFile(const QString& name, const char* mode)
{
    return std::fopen(systemName(name).constData(), mode);
}

int openFileDescriptor(const QString& name, int flags, mode_t permissions)
{
    return open(systemName(name).constData(), flags, permissions);
}

namespace {

// Opens without waiting for the other end of a pipe and without taking a
// terminal as the controlling one.
int openNonBlocking(const char* name, int flags, mode_t permissions)
{
    return open(name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, permissions);
}

bool setBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

} // namespace

int openRegularFileDescriptor(const QString& name, bool followLinks, bool* opened, struct stat* status)
{
    const int fd = openNonBlocking(systemName(name).constData(), O_RDONLY | (followLinks ? 0 : O_NOFOLLOW), 0);
    if (opened)
        *opened = fd >= 0;
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !setBlocking(fd)) {
        close(fd);
        return -1;
    }
    if (status)
        *status = info;
    return fd;
}

int openWithoutWaiting(const char* name, int flags, mode_t permissions)
{
    const int fd = openNonBlocking(name, flags, permissions);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        close(fd);
        errno = ENXIO;
        return -1;
    }
    if (S_ISREG(info.st_mode))
        setBlocking(fd);
    return fd;
}

bool openRegularFile(QFile& file, const QString& name, QIODevice::OpenMode mode, bool* opened)
{
    file.close();
    const int fd = openRegularFileDescriptor(name, true, opened);
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    return true;
}

RegularFileRead readRegularFileStatus(const QString& name, qint64 maximumSize, bool followLinks, QByteArray& bytes)
{
    RegularFileRead result;
    bytes.clear();
    struct stat info;
    const int fd = openRegularFileDescriptor(name, followLinks, nullptr, &info);
    if (fd < 0)
        return result;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return result;
    }
    if (info.st_size > maximumSize) {
        result.status = RegularFileRead::TooLarge;
        result.size = info.st_size;
        return result;
    }
    // As many bytes as fstat gave, and one more: the buffer is not sized to
    // the maximum. A file that grew since is read on a MiB at a time, and
    // refused as a larger one would be.
    bytes = file.read(qint64(info.st_size) + 1);
    while (bytes.size() > info.st_size && bytes.size() <= maximumSize && file.error() == QFileDevice::NoError) {
        const QByteArray more = file.read(std::min<qint64>(qint64(1) << 20, maximumSize + 1 - bytes.size()));
        if (more.isEmpty())
            break;
        bytes += more;
    }
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        result.status = RegularFileRead::Failed;
        result.error = file.errorString();
        return result;
    }
    if (bytes.size() > maximumSize) {
        result.status = RegularFileRead::TooLarge;
        result.size = bytes.size();
        bytes.clear();
        return result;
    }
    result.status = RegularFileRead::Read;
    result.size = bytes.size();
    return result;
}

bool readRegularFile(const QString& name, qint64 maximumSize, bool followLinks, QByteArray& bytes)
{
    return readRegularFileStatus(name, maximumSize, followLinks, bytes).status == RegularFileRead::Read;
}

bool openLogFile(QFile& file, const QString& name, bool truncate)
{
    file.close();
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (truncate ? 0 : O_APPEND);
    const int fd = openFileDescriptor(name, flags, 0666);
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (truncate && ftruncate(fd, 0) != 0)) {
        close(fd);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return false;
    }
    return true;
}

bool makeDirectory(const QString& name)
{
    return makeDirectoryPath(QDir(name));
}

bool makeDirectoryPath(const QDir& directory)
{
    if (directory.exists())
        return true;
    if (directory.isRoot())
        return false;
    const QString absolute = absoluteName(directory.path());
    const QDir parent = parentDirectory(directory);
    if (!parent.exists() && absoluteName(parent.path()) != absolute)
        makeDirectoryPath(parent);
    return QDir().mkdir(absolute);
}

void makeParentDirectory(const QString& fileName)
{
    if (!fileName.isEmpty())
        makeDirectoryPath(QFileInfo(fileName).absoluteDir());
}

QDir parentDirectory(const QDir& directory)
{
    const QString absolute = absoluteName(directory.path());
    const QString parent = absolute.left(absolute.lastIndexOf(pathSeparator));
    // The parent of a top-level directory is the root, not the working directory.
    return QDir(parent.isEmpty() ? QString(pathSeparator) : parent);
}

bool removeDirectory(const QString& name)
{
    return rmdir(systemName(Path::normalised(name)).constData()) == 0;
}

bool removeDirectoryContents(const QString& name)
{
    QFileInfoList entries;
    if (!listDirectory(name, entries))
        return true;
    for (const QFileInfo& entry : entries) {
        const QString entryName = entry.absoluteFilePath();
        // Links are removed, never followed, so the walk stays inside the tree.
        if (entry.isSymLink()) {
            removeFile(entryName);
        } else if (entry.isDir()) {
            removeDirectoryContents(entryName);
            removeDirectory(entryName);
        } else {
            removeFile(entryName);
        }
    }
    return true;
}

bool removeDirectoryTree(const QString& name)
{
    removeDirectoryContents(name);
    return removeDirectory(name);
}

bool removeEmptyDirectories(const QString& name)
{
    QString current = absoluteName(name);
    while (QDir(current).exists()) {
        if (!QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            break;
        if (!removeDirectory(current) || QDir(current).isRoot())
            break;
        current = absoluteName(parentDirectory(QDir(current)).path());
    }
    return true;
}

bool copyDirectory(const QString& from, const QString& to)
{
    DirectoryChain chain;
    return copyDirectoryContents(from, to, chain);
}

void findFilesWithSuffix(const QString& directory, const QString& suffix, QStringList& names)
{
    DirectoryChain chain;
    findFilesBelow(absoluteName(directory), suffix, names, chain);
}

qint64 directorySize(const QString& directory)
{
    DirectoryChain chain;
    return sizeBelow(directory, chain);
}

bool listDirectoryEntries(const QString& directory, bool withDirectories, std::vector<DirectoryEntry>& entries,
                          DirectoryIdentity& identity)
{
    entries.clear();
    DIR* handle = opendir(systemName(directory).constData());
    if (!handle)
        return false;
    const int descriptor = dirfd(handle);
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        closedir(handle);
        return false;
    }
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    while (const dirent* found = readdir(handle)) {
        const char* name = found->d_name;
        const bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
        if (name[0] == '.' && !dots)
            continue;
        unsigned char type = found->d_type;
        if (type == DT_UNKNOWN) {
            if (fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = IFTODT(status.st_mode);
        }
        bool isDirectory = type == DT_DIR;
        if (type == DT_LNK) {
            // A broken link is a system entry; a link to anything else is kept.
            if (fstatat(descriptor, name, &status, 0) != 0)
                continue;
            isDirectory = S_ISDIR(status.st_mode);
        } else if (type != DT_DIR && type != DT_REG) {
            continue;
        }
        if (isDirectory && !withDirectories)
            continue;
        entries.push_back({QFile::decodeName(QByteArray(name)), isDirectory});
    }
    closedir(handle);
    // QDir's order: std::sort on the lower-case names, ties left as the sort leaves them.
    if (entries.size() > 1) {
        std::vector<std::pair<QString, DirectoryEntry>> keyed;
        keyed.reserve(entries.size());
        for (DirectoryEntry& entry : entries)
            keyed.emplace_back(entry.name.toLower(), std::move(entry));
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            entries[i] = std::move(keyed[i].second);
    }
    return true;
}

bool removeFile(const QString& name)
{
    return unlink(systemName(Path::normalised(name)).constData()) == 0;
}

bool removeFileIn(const QString& directory, const QString& name)
{
    return inDirectory(directory, [&](int handle) {
        return unlinkat(handle, systemName(Path::normalised(name)).constData(), 0) == 0;
    });
}

bool renameFile(const QString& from, const QString& to, bool overwrite)
{
    const QByteArray fromName = systemName(from);
    const QByteArray toName = systemName(to);
    struct stat source;
    struct stat target;
    // Without a source the target must stay.
    if (lstat(fromName.constData(), &source) != 0)
        return false;
    if (lstat(toName.constData(), &target) == 0) {
        if (!overwrite)
            return false;
        // A directory cannot be removed as a file; any other target is
        // replaced by rename itself, so a failed rename keeps it.
        if (S_ISDIR(target.st_mode) && !(source.st_dev == target.st_dev && source.st_ino == target.st_ino))
            return false;
    }
    return rename(fromName.constData(), toName.constData()) == 0;
}

bool copyFileTimesAndMode(const QString& from, const QString& to)
{
    const int handle = open(systemName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status;
    const bool haveStatus = fstat(handle, &status) == 0;
    close(handle);
    if (!haveStatus)
        return false;
    const QByteArray target = systemName(to);
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    utimensat(AT_FDCWD, target.constData(), times, 0);
    chmod(target.constData(), (status.st_mode & 0777) & ~fileCreationMask());
    return true;
}

bool setFileWritable(const QString& name, bool writable)
{
    return setWritableAt(AT_FDCWD, name, writable);
}

bool setFileWritableIn(const QString& directory, const QString& name, bool writable)
{
    return inDirectory(directory, [&](int handle) { return setWritableAt(handle, name, writable); });
}

qint64 fileModificationTime(const QString& name)
{
    struct stat status;
    if (stat(systemName(name).constData(), &status) != 0)
        return 0;
    struct tm fields;
    if (!gmtime_r(&status.st_mtime, &fields))
        return 0;
    return qint64(mktime(&fields));
}

bool fileModifiedMSecs(const QString& name, qint64& msecs)
{
    struct stat status;
    if (stat(systemName(name).constData(), &status) != 0)
        return false;
    msecs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return true;
}

bool writeFileWithTime(const QString& name, qint64 count, const char* bytes, bool readOnly, qint64 time)
{
    if (count < 0 || (count > 0 && !bytes))
        return false;
    const QByteArray fileName = systemName(name);
    const int handle = open(fileName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (handle < 0)
        return false;
    struct stat status;
    const bool written = writeAllToDescriptor(handle, bytes, count) && fstat(handle, &status) == 0;
    if (close(handle) != 0 || !written)
        return false;
    const struct timespec times[2] = {{time_t(time), 0}, {time_t(time), 0}};
    utimensat(AT_FDCWD, fileName.constData(), times, 0);
    if (readOnly)
        chmod(fileName.constData(), (status.st_mode & 07777) & ~mode_t(S_IWUSR));
    return true;
}

bool writeFileWithTime(const QString& name, const QByteArray& bytes, bool readOnly, qint64 time)
{
    return writeFileWithTime(name, bytes.size(), bytes.constData(), readOnly, time);
}

bool filesEqual(const QString& first, const QString& second)
{
    const QFileInfo firstInfo(first);
    const QFileInfo secondInfo(second);
    if (!firstInfo.exists() || !secondInfo.exists() || firstInfo.size() != secondInfo.size())
        return false;
    QFile firstFile(first);
    QFile secondFile(second);
    if (!firstFile.open(QIODevice::ReadOnly) || !secondFile.open(QIODevice::ReadOnly))
        return false;
    char firstPiece[kCompareChunk];
    char secondPiece[kCompareChunk];
    for (;;) {
        const qint64 firstLength = firstFile.read(firstPiece, kCompareChunk);
        const qint64 secondLength = secondFile.read(secondPiece, kCompareChunk);
        if (firstLength < 0 || firstLength != secondLength || memcmp(firstPiece, secondPiece, size_t(firstLength)) != 0)
            return false;
        if (firstLength == 0)
            return true;
    }
}

bool makeSymbolicLink(const QString& target, const QString& linkName)
{
    return symlink(systemName(target).constData(), systemName(linkName).constData()) == 0;
}

QString readSymbolicLink(const QString& linkName)
{
    char buffer[4096];
    const ssize_t length = readlink(systemName(linkName).constData(), buffer, sizeof buffer - 1);
    if (length < 0)
        return QString();
    return QFile::decodeName(QByteArray(buffer, int(length)));
}

bool isCompressedFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) && file.read(sizeof kCompressedHeader) == compressedHeader();
}

bool compressFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly) || source.size() > kMaxCompressInput)
        return false;
    const QByteArray content = source.readAll();
    if (content.isEmpty() || source.error() != QFileDevice::NoError)
        return false;
    const QByteArray block = qCompress(content);
    if (block.isEmpty())
        return false;
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray header = compressedHeader();
    const bool written = target.write(header) == header.size() && target.write(block) == block.size();
    return written && target.flush();
}

bool uncompressFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly) || source.read(sizeof kCompressedHeader) != compressedHeader())
        return false;
    const QByteArray block = source.readAll();
    if (block.size() < 4 || source.error() != QFileDevice::NoError)
        return false;
    const qint64 statedLength =
        qint64(quint8(block[0])) << 24 | quint8(block[1]) << 16 | quint8(block[2]) << 8 | quint8(block[3]);
    if (statedLength > qint64(block.size()) * kMaxInflateRatio)
        return false;
    const QByteArray content = qUncompress(block);
    if (content.size() != statedLength)
        return false;
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return target.write(content) == content.size() && target.flush();
}

void toForwardSlashes(QString& text)
{
    text.replace(QLatin1Char('\\'), pathSeparator);
    if (text.endsWith(pathSeparator))
        text.chop(1);
}

QString portablePath(const QString& name, bool absolute)
{
    QString text = absolute ? QFileInfo(name).absoluteFilePath() : name;
    toForwardSlashes(text);
    return text;
}
