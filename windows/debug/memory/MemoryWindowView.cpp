/*
 * Draws a block of memory as rows of address, data cells and text, and handles scrolling, caret,
 * selection and typing on it. Values, row layout and hit testing belong to m_model; the widget
 * adds the scroll position, the caret and the pixel metrics. Setters that change the layout work
 * between beginUpdate() and endUpdate(flags), which collect flags over nested calls and apply them
 * in one pass at the outermost end. Target memory is reached by signals: adjustStartAddress,
 * delayedRefreshRequired and entryChanged go out, and new contents come in through setRange()
 * followed by setEntry(). Two timers drive the blinking caret and the mouse drag, and the caret
 * does not blink during a drag.
 */
#include "MemoryWindowView.h"

#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/RezovoScrollBar.h"
#include "qtx/q3/Q3Frame.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Missing settings, a missing key and a stored false all read as off.
bool environmentFlag(const char* key)
{
    EnvironmentSettings* settings = environmentSettings();
    EnvironmentPropertyValue* value = settings ? settings->setting(QLatin1String(key)) : nullptr;
    return value && value->boolValue();
}

// The digit of a key: '0' to '9' and the letter keys A to F; -1 otherwise.
int keyDigit(int key)
{
    // The number base is not checked here; enterValue() rejects digits that are too large for it.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    // Qt gives a letter key the same code with and without Shift, so a and A both yield 10.
    if (key >= Qt::Key_A && key <= Qt::Key_F)
        return 10 + key - Qt::Key_A;
    return -1;
}

} // namespace

MemoryWindowViewToolTip::MemoryWindowViewToolTip(MemoryWindowView* view) : QTx::ToolTip(view) {}

MemoryWindowViewToolTip::~MemoryWindowViewToolTip() = default;

void MemoryWindowViewToolTip::tipRequested(const QPoint& point)
{
    // The cast holds because the constructor accepts nothing but a MemoryWindowView.
    auto* view = static_cast<MemoryWindowView*>(widget());
    QRect rect;
    const QString text = view->toolTipText(point, rect);
    if (!text.isEmpty())
        showText(rect, text);
}

MemoryWindowView::MemoryWindowView(QWidget* parent) : QWidget(parent)
{
    setViewFont(monospaceFont());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // Without tracking, move events would come only while a button is down, and mouseMoveEvent()
    // could not change the cursor shape over the cells.
    setMouseTracking(true);
    // Qt no longer clears the background before painting, so paintEvent() has to fill the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Gives the model a font-dependent choice of characters without making it know the font. The
    // captured pointer stays valid because the model is a member of this view.
    m_model.displayChar = [this](quint32 value) { return displayChar(value); };

    m_blinkTimer = new QTimer(this);
    connect(m_blinkTimer, &QTimer::timeout, this, &MemoryWindowView::blinkCursor);
    m_mouseTimer = new QTimer(this);
    // While the left button is held, mouseTick() runs about 20 times a second even if the mouse
    // rests, which keeps a drag beyond the edge scrolling.
    m_mouseTimer->setInterval(50);
    connect(m_mouseTimer, &QTimer::timeout, this, &MemoryWindowView::mouseTick);

    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_vBar = new RezovoScrollBar(Qt::Vertical, this);
    m_vBar->setCursor(Qt::ArrowCursor);
    m_vBar->setFixedWidth(extent);
    m_vBar->setMinimum(0);
    m_vBar->setWheelEnabled(false);
    m_vBar->hide();
    connect(m_vBar, &QScrollBar::valueChanged, this, &MemoryWindowView::vScrollBarValueChanged);
    connect(m_vBar, &RezovoScrollBar::moveUp, this, &MemoryWindowView::moveStartAddressUpLine);
    connect(m_vBar, &RezovoScrollBar::moveDown, this, &MemoryWindowView::moveStartAddressDownLine);
    connect(m_vBar, &RezovoScrollBar::moveUpPage, this, &MemoryWindowView::moveStartAddressUpPage);
    connect(m_vBar, &RezovoScrollBar::moveDownPage, this, &MemoryWindowView::moveStartAddressDownPage);
    m_hBar = new RezovoScrollBar(Qt::Horizontal, this);
    m_hBar->setCursor(Qt::ArrowCursor);
    m_hBar->setFixedHeight(extent);
    // First values only; updateScrollRanges() replaces both the range and the page step.
    m_hBar->setRange(0, 1000);
    m_hBar->setPageStep(50);
    m_hBar->hide();
    connect(m_hBar, &QScrollBar::valueChanged, this, &MemoryWindowView::hScrollBarValueChanged);
    m_corner = new Q3Frame(this);
    m_corner->setCursor(Qt::ArrowCursor);
    m_corner->resize(extent, extent);
    m_corner->hide();

    m_tip = new MemoryWindowViewToolTip(this);
}

MemoryWindowView::~MemoryWindowView() = default;

