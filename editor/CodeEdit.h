#pragma once

// CodeEdit: the environment's one text-editing widget. It keeps a document
// of lines, a caret and a stream or block selection, runs every command as an
// edit step that becomes one undo transaction, and reads its options from the
// environment settings.

#include "CodeEditBuffer.h"
#include "CodeEditUndo.h"
#include "EditorColorScheme.h"
#include "SuggestionBox.h"
#include "editor/language/CodeSuggestion.h"

#include "app/services/CodeDocument.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/style/RezovoLinearGradient.h"
#include "qtx/FindParameters.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QRegExp>
#include <QTime>
#include <QTimer>
#include <QVector>
#include <QWidget>

class CodeEditParser;
class Bookmark;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class ProjectElement;
struct CXUnsavedFile;
class EnvironmentSettings;
struct LanguageSettings;
typedef struct CXTranslationUnitImpl* CXTranslationUnit;
class PropertyValue;
class QIODevice;
class QTextCodec;
class CodeEditTip;
class CodeSyntaxChecker;
class Q3Frame;
class QMouseEvent;
class QAction;
class QContextMenuEvent;
class QDragLeaveEvent;
class QPainter;
class QPaintEvent;
class QPixmap;
class QScrollBar;
class RezovoPopupMenu;
class RezovoScrollBar;
class RezovoSlider;

// Bits of the flags passed to beginEdit and endEdit.
enum EditFlag {
    EditRepaintAll = 0x002,
    EditExtendSelection = 0x008,
    EditClearSelection = 0x010,
    EditKeepView = 0x020,
    EditNoFinished = 0x040,
    EditScrolled = 0x080,
    EditCentreFar = 0x200,
    EditClosePopup = 0x400,
    EditClearColumnSelection = 0x800
};

enum SelectionMode { StreamSelection = 0, BlockSelection = 1 };

// The options of one editor that mirror settings.
struct CodeEditOptions {
    int mateMatchingMode = 2;
    bool mateMatchOffScreen = true;
    int overwriteCaretStyle = 5;
    int insertCaretStyle = 6;
    int undoMode = 1;
    int lineNumberMode = 0;
    int diagnosticIcons = 0;
    bool useTabs = true;
    int tabSize = 2;
    int indentMode = 1;
    int indentSize = 2;
    bool indentOpenBrace = true;
    bool indentCloseBrace = true;
    int contextLines = 40;
    bool ibeamCursor = true;
    bool hideCursorWhenTyping = false;
    bool showHorizontalScrollBar = true;
    bool showVerticalScrollBar = true;
    bool virtualSpace = false;
    bool editReadOnly = false;
    bool tabIndentsPreprocessor = true;
    QStringList extraKeywords;
    QList<int> columnGuides;
    int defaultLineEnding = 1;
};

// n copies of c; empty for n < 1.
QString repeatedCharacter(QChar c, int n);
// The number of white-space characters the text starts with.
int leadingSpaceCount(const QString& text);

// A letter, a digit or "_": the characters of words for moving and deleting.
bool isWordCharacter(QChar c);

// Caret style bits of a style text: 2 with "Vertical", else 1 with "Block",
// else 0; plus 4 with "Blinking".
int caretStyleFromText(const QString& text);

// The matched delimiters the painter outlines: their colour, positions and
// display positions (start and end of each delimiter character).
struct CodeEditDelimiterMatch {
    QColor colour;
    CodeBufferPosition first = CodeBufferPosition::none();
    CodeBufferPosition second = CodeBufferPosition::none();
    CodeBufferPosition firstStart, firstEnd, secondStart, secondEnd;
};

// An inclusive range of lines.
struct CodeEditLineRange {
    int first = 0;
    int last = 0;
};

// The codec of the locale's character set (null only when there is none).
QTextCodec* localeTextCodec();
// The codec of an encoding name; an unknown name, "Default" and the empty
// name give the locale's codec.
QTextCodec* codecForName(const char* name);
// The text of a file's bytes: a byte-order mark of the codec's own encoding
// is skipped, any other is text; replaced tells whether bytes the encoding
// does not allow were replaced.
QString decodeDocumentBytes(const QByteArray& bytes, QTextCodec* codec, bool* replaced);
// Whether the bytes pass the editor's UTF-8 test (lead bytes and the number
// of continuation bytes only; empty data passes).
bool passesUtf8Test(const QByteArray& bytes);

// The find request of the find settings: the newest search and replacement
// texts and the four option flags.
void findParametersFromSettings(EnvironmentSettings* settings, FindParameters& out);
// Puts the text first in a history list of at most 10 without duplicates;
// an empty text only with force.
void addToFindHistory(PropertyValue* history, const QString& text, bool force);

// The cast names of the editor's interfaces: the meta-object answers them.
Q_DECLARE_INTERFACE(Edit, "Edit")
Q_DECLARE_INTERFACE(PrintInterface, "PrintInterface")
Q_DECLARE_INTERFACE(SpotlightInterface, "SpotlightInterface")
Q_DECLARE_INTERFACE(URLInterface, "URLInterface")

// A text of n spaces; empty for n < 1.
QString spaceString(int n);
// The fields of one line for column tidy: runs of non-blank text, a quoted
// part kept whole, a line comment one field to the end.
QStringList splitTidyFields(const QString& line);

// The unsaved files of one libclang request, released on every path out.
class CodeEditUnsavedFiles {
public:
    explicit CodeEditUnsavedFiles(CodeEdit* editor);
    ~CodeEditUnsavedFiles();
    CodeEditUnsavedFiles(const CodeEditUnsavedFiles&) = delete;
    CodeEditUnsavedFiles& operator=(const CodeEditUnsavedFiles&) = delete;
    CXUnsavedFile* data() const { return files; }
    unsigned count() const { return fileCount; }

private:
    unsigned fileCount = 0;
    CXUnsavedFile* files;
};

// The solution's element of a document's file; null outside the solution.
ProjectElement* findFileElement(const Path& path);

// The fill of the environment's default bookmark colour.
int defaultBookmarkFill();

// One record of a keyboard macro: a command code and, for typed text, its text.
struct RecordedCommand {
    int code = 0;
    QString text;
};

class CodeEdit;
// The editor that last had the focus, null when none.
CodeEdit* currentCodeEdit();

class CodeEdit : public QWidget,
                 public CodeDocument,
                 public PrintInterface,
                 public SpotlightInterface,
                 public URLInterface {
    Q_OBJECT
    Q_INTERFACES(Edit PrintInterface SpotlightInterface URLInterface)
    Q_PROPERTY(bool readOnly READ isReadOnly)
    Q_PROPERTY(bool modified READ isModified)
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)
    Q_PROPERTY(bool canEdit READ canEdit)
    Q_PROPERTY(bool canCheckSyntax READ canCheckSyntax)
    Q_PROPERTY(bool canTidyDocument READ canTidyDocument)
    Q_PROPERTY(bool isSaved READ isSaved)
    Q_PROPERTY(bool canToggleBreakpointEnable READ canToggleBreakpointEnable)
    Q_PROPERTY(int topLine READ topLine WRITE setTopLine)
    Q_PROPERTY(int leftColumn READ leftColumn WRITE setLeftColumn)
    Q_PROPERTY(bool selecting READ selecting)

