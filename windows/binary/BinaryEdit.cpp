/*
 * Draws a byte store as a hex editor and turns keys, mouse, menu and clipboard into calls on
 * m_model, which holds the cursor, selection, top position and input mode. Commands go down to the
 * model, and the overridden view callbacks bring the scroll bar and the actions back in line with
 * it. Both constructors finish in setUp, which needs the model's store to exist already. The
 * scroll bar counts rows of 16 bytes and mirrors the model's top, so its signals are blocked
 * whenever the model's side sets it. Painting and hit testing share the same column edges and must
 * change together.
 */
#include "BinaryEdit.h"

#include "BinaryEditDialogs.h"
#include "FileBinaryEdit.h"

#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "images/Pixmaps.h"
#include "qtx/q3/Q3Action.h"
#include "qtx/widgets/WidgetHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

namespace {

// In pixels; resizeEvent uses it both as the bar's width and to place the bar against the right
// edge.
const int kScrollBarWidth = 16;
const char kHexDigits[] = "0123456789ABCDEF";

// One entry of the key table. The key is a Qt key code with its modifier bits in the same int; the
// slot is a bare method name, without SLOT() or parentheses, because it goes to
// QMetaObject::invokeMethod.
struct KeyBinding {
    int key;
    const char* slot;
};

// The names are looked up at run time and called without arguments, so the compiler does not
// notice when a slot is renamed or gains a parameter: change the entry along with it. A key listed
// here is run as a command and never reaches the model as typed text.
const KeyBinding kKeyMap[] = {
    {Qt::Key_Backspace, "deleteBack"},
    {Qt::Key_Delete, "del"},
    {Qt::CTRL | Qt::Key_Down, "scrollUp"},
    {Qt::CTRL | Qt::Key_Up, "scrollDown"},
    {Qt::Key_Home, "lineStart"},
    {Qt::SHIFT | Qt::Key_Home, "lineStartExtend"},
    {Qt::Key_End, "lineEnd"},
    {Qt::SHIFT | Qt::Key_End, "lineEndExtend"},
    {Qt::CTRL | Qt::Key_Home, "documentStart"},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Home, "documentStartExtend"},
    {Qt::CTRL | Qt::Key_End, "documentEnd"},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_End, "documentEndExtend"},
    {Qt::CTRL | Qt::Key_Left, "wordLeft"},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Left, "wordLeftExtend"},
    {Qt::CTRL | Qt::Key_Right, "wordRight"},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_Right, "wordRightExtend"},
    {Qt::Key_Left, "charLeft"},
    {Qt::SHIFT | Qt::Key_Left, "charLeftExtend"},
    {Qt::Key_Right, "charRight"},
    {Qt::SHIFT | Qt::Key_Right, "charRightExtend"},
    {Qt::Key_Up, "lineUp"},
    {Qt::SHIFT | Qt::Key_Up, "lineUpExtend"},
    {Qt::Key_Down, "lineDown"},
    {Qt::SHIFT | Qt::Key_Down, "lineDownExtend"},
    {Qt::Key_PageUp, "pageUp"},
    {Qt::SHIFT | Qt::Key_PageUp, "pageUpExtend"},
    {Qt::CTRL | Qt::Key_PageUp, "sectorUp"},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp, "sectorUpExtend"},
    {Qt::Key_PageDown, "pageDown"},
    {Qt::SHIFT | Qt::Key_PageDown, "pageDownExtend"},
    {Qt::CTRL | Qt::Key_PageDown, "sectorDown"},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown, "sectorDownExtend"},
    {Qt::Key_Insert, "toggleOverwrite"},
    {Qt::SHIFT | Qt::Key_Insert, "paste"},
    {Qt::CTRL | Qt::Key_V, "paste"},
};

// Each pasted byte is an undo record of its own: larger pastes would take
// gigabytes of history.
const int kLargestPaste = 16 * 1024 * 1024;

