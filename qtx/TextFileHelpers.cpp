/*
 * Converts, checks and copies text and files with free functions that keep no state between calls.
 * The file checksums share readFile, which feeds the contents piece by piece to a running sum,
 * while textCrc32 and md5Hex first turn their text into Latin-1 bytes. A filter becomes a list in
 * wildcardPatterns, against which matchesAnyPattern tests a name. copyFile works on descriptors
 * instead: it fills a temporary file through copyContents, sets times and mode, and renames it as
 * the last step.
 */
#include "TextFileHelpers.h"
#include "base/HostServices.h"

#include "FileHelpers.h"
#include "Path.h"
#include "base/Checksums.h"

#include <QDir>
#include <QDomNode>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCopyChunk = 131072;
constexpr size_t kReadChunk = 1 << 17;

// Reads the whole file in pieces and hands each to consume; false when the
// file cannot be opened or read.
// One buffer for the whole file, small enough to stay in the cache, and no
// allocation per read.
template <typename Consume> bool readFile(const QString& path, Consume consume)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const std::unique_ptr<char[]> buffer(new char[kReadChunk]);
    for (;;) {
        const qint64 got = file.read(buffer.get(), qint64(kReadChunk));
        if (got < 0)
            return false;
        // Zero means the end of the file or an error, and the error state tells them apart. For an
        // empty file consume is never called and the result is true.
        if (got == 0)
            return file.error() == QFileDevice::NoError;
        // The next pass overwrites the buffer, so consume must be done with the bytes when it
        // returns.
        consume(buffer.get(), int(got));
    }
}

// Copies from the current position of from up to its end. Both descriptors stay open for the
// caller, and after a failure to may hold part of the data.
bool copyContents(int from, int to)
{
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        const ssize_t got = read(from, buffer.data(), buffer.size());
        if (got < 0) {
            // A signal that arrives before any byte is read is no real failure, so the read is
            // tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (!writeAllToDescriptor(to, buffer.data(), got))
            return false;
    }
}

} // namespace

QString escapeHtml(const QString& text)
{
    QString escaped = text;
    // The ampersand goes first: replaced after "<", it would turn the new "&lt;" into "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    escaped.replace(QChar(0x00B7), QLatin1String("&middot;"));
    return escaped;
}

QString unescapeHtml(const QString& text)
{
    // No replacement but the last one yields "&", so none can make a new reference.
    QString plain = text;
    plain.replace(QLatin1String("&lt;"), QLatin1String("<"));
    plain.replace(QLatin1String("&gt;"), QLatin1String(">"));
    plain.replace(QLatin1String("&quot;"), QLatin1String("\""));
    plain.replace(QLatin1String("&apos;"), QLatin1String("'"));
    plain.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    plain.replace(QLatin1String("&middot;"), QString(QChar(0x00B7)));
    // Being last, this turns "&amp;lt;" into the text "&lt;" and not into "<".
    plain.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return plain;
}

bool hasNonLatin1(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF || c.unicode() == 0)
            return true;
    }
    return false;
}

QString tempFileName(const QString& directory)
{
    QByteArray name = QFile::encodeName(directory) + "/tmpXXXXXX";
    // mkstemp overwrites the six X characters in place with the name it chose.
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return QString();
    // Only the descriptor is closed; the empty file stays and keeps the name taken.
    close(fd);
    return QFile::decodeName(name);
}

QString xmlContentText(const QDomNode& node)
{
    QString text;
    QTextStream stream(&text);
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        child.save(stream, 0);
    stream.flush();
    return text;
}

bool fileCrc32(const QString& path, quint32& crc)
{
    quint32 running = crc32Init();
    const bool read =
        readFile(path, [&running](const char* bytes, int size) { running = crc32Update(bytes, size, running); });
    if (!read)
        return false;
    // Set only after a complete read, so on failure the caller's value is unchanged.
    crc = crc32Final(running);
    return true;
}

quint32 textCrc32(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return crc32(bytes.constData(), bytes.size());
}

QString bytesMd5Hex(const QByteArray& bytes)
{
    MD5Sum sum(bytes.constData(), bytes.size());
    return QString::fromLatin1(sum.hexDigest());
}

QString fileMd5Hex(const QString& path)
{
    MD5Sum sum;
    const bool read = readFile(path, [&sum](const char* bytes, int size) { sum.update(bytes, size); });
    return read ? QString::fromLatin1(sum.hexDigest()) : QString();
}

