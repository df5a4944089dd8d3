#include "Path.h"

#include <QFile>

#include <algorithm>

const QChar pathSeparator = QLatin1Char('/');

namespace {

QString decodeBytes(const char* bytes, int length)
{
    // Names from the Qt-free side come from the system: local 8-bit bytes.
    return QFile::decodeName(QByteArray::fromRawData(bytes, length));
}

QString decodeCString(const char* text)
{
    return text ? decodeBytes(text, int(qstrlen(text))) : QString(QLatin1String(""));
}

QString decodeStdString(const std::string& text)
{
    const std::string::size_type end = text.find('\0');
    return decodeBytes(text.data(), int(end == std::string::npos ? text.size() : end));
}

bool hasWildcard(const QString& component)
{
    return component.contains(QLatin1Char('*')) || component.contains(QLatin1Char('?'));
}

// Absolute form of a directory name with ".", ".." and empty parts resolved
// textually, as components.
QStringList absoluteComponents(const QString& name)
{
    // The working directory (a getcwd call) only for a relative name.
    const QString absolute = QDir::isAbsolutePath(name) ? name : QDir::current().absoluteFilePath(name);
    QStringList result;
    for (const QString& part : absolute.split(pathSeparator, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!result.isEmpty())
                result.removeLast();
            continue;
        }
        result.append(part);
    }
    return result;
}

} // namespace

Path::Path() : d(new PathData(QLatin1String(""), false)) {}

Path::Path(const char* text) : d(new PathData(decodeCString(text), false)) {}

Path::Path(const std::string& text) : d(new PathData(decodeStdString(text), false)) {}

Path::Path(const QString& text) : d(new PathData(text, false)) {}

Path::Path(const QString& text, bool normalised) : d(new PathData(text, normalised)) {}

Path::Path(const Path& other) : d(other.d)
{
    ++d->count;
}

Path& Path::operator=(const Path& other)
{
    ++other.d->count;
    release();
    d = other.d;
    return *this;
}

Path::~Path()
{
    release();
}

void Path::release()
{
    if (--d->count == 0)
        delete d;
}

void Path::detach()
{
    if (d->count > 1) {
        PathData* copy = new PathData(d->text, d->normalised);
        --d->count;
        d = copy;
    }
}

QString Path::toString() const
{
    if (!d->normalised) {
        normalise(d->text);
        d->normalised = true;
    }
    return d->text;
}

void Path::setPath(const QString& text)
{
    detach();
    d->text = text;
    d->normalised = false;
    delete d->info;
    d->info = nullptr;
}

void Path::setPath(const char* text)
{
    setPath(decodeCString(text));
}

void Path::setPath(const std::string& text)
{
    setPath(decodeStdString(text));
}

Path& Path::operator+=(const QString& suffix)
{
    setPath(toString() + suffix);
    return *this;
}

Path Path::operator+(const QString& suffix) const
{
    return Path(toString() + suffix);
}

bool Path::endsWith(const Path& other) const
{
    return toString().endsWith(other.toString(), Qt::CaseSensitive);
}

bool Path::operator==(const Path& other) const
{
    return d == other.d || toString() == other.toString();
}

bool Path::operator<(const Path& other) const
{
    return d != other.d && toString() < other.toString();
}

QFileInfo& Path::fileInfo() const
{
    if (!d->info)
        d->info = new QFileInfo(toString());
    return *d->info;
}

void Path::refresh() const
{
    fileInfo().refresh();
}

bool Path::exists() const
{
    refresh();
    return fileInfo().exists();
}

bool Path::isWritable() const
{
    refresh();
    return fileInfo().isWritable();
}

bool Path::isReadable() const
{
    refresh();
    return fileInfo().isReadable();
}

QDateTime Path::created() const
{
    refresh();
    // Creation time where the file system keeps one, else the status change.
    const QDateTime birth = fileInfo().birthTime();
    return birth.isValid() ? birth : fileInfo().metadataChangeTime();
}

QDateTime Path::lastModified() const
{
    refresh();
    return fileInfo().lastModified();
}

QDateTime Path::lastRead() const
{
    refresh();
    return fileInfo().lastRead();
}

bool Path::isDir() const
{
    return fileInfo().isDir();
}

qint64 Path::size() const
{
    return fileInfo().size();
}

QString Path::fileName() const
{
    return fileInfo().fileName();
}

QString Path::filePath() const
{
    return fileInfo().filePath();
}

QString Path::absFilePath() const
{
    return fileInfo().absoluteFilePath();
}

QString Path::baseName(bool complete) const
{
    return complete ? fileInfo().completeBaseName() : fileInfo().baseName();
}

QString Path::extension(bool complete) const
{
    return complete ? fileInfo().completeSuffix() : fileInfo().suffix();
}

