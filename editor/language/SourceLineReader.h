#pragma once

// SourceLineReader: a file's lines, from its open editor (unsaved changes
// included) or, when no editor has it, from disk.

#include <QFile>
#include <QPointer>
#include <QString>
#include <QTextStream>

class CodeEdit;

class SourceLineReader {
public:
    // The open editor of the path when the main window has one, else the file.
    explicit SourceLineReader(const QString& path);
    explicit SourceLineReader(CodeEdit* editor);
    SourceLineReader(const SourceLineReader&) = delete;
    SourceLineReader& operator=(const SourceLineReader&) = delete;

    // The next line without its terminator; false at the end.
    bool readLine(QString& line);

private:
    void openFile(const QString& path);

    // Guarded: an editor closed while reading ends the pass.
    QPointer<CodeEdit> editor;
    bool fromEditor = false;
    int nextLine = 0;
    QFile file;
    QTextStream stream;
};
