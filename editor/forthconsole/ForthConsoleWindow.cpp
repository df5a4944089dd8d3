/*
 * Hosts a StackwrenConsole in a dock window that owns it as a child, lays it out, passes keyboard
 * focus on to it and docks at bottom right by default.
 */
#include "ForthConsoleWindow.h"

#include "StackwrenConsole.h"

#include <QVBoxLayout>

ForthConsoleWindow::ForthConsoleWindow(QWidget* parent)
    : RezovoDockWindow(QStringLiteral("Forth Console"), QIcon(), QStringLiteral("ForthConsole"), parent,
                       "forth-console-window"),
      m_console(new StackwrenConsole(this))
{
    boxLayout()->addWidget(m_console);
    setFocusProxy(m_console);
}

ForthConsoleWindow::~ForthConsoleWindow() = default;

QString ForthConsoleWindow::defaultDockSite(const QString&)
{
    return QStringLiteral("DockRightBottom");
}
