// Writes bin/manifest.xml of a staged installation: one "file" element per
// regular file below the folder, with its path from the folder and its
// CRC-32 in eight upper-case hexadecimal digits, in path order. Symbolic
// links name programs and files outside the installation and are left out,
// as is the manifest itself.

#include "qtx/TextFileHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

QString xmlEscaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: zqmanifest <installation folder>\n");
        return 2;
    }
    const QDir root(QFileInfo(arguments.at(1)).absoluteFilePath());
    const QString manifest = root.filePath(QStringLiteral("bin/manifest.xml"));
    QStringList names;
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !info.isFile() || QFileInfo(path) == QFileInfo(manifest))
            continue;
        names << root.relativeFilePath(path);
    }
    names.sort();

    QString text;
    QTextStream stream(&text);
    stream << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest>\n";
    for (const QString& name : names) {
        quint32 crc = 0;
        if (!fileCrc32(root.filePath(name), crc)) {
            std::fprintf(stderr, "zqmanifest: cannot read %s\n", qPrintable(name));
            return 1;
        }
        stream << "  <file file_name=\"" << xmlEscaped(name) << "\" crc32=\""
               << QString::number(crc, 16).toUpper().rightJustified(8, QLatin1Char('0')) << "\"/>\n";
    }
    stream << "</manifest>\n";
    stream.flush();

    QDir().mkpath(root.filePath(QStringLiteral("bin")));
    QSaveFile file(manifest);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "zqmanifest: cannot write %s\n", qPrintable(manifest));
        return 1;
    }
    return 0;
}