QString md5Hex(const QString& text)
{
    return bytesMd5Hex(text.toLatin1());
}

QList<QRegExp> wildcardPatterns(const QString& filter)
{
    QList<QRegExp> patterns;
    QChar separator;
    // A semicolon wins over a space, so names may then contain spaces: "my file.c;*.h" gives "my
    // file.c" and "*.h".
    if (filter.contains(QLatin1Char(';')))
        separator = QLatin1Char(';');
    else if (filter.contains(QLatin1Char(' ')))
        separator = QLatin1Char(' ');
    const QStringList parts = separator.isNull() ? QStringList(filter) : filter.split(separator, Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QString pattern = part.trimmed();
        // Blank parts, as after a trailing ";", are dropped. An empty filter gives an empty list,
        // which matches nothing.
        if (!pattern.isEmpty())
            patterns.append(QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard));
    }
    return patterns;
}

bool matchesAnyPattern(const QList<QRegExp>& patterns, const QString& text)
{
    for (const QRegExp& pattern : patterns) {
        if (pattern.exactMatch(text))
            return true;
    }
    return false;
}

bool copyFile(const QString& source, const QString& target, bool makeFolders)
{
    const QString sourceName = Path::normalised(source);
    const QByteArray sourceBytes = QFile::encodeName(sourceName);
    struct stat sourceStatus;
    // Tested before any folder is made, so a missing source leaves no new folders behind.
    if (stat(sourceBytes.constData(), &sourceStatus) != 0)
        return false;

    // The root and "." normalise to the empty text but still name a directory.
    QString targetName = Path::normalised(target);
    if (targetName.isEmpty())
        targetName = target;
    if (makeFolders)
        makeDirectoryPath(QDir(QFileInfo(targetName).absolutePath()));
    if (QFileInfo(targetName).isDir())
        targetName = Path::normalised(targetName + QLatin1Char('/') + QFileInfo(sourceName).fileName());
    QByteArray targetBytes = QFile::encodeName(targetName);

    // A target that is a link is copied onto the file it names, as writing
    // through the link would, and the link itself is kept.
    struct stat targetStatus;
    if (lstat(targetBytes.constData(), &targetStatus) == 0 && S_ISLNK(targetStatus.st_mode)) {
        // realpath allocates its result, hence the free. The resolved name also puts the temporary
        // file into the real file's directory.
        if (char* real = realpath(targetBytes.constData(), nullptr)) {
            targetBytes = real;
            std::free(real);
        }
    }

    // Only a regular file is copied: a pipe is never waited on, and a
    // device, which could be read without end, is refused.
    const int from = openRegularFileDescriptor(sourceName, true, nullptr, &sourceStatus);
    if (from < 0)
        return false;

    // Written under a short temporary name beside the target, so that the
    // target is replaced only by a complete copy.
    QByteArray tempBytes = targetBytes.left(targetBytes.lastIndexOf('/') + 1) + ".copyXXXXXX";
    // For "/a/b.txt" the template is "/a/.copyXXXXXX". The shared directory keeps both names on
    // one file system, which rename needs.
    const int to = mkostemp(tempBytes.data(), O_CLOEXEC);
    if (to < 0) {
        close(from);
        return false;
    }
    const bool copied = copyContents(from, to);
    close(from);
    if (!copied) {
        close(to);
        unlink(tempBytes.constData());
        return false;
    }

    // The times are set after the last write, since a write would renew the modification time.
    const struct timespec times[2] = {{sourceStatus.st_atime, 0}, {sourceStatus.st_mtime, 0}};
    futimens(to, times);
    const mode_t keptBits = S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX;
    // mkostemp creates the file with mode 0600, so the mode must be set. With a mask of 022, a
    // source mode of 04777 gives 0755.
    fchmod(to, (sourceStatus.st_mode & keptBits) & ~fileCreationMask());

    // close can report a delayed write error; rename is then not reached and the target stays as
    // it was.
    if (close(to) != 0 || rename(tempBytes.constData(), targetBytes.constData()) != 0) {
        unlink(tempBytes.constData());
        return false;
    }
    return true;
}

QStringList readTextFileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringList();
    QTextStream stream(&file);
    const QString text = stream.readAll();
    // Text after the last line feed counts as a line: "a\nb\n" gives "a", "b" and "". Without the
    // test for empty text, split would return one empty part.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}
