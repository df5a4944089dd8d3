/*
 * Finds matching lines in files or open editors and collects the paths to search. FindMatcher
 * compiles the request and, where it can, derives bytes that a matching line must contain.
 * searchDocument passes editor lines straight to the matcher, or lets scanFileLines read a file in
 * blocks while LineScanner decodes just the lines that hold those bytes. Each matching line
 * becomes a row through makeResultRow and goes to the caller's sink. DirectoryWalk and
 * projectFileList supply paths, and long work asks a shouldStop callback between steps.
 */
#include "FileSearch.h"

#include "qtx/FileHelpers.h"
#include "qtx/TextFileHelpers.h"
#include "qtx/TextHelpers.h"

#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

// "C++ files (*.cpp;*.h)" gives "*.cpp *.h", and "*.c, *.h" without parentheses gives "*.c *.h".
QString fileNameFilter(const QString& text)
{
    // A description with the patterns in parentheses: from the last "(" that
    // still has a ")" after it up to the last ")".
    const int close = text.lastIndexOf(QLatin1Char(')'));
    // Searching from close - 1 needs close above 0, because Qt reads a start of -1 as the last
    // character.
    const int open = close > 0 ? text.lastIndexOf(QLatin1Char('('), close - 1) : -1;
    const QString part = open >= 0 ? text.mid(open + 1, close - open - 1) : text;
    static const QRegExp separators(QStringLiteral("[,; ]"));
    return part.split(separators, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

namespace {

// The longest run of plain characters that every match of a regular
// expression contains: only at the top level, outside groups and classes, of
// an expression without a top-level "|", and never a character that a
// quantifier may drop. Empty when there is none.
QString requiredLiteral(const QString& pattern)
{
    QString best;
    QString run;
    // Keeps the longer run; of two equally long ones the first stays.
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
    };
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        const QChar next = i + 1 < pattern.size() ? pattern.at(i + 1) : QChar();
        // "{" counts as optional because its lower bound may be 0.
        const bool optional = next == QLatin1Char('?') || next == QLatin1Char('*') || next == QLatin1Char('{');
        if (c == QLatin1Char('\\')) {
            // An escaped punctuation character stands for itself; a letter
            // or digit after the backslash is a class or a reference.
            if (i + 1 < pattern.size() && next.unicode() < 0x80 && !next.isLetterOrNumber() && !next.isSpace()) {
                const QChar after = i + 2 < pattern.size() ? pattern.at(i + 2) : QChar();
                ++i;
                if (after == QLatin1Char('?') || after == QLatin1Char('*') || after == QLatin1Char('{')) {
                    endRun();
                    continue;
                }
                run.append(next);
                if (after == QLatin1Char('+'))
                    endRun();
                continue;
            }
            endRun();
            // Passes over the letter too, so "\bfoo" yields "foo" and not "bfoo".
            ++i;
            // A character code ("\xhhhh", "\0ooo") takes its digits along.
            if (next == QLatin1Char('x') || next == QLatin1Char('0')) {
                const bool hex = next == QLatin1Char('x');
                // At most four hex or three octal digits belong to the code. Left in place they
                // would be taken for literal text that no match needs to contain.
                for (int n = 0; n < (hex ? 4 : 3) && i + 1 < pattern.size(); ++n) {
                    const QChar digit = pattern.at(i + 1);
                    const bool octal = digit >= QLatin1Char('0') && digit <= QLatin1Char('7');
                    const bool hexDigit =
                        digit.isDigit() || (digit.toLower() >= QLatin1Char('a') && digit.toLower() <= QLatin1Char('f'));
                    if (!(hex ? hexDigit && digit.unicode() < 0x80 : octal))
                        break;
                    ++i;
                }
            }
            continue;
        }
        // Either side may match alone, so no text is common to all matches. A "|" inside a group
        // never gets here, as groups are skipped whole.
        if (c == QLatin1Char('|'))
            return QString();
        if (QStringLiteral("()[]{}.^$?*+").contains(c)) {
            endRun();
            if (c == QLatin1Char('[')) {
                // Skip the class; "]" right after "[" or "[^" belongs to it.
                int j = i + 1;
                if (j < pattern.size() && pattern.at(j) == QLatin1Char('^'))
                    ++j;
                if (j < pattern.size() && pattern.at(j) == QLatin1Char(']'))
                    ++j;
                while (j < pattern.size() && pattern.at(j) != QLatin1Char(']'))
                    j += pattern.at(j) == QLatin1Char('\\') ? 2 : 1;
                // Leaves i on the closing "]" for the loop to step over. An unclosed class runs to
                // the end of the pattern.
                i = j;
            } else if (c == QLatin1Char('(')) {
                // Nested groups are counted by depth, and a backslash takes the next character
                // along, so an escaped parenthesis does not count.
                int depth = 1;
                int j = i + 1;
                while (j < pattern.size() && depth > 0) {
                    if (pattern.at(j) == QLatin1Char('\\'))
                        ++j;
                    else if (pattern.at(j) == QLatin1Char('('))
                        ++depth;
                    else if (pattern.at(j) == QLatin1Char(')'))
                        --depth;
                    ++j;
                }
                i = j - 1;
            }
            continue;
        }
        // In "colou?r" the "u" may be missing, so the runs are "colo" and "r", and "colo" wins.
        if (optional) {
            endRun();
            continue;
        }
        run.append(c);
        // The character occurs at least once but may repeat, so nothing after it is sure to
        // adjoin: "ab+c" also matches "abbc", which holds "ab" but not "abc".
        if (next == QLatin1Char('+'))
            endRun();
    }
    endRun();
    return best;
}

} // namespace