// Qt's flash time covers one full on-and-off cycle, so one phase is half of it: 1000 ms gives 500.
// Zero or less means that the platform does not blink, which restartBlink checks for.
int halfFlashTime()
{
    return QApplication::cursorFlashTime() / 2;
}

} // namespace

// While m_model is being constructed, members declared after it, such as m_scrollBar, are not
// initialised yet. The view callbacks that use them can only work once setUp has run.
BinaryEdit::BinaryEdit(QWidget* parent, const char*, Qt::WindowFlags flags, BinaryEditInterface* store)
    : QWidget(parent, flags), m_model(store, this)
{
    setUp();
}

BinaryEdit::BinaryEdit(QWidget* parent, const char*, Qt::WindowFlags flags, const Path& path)
    : QWidget(parent, flags), m_model(new FileBinaryEdit(path), this)
{
    setWindowTitle(path.fileName());
    setUp();
}

// Detaching matters because m_model is destroyed after this body and after the members declared
// below it; a callback made then would reach an editor that is already partly gone.
BinaryEdit::~BinaryEdit()
{
    // The model's view goes first.
    m_model.setView(nullptr);
}

void BinaryEdit::setUp()
{
    setObjectName(QStringLiteral("$ide_binary_edit"));
    const QFont font = monospaceFont(-1);
    setFont(font);
    const QFontMetrics metrics(font);
    m_lineSpacing = metrics.lineSpacing();
    // Kept fractional because it is multiplied by up to 48 characters: a width of 7.6 rounded to 8
    // would put the end of the hex column about 19 pixels off.
    m_charWidth = charWidthF(QFontMetricsF(font), QLatin1Char(' '));
    // At least 1, since visibleRows and hitTest divide by it.
    m_fontHeight = qMax(metrics.height(), 1);
    m_ascent = metrics.ascent();
    setFocusPolicy(Qt::StrongFocus);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->resize(kScrollBarWidth, 40);
    // The range is in rows and includes the row of the end position: 100 bytes give 0 to 6, and 32
    // bytes give 0 to 2, where row 2 holds no byte yet but can hold the cursor.
    m_scrollBar->setRange(0, store()->size() / 16);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &BinaryEdit::setTopLine);
    m_scrollBar->show();

    setBackgroundColor(this, Qt::white);
    // Qt no longer clears the background before painting, so paintEvent has to fill the whole
    // contents itself.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // One binding beside the key map, in this widget only, so that several
    // editors in one window do not make the key ambiguous.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this, SLOT(sectorDown()), nullptr, Qt::WidgetShortcut);
    for (const KeyBinding& binding : kKeyMap)
        m_keyMap.insert(binding.key, binding.slot);

    m_extendFileAction = new RezovoAction(QStringLiteral("Toggle Extend File"), QIcon(*toggleExtendFileIcon()),
                                          QStringLiteral("Toggle Extend File"), QKeySequence(Qt::CTRL | Qt::Key_E),
                                          this, "edit-toggle-extend-file", true);
    connect(m_extendFileAction, SIGNAL(activated()), this, SLOT(toggleExtendFile()));
    m_textHexAction = new RezovoAction(QStringLiteral("Toggle Text Hex"), QIcon(*uncommentIcon16()),
                                       QStringLiteral("Toggle Text input mode"), QKeySequence(Qt::CTRL | Qt::Key_T),
                                       this, "edit-toggle-text-hex", true);
    connect(m_textHexAction, SIGNAL(activated()), this, SLOT(toggleTextHex()));
    m_goToLineAction =
        new RezovoAction(QStringLiteral("Go to Line"), QIcon(*goToLineIcon16()), QStringLiteral("&Go to Line"),
                         QKeySequence(Qt::CTRL | Qt::Key_G), this, "edit-go-to-line", false);
    connect(m_goToLineAction, SIGNAL(activated()), this, SLOT(gotoLine()));
    // The widget context limits these shortcuts to the focused editor, and addAction is what makes
    // them active in this widget at all.
    for (RezovoAction* action : {m_extendFileAction, m_textHexAction, m_goToLineAction}) {
        action->setEnabled(true);
        action->setShortcutContext(Qt::WidgetShortcut);
        addAction(action);
    }

    // Comes before the action is set, so that the action starts in the state the store really
    // reports.
    store()->setFixedSize(false);
    m_extendFileAction->setOn(!store()->isFixedSize());

    // Single shot because restartBlink arms it anew for each phase; that way a key press can begin
    // a fresh phase and a changed system flash time is picked up.
    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setSingleShot(true);
    connect(m_blinkTimer, &QTimer::timeout, this, &BinaryEdit::blinkSlot);
    restartBlink();
}

