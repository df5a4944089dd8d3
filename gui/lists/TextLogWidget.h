#pragma once

// TextLogWidget: the line-based text pane of output logs, consoles, terminals
// and difference views. Text arrives as a stream (append continues the last
// line) and may carry ECMA-48 SGR sequences (ESC [ n m) that select colours,
// bold and underline; other control sequences are consumed and draw nothing.
// Lines are kept as given, escapes included, so copying can keep or drop them.
// Line lengths, escape sequences and the number of lines are bounded.

#include "gui/core/ToolkitInterfaces.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QStringList>

#include <atomic>
#include <deque>
#include <map>

class Q3PopupMenu;
class QTimer;

class TextLogWidget : public QAbstractScrollArea, public FindInterface {
    Q_OBJECT
public:
    // A line longer than this many characters is broken; the rest starts a new
    // line.
    static constexpr int kMaxLineLength = 65536;
    // An escape sequence that has not ended after this many characters is
    // dropped.
    static constexpr int kMaxEscapeLength = 64;

    // endUpdate flags.
    enum UpdateFlag { UpdateRepaint = 0x1, UpdateImmediate = 0x2, UpdateScroll = 0x4, UpdateTrim = 0x8 };

    explicit TextLogWidget(QWidget* parent = nullptr);
    ~TextLogWidget() override;

    // Lines and their texts.
    int lineCount() const { return lineTotal; }
    // The line as stored, escapes included; empty for a row out of range.
    QString lineText(int row) const;
    // The line without its escape sequences.
    QString plainLineText(int row) const;
    // Every line joined with "\n"; with escapes when the copy setting says so.
    QString text(bool withEscapes) const;

    void appendLines(const QStringList& texts);
    // Nothing for n < 1.
    void removeLastLines(int n);
    // Removes the last n characters, taking a line end for one; nothing for
    // n < 1.
    void removeTrailingText(int n);

    // 0 keeps every line; a limit trims the oldest lines at once.
    void setMaximumLines(int count);
    int maximumLines() const { return maxLines; }

    // Colour table: index 0-7, set 0 (normal) or 1 (bold). An index over 7 is
    // ignored; an invalid colour clears the entry.
    void setPaletteColor(int index, int set, const QColor& color);
    // The colour an entry draws in: the explicit one, else for entry 0 the
    // palette's text colour, for entry 7 its base colour, else the entry's
    // standard colour.
    QColor paletteColor(int index, int set) const;
    // The background entry drawn with backgroundBrush(); -1 for none.
    void setBackgroundIndex(int index);
    int backgroundIndex() const { return bgIndex; }

    void setAlwaysShowVerticalScrollBar(bool always);
    // Whether copying keeps escape sequences (default true).
    void setCopyWithEscapes(bool keep) { copyEscapes = keep; }
    bool copiesWithEscapes() const { return copyEscapes; }
    // Whether appending scrolls to the end while the end is shown (default on).
    void setFollowEnd(bool follow);
    bool followsEnd() const { return followEnd; }
    bool isAtEnd() const { return atEnd; }
    void setCaretVisible(bool visible);
    void setCaretBlinkInterval(int milliseconds);

    // Update brackets nest; the outermost endUpdate applies the trim, the
    // scroll to the end, the caret and the repaint, and emits contentsMoving
    // when the offsets changed.
    void beginUpdate();
    void endUpdate(int flags = UpdateRepaint);
    int updateDepth() const { return depth; }
    void repaintContents();

    // Offsets: x in pixels, y in lines.
    int contentsX() const { return xOffset; }
    int contentsY() const { return topLine; }
    int contentsWidth() const;
    int visibleWidth() const;
    int visibleLineCount() const;
    int lineHeight() const;
    // Scrolls so that the row is in the middle of the pane.
    void setContentsCenterLine(int row);

    // Caret and selection in (row, column) of the text without escapes.
    void setCaretPosition(int line, int column);
    int caretLine() const { return caretRow; }
    int caretColumn() const { return caretCol; }
    // which 0 is the anchor, 1 the end; clamped to the text (a row past the
    // end means the end of the last row).
    void setSelectionPoint(int which, int row, int column);
    bool hasSelection() const;
    QString selectedText() const;

    void setCanPaste(bool can) { pasteAllowed = can; }
    bool canPaste() const { return pasteAllowed; }

    // The pane's own context-menu items: copy, paste, "Clea&r", a separator,
    // select all.
    virtual void addContextMenuItems(Q3PopupMenu* menu);

    // Searches the text without escapes from the caret; selects the match and
    // scrolls to it.
    bool find(const QRegExp& pattern, bool backwards, bool wholeWord) override;

