/*
 * Turns one line of build output into a Bookmark holding a file, a position, a title and a
 * severity. The tool name picks one of three readers: the two IAR ones look for bracketed markers,
 * while the GNU one first reads a location and then lets severity words, linker phrases and
 * include-chain prefixes settle the kind. toolName comes from the base class and steers both
 * public methods, so it has to be set before a line is passed in; directory is where the GNU
 * reader looks up relative names.
 */
#include "GCCDiagnosticParser.h"

#include "project/builder/Bookmark.h"
#include "qtx/Path.h"

#include <QByteArray>

#include <iterator>

namespace {

enum ToolFamily { IARCompiler, IARLinker, GNU };

// The match is exact and case-sensitive, so an unlisted name, such as gcc, clang or ld, is read as
// GNU.
ToolFamily toolFamily(const QString& toolName)
{
    if (toolName == QLatin1String("iccarm") || toolName == QLatin1String("iasmarm"))
        return IARCompiler;
    if (toolName == QLatin1String("ilinkarm"))
        return IARLinker;
    return GNU;
}

struct Marker {
    const char* text;
    int kind;
};

// Tried in this order; the first one present decides.
const Marker iarMarkers[] = {
    {"Error[", BookmarkError},
    {"Warning[", BookmarkWarning},
    {"Fatal error[", BookmarkError},
    {"Remark[", BookmarkNote},
};

// The search is case-sensitive and the first entry present wins, wherever it stands in the line.
// "fatal error: " matches through "error: ", and a line holding both "error: " and "note: " is an
// error.
const Marker severityWords[] = {
    {"error: ", BookmarkError},     {"Error: ", BookmarkError}, {"warning: ", BookmarkWarning},
    {"Warning: ", BookmarkWarning}, {"note: ", BookmarkNote},   {"Info: ", BookmarkNote},
    {"remark: ", BookmarkNote},
};

const char* const iarBanners[] = {"IAR Assembler", "IAR ANSI C/C++", "IAR ELF Linker", "IAR Systems"};
const char* const gnuNoise[] = {": In function '", ": In member function '", ": At top level:"};

// Both prefixes of an include-chain line are this long.
const int includePrefixLength = 22;

bool containsAny(const QString& line, const char* const* texts, int count)
{
    for (int i = 0; i < count; ++i) {
        if (line.contains(QLatin1String(texts[i])))
            return true;
    }
    return false;
}

bool isLocationSeparator(char c)
{
    return c == ' ' || c == ',' || c == ':' || (c >= '0' && c <= '9');
}

// The existing file that a location at the start of text names, with its
// line. Tools print the names they were given, relative to their working
// directory, so relative names are looked up there, not in ours.
bool findExistingLocation(const QString& directory, const char* text, Path& path, int& line)
{
    QString file;
    int foundLine = -1;
    int column = -1;
    if (!parseFileLineColumn(text, file, foundLine, column, directory))
        return false;
    const Path candidate = locatedPath(directory, file);
    if (!candidate.exists())
        return false;
    // Both outputs are written only on success, so a failed lookup leaves the caller's path and
    // line as they were.
    path = candidate;
    line = foundLine;
    return true;
}

// Matches the first line of a chain and its continuations, whose 17 blanks plus the five
// characters of "from " make up the 22 of includePrefixLength.
bool isIncludeChainLine(const QString& line)
{
    return line.startsWith(QLatin1String("in file included from "), Qt::CaseInsensitive) ||
           line.startsWith(QString(17, QLatin1Char(' ')) + QLatin1String("from "), Qt::CaseInsensitive);
}

} // namespace

bool GCCDiagnosticParser::isIgnoredLine(const QString& line)
{
    if (toolFamily(toolName) == GNU)
        return containsAny(line, gnuNoise, int(std::size(gnuNoise)));
    return containsAny(line, iarBanners, int(std::size(iarBanners)));
}

bool GCCDiagnosticParser::parseLine(const QString& line, Bookmark& result, bool fromStandardError)
{
    switch (toolFamily(toolName)) {
    case IARCompiler:
        return parseIARCompilerLine(line, result);
    case IARLinker:
        return parseIARLinkerLine(line, result);
    case GNU:
        break;
    }
    return parseGNULine(line, result, fromStandardError);
}

// "file",line  Error[tag]: text
bool GCCDiagnosticParser::parseIARCompilerLine(const QString& line, Bookmark& result) const
{
    int marker = -1;
    int kind = BookmarkNone;
    for (const Marker& candidate : iarMarkers) {
        marker = line.indexOf(QLatin1String(candidate.text));
        if (marker >= 0) {
            kind = candidate.kind;
            break;
        }
    }
    if (marker < 0)
        return false;
    const QString title = line.mid(marker);
    // The name is quoted, and may hold commas of its own.
    const int closingQuote = line.startsWith(QLatin1Char('"')) ? line.indexOf(QLatin1Char('"'), 1) : -1;
    const int comma = line.indexOf(QLatin1Char(','), qMax(0, closingQuote));
    // A comma inside the message is no location.
    if (comma < 0 || comma > marker) {
        result = Bookmark(QString(), 0, 0, title, kind, 0, 0, QString(), 0);
        return true;
    }
    QString path = line.left(comma);
    path.remove(QLatin1Char('"'));
    bool ok = false;
    // In "main.c",12  Error[Pe020] the comma is at 8 and the marker at 13, so three characters are
    // taken and trimmed to 12. qMax matters when the marker directly follows the comma: the length
    // would be -1, which mid() reads as the rest of the line.
    int lineNumber = line.mid(comma + 1, qMax(0, marker - comma - 2)).trimmed().toInt(&ok);
    if (!ok)
        lineNumber = 0;
    result = Bookmark(path, lineNumber, 0, title, kind, 0, 0, QString(), 0);
    return true;
}