public:
    // The name is not used: every editor is "$code-edit". flags is a raw
    // window-flag word (0x100000 deletes the editor when it closes); kind 0
    // is a document editor, 2 a disassembly view.
    CodeEdit(QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0, int editKind = 0);
    ~CodeEdit() override;

    // Edit and CodeDocument
    QWidget* editWidget() override { return this; }
    Path path() const override { return documentPath; }
    int lineCount() const override { return document.lineCount(); }
    bool isModified() const override;
    qint64 fileSize() const override { return loadedFileSize; }
    QString statusText() const override;
    bool isCommandEnabled(int code) const override;
    using QWidget::close;
    int editorKind() const override { return kind; }
    bool hasOwnFile() const override { return documentHasFile; }
    bool isClosing() const override { return closed; }
    QString codecName() const override { return textCodecName; }
    QStringList undoNames() const override;
    QStringList redoNames() const override;
    bool overwriteMode() const override { return globalOverwriteMode; }
    // 1-based lines, as the session file keeps them.
    int caretLine() const override { return caret.line + 1; }
    int caretColumn() const override { return caret.column; }
    int firstVisibleLine() const override { return m_topLine + 1; }
    int firstVisibleColumn() const override { return m_leftColumn; }
    void setFirstVisibleLine(int line) override { setTopLine(line - 1); }
    void setFirstVisibleColumn(int column) override { setLeftColumn(column); }
    void moveCaretTo(int line, int column) override;
    // An edit step without flags or kind.
    void beginEdit() override { beginEdit(0, 0); }
    void endEdit() override { endEdit(0); }
    // The state of a line of the document (1: none).
    int breakpointState(int line) const override;

    // URLInterface
    Bookmark url() override { return caretBookmark(); }
    Bookmark caretBookmark() const override;

    // Files: reading, writing and the encoding.
    bool load(const Path& path, const QString& codecName) override;
    bool load(const Path& path) override;
    bool loadFile(const Path& path);
    // The path, whether the document has a file of its own, the title and
    // the file kind's settings.
    void setPath(const Path& path, bool hasFile) override;
    // Makes the bookmark marks agree with the bookmarks window's bookmarks
    // of the document; load calls it.
    virtual void applyBookmarkMarks();
    // The document as its file holds it, after the save-time clean-ups.
    virtual void writeDocument(QIODevice* device);
    void writeText(QIODevice* device);
    // The bytes writeText writes.
    QByteArray encodedText();
    bool checkEncoding(bool ask);
    void reportFileError(const QString& heading, const QString& text);
    // The same for a file command that still succeeded.
    void reportFileWarning(const QString& heading, const QString& text);
    // The bytes of a regular file of at most maximumFileSize bytes; false,
    // with the failure reported, for anything else.
    bool readFileBytes(const QString& name, QByteArray* bytes);
    bool refreshSkippedRanges();
    virtual bool saveTo(const Path& path);
    virtual bool saveCopyTo(const Path& path);
    bool isClosed() const { return closed; }
    // The file name a dialog asks for ("Save As", "Save Copy As", "Insert
    // File"); empty when cancelled. confirmOverwrite lets the dialog ask.
    virtual QString chooseFileName(const QString& caption, const QString& start, bool forSaving, bool confirmOverwrite);
    // Set when decoding the file replaced bytes the encoding does not allow.
    bool decodingReplaced = false;

    // Auto-recovery copies.
    static QString autoRecoveryFileName(const Path& path);
    void restartAutoRecoveryTimer();
    // Milliseconds of one minute of "Auto Recovery Backup Time"; a test
    // program shortens it.
    static int autoRecoveryMillisecondsPerMinute;
    // Files larger than this are refused as a document or recovery copy.
    static qint64 maximumFileSize;

    // Finding.
    void replaceAt(CodeBufferPosition at, const QString& oldText, const QString& newText, bool record);
    void clearSelection();
    void setGotoExpression(const QRegExp& e, const FindParameters& params);
    CodeEditSelection selectionPositions() const { return CodeEditSelection(anchor, end); }
    CodeBufferPosition endPosition() const;
    int countGotoMatches();
    int currentGotoMatch();
    // The find dialog's "Replace in Selection", read through the search windows.
    bool replaceInSelection() const;

    // Small services of the main window and language support.
    static bool isHintPopupVisible() { return false; }
    static void closeHintPopup() {}
    // The one open suggestion popup of language support, if any.
    static QPointer<SuggestionPopupInterface> activeSuggestionPopup;
    static bool isSuggestionPopupVisible() { return activeSuggestionPopup && activeSuggestionPopup->isVisible(); }
    // Hides the popup and deletes it later.
    static void closeSuggestions();
    char* asciiText(int* length) const;
    void noteEdit();
    static void setUndoMode(int mode) { globalUndoMode = mode; }
    void restartSkippedRangesTimer() { skippedRangesTimer.start(1000); }
    int tabSize() const { return tabWidth(); }

    // Keyboard macros.
    static void startRecording();
    static void pauseRecording();
    static void resumeRecording();
    static void stopRecording();
    static void cancelRecording();
    static int recordingState() { return macroRecorderState; }

    // Edit steps.
    void beginEdit(int flags, int transactionKind);
    // Flags value << 9, kind 0.
    void beginEdit(int value);
    void endEdit(int flags);
    int editLevel = 0;
    int pendingEditFlags = 0;
    CodeEditTransaction* openTransaction = nullptr;

    // Caret and selection.
    void setCaretPosition(CodeBufferPosition p, bool noClamp = false);
    void setSelection(const CodeEditSelection& s, bool forceStream);
    void setSelectionPosition(int index, const CodeBufferPosition& p);
    void setSelectionMode(int mode) { selectionMode = mode; }
    // Both ends valid.
    bool hasSelection() const { return anchor.isValid() && end.isValid(); }
    // A selection that is not a zero-width block.
    bool selecting() const;
    bool hasColumnSelection() const;
    void clearColumnSelection();
    // Drops the selection (anchor and end none, stream mode) and repaints.
    void dropSelection();
    CodeBufferPosition visualPosition(const CodeBufferPosition& p) const;
    CodeBufferPosition characterPosition(const CodeBufferPosition& p) const;
    QString selectedText() const;
    // The selected text when it lies on one line (a zero-width block is no
    // selection), else the word at the caret; usedWord tells which.
    QString selectedTextOrWord(bool* usedWord = nullptr) const override;
    QString blockText(const CodeBufferPosition& a, const CodeBufferPosition& b) const;
    void updateSelectionHighlight();

    // Keyboard macros: process-wide state; records only while recording.
    static void recordCommand(int code);
    static void recordCommand(int code, const QString& text);
    static int macroRecorderState;
    static QList<RecordedCommand> recordedCommands;

    // Undo.
    bool canUndo() const override { return !m_undoList.isEmpty(); }
    bool canRedo() const override { return !m_redoList.isEmpty(); }
    // Newest first: the head is the next to undo or redo.
    const QList<CodeEditTransaction*>& undoList() const { return m_undoList; }
    const QList<CodeEditTransaction*>& redoList() const { return m_redoList; }
    void markSaved() override;
    void clearUndoHistory();
    void clearUndoList();
    void clearRedoList();
    // Primitives record into the open transaction.
    void recordAction(CodeEditAction* action);
    bool forcedModified = false;

    // Primitives.
    void materializePosition(CodeBufferPosition at);
    void insertTextAt(CodeBufferPosition at, const QString& text, bool record);
    // The same with text's lines, split at its line feeds, at hand.
    void insertTextAt(CodeBufferPosition at, const QString& text, const QStringList& parts, bool record);
    void removeText(CodeBufferPosition from, CodeBufferPosition to, bool record);
    void insertText(const QString& text);
    void deleteSelection();
    void insertTextInColumn(CodeBufferPosition at, int count, const QString& text, bool record);
    void insertClipboardText(const QString& text);
    void insertMultilineText(const QString& text) override;
    void typeText(const QString& text);
    void insertLinesAt(int firstLine, const QStringList& texts);
    void replaceDocumentText(const QString& text, bool record);
    void removeBlock(const CodeEditSelection& s, bool record);
    void replaceBlock(const CodeBufferPosition& from, const CodeBufferPosition& to, const QString& text, bool record);
    void widenWhitespace(bool useTabs, CodeBufferPosition at, int width, bool record);
    QString makeWhitespace(bool useTabs, int tabSize, int width, int startColumn) const;
    void insertWhitespaceAtCaret(int width);
    void fillToCaret(const CodeBufferPosition& caretPosition);
    int displayWidth(const QString& text, int startColumn) const;
    int indentWidth(int line) const;
    int editCount() const { return editCounter; }
    // Whether a primitive recorded a change since the last call; clears it.
    bool takeContentsChanged();
    int editCounter = 0;
    bool contentsChanged = true;

    // Modes and properties.
    bool isReadOnly() const override { return readOnlyMode != 0; }
    bool canEdit() const override;
    virtual void setReadOnly(int mode, bool force);
    void setReadOnly(ModState mode, bool force) override { setReadOnly(int(mode), force); }
    // Read only exactly when the file is not writable; a locked document stays locked.
    void syncReadOnlyWithFile() override;
    virtual bool checkEditable();
    void checkModifiedState();
    bool isSaved() const;
    bool hasFile() const { return documentHasFile; }
    bool isOverwrite() const { return globalOverwriteMode; }
    // A checker of the file kind, else a project file the project system can check.
    virtual bool canCheckSyntax() const;
    bool canTidyDocument() const;
    bool canToggleBreakpointEnable();
    // Hexadecimal digits of a target address, for the address column.
    virtual int addressDigits() const { return 8; }
    // The breakpoint state of a line (1: none); the debugger's layer knows more.
    virtual int breakpointState(int line, CodeEditLine* record, bool* tracepoint);
    void setIconGutterWidth(int width);
    int iconGutterWidth() const { return gutterIconWidth; }
    void setHighlightBookmarkedLines(int on) { highlightBookmarkedLines = on; }
    int getHighlightBookmarkedLines() const { return highlightBookmarkedLines; }
    void setHighlightBreakpointLines(int on) { highlightBreakpointLines = on; }
    int getHighlightBreakpointLines() const { return highlightBreakpointLines; }
    void setHighlightCursorLine(int on) { highlightCursorLine = on; }
    int getHighlightCursorLine() const { return highlightCursorLine; }
    void setHighlightSelectedText(bool on);
    bool highlightSelectedText() const { return selectedTextHighlighted; }
    void setInactiveCodeAlpha(int alpha) { inactiveCodeAlpha = alpha; }
    int getInactiveCodeAlpha() const { return inactiveCodeAlpha; }
    void setDragDropEditing(bool on);
    static bool getDragDropEditing() { return dragDropEditing; }
    static void setCutAction(int action) { globalCutAction = action; }
    static int cutAction() { return globalCutAction; }
    static void setCopyAction(int action) { globalCopyAction = action; }
    static int copyAction() { return globalCopyAction; }
    void setShowDiagnosticIcons(bool on);
    bool getShowDiagnosticIcons() const { return showDiagnosticIcons; }
    void setLineNumbering(int mode);
    int lineNumbering() const { return lineNumberingMode; }
    int highlightedLine() const { return executionLine; }
    // Marks the line (from 1) as the execution line and puts the caret at its
    // start; 0 or -1 removes the mark.
    void setExecutionLine(int line) override;
    void requestRepaint();
    virtual void selectWordAtCaret(bool extendOverSpaces);

    // Geometry and the caret's drawing state.
    int gutterWidth() const;
    int textAreaWidth() const;
    int textAreaHeight() const;
    double columnX(const CodeBufferPosition& display, double* cellWidth = nullptr);
    int lineY(int line) const { return (line - m_topLine) * lineHeight; }
    bool isLineVisible(int line) const { return line >= m_topLine && line < m_topLine + visibleLines; }
    bool isLineVisible(const CodeBufferPosition& p) const { return isLineVisible(p.line); }
    bool setCaretShown(bool on);
    bool isCaretShown() const { return caretShown; }
    int caretStyle() const;
    bool isLineSkipped(int line) const;

    // Movement helpers.
    int topLine() const { return m_topLine; }
    int leftColumn() const { return m_leftColumn; }
    QChar characterAt(const CodeBufferPosition& p) const;
    QChar characterAtCaret() const { return characterAt(caret); }
    QChar characterBeforeCaret() const;
    bool isCaretAtStart() const { return caret == CodeBufferPosition(0, 0); }
    CodeBufferPosition caretLinePosition(int column) const { return CodeBufferPosition(caret.line, column); }
    CodeBufferPosition caretLineEnd(int extra) const;
    int takeCommandArgument();
    bool isAtTop() const { return m_topLine == 0; }
    bool isAtBottom() const { return m_topLine >= document.lineCount() - visibleLines - 1; }
    QString textBetween(const CodeBufferPosition& from, const CodeBufferPosition& to) const
    {
        return document.text(from, to);
    }
    bool hasGotoExpression() const;
    void clearGotoExpression();
    void setGotoExpression(const QRegExp& e, bool wholeWord);
    void setGotoText(const QString& text, bool wholeWord, bool greedy);
    void moveLineUp(int flags);
    void moveLineDown(int flags);
    void movePageUp(int flags);
    void movePageDown(int flags);
    void moveLineStartToggle(int flags);
    void moveLineEnd(int flags);
    void moveDocumentEnd(int flags);
    void moveCharLeft(int flags);
    void moveCharRight(int flags);
    void moveWordLeft(int flags);
    void moveWordRight(int flags);
    void moveWordLeftEnd(int flags);

    // The document as a whole.
    void setLines(const QStringList& lines) override;
    QStringList textLines() const;
    // The whole text: the lines joined by line feeds, without a final one.
    QString documentText() const;
    QString wordAtCaret() const;
    void setParser(CodeEditParser* parser);
    CodeEditParser* getParser() const { return parser; }
    void setSyntaxChecker(CodeSyntaxChecker* checker);
    CodeSyntaxChecker* getSyntaxChecker() const { return syntaxChecker; }
    void setTitle(const QString& title) override { setWindowTitle(title); }
    void setLineBookmark(int line, int fill);
    // Puts the line cursor on the line and sets its bookmark mark in the
    // colour (0 clears it); a line outside the document only rewinds it.
    void seekLine(int line, int colour);

    // Delimiters and searching.
    void findMatchingDelimiter(CodeBufferPosition* near, CodeBufferPosition* mate, bool limitToView, bool* found);
    void gotoMatchingDelimiter(bool extend);
    void updateDelimiterHighlight(QChar c);
    bool isInComment(const CodeBufferPosition& p);
    bool searchLines(QRegExp& expression, bool forward, int* column, int* line, int maxLines) const;

    // Settings and fonts.
    void applySettings();
    void updateFontMetrics();
    // Renders the cell glyphs of the plain text style ahead of the first paint.
    void prepareGlyphs();
    void layoutScrollBars();
    virtual void setFont(const QFont& font);
    // Chooses the language group of the document's suffix and copies its
    // indentation, keyword and guide settings.
    virtual void applyLanguageSettings();
    void addTipLine(const QString& line);
    // Shows the gutter, declaration or data tip for a widget point, or nothing.
    virtual void maybeTip(const QPoint& point);
    // The options' tab size, held between 1 and maximumTabSize.
    int tabWidth() const;
    static constexpr int maximumTabSize = 256;

    QString keyBinding(int keyCode) const;
    QList<QPair<int, QByteArray>> keyBindings;

    // The document and its view.
    CodeEditBuffer document;
    CodeEditOptions options;
    CodeEditParser* parser = nullptr;
    CodeSyntaxChecker* syntaxChecker = nullptr;
    int kind;
    int readOnlyMode = 0;
    Path documentPath;
    bool documentHasFile = false;
    bool lastModifiedState = false;

    CodeBufferPosition caret = CodeBufferPosition(0, 0);
    CodeBufferPosition anchor = CodeBufferPosition::none();
    CodeBufferPosition end = CodeBufferPosition::none();
    int selectionMode = StreamSelection;
    int desiredColumn = 0;
    CodeBufferPosition caretAtStepStart = CodeBufferPosition(0, 0);
    bool caretNearTop = false;
    bool caretNearBottom = false;
    bool delimiterHighlightShown = false;
    CodeEditDelimiterMatch delimiterMatch;
    int commandArgument = 0;

    int visibleLines = 1;
    int lineHeight = 1;
    int fontAscent = 0;
    double spaceWidth = 1;
    bool fixedPitch = true;
    QFont textFont;
    QFont styleFonts[8];
    // The font of a style entry of the colour scheme; the plain font past its end.
    const QFont& styleFont(int style) const;
    QFont printFont;
    QFont lineNumberFont;
    int digitWidth = 0;
    bool textSizeChanged = false;
    // The transient text-size popup while it is shown.
    QPointer<RezovoSlider> textSizePopup;

    bool caretShown = false;
    bool caretPainted = false;
    bool showWhitespace = false;
    int gutterIconWidth = 30;
    int highlightBookmarkedLines = 0;
    int highlightBreakpointLines = 0;
    int highlightCursorLine = 0;
    bool selectedTextHighlighted = false;
    int inactiveCodeAlpha = 40;
    int lineNumberingMode = 0;
    bool showDiagnosticIcons = false;
    int executionLine = -1;
    QRegExp gotoExpression;
    bool gotoWholeWord = false;
    QString tipText;
    QList<CodeEditLineRange> skippedRanges;
    QWidget* findDialogWindow = nullptr;
    QWidget* incrementalFindBar = nullptr;

    bool modifierClickHandled = false;
    bool mouseInside = false;
    QPoint mousePressPoint;
    bool dragMoved = false;
    bool refreshAfterLoad = false;
    bool suggestionsWereOpen = false;
    bool suggestionsRequested = false;
    QTime dragScrollTime;
    int mouseSelectMode = 0;
    CodeBufferPosition mouseSelectionStart = CodeBufferPosition(0, 0);
    CodeBufferPosition mouseSelectionEnd = CodeBufferPosition(0, 0);
    CodeBufferPosition dragStart = CodeBufferPosition(0, 0);
    bool dragInProgress = false;
    bool clickInMargin = false;
    int wheelRemainder = 0;
    QString textCodecName;
    int byteOrderMark = 0;
    int lineEndingMode = 3;
    bool includeInCodeCompletion = false;
    int loadedFileSize = -1;
    bool closed = false;
    QString alternatePathText;
    Path alternateFilePath;
    bool isAssemblyFile = false;
    CodeBufferPosition completionRequestPosition = CodeBufferPosition(0, 0);
    QRegExp lastFindExpression;
    CodeEditTip* tipHelper = nullptr;
    QFile autoRecoveryFile;
    quint64 recoveryTransaction = 0;
    // The copy holds the document as of recoveryTransaction.
    bool recoveryCopyCurrent() const;

    QScrollBar* horizontalScrollBar = nullptr;
    RezovoScrollBar* verticalScrollBar = nullptr;
    Q3Frame* scrollCorner = nullptr;
    RezovoPopupMenu* includeFilesMenu = nullptr;
    RezovoPopupMenu* functionsMenu = nullptr;
    RezovoPopupMenu* bookmarksMenu = nullptr;
    RezovoPopupMenu* breakpointsMenu = nullptr;
    // The option menu's long lists, kept from one text menu to the next
    // (their checks are brought up to date each time); a list whose entries
    // changed is made again.
    RezovoPopupMenu* syntaxMenu = nullptr;
    QStringList syntaxMenuEntries;
    RezovoPopupMenu* formattingMenu = nullptr;
    QStringList formattingMenuEntries;
    RezovoPopupMenu* encodingMenu = nullptr;
    RezovoPopupMenu* lineEndingsMenu = nullptr;

    QTimer autoRecoveryTimer;
    QTimer mouseTickTimer;
    QTimer suggestionsTimer;
    QTimer skippedRangesTimer;
    QTimer caretBlinkTimer;
    QTimer completionPollTimer;

    // Process-wide state of every editor.
    static QList<CodeEdit*> allCodeEdits;
    static CodeEdit* currentCodeEdit;
    static QPixmap* marginIcons[11];
    static QColor* bookmarkLineColour;
    static QColor* breakpointLineColour;
    static int globalCutAction;
    static int globalCopyAction;
    static int globalUndoMode;
    static bool dragDropEditing;
    static bool globalOverwriteMode;
    static bool caretMarginsEnabled;
    static int caretMarginTop;
    static int caretMarginBottom;
    static int caretMarginLeft;
    static int caretMarginRight;

