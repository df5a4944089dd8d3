#pragma once

// BinaryEdit: the hex editor document. It shows a byte store as rows of 16
// bytes with an address, a hex and a text column, edits it from keys, mouse
// and clipboard through its editing model, and loads and saves its file as a
// document of the main window.

#include "BinaryEditModel.h"

#include "gui/core/Edit.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QWidget>

class QPainter;
class QRectF;
class QScrollBar;
class QTimer;
class RezovoAction;

class BinaryEdit : public QWidget, public Edit, private BinaryEditView {
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo)
    Q_PROPERTY(bool canRedo READ canRedo)
    Q_PROPERTY(bool canEdit READ canEdit)
public:
    // The name is not used: the object name is always "$ide_binary_edit".
    BinaryEdit(QWidget* parent, const char* name, Qt::WindowFlags flags, BinaryEditInterface* store);
    // An editor of a new store on the path, titled with its file name.
    BinaryEdit(QWidget* parent, const char* name, Qt::WindowFlags flags, const Path& path);
    ~BinaryEdit() override;

    // Column edges for a character width and a number of address digits.
    static int addressWidth(qreal charWidth, int digits);
    static int hexColumnX(qreal charWidth, int digits);
    static int textColumnX(qreal charWidth, int digits);
    int addressWidth() const;
    int hexColumnX() const;
    int textColumnX() const;
    qreal charWidth() const { return m_charWidth; }
    int fontHeight() const { return m_fontHeight; }

    // Rows of this many bytes are shaded in turn and separated by lines; 0
    // none.
    int groupSize() const { return m_groupSize; }
    void setGroupSize(int size);

    BinaryEditModel& model() { return m_model; }
    const BinaryEditModel& model() const { return m_model; }
    BinaryEditInterface* store() const { return m_model.store(); }
    // The blink phase: the cursor is drawn.
    bool isCursorShown() const { return m_cursorShown; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    RezovoAction* extendFileAction() const { return m_extendFileAction; }
    RezovoAction* textHexAction() const { return m_textHexAction; }
    RezovoAction* goToLineAction() const { return m_goToLineAction; }

    // The texts of the row shown at that place: the address, the hex digits
    // and the characters, as painted.
    struct RowText {
        QString address;
        QString hex;
        QString text;
    };
    RowText rowText(int row) const;
    // Rows the view shows.
    int visibleRows() const override;
    // The view's top row becomes row (counted from 0); the cursor stays.
    void scrollToRow(uint32_t row);

    // The document interface.
    QWidget* editWidget() override { return this; }
    Path path() const override;
    qint64 sizeInBytes() const override;
    bool isModified() const override;
    QDateTime loadTime() const override { return m_fileTime; }
    // Reads the file into a new store; false, and the editor as it was, for
    // a file that cannot be opened, is empty or holds 2 GiB or more.
    bool load(const Path& path) override;
    bool isReadOnly() const override;
    // Read-only changes only through toggleReadOnly().
    void setReadOnly(ModState mode, bool force) override;
    void markSaved() override;
    bool canEdit() const override { return true; }
    bool canUndo() const { return true; }
    bool canRedo() const { return true; }
    // "At" and the cursor position in hex.
    QString statusText() const override;
    bool isCommandEnabled(int command) const override;
    void setTitle(const QString& title) override;
    // 1 when not modified or saved, 0 when the changes are to be dropped, -1
    // when cancelled or the save failed.
    int querySave() override;

public slots:
    bool save() override;
    // Asks for a file name.
    bool saveAs();
    bool saveAs(const Path& target);
    bool saveAndClose();
    bool close(bool alsoDelete) override;

    void setData(QByteArray* bytes);
    // Bytes that exist nowhere else (a memory export) count as a change, so
    // that closing asks before they are dropped.
    void markModified();
    void del();
    void deleteBack();
    void deleteForward();
    void undo();
    void redo();
    void selectAll();
    void documentStart();
    void documentStartExtend();
    void documentEnd();
    void documentEndExtend();
    void lineStart();
    void lineStartExtend();
    void lineEnd();
    void lineEndExtend();
    void charLeft();
    void charLeftExtend();
    void charRight();
    void charRightExtend();
    void wordLeft();
    void wordLeftExtend();
    void wordRight();
    void wordRightExtend();
    void lineUp();
    void lineUpExtend();
    void lineDown();
    void lineDownExtend();
    void pageUp();
    void pageUpExtend();
    void pageDown();
    void pageDownExtend();
    void sectorUp();
    void sectorUpExtend();
    void sectorDown();
    void sectorDownExtend();
    void bookmarkToggle();
    void bookmarkNext();
    void bookmarkPrev();
    void bookmarkFirst();
    void bookmarkLast();
    void bookmarkClearAll();
    void toggleTextHex();

    void find();
    void findNextValue(uint value);
    void findNextValue(const QString& text);
    // Never grows the data: a position past the end lands on the last byte.
    void findAddress(uint position);
    // Asks which of the clipboard's formats to paste, as raw bytes.
    void paste();

    void scrollUp();
    void scrollDown();
    void scrollWindow(int rows);
    void setTopLine(int line);

protected slots:
    void toggleReadOnly();
    void toggleOverwrite();
    void toggleExtendFile();
    void findNext();
    void gotoLine();
    void blinkSlot();

signals:
    void renamed(Edit* edit);
    void saved(Edit* edit);
    void finished();
    void editorFocused();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setUp();
    void repaintView() override;
    void sizeChanged() override;
    void topChanged() override;
    void editFinished() override;
    void restartBlink();
    // The cursor's frame over the column it is not in.
    void drawHollowCursor(QPainter& painter, const QRectF& box) const;
    // The byte under the point (widget coordinates) and its digit: 0 or 1
    // in the hex column, 2 on the space after it, -1 in the text column.
    // Switches to the column's mode; false off both columns.
    bool hitTest(const QPoint& point, int64_t& position, int& digit);
    void dragTo(const QPoint& point);
    void setFilePath(const Path& path);
    void showSaveWarning(const QString& text);

    QTimer* m_blinkTimer = nullptr;
    int m_groupSize = 0;
    BinaryEditModel m_model;
    QScrollBar* m_scrollBar = nullptr;
    RezovoAction* m_extendFileAction = nullptr;
    RezovoAction* m_textHexAction = nullptr;
    RezovoAction* m_goToLineAction = nullptr;
    QMap<int, const char*> m_keyMap;
    int m_focusCount = 0;
    int m_lineSpacing = 0;
    qreal m_charWidth = 0;
    int m_fontHeight = 1;
    int m_ascent = 0;
    bool m_cursorShown = false;
    QDateTime m_fileTime;
    // Set while close(bool) closes the widget, which has asked already.
    bool m_closing = false;
};