// With 8 digits of 8 pixels the address column is 79 wide, the hex column starts at 99 and the
// text column at 498. The other two edges build on this one, so a change here moves them all.
int BinaryEdit::addressWidth(qreal charWidth, int digits)
{
    return int(digits * charWidth + 15);
}

int BinaryEdit::hexColumnX(qreal charWidth, int digits)
{
    return addressWidth(charWidth, digits) + 20;
}

// The 48 characters are 16 cells of two digits and a space.
int BinaryEdit::textColumnX(qreal charWidth, int digits)
{
    return int(48 * charWidth + hexColumnX(charWidth, digits) + 15);
}

// The forms without arguments apply the font's measured width and the current number of address
// digits. paintEvent and hitTest both use them, which keeps a click on the byte that is drawn
// there.
int BinaryEdit::addressWidth() const
{
    return addressWidth(m_charWidth, addressHexDigits());
}

int BinaryEdit::hexColumnX() const
{
    return hexColumnX(m_charWidth, addressHexDigits());
}

int BinaryEdit::textColumnX() const
{
    return textColumnX(m_charWidth, addressHexDigits());
}

// Zero turns grouping off; paintEvent tests for it before dividing by the size.
void BinaryEdit::setGroupSize(int size)
{
    if (size == m_groupSize)
        return;
    m_groupSize = size;
    update();
}

// Whole rows only: 200 pixels at 15 per row give 13, and the last 5 pixels stay plain background.
int BinaryEdit::visibleRows() const
{
    return contentsRect().height() / m_fontHeight;
}

void BinaryEdit::repaintView()
{
    update();
}

// Shrinking the range can clamp the bar's value and emit valueChanged, which would reach
// setTopLine and move the model's top. With signals blocked, the model's top stays the authority
// and the bar follows it.
void BinaryEdit::sizeChanged()
{
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setRange(0, store()->size() / 16);
    m_scrollBar->setValue(int(m_model.top() / 16));
}

// Blocked so that showing the model's position does not come back through setTopLine as a new
// scroll request.
void BinaryEdit::topChanged()
{
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setValue(int(m_model.top() / 16));
}

// Reads both action states back from the model and store instead of tracking them, since a click
// alone can change the input mode through hitTest. Key and mouse handlers end here, and finished()
// tells listeners to refresh.
void BinaryEdit::editFinished()
{
    m_textHexAction->setOn(m_model.isTextMode());
    m_extendFileAction->setOn(!store()->isFixedSize());
    emit finished();
}

// Starting a running timer begins its interval again, so the cursor stays visible for a full phase
// after a key press.
void BinaryEdit::restartBlink()
{
    if (halfFlashTime() > 0)
        m_blinkTimer->start(halfFlashTime());
}

