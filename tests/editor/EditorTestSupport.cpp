/*
 * Sets up code editors in a known state for tests, reads files into lists of lines and compares
 * such lists with a readable failure. The state put back by resetEditorState is static and shared
 * by the editors of the process, so it has to be reset between tests, while makeEditor sets just
 * what belongs to one editor. The tokenizer carries its comment state from one call to the next
 * and logs the lines it is given, which lets a test see what was tokenized again.
 */
#include "EditorTestSupport.h"

#include "editor/RezovoClipboard.h"

#include <QFile>

void resetEditorState()
{
    CodeEdit::globalOverwriteMode = false;
    CodeEdit::caretMarginsEnabled = false;
    CodeEdit::caretMarginTop = 5;
    CodeEdit::caretMarginBottom = 5;
    CodeEdit::macroRecorderState = 0;
    CodeEdit::recordedCommands.clear();
    CodeEdit::globalCutAction = 1;
    CodeEdit::globalCopyAction = 1;
    currentColorScheme = EditorColorScheme();
    RezovoClipboard::instance()->changed(QClipboard::Clipboard);
}

std::unique_ptr<CodeEdit> makeEditor(const QStringList& lines, int visibleLines)
{
    auto edit = std::make_unique<CodeEdit>();
    edit->resize(800, 600);
    edit->options.tabSize = 4;
    edit->setLines(lines);
    // Set last, so that neither the resize nor the new lines can put another value over it.
    edit->visibleLines = visibleLines;
    return edit;
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty list, while an empty file gives one empty line.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // CR LF has to go first; a lone CR replaced earlier would turn one line ending into two and
    // add an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A single final line break ends the last line and starts no new one: "a\nb\n" gives two
    // lines, "a\n\n" gives "a" and an empty one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

::testing::AssertionResult sameLines(const QStringList& actual, const QStringList& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // When one list is the start of the other, i stops at the shorter size and show gives "(none)"
    // for it. The index reported counts from 0.
    int i = 0;
    while (i < actual.size() && i < expected.size() && actual.at(i) == expected.at(i))
        ++i;
    auto show = [](const QStringList& lines, int n) {
        return n < lines.size() ? "\"" + lines.at(n).toStdString() + "\"" : std::string("(none)");
    };
    return ::testing::AssertionFailure() << "line " << i << " of " << actual.size() << " (expected " << expected.size()
                                         << " lines): " << show(actual, i) << " instead of " << show(expected, i);
}

QString corpusPath(const QString& relative)
{
    return QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/") + relative;
}

QStringList corpusLines(const QString& relative)
{
    return fileLines(corpusPath(relative));
}

CountingTokenizer::CountingTokenizer()
{
    blockCommentStart = QStringLiteral("/*");
    blockCommentEnd = QStringLiteral("*/");
    lineCommentStarts = QStringList(QStringLiteral("//"));
}

// The state member outlasts the call, so a block comment goes on into the next line, while
// inString is local and an open string ends with its line. braceDelta is added to and not set, and
// braces inside strings and comments do not count.
ushort* CountingTokenizer::nextToken(const ushort* line, ushort* out, int* braceDelta)
{
    calls.append(QString::fromUtf16(line));
    TokenWriter writer(out, line);
    const ushort* p = line;
    bool inString = false;
    writer.style(state == 1 ? StyleComment : StyleText);
    while (*p) {
        if (state == 1) {
            if (p[0] == '*' && p[1] == '/') {
                // Both characters are written before the style changes, so the end mark still
                // looks like comment. The continue then skips the common put below, which could
                // otherwise copy the terminator and step past it.
                writer.put(*p++);
                writer.put(*p++);
                state = 0;
                writer.style(StyleText);
                continue;
            }
        } else if (inString) {
            if (*p == '"') {
                writer.put(*p++);
                inString = false;
                writer.style(StyleText);
                continue;
            }
        } else if (p[0] == '/' && p[1] == '*') {
            state = 1;
            writer.style(StyleComment);
        } else if (p[0] == '/' && p[1] == '/') {
            writer.style(StyleComment);
            while (*p)
                writer.put(*p++);
            break;
        } else if (*p == '"') {
            inString = true;
            writer.style(StyleLiteral);
        } else if (*p == '{') {
            ++*braceDelta;
        } else if (*p == '}') {
            --*braceDelta;
        }
        writer.put(*p++);
    }
    return writer.finish();
}