    // Text typed or pasted into the pane; nothing in the base.
    virtual void keyInput(const QString& text);
    // The brush of the background entry named by setBackgroundIndex; the
    // palette's base brush in the base.
    virtual QBrush backgroundBrush() const;

public slots:
    // Stream append: the text's first part continues the last line, every "\n"
    // starts a new one; a non-empty text emits textAppended first.
    virtual void append(const QString& text);
    virtual void clear();
    void setContentsPos(int x, int y);
    void copy();
    void paste();
    void selectAll();
    // Runs the environment's find dialog on this pane.
    void find();

signals:
    void contentsMoving(int x, int y);
    void textAppended(const QString& text);

protected:
    // append(text), then text is emptied; a short plain line ending in its
    // line end, after an empty last line, hands over its storage instead of
    // being copied.
    void appendTaking(QString& text);
    // appendTaking(text + "\n") without adding the line end to text first.
    void appendLineTaking(QString& text);
    // Empties the last line (terminal line overwrite); the attributes in
    // force stay for what follows.
    void clearLastLine();
    // Removes the last line's last visible character, and the lone ESCs
    // right before it, keeping escape sequences whole; on a last line that
    // shows nothing, its line end instead (its sequences join the line before).
    void removeLastCharacter();
    // Whether an escape sequence of the last line waits for its end.
    bool escapePending() const { return !lines.empty() && lastParse.escapeStart >= 0; }
    // The last line's text as stored.
    QString lastLineText() const;
    bool lastLineEmpty() const { return lines.empty() || lines.back().text.isEmpty(); }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void setupViewport(QWidget* viewport) override;
    void changeEvent(QEvent* event) override;
    // Count the receivers of textAppended: most panes have none, and an
    // append costs little more than the emit.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    struct Line {
        QString text;
        // Attributes in force where the line starts.
        quint32 startAttributes = 0;
        // Characters drawn (escapes excluded).
        int visibleLength = 0;
    };
    // Incremental escape parse of the last line.
    struct ParseState {
        int position = 0;
        quint32 attributes = 0;
        int escapeStart = -1;
        int visibleLength = 0;
    };

    // The part [from, from + length) of text; length -1 runs to its end.
    void addLine(const QString& text, int from = 0, int length = -1);
    // Whether text's first length characters can become the empty last line
    // as they are: no line end or escape in them, no receiver of
    // textAppended, the last line empty and parsed from its start, and
    // text's storage small enough to keep.
    bool canTakeLine(const QString& text, int length) const;
    // Makes text, whose first length characters hold no line end or escape,
    // the empty last line, and hands that line's storage back in text.
    void takeLine(QString& text, int length);
    void extendLastLine(const QString& text, int from = 0, int length = -1);
    void reparseLastLine();
    void parseLastLineTail();
    void trimLines();
    void popFirstLine();
    void popLastLine();
    void countLength(int length, int delta);
    // Applies the counts held back by countLength.
    void settleLengthCounts() const;
    void shiftRows(int removed);
    // visibleLines -1: worked out here.
    void clampRows(int visibleLines = -1);
    // -1: worked out here.
    void updateScrollBars(int visibleLines = -1, int contents = -1, int width = -1);
    void scrollToEnd();
    void markDirty(int flags);
    int rowAt(int y) const;
    int columnAt(int row, int x) const;
    void orderedSelection(int& startRow, int& startCol, int& endRow, int& endCol) const;
    QString rowSlice(int row, int from, int to, bool withEscapes) const;
    void setVerticalOffset(int y);
    void setHorizontalOffset(int x);
    void toggleCaret();

    // The fields every append and update reads come first and together:
    // between lines a console's interpreter evicts them.
    std::deque<Line> lines;
    // viewport(), which every update asks for.
    QWidget* viewportWidget = nullptr;
    // lines.size(), asked several times a line.
    int lineTotal = 0;
    int maxLines = 0;
    ParseState lastParse;
    int depth = 0;
    int pendingFlags = 0;
    int xOffset = 0;
    int topLine = 0;
    int reportedX = 0;
    int reportedY = 0;
    int caretRow = 0;
    int caretCol = 0;
    int anchorRow = 0;
    int endRow = 0;
    // Changes of one length's count not yet in lengthCounts: a line added
    // and the oldest one trimmed in the same update mostly cancel out.
    mutable int heldLength = -1;
    mutable int heldDelta = 0;
    // The font's line spacing, kept until the font changes: every update
    // asks for it several times.
    mutable int cachedLineHeight = 0;
    // Lines that fit a viewport height, kept for the last height asked.
    int linesInHeight(int height) const;
    mutable int cachedPortHeight = -1;
    mutable int cachedPortSpacing = 0;
    mutable int cachedPortLines = 1;
    // The running caret timer's interval, 0 while it is stopped.
    int caretBlinkMs = 0;
    bool followEnd = true;
    bool atEnd = true;
    bool caretShown = false;
    bool caretOn = false;
    // The bars were not set while the pane was hidden.
    bool barsStale = false;
    bool syncingBars = false;
    bool copyEscapes = true;
    bool alwaysVertical = false;
    // Connections may be made from other threads.
    std::atomic<int> appendListeners{0};
    // The storage of the last line trimmed, when it was short.
    static constexpr int kReusedLineCapacity = 256;
    QString spareText;

    // Visible lengths of the lines before the last one and how many lines
    // have each: the last line grows with every append.
    mutable std::map<int, int> lengthCounts;
    // The width of "M", kept until the font changes.
    mutable int cachedAdvance = 0;
    int characterAdvance() const;
    int anchorCol = 0;
    int endCol = 0;
    int bgIndex = -1;
    bool pasteAllowed = false;
    QTimer* caretTimer = nullptr;
    // What the scroll bars were last set to.
    struct BarState {
        int lastTop = -1;
        int pageLines = -1;
        int top = -1;
        int lastX = -1;
        int pageWidth = -1;
        int advance = -1;
        int x = -1;
    };
    BarState syncedBars;
    // Last: read only when painting.
    QColor colors[2][8];
};
