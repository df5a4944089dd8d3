// Mouse presses, drags and double clicks: the caret, stream, word, line and
// block selections, scrolling while the pointer is outside the view, dragging
// a selection away, configured click actions, presses in the gutter and the
// breakpoint commands of the caret line.
#include "CodeEdit.h"
#include "editor/tokenizers/CodeEditParser.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

namespace {

// The click gesture of a button and its exact modifier set; 0 for none.
int clickGesture(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    // The buttons of a press include the pressed one, so it is masked out first. If another button
    // is held as well, the press is no gesture.
    if (buttons & ~Qt::MouseButtons(button))
        return 0;
    // Only these three modifiers are compared, so Meta or the keypad flag does not spoil a match.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // One row of the table: a button with its exact modifiers and the number under which
    // clickAction finds the setting.
    struct Gesture {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int number;
    };
    // The numbers must agree with the cases in clickAction. Plain left, plain right and Shift+left
    // are not listed, nor are combinations of modifiers, so they give 0.
    static const Gesture gestures[] = {
        {Qt::MiddleButton, Qt::NoModifier, 1},      {Qt::MiddleButton, Qt::ShiftModifier, 4},
        {Qt::RightButton, Qt::ShiftModifier, 5},    {Qt::LeftButton, Qt::ControlModifier, 6},
        {Qt::MiddleButton, Qt::ControlModifier, 7}, {Qt::RightButton, Qt::ControlModifier, 8},
        {Qt::LeftButton, Qt::AltModifier, 9},       {Qt::MiddleButton, Qt::AltModifier, 10},
        {Qt::RightButton, Qt::AltModifier, 11},
    };
    for (const Gesture& g : gestures) {
        if (g.button == button && g.modifiers == mods)
            return g.number;
    }
    return 0;
}

// Unlike clickGesture this also rules out Meta. It serves presses and moves alike: a move has no
// button of its own, so any held button makes it false.
bool onlyControl(const QMouseEvent* event)
{
    return (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
               Qt::ControlModifier &&
           !(event->buttons() & ~Qt::MouseButtons(event->button()));
}

} // namespace

// Finds the action the user has chosen for a gesture. A null result means that nothing is
// configured, including for gesture 0, and callers then fall back to their usual handling.
QAction* CodeEdit::clickAction(int gesture)
{
    EnvironmentSettings* settings = environmentSettings();
    Actions* actions = Actions::instance();
    if (!settings || !actions)
        return nullptr;
    PropertyValue* setting = nullptr;
    switch (gesture) {
    case 1:
        setting = settings->environmentProjectExplorerMiddleClickAction;
        break;
    case 4:
        setting = settings->environmentProjectExplorerShiftPlusMiddleClickAction;
        break;
    case 5:
        setting = settings->environmentProjectExplorerShiftPlusRightClickAction;
        break;
    case 6:
        setting = settings->environmentProjectExplorerCtrlPlusLeftClickAction;
        break;
    case 7:
        setting = settings->environmentProjectExplorerCtrlPlusMiddleClickAction;
        break;
    case 8:
        setting = settings->environmentProjectExplorerCtrlPlusRightClickAction;
        break;
    case 9:
        setting = settings->environmentProjectExplorerAltPlusLeftClickAction;
        break;
    case 10:
        setting = settings->environmentProjectExplorerAltPlusMiddleClickAction;
        break;
    case 11:
        setting = settings->environmentProjectExplorerAltPlusRightClickAction;
        break;
    default:
        return nullptr;
    }
    if (!setting)
        return nullptr;
    const QString value = setting->value();
    // The setting holds the text of a choice, which must match exactly, including upper and lower
    // case. The table is built on each call and so takes the current action pointers.
    const struct {
        const char* value;
        RezovoAction* action;
    } choices[] = {
        {"Paste", actions->editPaste},
        {"Go To Definition", actions->editGoToDefinition},
        {"Find References", actions->editFindReferences},
        {"Find in Solution", actions->editFindInSolution},
        {"Find Help", actions->helpF1Help},
        {"Go To Method", actions->editFindMethod},
        {"Go To Include", actions->editFindInclude},
    };
    for (const auto& choice : choices) {
        if (value == QLatin1String(choice.value))
            return choice.action;
    }
    return nullptr;
}

void CodeEdit::runClickAction(QAction* action, QMouseEvent* event)
{
    // Without an action the event's accepted flag is left as it is.
    if (!action)
        return;
    event->accept();
    Actions* actions = Actions::instance();
    // The two menu choices open their menu at the pointer and do not trigger the action.
    if (actions && action == actions->editFindMethod)
        popupFunctionsMenu(event->globalPos());
    else if (actions && action == actions->editFindInclude)
        popupIncludeFilesMenu(event->globalPos());
    else
        action->trigger();
}

void CodeEdit::popupFunctionsMenu(const QPoint& globalPos)
{
    if (functionsMenu)
        execPopupMenu(functionsMenu, globalPos, 0);
}

void CodeEdit::popupIncludeFilesMenu(const QPoint& globalPos)
{
    if (includeFilesMenu)
        execPopupMenu(includeFilesMenu, globalPos, 0);
}

void CodeEdit::stopMouseSelection()
{
    // Modes 1 to 3 select by character, word and line. Mode 4 is a drag of the selection, which
    // startSelectionDrag winds up itself.
    if (mouseSelectMode >= 1 && mouseSelectMode <= 3) {
        mouseTickTimer.stop();
        mouseSelectMode = 0;
    }
}

bool CodeEdit::isInsideSelection(const CodeBufferPosition& p) const
{
    if (!selecting())
        return false;
    // The start belongs to the selection and the end does not: columns 4 to 7 hold 4, 5 and 6. The
    // ends are ordered first, since a selection can run backwards.
    return std::min(anchor, end) <= p && p < std::max(anchor, end);
}

// Turns a point in the widget into the nearest gap between two characters, which is where a caret
// belongs. cellPositionAt gives the character cell under the point instead.
CodeBufferPosition CodeEdit::positionAt(const QPoint& point)
{
    // Integer division rounds towards zero, so a point just above the view would count as the
    // first line. With a line height of 16, y = -1 gives -17 / 16 = -1, the line above.
    const int line = m_topLine + (point.y() < 0 ? point.y() - 16 : point.y()) / std::max(1, lineHeight);
    const int g = gutterWidth();
    if (fixedPitch) {
        // The added half width rounds to the nearest gap. With a width of 10, 16 pixels into the
        // text give (5 + 16 - 1) / 10 = 2, while 15 give 1.9 and so column 1.
        const int column = int(m_leftColumn + (0.5 * spaceWidth + (point.x() - g) - 1) / spaceWidth);
        return characterPosition(CodeBufferPosition(line, column));
    }
    // Where column 0 would be drawn; when the view is scrolled sideways this lies left of the
    // gutter's edge.
    const double x0 = g - int(m_leftColumn * spaceWidth);
    const ushort* styled = document.styledLine(line, tabWidth(), showWhitespace);
    if (!styled)
        return characterPosition(CodeBufferPosition(line, int((point.x() - x0) / spaceWidth)));
    double x = x0;
    int characters = 0;
    // Without a fixed pitch, widths depend on the style, so the line is measured run by run, each
    // with its own font.
    StyledRunReader runs(styled);
    for (;;) {
        const bool more = runs.next();
        const QFontMetricsF metrics(styleFont(runs.style()));
        if (!more) {
            // Past the last run the remaining distance is counted in blanks, which gives a column
            // beyond the text. The lower bound of 1 prevents a division by zero.
            const double space = std::max(1.0, metrics.horizontalAdvance(QLatin1Char(' ')));
            const int beyond = std::max(0, int((point.x() - x) / space));
            return characterPosition(CodeBufferPosition(line, characters + beyond));
        }
        const QString run = runs.text();
        const double width = metrics.horizontalAdvance(run);
        if (point.x() < x + width) {
            double left = x;
            // The single widths can add up to less than the width of the run, for instance through
            // kerning. The loop then ends without a result and the search goes on with the next
            // run.
            for (int k = 0; k < run.size(); ++k) {
                const double advance = metrics.horizontalAdvance(run.at(k));
                if (left + advance > point.x()) {
                    // A point in the right half belongs to the gap behind the character: for one
                    // drawn from 100 to 108, x = 104 already counts as after it.
                    const int column = characters + k + (point.x() >= left + advance / 2 ? 1 : 0);
                    return characterPosition(CodeBufferPosition(line, column));
                }
                left += advance;
            }
        }
        x += width;
        characters += run.size();
    }
}

CodeBufferPosition CodeEdit::cellPositionAt(const QPoint& point)
{
    const int line = m_topLine + (point.y() < 0 ? point.y() - 16 : point.y()) / std::max(1, lineHeight);
    const int column = int(m_leftColumn + (point.x() - gutterWidth() - 1) / spaceWidth);
    return characterPosition(CodeBufferPosition(line, column));
}

// Sorts a press by button, then for the left button by place and modifiers: configured action,
// gutter, drag of the selection, Control+click, and last a new or extended selection. The order
// decides which wins when several apply.
void CodeEdit::mousePressEvent(QMouseEvent* event)
{
    mousePressPoint = event->pos();
    const CodeBufferPosition p = positionAt(mousePressPoint);
    const int gesture = clickGesture(event->button(), event->buttons(), event->modifiers());
    // The caret is moved first, so that the action works on the clicked place. With a null action
    // only the caret moves.
    auto caretStepAndRun = [&](QAction* action) {
        beginEdit(EditKeepView, 0);
        setCaretPosition(p);
        endEdit(0);
        runClickAction(action, event);
    };
    if (event->button() == Qt::MiddleButton) {
        caretStepAndRun(clickAction(gesture));
        return;
    }
    if (event->button() == Qt::RightButton) {
        QAction* action = clickAction(gesture);
        beginEdit(EditKeepView, 0);
        setCaretPosition(p);
        endEdit(0);
        // Set before the action runs, because running it can open a menu that returns only when it
        // is closed.
        modifierClickHandled = action != nullptr;
        runClickAction(action, event);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (gesture == 9 || gesture == 6) {
        // Without a configured action the press goes on, so that Control+click selects a word and
        // Alt+click starts a block selection.
        if (QAction* action = clickAction(gesture)) {
            caretStepAndRun(action);
            return;
        }
    }
    event->accept();
    // Kept for mouseReleaseEvent, which must not treat the end of a gutter click as the end of a
    // selection.
    clickInMargin = event->x() < gutterWidth();
    if (clickInMargin) {
        marginPressed(m_topLine + event->y() / std::max(1, lineHeight), event);
        return;
    }
    // A press inside the selection must not clear it, since it may be the start of a drag.
    if (dragDropEditing && isInsideSelection(p)) {
        startSelectionDrag();
        return;
    }
    if (onlyControl(event)) {
        mouseDoubleClickEvent(event);
        return;
    }
    beginEdit(EditKeepView, 0);
    mouseSelectMode = 1;
    dragMoved = false;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Without a selection the old caret becomes the fixed end, so it has to be saved before
        // the caret moves.
        if (!selecting())
            anchor = caret;
        setCaretPosition(p, options.virtualSpace);
        // The timer keeps the selection going while the pointer rests, which a move event alone
        // could not do.
        mouseTickTimer.start(50);
        endEdit(EditExtendSelection | EditRepaintAll);
        return;
    }
    dropZeroWidthBlock();
    if (hasSelection()) {
        dropSelection();
        updateSelectionHighlight();
        pendingEditFlags |= EditRepaintAll;
    }
    setSelectionMode((event->modifiers() & Qt::AltModifier) ? BlockSelection : StreamSelection);
    setCaretPosition(p, options.virtualSpace);
    anchor = caret;
    // Stays invalid until mouseTick sets it. On release, an invalid end tells a plain click from a
    // drag.
    end = CodeBufferPosition::none();
    mouseTickTimer.start(50);
    endEdit(0);
}

void CodeEdit::startSelectionDrag()
{
    // The drag object takes over ownership in setMimeData.
    auto* mime = new QMimeData;
    mime->setText(selectedText());
    // The drag runs a nested event loop in which the editor may be closed.
    QPointer<CodeEdit> self(this);
    // Owned here rather than by the editor, so that closing the editor
    // during the drag leaves the drag alive until its loop returns.
    std::unique_ptr<QDrag> drag(new QDrag(this));
    drag->setParent(nullptr);
    drag->setMimeData(mime);
    // Tested again after the drag: if code run by the nested loop has changed the mode, the
    // clean-up below is skipped.
    mouseSelectMode = 4;
    dragMoved = false;
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // The editor is gone, so no member may be touched from here on.
    if (!self)
        return;
    // The source text is deleted only once the drag has reported a move; a copy or a cancelled
    // drag leaves it in place.
    if (result == Qt::MoveAction && mouseSelectMode == 4) {
        setCaretPosition(dragStart);
        deleteSelection();
    }
    if (mouseSelectMode == 4) {
        beginEdit(0, 0);
        dropSelection();
        pendingEditFlags |= EditRepaintAll;
        endEdit(0);
        mouseSelectMode = 0;
    }
}

void CodeEdit::mouseMoveEvent(QMouseEvent* event)
{
    // Holds the latest pointer position and not just that of the press; mouseTick reads it on each
    // run.
    mousePressPoint = event->pos();
    dragMoved = true;
    const QPoint at = event->pos();
    // Outside the text area no selection step is made here, but the new position is stored, so
    // mouseTick can still carry on from it.
    if (at.x() < gutterWidth() || at.x() >= width() || at.y() >= height()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const CodeBufferPosition p = positionAt(at);
    if (dragDropEditing && mouseSelectMode == 0 && isInsideSelection(p))
        setCursor(Qt::ArrowCursor);
    else
        setCursor(options.ibeamCursor ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (onlyControl(event) && event->buttons() == Qt::NoButton)
        commandHover(event);
    if (!anchor.isValid())
        return;
    const int line = p.line;
    if (visibleLines < 1) {
        setTopLine(caretMarginsEnabled ? line - caretMarginTop : line);
        mouseTick();
        return;
    }
    const int top = m_topLine + (caretMarginsEnabled ? caretMarginTop : 0);
    const int bottom = m_topLine + visibleLines - (caretMarginsEnabled ? caretMarginBottom : 0);
    // Within the caret margins the selection follows at once. Outside them it is left to the
    // timer, so that the speed of scrolling does not depend on how fast the mouse moves.
    if (line >= top && line < bottom)
        mouseTick();
}

void CodeEdit::mouseTick()
{
    // Until the pointer has moved, a tick must not turn a plain press into a selection.
    if (!dragMoved || mouseSelectMode == 0)
        return;
    CodeBufferPosition p = positionAt(mousePressPoint);
    // A point above the first line or left of the text can give negative values, which are not
    // valid for reading the line below.
    p.line = std::max(p.line, 0);
    p.column = std::max(p.column, 0);
    const CodeBufferPosition oldAnchor = anchor;
    const CodeBufferPosition oldEnd = end;
    beginEdit(0, 0);
    const bool block = selectionMode == BlockSelection;
    switch (mouseSelectMode) {
    case 1:
        setCaretPosition(p, options.virtualSpace || block);
        end = caret;
        break;
    // Selects by words, with the double-clicked word always included. If that word covers 10 to
    // 14, a pointer at 3 inside a word from 2 to 6 selects 2 to 14, and one at 17 inside 16 to 20
    // selects 10 to 20.
    case 2: {
        const CodeBufferPosition wordStart = std::min(mouseSelectionStart, mouseSelectionEnd);
        const CodeBufferPosition wordEnd = std::max(mouseSelectionStart, mouseSelectionEnd);
        const QString text = document.lineText(p.line);
        if (p < wordStart) {
            if (p.column < text.size() && isWordCharacter(text.at(p.column))) {
                while (p.column > 0 && isWordCharacter(text.at(p.column - 1)))
                    --p.column;
            }
            setCaretPosition(p);
            // Going backwards, the moving end is stored in anchor and the far edge of the first
            // word in end.
            anchor = caret;
            end = wordEnd;
        } else if (wordEnd < p) {
            if (p.column < text.size() && isWordCharacter(text.at(p.column))) {
                while (p.column < text.size() && isWordCharacter(text.at(p.column)))
                    ++p.column;
            }
            setCaretPosition(p);
            anchor = wordStart;
            end = caret;
        } else {
            setCaretPosition(wordEnd);
            anchor = wordStart;
            end = wordEnd;
        }
        break;
    }
    // Selects whole lines. Upwards, the anchor jumps to the end of its line so that this line
    // stays included; downwards, the selection reaches to the start of the line after the caret.
    case 3:
        setCaretPosition(p);
        if (p < anchor) {
            anchor = CodeBufferPosition(anchor.line, document.lineLength(anchor.line));
            end = CodeBufferPosition(caret.line, 0);
        } else {
            anchor = CodeBufferPosition(anchor.line, 0);
            end = CodeBufferPosition(caret.line + 1, 0);
        }
        break;
    default:
        break;
    }
    updateSelectionHighlight();
    // A tick that changes nothing asks for no full repaint, which matters because ticks keep
    // coming while the button is held.
    endEdit(anchor != oldAnchor || end != oldEnd ? EditRepaintAll : 0);
}

void CodeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    mousePressPoint = event->pos();
    if (event->button() != Qt::LeftButton)
        return;
    if (!clickInMargin) {
        if (hasSelection() && anchor != end) {
            EnvironmentSettings* settings = environmentSettings();
            if (settings && settings->textEditorCopyOnMouseSelect->boolValue())
                copySelection(false);
            // A click without a drag leaves an anchor but no extent, and that remainder is
            // dropped. Block selections are exempt, so one without width survives the release.
            showMiniToolbar(event->globalPos());
        } else if (selectionMode == StreamSelection && anchor.isValid() && (anchor == end || !end.isValid())) {
            beginEdit(0, 0);
            dropSelection();
            pendingEditFlags |= EditRepaintAll;
            endEdit(0);
        }
    }
    stopMouseSelection();
}

// Also called by mousePressEvent for Control+click. It starts a selection that mouseTick then
// extends by words or by lines.
void CodeEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressPoint = event->pos();
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    clickInMargin = event->x() < gutterWidth();
    if (clickInMargin) {
        marginPressed(m_topLine + event->y() / std::max(1, lineHeight), event);
        return;
    }
    beginEdit(0, 0);
    setCaretPosition(positionAt(event->pos()));
    const QString text = document.lineText(caret.line);
    const QChar c = caret.column < text.size() ? text.at(caret.column) : QChar();
    // On white space or beyond the end of the text the whole line is selected, and dragging goes
    // on by lines.
    if (c.isNull() || c.isSpace()) {
        selectLine();
        mouseSelectMode = 3;
    } else {
        int from = caret.column;
        // A character that is not part of a word is selected alone, as from and to already enclose
        // just that one.
        int to = caret.column + 1;
        if (isWordCharacter(c)) {
            while (from > 0 && isWordCharacter(text.at(from - 1)))
                --from;
            while (to < text.size() && isWordCharacter(text.at(to)))
                ++to;
        }
        const CodeEditSelection word(CodeBufferPosition(caret.line, from), CodeBufferPosition(caret.line, to));
        setSelection(word, true);
        setCaretPosition(word.end);
        // mouseTick needs the bounds of the first word throughout the drag, while anchor and end
        // keep changing.
        mouseSelectionStart = word.anchor;
        mouseSelectionEnd = word.end;
        mouseSelectMode = 2;
    }
    dragMoved = false;
    mouseTickTimer.start(50);
    endEdit(EditRepaintAll);
}

void CodeEdit::dragLeaveEvent(QDragLeaveEvent* event)
{
    (void)event;
    if (!dragInProgress)
        return;
    mouseTickTimer.stop();
    const bool wasShown = caretShown;
    // The caret is switched off and its painted image removed before the drag state is cleared;
    // only then is the earlier visibility restored.
    caretShown = false;
    caretBlinkTimer.stop();
    if (caretPainted) {
        caretPainted = false;
        if (isLineVisible(caret.line))
            repaintLineStrip(caret.line);
    }
    dragInProgress = false;
    setCaretShown(wasShown);
}

// Breakpoints of the caret line.

void CodeEdit::deleteBreakpoint()
{
    // State 1 stands for a line without a breakpoint; toggleBreakpoint uses it to remove one too.
    setBreakpointState(caret.line, 1);
    requestRepaint();
}

void CodeEdit::toggleBreakpoint()
{
    const int state = breakpointState(caret.line, document.lineRecord(caret.line), nullptr);
    // States below 2 count as no breakpoint and become 2, while 2 and 3 both go back to 1.
    setBreakpointState(caret.line, state < 2 ? 2 : 1);
    requestRepaint();
}

void CodeEdit::toggleBreakpointEnable()
{
    const int state = breakpointState(caret.line, document.lineRecord(caret.line), nullptr);
    // State 2 becomes 3, and anything else becomes 2. On a line without a breakpoint this
    // therefore sets one.
    setBreakpointState(caret.line, state == 2 ? 3 : 2);
    requestRepaint();
}
