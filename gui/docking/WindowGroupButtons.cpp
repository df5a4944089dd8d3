/*
 * Turns clicks and triggered actions into calls on the window group or the main window. A press on
 * a group's button raises the button's window and then passes up to the parent widget, while the
 * two action classes look up the main window at each call and do nothing when there is none.
 * Windows are held through QPointer, so one that has been destroyed reads as null.
 */
#include "WindowGroupButtons.h"

#include "WindowGroup.h"
#include "gui/core/Edit.h"
#include "gui/core/MainWindowInterface.h"

#include "images/Pixmaps.h"

#include <QEvent>
#include <QMouseEvent>

WindowGroupButton::WindowGroupButton(QWidget* window, QWidget* parent, const char* name)
    : RezovoToolButton(parent, name), windowPointer(window)
{
    setAutoRaise(true);
}

WindowGroupButton::~WindowGroupButton()
{
    // The drag handler, if there is one, is told to drop this button while it is still a complete
    // WindowGroupButton.
    if (WindowGroupDragHandler* drag = WindowGroup::dragHandler())
        drag->forgetButton(this);
}

bool WindowGroupButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The window may already be destroyed or belong to no group; the press then only travels
        // on.
        if (windowPointer)
            if (WindowGroup* group = WindowGroup::groupOf(windowPointer))
                group->raiseWidget(windowPointer, WindowGroup::ShowFocus);
        // Qt hands an ignored mouse event to the parent widget. Returning here also keeps the
        // press from the base class, which therefore cannot react with a click of its own.
        event->ignore();
        return false;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        event->ignore();
        return false;
    default:
        return RezovoToolButton::event(event);
    }
}

WindowButton::WindowButton(QWidget* document, QWidget* window, QWidget* parent, const char* name)
    : QToolButton(parent), windowPointer(window)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAutoRaise(true);
    if (QPixmap* dot = greyDotIcon())
        setIcon(QIcon(*dot));
    if (window)
        setText(window->windowTitle());
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (Edit* edit = editOf(document))
        setToolTip(edit->path().toString());
}

WindowButton::~WindowButton() = default;

QSize WindowButton::sizeHint() const
{
    return QToolButton::sizeHint();
}

WindowAction::WindowAction(QObject* parent, QWidget* window, const char* name)
    : Q3Action(parent, name), windowPointer(window)
{
}

WindowAction::~WindowAction() = default;

void WindowAction::show()
{
    if (MainWindowInterface* main = mainWindowInterface())
        main->showWindow(windowPointer.data(), false);
}

void WindowAction::focus()
{
    if (MainWindowInterface* main = mainWindowInterface())
        main->focusWindow(windowPointer.data());
}

void WindowAction::hide()
{
    if (MainWindowInterface* main = mainWindowInterface())
        main->hideWindow(windowPointer.data());
}

void WindowAction::toggle()
{
    if (MainWindowInterface* main = mainWindowInterface())
        main->toggleWindow(windowPointer.data());
}

void WindowAction::toggle(bool on)
{
    if (on)
        show();
    else
        hide();
}

FileAction::FileAction(QObject* parent, const QFileInfo& file, const char* name)
    : Q3Action(parent, name), fileInfo(file)
{
}

FileAction::~FileAction() = default;

void FileAction::openWithTextEditor()
{
    // absoluteFilePath() resolves a relative name against the current directory.
    if (MainWindowInterface* main = mainWindowInterface())
        main->openTextFile(fileInfo.absoluteFilePath(), Edit::Editable, QString(), QPixmap());
}

void FileAction::open()
{
    if (MainWindowInterface* main = mainWindowInterface())
        main->openFile(fileInfo.absoluteFilePath());
}
