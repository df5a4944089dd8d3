#include "CMakeListsSection.h"

#include "qtx/Path.h"

#include <QDir>

namespace {

enum Mode { None, Sources, Definitions, Options, Includes };

// The block a line opens, tested in this order, or None.
Mode blockOf(const QString& line)
{
    if (line.startsWith(QLatin1String("target_sources")))
        return Sources;
    if (line.startsWith(QLatin1String("target_compile_definitions")))
        return Definitions;
    if (line.startsWith(QLatin1String("target_compile_options")))
        return Options;
    if (line.startsWith(QLatin1String("target_include_directories")))
        return Includes;
    return None;
}

// The text without the blanks and closing brackets at its end: an entry
// written on a line of its own must not read back as a close.
QString withoutClosing(QString text)
{
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QLatin1Char(')')))
        text.chop(1);
    return text;
}

// Where a line comment starts: a "#" outside quotes at the start of the line
// or after a blank or bracket; -1 without one.
int commentStart(const QString& line)
{
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char('#') && !quoted &&
                   (i == 0 || line.at(i - 1).isSpace() || line.at(i - 1) == QLatin1Char(')') ||
                    line.at(i - 1) == QLatin1Char('('))) {
            return i;
        }
    }
    return -1;
}

// Where the comment of a block's first line starts. A quote in the name
// before the bracket opens no string, so the part after the bracket is
// searched on its own.
int headerCommentStart(const QString& line)
{
    const int bracket = line.indexOf(QLatin1Char('('));
    const int inName = commentStart(bracket < 0 ? line : line.left(bracket));
    if (inName >= 0 || bracket < 0)
        return inName;
    const int afterBracket = commentStart(line.mid(bracket + 1));
    return afterBracket < 0 ? -1 : bracket + 1 + afterBracket;
}

// Whether a block line ends the block, leaving in entry what stands before
// the closing bracket.
bool closesBlock(const QString& line, QString& entry)
{
    QString text = line;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (!text.endsWith(QLatin1Char(')')))
        return false;
    entry = withoutClosing(text);
    return true;
}

// The items that follow "target_x(app PRIVATE" on a header line, split at
// blanks with double-quoted items kept whole. A backslash escapes the next
// character, as it does for commentStart: an escaped quote that toggled the
// quoting here would make an item that reads back as a close and a comment.
QStringList headerItems(const QString& rest)
{
    QStringList items;
    QString current;
    bool quoted = false;
    for (int i = 0; i < rest.size(); ++i) {
        const QChar c = rest.at(i);
        if (c == QLatin1Char('\\') && i + 1 < rest.size()) {
            current += c;
            current += rest.at(++i);
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c.isSpace() && !quoted) {
            if (!current.isEmpty())
                items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        items << current;
    for (QString& item : items)
        item = withoutClosing(item);
    items.removeAll(QString());
    // The target, then its scope keyword.
    if (!items.isEmpty())
        items.removeFirst();
    if (!items.isEmpty() && (items.first() == QLatin1String("PRIVATE") || items.first() == QLatin1String("PUBLIC") ||
                             items.first() == QLatin1String("INTERFACE")))
        items.removeFirst();
    return items;
}

const char* const kHeaders[] = {"target_sources(app PRIVATE", "target_compile_definitions(app PRIVATE",
                                "target_include_directories(app PRIVATE", "target_compile_options(app PRIVATE"};

} // namespace

void CMakeListsSection::read(const QByteArray& bytes, const QString& startMarker, const QString& endMarker)
{
    head.clear();
    tail.clear();
    sources.clear();
    definitions.clear();
    includeDirectories.clear();
    compileOptions.clear();
    otherLines.clear();
    // The whole file, NUL bytes included, so that head and tail keep every byte.
    const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    int start = 0;
    if (!startMarker.isEmpty()) {
        const int found = text.indexOf(startMarker);
        if (found >= 0) {
            start = found + startMarker.size();
            head = text.left(start);
        }
    }
    int end = text.size();
    if (!endMarker.isEmpty()) {
        const int found = text.indexOf(endMarker, start);
        if (found >= 0) {
            end = found;
            tail = text.mid(end);
        }
    }
    Mode mode = None;
    const auto listOf = [this](Mode m) -> QStringList& {
        switch (m) {
        case Sources:
            return sources;
        case Definitions:
            return definitions;
        case Options:
            return compileOptions;
        case Includes:
            return includeDirectories;
        case None:
            break;
        }
        return otherLines;
    };
    for (QString line : text.mid(start, end - start).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // Inside a block every line is an entry until one closes it.
        const Mode opened = mode == None ? blockOf(line) : None;
        // A comment after a header or a close is not an entry and does not
        // hide the close; it stays in the section as a line of its own.
        const int comment = opened != None ? headerCommentStart(line) : mode == None ? -1 : commentStart(line);
        const QString code = comment < 0 ? line : line.left(comment);
        if (opened != None) {
            const int bracket = code.indexOf(QLatin1Char('('));
            QString rest = bracket >= 0 ? code.mid(bracket + 1) : QString();
            QString inside;
            const bool closed = closesBlock(rest, inside);
            listOf(opened) << headerItems(closed ? inside : rest);
            mode = closed ? None : opened;
            if (comment >= 0)
                otherLines << line.mid(comment);
            continue;
        }
        if (mode == None) {
            otherLines << line;
            continue;
        }
        QString entry;
        if (closesBlock(code, entry)) {
            if (!entry.isEmpty())
                listOf(mode) << entry;
            mode = None;
            if (comment >= 0)
                otherLines << line.mid(comment);
            continue;
        }
        listOf(mode) << line;
    }
}

QByteArray CMakeListsSection::write() const
{
    QStringList blocks;
    const QStringList* lists[] = {&sources, &definitions, &includeDirectories, &compileOptions};
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && lists[i]->isEmpty())
            continue;
        blocks << QLatin1String(kHeaders[i]) << *lists[i] << QStringLiteral(")");
    }
    QString text = head + QLatin1Char('\n') + blocks.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (!otherLines.isEmpty())
        text += otherLines.join(QLatin1Char('\n'));
    text += QLatin1Char('\n') + tail;
    return text.toLatin1();
}

bool CMakeListsSection::removeSource(const QString& directory, const QString& file)
{
    const Path target(file);
    for (int i = 0; i < sources.size(); ++i) {
        const QString entry = sources.at(i);
        const QString path = QDir::isRelativePath(entry) ? directory + QLatin1Char('/') + entry : entry;
        if (Path(path) == target) {
            sources.removeAt(i);
            return true;
        }
    }
    return false;
}
