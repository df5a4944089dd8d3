/*
 * Runs one byte string through the package code as an archive, as a description or as a package
 * list. The archive and description checks write the bytes into a temporary directory, because
 * those readers take paths, and the list check decodes them in memory. An HException is caught
 * where a reader may refuse its input and its text is compared with the known ones; other
 * exceptions pass through to the caller. Failing to write the input also gives false. The list
 * check uses the global systemMacroTable, which it creates if needed and leaves in place.
 */
#pragma once

// The package readers on one outside input, shared by the fuzz targets and
// the mutation test. Each answers false when a reader broke a promise: a
// failure that is not an HException with one of the readers' texts, a file
// written outside the directory it unpacks into, or a saved description that
// does not read back the same.

#include "base/HException.h"
#include "packages/core/PackageArchive.h"
#include "packages/core/PackageDescriptionFile.h"
#include "packages/core/PackageInfo.h"
#include "packages/core/PackagePages.h"
#include "project/macros/MacroTable.h"
#include "project/xmlpp/XmlPP.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <cstring>
#include <string>

// The texts the archive code fails with, whole or as the start of a message.
inline bool isArchiveFailure(const std::string& message)
{
    // These messages carry no detail and must match completely. The texts in the second table are
    // followed by a file name or a reason, so only their beginning is compared.
    static const char* const whole[] = {"unsupported package file format",
                                        "unsupported compression algorithm",
                                        "unsupported package file version",
                                        "bad header",
                                        "bad table of contents",
                                        "member too large",
                                        "error reading stream",
                                        "error reading from compressed stream",
                                        "error decompressing stream",
                                        "cannot initialise inflate"};
    static const char* const starts[] = {"cannot read file ",
                                         "cannot overwrite file ",
                                         "cannot create output file ",
                                         "cannot write to output file ",
                                         "cannot set mode of output file ",
                                         "unsafe file name ",
                                         "cannot load package description file: "};
    for (const char* text : whole) {
        if (message == text)
            return true;
    }
    for (const char* text : starts) {
        // Searching backwards from position 0 can match only at the start, so a known text in the
        // middle of a message does not count.
        if (message.rfind(text, 0) == 0)
            return true;
    }
    return false;
}

// Opens, lists, reads and unpacks the members of an archive (the first 64,
// so that an archive of many members stays quick to check).
inline bool runPackageArchiveInput(const QByteArray& input)
{
    QTemporaryDir root;
    const QString archivePath = root.filePath(QStringLiteral("input.qvPackage"));
    const QString output = root.filePath(QStringLiteral("out"));
    QFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size() || !QDir().mkpath(output))
        return false;
    // Closing writes out what is still buffered before the archive is opened by its path.
    file.close();
    // Once false this stays false, because each later check is joined to it with "and"; a proper
    // failure cannot hide an earlier improper one.
    bool ok = true;
    try {
        // The answer is not used, only the way the call may fail. If it or the constructor throws,
        // the member loop is skipped, but the directory check at the end still runs.
        PackageArchive::isArchive(archivePath);
        PackageArchive archive(archivePath);
        int extracted = 0;
        for (const PackageArchiveFile* member : archive.files()) {
            // The count goes up before the comparison, so member 64 is still handled and member 65
            // ends the loop.
            if (++extracted > 64)
                break;
            try {
                archive.readFile(member);
            } catch (const HException& error) {
                ok = ok && isArchiveFailure(error.message);
            }
            // Unpacking has its own try block, so a member that cannot be read into memory is
            // still unpacked to disk.
            try {
                archive.extractFileTo(member, output, true);
            } catch (const HException& error) {
                ok = ok && isArchiveFailure(error.message);
            }
        }
        PackageDescriptionFile description;
        try {
            description.loadFromArchive(archive);
        } catch (const HException& error) {
            ok = ok && isArchiveFailure(error.message);
        }
    } catch (const HException& error) {
        ok = ok && isArchiveFailure(error.message);
    }
    // Nothing but the input and the output directory beside it.
    QDir top(root.path());
    // A member that unpacked to "../x" would land beside "out" and appear here as a third entry.
    // Hidden and system entries are listed too, so such a file cannot go unnoticed by its kind.
    const QStringList entries = top.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return ok && entries == QStringList({QStringLiteral("input.qvPackage"), QStringLiteral("out")});
}

