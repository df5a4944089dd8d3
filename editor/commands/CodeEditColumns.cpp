// Column tidy, columnize and the three alignment commands of the code editor.
#include "editor/CodeEdit.h"

#include <algorithm>

// Cuts a line into fields at whitespace, but keeps a quoted literal or a trailing // comment in
// one piece. The line `s = "a b"; // c d` gives four fields: `s`, `=`, `"a b";` and `// c d`. A
// blank line gives an empty list.
QStringList splitTidyFields(const QString& line)
{
    QStringList fields;
    const QString s = line.simplified();
    if (s.isEmpty())
        return fields;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        QString field;
        while (i < n && !s.at(i).isSpace()) {
            const QChar c = s.at(i);
            // This test is reached only outside quotes, because the branch below consumes a whole
            // literal at once. A comment directly after other text joins that field: `x;//c d` is
            // a single one.
            if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
                field += s.midRef(i);
                i = n;
                break;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                field += c;
                ++i;
                while (i < n) {
                    const QChar q = s.at(i);
                    field += q;
                    ++i;
                    // A backslash takes the next character along, so an escaped quote does not end
                    // the literal. A literal that is never closed runs to the end of the line.
                    if (q == QLatin1Char('\\') && i < n) {
                        field += s.at(i);
                        ++i;
                    } else if (q == c) {
                        break;
                    }
                }
                continue;
            }
            field += c;
            ++i;
        }
        fields.append(field);
        while (i < n && s.at(i).isSpace())
            ++i;
    }
    return fields;
}

CodeEditLineRange CodeEdit::selectedLineRange() const
{
    const CodeBufferPosition first = std::min(anchor, end);
    const CodeBufferPosition last = std::max(anchor, end);
    CodeEditLineRange range;
    range.first = first.line;
    range.last = last.column == 0 ? last.line : last.line + 1;
    return range;
}

// Works by selecting and deleting, so the caller's selection is lost and has to be set again.
void CodeEdit::removeLeadingWhitespace(int line)
{
    if (line < 0 || line >= document.lineCount())
        return;
    beginEdit(0, 0);
    setSelection(CodeEditSelection(CodeBufferPosition(line, 0),
                                   CodeBufferPosition(line, leadingSpaceCount(document.lineText(line)))),
                 true);
    deleteSelection();
    endEdit(0);
}

void CodeEdit::columnTidy()
{
    if (!checkEditable() || !selecting())
        return;
    beginEdit(0, 23);
    const bool block = selectionMode == BlockSelection;
    if (!block)
        selectWholeLines();
    QStringList lines = selectedText().split(QLatin1Char('\n'));
    // -1 means that no line with text has been seen yet. Indents of 8 and 4 give 4, and a
    // selection of blank lines ends up with 0.
    int indent = -1;
    for (const QString& line : lines) {
        if (!line.trimmed().isEmpty()) {
            const int count = leadingSpaceCount(line);
            indent = indent < 0 ? count : std::min(indent, count);
        }
    }
    indent = std::max(indent, 0);
    QVector<QStringList> fields;
    fields.reserve(lines.size());
    QVector<int> widths;
    for (const QString& line : lines) {
        fields.append(splitTidyFields(line));
        const QStringList& f = fields.last();
        // widths grows to the longest row, and each entry becomes the size of the longest field in
        // that column. For `a = 1` and `long = 22` the widths are 4, 1 and 2, which turns the
        // first line into `a    = 1`.
        if (widths.size() < f.size())
            widths.resize(f.size());
        for (int i = 0; i < f.size(); ++i)
            widths[i] = std::max(widths[i], int(f.at(i).size()));
    }
    const QString margin = repeatedCharacter(QLatin1Char(' '), indent);
    for (int k = 0; k < lines.size(); ++k) {
        const QString& old = lines.at(k);
        // The empty piece after a final line feed stays empty, so no margin is added behind the
        // selection.
        if (old.isEmpty())
            continue;
        const QStringList& f = fields.at(k);
        QString rebuilt = margin;
        for (int i = 0; i < f.size(); ++i) {
            if (i > 0)
                rebuilt += QLatin1Char(' ');
            // The last field is not padded, which avoids blanks at the end of the line.
            rebuilt += i + 1 < f.size() ? f.at(i).leftJustified(widths.at(i)) : f.at(i);
        }
        // In a block selection a shorter row would pull the text to its right inwards, so it is
        // filled up to its old length.
        if (block && rebuilt.size() < old.size())
            rebuilt = rebuilt.leftJustified(old.size());
        lines[k] = rebuilt;
    }
    replaceSelection(lines.join(QLatin1Char('\n')));
    setCaretPosition(CodeBufferPosition(caret.line, 0));
    endEdit(0);
}

