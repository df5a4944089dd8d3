// Bookmark commands, the text size and the mouse wheel.
#include "CodeEdit.h"

#include "app/services/Services.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoSlider.h"
#include "images/Icons.h"

#include <QApplication>
#include <QSlider>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace {

// The fill of the default-fill setting's name; 0 for an unknown name.
int defaultBookmarkFill()
{
    // The position in this table is the fill number: the loop returns the index plus one, so "Red"
    // is 1, "Green" is 5 and "DarkMaroon" is 25. Reordering or inserting a name changes the number
    // the setting yields.
    static const char* const names[] = {"Red",      "Orange",     "Peach",     "Yellow",     "Green",
                                        "Teal",     "Olive",      "Blue",      "Purple",     "Maroon",
                                        "Steel",    "DarkSteel",  "Gray",      "DarkGray",   "Charcoal",
                                        "DarkRed",  "DarkOrange", "DarkPeach", "DarkYellow", "DarkGreen",
                                        "DarkTeal", "DarkOlive",  "DarkBlue",  "DarkPurple", "DarkMaroon"};
    // With no settings object the name falls back to "Green", so the result is 5 rather than 0.
    EnvironmentSettings* settings = environmentSettings();
    const QString name = settings ? settings->environmentBookmarkDefaultFill->value() : QStringLiteral("Green");
    for (int i = 0; i < int(std::size(names)); ++i) {
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// The step commands stop at these limits, and the popup's slider takes them as its range.
constexpr int smallestTextSize = 6;
constexpr int largestTextSize = 36;

} // namespace

// Bookmarks.

void CodeEdit::addBookmark(int line, int fill)
{
    // The line is marked before the service is looked up, so the mark stands even when there is no
    // search service to tell.
    setLineBookmark(line, fill);
    SearchService* search = services().search();
    if (!search)
        return;
    // A fill of 0 means no bookmark, so the service's entry is removed instead of added. The
    // column recorded is the caret's, also when the line is not the caret's line.
    if (fill != 0)
        search->addBookmark(path().toString(), line, caret.column, 0, fill);
    else
        search->removeBookmark(path().toString(), line);
}

// Does what addBookmark does with fill 0. Neither of them calls repaintAll; bookmarkToggle does
// that once after the change.
void CodeEdit::removeBookmark(int line)
{
    setLineBookmark(line, 0);
    if (SearchService* search = services().search())
        search->removeBookmark(path().toString(), line);
}

void CodeEdit::bookmarkToggle()
{
    bookmarkToggle(defaultBookmarkFill());
}

// Works on the caret's line. A line that already has a bookmark loses it whatever fill is passed,
// so toggling with a second colour removes the mark and does not recolour it.
void CodeEdit::bookmarkToggle(int fill)
{
    const int line = caret.line;
    // A mark on a line that does not exist would only reach the bookmarks window.
    if (line < 0 || line >= document.lineCount())
        return;
    if (document.lineFlags(line) & CodeEditLine::Bookmark)
        removeBookmark(line);
    else
        addBookmark(line, fill);
    repaintAll();
}

// Scans from the given line, itself included, in steps of 1 or -1 until it leaves the document. A
// start outside the document gives -1 at once, so callers may pass caret.line + 1 from the last
// line. A step of 0 would never leave an unmarked line.
int CodeEdit::nextBookmarkedLine(int from, int step) const
{
    for (int line = from; line >= 0 && line < document.lineCount(); line += step) {
        if (document.lineFlags(line) & CodeEditLine::Bookmark)
            return line;
    }
    return -1;
}

// Moves the caret inside one beginEdit/endEdit pair and drops an ordinary selection first. A
// column selection is not dropped here.
void CodeEdit::placeCaret(int line, int column)
{
    beginEdit(0, 0);
    if (!hasColumnSelection() && hasSelection()) {
        dropSelection();
        updateSelectionHighlight();
        pendingEditFlags |= EditRepaintAll;
    }
    setCaretPosition(CodeBufferPosition(line, column), false);
    endEdit(0);
}

void CodeEdit::bookmarkNext()
{
    int line = nextBookmarkedLine(caret.line + 1, 1);
    if (line < 0)
        line = nextBookmarkedLine(0, 1);
    if (line >= 0)
        placeCaret(line, 0);
}

void CodeEdit::bookmarkPrev()
{
    int line = nextBookmarkedLine(std::min(caret.line - 1, document.lineCount() - 1), -1);
    if (line < 0)
        line = nextBookmarkedLine(document.lineCount() - 1, -1);
    if (line >= 0)
        placeCaret(line, 0);
}

// Scans the whole document from the top, so no wrap is needed; without a bookmark the caret stays
// where it is.
void CodeEdit::bookmarkFirst()
{
    const int line = nextBookmarkedLine(0, 1);
    if (line >= 0)
        setCaretPosition(CodeBufferPosition(line, 0), false);
}

void CodeEdit::bookmarkLast()
{
    const int line = nextBookmarkedLine(document.lineCount() - 1, -1);
    if (line >= 0)
        setCaretPosition(CodeBufferPosition(line, 0), false);
}

// Clears just the Bookmark bit, leaving each line's other flags, and asks for one full repaint at
// the end of the edit.
void CodeEdit::bookmarkClearAll()
{
    beginEdit(0, 0);
    for (int line = 0; line < document.lineCount(); ++line)
        document.setLineFlags(line, document.lineFlags(line) & ~CodeEditLine::Bookmark);
    endEdit(EditRepaintAll);
}

// Text size.

void CodeEdit::increaseTextSize()
{
    // The step is made on a copy of the font and handed to setFont. At the limit the size stays as
    // it is.
    QFont font = textFont;
    if (font.pointSize() < largestTextSize)
        font.setPointSize(font.pointSize() + 1);
    setFont(font);
    textSizeChanged = true;
}

void CodeEdit::decreaseTextSize()
{
    QFont font = textFont;
    if (font.pointSize() > smallestTextSize)
        font.setPointSize(font.pointSize() - 1);
    setFont(font);
    textSizeChanged = true;
}

void CodeEdit::restoreTextSize()
{
    // The 10-point monospace font serves twice: as the fallback passed to the stored setting, and
    // as the font itself when there are no settings.
    EnvironmentSettings* settings = environmentSettings();
    const QFont fallback = monospaceFont(10);
    setFont(settings ? settings->textEditorFont->fontValue(fallback) : fallback);
    textSizeChanged = false;
}

// Runs from the popup's save button and relies on that popup still being the active one: without
// an active popup nothing is stored. The current font becomes the setting, then the popup closes,
// which also deletes it.
void CodeEdit::saveTextSize()
{
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup)
        return;
    if (EnvironmentSettings* settings = environmentSettings())
        settings->textEditorFont->setFontValue(textFont);
    popup->close();
}

