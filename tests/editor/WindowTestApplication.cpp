// The main-window tests run under the environment's own application object.

#include "app/mainwindow/RezovoApplication.h"

QApplication* zqGuiTestApplication(int& argc, char** argv)
{
    return new RezovoApplication(argc, argv);
}