// The row is counted from the top of the view. Positions are 64-bit so that rows beyond the 32-bit
// address range do not wrap round to the start.
BinaryEdit::RowText BinaryEdit::rowText(int row) const
{
    RowText row_;
    const int digits = addressHexDigits();
    const int64_t position = int64_t(m_model.top()) + 16 * int64_t(row);
    const int64_t size = store()->size();
    // The end position counts too: with 32 bytes, the row at 0x20 shows its address although it
    // has no bytes, and the next row shows blanks.
    if (position <= size)
        row_.address = QStringLiteral("%1").arg(qulonglong(position), digits, 16, QLatin1Char('0')).toUpper();
    else
        row_.address = QString(digits, QLatin1Char(' '));
    row_.hex.reserve(48);
    row_.text.reserve(16);
    for (int j = 0; j < 16; ++j) {
        const int64_t at = position + j;
        if (at < size) {
            uint8_t value = 0;
            bool ok = false;
            store()->byteAt(uint32_t(at), value, ok);
            if (ok) {
                // The value is split into nibbles: 0xA7 picks entries 10 and 7 and gives "A7".
                row_.hex += QLatin1Char(kHexDigits[value >> 4]);
                row_.hex += QLatin1Char(kHexDigits[value & 15]);
                row_.hex += QLatin1Char(' ');
                // Control characters would upset the fixed columns, so 0x0A shows as a question
                // mark; from 0x20 up the value is used directly as the character code.
                row_.text += value < 0x20 ? QChar('?') : QChar(value);
            } else {
                // A byte inside the data that cannot be read is marked, which keeps it distinct
                // from the blanks past the end.
                row_.hex += QLatin1String("?? ");
                row_.text += QLatin1Char('?');
            }
        } else {
            // Padding keeps each row at 48 hex and 16 text characters.
            row_.hex += QLatin1String("   ");
            row_.text += QLatin1Char(' ');
        }
    }
    return row_;
}

// Each row is painted from back to front: group shade, selection, bookmarks, cursor, text, group
// line. The fills are opaque, so moving one after the text would hide the characters.
void BinaryEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect contents = contentsRect();
    const qreal w = m_charWidth;
    const int a = addressWidth();
    const int h = hexColumnX();
    const int t = textColumnX();
    painter.fillRect(contents, palette().brush(backgroundRole()));
    painter.fillRect(QRect(contents.left(), contents.top(), a, contents.height()), palette().midlight());

    const int rows = visibleRows();
    const int64_t top = m_model.top();
    const bool selection = m_model.hasSelection();
    const int64_t selectionStart = m_model.selectionStart();
    const int64_t selectionEnd = m_model.selectionEnd();
    const int64_t cursor = m_model.cursor();
    const bool hexCursor = !m_model.isTextMode();
    for (int r = 0; r < rows; ++r) {
        const int y = contents.top() + r * m_fontHeight;
        const int baseline = y + m_ascent;
        const int64_t position = top + 16 * int64_t(r);
        const RowText row = rowText(r);

        painter.setPen(Qt::darkGray);
        // Centres the address in its column and shifts it 3 pixels right: 8 digits of 8 pixels in
        // a width of 79 start at 10.
        painter.drawText(contents.left() + int((a - row.address.size() * w) * 0.5 + 3), baseline, row.address);

        // Every second group is shaded. With a group size of 32, the rows at 0 and 16 stay plain
        // and those at 32 and 48 are shaded.
        if (m_groupSize != 0 && (position / m_groupSize) % 2 == 1)
            painter.fillRect(QRect(contents.left() + a + 2, y, contents.width() - a - 2, m_fontHeight),
                             QColor(QStringLiteral("#F4F4F4")));

        // The selection end is exclusive. With the hex column at 99 and 8-pixel characters, a
        // selection from 18 to 21 gives xs 147 and xe 211, which spans bytes 18, 19 and 20; half a
        // character is then added on each side. Rows in the middle run over 47 characters, leaving
        // out the last cell's trailing space.
        if (selection && position / 16 >= selectionStart / 16 && position / 16 <= selectionEnd / 16) {
            const qreal xs = position / 16 == selectionStart / 16 ? h + 3 * (selectionStart % 16) * w : h;
            const qreal xe = position / 16 == selectionEnd / 16 ? h + (3 * (selectionEnd % 16) - 1) * w : h + 47 * w;
            const int left = int(int(xs) - w / 2);
            const int right = int(int(xe) + w / 2) - 1;
            // An end on a row boundary still matches the row after the last selected byte. There
            // xe falls one character before the column, so right comes out as 94 against a left of
            // 95 and nothing is filled.
            if (right >= left) {
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.fillRect(QRect(contents.left() + left, y, right - left + 1, m_lineSpacing),
                                 palette().midlight());
            }
        }

        for (int j = 0; j < 16; ++j) {
            const int64_t at = position + j;
            // The range is checked before the cast, as a wrapped position would show a bookmark on
            // the wrong byte.
            if (at <= int64_t(UINT32_MAX) && m_model.isBookmarked(uint32_t(at))) {
                // Starting half a character early centres the three-character box on the two
                // digits.
                const int x = int(h + (3 * j - 0.5) * w);
                painter.fillRect(QRect(contents.left() + x, y, int(3 * w), m_lineSpacing), Qt::cyan);
            }
            // The cursor appears in both columns: solid where typing goes, hollow in the other. In
            // hex mode the solid box covers just the digit that is due next, while the hollow one
            // in text mode spans both digits.
            if (m_cursorShown && at == cursor) {
                const qreal hexX = contents.left() + h + 3 * j * w;
                const qreal textX = contents.left() + t + j * w;
                const QRectF textBox(textX, y, w, m_fontHeight);
                const QRectF hexBox(hexX, y, 2 * w, m_fontHeight);
                const QRectF digitBox(hexX + (m_model.isHighNibble() ? 0 : w), y, w, m_fontHeight);
                const QRectF solid = hexCursor ? digitBox : textBox;
                const QRectF hollow = hexCursor ? textBox : hexBox;
                painter.fillRect(solid, palette().mid());
                drawHollowCursor(painter, hollow);
            }
        }

        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(contents.left() + h, baseline, row.hex);
        painter.drawText(contents.left() + t, baseline, row.text);

        // Only row starts are tested, so a group size of 24 draws lines at 48 and 96. The first
        // visible row gets none, as nothing is above it to separate.
        if (m_groupSize != 0 && r > 0 && position % m_groupSize == 0) {
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(contents.left(), y, contents.right(), y);
        }
    }
}

