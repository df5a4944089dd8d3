#pragma once
// Stateless text, checksum and file-copy helpers: HTML escaping, temporary
// files, CRC-32 and MD5 texts, wildcard pattern lists, a file copy that
// keeps the source's times and mode, and a text file read as lines.
#include <QByteArray>
#include <QList>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QDomNode;

QString escapeHtml(const QString& text);
QString unescapeHtml(const QString& text);
// True for a character above U+00FF or a U+0000 character.
bool hasNonLatin1(const QString& text);

// Creates a new empty file "tmpXXXXXX" (mode 0600) in the directory and
// returns its name; the caller owns and removes the file. Empty on failure.
QString tempFileName(const QString& directory);

// The XML text of the node's children, without the node's own tags.
QString xmlContentText(const QDomNode& node);

// Checksums of file contents and of texts taken one byte per character
// (characters above U+00FF count as "?").
bool fileCrc32(const QString& path, quint32& crc);
quint32 textCrc32(const QString& text);
QString bytesMd5Hex(const QByteArray& bytes);
// Empty when the file cannot be read.
QString fileMd5Hex(const QString& path);
QString md5Hex(const QString& text);

// Case-sensitive wildcard patterns from a filter such as "*.c;*.h" or "*.c *.h".
QList<QRegExp> wildcardPatterns(const QString& filter);
bool matchesAnyPattern(const QList<QRegExp>& patterns, const QString& text);

// Copies a file onto target, or into target when it is a directory, keeping the
// access and modification times (whole seconds) and the permissions less the
// file-creation mask and the set-user-ID and set-group-ID bits. The copy is
// written beside the target and renamed over it, so a failed copy leaves any
// former target untouched.
bool copyFile(const QString& source, const QString& target, bool makeFolders);

// The file's lines, read as text in the default encoding (CR LF reads as LF),
// split at every line feed with empty parts kept; empty for a file that cannot
// be read and for an empty file.
QStringList readTextFileLines(const QString& path);