public:
    // File commands.

    // Find, replace and go to.
    virtual void playRecording();

protected:
private:
protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Called when the editor loses the focus to another window.
    virtual void focusLost() {}

    // Code templates and surround.
public:
    // Replaces the typed prefix (and suffix) by the template's body; true
    // when the caret was marked inside a body ending in "()".
    bool expandTemplate(const CodeTemplate& t);
    // The word ending at or containing the caret; empty otherwise.
    void wordBeforeCaret(QString* word, int* wordStart, int* wordEnd) const;

public:
    // Keyboard input, line breaks and indentation.
public:
    static int undoMode() { return globalUndoMode; }
    // Inserts the one character through insertText; a selection stays.
    void insertCharacter(char c);
    // Re-indents the caret line from the braces and keywords above it.
    void smartIndent(bool afterEnter);
    void indentLine(int line);
    void outdentLine(int line);
    // Removes up to -delta columns that are blank on every line left of
    // topLeft's column; answers how many.
    int outdentBlock(CodeBufferPosition topLeft, int delta, int lineCount, bool recordUndo);
    bool explicitSuggestions = false;

public:
protected:
    // Key presses go straight to keyPressEvent, so that Tab reaches the editor.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void setArgument(int digit);
    // The open popup's look at a key press; true when it consumed the key.
    bool suggestionKey(QKeyEvent* event, int k);

    // The clipboard.
