/*
 * Lets tests drive the main window with edit widgets whose answers are plain public fields and
 * with services that note each request instead of acting on it. The fixture registers the
 * factories and services first and then builds the window, so a request to open a file goes from
 * the window through a factory to a new edit. Tests reach that edit through open(), textOf() or
 * the factory's list, set its fields to steer what the window is told, and read its counters
 * afterwards. Undo history is kept in two lists of whole texts, which step() fills and undo() and
 * redo() trade between.
 */
#pragma once

// Documents for the main window's document commands: a text document over a
// plain text edit that loads its file and keeps named undo steps, a binary
// document, their factories, and services that record what the window asks
// of them.

#include "MainWindowTestSupport.h"
#include "app/services/DocumentFactories.h"
#include "app/services/Services.h"
#include "gui/docking/WindowGroup.h"
#include "qtx/FindParameters.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

// Named, outside any namespace, so that the window tells it from a code
// editor.
class BinaryEdit : public QWidget, public Edit {
    Q_OBJECT
public:
    explicit BinaryEdit(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QWidget* editWidget() override { return this; }
    Path path() const override { return Path(filePath); }
    bool isModified() const override { return false; }
    bool save() override { return true; }
    bool close(bool) override { return QWidget::close(); }
    // Takes the path without reading the contents. A missing file or a directory is refused, and
    // the earlier path then stays.
    bool load(const Path& file) override
    {
        if (!QFileInfo(file.toString()).isFile())
            return false;
        filePath = file.toString();
        return true;
    }
    QString filePath;
};

// A panel with a help() slot of its own, as some tool windows have.
class HelpPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int helps = 0;
public slots:
    void help() { ++helps; }
};

// Named, outside any namespace, as the code editor is, so that the window
// and the commands that ask the focus widget's class take it for one.
class CodeEdit : public QPlainTextEdit, public CodeDocument {
    Q_OBJECT
public:
    explicit CodeEdit(QWidget* parent) : QPlainTextEdit(parent) {}
    using CodeDocument::load;

    QWidget* editWidget() override { return this; }
    Path path() const override { return Path(filePath); }
    void setPath(const Path& newPath, bool) override { filePath = newPath.toString(); }
    bool isModified() const override { return modified; }
    void markSaved() override { modified = false; }
    // Counts each call, failed ones included. The file is written only when writeOnSave and
    // saveResult are both true, with a newline added after the text, so "a" is stored as "a\n".
    // The modified flag is left as it is; markSaved() clears it.
    bool save() override
    {
        ++saves;
        if (writeOnSave && saveResult) {
            QFile out(filePath);
            return out.open(QIODevice::WriteOnly) && out.write(toPlainText().toUtf8() + '\n') >= 0;
        }
        return saveResult;
    }
    void setText(const QString& text) override { setPlainText(text); }
    // Replaces the whole text and marks it modified, which setText() does not do.
    void setLines(const QStringList& lines) override
    {
        setPlainText(lines.join(QLatin1Char('\n')));
        modified = true;
    }
    // Asks nobody: a negative answer means the document must stay open, and refuseClose is how a
    // test gets it.
    int querySave() override { return refuseClose ? -1 : 1; }
    bool close(bool) override
    {
        if (querySave() < 0)
            return false;
        // Set before the widget closes, so that code run by the close already sees isClosing() as
        // true. A refused close returns earlier and leaves the flag false.
        closing = true;
        QWidget::close();
        return true;
    }
    bool isClosing() const override { return closing; }
    int editorKind() const override { return kind; }
    QDateTime loadTime() const override { return loadedAt; }

    // The codec is recorded but not applied: the bytes are read as UTF-8 whatever it says. If the
    // file cannot be opened, the text, path and counters stay as they were.
    bool load(const Path& file, const QString& codec) override
    {
        QFile in(file.toString());
        if (!in.open(QIODevice::ReadOnly))
            return false;
        filePath = file.toString();
        codecName = codec;
        setPlainText(QString::fromUtf8(in.readAll()));
        // This is the file's own modification time, not the time of the call, so it matches the
        // file until something rewrites it.
        loadedAt = QFileInfo(filePath).lastModified();
        ++loads;
        return true;
    }
    bool isReadOnly() const override { return QPlainTextEdit::isReadOnly(); }
    // Every mode other than Editable makes the widget read-only.
    void setReadOnly(ModState mode, bool) override { QPlainTextEdit::setReadOnly(mode != Editable); }
    void syncReadOnlyWithFile() override { ++syncs; }

