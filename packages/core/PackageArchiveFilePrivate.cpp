/*
 * Keeps a member's size and state in step with its held bytes, and shields some mode bits from
 * change.
 */
#include "PackageArchiveFilePrivate.h"

PackageArchiveFilePrivate::PackageArchiveFilePrivate(const QString& name_, quint32 size_, quint16 flags,
                                                     const QDateTime& lastModified_)
    : name(name_), size(size_), lastModified(lastModified_), m_flags(flags)
{
}

void PackageArchiveFilePrivate::setData(const QByteArray& data)
{
    m_data = data;
    size = quint32(data.size());
    m_state = 3;
}

quint16 PackageArchiveFilePrivate::setFlags(quint16 flags)
{
    const quint16 kept = m_flags & 0x1E00;
    // Old 0x0FFF with flags 0x11A4 gives 0x0E00 | 0x01A4 = 0x0FA4.
    m_flags = quint16(kept | (flags & ~0x1E00));
    return kept;
}