void BinaryEdit::drawHollowCursor(QPainter& painter, const QRectF& box) const
{
    // The frame is what remains of the first fill after the second covers all but one pixel at
    // each edge.
    painter.fillRect(box, palette().mid());
    painter.fillRect(box.adjusted(1, 1, -1, -1), palette().base());
}

// Bound commands come first and run even on a read-only store; other keys go to the model as typed
// text if the store can be written. Keys that nobody takes are ignored, so Qt passes them on to
// the parent widget.
void BinaryEdit::keyPressEvent(QKeyEvent* event)
{
    const uint32_t oldTop = m_model.top();
    // Masking drops the keypad flag, so that an arrow key carrying it still matches its entry in
    // the table.
    const int code =
        event->key() | int(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const auto bound = m_keyMap.constFind(code);
    if (bound != m_keyMap.constEnd()) {
        // The direct connection runs the slot before this call returns, so the comparison of the
        // top position below sees its result.
        QMetaObject::invokeMethod(this, bound.value(), Qt::DirectConnection);
        event->accept();
        m_cursorShown = true;
        update();
        restartBlink();
    } else if (store()->isReadOnly()) {
        event->ignore();
    } else {
        const QString text = event->text();
        if (!text.isEmpty() && m_model.typeCharacter(text.at(0).unicode()))
            event->accept();
        else
            event->ignore();
    }
    // Catches a scroll from either branch, whether a command moved the top or typing did.
    if (m_model.top() != oldTop) {
        topChanged();
        update();
    }
    editFinished();
}

// Leaves position and digit unset when it returns false, so callers must stop there. Setting the
// mode is a side effect that also applies during a drag. The position is not compared with the
// data size.
bool BinaryEdit::hitTest(const QPoint& point, int64_t& position, int& digit)
{
    const QRect contents = contentsRect();
    const int x = point.x() - contents.left();
    const int y = point.y() - contents.top();
    const qreal w = m_charWidth;
    const int h = hexColumnX();
    const int t = textColumnX();
    int column;
    if (x > h && x < int(h + 47 * w)) {
        // With the column at 99 and 8-pixel characters, x 150 is 51 pixels in: cell 2, character
        // 6, so digit 0. At x 160 the cell is the same but character 7 gives digit 1.
        column = int((x - h) / (3 * w));
        digit = int((x - h) / w) % 3;
        m_model.setTextMode(false);
    } else if (x > t && x < int(t + 16 * w)) {
        column = int((x - t) / w);
        digit = -1;
        m_model.setTextMode(true);
    } else {
        return false;
    }
    position = int64_t(m_model.top()) + 16 * int64_t(y / m_fontHeight) + column;
    return true;
}

// Digits 0 and -1 select the high nibble, while the low digit and the space after it select the
// low one. hitTest must run first, as it supplies the digit and switches the mode. Shift extends
// the selection to the byte instead of moving the cursor there.
void BinaryEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    int64_t position;
    int digit;
    if (!hitTest(event->pos(), position, digit))
        return;
    m_cursorShown = true;
    // A click in the text column takes the whole byte.
    m_model.setHighNibble(digit <= 0);
    if (event->modifiers() & Qt::ShiftModifier)
        m_model.extendTo(position);
    else
        m_model.moveCursor(position);
    update();
    editFinished();
}

