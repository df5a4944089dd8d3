// Mouse presses, drags and double clicks: the caret, stream and block
// selections, and presses in the gutter.
#include "CodeEdit.h"

#include "gui/core/EnvironmentSettings.h"

#include <QMouseEvent>

CodeBufferPosition CodeEdit::positionAt(const QPoint& point)
{
    const int line = std::max(0, m_topLine + (point.y() < 0 ? -1 : point.y() / std::max(1, lineHeight)));
    const double x = point.x() - gutterWidth();
    const int length = document.lineLength(line);
    const int lineEnd = visualPosition(CodeBufferPosition(line, length)).column;
    // Display columns of the line, then virtual space at the space width.
    int column = m_leftColumn;
    for (; column < lineEnd; ++column) {
        double cell = spaceWidth;
        const double left = columnX(CodeBufferPosition(line, column), &cell);
        if (x < left + cell / 2)
            break;
    }
    if (column == lineEnd && options.virtualSpace) {
        const double left = columnX(CodeBufferPosition(line, lineEnd));
        column = lineEnd + std::max(0, int((x - left) / spaceWidth + 0.5));
    }
    CodeBufferPosition p = characterPosition(CodeBufferPosition(line, column));
    if (!options.virtualSpace)
        p.column = std::min(p.column, length);
    return p;
}

void CodeEdit::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->x() < gutterWidth()) {
        marginPressed(m_topLine + event->y() / std::max(1, lineHeight), event);
        return;
    }
    const CodeBufferPosition p = positionAt(event->pos());
    mouseSelectMode = 0;
    beginEdit(0, 0);
    if (event->modifiers() & Qt::ShiftModifier) {
        if (!hasSelection()) {
            anchor = caret;
            setSelectionMode(StreamSelection);
        }
        end = p;
        setCaretPosition(p, options.virtualSpace);
        updateSelectionHighlight();
        pendingEditFlags |= EditRepaintAll;
    } else {
        if (hasSelection()) {
            dropSelection();
            updateSelectionHighlight();
            pendingEditFlags |= EditRepaintAll;
        }
        setSelectionMode((event->modifiers() & Qt::AltModifier) ? BlockSelection : StreamSelection);
        setCaretPosition(p, options.virtualSpace);
        mouseSelectionStart = caret;
        mouseSelectMode = 1;
    }
    endEdit(EditKeepView);
}

void CodeEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || mouseSelectMode == 0)
        return;
    const CodeBufferPosition p = positionAt(event->pos());
    beginEdit(0, 0);
    anchor = mouseSelectionStart;
    end = p;
    setCaretPosition(p, options.virtualSpace || selectionMode == BlockSelection);
    updateSelectionHighlight();
    endEdit(EditRepaintAll);
}

void CodeEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool selected = mouseSelectMode != 0 && selecting();
    mouseSelectMode = 0;
    EnvironmentSettings* settings = environmentSettings();
    if (selected && settings && settings->textEditorCopyOnMouseSelect->boolValue())
        copy();
}

void CodeEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || event->x() < gutterWidth()) {
        mousePressEvent(event);
        return;
    }
    event->accept();
    beginEdit(0, 0);
    setCaretPosition(positionAt(event->pos()));
    selectWord();
    endEdit(EditRepaintAll | EditKeepView);
    mouseSelectMode = 0;
}
