#pragma once
// Paths below a directory for names that come from downloaded files (archive
// members, installed-file records): such a name may only ever reach a file
// inside the directory.

#include <QString>
#include <QtGlobal>

// Whether the name is a plain relative path: not empty, not absolute, no
// ".." component, no backslash, no NUL character and no drive prefix.
bool isSafeMemberName(const QString& name);

// directory + "/" + name when the directory is given, the name is safe and no existing component of
// it below the directory, the last one excepted, is a symbolic link (the last
// one is opened with O_NOFOLLOW by whoever writes or reads it). Otherwise
// throws HException "unsafe file name " + name.
QString confinedMemberPath(const QString& directory, const QString& name);
// The same as a test: the path, or a null text.
QString confinedMemberPathOrNull(const QString& directory, const QString& name);

// Whether something exists at the path itself (a symbolic link is not followed).
bool pathExists(const QString& path);
// The CRC-32 of a regular file opened without following a symbolic link;
// false when it is not such a file or cannot be read.
bool regularFileCrc32(const QString& path, quint32& crc);