public:
    virtual void cutSelection(bool append);
    virtual void copySelection(bool append);
    virtual void cutLine(bool append);
    virtual void copyLine(bool append);
    void copyMarkedLines(bool append);
    void cutMarkedLines(bool append);
    void pasteText(const QString& text);
    static void copyTextToClipboard(const QString& text, bool append, bool block);
    static QString appendCharacter(const QString& text, char c);

public:
public:
private:
    // Messages show only outside an open edit step.
    void clipboardMessage(const QString& text);
    // Widens a text selection to whole lines.
    void selectWholeLines();

    // Bookmarks, text size and the wheel.
public:
    virtual void addBookmark(int line, int fill);
    virtual void removeBookmark(int line);
    // Drops a selection other than a column caret and puts the caret at the
    // 0-based line, as one step that records nothing.
    void placeCaret(int line, int column);
    int nextBookmarkedLine(int from, int step) const;
    void showTextSizePopup(const QPoint& globalPos);

public:
    // The fill given as its number, for callers that hold one.
    void bookmarkToggle(int fill);

protected:
    void wheelEvent(QWheelEvent* event) override;

    // Printing: the styled text in the print font, without the gutter,
    // backgrounds, selection or caret.
public:
    void beginPrint(PrintContext* context) override;
    void paginate(PrintContext* context) override;
    int pageCount() override;
    void printPage(int page) override;
    void endPrint() override {}

    struct PrintState {
        QPainter* painter = nullptr;
        // The printable body, x running down the page as the print layer lays it out.
        QRect body;
    };
    PrintState printState;
    QFont printStyleFonts[8];
    int printLineHeight = 0;
    int printAscent = 0;
    int linesPerPage = 0;

    // Painting.
