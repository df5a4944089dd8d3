// HTML markup commands, the action strip after a mouse selection, dragging
// text and files into the editor, comparing the text with its disk copy and
// the caret line's breakpoint dialog and disassembly.
#include "editor/CodeEdit.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/style/WidgetStrip.h"
#include "qtx/TextFileHelpers.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

// The tag is the bare element name without brackets: "sup" hands surround() the pair "<sup>" and
// "</sup>". The commands below differ only in this name.
void CodeEdit::insertMarkupTag(const QString& tag)
{
    surround(QLatin1Char('<') + tag + QLatin1Char('>'), QStringLiteral("</") + tag + QLatin1Char('>'));
}

void CodeEdit::bold()
{
    insertMarkupTag(QStringLiteral("b"));
}

void CodeEdit::italic()
{
    insertMarkupTag(QStringLiteral("i"));
}

void CodeEdit::underline()
{
    insertMarkupTag(QStringLiteral("u"));
}

void CodeEdit::superscript()
{
    insertMarkupTag(QStringLiteral("sup"));
}

void CodeEdit::subscript()
{
    insertMarkupTag(QStringLiteral("sub"));
}

void CodeEdit::bulletList()
{
    insertMarkupTag(QStringLiteral("ul"));
}

void CodeEdit::numberedList()
{
    insertMarkupTag(QStringLiteral("ol"));
}

void CodeEdit::listItem()
{
    insertMarkupTag(QStringLiteral("li"));
}

void CodeEdit::heading1()
{
    insertMarkupTag(QStringLiteral("h1"));
}

void CodeEdit::heading2()
{
    insertMarkupTag(QStringLiteral("h2"));
}

void CodeEdit::heading3()
{
    insertMarkupTag(QStringLiteral("h3"));
}

void CodeEdit::heading4()
{
    insertMarkupTag(QStringLiteral("h4"));
}

void CodeEdit::heading5()
{
    insertMarkupTag(QStringLiteral("h5"));
}

void CodeEdit::heading6()
{
    insertMarkupTag(QStringLiteral("h6"));
}

void CodeEdit::horizontalLine()
{
    // A rule has no closing tag and so cannot enclose text. The selection is dropped by resetting
    // its ends, which leaves the selected text in the document, and then the tag is inserted.
    if (hasSelection()) {
        anchor = end = CodeBufferPosition::none();
        selectionMode = StreamSelection;
        updateSelectionHighlight();
        requestRepaint();
    }
    insertMultilineText(QStringLiteral("<hr/>"));
}

// Builds a small popup of action buttons at a global screen position, if the setting allows it.
// The choice of buttons depends on whether the selection spans lines and whether a debugging
// session is on.
void CodeEdit::showEditorHUD(const QPoint& globalPos)
{
    EnvironmentSettings* settings = environmentSettings();
    if (!settings || !settings->textEditorMiniToolbar->boolValue())
        return;
    // The strip has no parent, so its delete-on-close attribute is what frees it. As a popup
    // window it closes by itself when the user clicks elsewhere.
    auto* strip = new WidgetStrip(nullptr, "EditorHUD");
    strip->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    strip->setAttribute(Qt::WA_DeleteOnClose);
    strip->setMargin(2);
    strip->setFrameStyle(QFrame::Box | QFrame::Plain);
    strip->setLineWidth(1);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    // The strip fills itself with its window colour, so that role is set to the base colour used
    // for text areas.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    strip->setPalette(palette);
    const bool spansLines = hasSelection() && anchor.line != end.line;
    const int state = g_rezovoWindow ? g_rezovoWindow->state() : RezovoWindow::Idle;
    const bool debugging = state == RezovoWindow::Running || state == RezovoWindow::Stopped;
    QStringList names;
    if (!spansLines && debugging)
        names << QStringLiteral("DebugQuickWatch") << QStringLiteral("EditGoToDefinition")
              << QStringLiteral("EditFindNextSelected") << QStringLiteral("DebugAddToWatch");
    else if (!spansLines)
        names << QStringLiteral("EditGoToDefinition") << QStringLiteral("EditGoToDeclaration")
              << QStringLiteral("EditFindNextSelected");
    else
        names << QStringLiteral("EditIndent") << QStringLiteral("EditOutdent") << QStringLiteral("EditComment");
    names << QStringLiteral("HTMLBold") << QStringLiteral("HTMLItalic") << QStringLiteral("HTMLUnderline");
    Actions* actions = Actions::instance();
    for (const QString& name : qAsConst(names)) {
        // An action that is not registered, or is not of the expected type, simply gets no button.
        auto* action = actions ? dynamic_cast<RezovoAction*>(actions->findAction(name)) : nullptr;
        if (action)
            strip->addWidget(action->createToolButton(strip));
    }
    strip->move(globalPos.x() - 46, globalPos.y());
    strip->show();
    // Showing the strip must not take the keyboard away, so the editor gets the focus back.
    setFocus(Qt::OtherFocusReason);
}