// Shared by move and release. Staying on the cursor's own byte does nothing, so the release that
// ends a plain click does not call extendTo.
void BinaryEdit::dragTo(const QPoint& point)
{
    int64_t position;
    int digit;
    if (!hitTest(point, position, digit) || position == int64_t(m_model.cursor()))
        return;
    m_cursorShown = true;
    m_model.extendTo(position);
    update();
    editFinished();
}

void BinaryEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        dragTo(event->pos());
}

void BinaryEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragTo(event->pos());
}

// Goes through the scroll bar, which clamps the new value to its range and then scrolls the model
// through setTopLine.
void BinaryEdit::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    m_scrollBar->setValue(m_scrollBar->value() + (delta >= 120 ? -3 : 3));
    event->accept();
}

void BinaryEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect contents = contentsRect();
    // QRect::right() is the last pixel inside, hence the width minus one: with right at 399 the
    // bar covers 384 to 399.
    m_scrollBar->setGeometry(contents.right() - (kScrollBarWidth - 1), contents.top(), kScrollBarWidth,
                             contents.height());
}

// The count lets editorFocused out only for the first focus event since focus was last lost. The
// cursor starts hidden and appears with the next blink.
void BinaryEdit::focusInEvent(QFocusEvent* event)
{
    ++m_focusCount;
    QWidget::focusInEvent(event);
    m_cursorShown = false;
    update();
    if (m_focusCount == 1)
        emit editorFocused();
}

void BinaryEdit::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Cleared even when a popup takes the focus, so editorFocused is emitted again once the focus
    // returns.
    m_focusCount = 0;
    // The cursor stays drawn while the context menu is up.
    if (!QApplication::activePopupWidget()) {
        m_cursorShown = false;
        update();
    }
}

// The timer keeps running without focus, but the phase only changes while the editor has it.
void BinaryEdit::blinkSlot()
{
    if (hasFocus()) {
        m_cursorShown = !m_cursorShown;
        update();
    }
    restartBlink();
}

// The read-only and find entries come from the shared registry and are left out when the registry
// or the action is missing. The editor's own two actions are brought up to date before they are
// shown.
void BinaryEdit::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new RezovoPopupMenu(this);
    Actions* registry = Actions::instance();
    if (Q3Action* readOnly = registry ? registry->findAction(QStringLiteral("EditToggleReadOnly")) : nullptr)
        readOnly->addTo(menu);
    m_extendFileAction->setOn(!store()->isFixedSize());
    m_extendFileAction->addTo(menu);
    menu->insertSeparator();
    if (Q3Action* find = registry ? registry->findAction(QStringLiteral("EditFind")) : nullptr)
        find->addTo(menu);
    m_textHexAction->setOn(m_model.isTextMode());
    m_textHexAction->addTo(menu);
    clearMenuShortcuts(menu);
    execPopupMenu(menu, event->globalPos(), -1);
    event->accept();
    delete menu;
}