    // Named undo steps over whole texts, most recent first.
    bool canUndo() const override { return !undoSteps.isEmpty(); }
    bool canRedo() const override { return !redoSteps.isEmpty(); }
    QStringList undoNames() const override { return names(undoSteps); }
    QStringList redoNames() const override { return names(redoSteps); }
    void undo() override { swapStep(undoSteps, redoSteps); }
    void redo() override { swapStep(redoSteps, undoSteps); }
    // Makes one undoable change. The text before the change is stored under the step's name, so it
    // has to be read before setPlainText() replaces it. Redo steps are dropped because they belong
    // to a text that no longer follows. From an empty document, "Typing" to "a" and "Paste" to
    // "ab" leave the undo list as Paste with "a", then Typing with "".
    void step(const QString& name, const QString& newText)
    {
        undoSteps.prepend({name, toPlainText()});
        redoSteps.clear();
        setPlainText(newText);
        modified = true;
    }
    // Inserts at the caret and records the result as a "Paste" step. A selection is not replaced;
    // its text stays.
    void insertMultilineText(const QString& text) override
    {
        QString whole = toPlainText();
        whole.insert(textCursor().position(), text);
        step(QStringLiteral("Paste"), whole);
    }

    // Lines count from 1 and columns from 0, here and in moveCaretTo(), so a bookmark taken from
    // the caret leads back to the same place through gotoLine().
    int caretLine() const override { return textCursor().blockNumber() + 1; }
    int caretColumn() const override { return textCursor().positionInBlock(); }
    void moveCaretTo(int line, int column) override
    {
        QTextBlock block = document()->findBlockByNumber(qMax(0, line - 1));
        QTextCursor cursor(block);
        // The block's length includes its end mark, hence the minus one: in a line "abc" the
        // length is 4, and column 10 becomes 3, just after the "c".
        cursor.setPosition(block.position() + qBound(0, column, block.length() - 1));
        setTextCursor(cursor);
    }
    // Selects length characters from a column of the caret's line, and may run on into later
    // lines. With the text "abc\ndefg" and the caret in the second line, which starts at 4, column
    // 2 gives position 6; length 5 would end at 11 but is cut to 8, so "fg" is selected.
    void putCursorOn(int column, int length) override
    {
        QTextCursor cursor = textCursor();
        // Positions out of the document (odd bookmarks) are clamped to it.
        const qint64 last = document()->characterCount() - 1;
        // The sums are made in 64 bits because a huge column or length would overflow an int
        // before it could be clamped.
        const int start = int(qBound<qint64>(0, qint64(cursor.block().position()) + column, last));
        cursor.setPosition(start);
        cursor.setPosition(int(qBound<qint64>(0, qint64(start) + length, last)), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    Bookmark caretBookmark() const override
    {
        Bookmark mark;
        mark.path = filePath;
        mark.line = caretLine();
        mark.column = caretColumn();
        return mark;
    }
    // Gives a selection that lies within one line, or else the word under the caret; a selection
    // over several lines counts as none. tookWord may be null, and is set to true even when there
    // is no word and the result is empty. The cursor is a copy, so the visible selection does not
    // change.
    QString selectedTextOrWord(bool* tookWord) const override
    {
        QTextCursor cursor = textCursor();
        // QTextCursor reports line breaks in a selection as paragraph separators, not as "\n".
        const bool oneLine = cursor.hasSelection() && !cursor.selectedText().contains(QChar::ParagraphSeparator);
        if (tookWord)
            *tookWord = !oneLine;
        if (oneLine)
            return cursor.selectedText();
        cursor.clearSelection();
        cursor.select(QTextCursor::WordUnderCursor);
        return cursor.selectedText();
    }
    void gotoLine(int line, int column, const QString&) override { moveCaretTo(line, column); }
    bool hasFindHighlight() const override { return findHighlight; }
    void clearFindHighlight() override { findHighlight = false; }
    void clearDiagnosticMarks() override { ++diagnosticClears; }
    void appendMarginTip(const QString& text) override
    {
        // The newline goes between tips, so the first one starts without it.
        marginTip += (marginTip.isEmpty() ? QString() : QStringLiteral("\n")) + text;
    }
    QString statusText() const override { return QStringLiteral("Ln %1").arg(caretLine()); }

    QString filePath;
    QString codecName;
    QDateTime loadedAt;
    QString marginTip;
    bool modified = false;
    bool closing = false;
    bool refuseClose = false;
    // The answer save() gives; when false, nothing is written either.
    bool saveResult = true;
    // Saving writes the text to the file.
    bool writeOnSave = false;
    bool findHighlight = false;
    int kind = SourceEditor;
    int saves = 0;
    int loads = 0;
    int syncs = 0;
    int diagnosticClears = 0;

signals:
    void finished();
    void saved(Edit* edit);

private:
    // The whole text to put back when the step is taken: the one before the change in the undo
    // list, the one after it in the redo list.
    struct Step {
        QString name;
        QString text;
    };
    static QStringList names(const QList<Step>& steps)
    {
        QStringList list;
        for (const Step& one : steps)
            list.append(one.name);
        return list;
    }
    // Moves the newest step across and exchanges its text with the current one, so the same step
    // can be taken back. Undoing "Cut" with "b" shown and "ab" stored shows "ab" and puts Cut with
    // "b" in the redo list. An empty list changes nothing.
    void swapStep(QList<Step>& from, QList<Step>& to)
    {
        if (from.isEmpty())
            return;
        Step taken = from.takeFirst();
        to.prepend({taken.name, toPlainText()});
        setPlainText(taken.text);
    }
    QList<Step> undoSteps;
    QList<Step> redoSteps;
};

namespace doctest {

using TextDocument = ::CodeEdit;

class TextFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString&) override
    {
        auto* document = new TextDocument(parent);
        // Copied at creation, so changing the factory's flag later affects new documents but not
        // those already made.
        document->writeOnSave = writeOnSave;
        created.append(document);
        return document;
    }
    // In order of creation. An entry turns null when its document is deleted but keeps its place,
    // so the size still counts the documents created.
    QList<QPointer<TextDocument>> created;
    bool writeOnSave = false;
};

class BinaryFactory : public DocumentFactory {
public:
    Edit* createDocument(QWidget* parent, const QString&) override { return new BinaryEdit(parent); }
};

class RecordingHelp : public HelpService {
public:
    bool showUrl(const QString& url, const QString&) override
    {
        urls.append(url);
        return true;
    }
    void selectWaypoint(const Bookmark& waypoint) override { selected.append(waypoint.line); }
    QStringList urls;
    QList<int> selected;
};

class RecordingExplorer : public ProjectExplorerService {
public:
    // Reports success without looking at the path, so a solution need not exist on disk.
    bool loadSolution(const Path& path, ProjectLoadProgressInterface*) override
    {
        solutions.append(path.toString());
        return true;
    }
    bool isSolutionFile(const Path& path) const override { return path.toString().endsWith(".qvProject"); }
    void checkProjectChanged() override { ++checks; }
    QStringList solutions;
    int checks = 0;
};

class RecordingSearch : public SearchService {
public:
    QDialog* createFindFilesDialog(QWidget* parent) override { return new QDialog(parent); }
    // Keeps the parameters and starts no search, so a test can compare the request directly.
    void runFindInFiles(QDialog*, const FindParameters& parameters) override { requests.append(parameters); }
    void prepareFindInFiles(QDialog*, const QString& text) override { prepared.append(text); }
    void runFindInFilesDialog(QDialog*) override { ++dialogRuns; }
    void invalidateSymbols() override { ++symbolInvalidations; }
    QList<FindParameters> requests;
    QStringList prepared;
    int dialogRuns = 0;
    int symbolInvalidations = 0;
};

// The window's test fixture with the text and binary factories and the
// recording services registered.
class DocumentWindowTest : public windowtest::MainWindowTest {
protected:
    // The order matters: the factories and services are in place before makeWindow(), so the
    // window finds them from the start. It is then shown and activated, since many commands depend
    // on the focus widget.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), &textFactory);
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Binary), &binaryFactory);
        services().setHelp(&help);
        services().setProjectExplorer(&explorer);
        services().setSearch(&search);
        makeWindow(true);
        window->setDisplayEnabled(true);
        window->setState(RezovoWindow::Idle);
        window->resize(1000, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The registered factories are members of this fixture, so the registrations must go
        // before the members do.
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Text), nullptr);
        registerDocumentFactory(QString::fromLatin1(DocumentKinds::Binary), nullptr);
        MainWindowTest::TearDown();
    }

    // Writes the file under the temporary folder; its path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.path() + QLatin1Char('/') + name;
        // Closed when it goes out of scope on return, so the bytes are on file before the caller
        // uses the path. An existing file of that name is overwritten.
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }
    // Null for a widget of another class, and for a null widget.
    TextDocument* textOf(QWidget* widget) { return qobject_cast<TextDocument*>(widget); }
    // Opens through the window's own command, so the factory and the window's bookkeeping take
    // part. Null when the window returns no document.
    TextDocument* open(const QString& path)
    {
        CodeDocument* code = window->openTextFile(Path(path), Edit::Editable);
        return code ? textOf(code->editWidget()) : nullptr;
    }

    TextFactory textFactory;
    BinaryFactory binaryFactory;
    RecordingHelp help;
    RecordingExplorer explorer;
    RecordingSearch search;
    QTemporaryDir folder;
};

} // namespace doctest
