/*
 * Holds a file's bytes in one QByteArray and lets them be read, changed, searched and written
 * back. The constructor fills the array through readWholeFile; afterwards the edits touch only
 * memory, until save or saveAs hands the array to write. Two flags steer the edits: m_readOnly
 * refuses changes, and m_fixedSize refuses those that would shift or resize the data. Becoming
 * read-only always sets m_fixedSize too. The BinaryEditInterface functions at the top are
 * byte-by-byte fallbacks for stores without faster versions of their own.
 */
#include "FileBinaryEdit.h"

#include "base/Trace.h"
#include "gui/core/BackupFiles.h"
#include "gui/widgets/RezovoCheckedFile.h"
#include "qtx/AtomicSave.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

BinaryEditInterface::~BinaryEditInterface() = default;

// Goes through insertByte once for each byte, stepping the position so that the bytes end up in
// their given order.
bool BinaryEditInterface::insertBytes(uint32_t position, const QByteArray& bytes)
{
    if (isFixedSize())
        return false;
    for (int i = 0; i < bytes.size(); ++i)
        if (!insertByte(position + uint32_t(i), uint8_t(bytes[i])))
            return false;
    return true;
}

QString BinaryEditInterface::saveWarning() const
{
    return QString();
}

// Tries each start in turn and compares through byteAt. The end is exclusive and is cut to the
// store's size: with 10 bytes and a needle of 3, the last start tried is 7.
int BinaryEditInterface::indexOf(const QByteArray& bytes, int from, int end) const
{
    end = std::min(end, size());
    if (bytes.isEmpty() || from < 0)
        return -1;
    for (int p = from; p + bytes.size() <= end; ++p) {
        int i = 0;
        for (; i < bytes.size(); ++i) {
            uint8_t value = 0;
            bool ok = false;
            byteAt(uint32_t(p + i), value, ok);
            if (!ok || value != uint8_t(bytes[i]))
                break;
        }
        if (i == bytes.size())
            return p;
    }
    return -1;
}