// The product is computed in 32 bits, so row must not exceed 0x0FFFFFFF.
void BinaryEdit::scrollToRow(uint32_t row)
{
    m_model.setTop(row * 16);
    topChanged();
    update();
}

// Positive counts move towards the end of the data. A step that would leave the address range is
// dropped, not shortened: from row 2, a step of -3 changes nothing.
void BinaryEdit::scrollWindow(int rows)
{
    const int64_t row = int64_t(m_model.top() / 16) + rows;
    if (row < 0 || row * 16 > int64_t(UINT32_MAX))
        return;
    scrollToRow(uint32_t(row));
}

// Named for the way the contents move: the text goes up, so the top advances by one row.
void BinaryEdit::scrollUp()
{
    scrollWindow(1);
}

void BinaryEdit::scrollDown()
{
    scrollWindow(-1);
}

// Receives the scroll bar's value. Returning when the top already matches avoids a needless scroll
// and repaint.
void BinaryEdit::setTopLine(int line)
{
    if (line < 0 || uint32_t(line) * 16 == m_model.top())
        return;
    scrollToRow(uint32_t(line));
}

// A null pointer gives the model empty data.
void BinaryEdit::setData(QByteArray* bytes)
{
    m_model.setData(bytes ? *bytes : QByteArray());
}

void BinaryEdit::del()
{
    m_model.del();
}

void BinaryEdit::deleteBack()
{
    m_model.deleteBack();
}

// Unlike del, which keyPressEvent follows with editFinished, this one reports the end of the edit
// itself.
void BinaryEdit::deleteForward()
{
    m_model.del();
    editFinished();
}

void BinaryEdit::undo()
{
    m_model.undo();
}

void BinaryEdit::redo()
{
    m_model.redo();
}

void BinaryEdit::selectAll()
{
    m_model.selectAll();
}

// The movement slots from here on come in pairs because the key table calls them without
// arguments: the plain one passes false to move, the Extend one true to extend the selection.
void BinaryEdit::documentStart()
{
    m_model.documentStart(false);
}

void BinaryEdit::documentStartExtend()
{
    m_model.documentStart(true);
}

void BinaryEdit::documentEnd()
{
    m_model.documentEnd(false);
}

void BinaryEdit::documentEndExtend()
{
    m_model.documentEnd(true);
}

void BinaryEdit::lineStart()
{
    m_model.lineStart(false);
}

void BinaryEdit::lineStartExtend()
{
    m_model.lineStart(true);
}

void BinaryEdit::lineEnd()
{
    m_model.lineEnd(false);
}

void BinaryEdit::lineEndExtend()
{
    m_model.lineEnd(true);
}

void BinaryEdit::charLeft()
{
    m_model.charLeft(false);
}

void BinaryEdit::charLeftExtend()
{
    m_model.charLeft(true);
}

void BinaryEdit::charRight()
{
    m_model.charRight(false);
}

void BinaryEdit::charRightExtend()
{
    m_model.charRight(true);
}

void BinaryEdit::wordLeft()
{
    m_model.wordLeft(false);
}

void BinaryEdit::wordLeftExtend()
{
    m_model.wordLeft(true);
}

void BinaryEdit::wordRight()
{
    m_model.wordRight(false);
}

void BinaryEdit::wordRightExtend()
{
    m_model.wordRight(true);
}

void BinaryEdit::lineUp()
{
    m_model.lineUp(false);
}

void BinaryEdit::lineUpExtend()
{
    m_model.lineUp(true);
}

void BinaryEdit::lineDown()
{
    m_model.lineDown(false);
}

void BinaryEdit::lineDownExtend()
{
    m_model.lineDown(true);
}

void BinaryEdit::pageUp()
{
    m_model.pageUp();
}

