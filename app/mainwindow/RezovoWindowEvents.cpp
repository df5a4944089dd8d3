// Input events of the main window (Escape, Alt+0, dropped files), the
// status-bar menu, and small services: file-dialog filters, closing the open
// menu, the clipboard, floating frames and deferred activations.

#include "DeferredAction.h"
#include "DropData.h"
#include "RezovoWindow.h"
#include "app/services/FileDialog.h"
#include "app/services/SourceControl.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/GUIBuilder.h"
#include "gui/docking/HUD.h"
#include "gui/docking/WindowGroup.h"
#include "gui/style/RezovoSplitter.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "qtx/q3/Q3Action.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>

namespace {

// Entering drags and drops are tested against this same type, so what dragEnterEvent() accepts is
// what dropEvent() can read.
const char* const kUriListType = "text/uri-list";

} // namespace

// A plain Escape does one thing per press, in this order: clear a find highlight, hide the bottom
// pane when an editor has the focus, or else move the focus back to the editor. The base class
// never sees that key.
void RezovoWindow::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked out so that a key from the numeric keypad compares equal: Alt+0
    // typed there arrives as Alt plus Keypad and still matches plain Alt below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        CodeDocument* code = escapeTargetEditor();
        // The return below ends this press, so the bottom pane stays open until Escape is pressed
        // again with no highlight left.
        if (code && code->hasFindHighlight()) {
            code->clearFindHighlight();
            if (code->editWidget())
                code->editWidget()->update();
            event->ignore();
            return;
        }
        if (editOf(QApplication::focusWidget()) || codeDocumentOf(QApplication::focusWidget())) {
            event->accept();
            m_bottomSplitter->hide();
            return;
        }
        // While a popup is open the focus stays where it is.
        if (!QApplication::activePopupWidget()) {
            event->accept();
            doubleEsc();
        }
        return;
    }
    if (event->key() == Qt::Key_0 && modifiers == Qt::AltModifier) {
        m_bottomSplitter->setVisible(!m_bottomSplitter->isVisible());
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// An empty group yields a null window, which focusWindow() ignores.
void RezovoWindow::doubleEsc()
{
    if (WindowGroup* group = defaultEditorGroup())
        focusWindow(group->currentWindow());
}

// Qt delivers a drop only where the drag was accepted, so without this dropEvent() would not be
// called.
void RezovoWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kUriListType)))
        event->acceptProposedAction();
}

void RezovoWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime->hasFormat(QString::fromLatin1(kUriListType)))
        return;
    const QStringList files = droppedLocalFiles(mime->data(QString::fromLatin1(kUriListType)));
    // A URI list without local files ends here, and the proposed action is then not accepted.
    if (files.isEmpty())
        return;
    for (const QString& file : files)
        openFile(Path(file));
    event->acceptProposedAction();
}

void RezovoWindow::customEvent(QEvent* event)
{
    // A status result comes here only when no explorer takes the results:
    // nothing is left to do with it but to end the query.
    if (event->type() == QEvent::Type(SourceControlStatusUpdateEvent::EventType)) {
        setSourceControlQueryRunning(false);
        return;
    }
    QMainWindow::customEvent(event);
}

// The menu is built anew for each call, so the state of its actions reflects the moment it opens.
void RezovoWindow::showStatusBarMenu(const QPoint& pt)
{
    auto* menu = new RezovoPopupMenu(this, "status-bar-menu");
    if (currentGUIBuilder)
        currentGUIBuilder->populateMenuBarAware(menu, QStringLiteral("StatusBarMenu"));
    for (QAction* action : static_cast<QMenu*>(menu)->actions()) {
        // With no message showing there is nothing to copy.
        if (action->objectName() == QLatin1String("CopyStatusBarMessage"))
            action->setEnabled(!m_statusBar->currentMessage().isEmpty());
    }
    clearMenuShortcuts(menu);
    execPopupMenu(menu, pt, -1);
    // The window is the menu's parent, so without this delete each call would leave one more menu
    // alive until the window goes.
    delete menu;
}

void RezovoWindow::clearClipboard()
{
    QApplication::clipboard()->clear();
}

void RezovoWindow::closeActiveMenu()
{
    // menuWidget() is asked because QMainWindow::menuBar() would create a bar where none exists.
    // Another kind of widget in that place fails the cast and ends the call.
    QMenuBar* bar = menuWidget() ? qobject_cast<QMenuBar*>(menuWidget()) : nullptr;
    if (!bar)
        return;
    if (QAction* active = bar->activeAction()) {
        if (active->menu() && active->menu()->isVisible())
            active->menu()->hide();
    }
}

void RezovoWindow::addFileDialogFilter(const QString& patterns, const QString& description, bool makeDefault)
{
    // Without a dialog the filter is dropped, not kept for later.
    if (!m_fileDialog)
        return;
    // The filter is added first because the selection refers to it by its patterns.
    m_fileDialog->addFilter(patterns, description);
    if (makeDefault)
        m_fileDialog->selectFilter(patterns);
}

// The HUD starts hidden under a fresh identifier. showWindow() makes it visible when it meets it
// on the way up from a window inside.
QWidget* RezovoWindow::newHUD(QWidget* parent)
{
    auto* hud = new HUD(parent, QUuid::createUuid());
    hud->hide();
    return hud;
}

void RezovoWindow::postDeferredActivation(Q3Action* action)
{
    // A null action is ignored, and nothing is posted once the application object is gone.
    if (action && QCoreApplication::instance())
        postDeferredAction(action);
}
