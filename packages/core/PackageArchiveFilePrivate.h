#pragma once
// The entry data of one archive member: name, size, mode word, time, where
// its bytes come from (state), the disk file or the bytes it holds.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class PackageArchiveFilePrivate {
public:
    PackageArchiveFilePrivate(const QString& name, quint32 size, quint16 flags, const QDateTime& lastModified);

    // The member's source, a PackageArchiveFile::Source value.
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    quint32 dataOffset() const { return m_dataOffset; }
    void setDataOffset(quint32 offset) { m_dataOffset = offset; }
    // The file a member added from disk reads its bytes from.
    QString& diskPath() { return m_diskPath; }
    const QString& diskPath() const { return m_diskPath; }
    void setDiskPath(const QString& path) { m_diskPath = path; }
    QByteArray data() const { return m_data; }
    // Sets the size to the byte count and the state to held bytes (3).
    void setData(const QByteArray& data);
    // The mode word without the set-user, set-group and sticky bits.
    quint16 flags() const { return m_flags & 0xE1FF; }
    // Keeps the old word's bits 0x1E00, takes the others from flags, and
    // returns the kept bits.
    quint16 setFlags(quint16 flags);

    QString name;
    quint32 size;
    QDateTime lastModified;

private:
    QString m_diskPath;
    QByteArray m_data;
    quint32 m_dataOffset = 0;
    int m_state = 0;
    quint16 m_flags;
};