bool GCCDiagnosticParser::parseIARLinkerLine(const QString& line, Bookmark& result) const
{
    if (!line.contains(QLatin1String("Error[")))
        return false;
    result = Bookmark(QString(), 0, 0, line, BookmarkError, 0, 0, QString(), 0);
    return true;
}

bool GCCDiagnosticParser::parseGNULine(const QString& line, Bookmark& result, bool fromStandardError) const
{
    Path path;
    int lineNumber = -1;
    int column = -1;
    QString title;
    int kind = BookmarkNone;
    bool recognised = false;
    const bool isLinker = toolName == QLatin1String("ld");

    // end points into this array's buffer, so text must not change between the parse that sets end
    // and the last use of end.
    QByteArray text = line.toLocal8Bit();
    QString file;
    const char* end = parseFileLineColumn(text.constData(), file, lineNumber, column, directory);
    if (!end) {
        // No colon follows a "/" after a blank: the name is at the line's
        // start, in the working directory, whose own colons end no name.
        const QByteArray prefix = (directory + QLatin1Char('/')).toLocal8Bit();
        text = prefix + text;
        end = parseFileLineColumn(text.constData(), file, lineNumber, column, directory);
        // A match that ends inside the prefix came from a colon in the directory name itself, so
        // it is dropped and the numbers go back to -1.
        if (end && end - text.constData() <= prefix.size()) {
            end = nullptr;
            lineNumber = -1;
            column = -1;
        }
    }
    if (end) {
        // Object files and executables are never the place to show.
        const Path candidate = locatedPath(directory, file);
        const QString extension = candidate.extension(false);
        if (candidate.exists() && extension != QLatin1String("o") && extension != QLatin1String("elf") &&
            !(isLinker && Path(file).fileName() == QLatin1String("ld")))
            path = candidate;
        while (isLocationSeparator(*end))
            ++end;
        title = QString::fromLocal8Bit(end);
        // Without a severity word, text after a real line number counts as an error. A bare
        // location with nothing behind it stays BookmarkNone, which leaves it to the checks
        // further down.
        kind = lineNumber >= 1 && !title.isEmpty() ? BookmarkError : BookmarkNone;
        recognised = true;
    }

    bool severityFound = false;
    // A severity word overrides the guess made from the location: "main.c:12:5: warning: unused x"
    // ends as a warning titled "unused x", with the file and line kept.
    for (const Marker& word : severityWords) {
        const QString literal = QLatin1String(word.text);
        const int at = line.indexOf(literal);
        if (at >= 0) {
            title = line.mid(at + literal.size());
            kind = word.kind;
            recognised = true;
            severityFound = true;
            break;
        }
    }

    bool checkResources = true;
    if (!severityFound && kind == BookmarkNone) {
        bool decided = false;
        const bool firstDefinition = line.endsWith(QLatin1String("first defined here"));
        // If no existing file is found here, the line still does not become a general linker
        // error, because that branch is the alternative to this one. Only the undefined reference
        // test remains for it.
        if (isLinker && firstDefinition) {
            const QByteArray whole = line.toLocal8Bit();
            const char* colon = findColon(whole.constData());
            if (colon && findExistingLocation(directory, colon + 1, path, lineNumber)) {
                kind = BookmarkFind;
                recognised = true;
                decided = true;
            }
        } else if (isLinker && fromStandardError) {
            const QString prefix = QStringLiteral("ld: ");
            const int at = line.indexOf(prefix);
            title = at >= 0 ? line.mid(at + prefix.size()) : line;
            kind = BookmarkError;
            recognised = true;
            decided = true;
        }
        if (!decided && line.contains(QLatin1String("undefined reference to"))) {
            title = line;
            kind = BookmarkError;
            recognised = true;
            checkResources = false;
        }
    }

    if (checkResources) {
        // This replaces even a title cut at a severity word, so the message is shown whole. A path
        // and line found earlier are kept.
        if (line.contains(QLatin1String("cannot open")) || line.contains(QLatin1String("is full"))) {
            title = line;
            kind = BookmarkError;
            recognised = true;
        } else if (kind == BookmarkNone && isIncludeChainLine(line)) {
            const QByteArray whole = line.toLocal8Bit();
            if (whole.size() >= includePrefixLength &&
                findExistingLocation(directory, whole.constData() + includePrefixLength, path, lineNumber)) {
                // The bookmark is titled by the included file's name.
                title.clear();
                kind = BookmarkFind;
                recognised = true;
            }
        }
    }

    // result is overwritten even when false is returned, so callers have to go by the return
    // value.
    result =
        Bookmark(path.isEmpty() ? QString() : path.toString(), lineNumber, column, title, kind, 0, 0, QString(), 0);
    return recognised;
}
