/*
 * Ties a display window to the debug session: signals of the main window set the status message or
 * mark the contents stale, and the subclass's update() reads them anew. m_upToDate is the shared
 * state: invalidation clears it, a visible window is updated at once, and a hidden one waits for
 * showEvent() or refreshIfStale(). The subclass names its message list through setMessageView(),
 * and offers its lines through canSaveText() and textLines() for the context menu's save and
 * export.
 */
#include "DisplayWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/CodeDocument.h"
#include "app/services/DocumentFactories.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/lists/RezovoListView.h"
#include "project/model/ProjectElement.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QShowEvent>
#include <QTextStream>

DisplayWindow::DisplayWindow(const QString& caption, const QIcon& icon, const QString& windowName, QWidget* parent,
                             const char* name, unsigned flags, bool followInvalidate)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    // Without a main window nothing is connected, and this window will not follow the debugger
    // later either.
    RezovoWindow* window = mainWindow();
    if (!window)
        return;
    connect(window, &RezovoWindow::onConnect, this, &DisplayWindow::onConnect);
    connect(window, &RezovoWindow::onDisconnect, this, &DisplayWindow::onDisconnect);
    connect(window, &RezovoWindow::startingDebugger, this, &DisplayWindow::start);
    connect(window, &RezovoWindow::switchingDebugger, this, &DisplayWindow::switched);
    connect(window, &RezovoWindow::stoppingDebugger, this, &DisplayWindow::reset);
    connect(window, &RezovoWindow::startingExecution, this, &DisplayWindow::targetExecuting);
    // With false the window still goes stale on connect and disconnect, which invalidate it
    // through their own slots.
    if (followInvalidate)
        connect(window, &RezovoWindow::invalidateDisplayWindows, this, &DisplayWindow::invalidate);
}

DisplayWindow::~DisplayWindow() = default;

RezovoWindow* DisplayWindow::mainWindow()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? qobject_cast<RezovoWindow*>(window->mainWidget()) : nullptr;
}

SymbolicDebuggerInterface* DisplayWindow::debugger()
{
    RezovoWindow* window = mainWindow();
    return window ? window->debugger() : nullptr;
}

bool DisplayWindow::targetConnected()
{
    RezovoWindow* window = mainWindow();
    return window && window->targetConnected();
}

// Has no effect until setMessageView() has named a list, so a signal that comes earlier leaves no
// message.
void DisplayWindow::setMessage(const QString& text)
{
    if (m_messageView)
        m_messageView->setMessage(text, 0xF21, -1);
}

void DisplayWindow::setMessageView(RezovoListView* view, const QString& idle)
{
    m_messageView = view;
    m_idleMessage = idle;
    setMessage(QStringLiteral("No target connection"));
}

void DisplayWindow::updateMessage()
{
    // The connection comes first: without a target the session state is not asked for.
    if (!targetConnected()) {
        setMessage(QStringLiteral("No target connection"));
        return;
    }
    RezovoWindow* window = mainWindow();
    const int state = window ? window->state() : RezovoWindow::Idle;
    if (state == RezovoWindow::Running)
        setMessage(QStringLiteral("Running..."));
    else if (state == RezovoWindow::Stopped)
        setMessage(m_idleMessage);
    else
        setMessage(QStringLiteral("Not debugging"));
}

// Updates even a hidden window, unlike invalidateAndRefresh(). update() is the subclass's own
// function and hides QWidget::update(), so the call does not mean a repaint.
void DisplayWindow::refreshIfStale()
{
    if (!m_upToDate) {
        update();
        m_upToDate = true;
    }
}

void DisplayWindow::invalidateAndRefresh()
{
    // Cleared before the visibility test, so a hidden window stays stale and is read once when
    // shown, however many times it was invalidated meanwhile.
    m_upToDate = false;
    if (isVisible()) {
        update();
        m_upToDate = true;
    }
}

void DisplayWindow::invalidate()
{
    invalidateAndRefresh();
}

void DisplayWindow::onConnect()
{
    setMessage(QStringLiteral("Not attached"));
    invalidateAndRefresh();
}

void DisplayWindow::onDisconnect()
{
    setMessage(QStringLiteral("No connection"));
    invalidateAndRefresh();
}

void DisplayWindow::start(ProjectElement* project, const QString& configuration)
{
    (void)project;
    (void)configuration;
    setMessage(QStringLiteral("Running..."));
}

void DisplayWindow::switched(ProjectElement* project, const QString& configuration)
{
    (void)project;
    (void)configuration;
}

void DisplayWindow::reset()
{
    setMessage(targetConnected() ? QStringLiteral("Not debugging") : QStringLiteral("No target connection"));
}

void DisplayWindow::targetExecuting()
{
    setMessage(QStringLiteral("Running..."));
}

void DisplayWindow::showEvent(QShowEvent* event)
{
    RezovoDockWindow::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored, and does not trigger a read.
    if (!event->spontaneous() && !m_upToDate) {
        update();
        m_upToDate = true;
    }
}

void DisplayWindow::refresh()
{
    // Reads without asking m_upToDate, so the menu can reload contents that count as current.
    update();
}

void DisplayWindow::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new RezovoPopupMenu(this, "display-popup");
    addContextMenuItems(menu);
    menu->insertItem(QStringLiteral("&Refresh"), this, SLOT(refresh()));
    if (canSaveText()) {
        menu->insertItem(QStringLiteral("&Save To File"), this, SLOT(saveToFile()));
        menu->insertItem(QStringLiteral("&Export To Rezovo"), this, SLOT(exportToRezovo()));
    }
    execPopupMenu(menu, event->globalPos(), -1);
    delete menu;
    event->accept();
}

bool DisplayWindow::saveLinesTo(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream stream(&file);
    for (const QString& line : textLines())
        stream << line << "\n";
    // Text waits in the stream's buffer; without the flush a failed write, such as on a full disk,
    // could be missed by the checks below.
    stream.flush();
    return stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

void DisplayWindow::saveToFile()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save Display As"));
    if (fileName.isEmpty())
        return;
    if (!saveLinesTo(fileName)) {
        if (RezovoWindow* window = mainWindow())
            window->showError(QStringLiteral("Cannot write %1").arg(fileName));
    }
}

void DisplayWindow::exportToRezovo()
{
    // The lines are checked before an editor is asked for, so an empty display opens no document.
    const QStringList lines = textLines();
    if (lines.isEmpty())
        return;
    // A numbered untitled text editor of the main window takes the lines.
    RezovoWindow* window = mainWindow();
    if (CodeDocument* code = window ? window->newTextEditor(QStringLiteral("File%1.txt")) : nullptr)
        code->setLines(lines);
}