// Takes one blank as the width of every column, so the font must be fixed-pitch for cells to line
// up. The lower bound of 1 keeps the divisions in layoutScrollBars() and charPosition() from
// dividing by zero. Visible rows and columns are not recomputed here; a later font change needs a
// Relayout or a resize after it.
void MemoryWindowView::setViewFont(const QFont& font)
{
    setFont(font);
    const QFontMetrics metrics(font);
    m_lineSpacing = qMax(1, metrics.lineSpacing());
    m_charWidth = qMax(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    m_fontHeight = metrics.height();
    m_ascent = metrics.ascent();
}

QChar MemoryWindowView::displayChar(quint32 value) const
{
    const QChar character = MemoryViewModel::plainDisplayChar(value);
    if (character == QLatin1Char('.') || m_model.cellBytes() == 1)
        return character;
    // A character of a wider cell may be larger than one column of this font. It is replaced by a
    // dot, as it would otherwise run into its neighbours.
    const QRect box = QFontMetrics(font()).boundingRect(character);
    if (box.width() > m_charWidth || box.height() > m_fontHeight)
        return QLatin1Char('.');
    return character;
}

void MemoryWindowView::beginUpdate()
{
    // Only the outermost call resets the flags; a nested pair adds its own to those already
    // collected.
    if (m_updateDepth++ == 0)
        m_pending = 0;
}

void MemoryWindowView::endUpdate(int flags)
{
    m_pending |= flags;
    // An endUpdate() without its beginUpdate() would push the depth below zero; resetting it keeps
    // the next pair working.
    if (--m_updateDepth <= 0) {
        m_updateDepth = 0;
        applyPendingUpdates();
    }
}

// The order of the steps matters. The layout yields the visible characters and rows, automatic
// columns need the characters, automatic size needs the rows, and the scroll ranges need the
// totals that result from all of them.
void MemoryWindowView::applyPendingUpdates()
{
    if (m_updateDepth > 0)
        return;
    // Taken into a local because checkAutoSize() emits a signal. A receiver that calls setRange()
    // starts a new outermost update, which resets m_pending while this pass still needs its flags.
    const int pending = m_pending;
    m_pending = 0;
    if (pending & Relayout)
        layoutScrollBars(contentsRect().size());
    if (pending & AutoColumns)
        m_model.recomputeAutoColumns(m_visibleChars);
    if (pending & Grouping)
        m_model.updateGrouping();
    // Automatic size can change the number of cells, and then the anchor must follow even though
    // nobody asked for it.
    const int countBefore = m_model.count();
    if (pending & AutoSize)
        checkAutoSize();
    if (pending & ScrollRanges)
        updateScrollRanges();
    if ((pending & Anchor) || countBefore != m_model.count())
        m_model.updateAnchor();
    // repaint() paints before it returns, while update() lets Qt merge several requests. Even
    // endUpdate(0) therefore leads to a repaint.
    if (pending & RepaintNow)
        repaint(contentsRect());
    else
        update();
}

void MemoryWindowView::setRange(quint32 start, int addressDigits, int cellBytes, quint32& count, int columns)
{
    beginUpdate();
    const int oldDigits = m_model.digits();
    m_model.setRange(start, addressDigits, cellBytes, count, columns, m_visibleChars, m_visibleRows);
    // A digit position from the old cell format means nothing in the new one, so the caret goes
    // back to the first digit.
    if (oldDigits != m_model.digits())
        m_caretDigit = 0;
    // With an empty block the caret cell becomes 0, which is still outside the block. Code that
    // uses m_caretCell has to compare it with count() first.
    if (m_caretCell >= m_model.count())
        m_caretCell = qMax(0, m_model.count() - 1);
    // AutoSize is not requested: checkAutoSize() can emit delayedRefreshRequired, and a refresh
    // that ends here could then ask for another one.
    endUpdate(Relayout | Grouping | ScrollRanges | Anchor);
}

int MemoryWindowView::setEntry(quint32 address, quint32 value)
{
    // Schedules no repaint, unlike the setters around it, so whoever fills a block has to trigger
    // one afterwards.
    return m_model.setEntry(address, value);
}

void MemoryWindowView::clear()
{
    beginUpdate();
    m_model.clear();
    m_caretCell = 0;
    m_caretDigit = 0;
    // The scroll position needs no reset of its own, since ScrollRanges bounds it to the new
    // totals.
    endUpdate(ScrollRanges | Relayout);
}

void MemoryWindowView::setMessage(const QString& text, bool isError)
{
    // The text appears only while there are no cells to draw; see paintEvent().
    m_message = text;
    m_messageIsError = isError;
    update();
}

void MemoryWindowView::setColumns(int n)
{
    beginUpdate();
    m_model.setColumns(n, m_visibleChars);
    endUpdate(Relayout | ScrollRanges | AutoSize | Grouping);
}

void MemoryWindowView::setRadix(int code)
{
    beginUpdate();
    if (m_model.setRadix(code))
        m_caretDigit = 0;
    // The base decides how many characters a cell takes: a byte needs two digits in hexadecimal
    // but eight in binary. Columns, size, grouping and scroll ranges all depend on that.
    endUpdate(ScrollRanges | AutoSize | AutoColumns | Grouping);
}

void MemoryWindowView::setDisplayMode(int mode)
{
    beginUpdate();
    m_model.setDisplayMode(qBound(0, mode, 2));
    // The caret cannot stay in a part that is no longer drawn. This also gives a caret to a view
    // that had none; with both parts shown it stays as it is.
    if (mode == TextOnly)
        setCaretKind(TextCaret);
    else if (mode == DataOnly)
        setCaretKind(DataCaret);
    endUpdate(ScrollRanges | AutoSize | AutoColumns);
}

void MemoryWindowView::setAddressOrder(int order)
{
    beginUpdate();
    m_model.setAddressOrder(order);
    endUpdate(Anchor);
}

void MemoryWindowView::selectAll()
{
    m_model.selectAll();
    update();
}

void MemoryWindowView::copySelection()
{
    if (m_model.count() == 0)
        return;
    // The caret's side is passed along because paintEvent() highlights the selection on that side
    // alone.
    QApplication::clipboard()->setText(m_model.selectionText(m_caretKind == TextCaret));
}

void MemoryWindowView::copyRows(bool visibleOnly)
{
    if (!m_model.hasBuffer() || m_model.count() == 0)
        return;
    // A decimal number still being typed is on screen but may differ from the cell, so its cell
    // and text are handed over too; -1 stands for no such cell.
    const int pendingCell = m_model.decimalEntryOn() && m_caretKind == DataCaret ? m_caretCell : -1;
    QApplication::clipboard()->setText(
        m_model.rowsText(visibleOnly ? m_topRow : 0, visibleOnly ? m_visibleRows : -1, pendingCell, m_pendingText));
}

// Layout and scrolling.

void MemoryWindowView::layoutScrollBars(const QSize& size)
{
    const int vw = m_vBar->width();
    const int w = size.width();
    const int h = size.height();
    // Too small for one column or row: the earlier counts stay in force instead of turning
    // negative.
    if (w - vw - 6 < 0 || h < 1)
        return;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Automatic columns are fitted to the width, so a horizontal bar is needed only for a fixed
    // number of columns.
    const bool fixed = !m_model.autoColumns();
    const int hh = fixed ? m_hBar->height() : 0;
    // Six pixels are kept as margins, three of them on the left as in paintEvent(). With a width
    // of 500, a bar of 14 and characters of 8 pixels, (500 - 14 - 6) / 8 gives 60 characters.
    m_visibleChars = (w - vw - 6) / m_charWidth;
    m_visibleRows = qMax(0, (h - 1 - hh) / m_lineSpacing);
    // The counts above are set before this exit on purpose of order: the next setRange() passes
    // them to the model, even when the view is still empty.
    if (m_model.count() == 0) {
        m_vBar->hide();
        m_hBar->hide();
        m_corner->hide();
        return;
    }
    const QRect contents = contentsRect();
    // QRect::right() is the last pixel inside, hence the + 1. For contents from 0 to 499 and a bar
    // of 14 the left edge is 486.
    m_vBar->setGeometry(contents.right() - vw + 1, contents.top(), vw,
                        fixed ? contents.height() - extent : contents.height());
    m_vBar->show();
    if (!fixed) {
        m_hBar->hide();
        m_corner->hide();
        return;
    }
    m_hBar->setGeometry(contents.left(), contents.bottom() - m_hBar->height() + 1, contents.width() - extent,
                        m_hBar->height());
    m_hBar->show();
    m_corner->move(contents.right() - vw + 1, contents.bottom() - m_hBar->height() + 1);
    m_corner->show();
}

void MemoryWindowView::updateScrollRanges()
{
    m_hBar->setRange(0, qMax(0, m_model.totalChars() - m_visibleChars));
    m_hBar->setPageStep(qMax(1, m_visibleChars));
    // With automatic size the bar gets an empty range. Otherwise 40 rows with 19 visible give 0 to
    // 21, so the last page is full.
    m_vBar->setRange(0, m_model.autoSize() ? 0 : qMax(0, m_model.totalRows() - m_visibleRows));
    m_vBar->setPageStep(qMax(1, m_visibleRows));
    // Bounded here as well, because the bar reports a change only when its own value had to move.
    m_topRow = qBound(0, m_topRow, qMax(0, m_model.totalRows() - m_visibleRows));
    m_horizontalOffset = qBound(0, m_horizontalOffset, qMax(0, m_model.totalChars() - m_visibleChars));
}

void MemoryWindowView::checkAutoSize()
{
    // A hidden widget may not have its final size yet, so no block size is derived from it.
    if (!isVisible())
        return;
    if (m_model.checkAutoSize(m_visibleRows) == 1)
        emit delayedRefreshRequired();
}

void MemoryWindowView::setTopRow(int row)
{
    row = qBound(0, row, qMax(0, m_model.totalRows() - m_visibleRows));
    if (row != m_topRow) {
        // Stored before the bar is moved: its valueChanged comes straight back to this method,
        // which then finds the row unchanged. setHorizontalOffset() relies on the same order.
        // Neither asks for a repaint itself.
        m_topRow = row;
        m_vBar->setValue(row);
    }
}

void MemoryWindowView::setHorizontalOffset(int column)
{
    column = qBound(0, column, qMax(0, m_model.totalChars() - m_visibleChars));
    if (column != m_horizontalOffset) {
        m_horizontalOffset = column;
        m_hBar->setValue(column);
    }
}

// Scrolls by the smallest distance that brings the character into view. With 19 visible rows and
// top row 0, row 25 gives a top row of 25 + 1 - 19 = 7, which makes it the last visible one.
void MemoryWindowView::ensureVisible(int column, int row)
{
    int offset = m_horizontalOffset;
    if (column < offset)
        offset = column;
    else if (column >= offset + m_visibleChars)
        offset = column + 1 - m_visibleChars;
    int top = m_topRow;
    if (row < top)
        top = row;
    else if (row >= top + m_visibleRows)
        top = row + 1 - m_visibleRows;
    if (offset == m_horizontalOffset && top == m_topRow)
        return;
    beginUpdate();
    setHorizontalOffset(offset);
    setTopRow(top);
    endUpdate(0);
}

void MemoryWindowView::vScrollBarValueChanged(int value)
{
    setTopRow(qMax(0, value));
    update();
}

void MemoryWindowView::hScrollBarValueChanged(int value)
{
    setHorizontalOffset(value);
    update();
}

void MemoryWindowView::emitRows(int rows)
{
    // Positive rows mean down on the screen. In descending order addresses fall in that direction,
    // so the sign flips: three rows of 16 bytes are 48 ascending and -48 descending. The product
    // is formed in 64 bits.
    const qint64 bytes = qint64(rows) * rowBytes();
    emit adjustStartAddress(int(m_model.descending() ? -bytes : bytes));
}

void MemoryWindowView::pageUp(bool moveAddress)
{
    // Uses up the rows of the block first; setTopRow() cuts a partial page at row 0. Only from the
    // top row does a page move the start address, and only if the caller allows it.
    if (m_topRow > 0) {
        setTopRow(m_topRow - m_visibleRows);
        update();
    } else if (moveAddress) {
        emitRows(-m_visibleRows);
    }
}

void MemoryWindowView::pageDown(bool moveAddress)
{
    if (m_topRow + m_visibleRows < m_model.totalRows()) {
        setTopRow(m_topRow + m_visibleRows);
        update();
    } else if (moveAddress) {
        emitRows(m_visibleRows);
    }
}

void MemoryWindowView::moveStartAddressUpLines(int rows)
{
    emitRows(-rows);
}

void MemoryWindowView::moveStartAddressDownLines(int rows)
{
    emitRows(rows);
}

void MemoryWindowView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QPoint delta = event->angleDelta();
    if (delta.x() != 0 && delta.y() == 0) {
        setHorizontalOffset(m_horizontalOffset - delta.x() / 120);
        update();
        return;
    }
    // Shift confines the wheel to the loaded block even when the setting lets it move the start
    // address.
    const bool allowed = !(event->modifiers() & Qt::ShiftModifier) &&
                         environmentFlag("Environment/Memory Window/Scroll Wheel Modifies Start Address");
    if (event->modifiers() & Qt::ControlModifier) {
        if (delta.y() < 0)
            pageDown(allowed);
        else
            pageUp(allowed);
        return;
    }
    // A usual wheel notch is 120, which makes four lines. Turning away from the user is positive
    // and scrolls up.
    const int lines = delta.y() / 30;
    const int top = m_topRow - lines;
    // A step that would leave the block goes entirely to the start address or stops at the edge.
    // From top row 2 one notch up gives -2, so the view either asks for four rows less or shows
    // row 0.
    if (top < 0) {
        if (allowed)
            emitRows(-lines);
        else
            setTopRow(0);
    } else if (top + m_visibleRows > m_model.totalRows()) {
        if (allowed)
            emitRows(-lines);
        else
            setTopRow(qMax(0, m_model.totalRows() - m_visibleRows));
    } else {
        setTopRow(top);
    }
    update();
}