FindMatcher::FindMatcher(const FindParameters& request) : m_expression(makeFindRegExp(request)), m_request(request)
{
    // The backwards flag is dropped so that matchLine, searching from position 0, works forwards
    // within a line.
    m_request.flags &= ~FindBackwards;
    m_usable = !request.searchText.isEmpty() && m_expression.isValid();
    if (!m_usable)
        return;
    // A text that every match holds is found in the raw bytes before any
    // line is decoded; without letter case only ASCII texts can be compared
    // byte-wise.
    const QString text = (request.flags & FindRegExp) ? requiredLiteral(request.searchText) : request.searchText;
    // Returning here leaves the prefilter empty, and then all lines are decoded and matched. A
    // line never contains its own line break, and the replacement character may come from decoding
    // invalid bytes, so it need not be in the file.
    if (text.isEmpty() || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
        text.contains(QChar::ReplacementCharacter))
        return;
    const bool ignoreCase = !(request.flags & FindMatchCase);
    if (ignoreCase) {
        for (QChar c : text)
            if (c.unicode() >= 0x80)
                return;
    }
    m_prefilter = text.toUtf8();
    m_prefilterIgnoresCase = ignoreCase;
}

// Reports one match per line and leaves position and length untouched when it returns false.
bool FindMatcher::matchLine(const QString& line, int* position, int* length)
{
    if (!m_usable)
        return false;
    QString match;
    const int found = findText(m_expression, line, 0, m_request, &match);
    if (found < 0)
        return false;
    *position = found;
    *length = match.size();
    return true;
}

// The title loses its indent and the highlight moves with it. For "    foo" matched at 4 with
// length 3, the column is 5 and the highlight 0 to 3. A match that starts in the indent is cut:
// position 2, length 5 and indent 4 give start -2, so the highlight starts at 0 with length 3. If
// it ends before the title begins, the start is -1.
FindResultRow makeResultRow(int lineNumber, const QString& line, int position, int length)
{
    FindResultRow row;
    row.line = lineNumber;
    row.column = position + 1;
    int indent = 0;
    while (indent < line.length() && line.at(indent).isSpace())
        ++indent;
    row.title = line.mid(indent);
    const int start = position - indent;
    if (start >= 0) {
        row.highlightStart = start;
        row.highlightLength = length;
    } else {
        row.highlightStart = start + length < 0 ? -1 : 0;
        row.highlightLength = length + start;
    }
    return row;
}

