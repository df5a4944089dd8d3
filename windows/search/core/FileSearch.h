#pragma once

// The widget-free half of find in files: the file-pattern text of the find
// window, the line matcher with its byte prefilter, the bounded line reader
// of files and of editor texts, the directory walk and the status text.

#include "qtx/FindParameters.h"

#include <QByteArray>
#include <QRegExp>
#include <QString>
#include <QStringList>

class QFile;

#include <functional>
#include <memory>
#include <unordered_set>

// "C Files (*.c;*.h)" and "*.c, *.h" both give "*.c *.h".
QString fileNameFilter(const QString& text);

// The first match of a request on a line. The prefilter holds bytes that
// every matching line contains in UTF-8, so that lines without them need
// not be decoded; it is empty when the request allows no such shortcut.
class FindMatcher {
public:
    explicit FindMatcher(const FindParameters& request);

    // Position and length of the first counted match of the line.
    bool matchLine(const QString& line, int* position, int* length);
    const QByteArray& prefilter() const { return m_prefilter; }
    bool prefilterIgnoresCase() const { return m_prefilterIgnoresCase; }
    // An invalid pattern or an empty text matches nothing.
    bool isUsable() const { return m_usable; }

private:
    QRegExp m_expression;
    FindParameters m_request;
    QByteArray m_prefilter;
    bool m_prefilterIgnoresCase = false;
    bool m_usable = false;
};

// One listed line: the line trimmed of its indentation, the one-based
// column of the match in the untrimmed line and the highlight in the
// trimmed one.
struct FindResultRow {
    int line = 0;
    int column = 0;
    QString title;
    int highlightStart = 0;
    int highlightLength = 0;
};

FindResultRow makeResultRow(int lineNumber, const QString& line, int position, int length);

// Lines of a file read in blocks: "\n", "\r\n" and a lone "\r" end a line,
// bytes are UTF-8 with invalid sequences replaced. A line longer than
// kMaxLineBytes is searched on its first kMaxLineBytes only, so memory stays
// bounded whatever the file holds. With a prefilter only lines that contain
// it reach the handler. False when the file cannot be opened. shouldStop,
// when given, is asked after every block, so that a huge file can be left.
constexpr int kMaxLineBytes = 1 << 20;
bool scanFileLines(const QString& path, const QByteArray& prefilter, bool ignoreCase,
                   const std::function<void(int lineNumber, const QString& line)>& handler,
                   const std::function<bool()>& shouldStop = nullptr);

// Lines of an editor's text in memory or of a file ("\n" or "\r\n" ends a
// line; a line keeps at most kMaxLineBytes).
class DocumentLineReader {
public:
    explicit DocumentLineReader(const QStringList& editorLines);
    explicit DocumentLineReader(const QString& path);
    ~DocumentLineReader();

    // False at the end; the text is emptied first.
    bool readLine(QString& text);

private:
    QStringList m_lines;
    int m_index = 0;
    std::unique_ptr<QFile> m_file;
};

// Searches one file (or the editor lines given for it) and hands every
// matching line's row to the sink, at most one row per line. Returns the
// number of rows. A file is left when shouldStop returns true.
int searchDocument(const QString& path, const QStringList* editorLines, FindMatcher& matcher,
                   const std::function<void(const FindResultRow&)>& sink,
                   const std::function<bool()>& shouldStop = nullptr);

// The files of a directory whose names match the name filter (wildcards,
// letter case ignored; hidden entries left out; an empty filter takes all),
// in the order the file system lists them, and with recursive the same for
// every sub-directory after the directory's own files. Directories are
// followed through symbolic links, but each directory is walked once, so a
// link to an ancestor ends. Names that do not survive the conversion to text
// (invalid in the local encoding) are left out, as no path of theirs could
// name them. The walk stops when shouldStop returns true after a file or
// after the listing of a directory, so that a walk that finds no files can
// be stopped too.
class DirectoryWalk {
public:
    DirectoryWalk(const QString& nameFilter, std::function<bool()> shouldStop);

    void walk(const QString& directory, bool recursive, const std::function<void(const QString& path)>& visit);

private:
    struct DirectoryId {
        unsigned long long device;
        unsigned long long inode;
        bool operator==(const DirectoryId& other) const { return device == other.device && inode == other.inode; }
    };
    struct DirectoryIdHash {
        size_t operator()(const DirectoryId& id) const
        {
            return std::hash<unsigned long long>()(id.inode ^ (id.device << 32));
        }
    };

    bool nameMatches(const QString& name) const;
    void walkOne(const QString& directory, bool recursive, const std::function<void(const QString&)>& visit);

    QList<QRegExp> m_patterns;
    std::function<bool()> m_shouldStop;
    std::unordered_set<DirectoryId, DirectoryIdHash> m_visited;
    bool m_stopped = false;
};

// The find window's status: "Search complete — 12 matches in 3 files".
struct FindStatus {
    bool searching = false;
    bool interrupted = false;
    int matches = 0;
    int filesWithMatches = 0;
    int filteredOut = 0;
    int scope = 0;
};
QString findStatusText(const FindStatus& status, const QString& dash);

class ProjectElement;

// The files of an element for a configuration, with the projects it
// depends on when asked: sorted, without repeats; empty without an element.
QStringList projectFileList(ProjectElement* element, const QString& configuration, bool withDependencies);