void MemoryWindowView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Runs the steps of applyPendingUpdates() in the same order, but at once. No update() is
    // needed, as Qt repaints a resized widget.
    layoutScrollBars(contentsRect().size());
    m_model.recomputeAutoColumns(m_visibleChars);
    m_model.updateGrouping();
    updateScrollRanges();
    checkAutoSize();
    m_model.updateAnchor();
}

// Painting.

void MemoryWindowView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setFont(font());
    const QPalette pal = palette();
    const QBrush background = pal.brush(QPalette::Base);
    painter.fillRect(event->rect(), background);
    if (!m_model.hasBuffer() || m_model.count() == 0) {
        if (!m_message.isEmpty())
            paintRoundedBadge(RezovoLinearGradient(m_messageIsError ? 0xF10 : 0xF21), &painter, m_message, font(),
                              QRect(0, 0, width(), height()), Qt::AlignCenter, -1, 15, 10, 7, 0);
        return;
    }
    const QColor readColour = pal.color(QPalette::Text);
    const QColor unreadColour = pal.color(QPalette::Disabled, QPalette::Text);
    const QColor highlight = pal.color(QPalette::Highlight);
    const QColor highlightedText = pal.color(QPalette::HighlightedText);
    const QBrush mid = pal.brush(QPalette::Mid);
    const int W = m_charWidth;
    const int L = m_lineSpacing;
    const int d = m_model.digits();
    const int n = m_model.columns();
    const int count = m_model.count();
    const int g = m_model.groupSize();
    // -1 matches no cell, so neither the caret nor its hollow counterpart is drawn in the dark
    // phase of the blink.
    const int caretCell = m_caretShown && m_caretKind != NoCaret ? m_caretCell : -1;
    const int entryCell =
        m_model.decimalEntryOn() && m_caretKind == DataCaret && !m_pendingText.isEmpty() ? m_caretCell : -1;
    const QChar fill = m_model.zeroFill() ? QLatin1Char('0') : QLatin1Char(' ');
    // Turns a character column into a pixel position and is the counterpart of charPosition().
    // Columns scrolled out to the left get a negative x and are clipped.
    auto xOf = [&](int column) { return 3 + (column - m_horizontalOffset) * W; };
    // A frame one pixel wide. It marks the caret's cell in the part, data or text, that does not
    // hold the caret.
    auto hollow = [&](const QRect& box) {
        painter.fillRect(box, mid);
        painter.fillRect(box.adjusted(1, 1, -1, -1), background);
    };
    // The last selected cell in display order: its highlight covers no gap.
    int lastSelected = -1;
    for (int i = count - 1; i >= 0 && lastSelected < 0 && m_model.hasSelection(); --i)
        if (m_model.isSelected(i))
            lastSelected = i;

    // The product is formed in 64 bits and then limited to count, so a large row number cannot
    // overflow int.
    int cell = qMin<qint64>(count, qint64(m_topRow) * n);
    for (int k = 0; k < m_visibleRows && cell < count; ++k, cell += n) {
        const int Y = 1 + k * L;
        // Rows outside the exposed rectangle are skipped. This keeps blinking cheap, because
        // updateCaretRow() exposes a single row.
        if (Y > event->rect().bottom() || Y + L - 1 < event->rect().top())
            continue;
        const int last = qMin(cell + n, count);
        const int baseline = Y + m_ascent;
        painter.setPen(unreadColour);
        painter.drawText(xOf(0), baseline, m_model.formatAddress(m_model.cellAddress(cell)));
        if (m_model.displayMode() != TextOnly) {
            for (int i = cell; i < last; ++i) {
                const int x = xOf(m_model.dataColumn(i - cell));
                const bool selected = m_caretKind == DataCaret && m_model.isSelected(i);
                if (selected) {
                    // The highlight also covers the gap to the next selected cell: one blank, or
                    // two at the end of a group. With two digits of 8 pixels and groups of four,
                    // the first three cells are 24 pixels wide and the fourth 32; the last cell of
                    // a row or selection gets 16.
                    int width = W * d;
                    if (i + 1 < last && i != lastSelected)
                        width = g > 0 && (i - cell + 1) % g == 0 ? W * (d + 2) : W * (d + 1);
                    painter.fillRect(x, Y, width, L, highlight);
                }
                if (i == caretCell) {
                    // Decimal entry replaces the whole number, so the caret covers the cell; in
                    // the other bases it sits on one digit.
                    if (m_caretKind == DataCaret && m_model.decimalEntryOn())
                        painter.fillRect(x, Y, W * d, L, mid);
                    else if (m_caretKind == DataCaret)
                        painter.fillRect(x + W * m_caretDigit, Y, W, L, mid);
                    else
                        hollow(QRect(x, Y, W * d, L));
                }
                const bool read = m_model.isRead(i);
                const MemoryViewEntry& e = m_model.entry(i);
                // The number being typed is drawn in place of the stored value, aligned to the
                // right like a finished one.
                if (i == entryCell) {
                    painter.setPen(selected ? highlightedText : QColor(Qt::red));
                    painter.drawText(x, baseline, m_pendingText.rightJustified(d, fill));
                    continue;
                }
                if (selected)
                    painter.setPen(highlightedText);
                else if (!read)
                    painter.setPen(unreadColour);
                else if (e.flags & MemoryViewEntry::Changed)
                    painter.setPen(Qt::red);
                else
                    painter.setPen(readColour);
                painter.drawText(x, baseline, read ? m_model.formatCell(e.value) : m_model.placeholder());
            }
        }
        if (m_model.displayMode() != DataOnly) {
            for (int i = cell; i < last; ++i) {
                const int x = xOf(m_model.textColumn(i - cell));
                const bool read = m_model.isRead(i);
                const MemoryViewEntry& e = m_model.entry(i);
                QColor pen = !read ? unreadColour : (e.flags & MemoryViewEntry::Changed) ? QColor(Qt::red) : readColour;
                // Tested before the selection, so the caret stays visible inside selected text.
                if (i == caretCell) {
                    if (m_caretKind == TextCaret)
                        painter.fillRect(x, Y, W, L, mid);
                    else
                        hollow(QRect(x, Y, W, L));
                } else if (m_caretKind == TextCaret && m_model.isSelected(i)) {
                    painter.fillRect(x, Y, W, L, highlight);
                    pen = highlightedText;
                }
                painter.setPen(pen);
                painter.drawText(x, baseline, QString(read ? displayChar(e.value) : QLatin1Char('-')));
            }
        }
    }
}