public:
    void paintLine(QPainter& painter, QPaintEvent* event, int line, const CodeEditLine* record,
                   CodeBufferPosition caretDisplay, bool selectionExists, int caretY);
    void paintSelectionExtent(QPainter& painter, int line, const QColor& colour);
    // Whether the line's number is drawn highlighted (the caret's or the anchor's line).
    bool lineNumberHighlighted(int line, bool selectionExists) const;
    // Draws the pixmap centred in the icon gutter on the line's row.
    void drawGutterPixmap(QPainter& painter, int line, const QPixmap* pixmap);
    // The gutter picture of a bookmark fill; null for 0.
    static const QPixmap* bookmarkFillPixmap(int fill);
    // Called when the view reaches past the last line; derived views may
    // extend their document.
    virtual void viewPastEnd() {}
    // The lowest target address of a line's code; 0xFFFFFFFF when it has
    // none or no debugger is there to ask.
    virtual quint32 lineAddress(int line);
    static const QColor titleLineColour;

protected:
    void paintEvent(QPaintEvent* event) override;

public:
    void paintRow(QPainter& painter, const QRect& area, int line, const CodeEditLine* record, const ushort* styled,
                  int breakpoint, bool tracepoint, CodeBufferPosition caretDisplay, bool selectionExists, int caretY);
    // What every row of a paint is painted with, or empty when the rows of
    // this paint cannot be kept.
    QByteArray rowFrameKey(const QPainter& painter, const QRect& area);
    // The rows last painted into the backing store, with what each shows;
    // a row showing the same is copied instead of painted again.
    struct PaintedRow {
        QByteArray key;
        QImage image;
    };
    QVector<PaintedRow> paintedRows;
    QByteArray paintedRowsFrame;
    QFont paintedRowsFonts[10];
    quint64 paintedRowsFontGeneration = 0;
    // The characters of text the last row painted drew as cell glyphs;
    // negative when it shaped text.
    int rowGlyphs = 0;
    bool paintingKeptRows = false;

    // The mouse.
public:
    // The document position nearest to a widget point: a click right of a
    // character's middle goes after it.
    CodeBufferPosition positionAt(const QPoint& point);
    // The hit test on a grid of space-wide cells, truncating.
    CodeBufferPosition cellPositionAt(const QPoint& point);
    // A press in the gutter: the left button goes to marginClicked.
    virtual void marginPressed(int line, QMouseEvent* event);
    // The action configured for a click gesture; null keeps the click's meaning.
    virtual QAction* clickAction(int gesture);
    void runClickAction(QAction* action, QMouseEvent* event);
    void popupFunctionsMenu(const QPoint& globalPos);
    void popupIncludeFilesMenu(const QPoint& globalPos);
    // A pointer move with Control held; language support hooks it.
    virtual void commandHover(QMouseEvent* event) { (void)event; }
    // The action strip after a mouse selection: showEditorHUD.
    virtual void showMiniToolbar(const QPoint& globalPos) { showEditorHUD(globalPos); }
    // Writes a line's breakpoint state (1 removes) through the breakpoint window.
    virtual void setBreakpointState(int line, int state);
    void stopMouseSelection();
    bool isInsideSelection(const CodeBufferPosition& p) const;