namespace {

// Bytes from 0x80 up pass unchanged, so parts of multi-byte UTF-8 characters are never altered,
// and the locale plays no part.
inline char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// The first occurrence of the needle in [from, end), or null.
const char* findBytes(const char* from, const char* end, const QByteArray& needle, bool ignoreCase)
{
    const size_t size = size_t(needle.size());
    // Also keeps end - size below from falling in front of the range.
    if (size_t(end - from) < size)
        return nullptr;
    if (!ignoreCase)
        return static_cast<const char*>(memmem(from, size_t(end - from), needle.constData(), size));
    // Reads the needle's first byte, so the needle must not be empty when case is ignored.
    const char first = asciiLower(needle.at(0));
    const char upper = (first >= 'a' && first <= 'z') ? char(first - ('a' - 'A')) : first;
    // The last position where the whole needle still fits, which lets the comparison run without a
    // bounds check.
    const char* last = end - size;
    for (const char* p = from; p <= last;) {
        const char* a = static_cast<const char*>(memchr(p, first, size_t(last - p + 1)));
        // The capital is sought only in front of the small letter found, so whichever is found
        // here comes first. In "xAya" the "a" is at 3, the search before it finds "A" at 1, and 1
        // is tried first.
        const char* b =
            upper == first ? nullptr : static_cast<const char*>(memchr(p, upper, size_t((a ? a : last + 1) - p)));
        const char* candidate = b ? b : a;
        if (!candidate)
            return nullptr;
        size_t i = 1;
        while (i < size && asciiLower(candidate[i]) == asciiLower(needle.at(int(i))))
            ++i;
        if (i == size)
            return candidate;
        // Moves on by one byte, not by the matched length, or "aab" would be missed in "aaab".
        p = candidate + 1;
    }
    return nullptr;
}

// Line ends in [from, end): every "\n" and every "\r" not followed by "\n".
// The caller keeps a "\r" at the very end out of the range until its
// successor is known.
int countLineEnds(const char* from, const char* end)
{
    // The first pass counts each "\n", the second each "\r" that stands alone, so "\r\n" counts
    // once: "a\r\nb\rc\n" gives 2 + 1 = 3.
    int count = 0;
    const char* cr = static_cast<const char*>(memchr(from, '\r', size_t(end - from)));
    for (const char* p = from; p < end;) {
        const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
        if (!nl)
            break;
        ++count;
        p = nl + 1;
    }
    while (cr) {
        if (cr + 1 >= end || cr[1] != '\n')
            ++count;
        cr = static_cast<const char*>(memchr(cr + 1, '\r', size_t(end - cr - 1)));
    }
    return count;
}

// Returns end when the range holds no line break.
const char* findLineEnd(const char* from, const char* end)
{
    for (const char* p = from; p < end; ++p)
        if (*p == '\n' || *p == '\r')
            return p;
    return end;
}

// Steps back to just after the nearest line break, but never before from, which callers pass as
// the start of a line.
const char* findLineStart(const char* from, const char* at)
{
    for (const char* p = at; p > from; --p)
        if (p[-1] == '\n' || p[-1] == '\r')
            return p;
    return from;
}

// Hands lines with their numbers to the handler and keeps the count from block to block. The
// prefilter and the handler are held by reference and must outlive the scanner.
class LineScanner {
public:
    LineScanner(const QByteArray& prefilter, bool ignoreCase, const std::function<void(int, const QString&)>& handler)
        : m_prefilter(prefilter), m_ignoreCase(ignoreCase), m_handler(handler)
    {
        // Without letter case "k" also matches the Kelvin sign and "i" the
        // capital I with dot above: bytes that hold them are not filtered.
        if (ignoreCase)
            for (char c : prefilter)
                m_unicodeCaseRisk = m_unicodeCaseRisk || asciiLower(c) == 'k' || asciiLower(c) == 'i';
    }