// Caret and keyboard.

void MemoryWindowView::startCaretBlink()
{
    // There is nothing to blink without a caret or the focus, and during a drag the mouse timer
    // has precedence.
    if (m_caretKind == NoCaret || m_mouseTimer->isActive() || !m_focused)
        return;
    m_caretShown = true;
    updateCaretRow();
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a full cycle, so 1000 ms toggles the caret every 500 ms. A value of
    // zero means no blinking, and the caret then stays on.
    if (flash > 0)
        m_blinkTimer->start(flash / 2);
}

void MemoryWindowView::blinkCursor()
{
    if (m_focused && !m_mouseTimer->isActive()) {
        m_caretShown = !m_caretShown;
        updateCaretRow();
    }
}

// Must run before the caret's cell or kind is changed: updateCaretRow() exposes the row of the
// current m_caretCell, and after a change the old row would keep its stale caret.
void MemoryWindowView::hideCaret()
{
    m_blinkTimer->stop();
    if (m_caretShown) {
        m_caretShown = false;
        updateCaretRow();
    }
}

void MemoryWindowView::updateCaretRow()
{
    const int n = m_model.columns();
    if (m_caretCell < 0 || m_caretCell >= m_model.count() || n <= 0)
        return;
    const int r = m_caretCell / n - m_topRow;
    if (r < 0 || r >= m_visibleRows)
        return;
    // Both corners are inside the rectangle. For visible row 2 and a spacing of 15 it runs from y
    // = 31 to y = 45, exactly the row that paintEvent() draws.
    update(QRect(QPoint(0, 1 + r * m_lineSpacing), QPoint(width() - 1, (r + 1) * m_lineSpacing)));
}

