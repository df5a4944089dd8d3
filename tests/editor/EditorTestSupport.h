#pragma once

// Helpers of the code editor's tests: a fresh editor over given lines with a
// fixed view, the process-wide editor state put back between tests, corpus
// files read as an editor loads them, and a small C tokenizer that counts
// the lines it is run over.

#include "editor/CodeEdit.h"
#include "editor/tokenizers/CodeEditParser.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <memory>
#include <string>

// Process-wide editor state as a fresh process has it.
void resetEditorState();

// A hidden 800 x 600 editor of the lines with tab size 4 and visibleLines
// lines in view; no settings store is needed.
std::unique_ptr<CodeEdit> makeEditor(const QStringList& lines, int visibleLines = 30);

// A file's lines without their line endings (CR LF, LF or CR).
QStringList fileLines(const QString& path);
// A file of the shared corpus, by its path below the corpus folder.
QStringList corpusLines(const QString& relative);
QString corpusPath(const QString& relative);

// The editor's lines as one text for readable failures.
inline std::string joined(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Equal lists of lines; otherwise the first line that differs, shown as text.
::testing::AssertionResult sameLines(const QStringList& actual, const QStringList& expected);

// C block comments ("/*" to "*/", state 1 inside), line comments and double
// quoted strings, each a style of its own. Every call is recorded with the
// line it was given.
class CountingTokenizer : public CodeEditParser {
public:
    CountingTokenizer();
    ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) override;

    QStringList calls;
};

// A stand-in of the incremental find bar, known to the editor by its class name.
class CodeEditFindIncrementalDialog : public QWidget {
    Q_OBJECT
public:
    CodeEditFindIncrementalDialog() : QWidget(nullptr, Qt::Popup) {}
};

// Counts the comment toggles that typing over a selection asks for.
class CommentingEdit : public CodeEdit {
    Q_OBJECT
public slots:
    void swapCommentSelection() { ++swaps; }

public:
    int swaps = 0;
};

// The editor's test fixture: fresh process-wide state for each test.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { resetEditorState(); }
    void TearDown() override { resetEditorState(); }
};
