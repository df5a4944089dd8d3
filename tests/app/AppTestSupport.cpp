#include "AppTestSupport.h"

#include "app/mainwindow/RezovoApplication.h"
#include "app/mainwindow/WindowSettings.h"

// The tests run under the environment's own application object.
QApplication* zqGuiTestApplication(int& argc, char** argv)
{
    return new RezovoApplication(argc, argv);
}

namespace apptest {

EnvironmentPropertyValue* MainWindowTest::setting(const char* key) const
{
    return windowSetting(QString::fromLatin1(key));
}

} // namespace apptest