bool readWholeFile(const QString& name, QByteArray& bytes)
{
    bytes.clear();
    const int handle = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status;
    // Checked on the open handle, so the answer is about the file that will be read. The size
    // limit has to hold before the cast to int below; directories and devices are turned away as
    // well.
    if (::fstat(handle, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > FileBinaryEdit::maximumSize) {
        ::close(handle);
        return false;
    }
    QByteArray buffer(int(status.st_size), Qt::Uninitialized);
    // Huge pages where the system gives them on request: a large file then
    // costs a few hundred page faults instead of one every 4 KiB.
    const uintptr_t hugePage = 2 * 1024 * 1024;
    // The start is rounded up and the end down, so that the advice covers only whole 2 MiB pages
    // inside the buffer. A buffer at 0x300100 gives a first page at 0x400000. A small buffer may
    // hold no whole page; last is then not above first and the call is skipped.
    const uintptr_t first = (uintptr_t(buffer.data()) + hugePage - 1) & ~(hugePage - 1);
    const uintptr_t last = (uintptr_t(buffer.data()) + uintptr_t(buffer.size())) & ~(hugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    qint64 done = 0;
    // A read may return fewer bytes than asked for, so it continues from done until the buffer is
    // full or the file ends. An interrupted read is simply repeated.
    while (done < buffer.size()) {
        const ssize_t got = ::read(handle, buffer.data() + done, size_t(buffer.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Part of a file would be saved as the whole of it.
            ::close(handle);
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    ::close(handle);
    // A file that shrank while it was read keeps what was there.
    buffer.truncate(int(done));
    bytes = buffer;
    return true;
}

FileBinaryEdit::FileBinaryEdit(const Path& path) : m_path(path)
{
    // Without a path the flags keep their defaults: writable, growable and unmodified.
    if (path.isEmpty())
        return;
    path.refresh();
    m_readOnly = m_fixedSize = !path.isWritable();
    // A file that could not be read is not to be replaced by a save.
    if (path.exists() && !readWholeFile(path.toString(), m_bytes))
        m_readOnly = m_fixedSize = true;
}

FileBinaryEdit::~FileBinaryEdit() = default;

void FileBinaryEdit::byteAt(uint32_t position, uint8_t& value, bool& ok) const
{
    ok = position < uint32_t(m_bytes.size());
    value = ok ? uint8_t(m_bytes.constData()[position]) : 0;
}

bool FileBinaryEdit::setByte(uint32_t position, uint8_t value)
{
    // An overwrite is allowed in a fixed-size store; only read-only or a position past the end
    // refuses it.
    if (m_readOnly || position >= uint32_t(m_bytes.size()))
        return false;
    m_bytes[int(position)] = char(value);
    m_modified = true;
    return true;
}

bool FileBinaryEdit::insertByte(uint32_t position, uint8_t value)
{
    return insertBytes(position, QByteArray(1, char(value)));
}

bool FileBinaryEdit::insertBytes(uint32_t position, const QByteArray& bytes)
{
    // Both sums are made in 64 bits so that they cannot wrap. The first limits an insertion beyond
    // the end, where the gap counts too; the second limits one inside the data.
    if (m_fixedSize || uint64_t(position) + uint64_t(bytes.size()) > uint64_t(maximumSize) ||
        uint64_t(m_bytes.size()) + uint64_t(bytes.size()) > uint64_t(maximumSize))
        return false;
    if (bytes.isEmpty())
        return true;
    if (position < uint32_t(m_bytes.size())) {
        m_bytes.insert(int(position), bytes);
    } else {
        // An insertion past the end first fills the gap with zeros. Two bytes at position 6 of a
        // 4-byte store make bytes 4 and 5 zero and the size 8. At exactly the end, resize has
        // nothing to do and returns true.
        if (!resize(position))
            return false;
        m_bytes.append(bytes);
    }
    m_modified = true;
    return true;
}

bool FileBinaryEdit::removeByte(uint32_t position)
{
    if (position >= uint32_t(m_bytes.size()))
        return false;
    if (m_fixedSize) {
        // A read-only store keeps its bytes.
        if (m_readOnly)
            return false;
        // Zeroing keeps the offsets of all later bytes.
        m_bytes[int(position)] = 0;
    } else {
        m_bytes.remove(int(position), 1);
    }
    m_modified = true;
    return true;
}

bool FileBinaryEdit::resize(uint32_t newSize)
{
    if (m_fixedSize || newSize > uint32_t(maximumSize))
        return false;
    const int oldSize = m_bytes.size();
    if (int(newSize) == oldSize)
        return true;
    // QByteArray leaves the added bytes uninitialized when it grows, hence the memset of the new
    // tail.
    m_bytes.resize(int(newSize));
    if (int(newSize) > oldSize)
        std::memset(m_bytes.data() + oldSize, 0, size_t(int(newSize) - oldSize));
    m_modified = true;
    return true;
}

int FileBinaryEdit::indexOf(char byte, int from) const
{
    // A negative start means the beginning here, whereas the search for several bytes answers -1
    // to it.
    if (from < 0)
        from = 0;
    if (from >= m_bytes.size())
        return -1;
    const char* data = m_bytes.constData();
    const void* hit = std::memchr(data + from, byte, size_t(m_bytes.size() - from));
    return hit ? int(static_cast<const char*>(hit) - data) : -1;
}

int FileBinaryEdit::count(char byte) const
{
    return int(std::count(m_bytes.constBegin(), m_bytes.constEnd(), byte));
}

int FileBinaryEdit::indexOf(const QByteArray& bytes, int from, int end) const
{
    end = std::min(end, m_bytes.size());
    // The length is compared with end - from instead of adding it to from, which could overflow an
    // int near the largest size.
    if (bytes.isEmpty() || from < 0 || from >= end || bytes.size() > end - from)
        return -1;
    const char* data = m_bytes.constData();
    const int length = bytes.size();
    // memchr runs through memory many times faster than memmem: it looks
    // for the needle's byte that is rarest in a sample of the data, and
    // memmem takes over when that byte turns out to be common.
    int counts[256] = {};
    // 64 bits: near the largest size a step would pass the end of an int.
    const int64_t sampleStep = std::max((end - from) / 16, 1);
    // Counts byte values in windows of up to 4096 bytes spread over the range. For 1,600,000 bytes
    // the step is 100,000, which gives 16 windows. The minimum step of 1 keeps the loop moving
    // when the range is shorter than 16 bytes.
    for (int64_t at = from; at < end; at += sampleStep)
        for (int64_t i = at; i < std::min<int64_t>(at + 4096, end); ++i)
            ++counts[uint8_t(data[i])];
    int rarest = 0;
    for (int i = 1; i < length; ++i)
        if (counts[uint8_t(bytes[i])] < counts[uint8_t(bytes[rarest])])
            rarest = i;
    const char byte = bytes[rarest];
    // The last place where the whole needle still fits. The scan looks for the rarest byte, which
    // lies rarest bytes further on, so its bounds are shifted by that much: for a 2-byte needle
    // with rarest 1 in the range 0 to 10, last is 8 and the scan covers 1 to 9.
    const char* const last = data + end - length;
    const char* scan = data + from + rarest;
    int misses = 0;
    while (scan <= last + rarest) {
        const void* found = std::memchr(scan, byte, size_t(last + rarest - scan + 1));
        if (!found)
            return -1;
        const char* start = static_cast<const char*>(found) - rarest;
        if (std::memcmp(start, bytes.constData(), size_t(length)) == 0)
            return int(start - data);
        scan = static_cast<const char*>(found) + 1;
        if (++misses > 4096) {
            // Steps back from the scan position to a needle start, one past the candidate that
            // just failed, so memmem skips no possible match.
            const char* rest = scan - rarest;
            const void* hit = ::memmem(rest, size_t(data + end - rest), bytes.constData(), size_t(length));
            return hit ? int(static_cast<const char*>(hit) - data) : -1;
        }
    }
    return -1;
}

void FileBinaryEdit::setData(const QByteArray& bytes)
{
    if (bytes.constData() != m_bytes.constData())
        m_bytes = bytes;
}

// Returns the state before the switch, not the new one. Switching read-only off leaves the size
// fixed; setFixedSize(false) is what lets the store grow again.
bool FileBinaryEdit::toggleReadOnly()
{
    const bool was = m_readOnly;
    m_readOnly = !was;
    if (m_readOnly)
        m_fixedSize = true;
    return was;
}

void FileBinaryEdit::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (readOnly)
        m_fixedSize = true;
}

void FileBinaryEdit::setFixedSize(bool fixed)
{
    m_fixedSize = fixed || m_readOnly;
}

bool FileBinaryEdit::write(const Path& target)
{
    // The backups are rotated before the target is replaced, and the atomic save is told to make
    // none itself. A text returned by the rotation does not stop the save; it becomes part of the
    // warning once the save has succeeded.
    const QString backups = rotateBackupFiles(target);
    QString reason;
    m_saveWarning.clear();
    if (saveFileAtomically(target.toString(), m_bytes, SaveBackup::None, &reason)) {
        if (!backups.isEmpty())
            m_saveWarning = QStringLiteral("Saved %1 %2").arg(target.toString(), backups);
        return true;
    }
    if (messageMask & 1)
        trace("error", 1, "Can't write %s: %s", QFile::encodeName(target.toString()).constData(),
              reason.toLocal8Bit().constData());
    return false;
}

bool FileBinaryEdit::save()
{
    // The path is refreshed so that the writability test sees the file as it is now, not as it was
    // when loaded.
    m_path.refresh();
    if (m_readOnly || !m_path.isWritable())
        return false;
    if (!write(m_path))
        return false;
    // Cleared only after a successful write, so a failed save still leaves the changes marked.
    m_modified = false;
    return true;
}

// Does not test m_readOnly, so a read-only store can be saved this way. Only after the write
// succeeds does the store take over the target as its path and become writable; a failure leaves
// path and flags alone.
bool FileBinaryEdit::saveAs(const Path& target)
{
    if (!openFileForWriting(target.toString(), QIODevice::WriteOnly, false))
        return false;
    if (!write(target))
        return false;
    m_modified = false;
    m_path = target;
    m_readOnly = false;
    return true;
}