// Simpler than columnTidy: it splits at spaces alone, knows no quotes or comments, drops the
// indent and pads the last word as well. For `a bb` and `ccc d` the widths are 3 and 2, and with
// one extra blank each the first line becomes `a   bb ` and the second `ccc d  `.
void CodeEdit::columnize()
{
    if (!checkEditable() || !selecting())
        return;
    const bool block = selectionMode == BlockSelection;
    const int width = block ? std::abs(anchor.column - end.column) : 0;
    if (!block)
        selectWholeLines();
    QStringList lines = selectedText().split(QLatin1Char('\n'));
    beginEdit(0, 23);
    QVector<QStringList> words;
    words.reserve(lines.size());
    QVector<int> widths;
    for (const QString& line : lines) {
        words.append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        const QStringList& w = words.last();
        if (widths.size() < w.size())
            widths.resize(w.size());
        for (int j = 0; j < w.size(); ++j)
            widths[j] = std::max(widths[j], int(w.at(j).size()));
    }
    for (int k = 0; k < lines.size(); ++k) {
        if (lines.at(k).isEmpty())
            continue;
        QString rebuilt;
        const QStringList& w = words.at(k);
        for (int j = 0; j < w.size(); ++j)
            rebuilt += w.at(j).leftJustified(widths.at(j) + 1);
        if (block && rebuilt.size() < width)
            rebuilt = rebuilt.leftJustified(width);
        lines[k] = rebuilt;
    }
    replaceSelection(lines.join(QLatin1Char('\n')));
    endEdit(0);
}

// how is 0 for left, 1 for right and 2 for centre. It indexes the table directly, so no other
// value is allowed. The command is recorded before the checks, even if nothing can then be
// changed.
void CodeEdit::alignLines(int how)
{
    static const int codes[] = {96, 97, 98};
    recordCommand(codes[how]);
    if (!checkEditable() || !selecting())
        return;
    beginEdit(0, 22);
    if (selectionMode == BlockSelection) {
        const int b = std::abs(anchor.column - end.column);
        QStringList lines = selectedText().split(QLatin1Char('\n'));
        for (QString& line : lines) {
            line = line.simplified();
            const int l = line.size();
            if (how == 0)
                line = line.leftJustified(b);
            else if (how == 1)
                line = line.rightJustified(b);
            else if (l < b)
                line = repeatedCharacter(QLatin1Char(' '), (b - l) / 2) + line +
                       repeatedCharacter(QLatin1Char(' '), b - l - (b - l) / 2);
        }
        replaceSelection(lines.join(QLatin1Char('\n')));
        endEdit(0);
        return;
    }
    const CodeEditLineRange range = selectedLineRange();
    // Right and centre subtract a character count from display widths, which agrees only when no
    // tabs are left.
    if (how != 0)
        untabify();
    const int last = std::min(range.last, document.lineCount());
    int smallest = 9999;
    int widest = 0;
    for (int line = range.first; line < last; ++line) {
        const QString text = document.lineText(line);
        smallest = std::min(smallest, whitespaceWidth(text, 0));
        widest = std::max(widest, displayWidth(text, 0));
    }
    for (int line = range.first; line < last; ++line) {
        const QString text = document.lineText(line);
        const int l = text.size() - leadingSpaceCount(text);
        // The new indent follows from the smallest indent and the widest right edge. With 4 and 20
        // and a text of 6, left gives 4, right 20 - 6 = 14 and centre (4 + 20 - 6) / 2 = 9, which
        // leaves 5 columns free on either side.
        int width = smallest;
        if (how == 1)
            width = widest - l;
        else if (how == 2)
            width = (smallest + widest - l) / 2;
        // The old indent has to go first, because the new width is counted from column 0.
        removeLeadingWhitespace(line);
        widenWhitespace(options.useTabs, CodeBufferPosition(line, 0), width, true);
    }
    // removeLeadingWhitespace has moved the selection on each line, so the whole range is selected
    // again.
    setSelection(CodeEditSelection(CodeBufferPosition(range.first, 0), CodeBufferPosition(range.last, 0)), true);
    setCaretPosition(CodeBufferPosition(caret.line, 0));
    endEdit(0);
}

void CodeEdit::alignLeft()
{
    alignLines(0);
}

void CodeEdit::alignRight()
{
    alignLines(1);
}

void CodeEdit::center()
{
    alignLines(2);
}
