#include "Installers.h"

#include "app/mainwindow/RezovoWindow.h"

void runInstallers(RezovoWindow* window)
{
    // Each subsystem adds its install...(window) call here, in folder order.
    (void)window;
}