void MemoryWindowView::setCaretKind(int kind)
{
    if (kind == m_caretKind)
        return;
    hideCaret();
    m_caretKind = kind;
    startCaretBlink();
}

void MemoryWindowView::setCaret(int cell, int digit)
{
    if (m_caretKind == NoCaret)
        return;
    if (cell == m_caretCell && (m_caretKind == TextCaret || digit == m_caretDigit))
        return;
    // Cells outside the block are ignored, which lets callers pass a computed cell unchecked;
    // caretEnd() passes -1 for an empty block.
    if (cell < 0 || cell >= m_model.count())
        return;
    hideCaret();
    m_caretCell = cell;
    m_caretDigit = qBound(0, digit, qMax(0, m_model.digits() - 1));
    ensureCaretVisible();
    startCaretBlink();
    // Text typed for the former cell must not carry over to the new one.
    clearPendingText();
}

void MemoryWindowView::ensureCaretVisible()
{
    const int n = m_model.columns();
    const int k = m_caretCell % n;
    ensureVisible(m_caretKind == TextCaret ? m_model.textColumn(k) : m_model.dataColumn(k), m_caretCell / n);
}

void MemoryWindowView::clearPendingText()
{
    // A lone minus sign is not a number. Once it is dropped, the repaint puts the cell's stored
    // value back on the screen at once.
    const bool lone = m_pendingText == QLatin1String("-");
    m_pendingText.clear();
    if (lone)
        repaint();
}