    static bool holdsCaseTwins(const char* begin, const char* end)
    {
        static const QByteArray kelvin("\xe2\x84\xaa");
        static const QByteArray dottedI("\xc4\xb0");
        return findBytes(begin, end, kelvin, false) || findBytes(begin, end, dottedI, false);
    }

    // Lines of [begin, end): all complete, the last one also when atEnd.
    void scan(const char* begin, const char* end)
    {
        // Decided anew for each range, so one such character turns the filter off for its own
        // range and not for the whole file.
        m_filtering = !m_prefilter.isEmpty() && !(m_unicodeCaseRisk && holdsCaseTwins(begin, end));
        const char* p = begin;
        while (p < end) {
            const char* lineStart = p;
            if (m_filtering) {
                const char* hit = findBytes(p, end, m_prefilter, m_ignoreCase);
                if (!hit) {
                    // Lines without a hit are never decoded but must be counted, or the numbers in
                    // later blocks would be too low.
                    m_lineNumber += countLineEnds(p, end);
                    return;
                }
                lineStart = findLineStart(p, hit);
                m_lineNumber += countLineEnds(p, lineStart);
            }
            const char* lineEnd = findLineEnd(lineStart, end);
            emitLine(lineStart, lineEnd);
            p = lineEnd;
            if (p < end) {
                // "\r\n" is one break; taken as two it would add an empty line and shift the
                // numbers.
                p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
                ++m_lineNumber;
            }
        }
    }

    void emitLine(const char* begin, const char* end)
    {
        // Matters for emitHead, which comes here without having looked for the prefilter.
        if (m_filtering && !findBytes(begin, end, m_prefilter, m_ignoreCase))
            return;
        m_handler(m_lineNumber, QString::fromUtf8(begin, int(end - begin)));
    }

    // The searched head of an over-long line.
    void emitHead(const char* begin, const char* end)
    {
        // Set afresh because the value left by the last scan belongs to other bytes.
        m_filtering = !m_prefilter.isEmpty() && !(m_unicodeCaseRisk && holdsCaseTwins(begin, end));
        emitLine(begin, end);
    }

