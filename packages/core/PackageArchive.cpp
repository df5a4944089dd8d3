/*
 * Reads, edits and writes package archives in two layouts: a table of members followed by their
 * bytes, end to end, in a stream that is usually compressed. readContents turns the table into
 * member objects and keeps the input stream open, because the bytes are fetched later through
 * MemberReader. Adding and removing change just the member list; disk files are read when they are
 * needed. Both extractFile and write fill a temporary file beside the target and rename it into
 * place, so a failure on the way leaves the old target as it was. Errors are thrown as HException.
 */
#include "PackageArchive.h"

#include "ConfinedPath.h"
#include "PackageArchiveFilePrivate.h"
#include "PackageArchiveStreams.h"

#include "base/ByteReader.h"
#include "base/HException.h"
#include "qtx/FileHelpers.h"
#include "qtx/TextFileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegExp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr quint32 kVersion1Magic = 0xB231F47A;
constexpr quint32 kVersion2Magic = 0x71F5C6B1;
constexpr quint32 kContentsMagic = 0x4152C3C8;
// The 1024-byte name field is followed by offset (4), size (4), read-only flag (1), padding (3)
// and time (4), which makes 1040.
constexpr int kVersion1RecordSize = 1040;
constexpr int kVersion1NameField = 1024;
constexpr int kVersion2HeaderSize = 20;
// Name length (2), offset (4), size (4), mode (4) and time (4) make 18; the name itself follows
// each record.
constexpr int kVersion2RecordSize = 18;
constexpr int kCopyBlock = 256 * 1024;
constexpr int kFileBuffer = 64 * 1024;

[[noreturn]] void fail(const std::string& text)
{
    throw HException(text);
}

std::string utf8(const QString& string)
{
    return string.toUtf8().toStdString();
}