void MemoryWindowView::caretUp()
{
    const int n = m_model.columns();
    if (m_caretCell >= n) {
        setCaret(m_caretCell - n, m_caretDigit);
    } else {
        // The caret keeps its cell while the block moves one row under it, so on screen it stays
        // in the first row and reaches the previous address. The other vertical moves treat the
        // block's edge alike.
        hideCaret();
        emitRows(-1);
        startCaretBlink();
    }
}

void MemoryWindowView::caretDown()
{
    const int n = m_model.columns();
    if (m_caretCell + n < m_model.count()) {
        setCaret(m_caretCell + n, m_caretDigit);
    } else {
        hideCaret();
        emitRows(1);
        startCaretBlink();
    }
}

void MemoryWindowView::caretPageUp()
{
    const int page = m_visibleRows * m_model.columns();
    if (m_caretCell >= page) {
        setCaret(m_caretCell - page, m_caretDigit);
    } else {
        hideCaret();
        emitRows(-m_visibleRows);
        startCaretBlink();
    }
}

void MemoryWindowView::caretPageDown()
{
    const int page = m_visibleRows * m_model.columns();
    if (m_caretCell + page < m_model.count()) {
        setCaret(m_caretCell + page, m_caretDigit);
    } else {
        hideCaret();
        emitRows(m_visibleRows);
        startCaretBlink();
    }
}

void MemoryWindowView::caretHome()
{
    setCaret(0, 0);
}

void MemoryWindowView::caretEnd()
{
    setCaret(m_model.count() - 1, m_model.digits() - 1);
}

void MemoryWindowView::caretLeft()
{
    const int n = m_model.columns();
    const int d = m_model.digits();
    if (m_caretKind == NoCaret)
        return;
    // Characters and decimal numbers are edited as a whole, so the caret steps by cells here and
    // by digits otherwise.
    if (m_caretKind == TextCaret || m_model.decimalEntryOn()) {
        if (m_caretCell > 0) {
            setCaret(m_caretCell - 1, m_caretDigit);
        } else {
            emitRows(-1);
            // After the start has moved back one row, the cell before the old first one is the
            // last of the first row: cell 15 with 16 columns.
            setCaret(n - 1, m_caretDigit);
        }
        return;
    }
    if (m_caretDigit > 0) {
        setCaret(m_caretCell, m_caretDigit - 1);
    } else if (m_caretCell > 0) {
        setCaret(m_caretCell - 1, d - 1);
    } else {
        emitRows(-1);
        setCaret(n - 1, d - 1);
    }
}

