#include "Installers.h"

#include "app/mainwindow/RezovoWindow.h"
#include "help/HelpInstaller.h"

void runInstallers(RezovoWindow* window)
{
    // Each subsystem adds its install...(window) call here, in folder order.
    installHelp(window);
}