// Negative parts of a position outside the text are raised to 0. The upper ends are not limited
// here.
CodeBufferPosition CodeEdit::dragPosition(const QPoint& point)
{
    CodeBufferPosition p = positionAt(point);
    p.line = std::max(p.line, 0);
    p.column = std::max(p.column, 0);
    return p;
}

void CodeEdit::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    // Files are tested first, because such a drag can carry text as well. They are accepted even
    // with drag and drop editing switched off, since they are opened and not inserted.
    if (mime && mime->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    if (!mime || !mime->hasText()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (!dragDropEditing || dragInProgress)
        return;
    // Remembers the caret before the drag moves it. The check above lets a repeated enter event
    // leave this value alone.
    dragStart = caret;
    const bool wasShown = caretShown;
    caretShown = false;
    caretBlinkTimer.stop();
    // A caret painted at the old place has to be erased now, as the drag is about to move it; the
    // line is repainted only if it can be seen.
    if (caretPainted) {
        caretPainted = false;
        if (isLineVisible(caret.line))
            repaintLineStrip(caret.line);
    }
    dragInProgress = true;
    // The earlier visibility is restored after the drag flag is set, so the caret is shown again
    // with the drag already under way.
    setCaretShown(wasShown);
    mouseTickTimer.start(50);
}

// Lets the caret follow the pointer as a preview of the drop position. Unlike on entering, text is
// refused here when drag and drop editing is off.
void CodeEdit::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (mime && mime->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    CodeBufferPosition p = dragPosition(event->pos());
    if (!mime || !mime->hasText() || !dragDropEditing) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Moving the caret and scrolling are bracketed as one edit step; the matching endEdit() is at
    // the end, with no return between them.
    beginEdit(0, 0);
    // Hovering on the first visible line scrolls at a steady pace, whatever
    // the rate of move events.
    if (p.line == m_topLine && m_topLine > 0 && (!dragScrollClock.isValid() || dragScrollClock.elapsed() >= 51)) {
        scrollDown();
        p.line = std::max(0, p.line - 1);
        dragScrollClock.start();
    }
    setCaretPosition(p);
    endEdit(0);
}

void CodeEdit::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime)
        return;
    if (mime->hasUrls()) {
        // Only existing local files open; other addresses are ignored.
        QStringList files;
        for (const QUrl& url : mime->urls()) {
            if (!url.isLocalFile())
                continue;
            const QString file = url.toLocalFile();
            if (QFileInfo(file).isAbsolute() && QFileInfo(file).isFile())
                files << file;
        }
        if (!files.isEmpty()) {
            event->acceptProposedAction();
            if (g_rezovoWindow) {
                // Dropped files open in the window group that holds this editor.
                WindowGroup* group = g_rezovoWindow->windowGroupOf(this);
                for (const QString& file : qAsConst(files))
                    g_rezovoWindow->openTextFile(Path(file), Edit::Editable, QString(), QPixmap(), group);
            }
        }
        // A drop with URLs ends here even if no file qualified; its text form is not inserted
        // instead.
        return;
    }
    CodeBufferPosition p = dragPosition(event->pos());
    if (!dragDropEditing)
        return;
    // The drag is over even if it brought no text, so the flag is reset before that check.
    dragInProgress = false;
    const QString text = mime->hasText() ? mime->text() : QString();
    if (text.isEmpty())
        return;
    // The drop's own action decides between a move and a copy.
    const bool move = event->dropAction() == Qt::MoveAction;
    event->accept();
    // Mode 4 marks a drag that began on this editor's own selection. For other text there is
    // nothing to remove, so it is just inserted at the drop position.
    if (mouseSelectMode != 4) {
        beginEdit(0, 0);
        setCaretPosition(p);
        insertText(text);
        endEdit(0);
        dragStart = caret;
        return;
    }
    // A drag of this editor's own selection: the drag's caller leaves it
    // alone from here.
    mouseSelectMode = 0;
    // The anchor can lie after the end when the user selected backwards, so both ends are put in
    // order first.
    const CodeBufferPosition from = hasSelection() ? std::min(anchor, end) : CodeBufferPosition::none();
    const CodeBufferPosition to = hasSelection() ? std::max(anchor, end) : CodeBufferPosition::none();
    // Dropped inside its own selection, the text stays as it is and only the selection goes. The
    // start counts as inside, the end does not.
    if (hasSelection() && !(p < from) && p < to) {
        beginEdit(0, 0);
        dropSelection();
        pendingEditFlags |= EditRepaintAll;
        endEdit(0);
    } else if (move && hasSelection()) {
        beginEdit(0, 0);
        deleteSelection();
        // The drop position was measured before the deletion, so a position at or after the
        // removed text has to be moved back. One before the selection is still right.
        if (to < p || to == p) {
            if (p.line == to.line) {
                p.column = from.column + (p.column - to.column);
                p.line = from.line;
            } else {
                p.line -= to.line - from.line;
            }
        }
        setCaretPosition(p);
        anchor = caret;
        insertText(text);
        endEdit(0);
    } else {
        // A copy removes nothing, so the drop position needs no correction.
        beginEdit(0, 0);
        setCaretPosition(p);
        anchor = caret;
        insertText(text);
        endEdit(0);
    }
    dragStart = caret;
}

