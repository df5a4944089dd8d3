#pragma once

// Path: implicitly shared file-path value. The text is normalised lazily
// ("/" the only separator, "." and empty components dropped, ".." folded,
// no file-system access); file information is cached per shared record.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <list>
#include <string>
#include <vector>

// The shared record behind Path handles. Not thread-safe: a Path and its
// copies belong to one thread.
class PathData {
public:
    PathData(const QString& givenText, bool givenNormalised) : text(givenText), normalised(givenNormalised) {}
    ~PathData() { delete info; }
    PathData(const PathData&) = delete;
    PathData& operator=(const PathData&) = delete;

    int count = 1;
    QString text;
    bool normalised;
    QFileInfo* info = nullptr;
};

class Path {
public:
    Path();
    Path(const char* text);
    Path(const std::string& text);
    Path(const QString& text);
    Path(const Path& other);
    Path& operator=(const Path& other);
    ~Path();

    QString toString() const;
    QString text() const { return toString(); }
    bool isEmpty() const { return d->text.isEmpty(); }
    void setPath(const QString& text);
    void setPath(const char* text);
    void setPath(const std::string& text);
    Path& operator+=(const QString& suffix);
    Path operator+(const QString& suffix) const;
    bool endsWith(const Path& other) const;

    bool operator==(const Path& other) const;
    bool operator!=(const Path& other) const { return !(*this == other); }
    bool operator<(const Path& other) const;

    QFileInfo& fileInfo() const;
    void refresh() const;
    bool exists() const;
    bool isWritable() const;
    bool isReadable() const;
    QDateTime created() const;
    QDateTime lastModified() const;
    QDateTime lastRead() const;
    bool isDir() const;
    qint64 size() const;
    QString fileName() const;
    QString filePath() const;
    QString absFilePath() const;
    QString baseName(bool complete) const;
    QString extension(bool complete) const;
    QString dirPath(bool absolute) const;
    QDir dir(bool absolute) const;
    bool isRelative() const;
    QStringList components(bool absolute) const;
    QStringList dirComponents(bool absolute) const;

    static void normalise(QString& text);
    static QString normalised(const QString& text);
    static bool isSeparator(QChar c);
    static bool equal(const QString& a, const QString& b);

    // Appends every existing file or directory that the path names, its
    // components holding the wildcards "*" and "?".
    void listFiles(std::list<Path>& result) const;

private:
    Path(const QString& text, bool normalised);
    void detach();
    void release();
    void expandFrom(QStringList components, int start, std::list<Path>& result) const;

    PathData* d;
};

// The process-wide path separator.
extern const QChar pathSeparator;

// A sorted vector of paths: insertion before equal elements, membership by
// binary search.
void insertSortedPath(std::vector<Path>& paths, const Path& path);
bool sortedPathsContain(const std::vector<Path>& paths, const Path& path);

bool relativeDirPath(const QString& fromDir, const QString& toDir, QString& result);
bool relativeFilePath(const QString& fromDir, const QString& file, QString& result);
QString relativeOrAbsoluteFilePath(const QString& fromDir, const QString& file);
