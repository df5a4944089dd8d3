#include "ImporterHelpers.h"

#include "PlainXmlDom.h"
#include "ProjectCreation.h"
#include "base/HException.h"
#include "project/model/ProjectSystem.h"
#include "qtx/AtomicSave.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file the import wrote; one that replaced an earlier file keeps that as
// its ".bak" until the import succeeds.
struct Replaced {
    QString path;
    bool existed = false;
};

QString backupOf(const QString& path)
{
    return path + QStringLiteral(".bak");
}

// Renames need no space, so the earlier files come back on a full disk too.
void restore(const QList<Replaced>& replaced)
{
    for (const Replaced& file : replaced) {
        if (!file.existed)
            QFile::remove(file.path);
        else
            ::rename(QFile::encodeName(backupOf(file.path)).constData(), QFile::encodeName(file.path).constData());
    }
}

void dropBackups(const QList<Replaced>& replaced)
{
    for (const Replaced& file : replaced) {
        if (file.existed)
            QFile::remove(backupOf(file.path));
    }
}

// Writes the pending files and empties the list; returns what they replaced.
QList<Replaced> writePendingFiles()
{
    const QMap<QString, QByteArray> files = pendingImportFiles;
    pendingImportFiles.clear();
    QList<Replaced> replaced;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        const Replaced file{it.key(), QFileInfo(it.key()).isFile()};
        // A file that already holds the text is neither rewritten nor restored.
        if (file.existed && fileHoldsBytes(file.path, it.value()))
            continue;
        QString reason;
        if (!saveFileAtomically(file.path, it.value(), file.existed ? SaveBackup::Keep : SaveBackup::None, &reason)) {
            restore(replaced);
            failImport(QStringLiteral("Cannot write ") + file.path + QStringLiteral(": ") + reason);
        }
        replaced.append(file);
    }
    return replaced;
}

} // namespace

void failImport(const QString& message)
{
    throw HException(message.toLocal8Bit().toStdString());
}

ProjectSystem* importProjectSystem(const QString& importedFile)
{
    if (!g_projectSystem)
        failImport(QStringLiteral("No project system to import ") + importedFile);
    return g_projectSystem;
}

QString saveImportedSolution(ProjectElement* solution, const QString& importedFile)
{
    const QList<Replaced> replaced = writePendingFiles();
    if (!g_projectSystem->writeSolutionFile(solution)) {
        restore(replaced);
        failImport(QStringLiteral("Cannot write the solution file of ") + importedFile);
    }
    dropBackups(replaced);
    const QString path = g_projectSystem->absoluteFilePath(solution, QStringLiteral("Common"));
    g_projectSystem->closeSolution();
    return path;
}

void writePendingImportFiles()
{
    dropBackups(writePendingFiles());
}

QString runImport(const std::function<QString()>& import)
{
    try {
        return import();
    } catch (...) {
        pendingImportFiles.clear();
        if (g_projectSystem && g_projectSystem->hasSolution())
            g_projectSystem->closeSolution();
        throw;
    }
}

QDomDocument loadDomDocument(const QString& path)
{
    // Only a regular file: opening a named pipe or a device must not block.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(descriptor, F_SETFL, O_RDONLY) != 0) {
        if (descriptor >= 0)
            ::close(descriptor);
        failImport(QStringLiteral("Cannot open ") + path + QStringLiteral(" for reading"));
    }
    // Read to its end, which need not be where its size said it was; one
    // byte past the size finds the end in the first read.
    const qint64 kMaxBytes = std::numeric_limits<int>::max() / 2;
    bool readFailed = status.st_size >= kMaxBytes;
    QByteArray bytes(readFailed ? 0 : int(status.st_size) + 1, Qt::Uninitialized);
    int size = 0;
    while (!readFailed) {
        if (size == bytes.size()) {
            if (bytes.size() >= kMaxBytes) {
                readFailed = true;
                break;
            }
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got = ::read(descriptor, bytes.data() + size, size_t(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            readFailed = got < 0;
            break;
        }
        size += int(got);
    }
    ::close(descriptor);
    if (readFailed)
        failImport(QStringLiteral("Cannot read ") + path);
    bytes.truncate(size);
    QDomDocument document;
    if (readPlainXmlDom(bytes, document))
        return document;
    QString error;
    int line = 0;
    int column = 0;
    const bool parsed = document.setContent(bytes, false, &error, &line, &column);
    // The reader's own text has no file name; an import of many projects
    // needs it to tell which file is broken.
    if (!parsed)
        failImport(path + QStringLiteral(": ") + error + QStringLiteral(" line: ") + QString::number(line) +
                   QStringLiteral(" column: ") + QString::number(column));
    return document;
}

QDomElement findChildElement(const QDomNode& node, const QString& tagName)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.nodeName() == tagName)
            return child.toElement();
    }
    return QDomElement();
}

QDomElement findChildElementByPath(const QDomNode& node, const QStringList& tagNames)
{
    QDomElement current = node.toElement();
    QDomNode from = node;
    for (const QString& name : tagNames) {
        current = findChildElement(from, name);
        if (current.isNull())
            return current;
        from = current;
    }
    return current;
}

QList<QDomElement> findChildElements(const QDomNode& node, const QString& tagName)
{
    QList<QDomElement> elements;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement() && child.nodeName() == tagName)
            elements.append(child.toElement());
    }
    return elements;
}

QString childElementText(const QDomNode& node, const QString& tagName)
{
    const QDomNode first = findChildElement(node, tagName).firstChild();
    if (first.isText())
        return first.nodeValue();
    return QString();
}

QString& normalizeSlashes(QString& path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
