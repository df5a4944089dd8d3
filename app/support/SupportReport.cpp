/*
 * Compares files on disk with recorded CRC-32 values and words the outcome as report lines. For
 * system files, readManifest loads the bytes, parseManifest turns them into entries, and
 * checkSystemFile judges one entry at a time. For packages, checkPackageFiles takes the expected
 * values from the package record instead. Both routes end in compareFile, so missing, unreadable
 * and modified files read the same in either part of the report.
 */
#include "SupportReport.h"

#include "project/macros/MacroExpansion.h"
#include "qtx/TextFileHelpers.h"
#include "qtx/VersionText.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// A manifest lists a few thousand files; anything far larger is not one.
constexpr qint64 maximumManifestSize = 64 * 1024 * 1024;

// "" when the file matches, else the report text after the name.
QString compareFile(const QString& path, quint32 expected)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral(": MISSING");
    quint32 crc = 0;
    // A directory or other non-file at the path exists but has no checksum to compare, so it is
    // reported as unreadable.
    if (!info.isFile() || !fileCrc32(path, crc))
        return QStringLiteral(": UNREADABLE");
    return crc == expected ? QString() : modifiedText(crc, expected);
}

// The manifest is flat; a deeper file is not one, and is refused before
// its depth costs anything.
constexpr int maximumManifestDepth = 64;

} // namespace

// Every "file" element at any depth, read as a stream so that nesting
// costs no recursion.
QString parseManifest(const QByteArray& bytes, QList<ManifestEntry>* entries)
{
    // Entries gather in a local list and reach the caller only after the whole document has
    // parsed, so a failure leaves the caller's list untouched.
    QList<ManifestEntry> found;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root element counts as depth 1, so the 65th nested level is the first to be
            // refused.
            if (++depth > maximumManifestDepth)
                return QStringLiteral("ERROR IN MANIFEST");
            if (reader.name() == QLatin1String("file")) {
                const QXmlStreamAttributes attributes = reader.attributes();
                found.append({attributes.value(QLatin1String("file_name")).toString(),
                              attributes.value(QLatin1String("crc32")).toString()});
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // atEnd is also true after a parse error, so leaving the loop does not by itself mean success.
    if (reader.hasError())
        return QStringLiteral("ERROR IN MANIFEST");
    entries->append(found);
    return QString();
}

QString readManifest(const QString& path, QList<ManifestEntry>* entries)
{
    if (!QFileInfo::exists(path))
        return QStringLiteral("NO MANIFEST FILE");
    QFile file(path);
    // The size is tested before readAll so that an oversized file is never loaded into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumManifestSize)
        return QStringLiteral("CANNOT READ MANIFEST");
    return parseManifest(file.readAll(), entries);
}

QString modifiedText(quint32 read, quint32 expected)
{
    auto hex = [](quint32 value) {
        // Upper-casing happens before the prefix is joined, which keeps the "x" small: 0x1a2b
        // becomes "0x00001A2B".
        return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    };
    return QStringLiteral(": MODIFIED (read ") + hex(read) + QStringLiteral(" expected ") + hex(expected) +
           QLatin1Char(')');
}

QString checkSystemFile(const QString& root, const ManifestEntry& entry)
{
    if (entry.name.isEmpty())
        return QString();
    if (entry.crc.isEmpty())
        return entry.name + QStringLiteral(": NO CRC-32 IN MANIFEST");
    bool ok = false;
    // Text that is not hexadecimal, or a value that does not fit in 32 bits, clears ok and is
    // reported as invalid.
    const quint32 expected = entry.crc.toUInt(&ok, 16);
    if (!ok)
        return entry.name + QStringLiteral(": INVALID CRC-32 IN MANIFEST");
    const QString result = compareFile(root + QLatin1Char('/') + entry.name, expected);
    return result.isEmpty() ? result : entry.name + result;
}

QStringList checkPackageFiles(const PackageService::PackageRecord& package)
{
    if (!package.isInstalled())
        return {};
    QString line = package.name + QStringLiteral(" version ") +
                   formatVersionNumber(package.installed.major, package.installed.minor, package.installed.revision);
    if (package.isUpdateAvailable())
        line += QStringLiteral(" (NOT LATEST VERSION)");
    // The directory may contain macros, and the keys of installedFiles are relative to it, so it
    // is expanded once before the loop.
    const QString base =
        expandMacros(systemMacroTable, package.installationDirectory.isEmpty() ? QStringLiteral("$(PackagesDir)")
                                                                               : package.installationDirectory);
    QStringList subLines;
    for (auto it = package.installedFiles.cbegin(); it != package.installedFiles.cend(); ++it) {
        // Files with this ending are left out of the comparison and cannot affect the package's
        // status.
        if (it.key().endsWith(QLatin1String("_package.xml")))
            continue;
        const QString result = compareFile(base + QLatin1Char('/') + it.key(), it.value());
        if (!result.isEmpty())
            subLines << QStringLiteral("  ") + it.key() + result;
    }
    // The heading says MODIFIED for a missing or unreadable file too; the sub-line tells which
    // case it is.
    line += subLines.isEmpty() ? QStringLiteral(": OK") : QStringLiteral(": MODIFIED");
    return QStringList{line} + subLines;
}

QString commandLineText(const QStringList& arguments)
{
    QString text;
    for (const QString& argument : arguments) {
        if (argument.contains(QLatin1Char(' ')))
            text += QStringLiteral(" \"") + argument + QLatin1Char('"');
        else
            text += QLatin1Char(' ') + argument;
    }
    return text;
}
