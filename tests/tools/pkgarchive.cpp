// Oracle driver of the package archive tests: writes, lists and unpacks
// archives the way a user's command would.
//   pkgarchive create -1|-2z|-2b [-level N] ARCHIVE DIR
//   pkgarchive list ARCHIVE
//   pkgarchive extract [--overwrite] ARCHIVE DIR
#include "base/HException.h"
#include "packages/core/PackageArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

// The return value goes straight out through main, so a wrong command line exits with 2, while an
// HException exits with 1.
int usage()
{
    std::fputs("usage: pkgarchive create -1|-2z|-2b [-level N] ARCHIVE DIR\n"
               "       pkgarchive list ARCHIVE\n"
               "       pkgarchive extract [--overwrite] ARCHIVE DIR\n",
               stderr);
    return 2;
}

// Takes its list by value because it consumes the arguments from the front: format, optional
// level, then ARCHIVE and DIR.
int create(QStringList arguments)
{
    if (arguments.isEmpty())
        return usage();
    const QString format = arguments.takeFirst();
    // Reaches write() as -1 when no -level is given.
    int level = -1;
    // The size check guarantees that a value follows -level before both are taken. Text that is
    // not a number becomes 0 through toInt().
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("-level")) {
        arguments.removeFirst();
        level = arguments.takeFirst().toInt();
    }
    if (arguments.size() != 2)
        return usage();
    PackageArchive archive;
    if (format == QLatin1String("-1")) {
        archive.setVersion(1);
    } else if (format == QLatin1String("-2z") || format == QLatin1String("-2b")) {
        archive.setVersion(2);
        // Only version 2 sets a compression: 1 for -2b, 0 for -2z.
        archive.setCompression(format == QLatin1String("-2b") ? 1 : 0);
    } else {
        return usage();
    }
    const QDir directory(arguments.at(1));
    // Names are kept relative to DIR, so DIR/a/b.txt is stored as a/b.txt. Only files are
    // collected: an empty directory leaves no entry, and symbolic links are skipped.
    QStringList names;
    QDirIterator it(directory.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(directory.relativeFilePath(it.next()));
    // QDirIterator promises no order, so sorting makes the order of addFile() calls depend on the
    // names alone.
    std::sort(names.begin(), names.end());
    for (const QString& name : qAsConst(names))
        archive.addFile(directory.filePath(name), name);
    archive.write(arguments.at(0), level);
    return 0;
}

int list(const QStringList& arguments)
{
    if (arguments.size() != 1)
        return usage();
    const PackageArchive archive(arguments.at(0));
    // The mode is printed in octal, so 0644 shows as 644, and the time as seconds since the epoch.
    for (const PackageArchiveFile* file : archive.files())
        std::printf("%s\t%u\t%o\t%lld\n", file->name().toUtf8().constData(), file->size(), unsigned(file->mode()),
                    static_cast<long long>(file->lastModified().toSecsSinceEpoch()));
    return 0;
}

int extract(QStringList arguments)
{
    // The option is recognised only in first place; anywhere else it counts as a plain argument.
    const bool overwrite = !arguments.isEmpty() && arguments.first() == QLatin1String("--overwrite");
    if (overwrite)
        arguments.removeFirst();
    if (arguments.size() != 2)
        return usage();
    PackageArchive archive(arguments.at(0));
    archive.extractAll(arguments.at(1), overwrite);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    try {
        if (command == QLatin1String("create"))
            return create(arguments);
        if (command == QLatin1String("list"))
            return list(arguments);
        if (command == QLatin1String("extract"))
            return extract(arguments);
    } catch (const HException& error) {
        std::fprintf(stderr, "%s\n", error.message.c_str());
        return 1;
    }
    // Reached by an unknown command only, since each known one returns from inside the try block.
    return usage();
}