void CodeEdit::compareToDisk()
{
    const QString name = QFileInfo(documentPath.toString()).fileName();
    QStringList disk;
    // The editor refuses larger files as documents; so does the comparison.
    const QFileInfo file(documentPath.toString());
    // If the file is missing or too large, the list stays empty and the dialog compares the
    // editor's text with nothing.
    if (file.isFile() && file.size() <= maximumFileSize)
        disk = readTextFileLines(documentPath.toString());
    if (SourceControlService* sourceControl = services().sourceControl())
        sourceControl->runDiffDialog(this, name + QStringLiteral(" (in editor)"), name + QStringLiteral(" (on disk)"),
                                     textLines(), disk,
                                     QStringLiteral("Comparing editor copy of %1 and disk copy").arg(name));
}

void CodeEdit::editBreakpoint()
{
    if (DebugViewsService* views = services().debugViews())
        views->editSourceBreakpoint(this, documentPath, caret.line + 1);
}

// Asks the debugger for the address of the caret line and does nothing when the line has none.
void CodeEdit::locateDisassembly()
{
    SymbolicDebuggerInterface* debugger = g_rezovoWindow ? g_rezovoWindow->debugger() : nullptr;
    if (!debugger)
        return;
    const quint32 address = debugger->lineAddress(QString(), effectivePath(), caret.line + 1);
    // The window pointer needs no second check, since a debugger was obtained through it.
    if (address != 0xFFFFFFFF)
        g_rezovoWindow->locateDisassembly(address);
}