public:
protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
private:
    // Drags the selected text away; a nested event loop runs meanwhile.
    void startSelectionDrag();

    // Language support: file kinds, completion, tips, checking and formatting.
public:
    Path alternatePath() const override { return alternateFilePath; }
    void setAlternatePath(const Path& path) override { alternateFilePath = path; }
    bool hasAlternatePath() const override { return !alternateFilePath.isEmpty(); }
    QString projectTag() const override { return alternatePathText; }
    void setProjectTag(const QString& tag) override { alternatePathText = tag; }
    QString debugContext() const { return alternatePathText; }
    void setDebugContext(const QString& context) { alternatePathText = context; }
    bool hasDebugContext() const { return !alternatePathText.isEmpty(); }
    void setKind(int editKind) { kind = editKind; }
    bool isKind(int editKind) const { return kind == editKind; }
    bool isAssemblySource() const { return isAssemblyFile; }
    LanguageSettings* languageSettings = nullptr;
    // Preprocessor-skipped lines, 0-based and inclusive.
    const QList<CodeEditLineRange>& skippedLineRanges() const { return skippedRanges; }
    // The document parsed with the editor's command line; null when that is
    // empty or the parse fails. The caller disposes it.
    CXTranslationUnit clangTranslationUnit(bool withUnsavedBuffers, bool skipFunctionBodies,
                                           bool detailedPreprocessingRecord = false);
    // The pixel rectangle, one line high, of the identifier at p; invalid when
    // no identifier character is there.
    QRect wordRectangle(const CodeBufferPosition& p);
    // The formatter's arguments; rangeGiven tells whether "-lines=" is among them.
    QStringList sourceFormatArguments(bool* rangeGiven);
    // The directory of the document's project, empty outside a project.
    QString sourceFormatWorkingDirectory();

    // Completion state; the popup rows hold their own copies.
    bool& memberCompletion = explicitSuggestions;
    bool& clangCompletion = includeInCodeCompletion;
    // The editor's suggestions timer under the name completion uses.
    QTimer& suggestionTimer = suggestionsTimer;
    int completionLine = 0;
    int completionColumn = 0;
    QString suggestionPrefix;
    QList<CodeSuggestion> suggestions;
    QList<CodePrototype> prototypes;
    QList<CodeSuggestionDiagnostic> suggestionDiagnostics;
    // The one open popup: activeSuggestionPopup under the name completion uses.
    static QPointer<SuggestionPopupInterface>& currentSuggestionPopup;

private:
    void collateTemplateSuggestions();
    // Start of the identifier characters that end at the caret.
    int suggestionWordStart() const;

private:
private:
    void repaintAll();
    void repaintLineStrip(int line);
    void repaintGutter(int fromLine, int toLine);
    void dropSelectionUnlessZeroWidth();
    void dropZeroWidthBlock();
    void addTransactionFor(int kind);
    void commitTransaction();
    void verticalMove(int direction, int flags);
    void moveLinesFromSelection(int lines);
    void offerAutoRecoveryCopy(const Path& path, QTextCodec* codec);
    void dropAutoRecoveryCopy();
    // The write shared by save, saveTo and saveCopyTo; false after reporting.
    // A backup it could not make is left in backupFailure for the caller to
    // report once the save is done.
    bool writeToFile(const Path& target, bool ownFile, QString* backupFailure = nullptr);
    void moveToFirstNonSpace(bool blankToEnd);
    bool selectionIsPresent() const { return selecting(); }
    void makeConnections();
    void fillKeyBindings();
    void createProcessWideObjects();
    void moveByWindowEdge(int line, int flags);
    void selectStreamAndDelete(const CodeBufferPosition& from, const CodeBufferPosition& to);

    int m_topLine = 0;
    int m_leftColumn = 0;
    // Undo records are replayed with recording off, also for materialized text.
    int playbackLevel = 0;
    QList<CodeEditTransaction*> m_undoList;
    QList<CodeEditTransaction*> m_redoList;
    quint64 savedTransaction = 0;

    // Text commands: whitespace and case, columns, comments, sorting, joining
    // and whole lines.
public:
    void spotlight(const QString& text, HistoryManager* history) override { spotlightFind(text, history); }
    void convertLineWhitespace(int line, const QString& lineText, bool useTabs);
    void replaceSelection(const QString& text);
    void replaceCharacterAtCaret(QChar c);
    void insertIndentWhitespace(CodeBufferPosition at, int width, bool recordUndo);
    int whitespaceWidth(const QString& text, int startColumn) const;
    virtual void uppercaseSelection();
    virtual void lowercaseSelection();
    virtual void uppercaseHexSelection();
    virtual void switchcaseSelection();
    virtual void camelcaseSelection();
    virtual void splitcaseSelection();
    virtual void uppercaseCharacter();
    virtual void lowercaseCharacter();
    virtual void switchcaseCharacter();
    virtual void uppercaseWord();
    virtual void lowercaseWord();
    virtual void switchcaseWord();
    // The line range of the selection: first, and last as one past the end
    // (the later end's line left out when that end is at column 0).
    CodeEditLineRange selectedLineRange() const;
    void removeLeadingWhitespace(int line);
    void joinSelectedLines(bool withoutSpace);
    void setCaretColumn(int column, bool noClamp);
    void setCaretLine(int line, bool noClamp);
    void moveCaretBy(int lines, int columns);
    void moveCaretToStart(int flags);
    void repaintCaretLine();
    // Restore points: only while a step is open.
    void addCaretRestorePoint(CodeBufferPosition p);
    void addSelectionRestorePoint(const CodeEditSelection& s, int mode);
    void addCaretRestorePoint();
    void addSelectionRestorePoint();
    void removeRangeIfEditable(CodeBufferPosition a, CodeBufferPosition b);
    int currentSelectionMode() const { return selectionMode; }

    // libclang's inputs. The unsaved files: the requester first, then the
    // other modified documents that take part in code completion, in
    // construction order; one process-wide array, valid until released.
    // None (count 0) when the editor is absent or not modified.
    static CXUnsavedFile* clangUnsavedFiles(CodeEdit* editor, unsigned* count);
    static void releaseClangUnsavedFiles();
    // The compiler options of the document for the active configuration,
    // its working directory and its path; empty outside any project or when
    // indexing is inhibited.
    QStringList clangCommandLine();
    // The narrowing popup of the functions (1) or the include files (0).
    virtual void showNarrowingPopup(int popupKind);
    // Whether the find dialog or the incremental find bar is open.
    bool hasFindWindow() const { return findDialogWindow || incrementalFindBar; }