QString Path::dirPath(bool absolute) const
{
    return absolute ? fileInfo().absolutePath() : fileInfo().path();
}

QDir Path::dir(bool absolute) const
{
    return absolute ? fileInfo().absoluteDir() : fileInfo().dir();
}

bool Path::isRelative() const
{
    return fileInfo().isRelative();
}

QStringList Path::components(bool absolute) const
{
    if (toString().isEmpty())
        return QStringList();
    const QString text = absolute ? fileInfo().absoluteFilePath() : fileInfo().filePath();
    return text.split(pathSeparator, Qt::SkipEmptyParts);
}

QStringList Path::dirComponents(bool absolute) const
{
    if (toString().isEmpty())
        return QStringList();
    return dirPath(absolute).split(pathSeparator, Qt::SkipEmptyParts);
}

void Path::normalise(QString& text)
{
    const QStringList parts = text.split(pathSeparator);
    QStringList kept;
    int cancellable = 0;
    bool changed = false;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (part == QLatin1String("..")) {
            if (cancellable > 0) {
                kept.removeLast();
                --cancellable;
                changed = true;
            } else {
                kept.append(part);
            }
        } else if (part.isEmpty()) {
            if (i == 0 && parts.size() > 1)
                kept.append(part);
            else
                changed = true;
        } else if (part == QLatin1String(".")) {
            changed = true;
        } else {
            kept.append(part);
            ++cancellable;
        }
    }
    if (changed)
        text = kept.join(pathSeparator);
}

QString Path::normalised(const QString& text)
{
    QString copy = text;
    normalise(copy);
    return copy;
}

bool Path::isSeparator(QChar c)
{
    return c == pathSeparator;
}

bool Path::equal(const QString& a, const QString& b)
{
    return normalised(a) == normalised(b);
}

void Path::listFiles(std::list<Path>& result) const
{
    expandFrom(toString().split(pathSeparator), 0, result);
}

// Expands the first wildcard component at or after start; each substitution
// moves on by at least one component, so the depth is bounded by the pattern.
void Path::expandFrom(QStringList components, int start, std::list<Path>& result) const
{
    int index = start;
    while (index < components.size() && !hasWildcard(components.at(index)))
        ++index;
    if (index == components.size()) {
        const QString name = components.join(pathSeparator);
        if (!name.isEmpty() && QFileInfo::exists(name))
            result.push_back(Path(name, true));
        return;
    }

    QString dirText = components.mid(0, index).join(pathSeparator);
    if (index > 0)
        dirText += pathSeparator;
    const bool last = index == components.size() - 1;
    QDir dir(dirText.isEmpty() ? QStringLiteral(".") : dirText);
    dir.setNameFilters(QDir::nameFiltersFromString(components.at(index)));
    dir.setFilter(last ? QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot : QDir::Dirs | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Unsorted);
    const QStringList entries = dir.entryList();
    for (const QString& entry : entries) {
        if (last) {
            result.push_back(Path(dirText + entry, true));
        } else {
            components[index] = entry;
            expandFrom(components, index + 1, result);
        }
    }
}

void insertSortedPath(std::vector<Path>& paths, const Path& path)
{
    paths.insert(std::lower_bound(paths.begin(), paths.end(), path), path);
}

bool sortedPathsContain(const std::vector<Path>& paths, const Path& path)
{
    const auto it = std::lower_bound(paths.begin(), paths.end(), path);
    return it != paths.end() && *it == path;
}

bool relativeDirPath(const QString& fromDir, const QString& toDir, QString& result)
{
    result.clear();
    if (toDir == QLatin1String("."))
        return true;
    const QStringList from = absoluteComponents(fromDir);
    const QStringList to = absoluteComponents(toDir);
    if (from.isEmpty() || to.isEmpty())
        return false;
    int common = 0;
    const int shorter = std::min(from.size(), to.size());
    while (common < shorter && from.at(common) == to.at(common))
        ++common;
    if (common == 0)
        return false;
    for (int i = common; i < from.size(); ++i)
        result += QLatin1String("../");
    for (int i = common; i < to.size(); ++i)
        result += to.at(i) + pathSeparator;
    result.chop(1);
    return true;
}

bool relativeFilePath(const QString& fromDir, const QString& file, QString& result)
{
    const QFileInfo info(file);
    QString relativeDir;
    if (!relativeDirPath(fromDir, info.path(), relativeDir))
        return false;
    result = relativeDir.isEmpty() ? info.fileName() : relativeDir + pathSeparator + info.fileName();
    return true;
}

QString relativeOrAbsoluteFilePath(const QString& fromDir, const QString& file)
{
    QString result;
    if (relativeFilePath(fromDir, file, result))
        return result;
    return QFileInfo(file).absoluteFilePath();
}
