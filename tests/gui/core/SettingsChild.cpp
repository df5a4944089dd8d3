// A second instance of the environment for the settings tests: loads the
// store of $HALVENSTOK_ROOT_USER_DIR, announces that it has read the files,
// waits for its peer to have read them too, then sets one setting and saves.
//
//   gui_settings_child <ready file> <peer's ready file> <setting> <text>

#include "gui/core/EnvironmentSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        fprintf(stderr, "usage: gui_settings_child ready peer-ready setting text\n");
        return 2;
    }
    EnvironmentSettings settings(false);
    setEnvironmentSettings(&settings);
    settings.initialize();

    QFile ready(arguments.at(1));
    if (!ready.open(QIODevice::WriteOnly))
        return 3;
    ready.close();
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(arguments.at(2))) {
        if (waited.elapsed() > 20000)
            return 4;
        QThread::msleep(5);
    }

    for (EnvironmentPropertyValue* value : settings.allValues()) {
        if (value->propertyClass()->name() == arguments.at(3)) {
            value->setValue(arguments.at(4));
            settings.saveSettings();
            return 0;
        }
    }
    return 5;
}
