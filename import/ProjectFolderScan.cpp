/*
 * Walks a folder depth first and reports which directory links would lead outside it or repeat a
 * directory already listed. Real directories are walked from the root while the links met on the
 * way are queued; the queue is then worked through, and a link that is followed may add more links
 * to it. Both phases share one set of visited directories, so the result depends on this order.
 * Failures are collected as errors and do not stop the rest of the walk.
 */
#include "ProjectFolderScan.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

class Walk {
public:
    Walk(const QString& directory, const QSet<QString>& skipped, ProjectFolderScan& result)
        : m_directory(directory), m_skipped(skipped), m_result(result)
    {
    }

    void run()
    {
        // The resolved root is what link targets are compared with; without it nothing can be
        // judged, so the scan ends with this one error.
        char* canonical = realpath(QFile::encodeName(m_directory).constData(), nullptr);
        if (!canonical) {
            fail(m_directory, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_canonical = QByteArray(canonical);
        std::free(canonical);
        walkDirectory(QString());
        // Links are followed only once every real directory has been met, so
        // that a link never hides the directory it names.
        for (size_t i = 0; i < m_links.size(); ++i) {
            // Copied, because following the link can append to m_links and move its elements; the
            // loop uses an index for the same reason.
            const QString link = m_links[i];
            takeLink(link);
        }
    }

private:
    QString absolute(const QString& relative) const
    {
        return relative.isEmpty() ? m_directory : m_directory + QLatin1Char('/') + relative;
    }

    void fail(const QString& path, const QString& reason) { m_result.errors.append({path, reason}); }

    bool inside(const QByteArray& canonical) const
    {
        // The added slash keeps "/p/ab" from counting as inside "/p/a". The root "/" needs its own
        // case, since it would become "//".
        return canonical == m_canonical || canonical.startsWith(m_canonical + '/') || m_canonical == "/";
    }

    void walkDirectory(const QString& relative)
    {
        const QString path = absolute(relative);
        DIR* handle = opendir(QFile::encodeName(path).constData());
        if (!handle) {
            fail(path, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        struct stat status;
        // Device and inode identify a directory whatever path led to it, so a second visit ends
        // here and cycles cannot recurse forever.
        if (fstat(dirfd(handle), &status) != 0 || !m_visited.insert({status.st_dev, status.st_ino}).second) {
            closedir(handle);
            return;
        }
        std::vector<QByteArray> directories;
        std::vector<QByteArray> links;
        while (const dirent* found = readdir(handle)) {
            if (found->d_name[0] == '.')
                continue;
            unsigned char type = found->d_type;
            if (type == DT_UNKNOWN) {
                // Some file systems give no type in the entry; the link itself is examined here,
                // not its target.
                if (fstatat(dirfd(handle), found->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = IFTODT(status.st_mode);
            }
            if (type == DT_DIR)
                directories.emplace_back(found->d_name);
            else if (type == DT_LNK)
                links.emplace_back(found->d_name);
        }
        // Closed before recursing, so deep trees do not hold one open handle per level.
        closedir(handle);
        // Sorted, so that the same tree gives the same choice of links anywhere.
        std::sort(directories.begin(), directories.end());
        std::sort(links.begin(), links.end());
        const QString prefix = relative.isEmpty() ? QString() : relative + QLatin1Char('/');
        // Queued before descending: a link "z" here is decided before "a/b" from a subdirectory.
        for (const QByteArray& name : links) {
            const QString child = prefix + QFile::decodeName(name);
            if (!m_skipped.contains(child))
                m_links.push_back(child);
        }
        for (const QByteArray& name : directories) {
            const QString child = prefix + QFile::decodeName(name);
            if (!m_skipped.contains(child))
                walkDirectory(child);
        }
    }

    void takeLink(const QString& relative)
    {
        const QString path = absolute(relative);
        const QByteArray encoded = QFile::encodeName(path);
        struct stat status;
        // Links to files, and broken ones, are listed or passed over as they are.
        if (stat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return;
        char* canonical = realpath(encoded.constData(), nullptr);
        if (!canonical)
            return;
        const bool stays = inside(QByteArray(canonical));
        std::free(canonical);
        if (!stays) {
            m_result.leftOut.append(relative);
            fail(path, QStringLiteral("link leads outside ") + m_directory);
        } else if (m_visited.count({status.st_dev, status.st_ino})) {
            // Already listed under another path: left out, but not an error.
            m_result.leftOut.append(relative);
        } else {
            // The target was not met yet, for example a hidden directory. If "a" and "b" both name
            // it, "a" is walked and "b" is then left out.
            walkDirectory(relative);
        }
    }

    QString m_directory;
    const QSet<QString>& m_skipped;
    ProjectFolderScan& m_result;
    QByteArray m_canonical;
    std::set<std::pair<dev_t, ino_t>> m_visited;
    std::vector<QString> m_links;
};

} // namespace

ProjectFolderScan scanProjectFolder(const QString& directory, const QSet<QString>& skipped)
{
    ProjectFolderScan result;
    Walk(directory, skipped, result).run();
    return result;
}
