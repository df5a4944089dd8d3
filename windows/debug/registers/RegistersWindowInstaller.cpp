/*
 * Creates one hidden registers window with the main window as its parent and registers it as a
 * session object; a null main window is ignored.
 */
#include "RegistersWindowInstaller.h"

#include "RegistersWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/SessionNames.h"

void installRegistersWindow(RezovoWindow* window)
{
    if (!window)
        return;
    auto* registers = new RegistersWindow(QStringLiteral("Registers 1"), window, "Registers1");
    registers->hide();
    window->registerSessionObject(QString::fromLatin1(SessionNames::Registers), registers);
}