// Loads the input as a description, runs every reader, saves it and reads
// the saved file back.
inline bool runPackageDescriptionInput(const QByteArray& input)
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("in_package.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(input) != input.size())
        return false;
    file.close();
    PackageDescriptionFile description;
    try {
        description.load(path);
    } catch (const HException& error) {
        // A refused description is a good result as long as the message starts with this text, and
        // nothing is left to save.
        return error.message.rfind("cannot load package description file: ", 0) == 0;
    }
    // Taken before anything is set or saved. The list read back below must name the same getters
    // in the same order, or the comparison fails for every input.
    const QStringList values = {description.name(),
                                description.author(),
                                description.type(),
                                description.title(),
                                description.description(),
                                description.version(),
                                description.productVersions(),
                                description.fileType(),
                                description.installationDirectory(),
                                description.installationDirectoryPrompt(),
                                description.installationDirectoryGlobalMacroName(),
                                description.buildVersion(),
                                description.dependencies().join(QLatin1Char(';'))};
    // Setting the value that is already there must change nothing; a difference would show when
    // the saved file is compared with the values taken above.
    description.setFileType(description.fileType());
    // The "saved" directory does not exist yet, so save has to create it.
    const QString saved = root.filePath(QStringLiteral("saved/out_package.xml"));
    try {
        description.save(saved, true);
        PackageDescriptionFile again;
        again.load(saved);
        const QStringList reread = {again.name(),
                                    again.author(),
                                    again.type(),
                                    again.title(),
                                    again.description(),
                                    again.version(),
                                    again.productVersions(),
                                    again.fileType(),
                                    again.installationDirectory(),
                                    again.installationDirectoryPrompt(),
                                    again.installationDirectoryGlobalMacroName(),
                                    again.buildVersion(),
                                    again.dependencies().join(QLatin1Char(';'))};
        return reread == values;
    } catch (const HException&) {
        // The description has loaded once, so from here on no failure text is acceptable, whether
        // it comes from saving or from loading again.
        return false;
    }
}

// Reads the input as a server list and as installed descriptions, then asks
// every query and renders every page kind.
inline bool runPackageListInput(const QByteArray& input)
{
    QTemporaryDir packages;
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;
    // The temporary directory differs from call to call, so the macro is defined again even when
    // the table already exists.
    systemMacroTable->defineMacro(QStringLiteral("PackagesDir"), packages.path(), QString());
    const QString text = decodeXmlBytes(input);
    QDomDocument document;
    // Nesting is measured on the plain text first, so that the XML parser is not given anything
    // deeper than the limit. Text that is too deep or not XML is a proper refusal and passes.
    if (!XmlPP::nestingWithin(text, kMaxXmlLoadNesting) || !document.setContent(text, false))
        return true;
    PackageList list;
    int announced = 0;
    list.setDocumentedFileAnnouncer(
        [&announced](PackageSystemPackageInfo*, const QString&, const QString&, const QString&) { ++announced; });
    list.read(document, true, true, true);
    // The same document now counts as a server list, so packages accepted as installed are merged
    // with themselves. The product filter is off, which also lets in packages for other product
    // versions.
    list.read(document, false, false, true);
    list.count();
    list.anyInstalled();
    list.updateCount();
    // The cast relies on the kinds having consecutive values from the first to the last.
    for (int kind = CpuPackage; kind <= OtherPackage; ++kind)
        list.packagesOfKind(PackageKind(kind));
    list.missingDependencies();
    QString body;
    QString title;
    const QStringList general = {QString(), QStringLiteral("all"), QStringLiteral("docs"), QStringLiteral("x")};
    for (const QString& path : general)
        packagePage(list, QUrl(QStringLiteral("dynamic://packages/") + path), body, title);
    for (PackageSystemPackageInfo* package : list.byTitle()) {
        // The input may declare packages that need each other, so both walks over the links must
        // end even on a cycle.
        PackageSet set;
        package->collectDependencies(set);
        package->collectDependents(set);
        package->matches(QStringLiteral("leg"));
        package->statusText();
        package->displayTitle(true);
        package->modifiedFiles();
        package->hasReplacementFor(runningProductVersion());
        // Encoding keeps a name in one path segment: "a/b" becomes "a%2Fb" and is not taken for a
        // package "a" with a page "b".
        const QString name = QString::fromLatin1(QUrl::toPercentEncoding(package->name));
        QStringList paths = {QStringLiteral("docs/") + name,
                             QStringLiteral("docs/") + name + QStringLiteral("/history"),
                             QStringLiteral("status/") + name, QStringLiteral("preinstall/") + name};
        for (const DocumentationEntry& entry : package->documentationEntries)
            paths.append(QStringLiteral("docs/") + name + QLatin1Char('/') +
                         QString::fromLatin1(QUrl::toPercentEncoding(entry.title)));
        for (const QString& path : qAsConst(paths))
            packagePage(list, QUrl(QStringLiteral("dynamic://packages/") + path), body, title);
    }
    // There is no expected output to compare for arbitrary input. A run that gets this far has
    // passed, since trouble would have shown as an exception or a crash.
    return announced >= 0;
}
