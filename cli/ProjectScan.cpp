#include "ProjectScan.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct Entry {
    QByteArray name;
    // A directory or a symbolic link to one.
    bool directory;
    // A symbolic link, to whatever it leads.
    bool link;
};

QByteArray childPath(const QByteArray& directory, const QByteArray& name)
{
    return directory.endsWith('/') ? directory + name : directory + '/' + name;
}

// Names are handed on as text, so a name must come back unchanged from the
// locale's encoding.
bool isValidName(const QByteArray& name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

class Scan {
public:
    Scan(const QByteArray& givenRoot, QStringList& givenProjects, QList<ScanError>& givenErrors)
        : root(givenRoot), projects(givenProjects), errors(givenErrors)
    {
    }

    void run();

private:
    void searchDirectory(const QByteArray& path);
    bool readEntries(const QByteArray& path, std::vector<Entry>& entries);
    void takeProjectFile(const QByteArray& directory, const Entry& entry);
    bool leadsOutside(const QByteArray& link) const;
    void fail(const QByteArray& path, const QByteArray& reason) { errors.append({path, reason}); }

    QByteArray root;
    // The root with every link resolved; empty when it cannot be resolved.
    QByteArray canonicalRoot;
    QStringList& projects;
    QList<ScanError>& errors;
    // Symbolic links to directories are followed, so the device and inode of
    // every directory searched end a link cycle.
    std::set<std::pair<dev_t, ino_t>> visited;
};

// The directory's entries, read and typed while it is open; false when it is
// not to be searched (unreadable, or searched before).
bool Scan::readEntries(const QByteArray& path, std::vector<Entry>& entries)
{
    DIR* handle = opendir(path.constData());
    if (!handle) {
        fail(path, std::strerror(errno));
        return false;
    }
    const int descriptor = dirfd(handle);
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        fail(path, std::strerror(errno));
        closedir(handle);
        return false;
    }
    if (!visited.insert({status.st_dev, status.st_ino}).second) {
        closedir(handle);
        return false;
    }
    for (;;) {
        errno = 0;
        const dirent* found = readdir(handle);
        if (!found) {
            if (errno != 0)
                fail(path, std::strerror(errno));
            break;
        }
        // Kept while the sub-directories are searched, so only what the scan uses.
        const bool hidden = found->d_name[0] == '.';
        Entry entry{QByteArray(found->d_name), found->d_type == DT_DIR, found->d_type == DT_LNK};
        if (found->d_type == DT_UNKNOWN && !hidden)
            entry.link =
                fstatat(descriptor, found->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode);
        if ((entry.link || found->d_type == DT_UNKNOWN) && !hidden)
            entry.directory = fstatat(descriptor, found->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
        if ((entry.directory && !hidden) || strcasecmp(found->d_name, ".project") == 0)
            entries.push_back(entry);
    }
    closedir(handle);
    return true;
}

// Only regular files are opened, and without blocking, so that a named pipe
// or a device cannot stop the scan.
void Scan::takeProjectFile(const QByteArray& directory, const Entry& entry)
{
    if (entry.directory)
        return;
    const QByteArray file = childPath(directory, entry.name);
    const QByteArray cproject = childPath(directory, ".cproject");
    if (cproject.size() >= PATH_MAX) {
        fail(file, std::strerror(ENAMETOOLONG));
        return;
    }
    struct stat status;
    if (stat(cproject.constData(), &status) != 0) {
        if (errno != ENOENT)
            fail(cproject, std::strerror(errno));
        return;
    }
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        fail(cproject, "not a regular file");
        return;
    }
    if (stat(file.constData(), &status) != 0) {
        fail(file, std::strerror(errno));
        return;
    }
    if (S_ISDIR(status.st_mode))
        return;
    if (!S_ISREG(status.st_mode)) {
        fail(file, "not a regular file");
        return;
    }
    const int handle = open(file.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) {
        fail(file, std::strerror(errno));
        return;
    }
    const bool regular = fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
    close(handle);
    if (!regular) {
        fail(file, "not a regular file");
        return;
    }
    projects.append(QFile::decodeName(file));
}

void Scan::searchDirectory(const QByteArray& path)
{
    std::vector<Entry> entries;
    if (!readEntries(path, entries))
        return;
    for (const Entry& entry : entries) {
        if (strcasecmp(entry.name.constData(), ".project") == 0)
            takeProjectFile(path, entry);
    }
    // Hidden sub-directories, "." and ".." among them, are not searched.
    for (const Entry& entry : entries) {
        if (!entry.directory || entry.name.startsWith('.') || entry.name == "TrueREZOVO")
            continue;
        const QByteArray sub = childPath(path, entry.name);
        if (!isValidName(entry.name))
            fail(sub, "name not valid in the locale's encoding");
        else if (sub.size() >= PATH_MAX)
            fail(sub, std::strerror(ENAMETOOLONG));
        else if (entry.link && leadsOutside(sub))
            fail(sub, "link leads outside " + root);
        else
            searchDirectory(sub);
    }
}

bool Scan::leadsOutside(const QByteArray& link) const
{
    char* resolved = realpath(link.constData(), nullptr);
    // One that cannot be resolved fails when it is searched.
    if (!resolved)
        return false;
    const QByteArray target(resolved);
    std::free(resolved);
    return canonicalRoot.isEmpty() ||
           !(target == canonicalRoot || target.startsWith(canonicalRoot + '/') || canonicalRoot == "/");
}

void Scan::run()
{
    if (char* resolved = realpath(root.constData(), nullptr)) {
        canonicalRoot = resolved;
        std::free(resolved);
    }
    searchDirectory(root);
}

} // namespace

QStringList collectDuvurovProjects(const QString& directory, QList<ScanError>& errors)
{
    QStringList projects;
    Scan scan(QFile::encodeName(QFileInfo(directory).absoluteFilePath()), projects, errors);
    scan.run();
    return projects;
}