void MemoryWindowView::caretRight()
{
    const int n = m_model.columns();
    const int d = m_model.digits();
    if (m_caretKind == NoCaret)
        return;
    int digit = m_caretDigit;
    if (m_caretKind == DataCaret && !m_model.decimalEntryOn()) {
        if (m_caretDigit < d - 1) {
            setCaret(m_caretCell, m_caretDigit + 1);
            return;
        }
        // Stepping past the last digit enters the next cell at its first one.
        digit = 0;
    }
    if (m_caretCell + 1 == m_model.count()) {
        emitRows(1);
        // Once the block has moved on by a row, the following cell opens the last row. With 256
        // cells in 16 columns, 255 becomes 255 + 1 - 16 = 240.
        setCaret(m_caretCell + 1 - n, digit);
    } else {
        setCaret(m_caretCell + 1, digit);
    }
}

void MemoryWindowView::keyPressEvent(QKeyEvent* event)
{
    QWidget::keyPressEvent(event);
    // The event stays ignored whatever happens below, so Qt also offers the key to the parent
    // widget, even if the view has used it.
    event->ignore();
    const int key = event->key();
    // Ctrl+E moves the caret between data and text without leaving the cell.
    if (key == Qt::Key_E && (event->modifiers() & Qt::ControlModifier)) {
        if (m_caretKind == NoCaret)
            return;
        hideCaret();
        if (m_caretKind == DataCaret) {
            m_caretKind = TextCaret;
        } else {
            m_caretKind = DataCaret;
            m_caretDigit = 0;
        }
        // The selection is highlighted on the caret's side, so switching sides affects every
        // selected row and not just the caret's.
        if (m_model.hasSelection())
            update();
        startCaretBlink();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        caretRight();
        return;
    case Qt::Key_Left:
        caretLeft();
        return;
    case Qt::Key_Up:
        caretUp();
        return;
    case Qt::Key_Down:
        caretDown();
        return;
    case Qt::Key_PageUp:
        caretPageUp();
        return;
    case Qt::Key_PageDown:
        caretPageDown();
        return;
    case Qt::Key_Home:
        caretHome();
        return;
    case Qt::Key_End:
        caretEnd();
        return;
    default:
        enterValue(event);
    }
}

void MemoryWindowView::enterValue(QKeyEvent* event)
{
    // A cell that has not been read is not editable, since overwriting one digit builds on the
    // value already there.
    if (!m_model.hasBuffer() || m_caretKind == NoCaret || m_caretCell < 0 || m_caretCell >= m_model.count() ||
        !m_model.isRead(m_caretCell))
        return;
    quint32 value = 0;
    bool advance = false;
    if (m_caretKind == TextCaret) {
        const QString text = event->text();
        if (text.isEmpty() || !m_model.characterEntry(text.at(0), value))
            return;
        advance = true;
    } else {
        // Combinations with Ctrl or Alt are commands, not digits.
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        int digit = plain ? keyDigit(event->key()) : -1;
        // For example, 8 is no digit in octal and is treated like any other key.
        if (digit >= m_model.radix())
            digit = -1;
        if (m_model.decimalEntryOn()) {
            // A decimal number takes several keys, so the caret stays in the cell; the other ways
            // of entry move on after each key.
            if (!m_model.decimalEntry(m_pendingText, digit, event->key() == Qt::Key_Backspace,
                                      event->key() == Qt::Key_Minus, value))
                return;
        } else {
            if (digit < 0 || !m_model.overwriteDigit(m_caretCell, m_caretDigit, digit, value))
                return;
            advance = true;
        }
    }
    // Remembered because receivers of the signal may move the caret.
    const int cell = m_caretCell;
    if (value != m_model.entry(cell).value) {
        uint written = value;
        emit entryChanged(m_model.cellAddress(cell), written);
        // The receiver may have altered the value or already refreshed the cell through
        // setEntry(), so it is compared again and stored only if a difference is left.
        if (written != m_model.entry(cell).value)
            m_model.storeEntry(cell, written);
    }
    beginUpdate();
    if (advance)
        caretRight();
    endUpdate(0);
    update();
}

void MemoryWindowView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_focused = true;
    startCaretBlink();
    // An empty view has nothing to edit and passes the focus on in the direction of travel. Focus
    // gained by a click stays here.
    if (m_model.count() == 0 && (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason))
        focusNextPrevChild(event->reason() == Qt::TabFocusReason);
}

void MemoryWindowView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_focused = false;
    m_blinkTimer->stop();
    if (m_caretShown) {
        m_caretShown = false;
        updateCaretRow();
    }
    // Leaving the view gives up a number that is still being typed.
    clearPendingText();
}

// Mouse, selection and tool tip.

MemoryWindowViewPosition MemoryWindowView::charPosition(const QPoint& point) const
{
    // Integer division rounds towards zero, which would count a point just left of or above the
    // cells as column or row 0. With characters of 8 pixels, x = 1 gives -2 / 8 - 1 = -1, and
    // mouseTick() recognises the outside by that sign.
    auto divide = [](int a, int b) { return a < 0 ? a / b - 1 : a / b; };
    return MemoryWindowViewPosition(m_horizontalOffset + divide(point.x() - 3, m_charWidth),
                                    m_topRow + divide(point.y() - 1, m_lineSpacing));
}