    // Counts a line whose end was passed over outside scan.
    void lineEnded() { ++m_lineNumber; }

private:
    const QByteArray& m_prefilter;
    const bool m_ignoreCase;
    bool m_unicodeCaseRisk = false;
    bool m_filtering = false;
    const std::function<void(int, const QString&)>& m_handler;
    int m_lineNumber = 1;
};

// Owns the descriptor and closes it on every way out of the scope. A negative value stands for a
// failed open and is not closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

namespace {

// The block store of scanFileLines: grows without clearing its bytes and is
// kept by the thread from file to file.
class ScanBuffer {
public:
    char* data() { return m_data.get(); }
    size_t size() const { return m_size; }
    // Room for count more bytes after the kept ones.
    char* reserveTail(size_t count)
    {
        if (m_size + count > m_capacity) {
            // At least doubles, so a long line that gathers over many blocks is not copied afresh
            // for each one.
            const size_t capacity = std::max(m_capacity * 2, m_size + count);
            std::unique_ptr<char[]> bigger(new char[capacity]);
            // On first use there is no old store to copy from.
            if (m_size)
                memcpy(bigger.get(), m_data.get(), m_size);
            m_data = std::move(bigger);
            m_capacity = capacity;
        }
        return m_data.get() + m_size;
    }
    void grow(size_t count) { m_size += count; }
    void dropFront(size_t count)
    {
        // Source and target overlap, hence memmove. A count of the whole size or more just empties
        // the buffer.
        if (count < m_size)
            memmove(m_data.get(), m_data.get() + count, m_size - count);
        m_size = count < m_size ? m_size - count : 0;
    }
    // Keeps the memory for the next file.
    void clear() { m_size = 0; }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

} // namespace

// Returns false only when the file cannot be opened; a stop or a read error ends the scan early
// and still returns true. The handler gets the line number from 1 and the text without its line
// end.
bool scanFileLines(const QString& path, const QByteArray& prefilter, bool ignoreCase,
                   const std::function<void(int, const QString&)>& handler, const std::function<bool()>& shouldStop)
{
    struct stat status;
    // Only a regular file: a FIFO or a device listed in a project is skipped,
    // never waited on or read without end.
    FileDescriptor file(openRegularFileDescriptor(path, true, nullptr, &status));
    if (file.get() < 0)
        return false;
    constexpr size_t kBlock = 256 * 1024;
    // One buffer per thread, so the handler must not scan another file from within the call: that
    // would overwrite the bytes still being read here.
    thread_local ScanBuffer buffer;
    buffer.clear();
    LineScanner scanner(prefilter, ignoreCase, handler);
    // Set while the rest of an over-long line is being passed over.
    bool skippingLine = false;
    bool lastWasCr = false;
    off_t offset = 0;
    for (;;) {
        // The first block is always read, so a file that fits into it is searched whole. An empty
        // shouldStop means never stop.
        if (offset > 0 && shouldStop && shouldStop())
            break;
        char* tail = buffer.reserveTail(kBlock);
        ssize_t got;
        do
            got = ::read(file.get(), tail, kBlock);
        while (got < 0 && errno == EINTR);
        // A read error is treated as the end of the file, and what is already in the buffer is
        // still scanned.
        if (got < 0)
            got = 0;
        buffer.grow(size_t(got));
        offset += got;
        // A file read up to its size needs no further read to see its end.
        const bool atEnd = got == 0 || offset >= status.st_size;
        const char* begin = buffer.data();
        const char* end = begin + buffer.size();
        if (skippingLine) {
            const char* p = begin;
            if (lastWasCr) {
                // The skipped line ended with the previous block's last "\r".
                if (p < end && *p == '\n')
                    ++p;
            } else {
                const char* lineEnd = findLineEnd(p, end);
                // Still inside the long line: the block is dropped unsearched, which keeps the
                // memory bounded.
                if (lineEnd == end) {
                    buffer.clear();
                    if (atEnd)
                        break;
                    continue;
                }
                // Whether this "\r" ends the line alone or starts "\r\n" shows only with the next
                // block, so the decision is carried over in lastWasCr.
                if (*lineEnd == '\r' && lineEnd + 1 == end && !atEnd) {
                    lastWasCr = true;
                    buffer.clear();
                    continue;
                }
                p = lineEnd + ((*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1);
            }
            skippingLine = false;
            lastWasCr = false;
            // The skipped line never went through scan, so it is counted here before the next line
            // is numbered.
            scanner.lineEnded();
            buffer.dropFront(size_t(p - begin));
            // dropFront moved the bytes, so both pointers have to be taken again.
            begin = buffer.data();
            end = begin + buffer.size();
        }
        if (atEnd) {
            // At the end of the file a last line without a line break is complete too.
            scanner.scan(begin, end);
            break;
        }
        // Complete lines end at the last line break whose meaning is known: a
        // "\r" at the very end may still be followed by "\n".
        const char* searchEnd = end;
        if (searchEnd > begin && searchEnd[-1] == '\r')
            --searchEnd;
        const char* limit = searchEnd;
        // Goes back to just after the last known break. From "ab\ncd" the scanner gets "ab\n", and
        // "cd" stays in front of the next block.
        while (limit > begin && limit[-1] != '\n' && limit[-1] != '\r')
            --limit;
        scanner.scan(begin, limit);
        buffer.dropFront(size_t(limit - begin));
        // The unfinished line has outgrown the limit: its head is searched under the current line
        // number and the rest is passed over in the following rounds.
        if (buffer.size() > size_t(kMaxLineBytes)) {
            scanner.emitHead(buffer.data(), buffer.data() + kMaxLineBytes);
            // Must be read before clear(), which sets the size to 0. A "\r" here may already be
            // the end of the long line.
            lastWasCr = buffer.data()[buffer.size() - 1] == '\r';
            skippingLine = true;
            buffer.clear();
        }
    }
    return true;
}

// With m_file null, readLine takes its lines from the list.
DocumentLineReader::DocumentLineReader(const QStringList& editorLines) : m_lines(editorLines) {}

DocumentLineReader::DocumentLineReader(const QString& path) : m_file(std::make_unique<QFile>())
{
    // After a failed open the reader falls back to its empty list, so the first readLine returns
    // false.
    if (!openRegularFile(*m_file, path))
        m_file.reset();
}

DocumentLineReader::~DocumentLineReader() = default;

bool DocumentLineReader::readLine(QString& text)
{
    text.clear();
    if (!m_file)
        return m_index < m_lines.size() ? (text = m_lines.at(m_index++), true) : false;
    if (m_file->atEnd()) {
        // Closes the file at its end. Later calls then see the empty list and go on returning
        // false.
        m_file.reset();
        return false;
    }
    // Only the first kMaxLineBytes of a line are kept; the rest is read
    // past in pieces.
    QByteArray line = m_file->readLine(kMaxLineBytes);
    bool ended = line.endsWith('\n');
    while (!ended && !m_file->atEnd()) {
        const QByteArray rest = m_file->readLine(kMaxLineBytes);
        // An empty piece means that nothing more could be read; without this test a read error
        // would loop for ever.
        ended = rest.isEmpty() || rest.endsWith('\n');
    }
    if (line.endsWith('\n'))
        line.chop(1);
    // QFile ends a line at "\n", so the "\r" of a "\r\n" is still there once the "\n" is gone.
    if (line.endsWith('\r'))
        line.chop(1);
    text = QString::fromUtf8(line);
    return true;
}

// Returns the number of matching lines, not of matches. An unusable matcher or a file that cannot
// be opened gives 0. shouldStop is asked for files only.
int searchDocument(const QString& path, const QStringList* editorLines, FindMatcher& matcher,
                   const std::function<void(const FindResultRow&)>& sink, const std::function<bool()>& shouldStop)
{
    if (!matcher.isUsable())
        return 0;
    int rows = 0;
    auto handleLine = [&](int lineNumber, const QString& line) {
        int position = 0;
        int length = 0;
        if (!matcher.matchLine(line, &position, &length))
            return;
        sink(makeResultRow(lineNumber, line, position, length));
        ++rows;
    };
    // Lines passed in take the place of the file, which is then not read at all.
    if (editorLines) {
        int lineNumber = 0;
        for (const QString& line : *editorLines)
            handleLine(++lineNumber, line);
    } else {
        scanFileLines(path, matcher.prefilter(), matcher.prefilterIgnoresCase(), handleLine, shouldStop);
    }
    return rows;
}

// The filter is split at ";" and blanks but not at commas, so a text with commas has to go through
// fileNameFilter first. Patterns ignore case: "*.cpp" takes "A.CPP".
DirectoryWalk::DirectoryWalk(const QString& nameFilter, std::function<bool()> shouldStop)
    : m_shouldStop(std::move(shouldStop))
{
    static const QRegExp separators(QStringLiteral("[; ]"));
    for (const QString& piece : nameFilter.split(separators, Qt::SkipEmptyParts))
        m_patterns.append(QRegExp(piece, Qt::CaseInsensitive, QRegExp::Wildcard));
}

bool DirectoryWalk::nameMatches(const QString& name) const
{
    return m_patterns.isEmpty() || matchesAnyPattern(m_patterns, name);
}

// Clears the state of an earlier walk, so the same object can be used again.
void DirectoryWalk::walk(const QString& directory, bool recursive, const std::function<void(const QString&)>& visit)
{
    m_stopped = false;
    m_visited.clear();
    walkOne(directory, recursive, visit);
}

void DirectoryWalk::walkOne(const QString& directory, bool recursive, const std::function<void(const QString&)>& visit)
{
    const QByteArray encoded = QFile::encodeName(directory);
    DIR* listing = opendir(encoded.constData());
    if (!listing)
        return;
    struct stat status;
    // Device and inode identify the directory whatever path led to it. One already visited is
    // left, which ends loops made by symbolic links and keeps its files from being reported twice.
    if (fstat(dirfd(listing), &status) != 0 || !m_visited.insert({status.st_dev, status.st_ino}).second) {
        closedir(listing);
        return;
    }
    const QString prefix = directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
    QStringList files;
    QStringList directories;
    while (dirent* entry = readdir(listing)) {
        // Skips hidden entries together with "." and "..".
        if (entry->d_name[0] == '.')
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        // A name that does not survive decoding and encoding could not be opened again through its
        // QString path.
        if (QFile::encodeName(name) != entry->d_name)
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat target;
            // Flag 0 follows links, so a link counts as what it points to, and a dangling one
            // fails here and is skipped. Some file systems report no entry type and need the same
            // call.
            if (fstatat(dirfd(listing), entry->d_name, &target, 0) != 0)
                continue;
            type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            if (recursive)
                directories.append(name);
        } else if (type == DT_REG) {
            if (nameMatches(name))
                files.append(name);
        }
    }
    // Closed before any visit or descent, so a deep tree does not keep one descriptor open per
    // level.
    closedir(listing);
    // Called without a check, so the walk needs a non-empty callback, unlike scanFileLines.
    if (m_shouldStop()) {
        m_stopped = true;
        return;
    }
    // Files of a directory come before those of its subdirectories, in the order readdir gave
    // them.
    for (const QString& name : files) {
        visit(prefix + name);
        if (m_shouldStop()) {
            m_stopped = true;
            return;
        }
    }
    for (const QString& name : directories) {
        walkOne(prefix + name, true, visit);
        // A stop in a subdirectory ends the loops of all levels above as well.
        if (m_stopped)
            return;
    }
}

// With "-" as dash, 3 matches in 2 files, a non-zero scope and 4 filtered out, a finished search
// reads "Search complete - 3 matches in 2 files - 4 filtered out". Searching takes precedence over
// interrupted. Without matches the text ends at "no matches", and the filtered count is left out.
QString findStatusText(const FindStatus& status, const QString& dash)
{
    QString text = status.searching     ? QStringLiteral("Searching")
                   : status.interrupted ? QStringLiteral("Interrupted")
                                        : QStringLiteral("Search complete");
    text += QLatin1Char(' ') + dash + QLatin1Char(' ');
    if (status.matches == 0)
        return text + QStringLiteral("no matches");
    text += (status.matches > 1 ? QStringLiteral("%1 matches") : QStringLiteral("%1 match")).arg(status.matches);
    if (status.scope != 0)
        text += (status.filesWithMatches > 1 ? QStringLiteral(" in %1 files") : QStringLiteral(" in %1 file"))
                    .arg(status.filesWithMatches);
    if (status.filteredOut > 0)
        text += QLatin1Char(' ') + dash + QStringLiteral(" %1 filtered out").arg(status.filteredOut);
    return text;
}

QStringList projectFileList(ProjectElement* element, const QString& configuration, bool withDependencies)
{
    QStringList paths;
    if (!element || !g_projectSystem)
        return paths;
    g_projectSystem->collectFilePaths(paths, element, configuration, false);
    if (withDependencies) {
        QList<ProjectElement*> closure;
        g_projectSystem->collectDependencyClosure(element, configuration, closure);
        // The closure may contain the element itself, whose files are already in the list.
        for (ProjectElement* project : closure)
            if (project != element)
                g_projectSystem->collectFilePaths(paths, project, configuration, false);
    }
    // std::unique removes only neighbouring duplicates, so a file shared by several projects is
    // dropped only because the list is sorted first.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}
