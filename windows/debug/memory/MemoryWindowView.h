#pragma once

// MemoryWindowView: the memory window's display of target memory as rows of
// address, data cells and text. It never reads the target: its owner fills
// it and answers its three signals (write a value, move the start address,
// read again soon).

#include "MemoryViewModel.h"

#include "qtx/widgets/ToolTip.h"

#include <QWidget>

class Q3Frame;
class QTimer;
class RezovoScrollBar;
class MemoryWindowView;

class MemoryWindowViewToolTip : public QTx::ToolTip {
public:
    explicit MemoryWindowViewToolTip(MemoryWindowView* view);
    ~MemoryWindowViewToolTip() override;

    // The text the view gives for the point, shown when not empty.
    void tipRequested(const QPoint& point);

protected:
    void maybeTip(const QPoint& point) override { tipRequested(point); }
};

class MemoryWindowView : public QWidget {
    Q_OBJECT
public:
    // The deferred steps, collected while updates are batched.
    enum MemoryViewUpdate {
        Relayout = 0x1,
        AutoColumns = 0x2,
        Grouping = 0x4,
        AutoSize = 0x8,
        ScrollRanges = 0x10,
        Anchor = 0x20,
        RepaintNow = 0x40
    };
    using Update = MemoryViewUpdate;

    explicit MemoryWindowView(QWidget* parent = nullptr);
    ~MemoryWindowView() override;

    void beginUpdate();
    void endUpdate(int flags);

    void setRange(quint32 start, int addressDigits, int cellBytes, quint32& count, int columns);
    int setEntry(quint32 address, quint32 value);
    void clear();
    void setMessage(const QString& text, bool isError);
    void setColumns(int n);
    void setRadix(int code);
    void setDisplayMode(int mode);
    void setAddressOrder(int order);

    int columns() const { return m_model.columns(); }
    int visibleCellCount() const { return m_model.columns() * m_visibleRows; }
    int radix() const { return m_model.radixCode(); }
    int displayMode() const { return m_model.displayMode(); }
    int addressOrder() const { return m_model.addressOrder(); }
    bool hasSelection() const { return m_model.hasSelection(); }
    quint32 selectionStart() const { return m_model.selectionStart(); }
    quint32 selectionEnd() const { return m_model.selectionEnd(); }
    void selectAll();
    void copySelection();
    void copyRows(bool visibleOnly);

    // The tool tip's text at a point; rect is where the tip holds.
    QString toolTipText(const QPoint& point, QRect& rect) const;
    // Pixel rectangles of a cell's data field or text character, and of a
    // run of characters; null when not visible.
    QRect cellRect(int cell, bool inText) const;
    QRect charRect(int column, int row, int length) const;
    // The character position of a point, rows counted from the first
    // displayed row.
    MemoryWindowViewPosition charPosition(const QPoint& point) const;

    const MemoryViewModel& model() const { return m_model; }
    QString message() const { return m_message; }
    bool messageIsError() const { return m_messageIsError; }
    int caretKind() const { return m_caretKind; }
    int caretCell() const { return m_caretCell; }
    int caretDigit() const { return m_caretDigit; }
    QString pendingText() const { return m_pendingText; }
    int visibleRows() const { return m_visibleRows; }
    int visibleChars() const { return m_visibleChars; }
    int topRow() const { return m_topRow; }
    int horizontalOffset() const { return m_horizontalOffset; }
    int characterWidth() const { return m_charWidth; }
    int lineSpacing() const { return m_lineSpacing; }
    MemoryWindowViewToolTip* tip() const { return m_tip; }

signals:
    void entryChanged(uint address, uint& value);
    void adjustStartAddress(int bytes);
    void delayedRefreshRequired();

public slots:
    void vScrollBarValueChanged(int value);
    void hScrollBarValueChanged(int value);
    void pageUp(bool moveAddress);
    void pageUp() { pageUp(true); }
    void pageDown(bool moveAddress);
    void pageDown() { pageDown(true); }
    void moveStartAddressUpLine() { moveStartAddressUpLines(1); }
    void moveStartAddressDownLine() { moveStartAddressDownLines(1); }
    void moveStartAddressUpLines(int rows);
    void moveStartAddressDownLines(int rows);
    void moveStartAddressUpPage() { moveStartAddressUpLines(m_visibleRows); }
    void moveStartAddressDownPage() { moveStartAddressDownLines(m_visibleRows); }
    void blinkCursor();
    void mouseTick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setViewFont(const QFont& font);
    QChar displayChar(quint32 value) const;
    void applyPendingUpdates();
    void layoutScrollBars(const QSize& size);
    void updateScrollRanges();
    void checkAutoSize();
    void setTopRow(int row);
    void setHorizontalOffset(int column);
    void ensureVisible(int column, int row);
    int rowBytes() const { return m_model.columns() * m_model.cellBytes(); }
    // Asks for the start address rows earlier (negative) or later.
    void emitRows(int rows);

    void startCaretBlink();
    void hideCaret();
    void updateCaretRow();
    void setCaretKind(int kind);
    void setCaret(int cell, int digit);
    void ensureCaretVisible();
    void clearPendingText();
    void caretUp();
    void caretDown();
    void caretPageUp();
    void caretPageDown();
    void caretHome();
    void caretEnd();
    void caretLeft();
    void caretRight();
    void enterValue(QKeyEvent* event);

    MemoryViewModel m_model;
    int m_lineSpacing = 0;
    int m_charWidth = 0;
    int m_fontHeight = 0;
    int m_ascent = 0;
    int m_visibleRows = 0;
    int m_visibleChars = 0;
    int m_topRow = 0;
    int m_horizontalOffset = 0;
    int m_updateDepth = 0;
    int m_pending = 0;
    int m_caretKind = DataCaret;
    int m_caretCell = 0;
    int m_caretDigit = 0;
    bool m_caretShown = false;
    bool m_focused = false;
    QString m_pendingText;
    QString m_message;
    bool m_messageIsError = false;
    QPoint m_lastMouse;
    RezovoScrollBar* m_vBar = nullptr;
    RezovoScrollBar* m_hBar = nullptr;
    Q3Frame* m_corner = nullptr;
    QTimer* m_blinkTimer = nullptr;
    QTimer* m_mouseTimer = nullptr;
    MemoryWindowViewToolTip* m_tip = nullptr;
};