void MemoryWindowView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const MemoryWindowViewPosition position = charPosition(event->pos());
    const MemoryViewHit hit = m_model.hitTest(position.column(), position.line());
    m_blinkTimer->stop();
    // Done while m_caretCell still names the old cell, so that its row is exposed.
    hideCaret();
    beginUpdate();
    clearPendingText();
    if (hit.displayed && hit.onCharacter) {
        m_caretDigit = hit.inText ? m_caretDigit : hit.digit;
        m_caretKind = hit.inText ? TextCaret : DataCaret;
        m_caretCell = hit.cell;
        const quint32 address = m_model.cellAddress(hit.cell);
        MemoryWindowViewSelection& selection = m_model.selection();
        // End 0 of the selection is fixed and end 1 moves. Shift moves end 1 if a selection was
        // begun; a plain click starts afresh at end 0. Both are addresses rather than cell
        // numbers, so they keep their place in memory when the block shifts.
        if ((event->modifiers() & Qt::ShiftModifier) && selection.isSet(0)) {
            selection.setAddress(1, address);
        } else {
            selection.clear();
            selection.setAddress(0, address);
        }
    } else {
        // A click beside the characters removes the caret, and typing has no effect until there is
        // one again.
        m_caretKind = NoCaret;
    }
    endUpdate(RepaintNow);
    m_lastMouse = event->pos();
    m_mouseTimer->start();
}

void MemoryWindowView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The timer has to stop first, because startCaretBlink() does nothing while it runs.
    m_mouseTimer->stop();
    startCaretBlink();
}

void MemoryWindowView::mouseMoveEvent(QMouseEvent* event)
{
    m_lastMouse = event->pos();
    // During a drag the position is only recorded; mouseTick() acts on it at its own pace.
    if (m_mouseTimer->isActive())
        return;
    const MemoryWindowViewPosition position = charPosition(event->pos());
    const MemoryViewHit hit = m_model.hitTest(position.column(), position.line());
    setCursor(hit.displayed && hit.onCharacter ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void MemoryWindowView::mouseTick()
{
    MemoryWindowViewPosition position = charPosition(m_lastMouse);
    const int totalRows = m_model.totalRows();
    // Lines are counted from the top of the block, not of the window. Above or below the block,
    // each tick moves the start address by one row and the position is pulled back to the edge
    // row.
    if (position.line() < 0) {
        emitRows(-1);
        position.setLine(0);
    } else if (position.line() >= totalRows) {
        emitRows(1);
        position.setLine(totalRows - 1);
    }
    if (position.column() < 0 || position.column() >= m_model.totalChars())
        return;
    beginUpdate();
    // Handles rows that belong to the block but lie outside the window.
    ensureVisible(position.column(), position.line());
    const MemoryViewHit hit = m_model.hitTest(position.column(), position.line());
    // A drag stays on the side where it began: crossing from data into text does not extend the
    // selection.
    const bool sameColumn = (m_caretKind == DataCaret && !hit.inText) || (m_caretKind == TextCaret && hit.inText);
    if (hit.displayed && hit.onCharacter && sameColumn) {
        m_caretCell = hit.cell;
        if (!hit.inText)
            m_caretDigit = hit.digit;
        m_model.selection().setAddress(1, m_model.cellAddress(hit.cell));
    }
    endUpdate(0);
    update();
}

QRect MemoryWindowView::charRect(int column, int row, int length) const
{
    const int r = row - m_topRow;
    const int c = column - m_horizontalOffset;
    // A stretch that is partly visible still gets its rectangle; one wholly outside the window
    // gives a null one.
    if (r < 0 || r >= m_visibleRows || c + length <= 0 || c >= m_visibleChars)
        return QRect();
    return QRect(3 + c * m_charWidth, 1 + r * m_lineSpacing, length * m_charWidth, m_lineSpacing);
}

QRect MemoryWindowView::cellRect(int cell, bool inText) const
{
    const int n = m_model.columns();
    if (cell < 0 || cell >= m_model.count() || n <= 0)
        return QRect();
    const int k = cell % n;
    // The text side shows one character per cell, however many bytes the cell has.
    if (inText)
        return charRect(m_model.textColumn(k), cell / n, 1);
    return charRect(m_model.dataColumn(k), cell / n, m_model.digits());
}

QString MemoryWindowView::toolTipText(const QPoint& point, QRect& rect) const
{
    const MemoryWindowViewPosition position = charPosition(point);
    const MemoryViewHit hit = m_model.hitTest(position.column(), position.line());
    MemoryViewTipRows rows;
    rows.binary = environmentFlag("Environment/Debugger/Extended Tooltip Display Mode/Binary");
    rows.octal = environmentFlag("Environment/Debugger/Extended Tooltip Display Mode/Octal");
    rows.decimal = environmentFlag("Environment/Debugger/Extended Tooltip Display Mode/Decimal");
    rows.unsignedDecimal = environmentFlag("Environment/Debugger/Extended Tooltip Display Mode/Unsigned Decimal");
    rows.hexadecimal = environmentFlag("Environment/Debugger/Extended Tooltip Display Mode/Hexadecimal");
    QWidget* top = window();
    const QString dark = (top ? top->palette() : palette()).color(QPalette::Dark).name();
    bool valuePart = false;
    const QString text = m_model.toolTipText(hit, rows, dark, &valuePart);
    // Over a value the rectangle spans the whole cell, elsewhere a single character. It is left
    // untouched when there is no text, and tipRequested() does not use it then.
    if (valuePart)
        rect = cellRect(hit.cell, hit.inText);
    else if (!text.isEmpty())
        rect = charRect(position.column(), position.line(), 1);
    return text;
}