void CodeEdit::showTextSizePopup(const QPoint& globalPos)
{
    // The popup has no parent widget; WA_DeleteOnClose is what frees it.
    auto* popup = new RezovoSlider(nullptr, "TextSizePopup");
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    textSizePopup = popup;
    popup->setMargin(3);
    popup->setBackgroundRole(QPalette::Base);
    popup->setAutoFillBackground(true);
    QSlider* slider = popup->slider();
    slider->setOrientation(Qt::Horizontal);
    slider->setMinimumSize(100, 20);
    slider->setRange(smallestTextSize, largestTextSize);
    slider->setPageStep(3);
    slider->setValue(textFont.pointSize());
    // Connected after setValue, so giving the slider its first value does not call setFontSize.
    connect(slider, &QSlider::valueChanged, this, &CodeEdit::setFontSize);
    auto* save = new QToolButton(popup);
    save->setAutoRaise(true);
    save->setIcon(*saveIcon());
    save->setToolTip(QStringLiteral("Make text size change permanent"));
    connect(save, &QToolButton::clicked, this, &CodeEdit::saveTextSize);
    popup->addSeparator();
    popup->addWidget(save);
    popup->move(globalPos.x() + 10, globalPos.y() - 40);
    popup->show();
}

// The wheel.

void CodeEdit::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    // Only a purely sideways turn counts as horizontal; a diagonal one is handled by its vertical
    // part.
    const bool horizontal = angle.x() != 0 && angle.y() == 0;
    const int delta = horizontal ? angle.x() : angle.y();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const Qt::MouseButtons buttons = event->buttons();
    if (modifiers & Qt::AltModifier) {
        event->accept();
        // One page per event, however large the delta; a delta of 0 counts as up.
        if (delta >= 0)
            pageUp();
        else
            pageDown();
        return;
    }
    if (modifiers & Qt::ControlModifier) {
        EnvironmentSettings* settings = environmentSettings();
        // With the setting off the event is ignored, so Qt offers it to the parent widget.
        if (!settings || !settings->textEditorMouseWheelAdjustsFontSize->boolValue()) {
            event->ignore();
            return;
        }
        event->accept();
        showTextSizePopup(mapToGlobal(event->position().toPoint()));
        if (delta >= 0)
            increaseTextSize();
        else
            decreaseTextSize();
        return;
    }
    event->accept();
    // Any other modifier, or a held mouse button, uses up the event without scrolling.
    if (modifiers != Qt::NoModifier || buttons != Qt::NoButton)
        return;
    if (horizontal) {
        // A notch is 120 units and moves one column: a delta of 240 moves the view two columns
        // left, stopping at column 0.
        setLeftColumn(std::max(0, m_leftColumn - delta / 120));
        return;
    }
    const int perNotch = QApplication::wheelScrollLines();
    // Fine-grained devices send parts of a notch, so the unused part is carried over. At 3 lines a
    // notch, a delta of 30 is 0.75 lines and scrolls nothing; a second 30 makes 60, or 1.5 lines:
    // one line scrolls, 40 units are taken off and 20 remain.
    wheelRemainder += delta;
    const int lines = int(std::trunc(double(wheelRemainder) / 120.0 * perNotch));
    if (lines != 0) {
        // If wheelScrollLines is 0, lines is 0 as well, so this division is never reached with a
        // zero divisor.
        wheelRemainder -= int(std::trunc(double(lines) / perNotch * 120.0));
        scrollWindow(-lines);
    }
}

void CodeEdit::setExecutionLine(int line)
{
    const int marked = line > 0 ? line - 1 : -1;
    if (marked == executionLine)
        return;
    const int previous = executionLine;
    executionLine = marked;
    // Setting the line already marked returned above, so the caret moves only when the mark does.
    // placeCaret then takes the line gotoLine left the caret on and puts it at column 0.
    if (line > 0) {
        gotoLine(line, -1);
        placeCaret(caret.line, 0);
    }
    if (isVisible()) {
        // Both strips are repainted: the old one to lose the mark, the new one to gain it.
        if (previous >= 0)
            repaintLineStrip(previous);
        if (marked >= 0)
            repaintLineStrip(marked);
    }
}