// Stores the low byte first, so 0x1234 becomes 34 12; the reading side expects the same order.
void putU16(QByteArray& bytes, int at, quint16 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

void putU32(QByteArray& bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// An invalid time is stored as 0, which timeOf gives back as the start of 1970 in UTC.
quint32 secondsOf(const QDateTime& time)
{
    return time.isValid() ? quint32(time.toSecsSinceEpoch()) : 0;
}

QDateTime timeOf(quint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
}

// A new file beside target, created exclusively (mode 0666 less the
// file-creation mask); -1 with errno set when it cannot be made.
int createSiblingFile(const QString& directory, const QString& target, QString& created)
{
    // The file must lie in the target's own directory, as a rename cannot cross file systems. The
    // cut to 64 characters leaves room for the random part and the ending: in UTF-8 that is at
    // most 192 bytes of name and about 14 more, below the usual limit of 255.
    const QString stem = directory + QLatin1String("/.") + QFileInfo(target).fileName().left(64) + QLatin1Char('.');
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = stem + QString::number(QRandomGenerator::global()->generate(), 36) + QLatin1String(".part");
        const int handle =
            ::open(QFile::encodeName(created).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Just a name collision is worth another try. Other errors go back at once with errno
        // intact, since extractFile tests it for ENOENT.
        if (handle >= 0 || errno != EEXIST)
            return handle;
    }
    return -1;
}

// Gives "." for "a", "/" for "/a" and "/x" for "/x/a".
QString directoryOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Removes a file made beside its target unless it was put in place.
class SiblingFile {
public:
    // Runs on every way out, exceptions included, so a half-written file does not stay behind.
    ~SiblingFile()
    {
        if (handle >= 0)
            ::close(handle);
        if (!path.isEmpty())
            ::unlink(QFile::encodeName(path).constData());
    }
    // To be called once the file has its final name; with an empty path the destructor has nothing
    // to unlink.
    void placed() { path.clear(); }

    // createSiblingFile sets this even when it fails, so its callers clear it in that case.
    QString path;
    // Set to -1 as soon as the descriptor is closed or handed on, or the destructor would close it
    // a second time.
    int handle = -1;
};

// Moves the new file over path; without overwrite an existing file stays and
// false comes back.
bool placeFile(const QString& from, const QString& to, bool overwrite)
{
    // On failure errno tells the reason; extractFile uses EEXIST to report a file that may not be
    // overwritten.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (overwrite)
        return ::rename(source.constData(), target.constData()) == 0;
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the flag: a hard link is exclusive as well.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // link fails with EEXIST when the target exists. After it succeeds both names stand for the
    // same file, so dropping the source name completes the move.
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

QRegExp wildcard(const QString& pattern)
{
    // The callers use exactMatch, so the pattern has to cover the whole name; "*" also matches
    // across slashes.
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
}

} // namespace

PackageArchiveFile::PackageArchiveFile(const QString& name, quint32 size, int mode, const QDateTime& lastModified)
    : d(new PackageArchiveFilePrivate(name, size, quint16(mode), lastModified))
{
}

PackageArchiveFile::~PackageArchiveFile() = default;

QString PackageArchiveFile::name() const
{
    return d->name;
}

QDateTime PackageArchiveFile::lastModified() const
{
    return d->lastModified;
}

void PackageArchiveFile::setLastModified(const QDateTime& time)
{
    d->lastModified = time;
}

quint32 PackageArchiveFile::size() const
{
    return d->size;
}

void PackageArchiveFile::setSize(quint32 size)
{
    d->size = size;
}

int PackageArchiveFile::mode() const
{
    return d->flags();
}

void PackageArchiveFile::setMode(int mode)
{
    // Modes are kept in 16 bits, as many as readMembers takes from a version 2 record.
    d->setFlags(quint16(mode));
}

bool PackageArchiveFile::isReadOnly() const
{
    // 0x92 is octal 0222, the write bits of owner, group and others. Mode 0444 gives 0 and is
    // read-only; 0644 leaves 0200 and is not.
    return (mode() & 0x92) == 0;
}

PackageArchiveFile::Source PackageArchiveFile::source() const
{
    return Source(d->state());
}

QString PackageArchiveFile::diskPath() const
{
    return d->diskPath();
}

// The name index is sorted by this order, and the search in findFile must compare the same way.
bool PackageArchiveFile::lessThan(const PackageArchiveFile* a, const PackageArchiveFile* b)
{
    return a->name() < b->name();
}

PackageArchiveData::PackageArchiveData() = default;

PackageArchiveData::~PackageArchiveData()
{
    // The list owns the members; the name index holds the same pointers and must not delete them.
    qDeleteAll(files);
}

// Delivers a member's bytes in pieces, from the archive's stream, the disk
// file or the bytes held, exactly the member's size of them.
class PackageArchive::MemberReader {
public:
    // Reading from the archive moves the one input stream that all readers share, and the seek
    // happens just here. One reader must therefore be finished before the next is made.
    MemberReader(PackageArchive& archive, const PackageArchiveFile& file) : m_archive(archive), m_file(file)
    {
        // The size recorded in the member decides how much is delivered: a disk file that has
        // grown since is cut there, and one that has shrunk makes read throw.
        m_left = file.size();
        if (file.source() == PackageArchiveFile::DiskFile) {
            m_handle = ::open(QFile::encodeName(file.diskPath()).constData(), O_RDONLY | O_CLOEXEC);
            if (m_handle < 0)
                fail("cannot read file " + utf8(file.name()));
        } else if (file.source() == PackageArchiveFile::Archive && m_left > 0) {
            if (!archive.d->input)
                fail("cannot read file " + utf8(file.name()) + " from archive");
            archive.d->input->seek(file.d->dataOffset());
        } else if (file.source() == PackageArchiveFile::None) {
            // A member without a source delivers nothing, whatever its size says.
            m_left = 0;
        }
    }
    ~MemberReader()
    {
        if (m_handle >= 0)
            ::close(m_handle);
    }
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;

    quint64 left() const { return m_left; }

    // Fills up to length bytes (fewer only at the member's end); throws when
    // the source holds fewer bytes than the member's size.
    int read(char* buffer, int length)
    {
        // Compared in 64 bits, because a member can be larger than an int holds; the result is at
        // most length and fits.
        const int want = int(std::min<quint64>(quint64(length), m_left));
        if (want <= 0)
            return 0;
        switch (m_file.source()) {
        case PackageArchiveFile::Archive:
            if (m_archive.d->input->read(buffer, want) != want)
                fail("cannot read file " + utf8(m_file.name()) + " from archive");
            break;
        case PackageArchiveFile::DiskFile:
            // A single read may return fewer bytes than asked for, so the piece is collected until
            // it is full. An early end of the file counts as an error.
            for (int done = 0; done < want;) {
                const ssize_t got = ::read(m_handle, buffer + done, size_t(want - done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    fail("cannot read file " + utf8(m_file.name()));
                done += int(got);
            }
            break;
        case PackageArchiveFile::Memory: {
            const QByteArray& data = m_file.d->data();
            // What was delivered so far is the position: with size 100 and 40 left, copying goes
            // on at byte 60.
            const quint64 at = m_file.size() - m_left;
            // setSize can change the size apart from the bytes held, so the range is tested before
            // the copy.
            if (at + quint64(want) > quint64(data.size()))
                fail("cannot read file " + utf8(m_file.name()));
            std::memcpy(buffer, data.constData() + at, size_t(want));
            break;
        }
        case PackageArchiveFile::None:
            return 0;
        }
        m_left -= quint64(want);
        return want;
    }

private:
    PackageArchive& m_archive;
    const PackageArchiveFile& m_file;
    quint64 m_left = 0;
    int m_handle = -1;
};

PackageArchive::PackageArchive(const QString& fileName, QObject* parent) : QObject(parent), d(new PackageArchiveData)
{
    if (!fileName.isEmpty())
        readContents(fileName, 0, false);
}

PackageArchive::~PackageArchive() = default;

// Drops the members, the index and the input stream. Pointers to members handed out earlier are
// invalid afterwards; version and compression keep their values.
void PackageArchive::clear()
{
    qDeleteAll(d->files);
    d->files.clear();
    d->nameIndex.clear();
    d->useNameIndex = false;
    d->input.reset();
}

// Replaces the contents with those of the archive that begins at startOffset in the file. The old
// contents go first, so after any exception the archive is empty.
void PackageArchive::readContents(const QString& fileName, quint64 startOffset, bool useNameIndex)
{
    clear();
    if (!QFileInfo::exists(fileName))
        fail(utf8(fileName) + " does not exist");
    try {
        Opened opened = open(fileName, startOffset);
        if (!opened.stream)
            fail("unsupported package file format");
        d->version = opened.version;
        if (opened.version != 1 && opened.version != 2)
            fail("unsupported package file version");
        // The stream has to outlive this call, as the members hold just offsets into it.
        d->input = std::move(opened.stream);
        readTableOfContents(*d->input, opened.version, opened.count);
    } catch (...) {
        // Removes the members that were read before the table turned out to be bad.
        clear();
        throw;
    }
    if (useNameIndex) {
        // Equal names stand last read first, as inserting each before the
        // first name not less than its own would leave them.
        d->nameIndex = d->files;
        // Members a1, b, a2, where a1 and a2 share a name, become a2, b, a1 and after the stable
        // sort a2, a1, b, so an indexed search finds a2.
        std::reverse(d->nameIndex.begin(), d->nameIndex.end());
        std::stable_sort(d->nameIndex.begin(), d->nameIndex.end(), &PackageArchiveFile::lessThan);
        d->useNameIndex = true;
    }
}

// Recognises the layout by its first bytes and gives back a stream that stands behind what was
// read. A result without a stream means that the file cannot be opened or has no known layout.
// Until a stream takes the file over, each early return has to close it here.
PackageArchive::Opened PackageArchive::open(const QString& fileName, quint64 startOffset)
{
    Opened opened;
    FILE* file = openFile(fileName, "rb");
    if (!file)
        return opened;
    std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
    if (startOffset != 0 && fseeko(file, off_t(startOffset), SEEK_SET) != 0) {
        std::fclose(file);
        return opened;
    }
    // Called with the file already at startOffset and before any byte of the header is read.
    inputFileOpened(file);
    // Eight bytes are enough to tell the three layouts apart, and each of them has at least that
    // many.
    unsigned char header[8];
    if (std::fread(header, 1, sizeof header, file) != sizeof header) {
        std::fclose(file);
        return opened;
    }
    const ByteReader reader(header, sizeof header, false);
    ByteCursor cursor;
    const quint32 magic = reader.readU32(cursor);
    if (magic == kVersion1Magic) {
        // The rest of the 12-byte header is not read.
        if (fseeko(file, 4, SEEK_CUR) != 0) {
            std::fclose(file);
            return opened;
        }
        // Version 1 has no field for the method; its data always goes through method 0.
        std::unique_ptr<PackageArchiveIOFileInterface> stream(createInputStream(0, file));
        unsigned char contents[8];
        try {
            // These eight bytes are the first of the unpacked data, which is why readMembers
            // counts 8 before the version 1 table. Data that cannot be unpacked means no archive,
            // not an error.
            if (stream->read(contents, sizeof contents) != int(sizeof contents))
                return opened;
        } catch (const HException&) {
            return opened;
        }
        const ByteReader contentsReader(contents, sizeof contents, false);
        ByteCursor at;
        if (contentsReader.readU32(at) != kContentsMagic)
            return opened;
        opened.count = contentsReader.readU32(at);
        opened.version = 1;
        opened.stream = std::move(stream);
    } else if (magic == kVersion2Magic) {
        const quint16 format = reader.readU16(cursor);
        // The upper four bits give the compression method and the lower twelve the version: 0x1002
        // is method 1, version 2. The method is kept so that write uses it again.
        const int method = format >> 12;
        d->compression = method;
        std::unique_ptr<PackageArchiveIOFileInterface> stream(createInputStream(method, file));
        // A version-2 header naming version 1 describes no layout: refused.
        if ((format & 0xFFF) != 2)
            return opened;
        opened.version = 2;
        opened.stream = std::move(stream);
    } else if (magic == kContentsMagic) {
        // A bare version 1 table without the outer header and without compression. The count is
        // already in the eight bytes read.
        opened.count = reader.readU32(cursor);
        opened.version = 1;
        // Its data offsets count from the contents magic.
        opened.stream.reset(new PackageArchiveIOFile(file, qint64(startOffset)));
    } else {
        std::fclose(file);
    }
    return opened;
}

void PackageArchive::readTableOfContents(PackageArchiveIOFileInterface& stream, int version, quint32 count)
{
    // Member data follows the table without gaps, as every writer lays it
    // out; offsets that overlap would let a small archive unpack to many
    // times its contents.
    quint64 expected = readMembers(stream, version, count);
    // With two version 1 members the table ends at 8 + 2 * 1040 = 2088, so the first offset must
    // be 2088; if that member has 100 bytes, the second must be 2188.
    for (const PackageArchiveFile* file : qAsConst(d->files)) {
        if (file->d->dataOffset() != expected)
            fail("bad table of contents");
        expected += file->size();
    }
    // Each size can be valid alone while the sum passes what 32-bit offsets reach, hence the
    // 64-bit total.
    if (expected > 0xFFFFFFFFu)
        fail("bad table of contents");
}

// Appends one member for each record to the list and returns the offset at which the table ends,
// counted in unpacked bytes. For version 2 the count passed in is replaced by the one in the
// stream.
quint64 PackageArchive::readMembers(PackageArchiveIOFileInterface& stream, int version, quint32 count)
{
    qint64 nameCharacters = 0;
    // Tested before the loop, so that a huge count in the header fails before any record is read.
    auto checkBounds = [&](quint32 members) {
        if (members > quint32(kMaxMembers))
            fail("bad table of contents");
    };
    // Limits the length of all names together, not of a single one.
    auto addName = [&](int length) {
        nameCharacters += length;
        if (nameCharacters > kMaxNameCharacters)
            fail("bad table of contents");
    };
    if (version == 1) {
        checkBounds(count);
        char record[kVersion1RecordSize];
        for (quint32 i = 0; i < count; ++i) {
            if (stream.read(record, kVersion1RecordSize) != kVersion1RecordSize)
                fail("bad table of contents");
            // A name that fills the whole field has no terminating NUL.
            const void* nul = std::memchr(record, 0, kVersion1NameField);
            const int nameLength = nul ? int(static_cast<const char*>(nul) - record) : kVersion1NameField;
            addName(nameLength);
            const ByteReader reader(record, sizeof record, false);
            ByteCursor cursor(kVersion1NameField);
            const quint32 offset = reader.readU32(cursor);
            const quint32 size = reader.readU32(cursor);
            const quint8 readOnly = reader.readU8(cursor);
            reader.skip(cursor, 3);
            const quint32 time = reader.readU32(cursor);
            // Version 1 knows just a read-only flag, which becomes mode 0444 (0x124) or 0666
            // (0x1B6).
            auto* file = new PackageArchiveFile(QString::fromLatin1(record, nameLength), size, readOnly ? 0x124 : 0x1B6,
                                                timeOf(time));
            file->d->setState(PackageArchiveFile::Archive);
            file->d->setDataOffset(offset);
            d->files.append(file);
        }
        // The 8 bytes are the contents magic and the count, which open has already taken from the
        // stream.
        return 8 + quint64(kVersion1RecordSize) * count;
    }
    char header[kVersion2HeaderSize];
    if (stream.read(header, kVersion2HeaderSize) != kVersion2HeaderSize)
        fail("bad header");
    ByteCursor headerCursor;
    // The count is in the first four bytes; the other sixteen are not used.
    count = ByteReader(header, sizeof header, false).readU32(headerCursor);
    checkBounds(count);
    QByteArray name;
    for (quint32 i = 0; i < count; ++i) {
        char record[kVersion2RecordSize];
        if (stream.read(record, kVersion2RecordSize) != kVersion2RecordSize)
            fail("bad table of contents");
        const ByteReader reader(record, sizeof record, false);
        ByteCursor cursor;
        const quint16 nameLength = reader.readU16(cursor);
        const quint32 offset = reader.readU32(cursor);
        const quint32 size = reader.readU32(cursor);
        const quint32 mode = reader.readU32(cursor);
        const quint32 time = reader.readU32(cursor);
        // Counted by the stored length and before the buffer grows. The stored length is also what
        // moves the data offsets, even where a NUL ends the name earlier.
        addName(nameLength);
        name.resize(nameLength);
        if (stream.read(name.data(), nameLength) != nameLength)
            fail("bad table of contents");
        const int nul = name.indexOf('\0');
        auto* file = new PackageArchiveFile(QString::fromLatin1(name.constData(), nul < 0 ? nameLength : nul), size,
                                            int(mode & 0xFFFF), timeOf(time));
        file->d->setState(PackageArchiveFile::Archive);
        file->d->setDataOffset(offset);
        d->files.append(file);
    }
    // Two members with names of 5 and 7 bytes give 20 + 36 + 12 = 68.
    return kVersion2HeaderSize + quint64(kVersion2RecordSize) * count + quint64(nameCharacters);
}

// Returns the whole member in one array. A null file or a member without a source gives an empty
// array, the same as a member of size 0, while a failed read throws. Bytes held in memory are
// returned without the size limit.
QByteArray PackageArchive::readFile(const PackageArchiveFile* file)
{
    if (!file || file->source() == PackageArchiveFile::None)
        return QByteArray();
    if (file->source() == PackageArchiveFile::Memory)
        return file->d->data();
    quint64 size = file->size();
    if (file->source() == PackageArchiveFile::DiskFile) {
        struct stat status;
        if (::stat(QFile::encodeName(file->diskPath()).constData(), &status) != 0)
            fail("cannot read file " + utf8(file->name()));
        // The present size of the disk file counts here, not the one recorded when it was added.
        size = quint64(status.st_size);
    }
    // Must come before the allocation below, as the size in a table is just a claim until the
    // bytes are read.
    if (size > kMaxReadFileSize)
        fail("member too large");
    if (file->source() == PackageArchiveFile::DiskFile) {
        QFile disk(file->diskPath());
        if (!disk.open(QIODevice::ReadOnly))
            fail("cannot read file " + utf8(file->name()));
        return disk.read(qint64(size));
    }
    // Needs no clearing: the read either fills all of it or throws.
    QByteArray bytes(int(size), Qt::Uninitialized);
    MemberReader reader(*this, *file);
    reader.read(bytes.data(), bytes.size());
    return bytes;
}

// Reads every member to its end and drops the bytes, so that a damaged or short one throws.
// Working in blocks keeps the memory use the same for large members.
void PackageArchive::readAllMembers()
{
    std::vector<char> buffer(kCopyBlock);
    for (const PackageArchiveFile* file : qAsConst(d->files)) {
        MemberReader reader(*this, *file);
        while (reader.left() > 0)
            reader.read(buffer.data(), int(buffer.size()));
    }
}

// An unknown name gives an empty array, because findFile then returns null.
QByteArray PackageArchive::readFile(const QString& name)
{
    return readFile(findFile(name));
}

// Writes one member to exactly the given path, which is not checked against any directory here;
// extractFileTo does that for member names. A null file is ignored.
void PackageArchive::extractFile(const PackageArchiveFile* file, const QString& path, bool overwrite)
{
    if (!file)
        return;
    // Saves the work when the target is already there. placeFile tests again at the end, since a
    // file may appear in the meantime.
    if (pathExists(path) && !overwrite)
        fail("cannot overwrite file " + utf8(path));
    const QString directory = directoryOf(path);
    SiblingFile output;
    output.handle = createSiblingFile(directory, path, output.path);
    // The directory is made just when its absence was the reason for the failure, and then one
    // more attempt follows.
    if (output.handle < 0 && errno == ENOENT) {
        makeDirectoryPath(QDir(directory));
        output.handle = createSiblingFile(directory, path, output.path);
    }
    if (output.handle < 0) {
        // No file was made, and after a name collision the path would belong to somebody else's
        // file, which the destructor must not remove.
        output.path.clear();
        fail("cannot create output file " + utf8(path));
    }

    MemberReader reader(*this, *file);
    // A small member gets a buffer of its own size. For an empty one the buffer is empty too, but
    // then the loop does not run.
    std::vector<char> buffer(size_t(std::min<quint64>(reader.left(), kCopyBlock)));
    while (reader.left() > 0) {
        const int got = reader.read(buffer.data(), int(buffer.size()));
        if (!writeAllToDescriptor(output.handle, buffer.data(), got))
            fail("cannot write to output file " + utf8(path));
    }

    struct stat status;
    const mode_t current = ::fstat(output.handle, &status) == 0 ? status.st_mode : 0;
    // Set after the last write, since writing would change the modification time again. Access and
    // modification time get the same value.
    const timespec times[2] = {{qint64(secondsOf(file->lastModified())), 0},
                               {qint64(secondsOf(file->lastModified())), 0}};
    ::futimens(output.handle, times);
    // The nine permission bits come from the member; set-user-ID, set-group-ID and sticky bits
    // come from the new file. A member mode of 0104755 thus gives 0755 on a plain new file. The
    // file-creation mask does not apply to fchmod.
    if (::fchmod(output.handle, ((current & 0x1E00) | (mode_t(file->mode()) & 0xE1FF)) & 07777) != 0)
        fail("cannot set mode of output file " + utf8(path));
    ::close(output.handle);
    output.handle = -1;
    if (!placeFile(output.path, path, overwrite)) {
        if (errno == EEXIST)
            fail("cannot overwrite file " + utf8(path));
        fail("cannot create output file " + utf8(path));
    }
    output.placed();
}

// The path is checked directly before each extraction, also when extractAll has already checked
// the name.
void PackageArchive::extractFileTo(const PackageArchiveFile* file, const QString& directory, bool overwrite)
{
    if (file)
        extractFile(file, confinedMemberPath(directory, file->name()), overwrite);
}

// The first pass covers names and links, not existing files: without overwrite the first existing
// file ends the run, and the members before it stay extracted.
void PackageArchive::extractAll(const QString& directory, bool overwrite)
{
    // Every name is checked before anything is written.
    for (const PackageArchiveFile* file : qAsConst(d->files))
        confinedMemberPath(directory, file->name());
    for (const PackageArchiveFile* file : qAsConst(d->files))
        extractFileTo(file, directory, overwrite);
}

// Checks just the marked members, so an unsafe name among the others does not stop the extraction.
void PackageArchive::extractMarked(const QString& directory, bool overwrite)
{
    for (const PackageArchiveFile* file : qAsConst(d->files)) {
        if (file->isMarked())
            confinedMemberPath(directory, file->name());
    }
    for (const PackageArchiveFile* file : qAsConst(d->files)) {
        if (file->isMarked())
            extractFileTo(file, directory, overwrite);
    }
}

// Takes ownership of the member. In the index it goes before members of equal name, so the newest
// is found first, as in readContents.
void PackageArchive::appendMember(PackageArchiveFile* file)
{
    d->files.append(file);
    if (d->useNameIndex) {
        const auto at = std::lower_bound(d->nameIndex.begin(), d->nameIndex.end(), file, &PackageArchiveFile::lessThan);
        d->nameIndex.insert(at, file);
    }
}

// Records size, mode and time now, but no contents: the disk file must still be there when the
// member is read or the archive is written. An existing member of that name is turned into this
// one and keeps its place in the list.
PackageArchiveFile* PackageArchive::addFile(const QString& diskPath, const QString& name)
{
    // Opening the file shows at once that it can be read, which stat alone would not.
    const int handle = openFileDescriptor(diskPath, O_RDONLY | O_CLOEXEC, 0);
    if (handle < 0)
        fail("cannot read " + utf8(diskPath));
    struct stat status;
    const bool statted = ::fstat(handle, &status) == 0;
    ::close(handle);
    if (!statted)
        fail("cannot read " + utf8(diskPath));
    // The tables have 32 bits for the size.
    if (quint64(status.st_size) > 0xFFFFFFFFu)
        fail("member too large");
    const QDateTime time = timeOf(quint32(status.st_mtime));
    PackageArchiveFile* file = findFile(name);
    if (file) {
        file->setSize(quint32(status.st_size));
        // The mask removes the set-user-ID, set-group-ID and sticky bits: 0104755 becomes 0100755.
        file->setMode(int(status.st_mode & 0xE1FF));
        file->setLastModified(time);
    } else {
        file = new PackageArchiveFile(name, quint32(status.st_size), int(status.st_mode & 0xE1FF), time);
        appendMember(file);
    }
    file->d->setState(PackageArchiveFile::DiskFile);
    file->d->setDiskPath(diskPath);
    return file;
}

PackageArchiveFile* PackageArchive::addFile(const QString& diskPath)
{
    return addFile(diskPath, diskPath);
}

// Adds a member whose contents are the given bytes, or gives an existing member of that name new
// contents, mode and time.
PackageArchiveFile* PackageArchive::addData(const QByteArray& bytes, const QDateTime& time, int mode,
                                            const QString& name)
{
    PackageArchiveFile* file = findFile(name);
    if (file) {
        file->setMode(mode);
        file->setLastModified(time);
    } else {
        file = new PackageArchiveFile(name, 0, mode, time);
        appendMember(file);
    }
    file->d->setData(bytes);
    return file;
}

bool PackageArchive::removeFile(const QString& name)
{
    for (int i = 0; i < d->files.size(); ++i) {
        PackageArchiveFile* file = d->files.at(i);
        if (file->name() != name)
            continue;
        // Both lists must lose the pointer before the member is deleted. The index search does
        // nothing when no index is in use.
        d->files.removeAt(i);
        d->nameIndex.removeOne(file);
        delete file;
        return true;
    }
    return false;
}

// Among equal names the index gives the one added last, the plain search the first in the list.
// Null when there is none.
PackageArchiveFile* PackageArchive::findFile(const QString& name) const
{
    if (d->useNameIndex) {
        const auto at =
            std::lower_bound(d->nameIndex.begin(), d->nameIndex.end(), name,
                             [](const PackageArchiveFile* file, const QString& key) { return file->name() < key; });
        // lower_bound gives the first name not less than the key, which may be the end or a
        // different name.
        return at != d->nameIndex.end() && (*at)->name() == name ? *at : nullptr;
    }
    for (PackageArchiveFile* file : qAsConst(d->files)) {
        if (file->name() == name)
            return file;
    }
    return nullptr;
}

// The matches come in list order and still belong to the archive.
QList<PackageArchiveFile*> PackageArchive::findFiles(const QString& pattern) const
{
    const QRegExp expression = wildcard(pattern);
    QList<PackageArchiveFile*> found;
    for (PackageArchiveFile* file : qAsConst(d->files)) {
        if (expression.exactMatch(file->name()))
            found.append(file);
    }
    return found;
}

PackageArchiveFile* PackageArchive::findFirstFile(const QString& pattern) const
{
    const QRegExp expression = wildcard(pattern);
    for (PackageArchiveFile* file : qAsConst(d->files)) {
        if (expression.exactMatch(file->name()))
            return file;
    }
    return nullptr;
}

// Takes the first match in list order; the name may have directories in front, as in
// a/b_package.xml.
PackageArchiveFile* PackageArchive::findPackageManifest() const
{
    return findFirstFile(QStringLiteral("*_package.xml"));
}

// Tests the header and, for compressed version 1, the contents magic. The table is not read, so
// readContents may still refuse the file.
bool PackageArchive::isArchive(const QString& fileName)
{
    PackageArchive probe;
    return probe.open(fileName, 0).stream != nullptr;
}

void PackageArchive::write(const QString& fileName, int level)
{
    // A negative level means 7 and anything above 9 becomes 9, while 0 stays 0.
    level = level < 0 ? 7 : std::min(level, 9);
    if (d->version != 1 && d->version != 2)
        fail("unsupported package file version");
    // Version 1 keeps one byte of its 1024 for the final NUL; version 2 stores the length in 16
    // bits.
    const qint64 maxName = d->version == 1 ? kVersion1NameField - 1 : 0xFFFF;
    for (PackageArchiveFile* file : qAsConst(d->files)) {
        // Names are stored as Latin-1 with one byte for each character, so writeArchive can take
        // the character count as the byte count.
        if (hasNonLatin1(file->name()))
            fail("filename not representable: " + utf8(file->name()));
        if (file->name().size() > maxName)
            fail("filename too long");
        // The table gives the size the file has now, which is what is read.
        if (file->source() == PackageArchiveFile::DiskFile) {
            struct stat status;
            if (::stat(QFile::encodeName(file->diskPath()).constData(), &status) != 0)
                fail("cannot read file " + utf8(file->name()));
            if (quint64(status.st_size) > 0xFFFFFFFFu)
                fail("member too large");
            file->setSize(quint32(status.st_size));
        }
    }

    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    SiblingFile output;
    output.handle = createSiblingFile(directoryOf(absolute), absolute, output.path);
    if (output.handle < 0) {
        output.path.clear();
        fail("cannot open output file");
    }
    struct stat previous;
    // A replaced archive passes its permissions on to the new file; a new one keeps those from its
    // creation.
    if (::stat(QFile::encodeName(absolute).constData(), &previous) == 0)
        ::fchmod(output.handle, previous.st_mode & 07777);
    FILE* file = ::fdopen(output.handle, "wb");
    if (!file)
        fail("cannot open output file");
    // The descriptor now belongs to the FILE. Before this point a failure leaves it to the
    // destructor of output.
    output.handle = -1;
    std::setvbuf(file, nullptr, _IOFBF, kFileBuffer);
    outputFileOpened(file);
    writeArchive(file, level);
    // Renaming last lets an archive be written over itself: its members are read from the old file
    // while the new one grows, and the open input stream keeps the old file readable afterwards.
    if (::rename(QFile::encodeName(output.path).constData(), QFile::encodeName(absolute).constData()) != 0)
        fail("cannot open output file");
    output.placed();
}

// Writes the plain header and then, through the output stream, the count, the table and the member
// bytes. The offsets are worked out from the sizes before any data is written, so each member must
// deliver exactly its size. The caller gives up the file.
void PackageArchive::writeArchive(FILE* file, int level)
{
    const quint32 count = quint32(d->files.size());
    quint64 tableSize = 0;
    quint64 dataSize = 0;
    for (const PackageArchiveFile* member : qAsConst(d->files)) {
        tableSize += d->version == 1 ? kVersion1RecordSize : kVersion2RecordSize + quint64(member->name().size());
        dataSize += member->size();
    }
    // Must agree with what readMembers returns for the same table, or reading would refuse the
    // archive.
    const quint64 dataStart = (d->version == 1 ? 8 : kVersion2HeaderSize) + tableSize;
    // Offsets are 32-bit.
    if (dataStart + dataSize > 0xFFFFFFFFu) {
        std::fclose(file);
        fail("archive too large");
    }

    QByteArray header;
    if (d->version == 1) {
        // Each record is counted twice here. One member of 100 bytes gives 1040 + 1140 = 2180, and
        // the hint is 2180 + 21 + 13 = 2214. It is stored high byte first, unlike the other
        // numbers, and open skips it.
        quint32 t = kVersion1RecordSize * count;
        for (const PackageArchiveFile* member : qAsConst(d->files))
            t += kVersion1RecordSize + member->size();
        const quint32 hint = t + t / 100 + 13;
        header.fill('\0', 12);
        putU32(header, 0, kVersion1Magic);
        putU32(header, 4, 1);
        for (int i = 0; i < 4; ++i)
            header[8 + i] = char((hint >> (24 - 8 * i)) & 0xFF);
    } else {
        header.fill('\0', 8);
        putU32(header, 0, kVersion2Magic);
        // Puts the method above the twelve version bits, the reverse of the split in open.
        putU16(header, 4, quint16((d->compression << 12) | 2));
    }
    if (std::fwrite(header.constData(), 1, size_t(header.size()), file) != size_t(header.size())) {
        std::fclose(file);
        fail("cannot write header");
    }
    // Takes the file over, so nothing below closes it. Version 1 uses method 0 whatever the
    // compression setting says.
    std::unique_ptr<PackageArchiveCompressedOutputFile> stream(
        createOutputStream(d->version == 1 ? 0 : d->compression, file, level));

    QByteArray contents;
    if (d->version == 1) {
        contents.fill('\0', 8);
        putU32(contents, 0, kContentsMagic);
        putU32(contents, 4, count);
    } else {
        contents.fill('\0', kVersion2HeaderSize);
        putU32(contents, 0, count);
    }
    if (stream->write(contents.constData(), contents.size()) != contents.size())
        fail("cannot write header2");

    // Cannot overflow, as the total was tested above. Offsets count unpacked bytes from the start
    // of the stream, so the plain header is not included.
    quint32 offset = quint32(dataStart);
    QByteArray record;
    for (const PackageArchiveFile* member : qAsConst(d->files)) {
        const QByteArray name = member->name().toLatin1();
        if (d->version == 1) {
            record.fill('\0', kVersion1RecordSize);
            std::memcpy(record.data(), name.constData(), size_t(name.size()));
            putU32(record, 1024, offset);
            putU32(record, 1028, member->size());
            // Version 1 keeps nothing else of the mode: 0755 is read back as 0666.
            putU32(record, 1032, member->isReadOnly() ? 1 : 0);
            putU32(record, 1036, secondsOf(member->lastModified()));
            if (stream->write(record.constData(), record.size()) != record.size())
                fail("cannot write table of contents");
        } else {
            record.fill('\0', kVersion2RecordSize);
            putU16(record, 0, quint16(name.size()));
            putU32(record, 2, offset);
            putU32(record, 6, member->size());
            putU32(record, 10, quint32(member->mode()));
            putU32(record, 14, secondsOf(member->lastModified()));
            if (stream->write(record.constData(), record.size()) != record.size())
                fail("cannot write table of contents");
            // The name follows without a NUL; its length is in the record.
            if (stream->write(name.constData(), name.size()) != name.size())
                fail("cannot write table of contents filename");
        }
        offset += member->size();
    }

    std::vector<char> buffer(kCopyBlock);
    // The same order as in the table, on which the offsets depend.
    for (const PackageArchiveFile* member : qAsConst(d->files)) {
        MemberReader reader(*this, *member);
        while (reader.left() > 0) {
            const int got = reader.read(buffer.data(), int(buffer.size()));
            if (stream->write(buffer.data(), got) != got)
                fail("cannot write file");
        }
    }
    // Comes after the last member and before write renames the file.
    stream->finish();
}

// A method other than 0 or 1 throws, and the file is closed first because no stream has taken it
// over.
PackageArchiveCompressedInputFile* PackageArchive::createInputStream(int method, FILE* file)
{
    if (method == 0)
        return new PackageArchiveCompressedGzInputFile(file);
    if (method == 1)
        return new PackageArchiveCompressedBzInputFile(file);
    std::fclose(file);
    fail("unsupported compression algorithm");
}

// Treats the file in the same way as createInputStream when the method is unknown.
PackageArchiveCompressedOutputFile* PackageArchive::createOutputStream(int method, FILE* file, int level)
{
    if (method == 0)
        return new PackageArchiveCompressedGzOutputFile(file, level);
    if (method == 1)
        return new PackageArchiveCompressedBzOutputFile(file, level);
    std::fclose(file);
    fail("unsupported compression algorithm");
}

// Does nothing here; write calls it before the first byte goes out.
void PackageArchive::outputFileOpened(FILE*) {}

void PackageArchive::inputFileOpened(FILE*) {}

void registerPackageArchiveFactory()
{
    // Each call makes a new archive without members.
    PackageArchiveSink::setFactory([]() -> PackageArchiveSink* { return new PackageArchive; });
}