private:
    void convertWhitespace(int first, int last, bool useTabs);
    // The lines from the earlier to the later selection end, else the caret line.
    CodeEditLineRange spannedLines() const;
    void convertSelectionCase(int how, int transactionKind, bool hexPrefix);
    void convertCharacterCase(int how, int transactionKind);
    // 0 left, 1 right, 2 centre.
    void alignLines(int how);
    void sortLines(bool descending);
    // -1 up, 1 down.
    void moveSelectedLines(int direction);

    // Navigation, menus, markup, drag and drop, debugger commands and line
    // marks.
public:
    // Go to the definition (or declaration) of the symbol at the caret.
    void goToSymbol(bool definition);
    // Starts the references window's search for the symbol at the caret.
    void startReferenceSearch();
    // Lines (0-based) with a bookmark mark, and with a breakpoint.
    QVector<int> bookmarkLines();
    QVector<int> breakpointLines();
    // The nearest function definition after (forward) or before the caret
    // line: INT_MAX or -1 when there is none.
    int adjacentFunctionLine(bool forward);
    RezovoPopupMenu* bookmarkMenu() const { return bookmarksMenu; }
    RezovoPopupMenu* breakpointMenu() const { return breakpointsMenu; }
    RezovoPopupMenu* includeFilesPopup() const { return includeFilesMenu; }
    RezovoPopupMenu* functionMenu() const { return functionsMenu; }
    // Wraps the selection (or the word) in the tag's opening and closing form.
    void insertMarkupTag(const QString& tag);
    // The floating strip of actions shown after a mouse selection.
    virtual void showEditorHUD(const QPoint& globalPos);
    virtual void marginContextMenu(QContextMenuEvent* event);
    virtual void textContextMenu(QContextMenuEvent* event);
    virtual void marginClicked(QMouseEvent* event);
    // Removes a line's bookmark mark and the bookmarks window's item.
    virtual void clearLineBookmark(int line) { removeBookmark(line); }
    void invalidateBreakpointMarks();
    virtual bool runToCaretLine();
    virtual int setNextStatementAtCaret();
    // The error and warning marks of the main window's build log.
    virtual void markBuildMessages();
    // The marks of the records (error kinds above 3, warnings 3).
    void markBuildMessages(const QList<Bookmark>& records);
    void clearBreakpointMarks() override { invalidateBreakpointMarks(); }
    bool runToCursor() override { return runToCaretLine(); }
    bool setNextStatement() override { return setNextStatementAtCaret() != 0; }
    void markErrorLine(int line) override;
    void refreshDiagnosticMarks() override { markBuildMessages(); }
    void clearDiagnosticMarks() override { markBuildMessages(QList<Bookmark>()); }
    // The text menu while it runs; null otherwise.
    RezovoPopupMenu* contextMenu = nullptr;
    // Set by a right press that ran a click action.
    bool& suppressContextMenu = modifierClickHandled;
    // The line the bookmark palette was opened for last.
    static int bookmarkPaletteLine;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fillOptionsMenu(RezovoPopupMenu* menu);
    // The document position under a drag at the point, after scrolling up
    // one line (at most every 51 ms) when it lies on the first visible line.
    CodeBufferPosition dragPosition(const QPoint& point);
    QElapsedTimer dragScrollClock;

signals:
    void finished();
    void editorFocused();
    void error(const QString& text);
    void message(const QString& text);
    void note(const QString& text);
    // Emitted by the tip operation of language support.
    void dataTipRequested(CodeEdit* edit, int line, const QString& expression);
    void marginTipRequested(CodeEdit* edit, int line);
    void renamed(Edit* edit);
    void saved(Edit* edit);
    void numberOfLinesChanged(int line, int delta);
    void readOnlyFileEdit();
    void help(const QString& word);
    void textCut(const QString& text);
    void textCopied(const QString& text);

    // The slots in their fixed order: menus, key bindings, scripts and
    // keyboard macros invoke them by name and index.
