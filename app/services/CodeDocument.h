#pragma once

// CodeDocument: the code editor as the main window and the libraries below
// the editor reach it. The code editor implements it; every operation has a
// harmless default, so a test's document overrides only what it checks. Its
// signals (message, saved(Edit*), numberOfLinesChanged(int,int) ...) and the
// slots that proxy actions reach (paste(), undo(), insertHardTab() ...) are
// those of its widget.

#include "gui/core/Edit.h"
#include "project/builder/Bookmark.h"

#include <QString>
#include <QStringList>

class CodeDocument : public Edit {
public:
    // Editor kinds.
    enum Kind { SourceEditor = 0, DisassemblyEditor = 2 };

    ~CodeDocument() override;

    virtual int editorKind() const { return SourceEditor; }
    // The alternate path (the debugger's name of the file) when set, else
    // the path.
    virtual Path effectivePath() const { return hasAlternatePath() ? alternatePath() : path(); }
    virtual Path alternatePath() const { return Path(); }
    virtual void setAlternatePath(const Path& path) { (void)path; }
    virtual bool hasAlternatePath() const { return false; }
    // False for an untitled document.
    virtual bool hasOwnFile() const { return true; }
    // Set while the editor is being closed.
    virtual bool isClosing() const { return false; }
    // The project the debugger opened the document for.
    virtual QString projectTag() const { return QString(); }
    virtual void setProjectTag(const QString& tag) { (void)tag; }
    // hasFile false leaves the document untitled: its save asks for a name.
    virtual void setPath(const Path& path, bool hasFile)
    {
        (void)path;
        (void)hasFile;
    }

    // Loads with a codec; an empty name loads as "Default".
    virtual bool load(const Path& path, const QString& codecName)
    {
        (void)codecName;
        return Edit::load(path);
    }
    bool load(const Path& path) override { return load(path, QString()); }
    virtual QString codecName() const { return QString(); }

    virtual bool canUndo() const { return false; }
    virtual bool canRedo() const { return false; }
    virtual void undo() {}
    virtual void redo() {}
    // The names of the undo and redo steps, most recent first.
    virtual QStringList undoNames() const { return {}; }
    virtual QStringList redoNames() const { return {}; }
    virtual bool overwriteMode() const { return false; }

    // Caret and view (1-based lines), as the session file keeps them.
    virtual Bookmark caretBookmark() const { return Bookmark(); }
    virtual int caretLine() const { return 1; }
    virtual int caretColumn() const { return 0; }
    virtual int firstVisibleLine() const { return 1; }
    virtual int firstVisibleColumn() const { return 0; }
    virtual void moveCaretTo(int line, int column)
    {
        (void)line;
        (void)column;
    }
    virtual void setFirstVisibleLine(int line) { (void)line; }
    virtual void setFirstVisibleColumn(int column) { (void)column; }
    // Goes to the line, looking for the text near it when the text is not empty.
    virtual void gotoLine(int line, int column, const QString& text)
    {
        (void)line;
        (void)column;
        (void)text;
    }
    // Caret on the current line at the 0-based column, length characters selected.
    virtual void putCursorOn(int column, int length)
    {
        (void)column;
        (void)length;
    }
    virtual void documentStart() {}

    // Text.
    virtual void setLines(const QStringList& lines) { (void)lines; }
    virtual void setText(const QString& text) { (void)text; }
    virtual void clear() {}
    // Inserts at the caret as one undo step, CR LF turned into LF.
    virtual void insertMultilineText(const QString& text) { (void)text; }
    // The selected text when it lies on one line (tookWord false), else the
    // word at the caret (tookWord true).
    virtual QString selectedTextOrWord(bool* tookWord) const
    {
        if (tookWord)
            *tookWord = false;
        return QString();
    }
    virtual void beginEdit() {}
    virtual void endEdit() {}

    // Debugging marks.
    virtual void setExecutionLine(int line) { (void)line; }
    virtual int breakpointState(int line) const
    {
        (void)line;
        return 0;
    }
    virtual void clearBreakpointMarks() {}
    virtual void clearDebugLineMarks() {}
    virtual bool runToCursor() { return false; }
    virtual bool setNextStatement() { return false; }

    // Diagnostics and tips.
    // The error mark on the 1-based line; nothing for a line not there.
    virtual void markErrorLine(int line) { (void)line; }
    virtual void refreshDiagnosticMarks() {}
    virtual void clearDiagnosticMarks() {}
    virtual void appendMarginTip(const QString& text) { (void)text; }
    virtual void addDataTipText(const QString& text) { (void)text; }
    virtual bool hasFindHighlight() const { return false; }
    virtual void clearFindHighlight() {}

    // Runs the document's whole text as a script through the main window.
    virtual void runScript() {}
    // The refresh after opening and after each build.
    virtual void refresh() {}
};

// The code document a window shows, or null.
CodeDocument* codeDocumentOf(QWidget* window);