void BinaryEdit::pageUpExtend() {}

void BinaryEdit::pageDown()
{
    m_model.pageDown();
}

void BinaryEdit::pageDownExtend() {}

void BinaryEdit::sectorUp()
{
    m_model.sectorUp();
}

void BinaryEdit::sectorUpExtend() {}

void BinaryEdit::sectorDown()
{
    m_model.sectorDown();
}

void BinaryEdit::sectorDownExtend() {}

void BinaryEdit::bookmarkToggle()
{
    m_model.bookmarkToggle();
}

void BinaryEdit::bookmarkNext()
{
    m_model.bookmarkNext();
}

void BinaryEdit::bookmarkPrev()
{
    m_model.bookmarkPrev();
}

void BinaryEdit::bookmarkFirst()
{
    m_model.bookmarkFirst();
}

void BinaryEdit::bookmarkLast()
{
    m_model.bookmarkLast();
}

void BinaryEdit::bookmarkClearAll()
{
    m_model.bookmarkClearAll();
}

void BinaryEdit::toggleTextHex()
{
    m_model.setTextMode(!m_model.isTextMode());
    m_textHexAction->setOn(m_model.isTextMode());
}

void BinaryEdit::toggleReadOnly()
{
    m_model.toggleReadOnly();
}

// Insert mode is static in the model class, so the change applies to the other editors too, though
// only this one is repainted here.
void BinaryEdit::toggleOverwrite()
{
    BinaryEditModel::setInsertMode(!BinaryEditModel::insertMode());
    update();
}

void BinaryEdit::toggleExtendFile()
{
    m_model.toggleExtendFile();
    m_extendFileAction->setOn(!store()->isFixedSize());
}

void BinaryEdit::find()
{
    auto* dialog = new BinaryEditFindDialog(this);
    dialog->exec();
    delete dialog;
}

void BinaryEdit::findNext()
{
    m_model.findNextValue(QString());
}

void BinaryEdit::findNextValue(uint value)
{
    m_model.findNextValue(uint32_t(value));
}

void BinaryEdit::findNextValue(const QString& text)
{
    m_model.findNextValue(text);
}

void BinaryEdit::findAddress(uint position)
{
    m_model.moveWithinData(position);
}

// Passes the highest address and the number of rows: 100 bytes give 99 and 7. Empty data gives 0
// and 1, so the dialog never gets a negative limit.
void BinaryEdit::gotoLine()
{
    const int size = store()->size();
    const int highest = qMax(size - 1, 0);
    auto* dialog = new BinaryEditGotoDialog(this, "popup", highest, highest / 16 + 1);
    dialog->exec();
    delete dialog;
}

void BinaryEdit::paste()
{
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    const QStringList formats = offered ? offered->formats() : QStringList();
    QString chosen;
    // The dialog works with pointers to formats and chosen, which both outlive it, and leaves the
    // picked format in chosen.
    auto* dialog = new BinaryEditPasteDialog(this, "popup", &formats, &chosen);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    if (!accepted) {
        editFinished();
        return;
    }
    // The clipboard may have changed owner while the dialog was up.
    offered = QApplication::clipboard()->mimeData();
    // If the clipboard no longer offers the chosen format, data() returns an empty array and the
    // model is given nothing to paste.
    const QByteArray bytes = offered ? offered->data(chosen) : QByteArray();
    // Exactly 16 MiB is still accepted; anything larger is refused as a whole, with no part
    // pasted.
    if (bytes.size() > kLargestPaste) {
        showRezovoMessageBox(RezovoMessageBox::Warning, this, QStringLiteral("Paste"),
                             QStringLiteral("Clipboard too large"),
                             QStringLiteral("The clipboard holds %1 bytes in this format; at most %2 bytes are "
                                            "pasted at a time.")
                                 .arg(bytes.size())
                                 .arg(kLargestPaste),
                             1 | RezovoDialog::DefaultButton | RezovoDialog::EscapeButton);
        editFinished();
        return;
    }
    m_model.paste(bytes);
}