public slots:
    void saveTextSize();
    void restoreTextSize();
    void selectBlock();
    void insertHardTab();
    void setArgument0();
    void setArgument1();
    void setArgument2();
    void setArgument3();
    void setArgument4();
    void setArgument5();
    void setArgument6();
    void setArgument7();
    void setArgument8();
    void setArgument9();
    void joinLines();
    void joinLinesWithoutSpace();
    void setLineEndingCR();
    void setLineEndingLF();
    void setLineEndingCRLF();
    void caretOff();
    void caretOn();
    virtual void increaseTextSize();
    virtual void decreaseTextSize();
    bool testCaretVisible(CodeBufferPosition pos, bool centre = false, bool test = true);
    void ensureCaretVisible(bool centre = false);
    void moveCaretYToVisibleArea();
    virtual void setTopLine(int line);
    virtual void setLeftColumn(int column);
    void putCursorOn(const QString& text);
    void putCursorOn(int column, int length) override;
    virtual void gotoLine(int line, int column = -1);
    virtual void gotoLine(int line, const QString& text);
    void gotoLine(int line, int column, const QString& text) override;
    virtual void gotoLineAndSelect(int line, const QString& text);
    virtual void swapAnchors();
    virtual void deleteBack();
    virtual void deleteForward();
    virtual void deleteWordLeft();
    virtual void deleteWordRight();
    virtual void cut();
    virtual void cutAppend();
    virtual void cutLines();
    virtual void cutLinesAppend();
    virtual void cutMarked();
    virtual void cutMarkedAppend();
    virtual void copy();
    virtual void copyAppend();
    virtual void copyLines();
    virtual void copyLinesAppend();
    virtual void copyMarked();
    virtual void copyMarkedAppend();
    static QString makeString(const QString& text);
    static QString makeComment(const QString& text);
    static QString makeHTML(const QString& text);
    virtual void paste();
    virtual void pasteAsString();
    virtual void pasteAsComment();
    virtual void pasteAsHTML();
    virtual void convertToString();
    virtual void convertToHTML();
    virtual void pasteAll();
    virtual void cycleClipboardRing();
    virtual void del();
    virtual void print() {}
    bool save() override;
    bool close(bool alsoDelete) override;
    virtual bool saveAs();
    virtual bool saveCopyAs();
    virtual bool saveAndClose();
    virtual void insertFile();
    virtual void topOfWindow();
    virtual void topOfWindowExtend();
    virtual void bottomOfWindow();
    virtual void bottomOfWindowExtend();
    virtual void scrollWindow(int lines);
    virtual void downLine();
    virtual void scrollUp();
    virtual void scrollDown();
    virtual void scrollTop();
    virtual void scrollMiddle();
    virtual void scrollBottom();
    void undo() override;
    void redo() override;
    virtual void undoAll();
    virtual void redoAll();
    virtual void enter();
    virtual void breakLine();
    virtual void insertLineAbove();
    virtual void insertLineBelow();
    virtual void charLeft();
    virtual void charLeftExtend();
    virtual void charLeftBlockExtend();
    virtual void charLeftNoWrap();
    virtual void charRight();
    virtual void charRightExtend();
    virtual void charRightBlockExtend();
    virtual void charRightNoWrap();
    virtual void wordLeft();
    virtual void wordLeftExtend();
    virtual void wordLeftEnd();
    virtual void wordLeftEndExtend();
    virtual void wordRight();
    virtual void wordRightExtend();
    virtual void wordRightEnd();
    virtual void wordRightEndExtend();
    virtual void lineUp();
    virtual void lineUpExtend();
    virtual void lineUpBlockExtend();
    virtual void lineUpChunk();
    virtual void lineDown();
    virtual void lineDownExtend();
    virtual void lineDownBlockExtend();
    virtual void lineDownChunk();
    virtual void lineScrollUp();
    virtual void lineScrollDown();
    virtual void lineStartToggle();
    virtual void lineStartToggleExtend();
    virtual void lineStart();
    virtual void lineStartFirstNonSpace();
    virtual void lineEnd();
    virtual void lineEndExtend();
    virtual void lineIndent();
    virtual void lineOutdent();
    virtual void lineNextEnd();
    virtual void moveSelectedLineUp();
    virtual void moveSelectedLineDown();
    virtual void gotoLine();
    virtual void commentSelection();
    virtual void uncommentSelection();
    virtual void swapCommentSelection();
    virtual void sortAscending();
    virtual void sortDescending();
    virtual void alignLeft();
    virtual void alignRight();
    virtual void center();
    virtual void columnize();
    virtual void pageUp();
    virtual void pageUpExtend();
    virtual void pageDown();
    virtual void pageDownExtend();
    void documentStart() override;
    virtual void documentStartExtend();
    virtual void documentEndExtend();
    virtual void documentEnd();
    virtual void selectAll();
    virtual void selectLine();
    virtual void selectWord();
    virtual void tab();
    virtual void backtab();
    virtual void viewWhitespace();
    virtual void tabify();
    virtual void tabify(int first, int last);
    virtual void untabify();
    virtual void untabify(int first, int last);
    virtual void uppercase();
    virtual void lowercase();
    virtual void uppercaseHex();
    virtual void switchcase();
    virtual void camelcase();
    virtual void splitcase();
    virtual void columnTidy();
    virtual void bookmarkToggle();
    virtual void bookmarkToggle(RezovoLinearGradient::Fill fill);
    virtual void bookmarkNext();
    virtual void bookmarkPrev();
    virtual void bookmarkFirst();
    virtual void bookmarkLast();
    virtual void bookmarkClearAll();
    virtual void overwriteToggle();
    virtual void matchDelimiter();
    virtual void matchDelimiterExtend();
    virtual void deleteLine();
    virtual void deleteWord();
    virtual void deleteStartOfLine();
    virtual void deleteEndOfLine();
    virtual void deleteSentence();
    virtual void transposeLines();
    virtual void transposeWords();
    virtual void duplicateLine();
    virtual void limitCursor();
    virtual void cast(const QString& type);
    virtual void deleteTrailingWhitespace();
    void surround(const QString& before, const QString& after);
    virtual void textStart();
    virtual void findNextFunction();
    virtual void findPrevFunction();
    virtual void gotoFunction() {}
    virtual void deleteBreakpoint();
    virtual void toggleBreakpoint();
    virtual void toggleBreakpointEnable();
    virtual void find();
    virtual void findDialog();
    virtual void findIncremental();
    virtual void findMethod();
    virtual void findInclude();
    virtual void replace();
    virtual void replaceNext();
    virtual void replaceAll();
    virtual void replaceAll(FindParameters params);
    virtual void markAll();
    virtual void markAllSelected();
    virtual void markAll(FindParameters params);
    virtual void findNext();
    virtual void findPrev();
    virtual void findNextSelected();
    virtual void findPrevSelected();
    virtual bool find(CodeBufferPosition from, const QString& text, FindParameters params);
    virtual void setOverwrite(bool on);
    virtual void setMarginsEnabled(bool on);
    virtual void setTopMargin(int lines);
    virtual void setBottomMargin(int lines);
    virtual void setLeftMargin(int columns);
    virtual void setRightMargin(int columns);
    void clear() override;
    virtual void toggleReadOnly();
    void showSuggestions();
    virtual void help();
    void setText(const QString& text) override;
    virtual void checkSyntax();
    virtual void tidyDocument();
    void tieBraces(const QList<CodeEditSelection>& selections);
    virtual void findSuggestions();
    virtual void presentSuggestions();
    void autoRecoveryTimeout();
    void removeExpiredAutoRecoveryFiles();
    void skippedRangesRefreshTimeout();
    void executeQuery(const QString& query);
    void sourceFormat();
    void findReferences();
    void compareToDisk();
    void runScript() override;
    void addToWatch();
    void removeFromWatch();
    void locateMemory();
    void quickWatch();
    void setExpressionBreakpoint();
    // The GUI definition's templates; as a slot it does nothing.
    QList<CodeTemplate> codeTemplates();
    void goToDefinition();
    void goToDeclaration();
    void bold();
    void italic();
    void underline();
    void superscript();
    void subscript();
    void bulletList();
    void numberedList();
    void listItem();
    void horizontalLine();
    void heading1();
    void heading2();
    void heading3();
    void heading4();
    void heading5();
    void heading6();
    void preview(int mode);
    bool includeFileInCodeCompletion();
protected slots:
    virtual void linesChanged();
    virtual void setTabSize(int size);
    void decreaseTabSize();
    void increaseTabSize();
    void findIncrementalDialogClosed();
    virtual void spotlightFind(const QString& text, HistoryManager* results);
    virtual void settingChanged(const QString& key);
    void includeFilesMenuAboutToShow();
    void gotoFunctionMenuAboutToShow();
    void gotoBreakpointMenuAboutToShow();
    void gotoBookmarkMenuAboutToShow();
    void addFileToProject(const QString& file);
    void setBookmark(const QString& text);
    void setFontSize(int pointSize);
    void editBreakpoint();
    void locateDisassembly();
private slots:
    void blinkSlot();
    void mouseTick();
    void setSyntaxHighlight(int index);
    void setLineNumberingMode(int mode);
    void openIncludeFile(int index);
    void openIncludeFile(const QString& file);
    void setNumberOfLinesChanged(int line, int delta);
    void setTextCodecByIndex(int index);
    void collateSuggestions();
    void setFormatterStyle(int index);
    void pollCodeCompletion();
};
